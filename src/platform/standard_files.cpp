#include "platform/standard_files.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace zephrune {

namespace {
namespace standard_files {

bool isOpen(int descriptor) {
    return ::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF;
}

// Puts `opened` in the place of `descriptor` (it may already be there).
void place(int opened, int descriptor) {
    if (opened < 0 || opened == descriptor) {
        return;
    }
    int placed = -1;
    do {
        placed = ::dup2(opened, descriptor);
    } while (placed < 0 && errno == EINTR);
    ::close(opened);
}

// The pipe's end that stands in for `descriptor` where /dev/null cannot be opened; -1 when no
// pipe can be had either.
int standInPipe(int descriptor) {
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) {
        return -1;
    }
    const int kept = descriptor == STDIN_FILENO ? ends[0] : ends[1];
    const int other = descriptor == STDIN_FILENO ? ends[1] : ends[0];
    // The pipe's ends take the lowest free numbers: the kept end may be on the other's way.
    if (other == descriptor) {
        place(kept, descriptor);
        return descriptor;
    }
    ::close(other);
    return kept;
}

} // namespace standard_files
} // namespace

unsigned openClosedStandardFiles() {
    namespace sf = standard_files;
    unsigned closed = 0;
    // In order: each one opened takes the lowest free number, which is its own once those before
    // it are open.
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (sf::isOpen(descriptor)) {
            continue;
        }
        closed |= 1U << descriptor;
        int opened = -1;
        do {
            opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        } while (opened < 0 && errno == EINTR);
        if (opened < 0) {
            opened = sf::standInPipe(descriptor);
        }
        sf::place(opened, descriptor);
    }
    return closed;
}

int reopenWithoutBlocking(int descriptor) {
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    int own = -1;
    do {
        own = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (own < 0 && errno == EINTR);
    return own;
}

} // namespace zephrune
