// The folder a data folder's lock was taken for, and the process that holds it: a copied folder's
// lock is free and a moved folder's is not; a holder is proved to hold another folder before its
// lock is taken over; a process number is read only in the namespace that gave it.
#include "data/lock/data_folder_lock.h"
#include "data/lock/lock_holder.h"

#include "data/data_folder_lock_fixtures.h"
#include "support/files.h"
#include "support/hostile_files.h"
#include "support/lock_files.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using Kind = LockFileReading::Kind;
using State = DataFolderLock::State;
using testing::endedProcess;
using testing::entryPrint;
using testing::kForeignLock;
using testing::lockTextWithoutNamespace;
using testing::ownNamespaceLine;
using testing::statLine;
using testing::writeFile;

// A child of this process, once it runs, that waits until it is killed: a running process of this
// very program that holds no lock. -1 when it could not be made.
pid_t childUntilKilled() {
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        const char up = 'y';
        (void)!write(ready[1], &up, 1);
        pause(); // until killed
        _exit(0);
    }
    char up = 0;
    const bool running = child > 0 && read(ready[0], &up, 1) == 1;
    close(ready[0]);
    close(ready[1]);
    return running ? child : -1;
}

// The line of the lock file of `folder` that names that very file, made empty first when missing:
// the lock is then written into it.
QByteArray ownFileLine(const QString& folder) {
    const QString path = folder + QStringLiteral("/.zephrune-lock");
    if (!QFileInfo::exists(path)) {
        writeFile(path, QByteArray());
    }
    return "file " + statLine(path);
}

// ---- The folder a lock was taken for ----------------------------------------------------------

// The lines of the lock file of `folder`, its last line feed removed.
QList<QByteArray> lockLines(const QString& folder) {
    QFile file(folder + QStringLiteral("/.zephrune-lock"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray bytes = file.readAll();
    bytes.chop(bytes.endsWith('\n') ? 1 : 0);
    return bytes.split('\n');
}

// A data folder copied (cp -a) while its program runs carries the program's lock, which names the
// original folder: the copy is no folder the program uses, and its lock is taken over as the lock
// of a program that no longer runs; the original stays held. A folder moved (renamed) while its
// program runs keeps its device and inode: it stays locked. A lock held in the folder it names
// refuses a second instance, as before.
TEST(DataFolderLock, ACopiedFolderIsFreeAndAMovedOneStaysLocked) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString original = top.filePath(QStringLiteral("d1"));
    const QString copy = top.filePath(QStringLiteral("d2"));
    const QString moved = top.filePath(QStringLiteral("d3"));
    ASSERT_TRUE(QDir().mkpath(original));
    writeFile(original + QStringLiteral("/Language.dat"), "Anglais ");
    // The lock names the folder as stat(1) tells it: "folder <device> <inode>", after the holder's
    // five lines, then the namespace of its number: "pidns <device> <inode>", then its start.
    DataFolderLock held(original);
    ASSERT_EQ(held.state(), State::Held);
    const QList<QByteArray> lines = lockLines(original);
    ASSERT_EQ(lines.size(), 9) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], QByteArray::number(qint64{getpid()}));
    EXPECT_EQ(lines[5], "folder " + statLine(original));
    EXPECT_EQ(lines[6], ownNamespaceLine());
    EXPECT_EQ(readLockFile(original + QStringLiteral("/.zephrune-lock"), [] {}).folder,
              lockedFolderOf(original));

    // The copy: its lock names this running process and the original folder.
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), original, copy}), 0);
    ASSERT_EQ(lockLines(copy), lines);
    {
        DataFolderLock onCopy(copy, [] {});
        EXPECT_EQ(onCopy.state(), State::Held);
        const QList<QByteArray> copyLines = lockLines(copy);
        ASSERT_EQ(copyLines.size(), 9);
        EXPECT_EQ(copyLines[5], "folder " + statLine(copy));
        EXPECT_NE(copyLines[5], lines[5]);
        // Each folder is held once: a second instance on either is refused.
        EXPECT_EQ(DataFolderLock(copy, [] {}).state(), State::HeldElsewhere);
        EXPECT_EQ(DataFolderLock(original, [] {}).state(), State::HeldElsewhere);
    }
    EXPECT_EQ(lockLines(original), lines) << "the original's lock is left as it was";
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral("/.zephrune-lock")));
    EXPECT_TRUE(QDir(copy)
                    .entryList({QStringLiteral(".write-test.*")}, QDir::Hidden | QDir::Files)
                    .isEmpty())
        << "the look at the holder leaves no probe";
    EXPECT_EQ(held.state(), State::Held);

    // The original moved while held: the lock there still holds it.
    ASSERT_EQ(
        ::rename(QFile::encodeName(original).constData(), QFile::encodeName(moved).constData()), 0);
    EXPECT_EQ(lockLines(moved), lines);
    DataFolderLock onMoved(moved, [] {});
    EXPECT_EQ(onMoved.state(), State::HeldElsewhere);
    EXPECT_EQ(onMoved.holderProcess(), getpid());
    EXPECT_EQ(lockLines(moved), lines);
}

