#include "data/lock/data_folder_lock.h"

#include "data/data_folder_lock_fixtures.h"
#include "support/files.h"
#include "support/hostile_files.h"
#include "support/lock_files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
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
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using testing::endedProcess;
using testing::entryPrint;
using testing::kForeignLock;
using testing::lockTextWithoutNamespace;
using testing::ownNamespaceLine;
using testing::writeFile;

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

// A lock as it is written now, in this process's namespace.
QByteArray lockText(qint64 process, const QString& host) {
    return lockTextWithoutNamespace(process, host) + ownNamespaceLine() + '\n';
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

} // namespace
} // namespace zephrune
