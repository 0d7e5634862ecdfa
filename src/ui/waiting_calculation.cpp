/*
 * Drives a delayed calculation with one repeating Qt timer owned by the window. `waitUntilStill`
 * sets the mark and starts the timer. Each timeout reaches `tick`, which either clears the mark
 * and keeps waiting, or stops the timer and runs the calculation. `finishNow` and `cancel` stop
 * the timer directly.
 */
#include "ui/waiting_calculation.h"

#include "ui/run_after_event.h"

#include <QTimer>
#include <QWidget>

#include <utility>

namespace zephrune {

WaitingCalculation::WaitingCalculation(QObject* window, const QString& timerName,
                                       int intervalMilliseconds, std::function<bool()> calculation)
    : m_timer(new QTimer(window)), m_calculation(std::move(calculation)) {
    m_timer->setObjectName(timerName);
    m_timer->setInterval(intervalMilliseconds);
    // The timer is the connection's context, so the connection lasts as long as the timer, whose
    // owner is the window.
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { tick(); });
}

void WaitingCalculation::waitOneTick() {
    m_timer->start();
}

void WaitingCalculation::waitUntilStill(Pace pace) {
    m_marked = true;
    if (pace == Pace::Restart || !m_timer->isActive()) {
        m_timer->start();
    }
}

void WaitingCalculation::tick() {
    // Once the program ends, the calculation waits: the window saves what it would have saved as
    // it goes (`cancel`).
    if (const auto* window = qobject_cast<const QWidget*>(m_timer->parent());
        window != nullptr && isProgramEnding(*window)) {
        return;
    }
    if (m_marked) {
        m_marked = false;
        return;
    }
    // Stopping before running keeps the repeating timer from firing again during the calculation,
    // and `waiting()` reports false inside it.
    cancel();
    m_calculation();
}

bool WaitingCalculation::finishNow() {
    // With nothing pending this gives true: no calculation ran, so none failed.
    if (!cancel()) {
        return true;
    }
    return m_calculation();
}

bool WaitingCalculation::cancel() {
    const bool waited = m_timer->isActive();
    m_timer->stop();
    m_marked = false;
    return waited;
}

bool WaitingCalculation::waiting() const {
    return m_timer->isActive();
}

} // namespace zephrune
