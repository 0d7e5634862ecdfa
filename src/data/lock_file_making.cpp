#include "data/lock_file_making.h"

#include "data/lock_holder.h"
#include "data/save_file.h"

#include <QFile>
#include <QString>

#include <cerrno>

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
// network pass on.
void lockHandle(int fd) {
    ::flock(fd, LOCK_EX | LOCK_NB);
    struct flock record {};
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    ::fcntl(fd, F_SETLK, &record);
}

// Writes `bytes` whole into the new file `fd` and asks for them on the disk: 0, or the system's
// error number of the writing (a full disk, a file-size limit).
int writeLock(int fd, const QByteArray& bytes) {
    if (const int error = writeWhole(fd, bytes); error != 0) {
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

} // namespace
} // namespace lock_file_making

MadeLockFile makeWholeLockFile(int folder, const QByteArray& bytes) {
    // An unnamed file, locked and written whole, then named: the name comes with the whole lock,
    // and fails with EEXIST when something stands in its place.
    int fd = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        lock_file_making::lockHandle(fd);
        if (const int error = lock_file_making::writeLock(fd, bytes); error != 0) {
            ::close(fd);
            return {error, -1};
        }
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        if (::linkat(AT_FDCWD, self.constData(), folder, kLockFileName, AT_SYMLINK_FOLLOW) == 0) {
            return {0, fd};
        }
        const int error = errno;
        ::close(fd);
        fd = -1;
        if (!lock_file_making::unnamedFileUnsupported(error)) {
            return {error, -1};
        }
    } else if (!lock_file_making::unnamedFileUnsupported(errno)) {
        return {errno, -1};
    }
    // A temporary name of the program's own, written whole, given the lock's name by a link (which
    // fails with EEXIST as well), then removed.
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
    lock_file_making::lockHandle(fd);
    int error = lock_file_making::writeLock(fd, bytes);
    bool named = false;
    if (error == 0) {
        named = ::linkat(folder, temporary.constData(), folder, kLockFileName, 0) == 0;
        error = named ? 0 : errno;
    }
    if (named) {
        // Held from then on through its own name, so that the temporary name goes for good (a
        // FUSE file system keeps the name of a file still open as a hidden file of its own) and
        // the holder's descriptors name the lock. Its locks go with the first handle and are taken
        // again at once.
        const int byName =
            ::openat(folder, kLockFileName, O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        struct stat made {};
        struct stat opened {};
        if (byName >= 0 && ::fstat(fd, &made) == 0 && ::fstat(byName, &opened) == 0 &&
            sameFile(made, opened)) {
            ::close(fd);
            lock_file_making::lockHandle(byName);
            removeNameOfFile(folder, temporary.constData(), byName);
            return {0, byName};
        }
        if (byName >= 0) {
            ::close(byName);
        }
        removeNameOfFile(folder, temporary.constData(), fd);
        return {0, fd};
    }
    removeNameOfFile(folder, temporary.constData(), fd);
    ::close(fd);
    if (!lock_file_making::unnamedFileUnsupported(error) || error == ENOENT) {
        return {error, -1};
    }
    // A file system that gives a file no second name: the lock is made under its own name,
    // locked, and written at once in one write.
    fd = ::openat(folder, kLockFileName,
                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        return {errno, -1};
    }
    lock_file_making::lockHandle(fd);
    if (const int written = lock_file_making::writeLock(fd, bytes); written != 0) {
        removeNameOfFile(folder, kLockFileName, fd);
        ::close(fd);
        return {written, -1};
    }
    return {0, fd};
}

} // namespace zephrune
