#include "data/lock/data_folder_lock.h"

#include "data/lock/file_lock_take.h"
#include "data/lock/lock_file_making.h"
#include "data/lock/lock_holder.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephrune {
namespace data_folder_lock {
namespace {

// Removes what stands at the lock's place `path`: the empty folder when `folder`, else the file
// or the link (never what a link leads to). A regular file that a running program holds locked
// (a program locks its file with flock before it writes it) is left, and so is anything else.
// 0 once removed or gone; else why it is left: EWOULDBLOCK (held locked), ENOTEMPTY (a folder
// that holds something now), EEXIST (something else stands there now), or the system's error
// number of the removal (EROFS: a write-protected medium).
int removeLockEntry(const QString& path, bool folder) {
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    if (folder) {
        if (!S_ISDIR(entry.st_mode)) {
            return EEXIST;
        }
        // Fails, leaving it, when it is no longer empty.
        return ::rmdir(name.constData()) == 0 ? 0 : errno == EEXIST ? ENOTEMPTY : errno;
    }
    if (!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode)) {
        return EEXIST;
    }
    struct stat target {};
    const bool regularTarget = ::stat(name.constData(), &target) == 0 && S_ISREG(target.st_mode);
    if (!regularTarget) {
        if (!S_ISLNK(entry.st_mode)) {
            return EEXIST;
        }
        return ::unlink(name.constData()) == 0 ? 0 : errno; // the link only
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = EEXIST;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        if (takeFileLock(fd, LOCK_EX, [fd] { return recordLockedByAnother(fd); }) == EWOULDBLOCK) {
            error = EWOULDBLOCK;
        } else {
            error = ::unlink(name.constData()) == 0 ? 0 : errno;
        }
    }
    closeLettingGo(fd);
    return error;
}

// True when a program holds the lock file of the folder `folder` (a handle) locked: a running
// program of this computer that reached the file under a name that passes its locks on.
bool lockFileHeldLocked(int folder) {
    const int fd =
        ::openat(folder, kLockFileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    const bool held =
        takeFileLock(fd, LOCK_SH, [fd] { return recordLockedByAnother(fd); }) == EWOULDBLOCK;
    closeLettingGo(fd);
    return held;
}

} // namespace
} // namespace data_folder_lock

