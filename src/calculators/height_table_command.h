#pragma once

#include "calculators/height_table_window.h"
#include "ui/window_services.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace zephrune {

struct AppState;
class WindowShell;

// The main window's command `HauteurALHeure` (water height at a given time): at its first use in
// a run the table starts at the current time, cut to its minute; later uses keep the start's
// instant, whatever zone changed meanwhile (the window writes it in the zone it follows, the
// active port's display zone). The window `HauteurParHeure` is then shown in its normal
// state and activated (which computes when asked for). The command owns the window, a child of
// `owner`; nothing happens while no port is active.
class HeightTableCommand : public QObject {
    Q_OBJECT
public:
    HeightTableCommand(AppState& state, WindowServices services, QWidget* owner);
    ~HeightTableCommand() override;

    // `HauteurALHeure`.
    void run();
    // Closes the window; the next command makes it again.
    void closeWindow();

    HeightTableWindow* window() const { return m_window; }

private:
    AppState& m_state;
    WindowServices m_services;
    QWidget* m_owner;
    QPointer<HeightTableWindow> m_window;
};

// Installs the command on the shell: the menu command `HauteurALHeure`; the window closes on the
// recovery after a failed calculation and when the secondary windows unload (its registry row),
// and when no port is active any more; it takes the new language, colours and tooltip setting
// while open.
HeightTableCommand* installHeightTable(WindowShell& shell, AppState& state,
                                       const WindowServices& services);

} // namespace zephrune
