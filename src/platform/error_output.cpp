#include "platform/error_output.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QtGlobal>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephrune {

namespace {
namespace error_output {

// Writes `bytes` to `descriptor` once, the interrupted call tried again.
bool writeOnce(int descriptor, std::string_view bytes) {
    ssize_t written = -1;
    do {
        written = ::write(descriptor, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(bytes.size());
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

ErrorOutput::ErrorOutput(int descriptor) : m_descriptor(descriptor) {
    struct stat file {};
    if (::fstat(descriptor, &file) != 0) {
        return; // not open: dropped
    }
    if (S_ISREG(file.st_mode) || S_ISDIR(file.st_mode) || S_ISBLK(file.st_mode)) {
        m_way = Way::Itself;
        return;
    }
    if (S_ISSOCK(file.st_mode)) {
        m_way = Way::Socket;
        return;
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
        return; // it takes no write
    }
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    do {
        m_own = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (m_own < 0 && errno == EINTR);
    if (m_own >= 0) {
        m_way = Way::OwnDescription;
    } else {
        // A pipe whose reader has gone cannot be opened again (ENXIO); nor a terminal of another
        // user, nor anything without /proc.
        m_way = flags >= 0 && (flags & O_NONBLOCK) != 0 ? Way::Itself : Way::WhenReady;
    }
}

ErrorOutput::~ErrorOutput() {
    if (m_own >= 0) {
        ::close(m_own);
    }
}

bool ErrorOutput::write(std::string_view bytes) const {
    if (bytes.empty()) {
        return true;
    }
    switch (m_way) {
    case Way::Dropped:
        return false;
    case Way::Itself:
        return error_output::writeOnce(m_descriptor, bytes);
    case Way::OwnDescription:
        return error_output::writeOnce(m_own, bytes);
    case Way::Socket: {
        ssize_t sent = -1;
        do {
            sent = ::send(m_descriptor, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent == static_cast<ssize_t>(bytes.size());
    }
    case Way::WhenReady: {
        pollfd ready{m_descriptor, POLLOUT, 0};
        if (::poll(&ready, 1, 0) != 1 || (ready.revents & POLLOUT) == 0 ||
            (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            return false;
        }
        return error_output::writeOnce(m_descriptor, bytes);
    }
    }
    return false;
}

void installErrorOutput() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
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
