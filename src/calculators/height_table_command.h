#pragma once

#include "calculators/height_table_window.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace zephrune {

struct AppState;

// The main window's command `HauteurALHeure` (water height at a given time): at its first use in
// a run the table starts at the current time of the active port's display zone, cut to its
// minute; later uses keep the start. The window `HauteurParHeure` is then shown in its normal
// state and activated (which computes when asked for). The command owns the window, a child of
// `owner`; nothing happens while no port is active.
class HeightTableCommand : public QObject {
    Q_OBJECT
public:
    HeightTableCommand(AppState& state, HeightTableServices services, QWidget* owner);
    ~HeightTableCommand() override;

    // `HauteurALHeure`.
    void run();
    // Closes the window (made again by the next command): when no port is active, when the
    // secondary windows are unloaded, and by `CloseCalculationForms`, for which the command
    // registers it under "HauteurParHeure" in `AppState::recovery`.
    void closeWindow();

    HeightTableWindow* window() const { return m_window; }

signals:
    // The window's computation failed (the window has hidden itself).
    void calculationFailed(const QString& detail);

private:
    AppState& m_state;
    HeightTableServices m_services;
    QWidget* m_owner;
    QPointer<HeightTableWindow> m_window;
};

} // namespace zephrune
