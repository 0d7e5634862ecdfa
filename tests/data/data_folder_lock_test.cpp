#include "data/data_folder_lock.h"
#include "data/lock_holder.h"

#include "support/files.h"
#include "support/hostile_files.h"
#include "support/lock_files.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using testing::entryPrint;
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

// A second instance on one data folder is refused while the first runs; once the first has been
// killed (SIGKILL: it could not remove its lock), the folder is taken over.
TEST(DataFolderLock, ASecondInstanceIsRefusedUntilTheFirstHasDied) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t first = fork();
    if (first == 0) {
        const DataFolderLock lock(dir.path());
        const char held = lock.state() == DataFolderLock::State::Held ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        pause(); // until killed
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');

    {
        const DataFolderLock second(dir.path());
        EXPECT_EQ(second.state(), DataFolderLock::State::HeldElsewhere);
        EXPECT_EQ(second.holderProcess(), first);
    }

    kill(first, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    close(ready[0]);
    close(ready[1]);
    const DataFolderLock taken(dir.path());
    EXPECT_EQ(taken.state(), DataFolderLock::State::Held);
    // Within one process too, a second lock of the same folder is refused.
    EXPECT_EQ(DataFolderLock(dir.path()).state(), DataFolderLock::State::HeldElsewhere);
}

// The lock a program killed on another computer leaves in a data folder carried away on a USB
// stick: it names that computer, so this one cannot tell whether that program still runs, and
// never takes it over by itself, however old the file and whatever its process number. Taken
// over on request, the lock names this computer and this process.
TEST(DataFolderLock, ALockOfAnotherComputerIsTakenOverOnlyOnRequest) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/.zephrune-lock");
    // As a lock is written: process, program, host name, machine id, boot id.
    const QByteArray foreign("4242\nZephrune\nchart-room-pc\nnot-this-machine\nnot-this-boot\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(foreign);
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addYears(-2),
                                     QFileDevice::FileModificationTime));
    }
    ASSERT_NE(QSysInfo::machineHostName(), QStringLiteral("chart-room-pc"));

    DataFolderLock lock(dir.path());
    EXPECT_EQ(lock.state(), DataFolderLock::State::HeldOnOtherComputer);
    EXPECT_EQ(lock.holderHost(), QStringLiteral("chart-room-pc"));
    EXPECT_EQ(lock.holderProcess(), 4242);
    EXPECT_EQ(lock.path(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), foreign) << "left as it was";
    file.close();
    EXPECT_EQ(DataFolderLock(dir.path()).state(), DataFolderLock::State::HeldOnOtherComputer);

    ASSERT_TRUE(lock.takeOver());
    EXPECT_EQ(lock.state(), DataFolderLock::State::Held);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0].toLongLong(), static_cast<qint64>(getpid()));
    EXPECT_EQ(QString::fromUtf8(lines[2]), QSysInfo::machineHostName());
    // Held now: a second instance is refused as one of this computer.
    EXPECT_EQ(DataFolderLock(dir.path()).state(), DataFolderLock::State::HeldElsewhere);
    EXPECT_FALSE(DataFolderLock(dir.path()).takeOver());
}

// ---- What stands in the lock's place ----------------------------------------------------------

// The line of this process's namespace, as stat(1) tells of its /proc/<pid>/ns/pid.
QByteArray ownNamespaceLine() {
    return "pidns " + statLine(QStringLiteral("/proc/%1/ns/pid").arg(getpid()));
}

// A lock as an earlier version wrote it: process, program, host name, machine id, boot id.
QByteArray lockTextWithoutNamespace(qint64 process, const QString& host) {
    return QByteArray::number(process) + "\nZephrune\n" + host.toUtf8() + '\n' +
           QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
}

// A lock as it is written now, in this process's namespace.
QByteArray lockText(qint64 process, const QString& host) {
    return lockTextWithoutNamespace(process, host) + ownNamespaceLine() + '\n';
}

const QByteArray kForeignLock("4242\nZephrune\nchart-room-pc\nnot-this-machine\nnot-this-boot\n");

// The number of a process of this computer that no longer runs: a child that has ended.
qint64 endedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return child;
}

