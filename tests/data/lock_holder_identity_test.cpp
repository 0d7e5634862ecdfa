// A lock's holder is a process proved to be there now: the lock names its start, as the kernel
// counts it from the computer's start, beside its number and namespace; a process that bears the
// number but started at another time is not the holder, and this very process never is. The lock
// is made whole before it bears its name, so that a process killed at any instant of its making
// leaves no lock or a whole one.
#include "data/lock/data_folder_lock.h"
#include "data/lock/lock_file_making.h"
#include "data/lock/lock_holder.h"

#include "support/file_system_folders.h"
#include "support/files.h"
#include "support/lock_files.h"
#include "support/private_mounts.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zephrune {
namespace lock_holder_identity_test {
namespace {

using State = DataFolderLock::State;
using testing::statLine;
using testing::writeFile;

// The ticks of the boot-time clock now, as CLOCK_BOOTTIME gives them: the reference a process's
// start is measured against, read apart from /proc.
std::uint64_t bootTicksNow() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const auto perSecond = static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
    return static_cast<std::uint64_t>(now.tv_sec) * perSecond +
           static_cast<std::uint64_t>(now.tv_nsec) * perSecond / 1000000000U;
}

// A child of this process that waits until it is killed; -1 when it could not be made.
pid_t sleepingChild() {
    int ready[2];
    if (::pipe(ready) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const char up = 'y';
        (void)!::write(ready[1], &up, 1);
        ::pause();
        ::_exit(0);
    }
    char up = 0;
    const bool running = child > 0 && ::read(ready[0], &up, 1) == 1;
    ::close(ready[0]);
    ::close(ready[1]);
    return running ? child : -1;
}

void endChild(pid_t child) {
    if (child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
}

// The "start" line reads back what the writer writes, over the whole range of its number; any
// other line makes the lock one that cannot be read.
TEST(LockHolderIdentity, TheStartLineIsReadAsItIsWritten) {
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    for (const std::uint64_t ticks : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{3051},
                                      std::uint64_t{9999999999}, kLargest - 1, kLargest}) {
        const QByteArray line = processStartLine({ticks});
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(line, "start " + QByteArray::number(quint64{ticks}));
        EXPECT_EQ(readProcessStartLine(line), std::optional<ProcessStart>(ProcessStart{ticks}));
    }
    const QByteArray head = QByteArray::number(qint64{::getpid()}) + "\nzephrune\n" +
                            QSysInfo::machineHostName().toUtf8() + '\n' +
                            QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    struct Case {
        const char* line;
        bool whole;
    };
    const std::vector<Case> cases = {
        {"start 0", true},
        {"start 18446744073709551615", true},
        {"start 18446744073709551616", false}, // one past the largest
        {"start 99999999999999999999", false},
        {"start 184467440737095516150", false}, // 21 digits
        {"start 01", false},
        {"start -1", false},
        {"start +1", false},
        {"start", false},
        {"start ", false},
        {"start  1", false},
        {"start 1 ", false},
        {"start 1 2", false},
        {"start 0x10", false},
        {"start 1\tx", false},
        {"start 1\nstart 1", false}, // twice
        {"start 1\nstart 2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = testing::lockOf(dir.path());
        writeFile(path, head + c.line + '\n');
        const LockFileReading reading = readLockFile(path, [] {});
        if (c.whole) {
            ASSERT_EQ(reading.kind, LockFileReading::Kind::Valid);
            ASSERT_TRUE(reading.start.has_value());
            EXPECT_EQ(processStartLine(*reading.start), QByteArray(c.line));
        } else {
            EXPECT_EQ(reading.kind, LockFileReading::Kind::Unreadable);
            EXPECT_EQ(DataFolderLock(dir.path(), [] {}).state(), State::Unreadable);
        }
    }
}

// A process's start lies between the boot-time clock's readings before and after its making, this
// process reads its own start as others read it, and a process in a time namespace whose boot
// time is set forward (unshare -T --boottime) reads the same starts as the computer's own
// namespace: the kernel adds the reader's offset, which is taken off again. An offset of a part of
// a clock tick gives no start at all.
TEST(LockHolderIdentity, AStartIsTheComputersOwnInEveryTimeNamespace) {
    const std::uint64_t before = bootTicksNow();
    const pid_t child = sleepingChild();
    ASSERT_GT(child, 0);
    const std::uint64_t after = bootTicksNow();
    const std::optional<ProcessStart> start = processStart(child);
    ASSERT_TRUE(start.has_value());
    EXPECT_GE(start->ticks + 1, before);
    EXPECT_LE(start->ticks, after);
    EXPECT_EQ(ownProcessStart(), processStart(::getpid()));
    EXPECT_FALSE(processStart(0).has_value());

    // Read from within a time namespace of a boot time 1000 s ahead, then 1000 s and 5 ms ahead.
    const auto readInTimeNamespace = [child](const char* offset) -> std::optional<QByteArray> {
        int answer[2];
        if (::pipe(answer) != 0) {
            return std::nullopt;
        }
        const pid_t reader = ::fork();
        if (reader == 0) {
            int status = 1;
            const QByteArray offsets = QByteArray("boottime ") + offset + '\n';
            const int file =
                ::unshare(CLONE_NEWTIME) == 0 ? ::open("/proc/self/timens_offsets", O_WRONLY) : -1;
            if (file >= 0 && ::write(file, offsets.constData(),
                                     static_cast<size_t>(offsets.size())) == offsets.size()) {
                ::close(file);
                const pid_t inside = ::fork(); // the first process of the namespace
                if (inside == 0) {
                    const std::optional<ProcessStart> seen = processStart(child);
                    const std::optional<ProcessStart> own = ownProcessStart();
                    const QByteArray said =
                        (seen ? QByteArray::number(quint64{seen->ticks}) : "none") + ' ' +
                        (own ? QByteArray::number(quint64{own->ticks}) : "none") + ' ' +
                        QByteArray::number(qint64{::getpid()});
                    (void)!::write(answer[1], said.constData(), static_cast<size_t>(said.size()));
                    ::_exit(0);
                }
                ::waitpid(inside, &status, 0);
            }
            ::_exit(status == 0 ? 0 : 1);
        }
        ::close(answer[1]);
        QByteArray said;
        char bytes[128];
        ssize_t count = 0;
        while ((count = ::read(answer[0], bytes, sizeof bytes)) > 0) {
            said.append(bytes, static_cast<qsizetype>(count));
        }
        ::close(answer[0]);
        int status = 0;
        ::waitpid(reader, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return std::nullopt;
        }
        return said;
    };
    const std::optional<QByteArray> whole = readInTimeNamespace("1000 0");
    if (!whole) {
        endChild(child);
        GTEST_SKIP() << "a time namespace cannot be made here (unshare(CLONE_NEWTIME))";
    }
    const QList<QByteArray> words = whole->split(' ');
    ASSERT_EQ(words.size(), 3) << whole->toStdString();
    EXPECT_EQ(words[0], QByteArray::number(quint64{start->ticks}));
    // The namespace's first process ended: its start, read by itself, was not before the child's
    // (at a clock tick's precision: both may start within one tick).
    EXPECT_GE(words[1].toULongLong(), start->ticks);
    EXPECT_LE(words[1].toULongLong(), bootTicksNow());
    const std::optional<QByteArray> part = readInTimeNamespace("1000 5000000");
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(part->split(' ').mid(0, 2), (QList<QByteArray>{"none", "none"}))
        << part->toStdString();
    endChild(child);
}

// A sandbox of its own that runs `sleep` as its process 1 (unshare -p -f --mount-proc): its number
// here, its number there and its namespace.
struct Sandboxed {
    pid_t unshare = -1;
    pid_t here = 0;
    qint64 inside = 0;
    ProcessNamespace space;
};

Sandboxed startSandboxed() {
    Sandboxed sandbox;
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (unshare.isEmpty() || sleep.isEmpty()) {
        return sandbox;
    }
    const QByteArray program = QFile::encodeName(unshare);
    const QByteArray sleeper = QFile::encodeName(sleep);
    sandbox.unshare = ::fork();
    if (sandbox.unshare == 0) {
        const char* args[] = {program.constData(), "-p",   "-f",   "--mount-proc", "--kill-child",
                              sleeper.constData(), "1000", nullptr};
        ::execv(args[0], const_cast<char* const*>(args));
        ::_exit(127);
    }
    [[maybe_unused]] const bool found = QTest::qWaitFor(
        [&] {
            QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(sandbox.unshare));
            if (!children.open(QIODevice::ReadOnly)) {
                return false;
            }
            const QByteArray number = children.readAll().trimmed();
            const pid_t here = number.toInt();
            if (here <= 0 ||
                QFileInfo(QStringLiteral("/proc/%1/exe").arg(here)).canonicalFilePath() !=
                    QFileInfo(sleep).canonicalFilePath()) {
                return false;
            }
            sandbox.here = here;
            return true;
        },
        10000);
    if (sandbox.here > 0) {
        const QList<QByteArray> numbers =
            statLine(QStringLiteral("/proc/%1/ns/pid").arg(sandbox.here)).split(' ');
        sandbox.space = {numbers.value(0).toULongLong(), numbers.value(1).toULongLong()};
        sandbox.inside = 1;
    }
    return sandbox;
}

void endSandboxed(const Sandboxed& sandbox) {
    if (sandbox.unshare > 0) {
        ::kill(sandbox.unshare, SIGKILL); // its child, and so the namespace, goes with it
        ::waitpid(sandbox.unshare, nullptr, 0);
    }
}

// The lock a program would write for the process `process` of the namespace `space`, started at
// `start` (none: a lock of the last version, which named no start), running the program
// `program`.
QByteArray lockFor(qint64 process, const QByteArray& program, const ProcessNamespace& space,
                   const std::optional<ProcessStart>& start) {
    QByteArray bytes = QByteArray::number(process) + '\n' + program + '\n' +
                       QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() +
                       '\n' + QSysInfo::bootUniqueId() + '\n' + processNamespaceLine(space) + '\n';
    if (start) {
        bytes += processStartLine(*start) + '\n';
    }
    return bytes;
}

// Over the processes a lock may name (a running process of this namespace, this very process, a
// number no process has, a sandbox's process seen from outside, a number of a namespace in which
// this process sees no process: one that has ended where every process is listed here) and the
// starts it may name (the process's own, another, none: the last version's), the lock is held only
// by a process of the very start it names, or, where it names none, as the last version judged it;
// this process is never its own holder; a sandbox's process seen from here of the lock's start is a
// running holder (refused, not asked about), and the message can name its number here.
TEST(LockHolderIdentity, OnlyAProcessOfTheLocksStartHoldsIt) {
    const std::optional<ProcessNamespace> ours = ownProcessNamespace();
    ASSERT_TRUE(ours.has_value());
    ASSERT_TRUE(procListsOwnNamespace());
    const pid_t running = sleepingChild();
    ASSERT_GT(running, 0);
    const QByteArray thisProgram =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName().toUtf8();
    const pid_t ended = [] {
        const pid_t child = ::fork();
        if (child == 0) {
            ::_exit(0);
        }
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    const Sandboxed sandbox = startSandboxed();
    if (sandbox.here <= 0) {
        endChild(running);
        endSandboxed(sandbox);
        GTEST_SKIP() << "a process-number namespace with its own /proc cannot be made here";
    }
    enum class Named { Own, Other, None };
    struct Holder {
        const char* name;
        qint64 number;                     // as the lock names it
        ProcessNamespace space;            // as the lock names it
        QByteArray program;                // as the lock names it
        std::optional<ProcessStart> start; // its own
        qint64 here;                       // its number here, 0 when none runs
        bool seenFromOutside;              // a sandbox's, seen here
        bool self;                         // this very process
        bool outOfSight;                   // a namespace this process cannot see
    };
    const std::vector<Holder> holders = {
        {"a running process", running, *ours, thisProgram, processStart(running), running, false,
         false, false},
        {"this very process", ::getpid(), *ours, thisProgram, ownProcessStart(), ::getpid(), false,
         true, false},
        {"a number no process has", ended, *ours, thisProgram, ProcessStart{1}, 0, false, false,
         false},
        {"a sandbox's process", sandbox.inside, sandbox.space, "sleep", processStart(sandbox.here),
         sandbox.here, true, false, false},
        {"a namespace no process is seen in", 2, ProcessNamespace{1, 2}, thisProgram,
         ProcessStart{1}, 0, false, false, true},
    };
    for (const Holder& holder : holders) {
        ASSERT_TRUE(holder.start.has_value()) << holder.name;
        for (const Named named : {Named::Own, Named::Other, Named::None}) {
            SCOPED_TRACE(std::string(holder.name) + (named == Named::Own     ? ", its own start"
                                                     : named == Named::Other ? ", another start"
                                                                             : ", no start"));
            std::optional<ProcessStart> start;
            if (named == Named::Own) {
                start = holder.start;
            } else if (named == Named::Other) {
                start = ProcessStart{holder.start->ticks + 1};
            }
            State expected = State::Held;
            qint64 seenHere = 0;
            if (holder.outOfSight) {
                // Where every process of the computer is listed, none is of that namespace.
                expected = listsEveryProcess() ? State::Held : State::HolderOutOfSight;
            } else if (holder.self || holder.here == 0) {
                expected = State::Held;
            } else if (named == Named::Own) {
                expected = State::HeldElsewhere;
                seenHere = holder.here;
            } else if (named == Named::None) {
                expected = holder.seenFromOutside ? State::HolderOutOfSight : State::HeldElsewhere;
                seenHere = holder.here;
            }
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = testing::lockOf(dir.path());
            const QByteArray bytes = lockFor(holder.number, holder.program, holder.space, start);
            writeFile(path, bytes);
            DataFolderLock lock(dir.path(), [] {});
            EXPECT_EQ(lock.state(), expected);
            if (expected == State::Held) {
                EXPECT_EQ(testing::lockHolder(dir.path()), ::getpid());
                continue;
            }
            EXPECT_EQ(lock.holderProcess(), holder.number);
            EXPECT_EQ(lock.holderSeenHere(), seenHere);
            EXPECT_TRUE(lock.holderNamespaceNamed());
            EXPECT_EQ(testing::bytesOf(path), bytes) << "left as it was";
        }
    }
    endSandboxed(sandbox);
    endChild(running);
}

// The lock is made whole under a name of its own and then named: where the file system makes
// unnamed files (O_TMPFILE), and through a FUSE view that does not (bindfs), it stands whole, with
// its holder's start, in one name, and the folder holds nothing else; what the holder holds open
// names it, so that a copy of the folder proves its holder elsewhere.
TEST(LockHolderIdentity, TheLockIsMadeWholeBeforeItIsNamed) {
    const testing::FolderWithView place;
    ASSERT_TRUE(place.made);
    const QString& folder = place.folder;
    const QString& view = place.view;
    for (const QString& where : {folder, view}) {
        SCOPED_TRACE(where.toStdString());
        if (where == view && !place.viewed) {
            std::cout << "[ SKIPPED ] the view: " << place.mounts.reason() << '\n';
            continue;
        }
        std::optional<int> made;
        {
            DataFolderLock lock(where, [] {});
            ASSERT_EQ(lock.state(), State::Held);
            const LockFileReading reading = readLockFile(testing::lockOf(where), [] {});
            ASSERT_EQ(reading.kind, LockFileReading::Kind::Valid);
            EXPECT_EQ(reading.process, ::getpid());
            EXPECT_EQ(reading.start, ownProcessStart());
            EXPECT_TRUE(reading.start.has_value());
            EXPECT_EQ(
                QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList{QStringLiteral(".zephrune-lock")});
            struct stat entry {};
            ASSERT_EQ(::stat(QFile::encodeName(testing::lockOf(folder)).constData(), &entry), 0);
            EXPECT_EQ(entry.st_nlink, 1U);
            // A copy made now is free: its holder is proved to hold its lock on this folder.
            const QString copy = place.top.filePath(QStringLiteral("copy"));
            ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), folder, copy}),
                      0);
            const int copyHandle =
                ::open(QFile::encodeName(copy).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(copyHandle, 0);
            EXPECT_TRUE(lockHeldOnOtherFoldersOnly(::getpid(), copyHandle));
            ::close(copyHandle);
            ASSERT_TRUE(QDir(copy).removeRecursively());
            made = 1;
        }
        EXPECT_EQ(made, std::optional<int>(1));
        // A FUSE file system removes a name removed while its file was open once it is closed.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return QDir(folder)
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty();
            },
            5000))
            << QDir(folder)
                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                   .join(QLatin1Char(' '))
                   .toStdString();
    }
}

