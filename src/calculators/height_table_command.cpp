#include "calculators/height_table_command.h"

#include "data/app_state.h"
#include "engine/height_table.h"
#include "platform/clock.h"

namespace zephrune {

HeightTableCommand::HeightTableCommand(AppState& state, HeightTableServices services,
                                       QWidget* owner)
    : QObject(owner), m_state(state), m_services(std::move(services)), m_owner(owner) {
    m_state.recovery.setCloser("HauteurParHeure", [this] { closeWindow(); });
}

HeightTableCommand::~HeightTableCommand() {
    m_state.recovery.setCloser("HauteurParHeure", {});
}

void HeightTableCommand::run() {
    if (!m_state.hasActivePort()) {
        return;
    }
    if (!m_state.heightTable.startSet) {
        const SystemClockReading now = readComputerClock(m_services.clock);
        m_state.heightTable.start = HeightTableStartAt(now.WorkingJulianDay, now.ComputerZone,
                                                       m_state.activePort.port.displayZone);
        m_state.heightTable.startSet = true;
        m_state.recalculation.heightTableRecalcNeeded = true;
    }
    if (!m_window) {
        m_window = new HeightTableWindow(m_state, m_services, m_owner);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_window, &HeightTableWindow::calculationFailed, this,
                &HeightTableCommand::calculationFailed);
        if (m_owner != nullptr) {
            m_window->move(m_owner->geometry().topLeft());
        }
        m_state.recalculation.heightTableRecalcNeeded = true;
    }
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    m_window->activate();
}

void HeightTableCommand::closeWindow() {
    if (m_window) {
        m_window->close();
    }
}

} // namespace zephrune