// A folder moved while its lock is held: the lock is given back where the folder is now, and
// nothing is removed at the folder's old place, even a lock of another folder made there since. A
// file put in the lock's place meanwhile is not the lock, and is left.
TEST(DataFolderLock, TheLockIsGivenBackWhereTheFolderIsAtTheEnd) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString first = top.filePath(QStringLiteral("first"));
    const QString moved = top.filePath(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().mkpath(first));
    auto held = std::make_unique<DataFolderLock>(first, [] {});
    ASSERT_EQ(held->state(), State::Held);
    ASSERT_EQ(::rename(QFile::encodeName(first).constData(), QFile::encodeName(moved).constData()),
              0);
    ASSERT_TRUE(QDir().mkpath(first));
    const DataFolderLock oldPlace(first, [] {});
    ASSERT_EQ(oldPlace.state(), State::Held);
    const QList<QByteArray> oldPlaceLines = lockLines(first);
    held.reset();
    EXPECT_FALSE(QFile::exists(moved + QStringLiteral("/.zephrune-lock")));
    EXPECT_EQ(lockLines(first), oldPlaceLines);

    const QString replaced = top.filePath(QStringLiteral("replaced"));
    ASSERT_TRUE(QDir().mkpath(replaced));
    {
        const DataFolderLock lock(replaced, [] {});
        ASSERT_EQ(lock.state(), State::Held);
        const QString path = replaced + QStringLiteral("/.zephrune-lock");
        ASSERT_EQ(::rename(QFile::encodeName(path).constData(),
                           QFile::encodeName(replaced + QStringLiteral("/aside")).constData()),
                  0);
        writeFile(path, "a user's file\n");
    }
    EXPECT_EQ(entryPrint(replaced + QStringLiteral("/.zephrune-lock")),
              QStringLiteral("file ") + QByteArray("a user's file\n").toHex());
}

// A lock of this computer whose holder runs is taken over only when that holder is proved to
// hold its lock on another folder: a running process of the same program that holds no lock file
// at all (its number taken again since) proves nothing, and the lock holds, whatever folder it
// names. The look leaves no probe behind.
TEST(DataFolderLock, ARunningHolderThatHoldsNoLockFileKeepsTheLock) {
    const pid_t holder = childUntilKilled();
    ASSERT_GT(holder, 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The program's name as the lock writes it: the file name of this very executable.
    const QString program =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
    const QByteArray bytes = QByteArray::number(qint64{holder}) + '\n' + program.toUtf8() + '\n' +
                             QSysInfo::machineHostName().toUtf8() + '\n' +
                             QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n' +
                             lockedFolderLine({1, 2}) + '\n' + ownNamespaceLine() + '\n';
    const QString path = dir.path() + QStringLiteral("/.zephrune-lock");
    writeFile(path, bytes);
    {
        const DataFolderLock lock(dir.path(), [] {});
        EXPECT_EQ(lock.state(), State::HeldElsewhere);
        EXPECT_EQ(lock.holderProcess(), holder);
    }
    EXPECT_EQ(entryPrint(path), QStringLiteral("file ") + bytes.toHex());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral(".zephrune-lock")});
    kill(holder, SIGKILL);
    ASSERT_EQ(waitpid(holder, nullptr, 0), holder);
    // Gone: the lock is free.
    const DataFolderLock taken(dir.path(), [] {});
    EXPECT_EQ(taken.state(), State::Held);
}

