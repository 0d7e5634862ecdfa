#include "data/atlas_root_lock.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephrune {

AtlasRootLock::~AtlasRootLock() {
    release();
}

bool AtlasRootLock::holds(const QString& root) const {
    if (m_fd < 0 || root.trimmed().isEmpty()) {
        return false;
    }
    struct stat held {};
    struct stat asked {};
    return ::fstat(m_fd, &held) == 0 && ::stat(QFile::encodeName(root).constData(), &asked) == 0 &&
           held.st_dev == asked.st_dev && held.st_ino == asked.st_ino;
}

namespace {

// The root folder `root` opened for its lock, or -1. A folder only, opened without waiting: a FIFO
// or a device in its place is not opened.
int openRoot(const QString& root) {
    return ::open(QFile::encodeName(root).constData(),
                  O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// Tries the lock of the open folder `fd` without waiting: 0, or the system's error.
int tryLock(int fd) {
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    return locked == 0 ? 0 : errno;
}

// The whole folder, for the mark of the holder and for the asker's query.
struct flock wholeFolder(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0; // to the end, whatever the size
    range.l_pid = 0; // required by the open file description locks
    return range;
}

// Sets the holder's mark on the open folder `fd` (a read lock of its open file description):
// what another instance's usedByAnother sees. It is let go with the descriptor.
void setMark(int fd) {
    struct flock mark = wholeFolder(F_RDLCK);
    while (::fcntl(fd, F_OFD_SETLK, &mark) != 0 && errno == EINTR) {
    }
}

// Whether another open file description of the folder `fd` bears the holder's mark. Takes nothing:
// a query for a write lock reports the mark that would refuse it.
bool markedByAnother(int fd) {
    struct flock query = wholeFolder(F_WRLCK);
    int asked = 0;
    do {
        asked = ::fcntl(fd, F_OFD_GETLK, &query);
    } while (asked != 0 && errno == EINTR);
    return asked == 0 && query.l_type != F_UNLCK;
}

} // namespace

bool AtlasRootLock::usedByAnother(const QString& root) const {
    if (holds(root) || root.trimmed().isEmpty()) {
        return false;
    }
    const int fd = openRoot(root);
    if (fd < 0) {
        return false;
    }
    const bool inUse = markedByAnother(fd);
    ::close(fd); // it held no lock
    return inUse;
}

AtlasRootLock::Hold AtlasRootLock::hold(const QString& root) {
    if (holds(root)) {
        return Hold::Held;
    }
    if (root.trimmed().isEmpty()) {
        release();
        return Hold::Unavailable;
    }
    const int fd = openRoot(root);
    if (fd < 0) {
        release();
        return Hold::Unavailable;
    }
    if (const int error = tryLock(fd); error != 0) {
        const bool inUse = error == EWOULDBLOCK;
        ::close(fd);
        if (inUse) {
            return Hold::InUse;
        }
        release();
        return Hold::Unavailable;
    }
    setMark(fd);
    release();
    m_fd = fd;
    return Hold::Held;
}

void AtlasRootLock::release() {
    if (m_fd >= 0) {
        // Closing the only descriptor of the open folder lets the lock and the mark go.
        ::close(m_fd);
        m_fd = -1;
        m_works = 0;
    }
}

} // namespace zephrune
