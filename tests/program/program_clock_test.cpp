// The clock of the program's time (support/program_clock.h), against the two things it tells
// apart: a thread that waits (a sleep) and a thread ready to run that the machine keeps from a
// processor. The load is made here, whatever the machine's own: busy threads pinned to one
// processor with the thread watched, many times as many as it can run at once.
#include "support/program_clock.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace zephrune {
namespace program_clock_test {
namespace {

// The bound the clock serves (kEndBoundMs in the ordinary build), and a wait past it.
constexpr qint64 kBoundMs = 2000;
constexpr auto kWait = std::chrono::seconds(3);
// Busy threads beside the watched one on its processor: it gets some 1/24 of it.
constexpr int kBusyThreads = 23;
// The processor time the starved thread spends: under the bound however slowly it comes, and
// some 24 times as long (4.8 s) on the wall clock once it shares its processor with the busy
// threads.
constexpr qint64 kWorkNs = 200'000'000;

// The calling thread on processor `cpu` alone until this ends, then back on those it had.
class PinnedThread {
public:
    explicit PinnedThread(int cpu) {
        ::pthread_getaffinity_np(::pthread_self(), sizeof m_before, &m_before);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        m_pinned = ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one) == 0;
    }
    ~PinnedThread() { ::pthread_setaffinity_np(::pthread_self(), sizeof m_before, &m_before); }
    PinnedThread(const PinnedThread&) = delete;
    PinnedThread& operator=(const PinnedThread&) = delete;
    bool pinned() const { return m_pinned; }

private:
    cpu_set_t m_before{};
    bool m_pinned = false;
};

// kBusyThreads threads running without a pause on processor `cpu` until this ends.
class BusyProcessor {
public:
    explicit BusyProcessor(int cpu) {
        for (int i = 0; i < kBusyThreads; ++i) {
            m_threads.emplace_back([this, cpu] {
                const PinnedThread pinned(cpu);
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~BusyProcessor() {
        m_stop = true;
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }
    BusyProcessor(const BusyProcessor&) = delete;
    BusyProcessor& operator=(const BusyProcessor&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

qint64 threadProcessorNs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Runs on a processor for kWorkNs of its own time.
void work() {
    const qint64 from = threadProcessorNs();
    while (threadProcessorNs() - from < kWorkNs) {
    }
}

// The processor the test's thread is pinned to with the busy threads: the one it runs on now.
int aProcessor() {
    const int cpu = ::sched_getcpu();
    return cpu >= 0 ? cpu : 0;
}

// The test's thread pinned to the processor it runs on, with kBusyThreads busy threads there.
struct OnABusyProcessor {
    const int cpu = aProcessor();
    const PinnedThread pinned{cpu};
    const BusyProcessor busy{cpu};
};

TEST(ProgramClock, AThreadThatSleepsPastTheBoundFailsItHoweverLoadedItsProcessor) {
    const OnABusyProcessor processor;
    ASSERT_TRUE(processor.pinned.pinned());
    testing::ProgramClock clock;
    clock.start();
    std::this_thread::sleep_for(kWait);
    work(); // and it comes back to a processor shared 24 ways
    EXPECT_GT(clock.programMs(), kBoundMs) << clock.told();
}

TEST(ProgramClock, AThreadKeptFromAProcessorPassesTheBoundWhateverTheWallClockSays) {
    const OnABusyProcessor processor;
    ASSERT_TRUE(processor.pinned.pinned());
    testing::ProgramClock clock;
    clock.start();
    work();
    ASSERT_GT(clock.elapsed(), kBoundMs) << "the thread was not kept waiting: " << clock.told();
    EXPECT_LE(clock.programMs(), kBoundMs) << clock.told();
}

// A program the test started, read at its exit before it is reaped: its main thread kept from a
// processor passes; one that sleeps fails.
TEST(ProgramClock, AProgramStartedByTheTestIsReadAtItsExit) {
    const int cpu = aProcessor();
    for (const bool sleeps : {false, true}) {
        SCOPED_TRACE(sleeps ? "sleeps" : "kept from a processor");
        const BusyProcessor busy(cpu);
        // The child's main thread, as a started program's, told as StartedProgram tells it.
        struct Child {
            pid_t pid = -1;
            std::optional<qint64> atExit;
            std::optional<qint64> runQueueWaitNs() const {
                return atExit ? atExit : testing::runQueueWaitNs(pid, pid);
            }
        } child;
        testing::ProgramClock clock;
        clock.start(child); // the child's reading from before its start is 0
        child.pid = ::fork();
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            ::sched_setaffinity(0, sizeof one, &one);
            if (sleeps) {
                std::this_thread::sleep_for(kWait);
            }
            work();
            ::_exit(0);
        }
        siginfo_t end{};
        ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child.pid), &end, WEXITED | WNOWAIT), 0);
        child.atExit = testing::runQueueWaitNs(child.pid, child.pid);
        ASSERT_TRUE(child.atExit.has_value());
        ASSERT_EQ(::waitpid(child.pid, nullptr, 0), child.pid);
        if (sleeps) {
            EXPECT_GT(clock.programMs(), kBoundMs) << clock.told();
        } else {
            ASSERT_GT(clock.elapsed(), kBoundMs) << "the child was not kept waiting";
            EXPECT_LE(clock.programMs(), kBoundMs) << clock.told();
        }
    }
}

// kBusyPerProcessor busy threads on each processor this process may run on, the test's own
// included, until this ends: a machine loaded some three times past its processors.
class BusyMachine {
public:
    static constexpr int kBusyPerProcessor = 3;

    BusyMachine() {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        ::sched_getaffinity(0, sizeof allowed, &allowed);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &allowed)) {
                continue;
            }
            for (int i = 0; i < kBusyPerProcessor; ++i) {
                m_threads.emplace_back([this, cpu] {
                    const PinnedThread pinned(cpu);
                    while (!m_stop.load(std::memory_order_relaxed)) {
                    }
                });
            }
        }
    }
    ~BusyMachine() {
        m_stop = true;
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// A program the test started, whose end the test's thread waits for by polling as the end tests
// do (QTest::qWaitFor), on a machine busy on every processor: the test's thread waits for a
// processor at each poll, and that is not the program's time. A program that stalls 2.5 s in its
// end (asleep) fails the bound however loaded the machine; one only kept from a processor passes.
TEST(ProgramClock, TheTestsPollingOnALoadedMachineIsNotTheProgramsTime) {
    constexpr auto kStall = std::chrono::milliseconds(2500);
    const int cpu = aProcessor();
    for (const bool stalls : {true, false}) {
        SCOPED_TRACE(stalls ? "stalls 2.5 s" : "kept from a processor");
        const BusyMachine machine;
        // The starved program's processor is busier still: it gets some 1/27 of it.
        std::optional<BusyProcessor> busier;
        if (!stalls) {
            busier.emplace(cpu);
        }
        struct Child {
            pid_t pid = -1;
            std::optional<qint64> atExit;
            std::optional<qint64> runQueueWaitNs() const {
                return atExit ? atExit : testing::runQueueWaitNs(pid, pid);
            }
        } child;
        testing::ProgramClock clock;
        clock.start(child);
        child.pid = ::fork();
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            if (stalls) {
                std::this_thread::sleep_for(kStall);
            } else {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                ::sched_setaffinity(0, sizeof one, &one);
                work();
            }
            ::_exit(0);
        }
        // Polled as StartedProgram::ended() is, read at its exit before it is reaped.
        const bool ended = QTest::qWaitFor(
            [&child] {
                siginfo_t end{};
                if (::waitid(P_PID, static_cast<id_t>(child.pid), &end,
                             WEXITED | WNOHANG | WNOWAIT) != 0 ||
                    end.si_pid != child.pid) {
                    return false;
                }
                child.atExit = testing::runQueueWaitNs(child.pid, child.pid);
                return true;
            },
            60000);
        ASSERT_EQ(::waitpid(child.pid, nullptr, 0), child.pid);
        ASSERT_TRUE(ended);
        ASSERT_TRUE(child.atExit.has_value());
        if (stalls) {
            EXPECT_GT(clock.programMs(), kBoundMs) << clock.told();
        } else {
            ASSERT_GT(clock.elapsed(), kBoundMs) << "the child was not kept waiting";
            EXPECT_LE(clock.programMs(), kBoundMs) << clock.told();
        }
    }
}

} // namespace
} // namespace program_clock_test
} // namespace zephrune
