// A lock whose holder cannot be seen from here proves itself free only as the very file its maker
// made: nobody holding a copy put at its name (cp then mv, a backup or a synchronisation that
// keeps the file's time) locked proves nothing, and neither does a lock that names no file of its
// own; a killed holder's own lock, untouched, is still free by itself.
#include "data/lock/data_folder_lock.h"

#include "data/data_folder_lock_fixtures.h"
#include "support/files.h"
#include "support/hostile_files.h"
#include "support/lock_files.h"

#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace lock_file_identity_test {
namespace {

using State = DataFolderLock::State;
using testing::entryPrint;
using testing::statLine;

// The device and inode of `path`, as stat(1) tells them (a program apart from this one).
std::optional<LockedFile> fileOf(const QString& path) {
    const QList<QByteArray> numbers = statLine(path).split(' ');
    if (numbers.size() != 2) {
        return std::nullopt;
    }
    return LockedFile{numbers[0].toULongLong(), numbers[1].toULongLong()};
}

// What is done to the lock's file once written.
enum class Afterwards {
    Untouched,        // as a killed holder left it
    CopiedOver,       // cp then mv
    CopiedKeepingTime // a backup put back by a synchronisation (rsync -t), the file's time kept
};

// Over what a lock names of its own file (the very file, the same inode on another device, none)
// and what became of the file (untouched, replaced by a copy, with or without its time), a lock
// whose holder cannot be seen here (its writer could read no namespace of its own), naming this
// very folder on a local file system, that nobody holds locked: it is free only as its maker's own
// file; else the start asks, saying why, and leaves the file at the name as it is. Held locked, or
// naming another folder, it is judged as before.
TEST(DataFolderLock, ALockProvesItselfFreeOnlyAsTheFileItsMakerMade) {
    enum class Named { OwnFile, OtherDevice, None };
    struct Case {
        const char* name;
        Named named;
        Afterwards afterwards;
        bool heldLocked;
        bool otherFolder; // the lock names another folder
        State state;
        LockFileEvidence evidence; // when asked
    };
    const std::vector<Case> cases = {
        {"its maker's file, untouched (a killed holder's)", Named::OwnFile, Afterwards::Untouched,
         false, false, State::Held, LockFileEvidence::ProvesFree},
        {"a copy put at its name (cp, mv)", Named::OwnFile, Afterwards::CopiedOver, false, false,
         State::HolderOutOfSight, LockFileEvidence::FileReplaced},
        {"a copy keeping its time (rsync -t)", Named::OwnFile, Afterwards::CopiedKeepingTime, false,
         false, State::HolderOutOfSight, LockFileEvidence::FileReplaced},
        {"its inode on another device", Named::OtherDevice, Afterwards::Untouched, false, false,
         State::HolderOutOfSight, LockFileEvidence::FileReplaced},
        {"naming no file (an earlier version's)", Named::None, Afterwards::Untouched, false, false,
         State::HolderOutOfSight, LockFileEvidence::FileNotNamed},
        {"naming no file, copied over", Named::None, Afterwards::CopiedOver, false, false,
         State::HolderOutOfSight, LockFileEvidence::FileNotNamed},
        {"its maker's file, held locked", Named::OwnFile, Afterwards::Untouched, true, false,
         State::HeldOutOfSight, LockFileEvidence::NotWeighed},
        {"a copy, held locked", Named::OwnFile, Afterwards::CopiedOver, true, false,
         State::HeldOutOfSight, LockFileEvidence::NotWeighed},
        {"its maker's file, naming another folder", Named::OwnFile, Afterwards::Untouched, false,
         true, State::HolderOutOfSight, LockFileEvidence::NotWeighed},
    };
    const qint64 gone = testing::endedProcess();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QTemporaryDir elsewhere;
        ASSERT_TRUE(elsewhere.isValid());
        const QString path = testing::lockOf(dir.path());
        // Made first, so that the lock can name the file it is written into.
        testing::writeFile(path, QByteArray());
        const std::optional<LockedFile> made = fileOf(path);
        ASSERT_TRUE(made.has_value());
        QByteArray bytes = testing::lockTextWithoutNamespace(gone, QSysInfo::machineHostName()) +
                           "folder " + statLine(c.otherFolder ? elsewhere.path() : dir.path()) +
                           "\nunread pidns start\n";
        if (c.named == Named::OwnFile) {
            bytes += lockedFileLine(*made) + '\n';
        } else if (c.named == Named::OtherDevice) {
            bytes += lockedFileLine({made->device + 1, made->inode}) + '\n';
        }
        testing::writeFile(path, bytes); // in place: the same file
        ASSERT_EQ(fileOf(path), made);
        if (c.afterwards != Afterwards::Untouched) {
            ASSERT_TRUE(testing::copyOver(path, c.afterwards == Afterwards::CopiedKeepingTime
                                                    ? testing::CopyOver::KeepingTime
                                                    : testing::CopyOver::CpThenMv));
            ASSERT_NE(fileOf(path), made);
        }
        const std::optional<LockedFile> standing = fileOf(path);
        const int holding =
            c.heldLocked ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC) : -1;
        ASSERT_TRUE(!c.heldLocked || ::flock(holding, LOCK_EX | LOCK_NB) == 0);
        {
            const DataFolderLock lock(dir.path(), [] {});
            EXPECT_EQ(lock.state(), c.state);
            if (c.state == State::Held) {
                const LockFileReading taken = readLockFile(path, [] {});
                EXPECT_EQ(taken.process, ::getpid());
                EXPECT_EQ(taken.file, fileOf(path)) << "the new lock names its own file";
            } else {
                EXPECT_EQ(lock.holderProcess(), gone);
                EXPECT_EQ(lock.holderUnknown(), DataFolderLock::Unknown::NamespaceNotRead);
                EXPECT_EQ(lock.lockFileEvidence(), c.evidence);
                EXPECT_EQ(entryPrint(path), QStringLiteral("file ") + bytes.toHex());
                EXPECT_EQ(fileOf(path), standing) << "the file at the name is left";
            }
        }
        if (holding >= 0) {
            ::close(holding);
        }
    }
}

