#include "calculators/sill_port_choice.h"

#include "data/app_state.h"
#include "data/port_database.h"

#include <QObject>
#include <QString>

#include <utility>

namespace zephrune {

SillPortChoice::SillPortChoice(QObject* window, int intervalMilliseconds, AppState& state,
                               Hooks hooks)
    : m_state(state), m_hooks(std::move(hooks)),
      m_waiting(window, QStringLiteral("Timer1"), intervalMilliseconds,
                [this] { return endOfWait(); }) {}

void SillPortChoice::takeActivePort() {
    const int index = m_state.activePortIndex();
    m_shownPort = {};
    if (!m_state.portList.isValidIndex(index)) {
        return;
    }
    const PortListEntry& port = m_state.portList.at(index);
    const SillSettings settings = sillSettingsOf(port);
    m_height = settings.heightMetres;
    m_style = settings.style;
    m_shownPort = {index, port.name, port.database};
}

int SillPortChoice::shownPortIndex() const {
    // The port list may have been read again since: the port is found by its name and database.
    const auto isShownPort = [this](int index) {
        const PortListEntry& port = m_state.portList.at(index);
        return port.name == m_shownPort.name && port.database == m_shownPort.database;
    };
    if (m_shownPort.index == 0) {
        return 0;
    }
    if (m_state.portList.isValidIndex(m_shownPort.index) && isShownPort(m_shownPort.index)) {
        return m_shownPort.index;
    }
    for (int index = 1; index <= m_state.portList.count(); ++index) {
        if (isShownPort(index)) {
            return index;
        }
    }
    return 0;
}

bool SillPortChoice::showsActivePort() const {
    return m_state.hasActivePort() && shownPortIndex() == m_state.activePortIndex();
}

bool SillPortChoice::endOfWait() {
    if (m_hooks.inputsFollowed() && showsActivePort()) {
        return m_hooks.calculate();
    }
    // The main window changed the port, the zone, the unit or the method while the height waited:
    // the height is saved for the port it was chosen for, as after the wait, and the window
    // follows the new inputs (at once when the wait ends on its own).
    saveAt(shownPortIndex());
    return m_hooks.follow();
}

void SillPortChoice::saveWaitingChoice() {
    if (m_waiting.cancel()) {
        saveAt(shownPortIndex());
    }
}

void SillPortChoice::saveForActivePort() {
    saveAt(m_state.activePortIndex());
}

void SillPortChoice::saveAt(int index) {
    if (!m_state.portList.isValidIndex(index)) {
        return;
    }
    PortListEntry& port = m_state.portList.at(index);
    const float style = storedSillResultStyle(m_style);
    if (port.sillHeight == m_height && port.sillStyle == style) {
        return;
    }
    port.sillHeight = m_height;
    port.sillStyle = style;
    const Status written =
        WriteSillSettings(m_state.paths.portsFolder, index, portKeyOf(port), m_height, style);
    if (!written && m_hooks.saveFailed) {
        m_hooks.saveFailed();
    }
}

} // namespace zephrune
