#include "platform/error_output.h"

#include "platform/standard_files.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zephrune {

namespace {
namespace error_output {

// A descriptor of the process handed on by a thread (keepFromWaiting): the writers write into a
// pipe that does not block, the thread reads it and writes to the file.
struct Relay {
    int from = -1; // the pipe's reading end, without blocking
    int to = -1;   // the file the descriptor led to (a duplicate of its own)
    bool socket = false;
    // Held while bytes read from the pipe are on their way, so that they go in order.
    std::mutex handing;
};

// Standard output and standard error, and a few more for the tests.
Relay relays[4];
std::atomic<int> relayCount{0};

// Hands on what `relay` holds now, to a socket without waiting; to another file with a plain
// write where `mayWait` (the thread), else only once the file takes bytes now (poll). Gives false
// once the pipe has no writer left.
bool handOn(Relay& relay, bool mayWait) {
    char bytes[PIPE_BUF];
    for (;;) {
        ssize_t count = -1;
        do {
            count = ::read(relay.from, bytes, sizeof bytes);
        } while (count < 0 && errno == EINTR);
        if (count <= 0) {
            return count < 0;
        }
        ssize_t done = 0;
        while (done < count) {
            ssize_t written = -1;
            if (relay.socket) {
                written = ::send(relay.to, bytes + done, static_cast<std::size_t>(count - done),
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
            } else {
                pollfd ready{relay.to, POLLOUT, 0};
                if (!mayWait && (::poll(&ready, 1, 0) != 1 || (ready.revents & POLLOUT) == 0)) {
                    break;
                }
                written = ::write(relay.to, bytes + done, static_cast<std::size_t>(count - done));
            }
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                break; // dropped
            }
            done += written;
        }
    }
}

extern "C" void* handOnAlways(void* relayAddress) {
    Relay& relay = *static_cast<Relay*>(relayAddress);
    for (;;) {
        pollfd ready{relay.from, POLLIN, 0};
        if (::poll(&ready, 1, -1) < 0) {
            continue;
        }
        const std::lock_guard<std::mutex> handing(relay.handing);
        if (!handOn(relay, true)) {
            return nullptr;
        }
    }
}

extern "C" void handOnAtExit() {
    handOnLastLines();
}

// Puts a pipe handed on by a thread in the place of `descriptor`; leaves it as it is when no pipe
// or thread can be had.
void relay(int descriptor, bool socket) {
    const int index = relayCount.load();
    if (index >= static_cast<int>(std::size(relays))) {
        return;
    }
    Relay& relay = relays[index];
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    relay.from = ends[0];
    relay.to = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    relay.socket = socket;
    // The thread takes no signal: the process's handlers run on the threads that do their work.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &previous);
    pthread_t thread{};
    const bool started =
        relay.to >= 0 && ::pthread_create(&thread, nullptr, &handOnAlways, &relay) == 0;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (!started) {
        for (const int end : {ends[0], ends[1], relay.to}) {
            if (end >= 0) {
                ::close(end);
            }
        }
        relay.from = relay.to = -1;
        return;
    }
    ::pthread_detach(thread);
    int placed = -1;
    do {
        placed = ::dup2(ends[1], descriptor);
    } while (placed < 0 && errno == EINTR);
    ::close(ends[1]);
    if (relayCount.fetch_add(1) == 0) {
        std::atexit(&handOnAtExit);
    }
}

const ErrorOutput& processOutput() {
    // Kept to the process's very end: Qt and the libraries still write as they go.
    static const ErrorOutput* const output = new ErrorOutput(STDERR_FILENO);
    return *output;
}

void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString line = qFormatLogMessage(type, context, message);
    if (!line.isEmpty()) {
        writeErrorLine(line);
    }
}

} // namespace error_output
} // namespace

void keepFromWaiting(int descriptor) {
    static unsigned long kept = 0;
    if (descriptor < 0) {
        return;
    }
    if (descriptor < 64) {
        if ((kept >> descriptor & 1U) != 0) {
            return;
        }
        kept |= 1UL << descriptor;
    }
    switch (NonBlockingOutput::fileOf(descriptor)) {
    case NonBlockingOutput::File::Unwritable:
    case NonBlockingOutput::File::NeverWaits:
    case NonBlockingOutput::File::NonBlockingSocket:
        return; // no write waits on it, or none goes
    case NonBlockingOutput::File::Socket:
        error_output::relay(descriptor, true); // a socket cannot be opened anew
        return;
    case NonBlockingOutput::File::Blocking:
        if (const int own = reopenWithoutBlocking(descriptor); own >= 0) {
            int placed = -1;
            do {
                placed = ::dup2(own, descriptor);
            } while (placed < 0 && errno == EINTR);
            ::close(own);
            return;
        }
        error_output::relay(descriptor, false);
        return;
    }
}

void handOnLastLines() {
    namespace eo = error_output;
    const int count = eo::relayCount.load();
    for (int i = 0; i < count; ++i) {
        // A thread that holds its relay is writing it on: what it holds goes after that.
        std::unique_lock<std::mutex> handing(eo::relays[i].handing, std::try_to_lock);
        if (handing.owns_lock()) {
            eo::handOn(eo::relays[i], false);
        }
    }
}

void installErrorOutput() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    keepFromWaiting(STDERR_FILENO);
    error_output::processOutput();
    qInstallMessageHandler(&error_output::writeMessage);
}

bool writeErrorLine(const QString& line) {
    QByteArray bytes = line.toUtf8();
    if (!bytes.endsWith('\n')) {
        bytes.append('\n');
    }
    return error_output::processOutput().write(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace zephrune
