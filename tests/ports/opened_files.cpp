// The C library's open64 and open wrapped (see opened_files.h).
#include "ports/opened_files.h"

#include <atomic>
#include <cstdarg>
#include <memory>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

namespace {

// The mutex guards only the copy and the swap of the watcher pointer; passToWatcher calls the
// watcher after releasing it, so a watcher that opens files does not block on this lock.
std::mutex watcherMutex;
// Shared ownership lets passToWatcher keep its copy of the function alive while the call runs,
// even if watchOpenedForReading replaces or clears the watcher in the meantime.
std::shared_ptr<const std::function<void(const std::string&)>> watcher;
// Lets each open skip the mutex when no watcher is set; it is stored under the lock right after
// the watcher changes.
std::atomic<bool> watching{false};
// Per thread: files the watcher itself opens are not passed back to it, which stops it from
// calling itself without end.
thread_local bool withinWatcher = false;

void passToWatcher(const char* path) {
    std::shared_ptr<const std::function<void(const std::string&)>> now;
    {
        const std::lock_guard lock(watcherMutex);
        now = watcher;
    }
    if (now && *now && !withinWatcher) {
        withinWatcher = true;
        (*now)(path);
        withinWatcher = false;
    }
}

// The mode of an open that creates its file.
mode_t modeOf(int flags, va_list arguments) {
    // A third argument is read only when the flags call for a mode; reading it otherwise would
    // take an argument that was never passed. O_TMPFILE is tested against its full mask because
    // its bits include those of O_DIRECTORY.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
               ? static_cast<mode_t>(va_arg(arguments, int))
               : 0;
}

using Open = int (*)(const char*, int, ...);

int watchedOpen(const char* name, const char* path, int flags, mode_t mode) {
    // Only opens for reading alone are reported; O_WRONLY and O_RDWR opens go straight through.
    if (watching.load() && (flags & O_ACCMODE) == O_RDONLY) {
        passToWatcher(path);
    }
    // RTLD_NEXT finds the next definition after this one, the C library's, so the call does not
    // come back into this wrapper.
    const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, name));
    return real(path, flags, mode);
}

} // namespace

// Qt's files open through open64, the program's own reads (data/record_file.h) through open.
extern "C" int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return watchedOpen("open64", path, flags, mode);
}

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return watchedOpen("open", path, flags, mode);
}

namespace zephrune::testing {

void watchOpenedForReading(std::function<void(const std::string& path)> next) {
    const std::lock_guard lock(watcherMutex);
    watcher = next
                  ? std::make_shared<const std::function<void(const std::string&)>>(std::move(next))
                  : nullptr;
    watching.store(watcher != nullptr);
}

} // namespace zephrune::testing
