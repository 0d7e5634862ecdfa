#include "calculators/sill_port_choice.h"

#include "data/app_state.h"
#include "data/port_database.h"
#include "ui/shown_inputs.h"

#include <QObject>
#include <QString>

#include <utility>

namespace zephrune {

SillPortChoice::SillPortChoice(QObject* window, int intervalMilliseconds, AppState& state,
                               const ShownInputs& shown, Hooks hooks)
    : m_state(state), m_hooks(std::move(hooks)), m_shown(shown),
      m_waiting(window, QStringLiteral("Timer1"), intervalMilliseconds,
                [this] { return endOfWait(); }) {}

void SillPortChoice::takeShownPortSettings() {
    const int index = shownPortIndex();
    if (!m_shown.hasPort() || !m_state.portList.isValidIndex(index)) {
        return;
    }
    const SillSettings settings = sillSettingsOf(m_state.portList.at(index));
    m_height = settings.heightMetres;
    m_style = settings.style;
}

int SillPortChoice::shownPortIndex() const {
    return m_shown.portIndexIn(m_state);
}

bool SillPortChoice::endOfWait() {
    if (m_hooks.inputsFollowed()) {
        return m_hooks.calculate();
    }
    // The main window changed the port, the zone, the unit or the method while the height waited:
    // the height is saved for the port it was chosen for, as after the wait, and the window
    // follows the new inputs (at once when the wait ends on its own).
    save();
    return m_hooks.follow();
}

void SillPortChoice::saveWaitingChoice() {
    if (m_waiting.cancel()) {
        save();
    }
}

void SillPortChoice::saveWhatWaits() {
    if (m_waiting.waiting()) {
        save();
    }
}

void SillPortChoice::save() {
    const int index = shownPortIndex();
    if (index == 0) {
        return; // the port is gone: its settings go with it, to no other port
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
        m_hooks.saveFailed(written);
    }
}

} // namespace zephrune
