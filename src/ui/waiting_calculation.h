#pragma once

#include <QString>

#include <functional>

class QObject;
class QTimer;

namespace zephrune {

// A calculation that waits until the user has stopped choosing: the window's timer, the pending
// mark and the calculation, run at the end of the wait or at once. The sill calculator (3,000 ms),
// the water-height table (1,500 ms) and the anchoring calculator (1,000 ms) use it.
//
// - `waitOneTick()`: the calculation runs at the next tick, a whole interval from now (the
//   interval starts again); a pending mark already set is kept.
// - `waitUntilStill(pace)`: the pending mark is set, and the calculation runs at the first tick
//   that finds it clear, so after a whole interval without another change. `Pace::Restart` starts
//   the interval again; `Pace::Keep` leaves running ticks at their pace.
// - `tick()`: the timer's tick: a set mark is cleared and the wait goes on; otherwise nothing
//   waits any more and the calculation runs.
// - `finishNow()`: a waiting calculation runs now (Export, the window about to follow another
//   port, zone, unit or method); false only when it ran and failed.
// - `cancel()`: nothing waits any more, the calculation does not run; true when one waited. A
//   calculation the window runs of its own takes the waiting change in; a window that goes saves
//   what the calculation would have saved.
class WaitingCalculation {
public:
    enum class Pace { Restart, Keep };

    // The timer is a child of `window`, named `timerName` (the form's timer, found by tests).
    // `calculation` gives false when it failed.
    WaitingCalculation(QObject* window, const QString& timerName, int intervalMilliseconds,
                       std::function<bool()> calculation);
    WaitingCalculation(const WaitingCalculation&) = delete;
    WaitingCalculation& operator=(const WaitingCalculation&) = delete;

    void waitOneTick();
    void waitUntilStill(Pace pace);
    void tick();
    bool finishNow();
    bool cancel();

    // A calculation waits.
    bool waiting() const;
    // The pending mark: a change came within the current interval.
    bool marked() const { return m_marked; }

private:
    QTimer* m_timer;
    bool m_marked = false;
    std::function<bool()> m_calculation;
};

} // namespace zephrune