// The child that `work` runs in, traced by this process (ptrace) from its start, stopped at each of
// its system calls (entry and exit) and killed by SIGKILL at its stop number `stops`: everything
// another process can see of it changes only at a system call. True when it ended by itself first.
bool endsBeforeStop(int stops, const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);
        work();
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        ADD_FAILURE() << "the traced child did not stop at its start";
        return true;
    }
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
             reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    long pending = 0; // a signal the child received, handed on
    for (int stop = 0; stop < stops; ++stop) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(pending));
        pending = 0;
        if (::waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) {
            return true;
        }
        if (WIFSTOPPED(status) && WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            pending = WSTOPSIG(status);
            --stop; // not a system call
        }
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return false;
}

// The lock a program killed on its folder leaves: this program's name, the number of a process
// that has ended, this namespace; nothing when the namespace cannot be read.
std::optional<QByteArray> lockOfAKilledProgram() {
    const pid_t gone = [] {
        const pid_t child = ::fork();
        if (child == 0) {
            ::_exit(0);
        }
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    const std::optional<ProcessNamespace> space = ownProcessNamespace();
    if (!space) {
        return std::nullopt;
    }
    return lockFor(
        gone, QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName().toUtf8(),
        *space, ProcessStart{1});
}

// A start making the lock of `folder`, over the lock `leftBefore` when there is one (a taking
// over), killed at its system-call stop `stops` (endsBeforeStop): what its lock file then reads.
// `ended`: it ended by itself first.
LockFileReading killedMaking(const QString& folder, int stops,
                             const std::optional<QByteArray>& leftBefore, bool& ended) {
    if (leftBefore) {
        writeFile(testing::lockOf(folder), *leftBefore);
    }
    ended = endsBeforeStop(stops, [&folder] {
        const DataFolderLock lock(folder, [] {});
        ::_exit(lock.state() == State::Held ? 0 : 1); // leaves its lock, as a kill does
    });
    return readLockFile(testing::lockOf(folder), [] {});
}

// A process killed (SIGKILL) at every system call of its making of the lock, on a free folder, and
// of its taking over of a lock whose holder is gone, leaves no lock or a whole one: the next start
// never finds an empty or partial lock, never asks, and takes the folder; nothing else is left in
// the folder.
TEST(LockHolderIdentity, AKillAtAnyInstantOfTheMakingLeavesNoPartialLock) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString folder = top.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::optional<QByteArray> leftByAKilledProgram = lockOfAKilledProgram();
    ASSERT_TRUE(leftByAKilledProgram.has_value());
    const auto entries = [&folder] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    for (const bool takingOver : {false, true}) {
        SCOPED_TRACE(takingOver ? "taking over" : "making");
        int wholeLeft = 0;
        int noneLeft = 0;
        int stops = 0;
        for (;; ++stops) {
            SCOPED_TRACE("killed at system-call stop " + std::to_string(stops));
            bool ended = false;
            const LockFileReading left = killedMaking(
                folder, stops, takingOver ? leftByAKilledProgram : std::nullopt, ended);
            ASSERT_TRUE(left.kind == LockFileReading::Kind::Missing ||
                        left.kind == LockFileReading::Kind::Valid)
                << "left: " << testing::bytesOf(testing::lockOf(folder)).toStdString();
            ASSERT_LE(entries().size(), 1) << entries().join(QLatin1Char(' ')).toStdString();
            (left.kind == LockFileReading::Kind::Valid ? wholeLeft : noneLeft)++;
            {
                const DataFolderLock next(folder, [] {});
                ASSERT_EQ(next.state(), State::Held);
            }
            ASSERT_TRUE(entries().isEmpty()) << entries().join(QLatin1Char(' ')).toStdString();
            if (ended) {
                break;
            }
        }
        EXPECT_GT(stops, 10);
        std::cout << "[          ] " << (takingOver ? "taking over" : "making") << ": killed at "
                  << stops << " system-call stops: " << wholeLeft << " left a whole lock, "
                  << noneLeft << " none\n";
    }
}

