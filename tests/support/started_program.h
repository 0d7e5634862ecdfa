#pragma once

// The program itself, started in a process of its own as a user starts it, and watched from
// outside: its signal dispositions and state as /proc tells them, and its exit status.
#include "support/program_clock.h"
#include "support/sanitizer_sweep.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephrune::testing {

// The bit of `signalNumber` in a signal mask of /proc/<pid>/status.
inline bool signalMaskHas(const QByteArray& hexMask, int signalNumber) {
    bool ok = false;
    const qulonglong mask = hexMask.trimmed().toULongLong(&ok, 16);
    return ok && (mask >> (signalNumber - 1) & 1U) != 0;
}

// The line `field` ("SigCgt:", "State:") of the status of process `pid`, empty once it has ended.
inline QByteArray processStatusField(pid_t pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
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

// Whether system call `number` is one that Qt's event loops sleep in (poll, ppoll).
inline bool isEventLoopWait(long number) {
#ifdef SYS_poll
    if (number == SYS_poll) {
        return true;
    }
#endif
    return number == SYS_ppoll;
}

// Whether the main thread of process `pid` sleeps in an event loop (a message or a window waiting
// for the user). Told at one instant by the system call the thread is blocked in
// (/proc/<pid>/task/<pid>/syscall: "running" while it runs, which is no sleep); where the system
// does not give that, by the kernel function it sleeps in (wchan, "0" or nothing where the system
// does not tell either); true where neither is told.
inline bool sleepsInEventLoop(pid_t pid) {
    QFile call(QStringLiteral("/proc/%1/task/%1/syscall").arg(pid));
    if (call.open(QIODevice::ReadOnly)) {
        const QByteArray line = call.readAll().trimmed();
        if (line == "running") {
            return false;
        }
        bool blocked = false;
        const long number = line.left(line.indexOf(' ')).toLong(&blocked);
        if (blocked) {
            return isEventLoopWait(number); // -1 for a thread stopped outside a system call
        }
    }
    QFile wchan(QStringLiteral("/proc/%1/task/%1/wchan").arg(pid));
    if (!wchan.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray where = wchan.readAll();
    return where.isEmpty() || where == "0" || where.contains("poll");
}

// A process's standard error as the test reads it, through the read end of a pipe that it owns.
class KeptErrors {
public:
    KeptErrors() = default;
    ~KeptErrors() {
        if (m_pipe >= 0) {
            ::close(m_pipe);
        }
    }
    KeptErrors(const KeptErrors&) = delete;
    KeptErrors& operator=(const KeptErrors&) = delete;

    // Reads from `pipe` from now on, without blocking; it is closed with this.
    void keep(int pipe) {
        m_pipe = pipe;
        ::fcntl(m_pipe, F_SETFL, O_NONBLOCK);
    }

    // What the process wrote so far.
    QByteArray read() {
        char bytes[4096];
        ssize_t count = 0;
        while (m_pipe >= 0 && (count = ::read(m_pipe, bytes, sizeof bytes)) > 0) {
            m_bytes.append(bytes, static_cast<qsizetype>(count));
        }
        return m_bytes;
    }

private:
    int m_pipe = -1;
    QByteArray m_bytes;
};

// How long a test waits for the program's start, and for each of its steps.
inline constexpr int kStartMs = 60000;
// How long a test waits for the program's end after a request before it fails: well past the
// end's bound (kEndBoundMs), so that a late end is told as late, not as none.
inline constexpr int kEndWaitMs = std::max(20000, 2 * kEndBoundMs);

// Whether process `pid` runs the program itself: the test's fork has become it (exec), so that
// what /proc tells of it is the program's own set-up, not the test's.
inline bool runsTheProgram(pid_t pid) {
    return pid > 0 && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() ==
                          QFileInfo(QStringLiteral(ZEPHRUNE_EXECUTABLE)).canonicalFilePath();
}

// How the program is started.
struct ProgramStart {
    // Its temporary files go there (TMPDIR).
    QString top;
    // `--data-dir data`.
    QString data;
    // Further arguments, after the data folder.
    QStringList arguments;
    // On the X display of the environment (DISPLAY), else on the offscreen platform.
    bool onDisplay = false;
    // A signal ignored from the start, 0 for none: SIGHUP as `nohup` starts a program, SIGINT as a
    // script starts its background jobs.
    int ignoredAtStart = 0;
    // The file-size limit of the process from its start, in bytes, as `ulimit -f` or
    // `prlimit --fsize` sets it (RLIM_INFINITY: none). The signals a write past it raises are the
    // program's own to set up.
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // Its standard error is kept (`errors()`), through a pipe: a file would take no byte once the
    // disk is full for the process.
    bool errorsKept = false;
    // Its standard error is this descriptor of the test instead (a terminal, a pipe, a device),
    // when it is not -1.
    int errorsInto = -1;
    // Its standard output is this descriptor of the test, when it is not -1.
    int outputInto = -1;
    // The standard files it starts with closed, a bit each (1 << descriptor), as a launcher or a
    // script may start it (`<&-`, `>&-`, `2>&-`).
    unsigned closedAtStart = 0;
    // Variables set in its environment, as "NAME=value" (the tests' own switches).
    QStringList environment;
};

// `start` for a program a tracer (strace) follows to its end. LeakSanitizer cannot check a traced
// process and aborts it at its end, whatever it did; so under the sanitizers that program alone
// runs with the leak check off, the address and undefined-behaviour checks still on.
inline ProgramStart traced(ProgramStart start) {
    if (kUnderSanitizers) {
        const char* options = std::getenv("ASAN_OPTIONS");
        start.environment << QStringLiteral("ASAN_OPTIONS=") +
                                 (options != nullptr && *options != '\0'
                                      ? QString::fromLocal8Bit(options) + QLatin1Char(':')
                                      : QString()) +
                                 QStringLiteral("detect_leaks=0");
    }
    return start;
}

class StartedProgram {
public:
    StartedProgram(const QString& top, const QString& data, int ignoredAtStart = 0)
        : StartedProgram(ProgramStart{
              top, data, {}, false, ignoredAtStart, RLIM_INFINITY, false, -1, -1, 0, {}}) {}

    explicit StartedProgram(const ProgramStart& start) {
        const std::string executable = ZEPHRUNE_EXECUTABLE;
        std::vector<QByteArray> words{QFile::encodeName(QString::fromStdString(executable)),
                                      QByteArrayLiteral("--data-dir"),
                                      QFile::encodeName(start.data)};
        for (const QString& argument : start.arguments) {
            words.push_back(argument.toLocal8Bit());
        }
        std::vector<char*> args;
        for (QByteArray& word : words) {
            args.push_back(word.data());
        }
        args.push_back(nullptr);
        const QByteArray temporary = QFile::encodeName(start.top);
        std::vector<QByteArray> environment;
        for (const QString& variable : start.environment) {
            environment.push_back(variable.toLocal8Bit());
        }
        int errors[2] = {-1, -1};
        if (start.errorsKept && ::pipe2(errors, O_CLOEXEC) != 0) {
            errors[0] = errors[1] = -1;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            if (start.ignoredAtStart != 0) {
                ::signal(start.ignoredAtStart, SIG_IGN);
            }
            if (start.fileSizeLimit != RLIM_INFINITY) {
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = start.fileSizeLimit;
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                    ::_exit(126);
                }
            }
            if (errors[1] >= 0) {
                ::dup2(errors[1], STDERR_FILENO);
            } else if (start.errorsInto >= 0) {
                ::dup2(start.errorsInto, STDERR_FILENO);
            }
            if (start.outputInto >= 0) {
                ::dup2(start.outputInto, STDOUT_FILENO);
            }
            for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
                if ((start.closedAtStart >> descriptor & 1U) != 0) {
                    ::close(descriptor);
                }
            }
            if (!start.onDisplay) {
                ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            } else {
                ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            }
            ::setenv("TMPDIR", temporary.constData(), 1);
            ::unsetenv("ZEPHRUNE_DATA_DIR");
            for (QByteArray& variable : environment) {
                ::putenv(variable.data());
            }
            ::execv(args.front(), args.data());
            ::_exit(127);
        }
        if (errors[1] >= 0) {
            ::close(errors[1]);
            m_errors.keep(errors[0]);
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
    QByteArray statusField(const char* field) const { return processStatusField(m_pid, field); }
    bool catches(int signalNumber) const {
        return signalMaskHas(statusField("SigCgt:"), signalNumber);
    }
    bool ignores(int signalNumber) const {
        return signalMaskHas(statusField("SigIgn:"), signalNumber);
    }
    // Whether the program's main thread sleeps in an event loop (a message waiting for its
    // answer); true where the system does not tell.
    bool waitsInEventLoop() const { return sleepsInEventLoop(m_pid); }

    // What the program wrote to its standard error so far (`ProgramStart::errorsKept`).
    QByteArray errors() { return m_errors.read(); }

    // The exit status once the process has ended (-signal when a signal ended it), nothing while
    // it runs.
    std::optional<int> ended() {
        if (!m_status && m_pid > 0) {
            // Once it has ended, what it waited for a processor is read before it is reaped.
            siginfo_t end{};
            int status = 0;
            if (::waitid(P_PID, static_cast<id_t>(m_pid), &end, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                end.si_pid == m_pid) {
                m_runQueueWaitAtExit = testing::runQueueWaitNs(m_pid, m_pid);
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
                }
            }
        }
        return m_status;
    }

    // The nanoseconds its main thread has waited for a processor (ProgramClock): so far while it
    // runs, all of them once it has ended (read at its exit, before it was reaped).
    std::optional<qint64> runQueueWaitNs() const {
        return m_status ? m_runQueueWaitAtExit : testing::runQueueWaitNs(m_pid, m_pid);
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::optional<qint64> m_runQueueWaitAtExit;
    KeptErrors m_errors;
};

// Waits until `program` (a StartedProgram or a SandboxedProgram) sleeps in an event loop (a
// message or a window waiting for the user) once `ready` holds; false when it ended first or
// never did.
template <class Program>
bool waitsForTheUser(
    Program& program, const std::function<bool()>& ready = [] { return true; }) {
    const bool started = QTest::qWaitFor(
                             [&] {
                                 return program.ended().has_value() ||
                                        (runsTheProgram(program.pid()) && program.catches(SIGTERM));
                             },
                             kStartMs) &&
                         QTest::qWaitFor(
                             [&] {
                                 program.errors(); // a kept standard error never fills its pipe
                                 return program.ended().has_value() ||
                                        (ready() && program.statusField("State:").startsWith('S') &&
                                         program.waitsInEventLoop());
                             },
                             kStartMs);
    return started && !program.ended().has_value();
}

// Waits at most `milliseconds` for `program` (a StartedProgram or a SandboxedProgram) to end:
// its exit status as `ended()` gives it, or nothing while it still runs.
template <class Program> std::optional<int> waitForEnd(Program& program, int milliseconds) {
    [[maybe_unused]] const bool done =
        QTest::qWaitFor([&program] { return program.ended().has_value(); }, milliseconds);
    return program.ended();
}

// Ends `program` as a system's request does: true when it ends with status 0 within `withinMs`.
template <class Program> bool endAsAsked(Program& program, int withinMs) {
    return program.pid() > 0 && ::kill(program.pid(), SIGTERM) == 0 &&
           waitForEnd(program, withinMs) == std::optional<int>(0);
}

} // namespace zephrune::testing