// A holder that cannot be looked at proves nothing: a user who may not read what another user's
// running program holds open (/proc/<pid>/fd) keeps off a copy of that program's folder, whose lock
// names it, as off the folder itself. Passed over unless run as root, which may become another
// user in a child process.
TEST(DataFolderLock, AHolderThatCannotBeLookedAtKeepsTheLock) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may look as another user here";
    }
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString original = top.filePath(QStringLiteral("original"));
    const QString copy = top.filePath(QStringLiteral("copy"));
    ASSERT_TRUE(QDir().mkpath(original));
    const DataFolderLock held(original);
    ASSERT_EQ(held.state(), State::Held);
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), original, copy}), 0);
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(QProcess::execute(QStringLiteral("chown"),
                                {QStringLiteral("-R"), QString::number(kNobody), top.path(), copy}),
              0);
    const QByteArray bytes = lockLines(copy).join('\n');
    int answer[2];
    ASSERT_EQ(pipe(answer), 0);
    const pid_t child = fork();
    if (child == 0) {
        char state = 'x';
        if (setgid(kNobody) == 0 && setuid(kNobody) == 0) {
            const DataFolderLock onCopy(copy, [] {});
            state = onCopy.state() == State::HeldElsewhere ? 'e'
                    : onCopy.state() == State::Held        ? 'h'
                                                           : 'o';
        }
        (void)!write(answer[1], &state, 1);
        _exit(0);
    }
    char state = 0;
    EXPECT_EQ(read(answer[0], &state, 1), 1);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    close(answer[0]);
    close(answer[1]);
    EXPECT_EQ(state, 'e') << "e: refused, h: taken, o: another state, x: no other user";
    EXPECT_EQ(lockLines(copy).join('\n'), bytes);
    EXPECT_EQ(QDir(copy).entryList({QStringLiteral(".write-test.*")}, QDir::Hidden | QDir::Files),
              QStringList{});
    ASSERT_EQ(QProcess::execute(QStringLiteral("chown"),
                                {QStringLiteral("-R"), QStringLiteral("0"), top.path()}),
              0);
}

