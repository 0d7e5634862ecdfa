#pragma once

// The program itself started as a sandbox starts an application: in a process-number namespace of
// its own, with its own /proc (unshare -p -f --mount-proc), behind a shell that is the
// namespace's process 1, so that the program is its process 2, as bubblewrap and Flatpak number
// it. The namespace goes with the test however it ends: unshare ends its child when it ends
// (--kill-child), and with the namespace's process 1 every process of it. Watched from outside
// through the program's own process number here (`pid`), found among the shell's children. The
// same start behind another sandbox's command is support/sandboxed_starts.h.
#include "support/started_program.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <csignal>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephrune::testing {

// Why a sandbox cannot be made here (no unshare, no right to make a namespace), or an empty text:
// a sandbox of the same kind runs a command that must see itself as process 1 there.
inline std::string sandboxUnavailable() {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) {
        return "unshare is not installed (util-linux)";
    }
    const QByteArray program = QFile::encodeName(unshare);
    int output[2] = {-1, -1};
    if (::pipe2(output, O_CLOEXEC) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        const char* args[] = {program.constData(), "-p", "-f",      "--mount-proc", "--kill-child",
                              "/bin/sh",           "-c", "echo $$", nullptr};
        ::execv(args[0], const_cast<char* const*>(args));
        ::_exit(127);
    }
    ::close(output[1]);
    QByteArray said;
    char bytes[64];
    ssize_t count = 0;
    while ((count = ::read(output[0], bytes, sizeof bytes)) > 0) {
        said.append(bytes, static_cast<qsizetype>(count));
    }
    ::close(output[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || said.trimmed() != "1") {
        return "a process-number namespace with its own /proc cannot be made here (unshare -p -f "
               "--mount-proc said \"" +
               said.trimmed().toStdString() + "\", status " + std::to_string(status) + ")";
    }
    return {};
}

// The words that start a command in a process-number namespace of its own, with its own /proc,
// that goes with unshare (--kill-child): the command is the namespace's process 1.
inline std::vector<QByteArray> unshareWords() {
    return {QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("unshare"))), "-p",
            "-f", "--mount-proc", "--kill-child"};
}

// The words that run a command behind a shell that waits for it: in a new namespace the shell is
// its process 1 and the command its process 2, as bubblewrap and Flatpak number an application.
inline std::vector<QByteArray> behindAShellWords() {
    return {"/bin/sh", "-c", "\"$@\" & wait $!", "sh"};
}

// The words that start a command in a process-number namespace of its own as its process 2.
inline std::vector<QByteArray> unshareAsTwoWords() {
    std::vector<QByteArray> words = unshareWords();
    const std::vector<QByteArray> shell = behindAShellWords();
    words.insert(words.end(), shell.begin(), shell.end());
    return words;
}

// The argument vector that execv takes for `words`, which must outlive it. Made before a fork, so
// that the child allocates nothing.
inline std::vector<char*> execArguments(std::vector<QByteArray>& words) {
    std::vector<char*> args;
    for (QByteArray& word : words) {
        args.push_back(word.data());
    }
    args.push_back(nullptr);
    return args;
}

// Starts the program on the data folder `data` behind the words `launcher` (a sandbox's command),
// on the Qt platform `platform` ("offscreen", "xcb"), its temporary files in `top`, its standard
// error kept in `errors`: the number of the process started (the launcher's first word), or -1
// when it could not be.
inline pid_t launchOn(const char* platform, std::vector<QByteArray> launcher, const QString& top,
                      const QString& data, KeptErrors& errors) {
    std::vector<QByteArray> words = std::move(launcher);
    words.push_back(ZEPHRUNE_EXECUTABLE);
    words.push_back("--data-dir");
    words.push_back(QFile::encodeName(data));
    std::vector<char*> args = execArguments(words);
    const QByteArray temporary = QFile::encodeName(top);
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return -1;
    }
    const pid_t launched = ::fork();
    if (launched == 0) {
        ::dup2(ends[1], STDERR_FILENO);
        ::setenv("QT_QPA_PLATFORM", platform, 1);
        ::setenv("TMPDIR", temporary.constData(), 1);
        ::unsetenv("ZEPHRUNE_DATA_DIR");
        ::execv(args.front(), args.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    errors.keep(ends[0]);
    return launched;
}

// The one child of `process`, or 0 while it has none (or more than one).
inline pid_t onlyChildOf(pid_t process) {
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(process));
    if (!children.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> numbers = children.readAll().simplified().split(' ');
    return numbers.size() == 1 ? static_cast<pid_t>(numbers[0].toInt()) : 0;
}

// The number, here, of the process 2 of the namespace that `unshare` made behind a shell (the
// shell's one child); 0 before it runs.
inline pid_t processTwoOf(pid_t unshare) {
    const pid_t shell = onlyChildOf(unshare);
    return shell > 0 ? onlyChildOf(shell) : 0;
}

class SandboxedProgram {
public:
    // How the program's number here is found from the launcher's: 0 while it is not yet there.
    using ProgramFinder = pid_t (*)(pid_t launcher);

    // Starts the program on the data folder `data`, its temporary files in `top`, on the offscreen
    // platform; its standard error is kept (`errors`).
    SandboxedProgram(const QString& top, const QString& data)
        : SandboxedProgram(unshareAsTwoWords(), top, data, &processTwoOf) {}

    // The same behind the words `launcher` (a sandbox's command; none for the host), the program
    // found as `find` finds it.
    SandboxedProgram(std::vector<QByteArray> launcher, const QString& top, const QString& data,
                     ProgramFinder find)
        : m_find(find) {
        m_launcher = launchOn("offscreen", std::move(launcher), top, data, m_errors);
    }
    ~SandboxedProgram() {
        if (m_launcher > 0 && !m_status) {
            // The program too, where its sandbox does not take it along with the launcher.
            if (pid() > 0) {
                ::kill(m_program, SIGKILL);
            }
            ::kill(m_launcher, SIGKILL);
            ::waitpid(m_launcher, nullptr, 0);
        }
    }
    SandboxedProgram(const SandboxedProgram&) = delete;
    SandboxedProgram& operator=(const SandboxedProgram&) = delete;

    // The program's process number here, once it runs in the namespace; 0 before.
    pid_t pid() {
        if (m_program == 0 && m_launcher > 0) {
            m_program = m_find(m_launcher);
        }
        return m_program;
    }

    // The line `field` ("State:", "NSpid:") of the program's status, empty before it runs or once
    // it has ended.
    QByteArray statusField(const char* field) {
        return pid() > 0 ? processStatusField(m_program, field) : QByteArray();
    }

    bool catches(int signalNumber) { return signalMaskHas(statusField("SigCgt:"), signalNumber); }

    // Whether the program's main thread sleeps in an event loop; true where the system does not
    // tell.
    bool waitsInEventLoop() { return sleepsInEventLoop(pid()); }

    // What the program wrote to its standard error so far.
    QByteArray errors() { return m_errors.read(); }

    // The launcher's exit status once it has ended (128 + the signal when a signal ended it; a
    // namespace's shell hands on the program's own through unshare); nothing while it runs.
    std::optional<int> ended() {
        if (!m_status && m_launcher > 0) {
            int status = 0;
            if (::waitpid(m_launcher, &status, WNOHANG) == m_launcher) {
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return m_status;
    }

private:
    ProgramFinder m_find;
    pid_t m_launcher = -1;
    pid_t m_program = 0;
    std::optional<int> m_status;
    KeptErrors m_errors;
};

} // namespace zephrune::testing
