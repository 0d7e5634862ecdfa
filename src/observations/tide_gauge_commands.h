#pragma once

#include "observations/recording_window.h"
#include "ui/window_services.h"

#include <QObject>
#include <QPointer>

namespace zephrune {

struct AppState;
class DepthSource;
class WindowShell;

// The tide-gauge menu: the folder dialog, the new-station dialog and the recording window.
class TideGaugeCommands : public QObject {
    Q_OBJECT
public:
    TideGaugeCommands(WindowShell& shell, AppState& state, WindowServices services,
                      DepthSource& depths, TideGaugeOffsetEditor editOffset);

    // The folder dialog, modal over the main window.
    void chooseFolder();
    // The new-station dialog; with kMaxStations stations in the folder, a message instead.
    void newStation();
    // Shows the recording window (one at a time), or brings it forward.
    void showRecording();

    // The recording window while it is open; null before it is shown and once it is closed.
    RecordingWindow* activeRecording() const { return m_recording; }
    // The main window goes: a running recording stops and the shell's records say so, before
    // the window and those records are destroyed.
    void stopRecordingAtExit();

private:
    void requestRescan();

    WindowShell& m_shell;
    AppState& m_state;
    WindowServices m_services;
    DepthSource& m_depths;
    TideGaugeOffsetEditor m_editOffset;
    QPointer<RecordingWindow> m_recording;
};

// Installs the three tide-gauge commands on the shell. The recording reads its depths from
// `depths` (the program's one-shot sounder reader) and asks for the tide-gauge sounder offset
// through `editOffset` (empty: no offset dialog; a recording then needs an offset already set).
TideGaugeCommands* installTideGauge(WindowShell& shell, AppState& state,
                                    const WindowServices& services, DepthSource& depths,
                                    TideGaugeOffsetEditor editOffset = {});

} // namespace zephrune
