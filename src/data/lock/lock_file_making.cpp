#include "data/lock/lock_file_making.h"

#include "data/lock/file_lock_take.h"
#include "data/lock/lock_holder.h"
#include "data/save_file.h"

#include <QFile>
#include <QList>
#include <QString>

#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephrune {
namespace lock_file_making {
namespace {

// Writes all of `bytes` at the handle `fd`: 0, or the system's error number.
int writeWhole(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return ENOSPC;
        }
        done += written;
    }
    return 0;
}

// Locks the lock file open as `fd`: flock, and a record lock that file systems shared over the
// network pass on. The file is this start's own: a refusal of its flock is tried again within a
// short bound (takeFileLock), should a description of it that has let nothing go be held still.
void lockHandle(int fd) {
    takeFileLock(fd, LOCK_EX);
    struct flock record {};
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    ::fcntl(fd, F_SETLK, &record);
}

// Writes the bytes `bytesOf` gives for the new file `fd` whole into it and asks for them on the
// disk: 0, or the system's error number of the look at the file or of the writing (a full disk, a
// file-size limit).
int writeLock(int fd, const LockBytes& bytesOf) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) {
        return errno;
    }
    if (const int error = writeWhole(fd, bytesOf(made)); error != 0) {
        return error;
    }
    ::fdatasync(fd);
    return 0;
}

// True for the errors of a file system that cannot make an unnamed file (O_TMPFILE) or give one a
// name through /proc (no /proc mounted, a FUSE file system): the lock is then made under a
// temporary name.
bool unnamedFileUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT ||
           error == ENOSYS || error == EPERM;
}

// True for the errors of a file system that cannot rename without replacing (renameat2's
// RENAME_NOREPLACE): a FUSE file system that does not pass the flag on, an old kernel.
bool noReplaceUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// True when the folder `folder` holds kLockMakingName as the folder open as `held`.
bool makingFolderIs(int folder, int held) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(held, &opened) == 0 &&
           ::fstatat(folder, kLockMakingName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameFile(opened, named);
}

// The making folder in `folder` opened and held (flock), while it bears its name; -1 when it cannot
// be (another start holds it, or it went meanwhile).
int holdMakingFolder(int folder) {
    const int held = ::openat(folder, kLockMakingName,
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (held < 0) {
        return -1;
    }
    if (takeFileLock(held, LOCK_EX) != 0 || !makingFolderIs(folder, held)) {
        closeLettingGo(held);
        return -1;
    }
    return held;
}

// Makes and holds the making folder in `folder`: its handle, or minus the system's error number
// (EEXIST: other starts kept it all the while). A making folder that no start holds after `pause`
// is a killed start's, and is removed while held.
int takeMakingFolder(int folder, const std::function<void()>& pause) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (::mkdirat(folder, kLockMakingName, 0700) == 0) {
            if (const int held = holdMakingFolder(folder); held >= 0) {
                return held;
            }
            continue; // judged meanwhile by a start that found it unheld: tried again
        }
        if (errno != EEXIST) {
            return -errno;
        }
        const int standing = ::openat(folder, kLockMakingName,
                                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (standing < 0) {
            if (errno == ENOENT) {
                continue; // removed meanwhile
            }
            return errno == ENOTDIR || errno == ELOOP ? -EEXIST : -errno;
        }
        if (takeFileLock(standing, LOCK_EX) != 0) {
            ::close(standing); // a start names its lock now: it takes a moment
            pause();
            continue;
        }
        // Unheld: made by a start that has not held it yet, or left by a killed one. A start holds
        // the folder it made at once; one that finds it held by this look gives up and tries again.
        pause();
        if (makingFolderIs(folder, standing)) {
            ::unlinkat(folder, kLockMakingName, AT_REMOVEDIR);
        }
        closeLettingGo(standing);
    }
    return -EEXIST;
}

// Removes the making folder held as `held` from `folder`, and lets it go.
void giveBackMakingFolder(int folder, int held) {
    if (makingFolderIs(folder, held)) {
        ::unlinkat(folder, kLockMakingName, AT_REMOVEDIR);
    }
    closeLettingGo(held);
}

// Removes from `folder` the temporary files of the lock's making that no start holds (flock): those
// of starts killed before their lock bore its name. A FAT directory holds only so many names.
void removeLeftTemporaries(int folder) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return;
    }
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    QList<QByteArray> left;
    while (const dirent* entry = ::readdir(entries)) {
        if (targetOfTemporarySave(QFile::decodeName(entry->d_name)) ==
            QLatin1String(kLockFileName)) {
            left << QByteArray(entry->d_name);
        }
    }
    ::closedir(entries);
    for (const QByteArray& name : left) {
        const int fd = ::openat(folder, name.constData(),
                                O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            takeFileLock(fd, LOCK_EX, [fd] { return recordLockedByAnother(fd); }) == 0) {
            removeNameOfFile(folder, name.constData(), fd);
        }
        closeLettingGo(fd);
    }
}

