#pragma once

// The system's requests to end a program (SIGTERM, SIGHUP, SIGINT) in a test program, however the
// test program was started. No Qt: the mains of the plain tests use it too.
#include <csignal>

namespace zephrune::testing {

namespace terminal_requests {

// Takes a request and does nothing with it: the test program goes on.
inline void noEnd(int) {}

} // namespace terminal_requests

// Makes the test process hold the requests as a program started from a terminal holds them at its
// start: none ignored, none blocked. A request that the test program was started ignoring (SIGHUP
// under `nohup`, SIGINT in a script's background job, SIGTERM by some service managers) gets a
// handler that does nothing instead, and the three are unblocked. Why: the program's
// TerminationSignals rightly leaves a request inherited ignored as it is (it is none), so a test
// that makes one and asks for that request would wait for it for ever; now each test's own
// TerminationSignals takes every request its test asks for, a program a test starts gets them by
// default (a handler is not kept through exec, SIG_IGN is), and a request that comes from outside
// the tests still ends nothing, as the test program was started to. A test of a request started
// ignored sets it so itself (StartedProgram's `ignoredAtStart`). The mains of the test programs
// call it first thing, before any thread is made.
inline void holdRequestsAsFromATerminal() {
    sigset_t requests;
    sigemptyset(&requests);
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        sigaddset(&requests, signalNumber);
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 ||
            (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_IGN) {
            continue;
        }
        struct sigaction noEnd {};
        noEnd.sa_handler = &terminal_requests::noEnd;
        sigemptyset(&noEnd.sa_mask);
        noEnd.sa_flags = SA_RESTART;
        ::sigaction(signalNumber, &noEnd, nullptr);
    }
    ::sigprocmask(SIG_UNBLOCK, &requests, nullptr);
}

} // namespace zephrune::testing
