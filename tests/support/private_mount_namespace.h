#pragma once

// A private mount namespace for the calling thread (unshare), its mounts private from "/" down:
// what the thread mounts from then on only it and the processes it starts see, and it goes with
// the test process however it ends. Needs the right to mount (root, or CAP_SYS_ADMIN).
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace zephrune::testing {

// Enters the namespace; gives why it could not be, or an empty text.
inline std::string enterPrivateMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0) {
        return std::string("a mount namespace of its own is not allowed here: ") +
               std::strerror(errno);
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("mounts cannot be made private here: ") + std::strerror(errno);
    }
    return {};
}

} // namespace zephrune::testing