// Runs `work` in a child process that is stopped after a few seconds and given at most 2 GiB:
// true when it ended by itself. A start that waits on a FIFO or reads /dev/zero to its end fails
// here instead of hanging the test or filling the memory.
bool endsPromptly(const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(10);
#ifndef __SANITIZE_ADDRESS__
        const rlimit memory{rlim_t{2} << 30, rlim_t{2} << 30};
        setrlimit(RLIMIT_AS, &memory);
#endif
        work();
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using Kind = LockFileReading::Kind;
using State = DataFolderLock::State;

// One thing in the lock's place, made by `make` in the data folder (what it returns is kept alive
// while the lock is read), and what the reader and the lock make of it.
struct LockCase {
    const char* name;
    std::function<std::unique_ptr<DataFolderLock>(const QString& folder, const QString& lock)> make;
    Kind kind;
    int pauses;  // waits of the reader before its second reading
    State state; // of a DataFolderLock of the folder
    std::function<qint64()> holder = [] { return qint64{0}; };
    QString host = {};
    // Done during the reader's wait (a lock being written); nothing when empty.
    std::function<void(const QString& lock)> duringPause = {};
    bool left = true; // the entry is left as it was (or as the wait made it)
};

std::unique_ptr<DataFolderLock> noHolder() {
    return nullptr;
}

std::vector<LockCase> lockCases() {
    const QString thisHost = QSysInfo::machineHostName();
    const auto file = [](QByteArray bytes) {
        return [bytes](const QString&, const QString& lock) {
            writeFile(lock, bytes);
            return noHolder();
        };
    };
    const auto hostile = [](testing::Hostile kind) {
        return [kind](const QString&, const QString& lock) {
            testing::makeHostileFile(lock, kind, 0);
            return noHolder();
        };
    };
    const qint64 ended = endedProcess();
    return {
        {"an empty file (a power cut just after its creation)", file({}), Kind::Unreadable, 1,
         State::Unreadable},
        {"zeros (a power cut before its data reached the disk)", file(QByteArray(60, '\0')),
         Kind::Unreadable, 1, State::Unreadable},
        {"garbage", file(QByteArray::fromHex("ff fe 0a 89 50 4e 47 0d 0a 1a 0a")), Kind::Unreadable,
         1, State::Unreadable},
        {"cut short", file(kForeignLock.left(20)), Kind::Unreadable, 1, State::Unreadable},
        {"a process number that is not one", file("-12\nZephrune\nchart-room-pc\n"),
         Kind::Unreadable, 1, State::Unreadable},
        {"larger than any lock", file(kForeignLock + QByteArray(8192, 'x') + '\n'),
         Kind::Unreadable, 1, State::Unreadable},
        {"a link that leads nowhere",
         [](const QString& folder, const QString& lock) {
             EXPECT_TRUE(QFile::link(folder + QStringLiteral("/nowhere"), lock));
             return noHolder();
         },
         Kind::Unreadable, 1, State::Unreadable},
        {"an empty folder",
         [](const QString&, const QString& lock) {
             EXPECT_TRUE(QDir().mkdir(lock));
             return noHolder();
         },
         Kind::Folder, 0, State::EmptyFolder},
        {"a folder that holds a file",
         [](const QString&, const QString& lock) {
             EXPECT_TRUE(QDir().mkdir(lock));
             writeFile(lock + QStringLiteral("/notes.txt"), "keep me\n");
             return noHolder();
         },
         Kind::Folder, 0, State::Folder},
        {"a FIFO", hostile(testing::Hostile::Fifo), Kind::NotRegular, 0, State::NotRegular},
        {"a link to /dev/zero", hostile(testing::Hostile::LinkToDevZero), Kind::NotRegular, 0,
         State::NotRegular},
        {"a lock being written, whole after the wait", file({}), Kind::Valid, 1,
         State::HeldOnOtherComputer, [] { return qint64{4242}; }, QStringLiteral("chart-room-pc"),
         [](const QString& lock) {
             QFile file(lock);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write(kForeignLock);
         }},
        {"the lock of another program running on this computer",
         [](const QString& folder, const QString&) {
             auto held = std::make_unique<DataFolderLock>(folder, [] {});
             EXPECT_EQ(held->state(), State::Held);
             return held;
         },
         Kind::Valid, 0, State::HeldElsewhere, [] { return qint64{getpid()}; }, thisHost},
        {"the lock of a program of this computer that no longer runs",
         file(lockText(ended, thisHost)),
         Kind::Valid,
         0,
         State::Held,
         [ended] { return ended; },
         thisHost,
         {},
         false},
        {"the lock of a program that no longer runs, of an earlier version (no namespace)",
         file(lockTextWithoutNamespace(ended, thisHost)), Kind::Valid, 0, State::HolderOutOfSight,
         [ended] { return ended; }, thisHost},
        {"the lock of another computer", file(kForeignLock), Kind::Valid, 0,
         State::HeldOnOtherComputer, [] { return qint64{4242}; }, QStringLiteral("chart-room-pc")},
    };
}

// A data folder with the case's thing in the lock's place.
struct CaseFolder {
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    QString path() const { return dir->path(); }
    QString lock() const { return dir->path() + QStringLiteral("/.zephrune-lock"); }
    std::unique_ptr<DataFolderLock> holder;
};

CaseFolder makeCaseFolder(const LockCase& lockCase) {
    CaseFolder folder;
    EXPECT_TRUE(folder.dir->isValid());
    folder.holder = lockCase.make(folder.path(), folder.lock());
    return folder;
}

// Every thing that may stand in the lock's place: the reader opens only a regular file (a FIFO
// is never opened, so the start cannot wait on it; /dev/zero is never read), reads a lock that
// cannot be read a second time after its wait, and the lock leaves all it cannot use as it was,
// so that the start can tell the user and name the file: none reads as "already running (process
// 0)", and neither the FIFO nor /dev/zero hangs the start. Each case is first run in a child
// process that is stopped if it does not end.
TEST(DataFolderLock, WhatStandsInTheLocksPlaceIsReadWithoutBlockingAndLeftAlone) {
    for (const LockCase& lockCase : lockCases()) {
        SCOPED_TRACE(lockCase.name);
        const auto pauseOf = [&lockCase](const QString& lock, int& pauses) {
            return [&lockCase, lock, &pauses] {
                ++pauses;
                if (lockCase.duringPause) {
                    lockCase.duringPause(lock);
                }
            };
        };
        // The reader.
        {
            const CaseFolder probe = makeCaseFolder(lockCase);
            ASSERT_TRUE(endsPromptly([&probe] { readLockFile(probe.lock(), [] {}); }))
                << "the reader waited or read without end";
            const CaseFolder folder = makeCaseFolder(lockCase);
            int pauses = 0;
            const LockFileReading reading =
                readLockFile(folder.lock(), pauseOf(folder.lock(), pauses));
            EXPECT_EQ(reading.kind, lockCase.kind);
            EXPECT_EQ(pauses, lockCase.pauses);
            EXPECT_EQ(reading.process, lockCase.holder());
            EXPECT_EQ(reading.host, lockCase.host);
            EXPECT_EQ(reading.emptyFolder, lockCase.state == State::EmptyFolder);
        }
        // The lock.
        {
            const CaseFolder probe = makeCaseFolder(lockCase);
            ASSERT_TRUE(endsPromptly([&probe] { DataFolderLock(probe.path(), [] {}); }))
                << "the lock waited or read without end";
        }
        const CaseFolder folder = makeCaseFolder(lockCase);
        const QString before = entryPrint(folder.lock());
        int pauses = 0;
        const DataFolderLock lock(folder.path(), pauseOf(folder.lock(), pauses));
        EXPECT_EQ(lock.state(), lockCase.state);
        EXPECT_EQ(lock.path(), folder.lock());
        EXPECT_EQ(lock.holderProcess(), lockCase.state == State::Held ? 0 : lockCase.holder());
        EXPECT_EQ(lock.canTakeOver(), lockCase.state == State::HeldOnOtherComputer ||
                                          lockCase.state == State::HolderOutOfSight ||
                                          lockCase.state == State::Unreadable ||
                                          lockCase.state == State::EmptyFolder);
        if (lockCase.duringPause) {
            EXPECT_EQ(entryPrint(folder.lock()), QStringLiteral("file ") + kForeignLock.toHex());
        } else if (lockCase.left) {
            EXPECT_EQ(entryPrint(folder.lock()), before) << "left as it was";
        }
        if (before == QStringLiteral("fifo")) {
            // Nobody holds the FIFO open for reading: a writer that does not wait finds no reader.
            errno = 0;
            const int writer =
                ::open(QFile::encodeName(folder.lock()).constData(), O_WRONLY | O_NONBLOCK);
            EXPECT_EQ(writer, -1);
            EXPECT_EQ(errno, ENXIO);
        }
    }
}

// Taking over removes only what the user was asked about and what no program holds: an empty
// lock file that a program holds locked (a program locks its file before it writes it: one
// starting this very moment) is left until it lets go; a folder that has gained a file meanwhile
// is left; a link that leads nowhere is removed, not what it names.
TEST(DataFolderLock, TakingOverRemovesOnlyWhatNoProgramHolds) {
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.path() + QStringLiteral("/.zephrune-lock");
        writeFile(path, QByteArray());
        const int writing = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(writing, 0);
        ASSERT_EQ(::flock(writing, LOCK_EX | LOCK_NB), 0);
        DataFolderLock lock(dir.path(), [] {});
        ASSERT_EQ(lock.state(), State::Unreadable);
        EXPECT_FALSE(lock.takeOver());
        EXPECT_EQ(lock.state(), State::Unreadable);
        EXPECT_EQ(entryPrint(path), QStringLiteral("file ")) << "left while it is held";
        ::close(writing);
        EXPECT_TRUE(lock.takeOver());
        EXPECT_EQ(lock.state(), State::Held);
    }
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.path() + QStringLiteral("/.zephrune-lock");
        ASSERT_TRUE(QDir().mkdir(path));
        DataFolderLock lock(dir.path(), [] {});
        ASSERT_EQ(lock.state(), State::EmptyFolder);
        writeFile(path + QStringLiteral("/chart.txt"), "kept\n");
        EXPECT_FALSE(lock.takeOver());
        EXPECT_EQ(lock.state(), State::Folder);
        EXPECT_EQ(entryPrint(path), QStringLiteral("folder of chart.txt"));
    }
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.path() + QStringLiteral("/.zephrune-lock");
        const QString named = dir.path() + QStringLiteral("/gone");
        ASSERT_TRUE(QFile::link(named, path));
        DataFolderLock lock(dir.path(), [] {});
        ASSERT_EQ(lock.state(), State::Unreadable);
        EXPECT_TRUE(lock.takeOver());
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_FALSE(QFile::exists(named));
    }
}

