// The program started as a user starts it where it cannot read what would tell of a lock's holder:
// what cannot be read proves nothing, and what the lock proves by itself asks no one.
// - Over how the start sees the processes (on the host as a control; with no /proc at all; with an
//   empty one; with the /proc of the namespace above its own, and with that of another
//   namespace, which does not list it; as another user under a /proc mounted hidepid=1 and
//   hidepid=2; with the boot id unreadable), where the holder ran (the host; a sandbox of each
//   kind: bubblewrap, unshare as its process 1 and 2, one in another, a user and a time namespace;
//   a sandbox with no /proc, whose lock names no namespace nor start), what became of it (it runs,
//   it was killed by SIGKILL, it ended) and the name the start reaches the folder by (the same
//   path, a bind mount, a bindfs view, a symlink):
//   - a running holder refuses the start on every name that passes the file's locks on, and on a
//     bindfs view, where no lock passes, the start is refused where it can see the holder and asked
//     where it cannot: it never runs beside the holder without a question, and its end leaves the
//     holder's lock as it was;
//   - a killed holder's lock is taken without a question on every name but the bindfs view (the
//     lock names the folder as this start sees it on a local file system, and no one holds it
//     locked); on the view the start takes it where it sees the holder gone, else asks;
//   - every refusal and question says what could not be read, never "an earlier version".
// A case whose tool or mount cannot be had here (bwrap, unshare, nsenter, setpriv, bindfs, the
// right to mount) is skipped with the reason.
#include "data/lock/data_folder_lock.h"
#include "support/lock_files.h"
#include "support/private_mounts.h"
#include "support/sandboxed_starts.h"
#include "support/started_program.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace lock_evidence_start_test {
namespace {

using testing::bytesOf;
using testing::kEndWaitMs;
using testing::lockOf;
using testing::Outcome;

// How a start sees the processes of the computer.
enum class Sight {
    Host,        // as any start on the computer (the control)
    ProcAbsent,  // in a sandbox with no /proc at all
    ProcEmpty,   // bwrap --dev-bind / / --unshare-pid --tmpfs /proc
    ParentsProc, // bwrap --unshare-pid with the /proc of the namespace above: it lists it
    OthersProc,  // the /proc of another sandbox's namespace (nsenter -m), which does not list it
    HidePid1,    // another user, under a /proc mounted hidepid=1
    HidePid2,    // another user, under a /proc mounted hidepid=2
    BootIdUnreadable, // the boot id reads empty
    OwnNamespace,     // unshare -p --mount-proc: its own namespace, whose /proc lists no other
};

const char* nameOf(Sight sight) {
    switch (sight) {
    case Sight::Host:
        return "Host";
    case Sight::ProcAbsent:
        return "ProcAbsent";
    case Sight::ProcEmpty:
        return "ProcEmpty";
    case Sight::ParentsProc:
        return "ParentsProc";
    case Sight::OthersProc:
        return "OthersProc";
    case Sight::HidePid1:
        return "HidePid1";
    case Sight::HidePid2:
        return "HidePid2";
    case Sight::BootIdUnreadable:
        return "BootIdUnreadable";
    case Sight::OwnNamespace:
        return "OwnNamespace";
    }
    return "?";
}

// Where the holder runs: on the host, in a sandbox of each kind with its own /proc, or in one with
// no /proc at all.
enum class HolderAt {
    Host,
    Bubblewrap,
    ProcAbsent,
    UnshareAsOne,
    UnshareAsTwo,
    Nested,
    UserNamespace,
    TimeNamespace,
};

// The sandbox of the holder's kind (none for the host and one with no /proc).
std::optional<testing::Sandbox> sandboxOf(HolderAt at) {
    switch (at) {
    case HolderAt::Host:
    case HolderAt::ProcAbsent:
        return std::nullopt;
    case HolderAt::Bubblewrap:
        return testing::Sandbox::Bubblewrap;
    case HolderAt::UnshareAsOne:
        return testing::Sandbox::UnshareAsOne;
    case HolderAt::UnshareAsTwo:
        return testing::Sandbox::UnshareAsTwo;
    case HolderAt::Nested:
        return testing::Sandbox::Nested;
    case HolderAt::UserNamespace:
        return testing::Sandbox::UserNamespace;
    case HolderAt::TimeNamespace:
        return testing::Sandbox::TimeNamespace;
    }
    return std::nullopt;
}
using Fate = testing::HolderFate;
using Name = testing::FolderName;

// The user another user's start runs as.
constexpr uid_t kOtherUser = 65534;

QByteArray tool(const char* name) {
    return QFile::encodeName(QStandardPaths::findExecutable(QString::fromLatin1(name)));
}

// The words that start a command in a bubblewrap sandbox whose root holds every entry of this
// one's but /proc.
std::vector<QByteArray> withoutProcWords() {
    std::vector<QByteArray> words = {tool("bwrap"), "--tmpfs", "/"};
    const QFileInfoList entries =
        QDir(QStringLiteral("/"))
            .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QByteArray path = QFile::encodeName(entry.absoluteFilePath());
        if (path == "/proc") {
            continue;
        }
        if (entry.isSymLink()) {
            words.insert(words.end(),
                         {"--symlink", QFile::encodeName(entry.symLinkTarget()), path});
        } else if (entry.isDir()) {
            words.insert(words.end(), {"--dev-bind", path, path});
        }
    }
    words.insert(words.end(), {"--unshare-pid", "--die-with-parent"});
    return words;
}

