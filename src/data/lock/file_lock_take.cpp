/*
 * Takes a flock without waiting, and retries a refusal within a short bound, since a lingering
 * open file description can refuse it with no holder. takeFileLock runs tryOnce for each try and
 * pauseBefore between tries, and asks the caller's proof after each refusal.
 */
#include "data/lock/file_lock_take.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <unistd.h>

namespace zephrune {
namespace file_lock_take {
namespace {

// Tries the lock once: 0, or the system's error number (EINTR tried again).
int tryOnce(int fd, int operation) {
    int locked = 0;
    do {
        locked = ::flock(fd, operation | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    return locked == 0 ? 0 : errno;
}

} // namespace

// The pause before try `attempt` (1 on): a yield, then 1, 2, 4... ms.
static void pauseBefore(int attempt) {
    // Tries 1 to 4 only yield; try 5 sleeps 1 ms, and try 12 sleeps 1 << 7 = 128 ms.
    if (attempt <= FileLockRetry::kYields) {
        ::sched_yield();
        return;
    }
    std::this_thread::sleep_for(
        std::chrono::milliseconds(1 << (attempt - FileLockRetry::kYields - 1)));
}

} // namespace file_lock_take

int takeFileLock(int fd, int operation, const std::function<bool()>& holderProved) {
    // 1 + 4 + 8 = 13 tries in all.
    constexpr int kTries = 1 + FileLockRetry::kYields + FileLockRetry::kPauses;
    int error = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (attempt > 0) {
            file_lock_take::pauseBefore(attempt);
        }
        error = file_lock_take::tryOnce(fd, operation);
        // Any result but a refusal, success included, ends the tries at once; an empty
        // holderProved never proves a holder.
        if (error != EWOULDBLOCK || (holderProved && holderProved())) {
            return error;
        }
    }
    return error;
}

void closeLettingGo(int fd) {
    if (fd < 0) {
        return;
    }
    // Only EINTR is tried again; any other failure is ignored, and the descriptor is closed
    // anyway.
    while (::flock(fd, LOCK_UN) != 0 && errno == EINTR) {
    }
    ::close(fd);
}

bool recordLockedByAnother(int fd) {
    struct flock record {};
    // Asks about a write lock over the whole file (a length of 0 reaches its end), so another
    // process's record lock on any byte shows.
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    record.l_start = 0;
    record.l_len = 0;
    int asked = 0;
    do {
        asked = ::fcntl(fd, F_GETLK, &record);
    } while (asked != 0 && errno == EINTR);
    return asked == 0 && record.l_type != F_UNLCK;
}

} // namespace zephrune
