// The program started as a user starts it while another running program holds a data folder:
// - on the same folder under another name (a bindfs view, whose device number differs and which
//   does not pass the holder's flock on; a bind mount; a link), in either direction, it is refused
//   as a second instance: it waits at its message, the holder's lock stays as it was, and its end
//   removes nothing;
// - on a copy made while the holder runs (cp -a, rsync -a: the holder's lock copied with it), it
//   starts, takes the copy's lock and gives it back at its end; the holder's lock stays;
// - on the folder moved (renamed) while the holder runs, it is refused; the holder's end then
//   removes its lock from where the folder is now, and nothing at the folder's old place;
// - under a file-size limit of 0, which keeps the lock from being written, it runs without the
//   lock and tells so.
// The mounts are the test's own (support/private_mounts.h); a case that cannot make its mount
// (no bindfs, no /dev/fuse, no right to mount) is skipped with the reason.
#include "data/data_folder.h"
#include "data/lock/data_folder_lock.h"
#include "support/lock_holding_program.h"
#include "support/private_mounts.h"
#include "support/started_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zephrune {
namespace folder_names_start_test {
namespace {

using testing::bytesOf;
using testing::holdsTheFolder;
using testing::kEndWaitMs;
using testing::kStartMs;
using testing::lockHolder;
using testing::lockOf;
using testing::waitsForTheUser;

// Ends `program` as a system's request does: true when it ends with status 0.
bool endAsAsked(testing::StartedProgram& program) {
    return testing::endAsAsked(program, kEndWaitMs);
}

// How the second name of the data folder is made.
enum class Name { BindfsView, BindMount, Link, CopyByCp, CopyByRsync };

struct NameCase {
    const char* name;
    Name how;
    // The first program runs on the second name and the second one on the folder itself; else
    // the other way round.
    bool firstOnSecondName;
    bool secondStarts; // the second program starts (a copy); else it is refused
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class FolderNamesStart : public ::testing::TestWithParam<NameCase> {
protected:
    void TearDown() override {
        m_programs.clear(); // before the mounts: no program keeps a file open under them
        if (m_mounts) {
            m_mounts->unmountAll();
        }
    }

    // Makes the second name `other` of the folder `folder` (a view, a bind, a link) before the
    // first program starts; copies are made later. Sets `skipReason` when it cannot be made here.
    void makeName(Name how, const QString& folder, const QString& other) {
        switch (how) {
        case Name::BindfsView:
        case Name::BindMount:
            m_mounts = std::make_unique<testing::PrivateMounts>();
            ASSERT_TRUE(QDir().mkpath(other));
            if (!(how == Name::BindfsView ? m_mounts->bindfs(folder, other)
                                          : m_mounts->bind(folder, other))) {
                m_skipReason = m_mounts->reason();
            }
            return;
        case Name::Link:
            ASSERT_TRUE(QFile::link(folder, other));
            return;
        case Name::CopyByCp:
        case Name::CopyByRsync:
            return;
        }
    }

    testing::StartedProgram& start(const QString& top, const QString& folder) {
        m_programs.push_back(std::make_unique<testing::StartedProgram>(top, folder));
        return *m_programs.back();
    }

    // Destroyed in this order from the last: the programs, the mounts, the folders.
    QTemporaryDir m_top;
    std::unique_ptr<testing::PrivateMounts> m_mounts;
    std::string m_skipReason;
    std::vector<std::unique_ptr<testing::StartedProgram>> m_programs;
};

TEST_P(FolderNamesStart, ASecondProgramIsRefusedOnTheFolderUnderAnyNameAndStartsOnACopy) {
    const NameCase& c = GetParam();
    ASSERT_TRUE(m_top.isValid());
    const QString folder = m_top.filePath(QStringLiteral("data"));
    const QString other = m_top.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(folder));
    if (c.how == Name::CopyByRsync &&
        QStandardPaths::findExecutable(QStringLiteral("rsync")).isEmpty()) {
        GTEST_SKIP() << "rsync is not installed (scripts/install-deps installs it)";
    }
    makeName(c.how, folder, other);
    if (!m_skipReason.empty()) {
        GTEST_SKIP() << m_skipReason;
    }
    const QString firstFolder = c.firstOnSecondName ? other : folder;
    const QString secondFolder = c.firstOnSecondName ? folder : other;

