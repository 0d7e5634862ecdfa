#pragma once

// The program itself started as a user starts it, on the host or in a sandbox of its own
// (unshare, bubblewrap, one sandbox in another, a user or a time namespace), or in the namespaces
// of a running process (nsenter), on a data folder, and what its start does with the folder's lock.
#include "data/lock/data_folder_lock.h"
#include "support/lock_files.h"
#include "support/sandboxed_program.h"
#include "support/started_program.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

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
    const std::vector<QByteArray> asTwo = behindAShellWords();
    const std::vector<QByteArray> unshare = unshareWords();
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
        add(unshareAsTwoWords());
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

// The words that start a command in a bubblewrap sandbox whose /proc is empty.
inline std::vector<QByteArray> emptyProcWords() {
    return {QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("bwrap"))),
            "--dev-bind",
            "/",
            "/",
            "--unshare-pid",
            "--tmpfs",
            "/proc",
            "--die-with-parent"};
}

// Why the command `words` (a sandbox's, named `name`) cannot run here, or an empty text: it runs a
// shell that must say it runs.
inline std::string whyCannotRun(std::vector<QByteArray> words, const std::string& name) {
    for (const QByteArray& word : words) {
        if (word.isEmpty()) {
            return name + ": a tool is not installed";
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
    return ran ? std::string()
               : name + " cannot be made here: " +
                     probe.readAllStandardError().trimmed().toStdString();
}

// Why `sandbox` cannot be made here, or an empty text.
inline std::string unavailable(Sandbox sandbox) {
    static std::map<Sandbox, std::string> known;
    if (const auto found = known.find(sandbox); found != known.end()) {
        return found->second;
    }
    return known[sandbox] = whyCannotRun(commandOf(sandbox, 0), nameOf(sandbox));
}

// The descendant of `launcher` (itself included) that runs the program, or 0 while none does.
inline pid_t programAmong(pid_t launcher) {
    std::vector<pid_t> look = {launcher};
    while (!look.empty()) {
        const pid_t process = look.back();
        look.pop_back();
        if (runsTheProgram(process)) {
            return process;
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
    return 0;
}

// The program started on the data folder `data` in a sandbox, its temporary files in `top`, on
// the offscreen platform, its standard error kept; watched through its number here, found among
// the descendants of the process the test started.
class LaunchedProgram : public SandboxedProgram {
public:
    LaunchedProgram(Sandbox sandbox, const QString& top, const QString& data, pid_t enter = 0)
        : SandboxedProgram(commandOf(sandbox, enter), top, data, &programAmong) {}

    // The namespace of the program's process number, as stat(1) tells it.
    QByteArray space() {
        return pid() > 0 ? statLine(QStringLiteral("/proc/%1/ns/pid").arg(pid())) : QByteArray();
    }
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
// did neither in time. `told` receives what it wrote; `lockNamesIt` tells whether the folder's lock
// names the program.
inline std::optional<Outcome> outcomeOf(SandboxedProgram& program, const QString& folder,
                                        QString& told, const std::function<bool()>& lockNamesIt) {
    const bool waits = waitsForTheUser(program, [&] {
        return hasToldWhy(program.errors()) ||
               (lockNamesIt() && QFileInfo::exists(folder + QStringLiteral("/Ports")));
    });
    told = QString::fromUtf8(program.errors());
    if (!waits) {
        return std::nullopt;
    }
    if (lockNamesIt() && !told.contains(QStringLiteral("Zephrune: "))) {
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

// The same, the lock naming the program by its number in its namespace and that namespace.
inline std::optional<Outcome> outcomeOf(LaunchedProgram& program, const QString& folder,
                                        QString& told) {
    return outcomeOf(program, folder, told, [&] { return lockNames(folder, program); });
}

// Whether the lock of `folder` is a whole one or none: never empty nor partial.
inline bool wholeOrNone(const QString& folder) {
    const LockFileReading::Kind kind = readLockFile(lockOf(folder), [] {}).kind;
    return kind == LockFileReading::Kind::Valid || kind == LockFileReading::Kind::Missing;
}

// Whether a program started in a sandbox reads a /proc of its own there.
enum class OwnProc { Read, None };

// Ends `program` as a system's request does: true when it ends with status 0 within kEndWaitMs.
// Under the sanitizers, a process with no /proc of its own (none, an empty one, another
// namespace's) fails LeakSanitizer's check after its end whatever it did: the check reads the
// process's threads there, and its options from /proc/self/environ, so none turns it off. There
// the end is judged by the program ending at all; in the ordinary build always by its status.
template <class Program> bool endAsAskedSeeing(Program& program, OwnProc proc) {
    if (proc == OwnProc::Read || !kUnderSanitizers) {
        return endAsAsked(program, kEndWaitMs);
    }
    return program.pid() > 0 && ::kill(program.pid(), SIGTERM) == 0 &&
           waitForEnd(program, kEndWaitMs).has_value();
}

// What becomes of a lock's holder before the next start.
enum class HolderFate {
    Running,
    Killed,
    Ended,
    Replaced,            // runs on, its lock file replaced by a copy of itself (cp then mv)
    ReplacedKeepingTime, // the same, the copy keeping the file's time (rsync -t from a backup)
};

inline bool replaced(HolderFate fate) {
    return fate == HolderFate::Replaced || fate == HolderFate::ReplacedKeepingTime;
}

// Brings `holder`, a program holding the lock of `folder` (its bytes `held`), to `fate`: it runs
// on; it is killed (SIGKILL), leaving its lock as it was; it ends as a system's request asks,
// giving its lock back; or it runs on while a copy of its lock file is put at its name, the same
// bytes in another file. A holder killed or ended is let go.
template <class Program>
void bringTheHolderTo(HolderFate fate, std::unique_ptr<Program>& holder, const QString& folder,
                      const QByteArray& held, OwnProc proc = OwnProc::Read) {
    switch (fate) {
    case HolderFate::Running:
        return;
    case HolderFate::Replaced:
    case HolderFate::ReplacedKeepingTime: {
        const QByteArray made = statLine(lockOf(folder));
        ASSERT_TRUE(copyOver(lockOf(folder), fate == HolderFate::Replaced ? CopyOver::CpThenMv
                                                                          : CopyOver::KeepingTime));
        ASSERT_EQ(bytesOf(lockOf(folder)), held);
        ASSERT_NE(statLine(lockOf(folder)), made) << "another file";
        return;
    }
    case HolderFate::Killed:
        ASSERT_EQ(::kill(holder->pid(), SIGKILL), 0);
        ASSERT_TRUE(waitForEnd(*holder, kEndWaitMs).has_value());
        ASSERT_EQ(bytesOf(lockOf(folder)), held) << "a killed program leaves its lock";
        break;
    case HolderFate::Ended:
        ASSERT_TRUE(endAsAskedSeeing(*holder, proc));
        ASSERT_FALSE(QFileInfo::exists(lockOf(folder)));
        break;
    }
    holder.reset();
}

// How long a start of the program on the host takes to its lock on `folder` here (`ms`), its
// temporary files in `top`; the start is then killed (SIGKILL), leaving its lock.
inline void measureTimeToLock(const QString& top, const QString& folder, qint64& ms) {
    QElapsedTimer clock;
    clock.start();
    LaunchedProgram measured(Sandbox::Host, top, folder);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return measured.pid() > 0 && lockHolder(folder) == measured.pid(); }, kStartMs));
    ms = clock.elapsed();
    ASSERT_EQ(::kill(measured.pid(), SIGKILL), 0);
    ASSERT_TRUE(waitForEnd(measured, kEndWaitMs).has_value());
}

// The program started on `folder` as a user starts it, its temporary files in `top`, killed
// (SIGKILL) at a random instant around its making of its lock: after half to one and a half times
// `toLockMs`, drawn from `draw`.
inline void killAtARandomInstantOfItsStart(const QString& top, const QString& folder,
                                           qint64 toLockMs, std::mt19937& draw) {
    const int delayUs = std::uniform_int_distribution<int>(static_cast<int>(toLockMs * 500),
                                                           static_cast<int>(toLockMs * 1500))(draw);
    ProgramStart how;
    how.top = top;
    how.data = folder;
    how.errorsKept = true;
    StartedProgram started(how);
    ::usleep(static_cast<useconds_t>(delayUs));
    ASSERT_EQ(::kill(started.pid(), SIGKILL), 0);
    ASSERT_TRUE(waitForEnd(started, kEndWaitMs).has_value());
}

// A start on the host takes the lock of `folder` without a question, then is killed (SIGKILL),
// leaving its lock for the next start to take over.
inline void takeThenLeaveTheLock(const QString& top, const QString& folder) {
    LaunchedProgram next(Sandbox::Host, top, folder);
    QString told;
    ASSERT_EQ(outcomeOf(next, folder, told), std::optional<Outcome>(Outcome::Takes))
        << told.toStdString();
    ASSERT_EQ(::kill(next.pid(), SIGKILL), 0);
    ASSERT_TRUE(waitForEnd(next, kEndWaitMs).has_value());
}

} // namespace zephrune::testing
