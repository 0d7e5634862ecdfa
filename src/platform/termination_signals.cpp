#include "platform/termination_signals.h"

#include "files/end_gate.h"

#include <QSocketNotifier>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zephrune {

namespace {
namespace termination_signals {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The socket pair: the handler writes into [0], the notifier reads [1]. -1 while no object is.
// The handler may run on any thread: it reads the end it writes to once, atomically.
std::atomic<int> writeEnd{-1};
int readEnd = -1;
static_assert(std::atomic<int>::is_always_lock_free);
struct sigaction previousActions[std::size(kSignals)];
bool handled[std::size(kSignals)] = {};
// The ends of the objects gone that stayed open for the process's end.
std::vector<int> leftOpen;

extern "C" void writeRequest(int signalNumber) {
    const int savedErrno = errno;
    // Steps stop here, not when the event loop reads the request: a step that runs without
    // returning to the loop (a year book sending its pages) sends nothing more.
    noteEndAsked();
    const auto byte = static_cast<char>(signalNumber);
    // A full socket (hundreds of requests unread) loses the byte, never blocks the handler.
    [[maybe_unused]] const ssize_t written =
        ::send(writeEnd.load(), &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    errno = savedErrno;
}

// The handler once the program ends as asked: the rest of a burst changes nothing. (Not SIG_IGN,
// which a program started from here would inherit.)
extern "C" void swallowRequest(int) {}

} // namespace termination_signals
} // namespace

TerminationSignals::TerminationSignals(Span span, QObject* parent) : QObject(parent), m_span(span) {
    namespace ts = termination_signals;
    assert(ts::writeEnd.load() < 0);
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sockets) != 0) {
        return;
    }
    ts::writeEnd.store(sockets[0]);
    ts::readEnd = sockets[1];
    m_readEnd = sockets[1];
    struct sigaction action {};
    action.sa_handler = ts::writeRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(ts::kSignals); ++i) {
        struct sigaction current {};
        ::sigaction(ts::kSignals[i], nullptr, &current);
        // Started ignoring it (`nohup`, a service manager, a background job of a script): the
        // signal stays ignored.
        ts::handled[i] = (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_IGN;
        if (ts::handled[i]) {
            ::sigaction(ts::kSignals[i], &action, &ts::previousActions[i]);
        }
    }
    m_installed = true;
}

TerminationSignals::~TerminationSignals() {
    namespace ts = termination_signals;
    if (!m_installed) {
        return;
    }
    // A request not read yet counts: the program ends because of it. The process's own object
    // keeps the signals handled to the process's end in any case.
    char unread = 0;
    const bool keepHandled = m_span == Span::Process || m_requested ||
                             ::recv(ts::readEnd, &unread, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    struct sigaction swallow {};
    swallow.sa_handler = ts::swallowRequest;
    sigemptyset(&swallow.sa_mask);
    swallow.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(ts::kSignals); ++i) {
        if (ts::handled[i]) {
            ::sigaction(ts::kSignals[i], keepHandled ? &swallow : &ts::previousActions[i], nullptr);
        }
        ts::handled[i] = false;
    }
    delete m_notifier;
    const int writeEnd = ts::writeEnd.exchange(-1);
    if (!keepHandled) {
        ::close(writeEnd);
        ::close(ts::readEnd);
    } else {
        // Both ends stay open until the process ends: a handler running on another thread at this
        // instant may still be writing, and its descriptor must not name another file by then.
        ts::leftOpen.push_back(writeEnd);
        ts::leftOpen.push_back(ts::readEnd);
    }
    ts::readEnd = -1;
}

void TerminationSignals::closeEndsLeftOpen() {
    namespace ts = termination_signals;
    for (const int end : ts::leftOpen) {
        ::close(end);
    }
    ts::leftOpen.clear();
}

bool TerminationSignals::handles(int signalNumber) const {
    namespace ts = termination_signals;
    for (std::size_t i = 0; i < std::size(ts::kSignals); ++i) {
        if (ts::kSignals[i] == signalNumber) {
            return m_installed && ts::handled[i];
        }
    }
    return false;
}

void TerminationSignals::listen() {
    if (m_installed && m_notifier == nullptr) {
        m_notifier = new QSocketNotifier(termination_signals::readEnd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readRequests);
    }
}

void TerminationSignals::stopListening() {
    delete m_notifier;
    m_notifier = nullptr;
}

void TerminationSignals::readRequests() {
    // A few reads of the non-blocking socket; what is left (hundreds of requests) wakes the
    // notifier again.
    char bytes[64];
    for (int round = 0; round < 4; ++round) {
        const ssize_t count = ::read(termination_signals::readEnd, bytes, sizeof bytes);
        if (count <= 0) {
            break;
        }
        m_requested = true;
        for (ssize_t i = 0; i < count; ++i) {
            emit requested(static_cast<unsigned char>(bytes[i]));
        }
    }
}

} // namespace zephrune
