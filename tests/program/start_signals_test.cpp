// A shutdown, a logout or Ctrl+C (SIGTERM, SIGHUP, SIGINT) ends the program, started as a user
// starts it, from its first instant and wherever it waits: at the data folder lock's messages (a
// second instance, a lock that may be taken over) it ends at once with status 0, taking nothing
// over; a burst of requests that lasts through its end ends it once, with status 0; a signal the
// program was started ignoring (as under `nohup`, or in a script's background job) stays ignored.
// The help and the version, written to a standard output that takes nothing, end at each request
// too, and reach whole a reader that reads.
#include "data/lock/data_folder_lock.h"
#include "support/blocked_error_output.h"
#include "support/files.h"
#include "support/program_clock.h"
#include "support/sanitizer_sweep.h"
#include "support/started_program.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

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

// The answer as a reader that reads gets it.
QByteArray answerOf(const QString& option) {
    QProcess program;
    program.start(QStringLiteral(ZEPHRUNE_EXECUTABLE), {option});
    if (!program.waitForFinished(kStartMs) || program.exitCode() != 0) {
        return {};
    }
    return program.readAllStandardOutput();
}

// `zephrune --help` and `--version` on a standard output that takes nothing (a terminal stopped
// by Ctrl+S, a full pipe nobody reads, a full pipe whose reader is stopped), asked to end by each
// request: status 0 within the end's bound (2 s). Let go instead (Ctrl+Q, the test reads the
// pipe, the reader goes on), the whole answer arrives and the program ends with status 0. Without
// an answer that waits on its output and on the requests together, the program would wait in its
// write for ever, deaf to every request.
TEST(StartSignals, TheHelpAndTheVersionOnAStalledOutputEndOnEachRequest) {
    constexpr int kEndBoundMs = testing::programTimeBoundMs(2000);
    constexpr int kLetGo = 0;
    const testing::ErrorsInto kStalled[] = {testing::ErrorsInto::StoppedTerminal,
                                            testing::ErrorsInto::FullPipe,
                                            testing::ErrorsInto::StoppedReader};
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("--version")}) {
        const QByteArray answer = answerOf(option);
        ASSERT_FALSE(answer.isEmpty());
        for (const testing::ErrorsInto into : kStalled) {
            for (const int end : {SIGTERM, SIGHUP, SIGINT, kLetGo}) {
                SCOPED_TRACE(option.toStdString() + ", " + testing::intoName(into) + ", " +
                             (end == kLetGo ? std::string("let go") : std::to_string(end)));
                Folders folders;
                testing::BlockedErrors output(into);
                ASSERT_TRUE(output.ready());
                testing::ProgramStart start;
                start.top = folders.top.path();
                start.data = folders.data;
                start.arguments = {option};
                start.outputInto = output.descriptor();
                StartedProgram program(start);
                // Its handlers installed, it waits on its output.
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        return program.ended().has_value() ||
                               (testing::runsTheProgram(program.pid()) &&
                                program.catches(SIGTERM) &&
                                program.statusField("State:").startsWith('S') &&
                                program.waitsInEventLoop());
                    },
                    kStartMs));
                ASSERT_FALSE(program.ended().has_value()) << "the answer did not wait";
                testing::ProgramClock clock;
                clock.start(program);
                if (end != kLetGo) {
                    ASSERT_EQ(::kill(program.pid(), end), 0);
                    EXPECT_EQ(testing::waitForEnd(program, testing::kEndWaitMs),
                              std::optional<int>(0));
                    EXPECT_LE(clock.programMs(), kEndBoundMs) << clock.told();
                    continue;
                }
                if (output.otherSide() >= 0) {
                    ::fcntl(output.otherSide(), F_SETFL, O_NONBLOCK);
                }
                output.release();
                QByteArray received;
                const bool whole = QTest::qWaitFor(
                    [&] {
                        if (output.otherSide() >= 0) {
                            char bytes[4096];
                            ssize_t count = 0;
                            while ((count = ::read(output.otherSide(), bytes, sizeof bytes)) > 0) {
                                received.append(bytes, static_cast<qsizetype>(count));
                            }
                        }
                        // A terminal writes each line end as a carriage return and a line feed.
                        return program.ended().has_value() &&
                               (output.otherSide() < 0 ||
                                QByteArray(received).replace('\r', "").endsWith(answer));
                    },
                    testing::kEndWaitMs);
                EXPECT_TRUE(whole) << received.right(200).toStdString();
                EXPECT_EQ(program.ended(), std::optional<int>(0));
            }
        }
    }
}

} // namespace
} // namespace start_signals_test
} // namespace zephrune
