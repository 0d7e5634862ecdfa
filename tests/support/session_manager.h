#pragma once

// A session manager of the tests' own (tests/desktop/session_manager.cpp) in a process of its own,
// listening on a socket named in a folder of the test: the program that finds `address()` in
// SESSION_MANAGER registers with it at its start, and the test sends it a desktop's logout
// requests and reads what happened, one line each (see session_manager.cpp for both). While the
// test waits for a line, its own event loop runs, so that a program in the test process answers.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>

#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephrune::testing {

// What a desktop's session manager sends at a logout or a shutdown, as the manager's request.
struct Logout {
    const char* request;
    // The save requests the program answers before Die (or before the cancel).
    int saves;
    // The logout is cancelled after its save request: the program goes on.
    bool cancelled;
};

inline constexpr Logout kLogouts[] = {
    {"shutdown", 1, false},            // save (global), then Die
    {"checkpoint-shutdown", 1, false}, // save (local and global), then Die
    {"immediate", 0, false},           // Die at once
    {"cancelled", 1, true},            // save, then the logout is cancelled
};

class SessionManager {
public:
    // Starts the manager on a socket named after `folder`, and waits until it serves.
    explicit SessionManager(const QString& folder) {
        int input[2] = {-1, -1};
        int output[2] = {-1, -1};
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
            return;
        }
        const QByteArray executable = ZEPHRUNE_SESSION_MANAGER;
        const QByteArray where = QFile::encodeName(folder);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(input[0], STDIN_FILENO);
            ::dup2(output[1], STDOUT_FILENO);
            // libICE's notes on the transports it cannot listen on are not the test's.
            const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            ::dup2(nowhere, STDERR_FILENO);
            ::execl(executable.constData(), executable.constData(), where.constData(), nullptr);
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        m_output = output[0];
        ::fcntl(m_output, F_SETFL, O_NONBLOCK);
        const QByteArray listening = QByteArrayLiteral("listening ");
        if (waitFor(listening, 10000)) {
            m_address = m_lines.takeFirst().mid(listening.size());
        }
    }
    ~SessionManager() {
        if (m_input >= 0) {
            [[maybe_unused]] const ssize_t sent = ::write(m_input, "quit\n", 5);
            ::close(m_input);
        }
        if (m_pid > 0) {
            // It ends on its own at the end of its input; a manager that does not is stopped.
            if (!QTest::qWaitFor([this] { return ::waitpid(m_pid, nullptr, WNOHANG) == m_pid; },
                                 5000)) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
            }
        }
        if (m_output >= 0) {
            ::close(m_output);
        }
    }
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    // Ends the manager at once (SIGKILL), as a crash of the desktop's: its clients' connections
    // break without a word.
    void kill() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    // Its process (ProgramClock watches its main thread).
    pid_t pid() const { return m_pid; }

    // The value of SESSION_MANAGER for its clients; empty when it could not start.
    QByteArray address() const { return m_address; }

    // Sends a request (`shutdown`, `checkpoint-shutdown`, `immediate`, `cancelled`, `checkpoint`).
    void send(const QByteArray& request) {
        const QByteArray line = request + '\n';
        [[maybe_unused]] const ssize_t sent = ::write(m_input, line.constData(), line.size());
    }

    // Waits until a line that starts with `event` comes, the test's event loop running; the lines
    // before it stay in `lines()`, it too.
    bool waitFor(const QByteArray& event, int milliseconds) {
        return QTest::qWaitFor(
            [&] {
                read();
                for (const QByteArray& line : m_lines) {
                    if (line.startsWith(event)) {
                        return true;
                    }
                }
                return false;
            },
            milliseconds);
    }

    // Every line come so far that was not taken.
    QList<QByteArray> lines() {
        read();
        return m_lines;
    }
    // Forgets the lines come so far.
    void clear() {
        read();
        m_lines.clear();
    }
    // Whether a client registered, since the manager started.
    bool registered() {
        read();
        return m_registered;
    }
    bool has(const QByteArray& event) {
        read();
        for (const QByteArray& line : m_lines) {
            if (line.startsWith(event)) {
                return true;
            }
        }
        return false;
    }

private:
    void read() {
        char bytes[1024];
        ssize_t count = 0;
        while (m_output >= 0 && (count = ::read(m_output, bytes, sizeof bytes)) > 0) {
            m_pending.append(bytes, static_cast<qsizetype>(count));
        }
        for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            m_lines.append(m_pending.left(end));
            m_registered = m_registered || m_lines.back() == "registered";
            m_pending.remove(0, end + 1);
        }
    }

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    QByteArray m_pending;
    QList<QByteArray> m_lines;
    QByteArray m_address;
    bool m_registered = false;
};

} // namespace zephrune::testing