// A lock whose holder runs and is proved to hold its lock on another folder only is free,
// whatever folder its lines name: a program killed on this folder left its lock, and this process
// (which holds another folder) has its number since; a lock that names no folder; a copy's; a
// hard-linked copy's (cp -al), whose file is the holder's own lock under a second name, of which
// only that name goes. A lock whose number cannot be placed in this namespace (an earlier
// version's, another namespace's) proves nothing by its number: it is free when it names this very
// folder and nobody holds it locked, and else left, for the user to be asked.
TEST(DataFolderLock, ALockWhoseHolderIsProvedElsewhereIsFreeWhateverItsLinesSay) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString original = top.filePath(QStringLiteral("original"));
    ASSERT_TRUE(QDir().mkpath(original));
    const DataFolderLock held(original);
    ASSERT_EQ(held.state(), State::Held);
    const QList<QByteArray> lines = lockLines(original);
    ASSERT_EQ(lines.size(), 9);
    const QString originalLock = original + QStringLiteral("/.zephrune-lock");
    // The holder's five lines, then the lines given.
    const auto lock = [&lines](const QList<QByteArray>& more) {
        return (lines.mid(0, 5) + more).join('\n') + '\n';
    };
    struct Case {
        const char* name;
        // The lock written into the folder `folder`; empty: a hard link to the original's.
        std::function<QByteArray(const QString& folder)> bytes;
        State state;
    };
    const std::vector<Case> cases = {
        {"naming this very folder",
         [&](const QString& folder) {
             return lock({"folder " + statLine(folder), ownNamespaceLine()});
         },
         State::Held},
        {"naming no folder", [&](const QString&) { return lock({ownNamespaceLine()}); },
         State::Held},
        {"naming the holder's folder (a copy)",
         [&](const QString&) {
             return lock({lines[5], ownNamespaceLine()});
         },
         State::Held},
        {"a hard link to the holder's lock (cp -al)", [](const QString&) { return QByteArray(); },
         State::Held},
        // Naming this very folder on a local file system, and its own file, locked by no process:
        // its holder, wherever it runs, would hold it locked. Free by its own evidence.
        {"naming this folder, of no namespace",
         [&](const QString& folder) {
             return lock({"folder " + statLine(folder), ownFileLine(folder)});
         },
         State::Held},
        {"naming this folder, of another namespace",
         [&](const QString& folder) {
             return lock(
                 {"folder " + statLine(folder), processNamespaceLine({1, 2}), ownFileLine(folder)});
         },
         State::Held},
        // Naming another folder (the holder's), which may be this one under another name.
        {"naming another folder, of an earlier version (no namespace)",
         [&](const QString&) { return lock({lines[5]}); }, State::HolderOutOfSight},
        {"naming another folder, of another namespace",
         [&](const QString&) {
             return lock({lines[5], processNamespaceLine({1, 2})});
         },
         listsEveryProcess() ? State::Held : State::HolderOutOfSight}, // {1, 2} has no process
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.path() + QStringLiteral("/.zephrune-lock");
        QByteArray bytes = c.bytes(dir.path());
        if (bytes.isEmpty()) {
            ASSERT_EQ(::link(QFile::encodeName(originalLock).constData(),
                             QFile::encodeName(path).constData()),
                      0);
            bytes = lockLines(original).join('\n') + '\n';
        } else {
            writeFile(path, bytes);
        }
        {
            const DataFolderLock lock(dir.path(), [] {});
            EXPECT_EQ(lock.state(), c.state);
            if (c.state == State::Held) {
                const QList<QByteArray> taken = lockLines(dir.path());
                ASSERT_EQ(taken.size(), 9);
                EXPECT_EQ(taken[5], "folder " + statLine(dir.path()));
            } else {
                EXPECT_EQ(lock.holderProcess(), getpid());
                EXPECT_EQ(entryPrint(path), QStringLiteral("file ") + bytes.toHex());
            }
        }
        EXPECT_EQ(lockLines(original), lines) << "the holder's lock is left as it was";
        EXPECT_EQ(QDir(dir.path())
                      .entryList({QStringLiteral(".write-test.*")}, QDir::Hidden | QDir::Files),
                  QStringList{});
    }
    EXPECT_EQ(held.state(), State::Held);
}

// A process number is read only in the namespace that gave it: over the numbers a lock may name
// (a process gone, the kernel thread 2, init 1, a running copy of this program, this very process)
// and the namespaces it may name (this one as stat(1) tells it, another, none: an earlier
// version's), with the file held locked or not by a program, the lock is free only where its
// holder is gone in its namespace (this one; this process unless it holds the file; or one of no
// process where all are listed); a number of another namespace, or of none, is never "gone"
// otherwise: held locked it refuses, else it is asked about; an earlier version's lock whose
// process of this namespace holds that very file open is held by it.
TEST(DataFolderLock, AProcessNumberIsReadOnlyInItsNamespace) {
    enum class Number { Gone, KernelThread, Init, RunningCopy, ThisProcess };
    enum class Space { This, Another, None };
    const pid_t running = childUntilKilled();
    ASSERT_GT(running, 0);
    const qint64 gone = endedProcess();
    const QByteArray program =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName().toUtf8();
    const std::vector<std::pair<Number, qint64>> numbers = {{Number::Gone, gone},
                                                            {Number::KernelThread, 2},
                                                            {Number::Init, 1},
                                                            {Number::RunningCopy, running},
                                                            {Number::ThisProcess, getpid()}};
    // Init runs another program; where /proc does not tell which (it may not be looked at, even by
    // root, in a container), it counts as running, as a process of another user does.
    const bool initTold = !QFile::symLinkTarget(QStringLiteral("/proc/1/exe")).isEmpty();
    const bool every = listsEveryProcess();
    for (const auto& [number, process] : numbers) {
        for (const Space space : {Space::This, Space::Another, Space::None}) {
            for (const bool locked : {false, true}) {
                SCOPED_TRACE("process " + std::to_string(process) + ", namespace " +
                             std::to_string(static_cast<int>(space)) +
                             (locked ? ", held locked" : ""));
                QTemporaryDir dir;
                ASSERT_TRUE(dir.isValid());
                const QString path = dir.path() + QStringLiteral("/.zephrune-lock");
                QByteArray bytes = QByteArray::number(process) + '\n' + program + '\n' +
                                   QSysInfo::machineHostName().toUtf8() + '\n' +
                                   QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() +
                                   '\n';
                if (space == Space::This) {
                    bytes += ownNamespaceLine() + '\n';
                } else if (space == Space::Another) {
                    bytes += processNamespaceLine({1, 2}) + '\n';
                }
                writeFile(path, bytes);
                const int holding =
                    locked ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC) : -1;
                ASSERT_TRUE(!locked || ::flock(holding, LOCK_EX | LOCK_NB) == 0);
                const bool runs = space != Space::Another &&
                                  (number == Number::RunningCopy ||
                                   (number == Number::ThisProcess && locked) || // holds the file
                                   (number == Number::Init && !initTold));
                // An earlier version's lock is placed here by its process holding the very file;
                // no namespace {1, 2} exists: where every process is listed, it has no process.
                const bool placed =
                    space == Space::This || (space == Space::Another && every) ||
                    (space == Space::None && locked && number == Number::ThisProcess);
                const State expected =
                    !placed  ? (locked ? State::HeldOutOfSight : State::HolderOutOfSight)
                    : runs   ? State::HeldElsewhere
                    : locked ? State::HeldOutOfSight
                             : State::Held;
                {
                    const DataFolderLock lock(dir.path(), [] {});
                    EXPECT_EQ(lock.state(), expected);
                    if (expected != State::Held) {
                        EXPECT_EQ(lock.holderProcess(), process);
                        EXPECT_EQ(entryPrint(path), QStringLiteral("file ") + bytes.toHex());
                    } else {
                        EXPECT_EQ(lockLines(dir.path()).value(0),
                                  QByteArray::number(qint64{getpid()}));
                    }
                }
                if (holding >= 0) {
                    ::close(holding);
                }
            }
        }
    }
    kill(running, SIGKILL);
    ASSERT_EQ(waitpid(running, nullptr, 0), running);
}