MadeLockFile makeLockFileOnce(int folder, const LockBytes& bytesOf,
                              const std::function<void()>& pause, LockNaming first);

} // namespace
} // namespace lock_file_making

MadeLockFile makeWholeLockFile(int folder, const LockBytes& bytesOf,
                               const std::function<void()>& pause, LockNaming first) {
    const MadeLockFile made = lock_file_making::makeLockFileOnce(folder, bytesOf, pause, first);
    if (made.error == 0) {
        lock_file_making::removeLeftTemporaries(folder);
    }
    return made;
}

namespace lock_file_making {
namespace {

MadeLockFile makeLockFileOnce(int folder, const LockBytes& bytesOf,
                              const std::function<void()>& pause, LockNaming first) {
    // An unnamed file, locked and written whole, then named: the name comes with the whole lock,
    // and fails with EEXIST when something stands in its place.
    int fd = -1;
    if (first == LockNaming::Unnamed) {
        fd = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            lockHandle(fd);
            if (const int error = writeLock(fd, bytesOf); error != 0) {
                closeLettingGo(fd);
                return {error, -1};
            }
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
            if (::linkat(AT_FDCWD, self.constData(), folder, kLockFileName, AT_SYMLINK_FOLLOW) ==
                0) {
                return {0, fd};
            }
            const int error = errno;
            closeLettingGo(fd);
            fd = -1;
            if (!unnamedFileUnsupported(error)) {
                return {error, -1};
            }
        } else if (!unnamedFileUnsupported(errno)) {
            return {errno, -1};
        }
    }
    // A temporary name of the program's own, written whole, then given the lock's name.
    QByteArray temporary;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(
            temporarySaveName(QString::fromLatin1(kLockFileName), randomSuffix()));
        fd = ::openat(folder, temporary.constData(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return {errno, -1};
    }
    lockHandle(fd);
    const auto failed = [&](int error) {
        // Its temporary file removed meanwhile by a start that holds the lock (removing those of
        // killed starts): the lock stands.
        struct stat made {};
        if (::fstat(fd, &made) == 0 && made.st_nlink == 0) {
            error = EEXIST;
        }
        removeNameOfFile(folder, temporary.constData(), fd);
        closeLettingGo(fd);
        return MadeLockFile{error, -1};
    };
    if (const int error = writeLock(fd, bytesOf); error != 0) {
        return failed(error);
    }
    // Renamed without replacing: the file keeps its locks and its handle, and leaves no other name.
    if (first <= LockNaming::Renamed) {
        if (::renameat2(folder, temporary.constData(), folder, kLockFileName, RENAME_NOREPLACE) ==
            0) {
            return {0, fd};
        }
        if (const int error = errno; !noReplaceUnsupported(error)) {
            return failed(error);
        }
    }
    // Linked to the name, which fails with EEXIST as well.
    if (first <= LockNaming::Linked &&
        ::linkat(folder, temporary.constData(), folder, kLockFileName, 0) == 0) {
        // Held from then on through its own name, so that the temporary name goes for good (a
        // FUSE file system keeps the name of a file still open as a hidden file of its own) and
        // the holder's descriptors name the lock. Its locks go with the first handle, its flock
        // let go before the close (a reader of /proc/<pid>/fd or a child forked before its exec
        // may hold that description an instant longer), and are taken again at once.
        const int byName =
            ::openat(folder, kLockFileName, O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        struct stat made {};
        struct stat opened {};
        if (byName >= 0 && ::fstat(fd, &made) == 0 && ::fstat(byName, &opened) == 0 &&
            sameFile(made, opened)) {
            closeLettingGo(fd);
            lockHandle(byName);
            removeNameOfFile(folder, temporary.constData(), byName);
            return {0, byName};
        }
        if (byName >= 0) {
            ::close(byName);
        }
        removeNameOfFile(folder, temporary.constData(), fd);
        return {0, fd};
    }
    if (const int error = errno;
        first <= LockNaming::Linked && (!unnamedFileUnsupported(error) || error == ENOENT)) {
        return failed(error);
    }
    // Neither: renamed while this start alone may name a lock in the folder, once the name is
    // seen free.
    const int making = takeMakingFolder(folder, pause);
    if (making < 0) {
        return failed(-making);
    }
    struct stat there {};
    int error = 0;
    if (::fstatat(folder, kLockFileName, &there, AT_SYMLINK_NOFOLLOW) == 0) {
        error = EEXIST;
    } else if (errno != ENOENT) {
        error = errno;
    } else if (::renameat(folder, temporary.constData(), folder, kLockFileName) != 0) {
        error = errno;
    }
    giveBackMakingFolder(folder, making);
    if (error != 0) {
        return failed(error);
    }
    return {0, fd};
}

} // namespace
} // namespace lock_file_making

} // namespace zephrune
