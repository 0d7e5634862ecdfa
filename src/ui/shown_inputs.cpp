/*
 * Takes a snapshot of the active port, its sampling inputs and observer position from the state a
 * follow step hands over, and answers every later read from that copy.
 */
#include "ui/shown_inputs.h"

#include "data/app_state.h"
#include "platform/clock.h"

namespace zephrune {

void ShownInputs::follow(const FollowStep& step) {
    const AppState& state = step.program();
    m_taken = true;
    m_hasPort = state.hasActivePort();
    // Taken in both branches, so unit, zone and method are recorded even with no active port.
    m_sampling = activePortSamplingInputs(state);
    if (m_hasPort) {
        m_port = state.activePort.port;
        m_shownPort = ShownPort(state, state.activePortIndex());
        m_observerLatitude = state.activePort.observerLatitude;
        m_observerLongitude = state.activePort.observerLongitude;
    } else {
        // Reset so that a port shown before does not linger once none is active.
        m_port = PortData();
        m_shownPort = ShownPort();
        m_observerLatitude = 0.0f;
        m_observerLongitude = 0.0f;
    }
}

QString ShownInputs::portName() const {
    return QString::fromStdString(m_port.name).trimmed();
}

double ShownInputs::now(const Clock& clock) const {
    // The zone in hours becomes a fraction of a day: a zone of 2 adds 2 / 24, about 0.0833.
    return julianDayNow(clock) + zone() / 24.0;
}

} // namespace zephrune