// The namespace a lock is written in is this process's, as stat(1) tells of /proc/<pid>/ns/pid,
// and this process's /proc lists its own numbers (the tests run outside any sandbox of their own).
TEST(DataFolderLock, TheLockNamesItsNamespace) {
    const std::optional<ProcessNamespace> space = ownProcessNamespace();
    ASSERT_TRUE(space.has_value());
    EXPECT_EQ(processNamespaceLine(*space), ownNamespaceLine());
    EXPECT_TRUE(procListsOwnNamespace());
}

// Every number of the folder's and the namespace's lines is checked: written as the writer writes
// it (decimal, no sign, no leading zero, at most 20 digits, at most 2^64 - 1), from 0 to the
// largest 64-bit number, it is read back; anything else makes the lock one that cannot be read,
// never a copy's lock taken over nor another folder's. A lock of another computer is never judged
// by its folder.
// The line that says what a lock's writer could not read is read back as written, for every
// choice of what it names, and a damaged one (a word unknown, twice or out of order, blanks where
// none belong, the line twice) makes the lock one that cannot be read. A lock that names no
// namespace because its writer could not read it is told apart from an earlier version's.
TEST(DataFolderLock, TheUnreadLineIsCheckedAndToldApartFromAnEarlierVersion) {
    for (int named = 1; named < 8; ++named) {
        UnreadEvidence unread;
        unread.boot = (named & 1) != 0;
        unread.processNamespace = (named & 2) != 0;
        unread.start = (named & 4) != 0;
        const QByteArray line = unreadLine(unread);
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(readUnreadLine(line), std::optional<UnreadEvidence>(unread));
    }
    EXPECT_EQ(unreadLine({true, true, true}), "unread boot pidns start");

    const qint64 gone = endedProcess();
    const QByteArray head = lockTextWithoutNamespace(gone, QSysInfo::machineHostName());
    const char* damaged[] = {
        "unread",
        "unread ",
        "unread folder",
        "unread pidns pidns",
        "unread start pidns",
        "unread pidns boot",
        "unread  pidns",
        "unread pidns ",
        "unread pidns\tstart",
        "unread Pidns",
        "unread pidns\nunread start", // twice
    };
    for (const char* line : damaged) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(QByteArray(line).contains('\n') ? false : readUnreadLine(line).has_value());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.path() + QStringLiteral("/.zephrune-lock");
        writeFile(path, head + line + '\n');
        EXPECT_EQ(readLockFile(path, [] {}).kind, Kind::Unreadable);
    }

    // Naming no folder, whose process is gone: the holder stays unknown, for the reason read.
    for (const bool unread : {false, true}) {
        SCOPED_TRACE(unread ? "its writer could not read its namespace" : "an earlier version's");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.path() + QStringLiteral("/.zephrune-lock");
        writeFile(path, head + (unread ? QByteArray("unread pidns start\n") : QByteArray()));
        const DataFolderLock lock(dir.path(), [] {});
        EXPECT_EQ(lock.state(), State::HolderOutOfSight);
        EXPECT_EQ(lock.holderUnknown(), unread ? DataFolderLock::Unknown::NamespaceNotRead
                                               : DataFolderLock::Unknown::NamespaceNotNamed);
    }
}

