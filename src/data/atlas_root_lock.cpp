#include "data/atlas_root_lock.h"

#include "data/lock/file_lock_take.h"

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

// Tries the lock of the open folder `fd` without waiting for a holder: 0, or the system's error.
// A refusal with no holder proved is tried again within a short bound (takeFileLock); the mark of
// another's open description does not end the tries at once, since a holder's description held
// by a reader of its /proc/<pid>/fd, or by its child until it execs, keeps the mark too.
int tryLock(int fd) {
    return takeFileLock(fd, LOCK_EX);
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
        // Refused over the whole bound: in use when another open description of the folder bears
        // the holder's mark, else refused by what cannot be proved a holder.
        const bool refused = error == EWOULDBLOCK;
        const bool marked = refused && markedByAnother(fd);
        ::close(fd);
        if (refused) {
            return marked ? Hold::InUse : Hold::Unproved;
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
        // The mark and the lock are let go before the only descriptor of the open folder is
        // closed: the close alone would let them go only with the last reference to the open
        // description, which a reader of this process's /proc/<pid>/fd, or a child forked before
        // its exec, may hold an instant longer, refusing the next take of the root.
        struct flock mark = wholeFolder(F_UNLCK);
        while (::fcntl(m_fd, F_OFD_SETLK, &mark) != 0 && errno == EINTR) {
        }
        closeLettingGo(m_fd);
        m_fd = -1;
        m_works = 0;
    }
}

} // namespace zephrune
