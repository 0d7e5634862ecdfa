// The program started as a user starts it, on the host or in a sandbox of its own, on a data folder
// whose lock another start of it left or holds: a holder is a process proved to be there now.
// - Over where the holder runs (the host; unshare -p -f --mount-proc as the namespace's process 1
//   and as its process 2; bubblewrap; one such sandbox in another; a user namespace; a time
//   namespace whose boot time is set ahead), what became of it (it runs, it was killed by SIGKILL,
//   it ended) and where the next start runs (a sandbox of the same kind again, another sandbox,
//   the host): a running holder refuses the next start, saying that Zephrune already runs, and
//   asks nothing; a holder that ended or was killed never makes the next start refuse, nor ask:
//   the kernel hands a new sandbox the namespace number that ended and makes the program its
//   process 2 again, which is not its own holder; and a start that cannot see where the holder ran
//   (a new sandbox given another namespace number) finds the lock naming this very folder, on a
//   local file system, held locked by no one, which its holder would hold.
// - A start on the host through a bindfs view (which passes no file lock on) while the holder runs
//   in each of those places: refused, "already running", naming the holder's process here.
// - A start in the running holder's own namespaces (nsenter) on the same path, a bind mount, a
//   bindfs view and a symlink: refused, "already running".
// - A lock whose number the kernel has given again, in a sandbox seen from the host, to another
//   copy of the program on another folder or to an unrelated process: free. A lock of the last
//   version (no start line) whose sandboxed holder was killed: free on the host, and in a sandbox
//   of the same kind, where it names the starting program itself or a namespace that cannot be
//   seen from there (it names this very folder, held locked by no one).
// - The program killed (SIGKILL) at random instants of its start, while it makes its lock or takes
//   over a lock left by a killed program: the next start never asks and never finds an empty or
//   partial lock.
// A sandbox that cannot be made here (unshare, bwrap, a user or time namespace, the right to
// mount) is skipped with the reason.
#include "data/data_folder.h"
#include "data/lock/data_folder_lock.h"
#include "support/lock_files.h"
#include "support/private_mounts.h"
#include "support/sandboxed_starts.h"
#include "support/started_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace lock_identity_start_test {
namespace {

using testing::bytesOf;
using testing::kEndWaitMs;
using testing::LaunchedProgram;
using testing::lockOf;
using testing::nameOf;
using testing::Outcome;
using testing::outcomeOf;
using testing::Sandbox;
using testing::statLine;
using testing::unavailable;
using testing::wholeOrNone;

// Ends `program` as a system's request does: true when it ends with status 0.
bool endAsAsked(LaunchedProgram& program) {
    return testing::endAsAsked(program, kEndWaitMs);
}

// ---- Where the holder ran, what became of it, where the next start runs ------------------------

using Fate = testing::HolderFate;
enum class Next { SameKind, OtherSandbox, Host };

struct HolderCase {
    Sandbox holder;
    Fate fate;
    Next next;
};

std::string caseName(const HolderCase& c) {
    static const char* fates[] = {"Running", "Killed", "Ended"};
    static const char* nexts[] = {"NextInTheSameKind", "NextInAnotherSandbox", "NextOnTheHost"};
    return std::string(nameOf(c.holder)) + fates[static_cast<int>(c.fate)] +
           nexts[static_cast<int>(c.next)];
}

Sandbox nextSandbox(const HolderCase& c) {
    switch (c.next) {
    case Next::SameKind:
        return c.holder;
    case Next::OtherSandbox:
        return c.holder == Sandbox::Bubblewrap ? Sandbox::UnshareAsTwo : Sandbox::Bubblewrap;
    case Next::Host:
        return Sandbox::Host;
    }
    return Sandbox::Host;
}

class HolderWhereItRan : public ::testing::TestWithParam<HolderCase> {};

TEST_P(HolderWhereItRan, ARunningHolderRefusesAndAGoneOneIsNeverItsSuccessors) {
    const HolderCase& c = GetParam();
    const Sandbox next = nextSandbox(c);
    for (const Sandbox sandbox : {c.holder, next}) {
        if (const std::string why = unavailable(sandbox);
            sandbox != Sandbox::Host && !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString folder = top.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    auto holder = std::make_unique<LaunchedProgram>(c.holder, top.path(), folder);
    QString told;
    ASSERT_EQ(outcomeOf(*holder, folder, told), std::optional<Outcome>(Outcome::Takes))
        << told.toStdString();
    const QByteArray held = bytesOf(lockOf(folder));
    const QByteArray holderSpace = holder->space();
    EXPECT_TRUE(held.contains("\nstart ")) << held.toStdString();
    ASSERT_NO_FATAL_FAILURE(testing::bringTheHolderTo(c.fate, holder, folder, held));

    LaunchedProgram second(next, top.path(), folder);
    const std::optional<Outcome> outcome = outcomeOf(second, folder, told);
    // Where the next start runs in the killed holder's namespace number again (the kernel handed
    // it out again), it sees where the holder ran.
    const bool sameNamespace = second.space() == holderSpace;
    // Where nothing of the holder's namespace can be seen (another namespace number), the lock
    // proves by itself that no one holds it.
    const Outcome expected = c.fate == Fate::Running ? Outcome::Refused : Outcome::Takes;
    std::cout << "[          ] " << caseName(c) << ": " << (outcome ? nameOf(*outcome) : "nothing")
              << (c.fate == Fate::Killed && next != Sandbox::Host
                      ? (sameNamespace ? " (the holder's namespace number again)"
                                       : " (another namespace number)")
                      : "")
              << '\n';
    ASSERT_EQ(outcome, std::optional<Outcome>(expected)) << told.toStdString();
    if (expected == Outcome::Refused) {
        EXPECT_EQ(bytesOf(lockOf(folder)), held);
    }
    EXPECT_TRUE(endAsAsked(second));
    if (expected == Outcome::Takes) {
        EXPECT_FALSE(QFileInfo::exists(lockOf(folder))) << "given back at its end";
    }
    if (holder) {
        EXPECT_FALSE(holder->ended().has_value()) << "the holder runs on";
        EXPECT_EQ(bytesOf(lockOf(folder)), held);
        EXPECT_TRUE(endAsAsked(*holder));
        EXPECT_FALSE(QFileInfo::exists(lockOf(folder)));
    }
}

std::vector<HolderCase> holderCases() {
    std::vector<HolderCase> cases;
    for (const Sandbox holder :
         {Sandbox::Host, Sandbox::UnshareAsOne, Sandbox::UnshareAsTwo, Sandbox::Bubblewrap,
          Sandbox::Nested, Sandbox::UserNamespace, Sandbox::TimeNamespace}) {
        for (const Fate fate : {Fate::Running, Fate::Killed, Fate::Ended}) {
            for (const Next next : {Next::SameKind, Next::OtherSandbox, Next::Host}) {
                if (holder == Sandbox::Host && next == Next::SameKind) {
                    continue; // the host is the next start's own
                }
                cases.push_back({holder, fate, next});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Holders, HolderWhereItRan, ::testing::ValuesIn(holderCases()),
                         [](const ::testing::TestParamInfo<HolderCase>& info) {
                             return caseName(info.param);
                         });

// ---- The running holder seen from the host through a FUSE view --------------------------------

class HolderSeenThroughAView : public ::testing::TestWithParam<Sandbox> {};

// A bindfs view passes no file lock on: the host's start on it sees the holder wherever it runs
// (in a time namespace too, whose boot time is set ahead) and proves it by its start, and refuses,
// saying that Zephrune already runs; it asks nothing and takes nothing.
TEST_P(HolderSeenThroughAView, RefusesTheStartOnTheView) {
    const Sandbox sandbox = GetParam();
    if (const std::string why = unavailable(sandbox); sandbox != Sandbox::Host && !why.empty()) {
        GTEST_SKIP() << why;
    }
    testing::FolderWithView place;
    ASSERT_TRUE(place.made);
    if (!place.viewed) {
        GTEST_SKIP() << place.mounts.reason();
    }
    const QString& folder = place.folder;
    const QString& view = place.view;
    {
        LaunchedProgram holder(sandbox, place.top.path(), folder);
        QString told;
        ASSERT_EQ(outcomeOf(holder, folder, told), std::optional<Outcome>(Outcome::Takes))
            << told.toStdString();
        const QByteArray held = bytesOf(lockOf(folder));
        LaunchedProgram second(Sandbox::Host, place.top.path(), view);
        ASSERT_EQ(outcomeOf(second, view, told), std::optional<Outcome>(Outcome::Refused))
            << told.toStdString();
        const QString number = QString::number(holder.pid());
        for (const QString& part :
             {QStringLiteral("(processus ") + number, QStringLiteral("(process ") + number}) {
            EXPECT_TRUE(told.contains(part)) << part.toStdString() << '\n' << told.toStdString();
        }
        EXPECT_TRUE(endAsAsked(second));
        EXPECT_EQ(bytesOf(lockOf(folder)), held);
        EXPECT_TRUE(endAsAsked(holder));
        EXPECT_FALSE(QFileInfo::exists(lockOf(folder)));
    }
    place.mounts.unmountAll();
}

INSTANTIATE_TEST_SUITE_P(Holders, HolderSeenThroughAView,
                         ::testing::Values(Sandbox::Host, Sandbox::UnshareAsOne,
                                           Sandbox::UnshareAsTwo, Sandbox::Bubblewrap,
                                           Sandbox::Nested, Sandbox::UserNamespace,
                                           Sandbox::TimeNamespace),
                         [](const ::testing::TestParamInfo<Sandbox>& info) {
                             return std::string(nameOf(info.param));
                         });

// ---- A start in the running holder's own namespaces --------------------------------------------

using Name = testing::FolderName;

struct EnteredCase {
    const char* name;
    Name how;
};

class StartInTheHoldersNamespaces : public ::testing::TestWithParam<EnteredCase> {};

TEST_P(StartInTheHoldersNamespaces, IsRefusedAsAlreadyRunning) {
    const EnteredCase& c = GetParam();
    if (const std::string why = unavailable(Sandbox::UnshareAsTwo); !why.empty()) {
        GTEST_SKIP() << why;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("nsenter")).isEmpty()) {
        GTEST_SKIP() << "nsenter is not installed (util-linux)";
    }
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString folder = top.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Made before the holder starts, so that its mount namespace has them too.
    testing::PrivateMounts mounts;
    const testing::NamedFolder named =
        testing::nameFolder(mounts, c.how, folder, top.filePath(QStringLiteral("other")));
    if (named.mountRefused) {
        GTEST_SKIP() << mounts.reason();
    }
    ASSERT_TRUE(named.made);
    const QString other = named.path;
    {
        LaunchedProgram holder(Sandbox::UnshareAsTwo, top.path(), folder);
        QString told;
        ASSERT_EQ(outcomeOf(holder, folder, told), std::optional<Outcome>(Outcome::Takes))
            << told.toStdString();
        const QByteArray held = bytesOf(lockOf(folder));
        LaunchedProgram second(Sandbox::Host, top.path(), other, holder.pid());
        ASSERT_EQ(outcomeOf(second, other, told), std::optional<Outcome>(Outcome::Refused))
            << told.toStdString();
        EXPECT_EQ(second.space(), holder.space());
        for (const char* part : {"(processus 2)", "(process 2)"}) {
            EXPECT_TRUE(told.contains(QString::fromUtf8(part))) << part << '\n'
                                                                << told.toStdString();
        }
        EXPECT_TRUE(endAsAsked(second));
        EXPECT_EQ(bytesOf(lockOf(folder)), held);
        EXPECT_TRUE(endAsAsked(holder));
        EXPECT_FALSE(QFileInfo::exists(lockOf(folder)));
    }
    mounts.unmountAll();
}

INSTANTIATE_TEST_SUITE_P(Names, StartInTheHoldersNamespaces,
                         ::testing::Values(EnteredCase{"SamePath", Name::SamePath},
                                           EnteredCase{"BindMount", Name::BindMount},
                                           EnteredCase{"BindfsView", Name::BindfsView},
                                           EnteredCase{"Symlink", Name::Symlink}),
                         [](const ::testing::TestParamInfo<EnteredCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Numbers given again, and the last version's lock ------------------------------------------

enum class Given {
    // The lock of a program killed in a sandbox, whose namespace number and process 2 the kernel
    // then gave to another copy of the program, working on another folder.
    AnotherCopyOnAnotherFolder,
    // The same, given to an unrelated process.
    AnUnrelatedProcess,
    // A lock of the last version (no start line) whose holder, in a sandbox, was killed.
    LastVersionsLockOfAKilledHolder,
};

// Where the next start runs: on the host, or in a sandbox of the killed holder's kind, where it is
// process 2 again and, when the kernel hands the namespace number out again, the very process the
// lock names.

struct GivenCase {
    const char* name;
    Given what;
    Sandbox next;
};

class NumberGivenAgain : public ::testing::TestWithParam<GivenCase> {};

TEST_P(NumberGivenAgain, TheLockIsFreeWhereItCanBeSeen) {
    const GivenCase& c = GetParam();
    if (const std::string why = unavailable(Sandbox::UnshareAsTwo); !why.empty()) {
        GTEST_SKIP() << why;
    }
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString folder = top.filePath(QStringLiteral("data"));
    const QString another = top.filePath(QStringLiteral("another"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(another));
    // The killed holder's lock, as it wrote it.
    QByteArray lock;
    // For a next start on the host, the killed holder's namespace is kept (a handle on it) once
    // its processes are gone: the kernel cannot hand its number to a sandbox that another test
    // makes meanwhile, whose process 2 a last version's lock could not tell from its holder.
    QFile keptNamespace;
    {
        LaunchedProgram killed(Sandbox::UnshareAsTwo, top.path(), folder);
        QString told;
        ASSERT_EQ(outcomeOf(killed, folder, told), std::optional<Outcome>(Outcome::Takes))
            << told.toStdString();
        if (c.next == Sandbox::Host) {
            keptNamespace.setFileName(QStringLiteral("/proc/%1/ns/pid").arg(killed.pid()));
            ASSERT_TRUE(keptNamespace.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        }
        ASSERT_EQ(::kill(killed.pid(), SIGKILL), 0);
        ASSERT_TRUE(testing::waitForEnd(killed, kEndWaitMs).has_value());
        lock = bytesOf(lockOf(folder));
    }
    ASSERT_TRUE(lock.contains("\nstart ")) << lock.toStdString();
    // The process that bears the number now, in a sandbox of its own: its namespace and number 2
    // stand in the lock, as where the kernel handed them out again.
    std::unique_ptr<LaunchedProgram> copy;
    pid_t sleeping = 0;
    QByteArray space;
    switch (c.what) {
    case Given::AnotherCopyOnAnotherFolder: {
        copy = std::make_unique<LaunchedProgram>(Sandbox::UnshareAsTwo, top.path(), another);
        QString told;
        ASSERT_EQ(outcomeOf(*copy, another, told), std::optional<Outcome>(Outcome::Takes))
            << told.toStdString();
        space = copy->space();
        break;
    }
    case Given::AnUnrelatedProcess: {
        std::vector<QByteArray> words = testing::unshareAsTwoWords();
        words.push_back(QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("sleep"))));
        words.push_back("1000");
        std::vector<char*> args = testing::execArguments(words);
        sleeping = ::fork();
        if (sleeping == 0) {
            ::execv(args.front(), args.data());
            ::_exit(127);
        }
        pid_t second = 0;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (second = testing::processTwoOf(sleeping)) > 0; }, 10000));
        space = statLine(QStringLiteral("/proc/%1/ns/pid").arg(second));
        break;
    }
    case Given::LastVersionsLockOfAKilledHolder:
        lock = lock.left(lock.indexOf("start "));
        break;
    }
    if (!space.isEmpty()) {
        const qsizetype line = lock.indexOf("pidns ");
        ASSERT_GE(line, 0);
        lock.replace(line, lock.indexOf('\n', line) - line, "pidns " + space);
    }
    {
        QFile file(lockOf(folder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(lock), lock.size());
    }
    LaunchedProgram next(c.next, top.path(), folder);
    QString told;
    const std::optional<Outcome> outcome = outcomeOf(next, folder, told);
    if (sleeping > 0) {
        ::kill(sleeping, SIGKILL);
        ::waitpid(sleeping, nullptr, 0);
    }
    // Within a sandbox, a namespace number not handed out again cannot be looked at; the lock
    // names this very folder, and no one holds it locked. It is taken as its holder's own file when
    // it names that file; the last version's lock names none, and a copy put at its name would be
    // locked by no one too: the start asks, saying so.
    const bool sameNamespace =
        "pidns " + next.space() == lock.mid(lock.indexOf("pidns ")).split('\n').first();
    const bool namesNoFile = c.what == Given::LastVersionsLockOfAKilledHolder;
    const Outcome expected =
        namesNoFile && c.next != Sandbox::Host && !sameNamespace ? Outcome::Asked : Outcome::Takes;
    std::cout << "[          ] " << c.name << ": " << (outcome ? nameOf(*outcome) : "nothing")
              << (c.next != Sandbox::Host
                      ? (sameNamespace ? " (the holder's namespace number again)"
                                       : " (another namespace number)")
                      : "")
              << '\n';
    ASSERT_EQ(outcome, std::optional<Outcome>(expected)) << told.toStdString();
    if (expected == Outcome::Asked) {
        for (const char* words : {"écrit par une version antérieure du programme",
                                  "written by an earlier version of the program",
                                  "ne dit pas quel fichier", "does not say which file"}) {
            EXPECT_TRUE(told.contains(QString::fromUtf8(words))) << words << '\n'
                                                                 << told.toStdString();
        }
        // The question waits: the lock stays as it stood.
        EXPECT_EQ(bytesOf(lockOf(folder)), lock);
    }
    EXPECT_TRUE(endAsAsked(next));
    EXPECT_EQ(QFileInfo::exists(lockOf(folder)), expected == Outcome::Asked);
    if (copy) {
        EXPECT_FALSE(copy->ended().has_value()) << "the other copy runs on";
        EXPECT_TRUE(endAsAsked(*copy));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberGivenAgain,
    ::testing::Values(GivenCase{"AnotherCopyOnAnotherFolder", Given::AnotherCopyOnAnotherFolder,
                                Sandbox::Host},
                      GivenCase{"AnUnrelatedProcess", Given::AnUnrelatedProcess, Sandbox::Host},
                      GivenCase{"LastVersionsLockOfAKilledHolder",
                                Given::LastVersionsLockOfAKilledHolder, Sandbox::Host},
                      GivenCase{"LastVersionsLockOfAKilledHolderNextInTheSameKind",
                                Given::LastVersionsLockOfAKilledHolder, Sandbox::UnshareAsTwo}),
    [](const ::testing::TestParamInfo<GivenCase>& info) { return std::string(info.param.name); });

// ---- Killed at random instants of the lock's making and taking over ----------------------------

// The program is killed at random instants of its start, up to the moment it has taken its lock
// (measured first), on an empty folder or on one whose lock a killed program left: whatever it
// left, the next start never asks, never finds an empty or partial lock, and takes the folder.
TEST(LockMakingKilled, TheNextStartNeverAsks) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString folder = top.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // How long a start takes to its lock here.
    qint64 toLockMs = 0;
    ASSERT_NO_FATAL_FAILURE(testing::measureTimeToLock(top.path(), folder, toLockMs));
    std::mt19937 draw(97);
    constexpr int kKills = 24;
    int wholeLeft = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        // Half the starts find the lock a killed program left (taking it over), half none.
        if (kill % 2 == 0) {
            QFile::remove(lockOf(folder));
        }
        SCOPED_TRACE("kill " + std::to_string(kill));
        ASSERT_NO_FATAL_FAILURE(
            testing::killAtARandomInstantOfItsStart(top.path(), folder, toLockMs, draw));
        ASSERT_TRUE(wholeOrNone(folder)) << bytesOf(lockOf(folder)).toStdString();
        wholeLeft += QFileInfo::exists(lockOf(folder)) ? 1 : 0;
        ASSERT_NO_FATAL_FAILURE(testing::takeThenLeaveTheLock(top.path(), folder));
    }
    std::cout << "[          ] a start takes its lock in " << toLockMs << " ms here; " << kKills
              << " kills: " << wholeLeft << " left a whole lock, " << kKills - wholeLeft
              << " none\n";
}

} // namespace
} // namespace lock_identity_start_test
} // namespace zephrune