    testing::StartedProgram& first = start(m_top.path(), firstFolder);
    ASSERT_TRUE(holdsTheFolder(first, firstFolder));
    if (c.how == Name::CopyByCp) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), folder, other}),
                  0);
    }
    if (c.how == Name::CopyByRsync) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("rsync"),
                                    {QStringLiteral("-a"), folder + QLatin1Char('/'), other}),
                  0);
    }
    if (c.how == Name::CopyByCp || c.how == Name::CopyByRsync) {
        ASSERT_EQ(lockHolder(other), first.pid()) << "the copy carries the first's lock";
    }
    const QByteArray held = bytesOf(lockOf(folder));
    ASSERT_EQ(lockHolder(folder), first.pid());

    testing::StartedProgram& second = start(m_top.path(), secondFolder);
    if (c.secondStarts) {
        // It takes the copy's lock and goes on past it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return second.ended().has_value() || lockHolder(secondFolder) == second.pid(); },
            kStartMs));
        ASSERT_FALSE(second.ended().has_value()) << *second.ended();
        EXPECT_TRUE(endAsAsked(second));
        EXPECT_FALSE(QFileInfo::exists(lockOf(secondFolder)));
    } else {
        // Refused: it waits at its message, the lock as it was.
        ASSERT_TRUE(waitsForTheUser(second));
        EXPECT_EQ(bytesOf(lockOf(folder)), held);
        EXPECT_TRUE(endAsAsked(second));
    }
    // Either way, the first's lock is as it was, and the first still runs on its folder.
    EXPECT_EQ(bytesOf(lockOf(folder)), held);
    EXPECT_EQ(lockHolder(folder), first.pid());
    EXPECT_FALSE(first.ended().has_value());
    EXPECT_TRUE(endAsAsked(first));
    EXPECT_FALSE(QFileInfo::exists(lockOf(folder)));
}

INSTANTIATE_TEST_SUITE_P(
    Names, FolderNamesStart,
    ::testing::Values(NameCase{"BindfsViewSecondOnIt", Name::BindfsView, false, false},
                      NameCase{"BindfsViewFirstOnIt", Name::BindfsView, true, false},
                      NameCase{"BindMountSecondOnIt", Name::BindMount, false, false},
                      NameCase{"BindMountFirstOnIt", Name::BindMount, true, false},
                      NameCase{"LinkSecondThroughIt", Name::Link, false, false},
                      NameCase{"LinkFirstThroughIt", Name::Link, true, false},
                      NameCase{"CopyByCp", Name::CopyByCp, false, true},
                      NameCase{"CopyByRsync", Name::CopyByRsync, false, true}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// The folder moved while the first program runs: a second program on it is refused, and the
// first's end removes its lock from the new place. A folder made meanwhile at the old place, with
// a lock of its own, is left as it is.
TEST(FolderMovedStart, TheLockGoesFromWhereTheFolderIsAtTheEnd) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString folder = top.filePath(QStringLiteral("data"));
    const QString moved = top.filePath(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().mkpath(folder));
    testing::StartedProgram first(top.path(), folder);
    ASSERT_TRUE(holdsTheFolder(first, folder));
    ASSERT_EQ(::rename(QFile::encodeName(folder).constData(), QFile::encodeName(moved).constData()),
              0);
    const QByteArray held = bytesOf(lockOf(moved));
    ASSERT_EQ(lockHolder(moved), first.pid());
    // Another folder at the old place, held by this process.
    ASSERT_TRUE(QDir().mkpath(folder));
    const DataFolderLock oldPlace(folder, [] {});
    ASSERT_EQ(oldPlace.state(), DataFolderLock::State::Held);
    const QByteArray oldPlaceLock = bytesOf(lockOf(folder));

    {
        testing::StartedProgram second(top.path(), moved);
        ASSERT_TRUE(waitsForTheUser(second));
        EXPECT_EQ(bytesOf(lockOf(moved)), held);
        EXPECT_TRUE(endAsAsked(second));
    }
    EXPECT_EQ(bytesOf(lockOf(moved)), held);
    EXPECT_TRUE(endAsAsked(first));
    EXPECT_FALSE(QFileInfo::exists(lockOf(moved))) << "the lock is left in the moved folder";
    EXPECT_EQ(bytesOf(lockOf(folder)), oldPlaceLock) << "the old place's lock is not the first's";
}

// A file-size limit of 0 from the start: the lock cannot be written, the program runs without it
// and says so (its standard error shows what its message tells, in both languages).
TEST(UnlockedStart, ALockThatCannotBeWrittenIsToldAndTheProgramRuns) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString folder = top.filePath(QStringLiteral("data"));
    ASSERT_TRUE(fillDataFolder(folder, QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)).error.isEmpty());
    testing::ProgramStart how;
    how.top = top.path();
    how.data = folder;
    how.fileSizeLimit = 0;
    how.errorsKept = true;
    testing::StartedProgram program(how);
    ASSERT_TRUE(waitsForTheUser(program)) << program.errors().toStdString();
    const QString errors = QString::fromLocal8Bit(program.errors());
    EXPECT_TRUE(errors.contains(QString::fromUtf8("n'a pas pu être verrouillé")))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("could not be locked"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("another copy of the program could open the same "
                                               "folder meanwhile")))
        << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(lockOf(folder)));
    EXPECT_TRUE(endAsAsked(program));
}

} // namespace
} // namespace folder_names_start_test
} // namespace zephrune
