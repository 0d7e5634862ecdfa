#pragma once

#include "ports/port_form.h"
#include "ports/port_form_actions.h"
#include "ui/window_services.h"
#include "ui/window_shell.h"

#include <QObject>

#include <functional>

namespace zephrune {

struct AppState;
class WindowShell;

// The main window's commands that open the port form (`NouveauPort`, create; `DescriptionPort`,
// edit; both guarded by the database password through the command table), and the reload that
// follows a form that saved or deleted a port: the port list is read again
// (`ReloadPortsAfterChange`), then the main window's lists, chart and active port follow
// (`portListChanged`). The unexpected-error window's Edit button runs `DescriptionPort`.
class PortFormCommand : public QObject {
    Q_OBJECT
public:
    PortFormCommand(AppState& state, WindowServices services, QWidget* owner,
                    std::function<void()> portListChanged);

    // The actions every form opened from now on gets (ports/port_form_actions.h).
    void setActions(PortFormActions actions) { m_actions = std::move(actions); }

    // Opens the form modally in `mode` and reloads the port list after a save or a deletion.
    PortFormOutcome open(PortFormMode mode);
    // The create form from a position picked on the chart (degrees, North and West positive).
    PortFormOutcome openFromMap(float latitude, float longitudeWest);
    // The new-port form over `owner` with the result of a harmonic analysis: a main port of the
    // station's name, position and zone, its constants shown by the method in use
    // (PortForm::presetAnalysedPort); the chart-datum window sets Z0 once the form is on the
    // screen.
    PortFormOutcome openFromAnalysis(const AnalysedPort& port, QWidget* owner);

private:
    PortFormOutcome run(PortForm& form);

    AppState& m_state;
    WindowServices m_services;
    QWidget* m_owner;
    std::function<void()> m_portListChanged;
    PortFormActions m_actions;
};

// Installs the port form's commands on `shell`; `portListChanged` is run after the port list was
// read again (the main window's lists; may be empty).
PortFormCommand* installPortForms(WindowShell& shell, AppState& state,
                                  const WindowServices& services,
                                  std::function<void()> portListChanged);

} // namespace zephrune