// The same on every kind of file system the program accepts: a tmpfs, and the images of a FAT and
// an exFAT medium (no hard links, no unnamed files, no renaming without replacing through FUSE),
// where the lock is made under a temporary name and renamed while the start holds the making
// folder: no lock or a whole one is left; besides it, only temporary files of the program's own
// name and, killed while it held it, the making folder, which the next start finds held by no one
// and removes; the next start never asks and takes the folder.
class LockMakingKilledOn : public ::testing::TestWithParam<testing::FileSystemKind> {};

TEST_P(LockMakingKilledOn, EveryFileSystemGetsNoLockOrAWholeOne) {
    testing::FolderOnFileSystem place(GetParam());
    if (!place.ok()) {
        GTEST_SKIP() << place.reason();
    }
    const QString folder = place.folder();
    const std::optional<QByteArray> leftByAKilledProgram = lockOfAKilledProgram();
    ASSERT_TRUE(leftByAKilledProgram.has_value());
    // What stands in the folder but the lock and the temporary files of killed starts.
    const auto others = [&folder](bool makingAllowed) {
        std::string left;
        for (const QString& entry :
             QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry != QStringLiteral(".zephrune-lock") &&
                !entry.startsWith(QStringLiteral("..zephrune-lock.zephrune-")) &&
                !(makingAllowed && entry == QString::fromLatin1(kLockMakingName))) {
                left += entry.toStdString() + ' ';
            }
        }
        return left;
    };
    for (const bool takingOver : {false, true}) {
        SCOPED_TRACE(takingOver ? "taking over" : "making");
        int wholeLeft = 0;
        int noneLeft = 0;
        int makingLeft = 0;
        int stops = 0;
        for (;; ++stops) {
            SCOPED_TRACE("killed at system-call stop " + std::to_string(stops));
            bool ended = false;
            const LockFileReading left = killedMaking(
                folder, stops, takingOver ? leftByAKilledProgram : std::nullopt, ended);
            ASSERT_TRUE(left.kind == LockFileReading::Kind::Missing ||
                        left.kind == LockFileReading::Kind::Valid)
                << "left: " << testing::bytesOf(testing::lockOf(folder)).toStdString();
            ASSERT_TRUE(QTest::qWaitFor([&] { return others(true).empty(); }, 5000))
                << others(true);
            (left.kind == LockFileReading::Kind::Valid ? wholeLeft : noneLeft)++;
            makingLeft += QFileInfo::exists(folder + QLatin1Char('/') + kLockMakingName) ? 1 : 0;
            {
                const DataFolderLock next(folder, [] {});
                ASSERT_EQ(next.state(), State::Held) << "error " << next.errorNumber();
            }
            ASSERT_FALSE(QFileInfo::exists(testing::lockOf(folder)));
            // A FUSE file system keeps the name of a file removed while open, hidden, until it is
            // closed, and removes it then.
            ASSERT_TRUE(QTest::qWaitFor([&] { return others(false).empty(); }, 5000))
                << others(false);
            if (ended) {
                break;
            }
        }
        EXPECT_GT(stops, 10);
        std::cout << "[          ] " << testing::nameOf(GetParam()) << ", "
                  << (takingOver ? "taking over" : "making") << ": killed at " << stops
                  << " system-call stops: " << wholeLeft << " left a whole lock, " << noneLeft
                  << " none, " << makingLeft << " the making folder\n";
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, LockMakingKilledOn,
                         ::testing::Values(testing::FileSystemKind::Tmpfs,
                                           testing::FileSystemKind::FatImage,
                                           testing::FileSystemKind::ExfatImage),
                         [](const ::testing::TestParamInfo<testing::FileSystemKind>& info) {
                             return std::string(testing::nameOf(info.param));
                         });

