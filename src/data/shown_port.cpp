#include "data/shown_port.h"

#include "data/app_state.h"

namespace zephrune {

ShownPort::ShownPort(const AppState& state, int index) {
    if (!state.portList.isValidIndex(index)) {
        return;
    }
    m_key = portKeyOf(state.portList.at(index));
    m_since = state.portKeyChanges.end();
    m_index = index;
}

int ShownPort::indexIn(const AppState& state) const {
    if (!m_key) {
        return 0;
    }
    const std::optional<PortKey> key = state.portKeyChanges.follow(*m_key, m_since);
    if (!key) {
        return 0;
    }
    // The place it was taken from first: of two entries of one key, the one the window showed.
    if (state.portList.isValidIndex(m_index) && portKeyOf(state.portList.at(m_index)) == *key) {
        return m_index;
    }
    return indexOfPort(state.portList, *key);
}

} // namespace zephrune
