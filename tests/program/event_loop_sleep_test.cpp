// The tests' look at whether a started program waits for the user (sleepsInEventLoop of
// support/started_program.h): its main thread asleep in poll or ppoll, where Qt's event loops
// wait, and in nothing else. A thread that runs is no thread asleep at whatever instant it is
// looked at: a look that took it for one let a test take the data folder while a start was still
// filling it.
#include "support/started_program.h"

#include <QByteArray>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace event_loop_sleep_test {
namespace {

// What the child does for ever, until it is killed.
enum class Doing { Runs, Polls, PPolls, Sleeps, Reads };

struct Case {
    const char* what;
    Doing doing;
    // The system call it waits in (/proc/<pid>/syscall), -1 for a thread that runs.
    long call;
    bool inEventLoop;
};

const Case kCases[] = {
    {"a loop that runs", Doing::Runs, -1, false},
#ifdef SYS_poll
    {"poll on a pipe", Doing::Polls, SYS_poll, true},
#endif
    {"ppoll on a pipe", Doing::PPolls, SYS_ppoll, true},
    {"a sleep", Doing::Sleeps, SYS_clock_nanosleep, false},
    {"a read of a pipe", Doing::Reads, SYS_read, false},
};

[[noreturn]] void doForEver(Doing doing, int pipeEnd) {
    pollfd wait{pipeEnd, POLLIN, 0};
    switch (doing) {
    case Doing::Runs: {
        volatile unsigned long turns = 0;
        for (;;) {
            turns = turns + 1;
        }
    }
    case Doing::Polls:
        ::syscall(SYS_poll, &wait, 1, -1);
        break;
    case Doing::PPolls:
        ::ppoll(&wait, 1, nullptr, nullptr);
        break;
    case Doing::Sleeps: {
        const timespec day{86400, 0};
        ::clock_nanosleep(CLOCK_MONOTONIC, 0, &day, nullptr);
        break;
    }
    case Doing::Reads: {
        char byte = 0;
        [[maybe_unused]] const ssize_t count = ::read(pipeEnd, &byte, 1);
        break;
    }
    }
    ::_exit(0);
}

// The first word of the child's /proc/<pid>/task/<pid>/syscall: its system call, or -1 while it
// runs.
long callOf(pid_t child) {
    QFile call(QStringLiteral("/proc/%1/task/%1/syscall").arg(child));
    if (!call.open(QIODevice::ReadOnly)) {
        return -2;
    }
    const QByteArray line = call.readAll().trimmed();
    bool number = false;
    const long value = line.left(line.indexOf(' ')).toLong(&number);
    return line == "running" ? -1 : number ? value : -2;
}

TEST(EventLoopSleep, OnlyAThreadAsleepInPollWaitsInAnEventLoop) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        int ends[2] = {-1, -1};
        ASSERT_EQ(::pipe(ends), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            doForEver(c.doing, ends[0]);
        }
        // In its state: asleep in its call, or running.
        const bool there = QTest::qWaitFor(
            [&] {
                return callOf(child) == c.call &&
                       (c.call >= 0 ||
                        testing::processStatusField(child, "State:").startsWith('R'));
            },
            testing::kStartMs);
        EXPECT_TRUE(there) << "system call " << callOf(child);
        if (there) {
            int wrong = 0;
            for (int look = 0; look < 500; ++look) {
                wrong += testing::sleepsInEventLoop(child) != c.inEventLoop ? 1 : 0;
            }
            EXPECT_EQ(wrong, 0);
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(ends[0]);
        ::close(ends[1]);
    }
}

} // namespace
} // namespace event_loop_sleep_test
} // namespace zephrune