DataFolderLock::DataFolderLock(const QString& dataFolder, LockRereadPause pause)
    : m_folder(dataFolder), m_path(dataFolder + QLatin1Char('/') + QLatin1String(kLockFileName)),
      m_pause(std::move(pause)) {
    // The folder's handle follows the folder wherever it is moved while the lock is held: the lock
    // is made and given back through it, never by the path.
    m_folderHandle =
        ::open(QFile::encodeName(m_folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    m_folderError = m_folderHandle < 0 ? errno : 0;
    tryLock();
}

DataFolderLock::~DataFolderLock() {
    release();
}

void DataFolderLock::release() {
    if (m_lockHandle >= 0) {
        // The lock is removed from wherever the folder is now, while it still is this lock file:
        // a file that took its place is left.
        removeNameOfFile(m_folderHandle, kLockFileName, m_lockHandle);
        if (m_namedHandle >= 0) {
            ::close(m_namedHandle);
            m_namedHandle = -1;
        }
        closeLettingGo(m_lockHandle); // lets go of the file's locks at once
        m_lockHandle = -1;
    }
    if (m_folderHandle >= 0) {
        ::close(m_folderHandle);
        m_folderHandle = -1;
    }
}

int DataFolderLock::createLockFile() {
    if (m_folderHandle < 0) {
        return m_folderError;
    }
    // The lock names its own file as made, before it bears its name: a file put at the name later
    // is another.
    const int folder = m_folderHandle;
    const MadeLockFile made = makeWholeLockFile(
        m_folderHandle,
        [folder](const struct stat& file) {
            return ownLockBytes(folder, {static_cast<std::uint64_t>(file.st_dev),
                                         static_cast<std::uint64_t>(file.st_ino)});
        },
        m_pause);
    if (made.error != 0) {
        return made.error;
    }
    m_lockHandle = made.handle;
    // Made under another name, the file is held open under its own too: another program's proof
    // of the folder this process holds its lock on reads the names of what it holds open.
    const int named = ::openat(m_folderHandle, kLockFileName,
                               O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    struct stat locked {};
    struct stat opened {};
    if (named >= 0 && ::fstat(m_lockHandle, &locked) == 0 && ::fstat(named, &opened) == 0 &&
        sameFile(locked, opened)) {
        m_namedHandle = named;
    } else if (named >= 0) {
        ::close(named);
    }
    return 0;
}

void DataFolderLock::tryLock() {
    using Kind = LockFileReading::Kind;
    m_holder = 0;
    m_host.clear();
    m_seenHere = 0;
    m_namespaceNamed = false;
    m_unknown = Unknown::None;
    m_evidence = LockFileEvidence::NotWeighed;
    m_errorNumber = 0;
    // The lock is read before it is opened: it is made only when the place is free or holds a
    // whole lock in a regular file that nothing holds on this folder any longer (judgeLockHolder),
    // which is removed first. A lock that comes or goes between the reading and the making is read
    // again, a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const LockFileReading before = readLockFile(m_path, m_pause);
        if (before.kind != Kind::Missing && before.kind != Kind::Valid) {
            adopt(before);
            return;
        }
        if (before.kind == Kind::Valid) {
            if (!isThisComputers(before)) {
                adopt(before);
                return;
            }
            const Judgement judgement = judgeLockHolder(before, m_folderHandle);
            const Holder holder = judgement.holder;
            if (holder != Holder::Gone && holder != Holder::ProvedElsewhere) {
                adoptHeld(before, judgement);
                return;
            }
            if (!removeFreeLock(before, holder)) {
                return;
            }
        }
        const int error = createLockFile();
        if (error == 0) {
            m_state = State::Held;
            return;
        }
        if (error != EEXIST) {
            m_state = State::Unavailable;
            m_errorNumber = error;
            return;
        }
    }
    // Made and removed by others at every try: whether a program holds it cannot be told now.
    m_state = State::Unseen;
    m_errorNumber = EAGAIN;
}

bool DataFolderLock::removeFreeLock(const LockFileReading& reading, Holder holder) {
    // Removed only while it still is that lock, read again through the handle that locks it, and
    // while no program holds it locked: a holder proved to hold its lock elsewhere may hold this
    // very file there (a hard-linked copy, cp -al), and only this name of it goes.
    const int fd = ::openat(m_folderHandle, kLockFileName,
                            O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) {
            return true; // gone meanwhile: the making tells
        }
        // A link in its place (never followed to be removed), or a place that cannot be opened.
        m_state = State::Unseen;
        m_errorNumber = errno;
        return false;
    }
    bool makeable = true;
    const bool locked =
        takeFileLock(fd, LOCK_EX, [fd] { return recordLockedByAnother(fd); }) == EWOULDBLOCK;
    const std::optional<LockFileReading> again = readOpenLock(fd);
    if (again && sameLock(*again, reading)) {
        if (locked && holder != Holder::ProvedElsewhere) {
            // Its holder is gone, yet a program holds it locked: a process that inherited it, or
            // one whose number this process cannot see.
            m_holder = reading.process;
            m_host = reading.host;
            m_namespaceNamed = reading.processNamespace.has_value();
            m_unknown = Unknown::HeldByAnother;
            m_state = State::HeldOutOfSight;
            makeable = false;
        } else if (const int error = removeNameOfFile(m_folderHandle, kLockFileName, fd);
                   error != 0 && error != ENOENT) {
            // A write-protected medium, a read-only snapshot: the folder is used without a lock,
            // as one in which no lock can be made.
            m_state = State::Unavailable;
            m_errorNumber = error;
            makeable = false;
        }
    }
    closeLettingGo(fd);
    return makeable;
}

bool DataFolderLock::isThisComputers(const LockFileReading& reading) {
    return reading.kind == LockFileReading::Kind::Valid &&
           (reading.host.isEmpty() || reading.host == QSysInfo::machineHostName()) &&
           (reading.machine.isEmpty() || reading.machine == QSysInfo::machineUniqueId());
}

void DataFolderLock::adopt(const LockFileReading& reading) {
    using Kind = LockFileReading::Kind;
    switch (reading.kind) {
    case Kind::Missing:
    case Kind::Unreadable:
        m_state = State::Unreadable;
        return;
    case Kind::Folder:
        m_state = reading.emptyFolder ? State::EmptyFolder : State::Folder;
        return;
    case Kind::NotRegular:
        m_state = State::NotRegular;
        return;
    case Kind::Unseen:
        m_state = State::Unseen;
        m_errorNumber = reading.errorNumber;
        return;
    case Kind::Valid:
        break;
    }
    m_holder = reading.process;
    m_host = reading.host;
    // A lock names the computer by its host name; a lock that names none is this computer's.
    m_state = !m_host.isEmpty() && m_host != QSysInfo::machineHostName()
                  ? State::HeldOnOtherComputer
                  : State::HeldElsewhere;
}

void DataFolderLock::adoptHeld(const LockFileReading& reading, const Judgement& judgement) {
    m_holder = reading.process;
    m_host = reading.host;
    m_seenHere = judgement.seenHere;
    m_namespaceNamed = reading.processNamespace.has_value();
    if (judgement.holder != Holder::OutOfSight) {
        m_state = State::HeldElsewhere;
        return;
    }
    m_unknown = judgement.unknown;
    m_evidence = judgement.evidence;
    m_state = data_folder_lock::lockFileHeldLocked(m_folderHandle) ? State::HeldOutOfSight
                                                                   : State::HolderOutOfSight;
}

bool DataFolderLock::canTakeOver() const {
    return m_state == State::HeldOnOtherComputer || m_state == State::HolderOutOfSight ||
           m_state == State::Unreadable || m_state == State::EmptyFolder;
}

bool DataFolderLock::takeOver() {
    if (!canTakeOver()) {
        return m_state == State::Held;
    }
    if (const int error = data_folder_lock::removeLockEntry(m_path, m_state == State::EmptyFolder);
        error != 0) {
        if (error == ENOTEMPTY) {
            m_state = State::Folder;
        }
        m_errorNumber = error;
        return false;
    }
    tryLock();
    return m_state == State::Held;
}

} // namespace zephrune
