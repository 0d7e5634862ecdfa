// The program started as a user starts it on a data folder whose lock another running program
// holds: on a copy of that folder (cp -a, made while the other runs, the lock copied with it) it
// starts, takes the copy's lock and ends with status 0 giving it back; on the folder itself, moved
// (renamed) while the other runs, it is refused as a second instance. The other's lock stays as it
// was either way.
#include "data/data_folder.h"
#include "data/lock/data_folder_lock.h"
#include "support/lock_files.h"
#include "support/started_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>

namespace zephrune {
namespace copied_folder_start_test {
namespace {

using testing::bytesOf;
using testing::kEndWaitMs;
using testing::kStartMs;
using testing::lockHolder;

struct Folders {
    QTemporaryDir top;
    QString first = top.filePath(QStringLiteral("d1"));
    QString other = top.filePath(QStringLiteral("d2"));
    bool ready = false;
    Folders() {
        ready = top.isValid() &&
                fillDataFolder(first, QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)).error.isEmpty();
    }
};

TEST(CopiedFolderStart, ACopyOfAFolderInUseStarts) {
    Folders folders;
    ASSERT_TRUE(folders.ready);
    // This process holds the folder, as a program running on it does.
    const DataFolderLock first(folders.first);
    ASSERT_EQ(first.state(), DataFolderLock::State::Held);
    const QByteArray firstLock = bytesOf(folders.first + QStringLiteral("/.zephrune-lock"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-a"), folders.first, folders.other}),
              0);
    ASSERT_EQ(lockHolder(folders.other), ::getpid());

    testing::StartedProgram program(folders.top.path(), folders.other);
    // It takes the copy's lock, and goes on past it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return program.ended().has_value() || lockHolder(folders.other) == program.pid(); },
        kStartMs));
    ASSERT_FALSE(program.ended().has_value()) << *program.ended();
    ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
    EXPECT_EQ(testing::waitForEnd(program, kEndWaitMs), std::optional<int>(0));
    EXPECT_FALSE(QFileInfo::exists(folders.other + QStringLiteral("/.zephrune-lock")));
    EXPECT_EQ(bytesOf(folders.first + QStringLiteral("/.zephrune-lock")), firstLock);
    EXPECT_EQ(first.state(), DataFolderLock::State::Held);
}

TEST(CopiedFolderStart, AFolderMovedWhileInUseStaysLocked) {
    Folders folders;
    ASSERT_TRUE(folders.ready);
    const DataFolderLock first(folders.first);
    ASSERT_EQ(first.state(), DataFolderLock::State::Held);
    ASSERT_EQ(::rename(QFile::encodeName(folders.first).constData(),
                       QFile::encodeName(folders.other).constData()),
              0);
    const QByteArray lock = bytesOf(folders.other + QStringLiteral("/.zephrune-lock"));
    ASSERT_EQ(lockHolder(folders.other), ::getpid());

    testing::StartedProgram program(folders.top.path(), folders.other);
    // Refused: it waits at its message that the program already runs on the folder, touching
    // nothing, and ends as asked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return testing::runsTheProgram(program.pid()) && program.catches(SIGTERM); },
        kStartMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return program.ended().has_value() ||
                   (program.statusField("State:").startsWith('S') && program.waitsInEventLoop());
        },
        kStartMs));
    ASSERT_FALSE(program.ended().has_value()) << *program.ended();
    EXPECT_EQ(bytesOf(folders.other + QStringLiteral("/.zephrune-lock")), lock);
    ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
    EXPECT_EQ(testing::waitForEnd(program, kEndWaitMs), std::optional<int>(0));
    EXPECT_EQ(bytesOf(folders.other + QStringLiteral("/.zephrune-lock")), lock);
    EXPECT_EQ(first.state(), DataFolderLock::State::Held);
}

} // namespace
} // namespace copied_folder_start_test
} // namespace zephrune
