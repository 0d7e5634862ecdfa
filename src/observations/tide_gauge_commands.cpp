/*
 * Runs the tide-gauge menu's three commands. The folder and new-station dialogs run modally
 * through the window services. When either dialog reports a change, a flag in the shell state asks
 * for the folder to be listed again. The recording window is built on first use and held by a
 * QPointer, so a destroyed window reads as null and the next request builds a fresh one. The
 * shell's language, colour and tool-tip switches, its owner's closing and its session saves are
 * passed on to that window only while it exists.
 */
#include "observations/tide_gauge_commands.h"

#include "data/app_state.h"
#include "data/observation_file.h"
#include "data/tide_gauge_scan.h"
#include "observations/new_station_window.h"
#include "observations/tide_gauge_folder_window.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "ui/shell_state.h"
#include "ui/text_pair.h"
#include "ui/window_place.h"
#include "ui/window_shell.h"

#include <QApplication>

namespace zephrune {

namespace {

const TextPair kStationLimit{
    "Il n'est pas possible de stocker les observations de plus de 100 marégraphes dans le même "
    "dossier !\n\nVeuillez créer un nouveau dossier ou supprimer l'un des enregistrements",
    "It is not possible to store data obtained from more than 100 tide gauges in one "
    "folder!\n\nPlease create a new folder or delete one of the records."};

} // namespace

TideGaugeCommands::TideGaugeCommands(WindowShell& shell, AppState& state, WindowServices services,
                                     DepthSource& depths, TideGaugeOffsetEditor editOffset)
    : QObject(shell.owner()), m_shell(shell), m_state(state), m_services(std::move(services)),
      m_depths(depths), m_editOffset(std::move(editOffset)) {}

// This only raises the flag in the shell state; nothing here lists the folder, and repeated
// requests just set the same flag again.
void TideGaugeCommands::requestRescan() {
    m_shell.shellState().tideGaugeRescanPending = true;
}

void TideGaugeCommands::chooseFolder() {
    TideGaugeFolderWindow dialog(m_state, m_services, m_shell.owner());
    m_services.run(dialog);
    if (dialog.rescanRequested()) {
        requestRescan();
    }
}

void TideGaugeCommands::newStation() {
    // The folder as it is now, not as it was at the last listing.
    const TideGaugeScan scan =
        ScanTideGaugeFolder(QString::fromStdString(m_state.tideGaugeFolder.drive),
                            QString::fromStdString(m_state.tideGaugeFolder.path));
    // The limit counts the stations the scan left out as well as those it listed, and it is
    // reached at equality: a folder already holding kMaxStations stations gets the message and no
    // dialog.
    if (scan.stations.size() + scan.stationsLeftOut >= kMaxStations) {
        QApplication::beep();
        MessageRequest request;
        request.text = kStationLimit.in(m_state.language);
        request.icon = MessageIcon::Exclamation;
        request.helpTopic = kHelpTopicNewTideGauge;
        m_services.messages.show(request);
        return;
    }
    NewStationWindow dialog(m_state, m_services, m_shell.owner());
    m_services.run(dialog);
    if (dialog.rescanRequested()) {
        requestRescan();
    }
}

void TideGaugeCommands::showRecording() {
    // Only one window exists at a time: an existing one is reused, and a null pointer (never
    // shown, or destroyed) builds a new one.
    if (!m_recording) {
        m_recording = new RecordingWindow(m_state, m_shell.shellState(), m_services, m_depths,
                                          m_editOffset, m_shell.owner());
        // The window's own rescan request ends in the same shell-state flag as the dialogs'
        // requests.
        connect(m_recording, &RecordingWindow::rescanRequested, this,
                &TideGaugeCommands::requestRescan);
        // Placing happens only at creation, so a reused window keeps wherever the user last left
        // it.
        if (QWidget* owner = m_shell.owner()) {
            placeOverOwner(m_recording, owner);
        }
    }
    // showNormal restores a minimised or hidden window before it is raised and activated; the
    // window's own activate runs last, once it is visible.
    m_recording->showNormal();
    m_recording->raise();
    m_recording->activateWindow();
    m_recording->activate();
}

void TideGaugeCommands::stopRecordingAtExit() {
    if (m_recording) {
        m_recording->stopAtExit();
    }
}

TideGaugeCommands* installTideGauge(WindowShell& shell, AppState& state,
                                    const WindowServices& services, DepthSource& depths,
                                    TideGaugeOffsetEditor editOffset) {
    // The commands object is parented to the shell's owner, so it lives as long as that widget.
    // Each connection below uses it as context, so the connections end with it.
    auto* commands = new TideGaugeCommands(shell, state, services, depths, std::move(editOffset));
    shell.setCommand(CommandId::TideGaugeFolder, [commands] { commands->chooseFolder(); });
    shell.setCommand(CommandId::NewTideGauge, [commands] { commands->newStation(); });
    shell.setCommand(CommandId::AutomaticTideRecording, [commands] { commands->showRecording(); });
    // The recording window stays open through the switches: it takes the new texts and colours.
    const auto refresh = [commands] {
        if (RecordingWindow* window = commands->activeRecording()) {
            window->retranslate();
            window->applyColours();
        }
    };
    QObject::connect(&shell, &WindowShell::languageSwitched, commands, refresh);
    QObject::connect(&shell, &WindowShell::coloursChanged, commands, refresh);
    QObject::connect(&shell, &WindowShell::toolTipsSwitched, commands, refresh);
    // Connected to the owner's closing so the recording is stopped while the shell and its records
    // still exist.
    QObject::connect(&shell, &WindowShell::ownerClosing, commands,
                     &TideGaugeCommands::stopRecordingAtExit);
    QObject::connect(&shell, &WindowShell::sessionSaveRequested, commands, [commands] {
        if (RecordingWindow* window = commands->activeRecording()) {
            window->saveWhatWaits();
        }
    });
    return commands;
}

} // namespace zephrune