// The words that run a command as another user in a mount namespace of its own whose /proc is
// mounted with `hidepid`.
std::vector<QByteArray> hiddenWords(const char* hidepid) {
    return {tool("unshare"),
            "-m",
            "--propagation",
            "private",
            "/bin/sh",
            "-c",
            QByteArray("mount -t proc -o hidepid=") + hidepid +
                " proc /proc && HOME=\"$TMPDIR\" exec " + tool("setpriv") + " --reuid " +
                QByteArray::number(kOtherUser) + " --regid " + QByteArray::number(kOtherUser) +
                " --clear-groups \"$@\"",
            "sh"};
}

// The words that start a command seeing processes as `sight` does; `other` is a process of another
// sandbox (OthersProc).
std::vector<QByteArray> sightWords(Sight sight, pid_t other) {
    switch (sight) {
    case Sight::Host:
        return {};
    case Sight::ProcAbsent:
        return withoutProcWords();
    case Sight::ProcEmpty:
        return testing::emptyProcWords();
    case Sight::ParentsProc:
        return {tool("bwrap"), "--dev-bind", "/", "/", "--unshare-pid", "--die-with-parent"};
    case Sight::OthersProc:
        return {tool("nsenter"), "-t", QByteArray::number(other), "-m", "--"};
    case Sight::HidePid1:
        return hiddenWords("1");
    case Sight::HidePid2:
        return hiddenWords("2");
    case Sight::BootIdUnreadable:
        return {tool("unshare"),
                "-m",
                "--propagation",
                "private",
                "/bin/sh",
                "-c",
                "mount --bind /dev/null /proc/sys/kernel/random/boot_id && exec \"$@\"",
                "sh"};
    case Sight::OwnNamespace:
        return testing::unshareAsTwoWords();
    }
    return {};
}

// Whether a start seeing as `sight` reads a /proc of its own.
testing::OwnProc ownProcOf(Sight sight) {
    return sight == Sight::ProcAbsent || sight == Sight::ProcEmpty || sight == Sight::OthersProc
               ? testing::OwnProc::None
               : testing::OwnProc::Read;
}

bool anotherUser(Sight sight) {
    return sight == Sight::HidePid1 || sight == Sight::HidePid2;
}

// Why a start seeing as `sight` cannot be made here, or an empty text: it runs a shell that says
// what it sees.
std::string unavailable(Sight sight, pid_t other) {
    const std::vector<QByteArray> words = sightWords(sight, other);
    return words.empty() ? std::string() : testing::whyCannotRun(words, nameOf(sight));
}

