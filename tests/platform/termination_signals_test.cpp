// The system's requests to end the program: kept from the moment the handlers are installed, a
// signal the process was started ignoring left ignored, and the rest of a burst swallowed once a
// request came.
#include "platform/termination_signals.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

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

TEST(TerminationSignals, ASignalStartedIgnoredStaysIgnored) {
    const Disposition hangUp(SIGHUP, SIG_IGN);
    const Disposition term(SIGTERM, SIG_DFL);
    {
        TerminationSignals requests;
        ASSERT_TRUE(requests.installed());
        EXPECT_FALSE(requests.handles(SIGHUP));
        EXPECT_TRUE(requests.handles(SIGTERM));
        EXPECT_EQ(Disposition::current(SIGHUP), SIG_IGN);
        EXPECT_NE(Disposition::current(SIGTERM), SIG_DFL);
    }
    // No request came: what the process had is put back.
    EXPECT_EQ(Disposition::current(SIGHUP), SIG_IGN);
    EXPECT_EQ(Disposition::current(SIGTERM), SIG_DFL);
}

TEST(TerminationSignals, RequestsAreKeptUntilListenedToAndABurstNeverEndsTheProcess) {
    const Disposition hangUp(SIGHUP, SIG_DFL);
    const Disposition term(SIGTERM, SIG_DFL);
    {
        TerminationSignals requests;
        ASSERT_TRUE(requests.handles(SIGHUP) && requests.handles(SIGTERM));
        QSignalSpy spy(&requests, &TerminationSignals::requested);
        // Before anyone listens.
        ASSERT_EQ(::raise(SIGHUP), 0);
        for (int i = 0; i < 500; ++i) {
            ASSERT_EQ(::raise(SIGTERM), 0);
        }
        requests.listen();
        ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() > 0; }, 10000));
        EXPECT_EQ(spy.first().first().toInt(), SIGHUP);
        requests.stopListening();
    }
    // The program ends as asked: further requests change nothing (the process lives on to say so),
    // and a program started from here would not inherit them ignored.
    EXPECT_NE(Disposition::current(SIGTERM), SIG_DFL);
    EXPECT_NE(Disposition::current(SIGTERM), SIG_IGN);
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_EQ(::raise(SIGHUP), 0);
}

// The program's own object goes as `main` returns: whether a request came or not, the signals it
// handled stay handled (by a handler that does nothing), so that a request in the process's last
// instants never ends it by the signal's default action; a signal the process was started ignoring
// stays ignored.
TEST(TerminationSignals, AProcessLongObjectLeavesItsSignalsHandledWhenItGoes) {
    struct Case {
        const char* what;
        void (*hangUpAtStart)(int);
        bool requestCame;
    };
    const Case cases[] = {
        {"no request", SIG_DFL, false},
        {"a request", SIG_DFL, true},
        {"SIGHUP started ignored, no request", SIG_IGN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Disposition hangUp(SIGHUP, c.hangUpAtStart);
        const Disposition term(SIGTERM, SIG_DFL);
        {
            TerminationSignals requests(TerminationSignals::Span::Process);
            ASSERT_TRUE(requests.installed());
            if (c.requestCame) {
                ASSERT_EQ(::raise(SIGTERM), 0);
            }
        }
        ASSERT_NE(Disposition::current(SIGTERM), SIG_DFL);
        EXPECT_NE(Disposition::current(SIGTERM), SIG_IGN);
        if (c.hangUpAtStart == SIG_IGN) {
            ASSERT_EQ(Disposition::current(SIGHUP), SIG_IGN);
        } else {
            ASSERT_NE(Disposition::current(SIGHUP), SIG_DFL);
            EXPECT_NE(Disposition::current(SIGHUP), SIG_IGN);
        }
        // The process lives on.
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_EQ(::raise(SIGHUP), 0);
    }
}

} // namespace
} // namespace zephrune
