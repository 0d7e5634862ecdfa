#pragma once

#include <QObject>
#include <QPointer>

#include "observations/sounder_display.h"
#include "ui/window_services.h"

// The echo-sounder menu: the display window (modeless, one at a time) and the offset dialog of the
// anchoring calculator (modal). Both commands are guarded by the user's password (command table).
namespace zephrune {

struct AppState;
class DepthSource;
class SounderLink;
class WindowShell;

class SounderCommands : public QObject {
    Q_OBJECT

public:
    SounderCommands(AppState& state, WindowServices services, SounderLink& link,
                    SounderDisplayWindow::PortMaker makePort,
                    SounderDisplayWindow::DeviceLister listDevices, QWidget* owner);

    void openDisplay();
    void openOffset();
    void closeDisplay();
    SounderDisplayWindow* display() const { return m_display; }

private:
    AppState& m_state;
    WindowServices m_services;
    SounderLink& m_link;
    SounderDisplayWindow::PortMaker m_makePort;
    SounderDisplayWindow::DeviceLister m_listDevices;
    QWidget* m_owner;
    QPointer<SounderDisplayWindow> m_display;
};

// The tide-gauge recording's offset dialog (`OffsetMaregraphe`), modal over `owner`: it reads the
// sounder as it opens; true when the user saved an offset (TideGaugeSounderOffset, in the
// preferences file at once).
bool editTideGaugeOffset(AppState& state, const WindowServices& services, DepthSource& sounder,
                         QWidget* owner);

// Wires the echo-sounder menu to `link`, the program's one-shot reader. The program passes the Qt
// serial port and the system's list of devices; tests pass their own.
SounderCommands* installEchoSounder(WindowShell& shell, AppState& state,
                                    const WindowServices& services, SounderLink& link,
                                    SounderDisplayWindow::PortMaker makePort,
                                    SounderDisplayWindow::DeviceLister listDevices);

} // namespace zephrune