// A process in a sandbox of its own, with its own /proc, that sleeps until the test ends: its
// mount namespace shows the /proc of a namespace that no other process of the test is in.
class OtherSandbox {
public:
    OtherSandbox() {
        std::vector<QByteArray> words = testing::unshareWords();
        words.push_back(tool("sleep"));
        words.push_back("1000");
        std::vector<char*> args = testing::execArguments(words);
        m_unshare = ::fork();
        if (m_unshare == 0) {
            ::execv(args.front(), args.data());
            ::_exit(127);
        }
        // Once it sleeps in its namespace; else sleeping() stays 0, which the test checks.
        [[maybe_unused]] const bool runs = QTest::qWaitFor(
            [this] { return (m_sleeping = testing::onlyChildOf(m_unshare)) > 0; }, 10000);
    }
    ~OtherSandbox() {
        if (m_unshare > 0) {
            ::kill(m_unshare, SIGKILL);
            ::waitpid(m_unshare, nullptr, 0);
        }
    }
    OtherSandbox(const OtherSandbox&) = delete;
    OtherSandbox& operator=(const OtherSandbox&) = delete;
    pid_t sleeping() const { return m_sleeping; }

private:
    pid_t m_unshare = -1;
    pid_t m_sleeping = 0;
};

// The program started on `data` seeing as `sight`, its temporary files in `top`.
class ProgramSeeing : public testing::SandboxedProgram {
public:
    ProgramSeeing(Sight sight, pid_t other, const QString& top, const QString& data)
        : SandboxedProgram(sightWords(sight, other), top, data, &testing::programAmong) {}
};

std::vector<QByteArray> holderWords(HolderAt at) {
    if (at == HolderAt::ProcAbsent) {
        return withoutProcWords();
    }
    const std::optional<testing::Sandbox> sandbox = sandboxOf(at);
    return sandbox ? testing::commandOf(*sandbox, 0) : std::vector<QByteArray>{};
}

// The number the program bears in its own namespace, as the lock names it; 0 before it runs.
qint64 ownNumber(testing::SandboxedProgram& program) {
    const QByteArray numbers = program.statusField("NSpid:");
    return numbers.isEmpty() ? 0 : numbers.split('\t').last().trimmed().toLongLong();
}

bool lockNames(const QString& folder, testing::SandboxedProgram& program) {
    const LockFileReading reading = readLockFile(lockOf(folder), [] {});
    const qint64 number = ownNumber(program);
    return reading.kind == LockFileReading::Kind::Valid && number > 0 && reading.process == number;
}

// What `program`, started on `folder`, does: see testing::outcomeOf; the lock is told its by the
// number alone (a start with no /proc names no namespace).
std::optional<Outcome> outcomeOf(testing::SandboxedProgram& program, const QString& folder,
                                 QString& told) {
    return testing::outcomeOf(program, folder, told, [&] { return lockNames(folder, program); });
}

