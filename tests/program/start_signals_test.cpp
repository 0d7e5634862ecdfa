// A shutdown or a logout (SIGTERM, SIGHUP) ends the program, started as a user starts it, from its
// first instant and wherever it waits: at the data folder lock's messages (a second instance, a
// lock that may be taken over) it ends at once with status 0, taking nothing over; a burst of
// requests that lasts through its end ends it once, with status 0; a signal the program was
// started ignoring (as under `nohup`) stays ignored.
#include "data/data_folder_lock.h"
#include "support/files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace start_signals_test {
namespace {

// The bit of `signalNumber` in a signal mask of /proc/<pid>/status.
bool maskHas(const QByteArray& hexMask, int signalNumber) {
    bool ok = false;
    const qulonglong mask = hexMask.trimmed().toULongLong(&ok, 16);
    return ok && (mask >> (signalNumber - 1) & 1U) != 0;
}

// The program itself, started in a process of its own (offscreen, its temporary files in `top`),
// with `--data-dir data`; optionally with SIGHUP ignored, as `nohup` starts a program.
class StartedProgram {
public:
    StartedProgram(const QString& top, const QString& data, bool hangUpIgnored = false) {
        const std::string executable = ZEPHRUNE_EXECUTABLE;
        const QByteArray folder = QFile::encodeName(data);
        const QByteArray temporary = QFile::encodeName(top);
        m_pid = ::fork();
        if (m_pid == 0) {
            if (hangUpIgnored) {
                ::signal(SIGHUP, SIG_IGN);
            }
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("TMPDIR", temporary.constData(), 1);
            ::unsetenv("ZEPHRUNE_DATA_DIR");
            const char* args[] = {executable.c_str(), "--data-dir", folder.constData(), nullptr};
            ::execv(executable.c_str(), const_cast<char* const*>(args));
            ::_exit(127);
        }
    }
    ~StartedProgram() {
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    pid_t pid() const { return m_pid; }

    // The line `field` ("SigCgt:", "State:") of the process's status, empty once it has ended.
    QByteArray statusField(const char* field) const {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_pid));
        if (!status.open(QIODevice::ReadOnly)) {
            return {};
        }
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field)) {
                return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed();
            }
        }
        return {};
    }
    bool catches(int signalNumber) const { return maskHas(statusField("SigCgt:"), signalNumber); }
    bool ignores(int signalNumber) const { return maskHas(statusField("SigIgn:"), signalNumber); }
    // Whether the program's main thread sleeps in an event loop (a message waiting for its
    // answer); true where the system does not tell.
    bool waitsInEventLoop() const {
        QFile wchan(QStringLiteral("/proc/%1/task/%1/wchan").arg(m_pid));
        if (!wchan.open(QIODevice::ReadOnly)) {
            return true;
        }
        const QByteArray where = wchan.readAll();
        return where.isEmpty() || where == "0" || where.contains("poll");
    }

    // The exit status once the process has ended (-signal when a signal ended it), nothing while
    // it runs.
    std::optional<int> ended() {
        if (!m_status && m_pid > 0) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            }
        }
        return m_status;
    }
    std::optional<int> waitForEnd(int milliseconds) {
        [[maybe_unused]] const bool done =
            QTest::qWaitFor([this] { return ended().has_value(); }, milliseconds);
        return ended();
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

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

constexpr int kStartMs = 60000;
// The end of a program asked to end while it waits at a message: at once, far within this.
constexpr int kPromptEndMs = 20000;

// The program has its handlers (the first thing it does) and then waits at its first message.
void waitUntilAtMessage(StartedProgram& program) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.catches(SIGTERM); }, kStartMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return program.statusField("State:").startsWith('S') && program.waitsInEventLoop(); },
        kStartMs));
    ASSERT_FALSE(program.ended());
}

TEST(StartSignals, ASecondInstanceAtItsAlreadyRunningMessageEndsOnTerm) {
    Folders folders;
    // This process holds the data folder, as a first instance does.
    DataFolderLock first(folders.data);
    ASSERT_EQ(first.state(), DataFolderLock::State::Held);
    StartedProgram second(folders.top.path(), folders.data);
    waitUntilAtMessage(second);
    ASSERT_EQ(::kill(second.pid(), SIGTERM), 0);
    EXPECT_EQ(second.waitForEnd(kPromptEndMs), std::optional<int>(0));
    EXPECT_EQ(first.state(), DataFolderLock::State::Held);
}

TEST(StartSignals, TheLockTakeOverQuestionEndsOnHangUpWithoutTakingOver) {
    Folders folders;
    // A lock file left empty (a power cut while it was written): the start asks whether to take
    // it over.
    testing::writeFile(folders.lock, "");
    StartedProgram program(folders.top.path(), folders.data);
    waitUntilAtMessage(program);
    ASSERT_EQ(::kill(program.pid(), SIGHUP), 0);
    EXPECT_EQ(program.waitForEnd(kPromptEndMs), std::optional<int>(0));
    // Not taken over: the question's answer is No.
    EXPECT_EQ(QFileInfo(folders.lock).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(folders.data + QStringLiteral("/CorrectionsTT.dat")));
}

// The requests come as fast as they can be sent, from the start's work until the process has
// ended (at least 500): it ends once, as Quit ends it, with status 0 and its lock given back.
TEST(StartSignals, ABurstOfTermsEndsTheProgramOnceWithStatusZero) {
    Folders folders;
    StartedProgram program(folders.top.path(), folders.data);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folders.lock); }, kStartMs));
    const QDeadlineTimer deadline(kStartMs);
    int sent = 0;
    while (!program.ended() && !deadline.hasExpired()) {
        if (::kill(program.pid(), SIGTERM) == 0) {
            ++sent;
        }
    }
    ASSERT_TRUE(program.ended().has_value());
    EXPECT_GE(sent, 500);
    EXPECT_EQ(program.ended(), std::optional<int>(0));
    EXPECT_FALSE(QFileInfo::exists(folders.lock));
}

// Started as `nohup` starts it (SIGHUP ignored), the program keeps SIGHUP ignored (a closed
// terminal does not end it) and still ends on SIGTERM.
TEST(StartSignals, ASignalStartedIgnoredStaysIgnored) {
    Folders folders;
    StartedProgram program(folders.top.path(), folders.data, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.catches(SIGTERM); }, kStartMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folders.lock); }, kStartMs));
    EXPECT_TRUE(program.ignores(SIGHUP));
    EXPECT_FALSE(program.catches(SIGHUP));
    ASSERT_EQ(::kill(program.pid(), SIGHUP), 0);
    // Ignored by the system itself: still there, still ignoring it.
    EXPECT_FALSE(program.ended());
    EXPECT_TRUE(program.ignores(SIGHUP));
    ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
    EXPECT_EQ(program.waitForEnd(kStartMs), std::optional<int>(0));
}

} // namespace
} // namespace start_signals_test
} // namespace zephrune