// A data folder in which the lock's place cannot be looked at is not said to hold a damaged lock
// (a take-over of it could only fail): it is its own state with the system's error number;
// nothing is read again after a wait, made, removed or taken.
// A lock path longer than a path may be binds every user; a folder that cannot be entered binds
// every user but root (passed over as root).
TEST(DataFolderLock, APlaceThatCannotBeLookedAtIsNeitherDamagedNorTaken) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    struct Case {
        std::string name;
        QString folder;
        int errorNumber;
    };
    std::vector<Case> cases = {
        {"a lock path longer than a path may be", testing::makeFolderOfPathLength(top.path(), 4090),
         ENAMETOOLONG},
    };
    const QString shut = top.filePath(QStringLiteral("shut"));
    ASSERT_TRUE(QDir().mkdir(shut));
    ASSERT_EQ(::chmod(QFile::encodeName(shut).constData(), 0600), 0);
    if (::geteuid() != 0) {
        cases.push_back({"a data folder that cannot be entered", shut, EACCES});
    } else {
        std::printf("passed over: a data folder that cannot be entered: root may enter it\n");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.folder + QStringLiteral("/.zephrune-lock");
        int pauses = 0;
        const LockFileReading reading = readLockFile(path, [&pauses] { ++pauses; });
        EXPECT_EQ(reading.kind, Kind::Unseen);
        EXPECT_EQ(reading.errorNumber, c.errorNumber);
        EXPECT_EQ(pauses, 0);
        DataFolderLock lock(c.folder, [&pauses] { ++pauses; });
        EXPECT_EQ(lock.state(), State::Unseen);
        EXPECT_EQ(lock.errorNumber(), c.errorNumber);
        EXPECT_EQ(lock.path(), path);
        EXPECT_FALSE(lock.canTakeOver());
        EXPECT_FALSE(lock.takeOver());
        EXPECT_EQ(lock.state(), State::Unseen);
        EXPECT_EQ(pauses, 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(shut).constData(), 0755), 0);
    EXPECT_TRUE(QDir(shut).isEmpty());
    EXPECT_TRUE(QDir(cases.front().folder).isEmpty());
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
    ASSERT_EQ(lines.size(), 8) << lines.join('|').toStdString();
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
        ASSERT_EQ(copyLines.size(), 8);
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
// version's, another namespace's) proves nothing and is left, for the user to be asked.
TEST(DataFolderLock, ALockWhoseHolderIsProvedElsewhereIsFreeWhateverItsLinesSay) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString original = top.filePath(QStringLiteral("original"));
    ASSERT_TRUE(QDir().mkpath(original));
    const DataFolderLock held(original);
    ASSERT_EQ(held.state(), State::Held);
    const QList<QByteArray> lines = lockLines(original);
    ASSERT_EQ(lines.size(), 8);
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
        {"naming this folder, of an earlier version (no namespace)",
         [&](const QString& folder) { return lock({"folder " + statLine(folder)}); },
         State::HolderOutOfSight},
        {"naming this folder, of another namespace",
         [&](const QString& folder) {
             return lock({"folder " + statLine(folder), processNamespaceLine({1, 2})});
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
                ASSERT_EQ(taken.size(), 8);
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
