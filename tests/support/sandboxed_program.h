#pragma once

// The program itself started as a sandbox starts an application: in a process-number namespace of
// its own, with its own /proc (unshare -p -f --mount-proc), behind a shell that is the
// namespace's process 1, so that the program is its process 2, as bubblewrap and Flatpak number
// it. The namespace goes with the test however it ends: unshare ends its child when it ends
// (--kill-child), and with the namespace's process 1 every process of it. Watched from outside
// through the program's own process number here (`pid`), found among the shell's children.
#include "support/started_program.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <csignal>
#include <optional>
#include <string>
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

class SandboxedProgram {
public:
    // Starts the program on the data folder `data`, its temporary files in `top`, on the offscreen
    // platform; its standard error is kept (`errors`).
    SandboxedProgram(const QString& top, const QString& data) {
        const QByteArray unshare =
            QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("unshare")));
        const QByteArray executable = ZEPHRUNE_EXECUTABLE;
        const QByteArray folder = QFile::encodeName(data);
        const QByteArray temporary = QFile::encodeName(top);
        int errors[2] = {-1, -1};
        if (::pipe2(errors, O_CLOEXEC) != 0) {
            return;
        }
        m_unshare = ::fork();
        if (m_unshare == 0) {
            ::dup2(errors[1], STDERR_FILENO);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("TMPDIR", temporary.constData(), 1);
            ::unsetenv("ZEPHRUNE_DATA_DIR");
            const char* args[] = {unshare.constData(),
                                  "-p",
                                  "-f",
                                  "--mount-proc",
                                  "--kill-child",
                                  "/bin/sh",
                                  "-c",
                                  "\"$@\" & wait $!",
                                  "sh",
                                  executable.constData(),
                                  "--data-dir",
                                  folder.constData(),
                                  nullptr};
            ::execv(args[0], const_cast<char* const*>(args));
            ::_exit(127);
        }
        ::close(errors[1]);
        m_errors.keep(errors[0]);
    }
    ~SandboxedProgram() {
        if (m_unshare > 0 && !m_status) {
            ::kill(m_unshare, SIGKILL); // its child, and so the namespace, goes with it
            ::waitpid(m_unshare, nullptr, 0);
        }
    }
    SandboxedProgram(const SandboxedProgram&) = delete;
    SandboxedProgram& operator=(const SandboxedProgram&) = delete;

    // The program's process number here, once it runs in the namespace: the child of the shell
    // that unshare started; 0 before.
    pid_t pid() {
        if (m_program == 0) {
            const pid_t shell = onlyChild(m_unshare);
            m_program = shell > 0 ? onlyChild(shell) : 0;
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

    // The program's exit status, as the namespace's shell hands it on through unshare (128 +
    // the signal when a signal ended it), once it has ended; nothing while it runs.
    std::optional<int> ended() {
        if (!m_status && m_unshare > 0) {
            int status = 0;
            if (::waitpid(m_unshare, &status, WNOHANG) == m_unshare) {
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return m_status;
    }

private:
    // The one child of `process`, or 0 while it has none.
    static pid_t onlyChild(pid_t process) {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(process));
        if (!children.open(QIODevice::ReadOnly)) {
            return 0;
        }
        const QList<QByteArray> numbers = children.readAll().simplified().split(' ');
        return numbers.size() == 1 ? static_cast<pid_t>(numbers[0].toInt()) : 0;
    }

    pid_t m_unshare = -1;
    pid_t m_program = 0;
    std::optional<int> m_status;
    KeptErrors m_errors;
};

} // namespace zephrune::testing