// Each way of naming the lock, tried first on a tmpfs and on the disk here, whatever way their own
// file system would take (renamed without replacing, as on a FAT medium's kernel file system;
// linked; renamed while the making folder is held): a process killed at every system call of the
// making leaves no lock or a whole one, besides it only its temporary file and the making folder;
// the next making in that way then succeeds. And several processes making the lock at one instant
// in that way: one alone makes it, the others find it there (EEXIST).
struct NamingCase {
    const char* name;
    LockNaming first;
    testing::FileSystemKind kind;
};

class EachWayOfNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(EachWayOfNaming, NoPartialLockAndOneMakerAtATime) {
    const NamingCase& c = GetParam();
    testing::FolderOnFileSystem place(c.kind);
    if (!place.ok()) {
        GTEST_SKIP() << place.reason();
    }
    const QString folder = place.folder();
    const std::optional<ProcessNamespace> space = ownProcessNamespace();
    ASSERT_TRUE(space.has_value());
    const QByteArray bytes = lockFor(::getpid(), "zephrune", *space, ProcessStart{1});
    const QByteArray folderName = QFile::encodeName(folder);
    const auto make = [&] {
        const int handle = ::open(folderName.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const MadeLockFile made = makeWholeLockFile(
            handle, [&bytes](const struct stat&) { return bytes; }, [] {}, c.first);
        ::close(handle);
        return made;
    };
    const auto others = [&folder] {
        std::string left;
        for (const QString& entry :
             QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry != QStringLiteral(".zephrune-lock") &&
                !entry.startsWith(QStringLiteral("..zephrune-lock.zephrune-")) &&
                entry != QString::fromLatin1(kLockMakingName)) {
                left += entry.toStdString() + ' ';
            }
        }
        return left;
    };
    int stops = 0;
    int wholeLeft = 0;
    for (;; ++stops) {
        SCOPED_TRACE("killed at system-call stop " + std::to_string(stops));
        const bool ended = endsBeforeStop(stops, [&make] { ::_exit(make().error == 0 ? 0 : 1); });
        const QByteArray left = testing::bytesOf(testing::lockOf(folder));
        ASSERT_TRUE(left == "<missing>" || left == bytes) << left.toStdString();
        wholeLeft += left == bytes ? 1 : 0;
        ASSERT_EQ(others(), "");
        QFile::remove(testing::lockOf(folder));
        const MadeLockFile next = make();
        ASSERT_EQ(next.error, 0);
        ::close(next.handle);
        ASSERT_EQ(testing::bytesOf(testing::lockOf(folder)), bytes);
        ASSERT_TRUE(QFile::remove(testing::lockOf(folder)));
        if (ended) {
            break;
        }
    }
    EXPECT_GT(stops, 10);

