#pragma once

// The program itself started as a user starts it, on the host or in a sandbox of its own
// (unshare, bubblewrap, one sandbox in another, a user or a time namespace), or in the namespaces
// of a running process (nsenter), on a data folder, and what its start does with the folder's lock.
#include "data/data_folder_lock.h"
#include "support/lock_files.h"
#include "support/started_program.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephrune::testing {

// Where a program runs.
enum class Sandbox {
    Host,
    UnshareAsOne,  // unshare -p -f --mount-proc, the program its process 1
    UnshareAsTwo,  // the same behind a shell, the program its process 2
    Bubblewrap,    // bwrap --unshare-pid --proc /proc, the program its process 2
    Nested,        // an unshare sandbox in another, the program process 2 of the inner one
    UserNamespace, // unshare -U -r -p -f --mount-proc, the program its process 2
    TimeNamespace, // unshare -T --boottime 1000 -p -f --mount-proc, the program its process 2
};

inline const char* nameOf(Sandbox sandbox) {
    switch (sandbox) {
    case Sandbox::Host:
        return "Host";
    case Sandbox::UnshareAsOne:
        return "UnshareAsOne";
    case Sandbox::UnshareAsTwo:
        return "UnshareAsTwo";
    case Sandbox::Bubblewrap:
        return "Bubblewrap";
    case Sandbox::Nested:
        return "Nested";
    case Sandbox::UserNamespace:
        return "UserNamespace";
    case Sandbox::TimeNamespace:
        return "TimeNamespace";
    }
    return "?";
}

// The words that start `program` in `sandbox`, or in the namespaces of the process `enter`
// (nsenter) when it is not 0.
inline std::vector<QByteArray> commandOf(Sandbox sandbox, pid_t enter) {
    const auto tool = [](const char* name) {
        return QFile::encodeName(QStandardPaths::findExecutable(QString::fromLatin1(name)));
    };
    const std::vector<QByteArray> asTwo = {"/bin/sh", "-c", "\"$@\" & wait $!", "sh"};
    const std::vector<QByteArray> unshare = {tool("unshare"), "-p", "-f", "--mount-proc",
                                             "--kill-child"};
    std::vector<QByteArray> words;
    const auto add = [&words](const std::vector<QByteArray>& more) {
        words.insert(words.end(), more.begin(), more.end());
    };
    if (enter != 0) {
        add({tool("nsenter"), "-t", QByteArray::number(enter), "-p", "-m", "--"});
    }
    switch (sandbox) {
    case Sandbox::Host:
        break;
    case Sandbox::UnshareAsOne:
        add(unshare);
        break;
    case Sandbox::UnshareAsTwo:
        add(unshare);
        add(asTwo);
        break;
    case Sandbox::Bubblewrap:
        add({tool("bwrap"), "--dev-bind", "/", "/", "--unshare-pid", "--proc", "/proc",
             "--die-with-parent"});
        break;
    case Sandbox::Nested:
        add(unshare);
        add(unshare);
        add(asTwo);
        break;
    case Sandbox::UserNamespace:
        add({tool("unshare"), "-U", "-r", "-p", "-f", "--mount-proc", "--kill-child"});
        add(asTwo);
        break;
    case Sandbox::TimeNamespace:
        add({tool("unshare"), "-T", "--boottime", "1000", "-p", "-f", "--mount-proc",
             "--kill-child"});
        add(asTwo);
        break;
    }
    return words;
}

// Why `sandbox` cannot be made here, or an empty text: it runs a shell that must say it runs.
inline std::string unavailable(Sandbox sandbox) {
    static std::map<Sandbox, std::string> known;
    if (const auto found = known.find(sandbox); found != known.end()) {
        return found->second;
    }
    std::vector<QByteArray> words = commandOf(sandbox, 0);
    for (const QByteArray& word : words) {
        if (word.isEmpty()) {
            return known[sandbox] = "a tool of this sandbox is not installed";
        }
    }
    for (const char* word : {"/bin/sh", "-c", "echo ran"}) {
        words.emplace_back(word);
    }
    QStringList arguments;
    for (size_t i = 1; i < words.size(); ++i) {
        arguments << QString::fromLocal8Bit(words[i]);
    }
    QProcess probe;
    probe.start(QString::fromLocal8Bit(words[0]), arguments);
    const bool ran = probe.waitForFinished(20000) && probe.exitCode() == 0 &&
                     probe.readAllStandardOutput().trimmed() == "ran";
    return known[sandbox] = ran ? std::string()
                                : std::string(nameOf(sandbox)) + " cannot be made here: " +
                                      probe.readAllStandardError().trimmed().toStdString();
}

