/*
 * Runs the export window, a DirectoryWindow with an extra New folder button, wired to newFolder
 * and exportSet. The constructor must call buildUi before connectSignals and retranslate, because
 * both use m_newFolderButton, which buildUi creates. Both actions first call refuseDataFolder,
 * which blocks the data folder and every folder inside it and leaves the window open. exportSet
 * runs exportPortDirectory, keeps the outcome in m_status, then either accepts after remembering
 * the folder and saving settings, or reports the failure and rejects. newFolder gets a name from
 * NewFolderWindow, creates that folder inside the current one and switches to it.
 */
#include "ports/export_window.h"

#include "data/app_state.h"
#include "data/port_directory.h"
#include "data/save_file.h"
#include "ports/directory_folders.h"
#include "ports/new_folder_window.h"
#include "ports/port_directory_texts.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/settings_save.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace zephrune {

using namespace directory_texts;

ExportWindow::ExportWindow(AppState& state, const WindowServices& services, QWidget* parent)
    : DirectoryWindow(state, services, kExportHelpTopic, parent) {
    buildUi();
    connectSignals();
    retranslate();
    loadFromState();
}

void ExportWindow::buildUi() {
    setObjectName(QStringLiteral("Export"));
    buildFrames(1500);
    m_newFolderButton =
        addCommand(m_folderFrame, QStringLiteral("Command1"), twipsRect(1200, 1020, 1935, 375));
}

void ExportWindow::connectSignals() {
    connect(m_newFolderButton, &QPushButton::clicked, this, &ExportWindow::newFolder);
    connect(m_actionButton, &QPushButton::clicked, this, &ExportWindow::exportSet);
}

void ExportWindow::retranslate() {
    const Language lang = language();
    const ToolTipSetter tip(lang, tipsOn());
    tip(m_newFolderButton, kNewFolderTip);
    tip(m_actionButton, kExportTip);
    tip(m_cancelButton, kExportCancelTip);
    tip(m_chooseFolderButton, kExportFolderTip);
    setWindowTitle(kExportTitle.in(lang));
    fitFixedWidthToTitle(this);
    m_newFolderButton->setText(kNewFolder.in(lang));
    m_actionButton->setText(kExportCommand.in(lang));
    m_cancelButton->setText(kCancel.in(lang));
    m_chooseFolderButton->setText(kChooseFolder.in(lang));
    m_folderTitleLabel->setText(kDestinationFolder.in(lang));
    m_pathTitleLabel->setText(kAccessPath.in(lang));
}

void ExportWindow::loadFromState() {
    paintFrames();
    setFolder(startFolder(m_state));
}

void ExportWindow::folderChosen() {
    m_actionButton->setFocus(Qt::OtherFocusReason);
}

// Returns true, after showing a critical message, when m_folder is the data folder or lies inside
// it. Callers then return at once, so neither action does anything.
bool ExportWindow::refuseDataFolder() {
    if (!isSameOrInsideFolder(m_folder, m_state.paths.dataFolder)) {
        return false;
    }
    tell(exportIntoDataFolderText(language()), MessageIcon::Critical, true);
    return true;
}

void ExportWindow::newFolder() {
    if (refuseDataFolder()) {
        return;
    }
    NewFolderWindow ask(m_state, m_services, this);
    // A cancelled dialog or an empty name creates nothing. NewFolderWindow sets its name only when
    // Create accepts one without a fault.
    if (m_services.run(ask) != QDialog::Accepted || ask.folderName().isEmpty()) {
        return;
    }
    if (!makeFolderIn(m_folder, ask.folderName())) {
        // When creating the folder fails, the program-ending message replaces the creation-failure
        // message whenever stepsRefusedNow reports true.
        if (stepsRefusedNow()) {
            tell(programEndingText(language()), MessageIcon::Exclamation, true);
        } else {
            tell(folderCreationFailedText(language(), m_folder), MessageIcon::Critical, true);
        }
        return;
    }
    // The new folder becomes the shown one. For example, folder "C:/Exports" and name "Tides" give
    // "C:/Exports/Tides".
    setFolder(m_folder + QLatin1Char('/') + ask.folderName());
    // Moves the focus to the Export button, as choosing a folder does.
    folderChosen();
}

void ExportWindow::exportSet() {
    if (refuseDataFolder()) {
        return;
    }
    {
        WaitCursor wait;
        m_status =
            exportPortDirectory(m_state.paths.portsFolder, m_state.paths.dataFolder, m_folder);
    }
    if (m_status) {
        // The folder is remembered and settings are saved only after a successful export.
        rememberFolder(m_state, m_folder);
        saveSettingsOrTell(m_state, m_services.messages);
        tell(exportDoneText(language()), MessageIcon::Information, false);
        accept();
        return;
    }
    // A pending change gets its own message instead of the general export failure.
    if (m_status.error() == ErrorCode::ChangePending) {
        tell(pendingChangeText(language()), MessageIcon::Critical, true);
        reject();
        return;
    }
    // Only a failed rollback passes the status detail to the failure text; every other error
    // passes an empty string.
    const QString rollback = m_status.error() == ErrorCode::RollbackFailed
                                 ? QString::fromStdString(m_status.detail())
                                 : QString();
    tell(withUnwritableReason(language(), m_status,
                              exportFailedText(language(), m_folder, rollback)),
         MessageIcon::Critical, true);
    // Every failure rejects the window. status() still holds the failure for the caller.
    reject();
}

} // namespace zephrune
