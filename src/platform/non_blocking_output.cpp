/*
 * Writes to a process descriptor without ever waiting. The constructor classifies the descriptor
 * once through `fileOf` and fixes a `Way`; `writeSome` dispatches on that way for one write,
 * retrying only on EINTR; `writeAtOnce` repeats `writeSome` until all bytes are gone or a write
 * takes nothing. The destructor closes only the description the writer reopened for itself.
 */
#include "platform/non_blocking_output.h"

#include "platform/standard_files.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephrune {

NonBlockingOutput::File NonBlockingOutput::fileOf(int descriptor) {
    struct stat file {};
    if (::fstat(descriptor, &file) != 0) {
        return File::Unwritable; // not open
    }
    // These types return before the flags are read, so even a read-only regular file counts as
    // NeverWaits here.
    if (S_ISREG(file.st_mode) || S_ISDIR(file.st_mode) || S_ISBLK(file.st_mode)) {
        return File::NeverWaits;
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    // An fcntl failure is taken as a blocking description.
    const bool nonBlocking = flags >= 0 && (flags & O_NONBLOCK) != 0;
    if (S_ISSOCK(file.st_mode)) {
        return nonBlocking ? File::NonBlockingSocket : File::Socket;
    }
    // Sockets have already returned, so the access mode is checked for other files only.
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
        return File::Unwritable;
    }
    return nonBlocking ? File::NeverWaits : File::Blocking;
}

NonBlockingOutput::NonBlockingOutput(int descriptor) : m_descriptor(descriptor) {
    switch (fileOf(descriptor)) {
    case File::Unwritable:
        m_way = Way::None;
        return;
    case File::NeverWaits:
        m_way = Way::Itself;
        return;
    case File::Socket:
    case File::NonBlockingSocket:
        m_way = Way::Socket; // a send raises no signal, whatever the description
        return;
    case File::Blocking:
        // A negative result means no description of its own could be had, and writes fall back to
        // polling the shared descriptor.
        m_own = reopenWithoutBlocking(descriptor);
        m_way = m_own >= 0 ? Way::OwnDescription : Way::WhenReady;
        return;
    }
}

NonBlockingOutput::~NonBlockingOutput() {
    if (m_own >= 0) {
        ::close(m_own);
    }
}

ssize_t NonBlockingOutput::writeSome(std::string_view bytes) const {
    if (bytes.empty()) {
        return 0;
    }
    ssize_t written = -1;
    do {
        switch (m_way) {
        case Way::None:
            errno = EBADF;
            return -1;
        case Way::Itself:
            written = ::write(m_descriptor, bytes.data(), bytes.size());
            break;
        case Way::OwnDescription:
            written = ::write(m_own, bytes.data(), bytes.size());
            break;
        case Way::Socket:
            written = ::send(m_descriptor, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            break;
        case Way::WhenReady: {
            pollfd ready{m_descriptor, POLLOUT, 0};
            // A zero timeout only asks whether a write fits now; it never waits.
            const int polled = ::poll(&ready, 1, 0);
            if (polled < 0) {
                written = -1; // EINTR tries again; another error is the write's
                break;
            }
            if (polled == 0 || (ready.revents & POLLOUT) == 0 ||
                (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                // POLLNVAL is reported as EBADF, an error or hang-up as EPIPE, and a plain
                // not-ready as EAGAIN.
                errno = (ready.revents & POLLNVAL) != 0              ? EBADF
                        : (ready.revents & (POLLERR | POLLHUP)) != 0 ? EPIPE
                                                                     : EAGAIN;
                return -1;
            }
            written =
                ::write(m_descriptor, bytes.data(), std::min<std::size_t>(bytes.size(), PIPE_BUF));
            break;
        }
        }
    } while (written < 0 && errno == EINTR);
    return written;
}

bool NonBlockingOutput::writeAtOnce(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t written = writeSome(bytes);
        // A write of zero bytes also counts as failure, so the loop never spins without making
        // progress.
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace zephrune
