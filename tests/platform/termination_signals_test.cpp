// The system's requests to end the program (SIGTERM, SIGHUP, SIGINT): kept from the moment the
// handlers are installed, a signal the process was started ignoring left ignored, and the rest of
// a burst swallowed once a request came.
#include "platform/termination_signals.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <iterator>
#include <string>

namespace zephrune {
namespace {

// The disposition of `signalNumber` for the life of the object, put back when it goes.
class Disposition {
public:
    Disposition(int signalNumber, void (*handler)(int)) : m_signal(signalNumber) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        ::sigaction(m_signal, &action, &m_previous);
    }
    ~Disposition() { ::sigaction(m_signal, &m_previous, nullptr); }
    Disposition(const Disposition&) = delete;
    Disposition& operator=(const Disposition&) = delete;

    static void (*current(int signalNumber))(int) {
        struct sigaction action {};
        ::sigaction(signalNumber, nullptr, &action);
        return action.sa_handler;
    }

private:
    int m_signal;
    struct sigaction m_previous {};
};

// The requests, each handled alike.
constexpr int kRequests[] = {SIGTERM, SIGHUP, SIGINT};

const char* requestName(int signalNumber) {
    switch (signalNumber) {
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    }
    return "none";
}

// The disposition of every request for the life of the object: `ignored` (0 for none) ignored,
// as `nohup` or a script's background job starts a program, the others by default; put back when
// the object goes.
class Dispositions {
public:
    explicit Dispositions(int ignored)
        : m_term(SIGTERM, ignored == SIGTERM ? SIG_IGN : SIG_DFL),
          m_hangUp(SIGHUP, ignored == SIGHUP ? SIG_IGN : SIG_DFL),
          m_interrupt(SIGINT, ignored == SIGINT ? SIG_IGN : SIG_DFL) {}
    // The sockets the requests left open for the process's end closed, once their handlers are
    // gone.
    ~Dispositions() { TerminationSignals::closeEndsLeftOpen(); }
    Dispositions(const Dispositions&) = delete;
    Dispositions& operator=(const Dispositions&) = delete;

private:
    Disposition m_term;
    Disposition m_hangUp;
    Disposition m_interrupt;
};

TEST(TerminationSignals, ASignalStartedIgnoredStaysIgnored) {
    for (const int ignored : kRequests) {
        SCOPED_TRACE(requestName(ignored));
        const Dispositions atStart(ignored);
        {
            TerminationSignals requests;
            ASSERT_TRUE(requests.installed());
            for (const int signalNumber : kRequests) {
                SCOPED_TRACE(requestName(signalNumber));
                EXPECT_EQ(requests.handles(signalNumber), signalNumber != ignored);
                if (signalNumber == ignored) {
                    EXPECT_EQ(Disposition::current(signalNumber), SIG_IGN);
                } else {
                    EXPECT_NE(Disposition::current(signalNumber), SIG_DFL);
                    EXPECT_NE(Disposition::current(signalNumber), SIG_IGN);
                }
            }
        }
        // No request came: what the process had is put back.
        for (const int signalNumber : kRequests) {
            SCOPED_TRACE(requestName(signalNumber));
            EXPECT_EQ(Disposition::current(signalNumber),
                      signalNumber == ignored ? SIG_IGN : SIG_DFL);
        }
    }
}

TEST(TerminationSignals, RequestsAreKeptUntilListenedToAndABurstNeverEndsTheProcess) {
    const Dispositions atStart(0);
    {
        TerminationSignals requests;
        for (const int signalNumber : kRequests) {
            ASSERT_TRUE(requests.handles(signalNumber)) << requestName(signalNumber);
        }
        QSignalSpy spy(&requests, &TerminationSignals::requested);
        // Before anyone listens: each request once, then a burst of them all.
        ASSERT_EQ(::raise(SIGHUP), 0);
        ASSERT_EQ(::raise(SIGINT), 0);
        for (int i = 0; i < 500; ++i) {
            ASSERT_EQ(::raise(kRequests[i % std::size(kRequests)]), 0);
        }
        requests.listen();
        ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 2; }, 10000));
        EXPECT_EQ(spy.at(0).first().toInt(), SIGHUP);
        EXPECT_EQ(spy.at(1).first().toInt(), SIGINT);
        requests.stopListening();
    }
    // The program ends as asked: further requests change nothing (the process lives on to say so),
    // and a program started from here would not inherit them ignored.
    for (const int signalNumber : kRequests) {
        SCOPED_TRACE(requestName(signalNumber));
        EXPECT_NE(Disposition::current(signalNumber), SIG_DFL);
        EXPECT_NE(Disposition::current(signalNumber), SIG_IGN);
        ASSERT_EQ(::raise(signalNumber), 0);
    }
}

// The program's own object goes as `main` returns: whether a request came or not, the signals it
// handled stay handled (by a handler that does nothing), so that a request in the process's last
// instants never ends it by the signal's default action; a signal the process was started ignoring
// stays ignored.
TEST(TerminationSignals, AProcessLongObjectLeavesItsSignalsHandledWhenItGoes) {
    struct Case {
        int ignoredAtStart; // 0 for none
        int request;        // the request that came, 0 for none
    };
    const Case cases[] = {
        {0, 0},      {0, SIGTERM},      {0, SIGHUP},       {0, SIGINT},
        {SIGHUP, 0}, {SIGINT, SIGTERM}, {SIGTERM, SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(requestName(c.ignoredAtStart)) + " started ignored, " +
                     requestName(c.request) + " came");
        const Dispositions atStart(c.ignoredAtStart);
        {
            TerminationSignals requests(TerminationSignals::Span::Process);
            ASSERT_TRUE(requests.installed());
            if (c.request != 0) {
                ASSERT_EQ(::raise(c.request), 0);
            }
        }
        for (const int signalNumber : kRequests) {
            SCOPED_TRACE(requestName(signalNumber));
            if (signalNumber == c.ignoredAtStart) {
                ASSERT_EQ(Disposition::current(signalNumber), SIG_IGN);
            } else {
                ASSERT_NE(Disposition::current(signalNumber), SIG_DFL);
                EXPECT_NE(Disposition::current(signalNumber), SIG_IGN);
            }
        }
        // The process lives on.
        for (const int signalNumber : kRequests) {
            ASSERT_EQ(::raise(signalNumber), 0);
        }
    }
}

} // namespace
} // namespace zephrune
