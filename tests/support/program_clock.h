#pragma once

// The time the program took over a step (its end after a request), not counting the time the
// machine made it wait for a processor.
//
// A bound such as the end's 2 s (kEndBoundMs) says that the program waits on nothing: no
// time-out, no answer of another program, no sleep. On a machine loaded past its processors the
// wall clock also counts the time a runnable thread waited for a processor, which says nothing of
// the program. Linux counts that wait for each thread (/proc/<pid>/task/<tid>/schedstat: the time
// on a processor, the time runnable on a run queue, in nanoseconds, then the slices): the clock
// here is the wall clock less the run-queue wait of the threads it watches, over the same span.
// A thread that sleeps (in poll, a futex, nanosleep) is not on a run queue: a real wait of the
// program still counts whole, however loaded the machine.
//
// The threads watched are the program's own, those its step goes through in turn, each asleep
// while another works: the test's own thread when it runs the program in the test's process (the
// program's main thread then); the main thread of a program the test started (StartedProgram,
// read once more at its exit, before it is reaped), and then never the test's thread, which only
// polls for the program's end: its waits for a processor at each poll fall while the program
// stalls, and would hide the stall; the main thread of a helper process that the program's end
// goes through and waits for, asleep while the program works (a session manager that asks for
// the save and then sends Die). Where the system does not count the waits, the clock is the wall
// clock.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace zephrune::testing {

// The nanoseconds thread `tid` of process `pid` has waited on a run queue so far; nothing when the
// system does not tell (no such thread, no schedstat). A process ended but not yet reaped still
// tells its own.
inline std::optional<qint64> runQueueWaitNs(pid_t pid, pid_t tid) {
    QFile stat(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(tid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
    bool ok = false;
    const qint64 waited = fields.size() >= 2 ? fields[1].toLongLong(&ok) : 0;
    return ok ? std::optional<qint64>(waited) : std::nullopt;
}

class ProgramClock {
public:
    // Starts the clock now, watching the calling thread: a program run in the test's own process,
    // whose main thread it is.
    void start() {
        m_wall.start();
        m_watched.clear();
        const pid_t self = ::getpid();
        const pid_t thread = ::gettid();
        watch([self, thread] { return runQueueWaitNs(self, thread); });
    }

    // Starts the clock now, watching the main thread of `program` (a StartedProgram), read at its
    // exit, and not the calling thread: the test's thread that waits for the program is not it.
    template <class Program> void start(Program& program) {
        m_wall.start();
        m_watched.clear();
        watch([&program] { return program.runQueueWaitNs(); });
    }

    // Watches, from now on, the main thread of process `pid` too (a helper process of the test).
    void watchProcess(pid_t pid) {
        watch([pid] { return runQueueWaitNs(pid, pid); });
    }

    bool isValid() const { return m_wall.isValid(); }

    // The wall clock's milliseconds since the start.
    qint64 elapsed() const { return m_wall.elapsed(); }

    // The milliseconds the watched threads waited for a processor since the start.
    qint64 waitedForAProcessorMs() const {
        qint64 waitedNs = 0;
        for (Watched& watched : m_watched) {
            if (const std::optional<qint64> now = watched.read()) {
                watched.last = *now;
            }
            waitedNs += watched.last - watched.first;
        }
        return waitedNs / 1000000;
    }

    // The milliseconds the program took since the start: the wall clock's, less those the watched
    // threads waited for a processor. The one time the bounds on the program's time apply to.
    qint64 programMs() const {
        const qint64 wall = elapsed();
        return std::max<qint64>(0, wall - std::min(wall, waitedForAProcessorMs()));
    }

    // "2400 ms, 900 ms of them waiting for a processor", for a failure's message.
    std::string told() const {
        return std::to_string(elapsed()) + " ms, " + std::to_string(waitedForAProcessorMs()) +
               " ms of them waiting for a processor";
    }

private:
    struct Watched {
        std::function<std::optional<qint64>()> read;
        qint64 first = 0;
        qint64 last = 0;
    };

    void watch(std::function<std::optional<qint64>()> read) {
        const qint64 now = read().value_or(0);
        m_watched.push_back(Watched{std::move(read), now, now});
    }

    QElapsedTimer m_wall;
    mutable std::vector<Watched> m_watched;
};

} // namespace zephrune::testing