// The lock a start makes names its own file as it stands at the name, on its own line after every
// line an earlier version knows: such a reader passes over it, and one that sees it twice or
// damaged reads no lock.
TEST(DataFolderLock, TheLockNamesItsOwnFileOnALineEarlierVersionsPassOver) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = testing::lockOf(dir.path());
    QByteArray bytes;
    {
        const DataFolderLock lock(dir.path(), [] {});
        ASSERT_EQ(lock.state(), State::Held);
        const LockFileReading reading = readLockFile(path, [] {});
        ASSERT_EQ(reading.kind, LockFileReading::Kind::Valid);
        EXPECT_EQ(reading.file, fileOf(path));
        bytes = testing::bytesOf(path);
        EXPECT_TRUE(bytes.endsWith('\n' + lockedFileLine(*fileOf(path)) + '\n'))
            << bytes.toStdString();
    }
    const QByteArray line = lockedFileLine({7, 9});
    EXPECT_EQ(line, "file 7 9");
    EXPECT_EQ(readLockedFileLine(line), std::optional<LockedFile>(LockedFile{7, 9}));
    for (const QByteArray& damaged :
         {QByteArray("file 7"), QByteArray("file 07 9"), QByteArray("file 7 9 1"),
          QByteArray("file -7 9"), QByteArray("file 18446744073709551616 9")}) {
        SCOPED_TRACE(damaged.toStdString());
        EXPECT_EQ(readLockedFileLine(damaged), std::nullopt);
        testing::writeFile(path, bytes + damaged + '\n');
        EXPECT_EQ(readLockFile(path, [] {}).kind, LockFileReading::Kind::Unreadable);
    }
    testing::writeFile(path, bytes + line + '\n');
    EXPECT_EQ(readLockFile(path, [] {}).kind, LockFileReading::Kind::Unreadable) << "twice";
}

} // namespace
} // namespace lock_file_identity_test
} // namespace zephrune
