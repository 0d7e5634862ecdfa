#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zephrune {

namespace {
namespace termination_signals {

constexpr int kSignals[] = {SIGTERM, SIGHUP};

// The socket pair: the handler writes into [0], the notifier reads [1]. -1 while no object is.
int requestSockets[2] = {-1, -1};
struct sigaction previousActions[std::size(kSignals)];

extern "C" void writeRequest(int signalNumber) {
    const int savedErrno = errno;
    const auto byte = static_cast<char>(signalNumber);
    // A full socket (hundreds of requests unread) loses the byte, never blocks the handler.
    [[maybe_unused]] const ssize_t written = ::write(requestSockets[0], &byte, 1);
    errno = savedErrno;
}

} // namespace termination_signals
} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    assert(termination_signals::requestSockets[0] < 0);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0,
                     termination_signals::requestSockets) != 0) {
        termination_signals::requestSockets[0] = termination_signals::requestSockets[1] = -1;
        return;
    }
    m_notifier =
        new QSocketNotifier(termination_signals::requestSockets[1], QSocketNotifier::Read, this);
    m_notifier->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readRequests);
    struct sigaction action {};
    action.sa_handler = termination_signals::writeRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(termination_signals::kSignals); ++i) {
        ::sigaction(termination_signals::kSignals[i], &action,
                    &termination_signals::previousActions[i]);
    }
    m_installed = true;
}

TerminationSignals::~TerminationSignals() {
    if (!m_installed) {
        return;
    }
    for (std::size_t i = 0; i < std::size(termination_signals::kSignals); ++i) {
        ::sigaction(termination_signals::kSignals[i], &termination_signals::previousActions[i],
                    nullptr);
    }
    delete m_notifier;
    ::close(termination_signals::requestSockets[0]);
    ::close(termination_signals::requestSockets[1]);
    termination_signals::requestSockets[0] = termination_signals::requestSockets[1] = -1;
}

void TerminationSignals::listen() {
    if (m_notifier != nullptr) {
        m_notifier->setEnabled(true);
    }
}

void TerminationSignals::readRequests() {
    // A few reads of the non-blocking socket; what is left (hundreds of requests) wakes the
    // notifier again.
    char bytes[64];
    for (int round = 0; round < 4; ++round) {
        const ssize_t count = ::read(termination_signals::requestSockets[1], bytes, sizeof bytes);
        if (count <= 0) {
            break;
        }
        for (ssize_t i = 0; i < count; ++i) {
            emit requested(static_cast<unsigned char>(bytes[i]));
        }
    }
}

} // namespace zephrune
