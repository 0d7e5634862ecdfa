#pragma once

// The test process as it was before a system's request to end the program (SIGTERM, SIGHUP,
// SIGINT) was acted on in it.
#include "platform/termination_signals.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>

namespace zephrune::testing {

// SIGTERM, SIGHUP and SIGINT as the test process had them, put back when the test ends, with the
// sockets the program's requests left open for the process's end closed; and the event loops of
// the test process working again (the system's request leaves every loop, and each one started
// later, as the program ending needs).
class SystemRequestsRestored {
public:
    SystemRequestsRestored() {
        ::sigaction(SIGTERM, nullptr, &m_term);
        ::sigaction(SIGHUP, nullptr, &m_hangUp);
        ::sigaction(SIGINT, nullptr, &m_interrupt);
    }
    ~SystemRequestsRestored() {
        // The application's own loop starts afresh and ends at once.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        ::sigaction(SIGTERM, &m_term, nullptr);
        ::sigaction(SIGHUP, &m_hangUp, nullptr);
        ::sigaction(SIGINT, &m_interrupt, nullptr);
        TerminationSignals::closeEndsLeftOpen();
    }
    SystemRequestsRestored(const SystemRequestsRestored&) = delete;
    SystemRequestsRestored& operator=(const SystemRequestsRestored&) = delete;

private:
    struct sigaction m_term {};
    struct sigaction m_hangUp {};
    struct sigaction m_interrupt {};
};

} // namespace zephrune::testing
