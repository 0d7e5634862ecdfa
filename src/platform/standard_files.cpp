#include "platform/standard_files.h"

#include <cerrno>
#include <string>

#include <fcntl.h>

namespace zephrune {

int reopenWithoutBlocking(int descriptor) {
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    int own = -1;
    do {
        own = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (own < 0 && errno == EINTR);
    return own;
}

} // namespace zephrune