    // At one instant, ten times: the makers wait on a pipe that the test closes.
    constexpr int kMakers = 8;
    constexpr int kRounds = 10;
    int made = 0;
    int found = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("makers at once, round " + std::to_string(round));
        QFile::remove(testing::lockOf(folder));
        int gate[2] = {-1, -1};
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> makers;
        for (int i = 0; i < kMakers; ++i) {
            const pid_t maker = ::fork();
            if (maker == 0) {
                ::close(gate[1]);
                char byte = 0;
                (void)!::read(gate[0], &byte, 1);
                const MadeLockFile one = make();
                ::_exit(one.error == 0 ? 0 : one.error == EEXIST ? 1 : 2);
            }
            makers.push_back(maker);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        int madeNow = 0;
        for (const pid_t maker : makers) {
            int status = 0;
            ASSERT_EQ(::waitpid(maker, &status, 0), maker);
            ASSERT_TRUE(WIFEXITED(status));
            madeNow += WEXITSTATUS(status) == 0 ? 1 : 0;
            found += WEXITSTATUS(status) == 1 ? 1 : 0;
        }
        EXPECT_EQ(madeNow, 1);
        made += madeNow;
        EXPECT_EQ(testing::bytesOf(testing::lockOf(folder)), bytes);
    }
    EXPECT_EQ(found, kRounds * (kMakers - 1));
    std::cout << "[          ] " << c.name << ": killed at " << stops << " system-call stops, "
              << wholeLeft << " left a whole lock; " << kRounds << " times " << kMakers
              << " makers at once: " << made << " made it, " << found << " found it\n";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EachWayOfNaming,
    ::testing::Values(
        NamingCase{"RenamedOnTmpfs", LockNaming::Renamed, testing::FileSystemKind::Tmpfs},
        NamingCase{"LinkedOnTmpfs", LockNaming::Linked, testing::FileSystemKind::Tmpfs},
        NamingCase{"GuardedOnTmpfs", LockNaming::Guarded, testing::FileSystemKind::Tmpfs},
        NamingCase{"RenamedOnTheDisk", LockNaming::Renamed, testing::FileSystemKind::Disk},
        NamingCase{"LinkedOnTheDisk", LockNaming::Linked, testing::FileSystemKind::Disk},
        NamingCase{"GuardedOnTheDisk", LockNaming::Guarded, testing::FileSystemKind::Disk}),
    [](const ::testing::TestParamInfo<NamingCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace lock_holder_identity_test
} // namespace zephrune
