#pragma once

#include "calculators/anchoring_window.h"
#include "ui/window_services.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace zephrune {

struct AppState;
class DepthSource;
class WindowShell;

// The main window's command `Mouillage` (anchoring, beaching): opens the anchoring calculator
// `CalculMouillage` on the present instant, in its normal state, and has it calculate at once.
// The command owns the window (a child of `owner`); nothing happens while no port is active.
class AnchoringCommand : public QObject {
    Q_OBJECT
public:
    AnchoringCommand(AppState& state, WindowServices services, DepthSource& sounder,
                     QWidget* owner);

    // `Mouillage`.
    void run();
    // Closes the window; the next command makes it again from the present instant.
    void closeWindow();

    AnchoringWindow* window() const { return m_window; }

private:
    AppState& m_state;
    WindowServices m_services;
    DepthSource& m_sounder;
    QWidget* m_owner;
    QPointer<AnchoringWindow> m_window;
};

// Ties the anchoring calculator to the main window: its command, its closing on the recovery
// after a failed calculation, on the language and colour switches and when no port is active.
AnchoringCommand* installAnchoring(WindowShell& shell, AppState& state,
                                   const WindowServices& services, DepthSource& sounder);

} // namespace zephrune
