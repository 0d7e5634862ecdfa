// A shutdown, a logout or Ctrl+C (SIGTERM, SIGHUP, SIGINT) ends the program, started as a user
// starts it, from its first instant and wherever it waits: at the data folder lock's messages (a
// second instance, a lock that may be taken over) it ends at once with status 0, taking nothing
// over; a burst of requests that lasts through its end ends it once, with status 0; a signal the
// program was started ignoring (as under `nohup`, or in a script's background job) stays ignored.
#include "data/data_folder_lock.h"
#include "support/files.h"
#include "support/started_program.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace zephrune {
namespace start_signals_test {
namespace {

using testing::kEndWaitMs;
using testing::kStartMs;
using testing::StartedProgram;

struct Folders {
    QTemporaryDir top;
    QString data = top.filePath(QStringLiteral("data"));
    QString lock = data + QStringLiteral("/.zephrune-lock");
    Folders() {
        EXPECT_TRUE(top.isValid());
        EXPECT_TRUE(QDir().mkpath(data));
        testing::writeFile(data + QStringLiteral("/Language.dat"), "Anglais ");
    }
};

// The system's requests: a shutdown, a logout, Ctrl+C.
constexpr int kRequests[] = {SIGTERM, SIGHUP, SIGINT};

// The program has its handlers (the first thing it does) and then waits at its first message.
void waitUntilAtMessage(StartedProgram& program) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.catches(SIGTERM); }, kStartMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return program.statusField("State:").startsWith('S') && program.waitsInEventLoop(); },
        kStartMs));
    ASSERT_FALSE(program.ended());
}

TEST(StartSignals, ASecondInstanceAtItsAlreadyRunningMessageEndsOnEachRequest) {
    for (const int signalNumber : kRequests) {
        SCOPED_TRACE(signalNumber);
        Folders folders;
        // This process holds the data folder, as a first instance does.
        DataFolderLock first(folders.data);
        ASSERT_EQ(first.state(), DataFolderLock::State::Held);
        StartedProgram second(folders.top.path(), folders.data);
        waitUntilAtMessage(second);
        ASSERT_EQ(::kill(second.pid(), signalNumber), 0);
        EXPECT_EQ(testing::waitForEnd(second, kEndWaitMs), std::optional<int>(0));
        EXPECT_EQ(first.state(), DataFolderLock::State::Held);
    }
}

TEST(StartSignals, TheLockTakeOverQuestionEndsOnEachRequestWithoutTakingOver) {
    for (const int signalNumber : kRequests) {
        SCOPED_TRACE(signalNumber);
        Folders folders;
        // A lock file left empty (a power cut while it was written): the start asks whether to
        // take it over.
        testing::writeFile(folders.lock, "");
        StartedProgram program(folders.top.path(), folders.data);
        waitUntilAtMessage(program);
        ASSERT_EQ(::kill(program.pid(), signalNumber), 0);
        EXPECT_EQ(testing::waitForEnd(program, kEndWaitMs), std::optional<int>(0));
        // Not taken over: the question's answer is No.
        EXPECT_EQ(QFileInfo(folders.lock).size(), 0);
        EXPECT_FALSE(QFileInfo::exists(folders.data + QStringLiteral("/CorrectionsTT.dat")));
    }
}

// Each request in turn comes as fast as it can be sent, from the start's work until the process
// has ended (at least 500 times): the program ends once, as Quit ends it, with status 0
// and its lock given back.
TEST(StartSignals, ABurstOfRequestsEndsTheProgramOnceWithStatusZero) {
    for (const int signalNumber : kRequests) {
        SCOPED_TRACE(signalNumber);
        Folders folders;
        StartedProgram program(folders.top.path(), folders.data);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folders.lock); }, kStartMs));
        const QDeadlineTimer deadline(kStartMs);
        int sent = 0;
        while (!program.ended() && !deadline.hasExpired()) {
            if (::kill(program.pid(), signalNumber) == 0) {
                ++sent;
            }
        }
        ASSERT_TRUE(program.ended().has_value());
        EXPECT_GE(sent, 500);
        EXPECT_EQ(program.ended(), std::optional<int>(0));
        EXPECT_FALSE(QFileInfo::exists(folders.lock));
    }
}

// Started as `nohup` starts it (SIGHUP ignored), the program keeps SIGHUP ignored (a closed
// terminal does not end it); started as a script starts a background job (SIGINT ignored), it
// keeps SIGINT ignored (Ctrl+C for the script does not end it). Either way it still ends on
// SIGTERM, and catches the other requests.
TEST(StartSignals, ASignalStartedIgnoredStaysIgnored) {
    for (const int ignored : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(ignored);
        Folders folders;
        StartedProgram program(folders.top.path(), folders.data, ignored);
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.catches(SIGTERM); }, kStartMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folders.lock); }, kStartMs));
        for (const int signalNumber : kRequests) {
            SCOPED_TRACE(signalNumber);
            EXPECT_EQ(program.ignores(signalNumber), signalNumber == ignored);
            EXPECT_EQ(program.catches(signalNumber), signalNumber != ignored);
        }
        ASSERT_EQ(::kill(program.pid(), ignored), 0);
        // Ignored by the system itself: still there, still ignoring it.
        EXPECT_FALSE(program.ended());
        EXPECT_TRUE(program.ignores(ignored));
        ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
        EXPECT_EQ(testing::waitForEnd(program, kStartMs), std::optional<int>(0));
    }
}

} // namespace
} // namespace start_signals_test
} // namespace zephrune