TEST(DataFolderLock, EveryNumberOfTheFoldersAndNamespacesLinesIsChecked) {
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    for (const LockedFolder folder :
         {LockedFolder{0, 0}, LockedFolder{1, 2}, LockedFolder{kLargest, kLargest},
          LockedFolder{64769, 1234567}, LockedFolder{kLargest - 1, 9999999999}}) {
        const QByteArray line = lockedFolderLine(folder);
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(readLockedFolderLine(line), std::optional<LockedFolder>(folder));
        const QByteArray spaceLine = processNamespaceLine({folder.device, folder.inode});
        EXPECT_EQ(readProcessNamespaceLine(spaceLine),
                  std::optional<ProcessNamespace>({folder.device, folder.inode}));
        EXPECT_EQ(spaceLine, "pidns" + line.mid(6));
    }
    EXPECT_EQ(lockedFolderLine({kLargest, 0}), "folder 18446744073709551615 0");

    const QByteArray head = lockTextWithoutNamespace(getpid(), QSysInfo::machineHostName());
    const char* damaged[] = {
        "folder 18446744073709551616 1",  // one past the largest
        "folder 99999999999999999999 1",  // 20 digits, too large
        "folder 1 184467440737095516150", // 21 digits
        "folder -1 2",
        "folder +1 2",
        "folder 01 2",
        "folder 1 2 3",
        "folder 1",
        "folder  1 2",
        "folder 1 2 ",
        "folder a b",
        "folder 0x10 2",
        "folder 1\t2",
        "folder 1 2\nfolder 1 2", // twice
    };
    std::vector<QByteArray> lines;
    for (const char* line : damaged) {
        lines.push_back(line);
        lines.push_back(QByteArray(line).replace("folder", "pidns"));
    }
    for (const QByteArray& line : lines) {
        SCOPED_TRACE(line.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.path() + QStringLiteral("/.zephrune-lock");
        const QByteArray bytes = head + line + '\n';
        writeFile(path, bytes);
        int pauses = 0;
        const LockFileReading reading = readLockFile(path, [&pauses] { ++pauses; });
        EXPECT_EQ(reading.kind, Kind::Unreadable);
        EXPECT_EQ(pauses, 1);
        DataFolderLock lock(dir.path(), [] {});
        EXPECT_EQ(lock.state(), State::Unreadable);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes) << "left as it was";
    }

    // A lock of another machine that bears this computer's name (two computers of one name sharing
    // the folder over the network) names a folder as that machine sees it: it is not a copy's, and
    // its running holder keeps it.
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.path() + QStringLiteral("/.zephrune-lock"),
                  QByteArray::number(qint64{getpid()}) + "\nZephrune\n" +
                      QSysInfo::machineHostName().toUtf8() + "\nnot-this-machine\nnot-this-boot\n" +
                      lockedFolderLine({1, 2}) + '\n');
        EXPECT_EQ(DataFolderLock(dir.path(), [] {}).state(), State::HeldElsewhere);
    }
    // Another computer's lock names a folder of that computer: it is asked about, never taken.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.path() + QStringLiteral("/.zephrune-lock"),
              kForeignLock + lockedFolderLine({1, 2}) + '\n');
    EXPECT_EQ(DataFolderLock(dir.path(), [] {}).state(), State::HeldOnOtherComputer);
}
} // namespace
} // namespace zephrune