// The program started on the data folder `data` in a sandbox, its temporary files in `top`, on
// the offscreen platform, its standard error kept; watched through its number here, found among
// the descendants of the process the test started.
class LaunchedProgram {
public:
    LaunchedProgram(Sandbox sandbox, const QString& top, const QString& data, pid_t enter = 0) {
        std::vector<QByteArray> words = commandOf(sandbox, enter);
        words.push_back(ZEPHRUNE_EXECUTABLE);
        words.push_back("--data-dir");
        words.push_back(QFile::encodeName(data));
        std::vector<char*> args;
        for (QByteArray& word : words) {
            args.push_back(word.data());
        }
        args.push_back(nullptr);
        const QByteArray temporary = QFile::encodeName(top);
        int errors[2] = {-1, -1};
        if (::pipe2(errors, O_CLOEXEC) != 0) {
            return;
        }
        m_launcher = ::fork();
        if (m_launcher == 0) {
            ::dup2(errors[1], STDERR_FILENO);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("TMPDIR", temporary.constData(), 1);
            ::unsetenv("ZEPHRUNE_DATA_DIR");
            ::execv(args.front(), args.data());
            ::_exit(127);
        }
        ::close(errors[1]);
        m_errors.keep(errors[0]);
    }
    ~LaunchedProgram() {
        if (m_launcher > 0 && !m_status) {
            if (pid() > 0) {
                ::kill(m_program, SIGKILL);
            }
            ::kill(m_launcher, SIGKILL);
            ::waitpid(m_launcher, nullptr, 0);
        }
    }
    LaunchedProgram(const LaunchedProgram&) = delete;
    LaunchedProgram& operator=(const LaunchedProgram&) = delete;

    // The program's number here once it runs; 0 before.
    pid_t pid() {
        if (m_program == 0 && m_launcher > 0) {
            std::vector<pid_t> look = {m_launcher};
            while (!look.empty() && m_program == 0) {
                const pid_t process = look.back();
                look.pop_back();
                if (runsTheProgram(process)) {
                    m_program = process;
                    break;
                }
                QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(process));
                if (children.open(QIODevice::ReadOnly)) {
                    for (const QByteArray& child : children.readAll().simplified().split(' ')) {
                        if (child.toInt() > 0) {
                            look.push_back(child.toInt());
                        }
                    }
                }
            }
        }
        return m_program;
    }
    QByteArray statusField(const char* field) {
        return pid() > 0 ? processStatusField(m_program, field) : QByteArray();
    }
    bool catches(int signalNumber) { return signalMaskHas(statusField("SigCgt:"), signalNumber); }
    bool waitsInEventLoop() { return sleepsInEventLoop(pid()); }
    QByteArray errors() { return m_errors.read(); }
    // The namespace of the program's process number, as stat(1) tells it.
    QByteArray space() {
        return pid() > 0 ? statLine(QStringLiteral("/proc/%1/ns/pid").arg(m_program))
                         : QByteArray();
    }

    // The launcher's status once it has ended (128 + the signal when a signal ended it).
    std::optional<int> ended() {
        if (!m_status && m_launcher > 0) {
            int status = 0;
            if (::waitpid(m_launcher, &status, WNOHANG) == m_launcher) {
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
    pid_t m_launcher = -1;
    pid_t m_program = 0;
    std::optional<int> m_status;
    KeptErrors m_errors;
};

// What a start does on a folder whose lock is another's.
enum class Outcome {
    Takes,   // takes the lock (it names the program) and goes on
    Refused, // says that Zephrune already runs on the folder, asking nothing
    Asked,   // asks whether to take the lock over, saying that it cannot see the holder
};

inline const char* nameOf(Outcome outcome) {
    return outcome == Outcome::Takes     ? "takes the lock"
           : outcome == Outcome::Refused ? "refused"
                                         : "asked";
}

// Whether the standard error `errors` holds a whole line of the program's own: what its start
// tells is written there before it waits.
inline bool hasToldWhy(const QByteArray& errors) {
    const qsizetype line = errors.indexOf("Zephrune: ");
    return line >= 0 && errors.indexOf('\n', line) > line;
}

// The lock of `folder` names `program`: its number in its namespace, and that namespace.
inline bool lockNames(const QString& folder, LaunchedProgram& program) {
    const LockFileReading reading = readLockFile(lockOf(folder), [] {});
    const QByteArray space = program.space();
    return reading.kind == LockFileReading::Kind::Valid && reading.processNamespace &&
           !space.isEmpty() &&
           processNamespaceLine(*reading.processNamespace) == "pidns " + space &&
           processStatusField(program.pid(), "NSpid:").split('\t').last().toLongLong() ==
               reading.process;
}

// Waits for what `program`, started on `folder`, does: it takes the lock and waits for the user
// with the folder filled, or tells why it stops and waits at its message. Nothing when it ended or
// did neither in time. `told` receives what it wrote.
inline std::optional<Outcome> outcomeOf(LaunchedProgram& program, const QString& folder,
                                        QString& told) {
    const bool waits = waitsForTheUser(program, [&] {
        return hasToldWhy(program.errors()) ||
               (lockNames(folder, program) && QFileInfo::exists(folder + QStringLiteral("/Ports")));
    });
    told = QString::fromUtf8(program.errors());
    if (!waits) {
        return std::nullopt;
    }
    if (lockNames(folder, program) && !told.contains(QStringLiteral("Zephrune: "))) {
        return Outcome::Takes;
    }
    const bool refused = told.contains(QStringLiteral("est déjà ouvert")) &&
                         told.contains(QStringLiteral("is already running"));
    const bool asked = told.contains(QStringLiteral("Reprendre le verrou")) &&
                       told.contains(QStringLiteral("Take the lock over"));
    if (refused && !asked) {
        return Outcome::Refused;
    }
    if (asked && !refused) {
        return Outcome::Asked;
    }
    return std::nullopt;
}

// Whether the lock of `folder` is a whole one or none: never empty nor partial.
inline bool wholeOrNone(const QString& folder) {
    const LockFileReading::Kind kind = readLockFile(lockOf(folder), [] {}).kind;
    return kind == LockFileReading::Kind::Valid || kind == LockFileReading::Kind::Missing;
}

} // namespace zephrune::testing