// The lock file of a holder, kept open by the test: a lock made anew is another file, whatever
// numbers it names. A holder and the start after it are each process 2 of a sandbox of its own
// in many cases: the number alone would tell the holder's lock as the start's own before the start
// has said that it refuses.
class HoldersLockFile {
public:
    explicit HoldersLockFile(const QString& lock)
        : m_fd(::open(QFile::encodeName(lock).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) {}
    ~HoldersLockFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    HoldersLockFile(const HoldersLockFile&) = delete;
    HoldersLockFile& operator=(const HoldersLockFile&) = delete;

    bool open() const { return m_fd >= 0; }

    // Whether `lock` is that file still.
    bool is(const QString& lock) const {
        struct stat kept {};
        struct stat there {};
        return ::fstat(m_fd, &kept) == 0 &&
               ::lstat(QFile::encodeName(lock).constData(), &there) == 0 &&
               kept.st_dev == there.st_dev && kept.st_ino == there.st_ino;
    }

private:
    int m_fd = -1;
};

// What `program`, started on `folder` after a holder whose lock file is `held`, does: the lock is
// its own when it names its number and is not the holder's file.
std::optional<Outcome> outcomeAfter(testing::SandboxedProgram& program, const QString& folder,
                                    const QString& holdersFolder, const HoldersLockFile& held,
                                    QString& told) {
    return testing::outcomeOf(program, folder, told, [&] {
        return lockNames(folder, program) && !held.is(lockOf(holdersFolder));
    });
}

// Opens every file and folder under `path` to every user: another user's start writes there.
void openToEveryone(const QString& path) {
    ::chmod(QFile::encodeName(path).constData(), 0777);
    QDirIterator entries(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString entry = entries.next();
        if (!QFileInfo(entry).isSymLink()) {
            ::chmod(QFile::encodeName(entry).constData(), 0777);
        }
    }
}

struct EvidenceCase {
    HolderAt holder;
    Fate fate;
    Sight sight;
    Name name;
};

std::string caseName(const EvidenceCase& c) {
    static const char* holders[] = {"HolderOnTheHost",        "HolderInBubblewrap",
                                    "HolderWithoutProc",      "HolderInUnshareAsOne",
                                    "HolderInUnshareAsTwo",   "HolderNested",
                                    "HolderInAUserNamespace", "HolderInATimeNamespace"};
    static const char* fates[] = {"Running", "Killed", "Ended", "ReplacedByCp",
                                  "ReplacedKeepingTime"};
    static const char* names[] = {"SamePath", "BindMount", "BindfsView", "Symlink"};
    return std::string(nameOf(c.sight)) + "Start" + holders[static_cast<int>(c.holder)] +
           fates[static_cast<int>(c.fate)] + "On" + names[static_cast<int>(c.name)];
}

// Whether a start seeing as `sight` sees the process that the lock of a holder at `at` names,
// running, from the folder itself.
bool seesTheHolder(Sight sight, HolderAt at) {
    return at != HolderAt::ProcAbsent &&
           (sight == Sight::Host || sight == Sight::BootIdUnreadable ||
            sight == Sight::ParentsProc);
}

Outcome expectedOutcome(const EvidenceCase& c) {
    if (c.fate == Fate::Ended) {
        return Outcome::Takes;
    }
    if (testing::replaced(c.fate)) {
        // A copy that nobody locks stands at the name: only a holder seen running tells.
        return seesTheHolder(c.sight, c.holder) ? Outcome::Refused : Outcome::Asked;
    }
    if (c.name != Name::BindfsView) {
        // The file's locks pass: held, it refuses; free, its own evidence proves it.
        return c.fate == Fate::Running ? Outcome::Refused : Outcome::Takes;
    }
    // No lock passes a bindfs view, nor is the lock's folder this view.
    if (c.fate == Fate::Running) {
        return seesTheHolder(c.sight, c.holder) ? Outcome::Refused : Outcome::Asked;
    }
    // Killed: gone where every process of the computer is seen, or its number is free here.
    const bool goneSeen =
        seesTheHolder(c.sight, c.holder) || (anotherUser(c.sight) && c.holder == HolderAt::Host);
    return goneSeen ? Outcome::Takes : Outcome::Asked;
}

// The words a refusal or a question must hold in both languages: what could not be read.
std::vector<const char*> trueWords(const EvidenceCase& c, Outcome outcome) {
    if (outcome == Outcome::Takes) {
        return {};
    }
    const bool blind =
        c.sight == Sight::ProcAbsent || c.sight == Sight::ProcEmpty || c.sight == Sight::OthersProc;
    if (blind) {
        std::vector<const char*> words = {"ne lit aucun /proc", "reads no /proc of its own"};
        if (testing::replaced(c.fate) && c.name != Name::BindfsView) {
            words.insert(words.end(), {"ce n'est pas le fichier que ce programme a créé",
                                       "it is not the file that program made"});
        }
        return words;
    }
    if (outcome == Outcome::Refused && seesTheHolder(c.sight, c.holder)) {
        return {"est déjà ouvert", "is already running"};
    }
    std::vector<const char*> words;
    if (c.holder == HolderAt::ProcAbsent) {
        words = {"ne pouvait pas lire son propre espace",
                 "could not read its own process-number namespace"};
    } else if (c.sight == Sight::OwnNamespace) {
        words = {"un numéro donné dans un autre espace",
                 "a number given in another process-number namespace"};
    } else {
        words = {"monté avec hidepid", "mounted with hidepid"};
    }
    if (testing::replaced(c.fate) && c.name != Name::BindfsView) {
        // The lock names this folder on a local file system: its file was weighed.
        words.insert(words.end(), {"ce n'est pas le fichier que ce programme a créé",
                                   "it is not the file that program made"});
    }
    return words;
}

class StartThatCannotReadEverything : public ::testing::TestWithParam<EvidenceCase> {};

TEST_P(StartThatCannotReadEverything, AsksOrRefusesWithTrueWordsAndTakesWhatItsLockProves) {
    const EvidenceCase& c = GetParam();
    if (const std::optional<testing::Sandbox> sandbox = sandboxOf(c.holder)) {
        if (const std::string why = testing::unavailable(*sandbox); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString folder = top.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Made before every start, so that each one's mount namespace has them.
    testing::PrivateMounts mounts;
    const testing::NamedFolder named = testing::nameFolder(
        mounts, c.name, folder, top.filePath(QStringLiteral("other")), anotherUser(c.sight));
    if (named.mountRefused) {
        GTEST_SKIP() << mounts.reason();
    }
    ASSERT_TRUE(named.made);
    const QString other = named.path;
    std::unique_ptr<OtherSandbox> sandbox;
    if (c.sight == Sight::OthersProc) {
        sandbox = std::make_unique<OtherSandbox>();
        ASSERT_GT(sandbox->sleeping(), 0);
    }
    const pid_t otherProcess = sandbox ? sandbox->sleeping() : 0;
    if (const std::string why = unavailable(c.sight, otherProcess); !why.empty()) {
        GTEST_SKIP() << why;
    }
    if (const std::string why = unavailable(Sight::ProcAbsent, 0);
        c.holder == HolderAt::ProcAbsent && !why.empty()) {
        GTEST_SKIP() << why;
    }
    {
        auto holder = std::make_unique<testing::SandboxedProgram>(holderWords(c.holder), top.path(),
                                                                  folder, &testing::programAmong);
        QString told;
        ASSERT_EQ(outcomeOf(*holder, folder, told), std::optional<Outcome>(Outcome::Takes))
            << told.toStdString();
        const QByteArray held = bytesOf(lockOf(folder));
        const HoldersLockFile heldFile(lockOf(folder));
        ASSERT_TRUE(heldFile.open());
        const testing::OwnProc holderProc =
            c.holder == HolderAt::ProcAbsent ? testing::OwnProc::None : testing::OwnProc::Read;
        ASSERT_NO_FATAL_FAILURE(
            testing::bringTheHolderTo(c.fate, holder, folder, held, holderProc));
        const QByteArray standing = testing::statLine(lockOf(folder)); // the file at the name
        if (anotherUser(c.sight)) {
            openToEveryone(top.path());
        }

        ProgramSeeing second(c.sight, otherProcess, top.path(), other);
        const std::optional<Outcome> outcome = outcomeAfter(second, other, folder, heldFile, told);
        const Outcome expected = expectedOutcome(c);
        std::cout << "[          ] " << caseName(c) << ": "
                  << (outcome ? testing::nameOf(*outcome) : "nothing") << '\n';
        ASSERT_EQ(outcome, std::optional<Outcome>(expected)) << told.toStdString();
        for (const char* part : trueWords(c, expected)) {
            EXPECT_TRUE(told.contains(QString::fromUtf8(part))) << part << '\n'
                                                                << told.toStdString();
        }
        for (const char* untrue : {"version antérieure", "earlier version"}) {
            EXPECT_FALSE(told.contains(QString::fromUtf8(untrue))) << told.toStdString();
        }
        if (expected != Outcome::Takes && c.fate != Fate::Ended) {
            EXPECT_EQ(bytesOf(lockOf(folder)), held) << "the holder's lock stays as it was";
            EXPECT_EQ(testing::statLine(lockOf(folder)), standing) << "the same file";
        }
        // Its end never takes a lock it does not hold.
        EXPECT_TRUE(testing::endAsAskedSeeing(second, ownProcOf(c.sight)));
        if (expected == Outcome::Takes) {
            EXPECT_FALSE(QFileInfo::exists(lockOf(folder))) << "given back at its end";
        } else if (c.fate != Fate::Ended) {
            EXPECT_EQ(bytesOf(lockOf(folder)), held) << "the holder's lock stays as it was";
        }
        if (holder) {
            EXPECT_FALSE(holder->ended().has_value()) << "the holder runs on";
            EXPECT_TRUE(testing::endAsAskedSeeing(*holder, holderProc));
            if (testing::replaced(c.fate)) {
                // Its end removes its own file only: the copy at the name stays.
                EXPECT_EQ(bytesOf(lockOf(folder)), held);
            } else {
                EXPECT_FALSE(QFileInfo::exists(lockOf(folder)));
            }
        }
    }
    mounts.unmountAll();
}

// Every holder, fate and name for the host, a bubblewrap sandbox and one with no /proc; for the
// other kinds of sandbox, a running or killed holder seen by the same path and through a bindfs
// view, the names that tell apart what passes a file's locks and what does not.
std::vector<EvidenceCase> evidenceCases(Sight sight) {
    std::vector<EvidenceCase> cases;
    for (const HolderAt holder : {HolderAt::Host, HolderAt::Bubblewrap, HolderAt::ProcAbsent}) {
        for (const Fate fate : {Fate::Running, Fate::Killed, Fate::Ended}) {
            for (const Name name :
                 {Name::SamePath, Name::BindMount, Name::BindfsView, Name::Symlink}) {
                cases.push_back({holder, fate, sight, name});
            }
        }
    }
    // The holder runs on while a copy of its lock is put at the name.
    for (const HolderAt holder : {HolderAt::Host, HolderAt::Bubblewrap, HolderAt::ProcAbsent}) {
        for (const Name name : {Name::SamePath, Name::BindMount, Name::BindfsView}) {
            cases.push_back({holder, Fate::Replaced, sight, name});
        }
        cases.push_back({holder, Fate::ReplacedKeepingTime, sight, Name::SamePath});
    }
    if (sight == Sight::OwnNamespace) {
        return cases;
    }
    for (const HolderAt holder : {HolderAt::UnshareAsOne, HolderAt::UnshareAsTwo, HolderAt::Nested,
                                  HolderAt::UserNamespace, HolderAt::TimeNamespace}) {
        for (const Fate fate : {Fate::Running, Fate::Killed}) {
            for (const Name name : {Name::SamePath, Name::BindfsView}) {
                cases.push_back({holder, fate, sight, name});
            }
        }
    }
    return cases;
}

std::string paramName(const ::testing::TestParamInfo<EvidenceCase>& info) {
    return caseName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Host, StartThatCannotReadEverything,
                         ::testing::ValuesIn(evidenceCases(Sight::Host)), paramName);
INSTANTIATE_TEST_SUITE_P(ProcAbsent, StartThatCannotReadEverything,
                         ::testing::ValuesIn(evidenceCases(Sight::ProcAbsent)), paramName);
INSTANTIATE_TEST_SUITE_P(ProcEmpty, StartThatCannotReadEverything,
                         ::testing::ValuesIn(evidenceCases(Sight::ProcEmpty)), paramName);
INSTANTIATE_TEST_SUITE_P(ParentsProc, StartThatCannotReadEverything,
                         ::testing::ValuesIn(evidenceCases(Sight::ParentsProc)), paramName);
INSTANTIATE_TEST_SUITE_P(OthersProc, StartThatCannotReadEverything,
                         ::testing::ValuesIn(evidenceCases(Sight::OthersProc)), paramName);
INSTANTIATE_TEST_SUITE_P(HidePid1, StartThatCannotReadEverything,
                         ::testing::ValuesIn(evidenceCases(Sight::HidePid1)), paramName);
INSTANTIATE_TEST_SUITE_P(HidePid2, StartThatCannotReadEverything,
                         ::testing::ValuesIn(evidenceCases(Sight::HidePid2)), paramName);
INSTANTIATE_TEST_SUITE_P(BootIdUnreadable, StartThatCannotReadEverything,
                         ::testing::ValuesIn(evidenceCases(Sight::BootIdUnreadable)), paramName);
INSTANTIATE_TEST_SUITE_P(OwnNamespace, StartThatCannotReadEverything,
                         ::testing::ValuesIn(evidenceCases(Sight::OwnNamespace)), paramName);

} // namespace
} // namespace lock_evidence_start_test
} // namespace zephrune
