#include "ports/import_window.h"

#include "data/app_state.h"
#include "data/save_file.h" // WholeStep (files/end_gate.h)
#include "platform/message_service.h"
#include "ports/directory_folders.h"
#include "ports/name_check_window.h"
#include "ports/port_directory_texts.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/settings_save.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <optional>

namespace zephrune {

using namespace directory_texts;

ImportWindow::ImportWindow(AppState& state, const WindowServices& services, QWidget* parent)
    : DirectoryWindow(state, services, kImportHelpTopic, parent) {
    buildUi();
    connectSignals();
    retranslate();
    loadFromState();
}

void ImportWindow::buildUi() {
    setObjectName(QStringLiteral("Import"));
    buildFrames(1320);
    m_folderFaultLabel =
        addLabel(m_folderFrame, QStringLiteral("Label5"), twipsRect(120, 960, 4095, 255),
                 windowFont(8.25, true), Qt::AlignCenter);
}

void ImportWindow::connectSignals() {
    connect(m_actionButton, &QPushButton::clicked, this, &ImportWindow::importSet);
}

void ImportWindow::retranslate() {
    const Language lang = language();
    const ToolTipSetter tip(lang, tipsOn());
    tip(m_actionButton, kImportTip);
    tip(m_cancelButton, kImportCancelTip);
    tip(m_chooseFolderButton, kImportFolderTip);
    tip(m_pathLabel, kImportPathTip);
    setWindowTitle(kImportTitle.in(lang));
    fitFixedWidthToTitle(this);
    m_actionButton->setText(kImportCommand.in(lang));
    m_cancelButton->setText(kCancel.in(lang));
    m_chooseFolderButton->setText(kChooseFolder.in(lang));
    m_folderTitleLabel->setText(kSourceFolder.in(lang));
    m_pathTitleLabel->setText(kAccessPath.in(lang));
    m_folderFaultLabel->setText(importFolderFaultText(lang, m_check));
}

void ImportWindow::loadFromState() {
    paintFrames();
    setFolder(startFolder(m_state));
}

void ImportWindow::folderChanged() {
    m_check = checkImportFolder(m_folder, m_state.paths.dataFolder);
    const bool valid = m_check.valid();
    if (valid) {
        QApplication::beep();
    }
    // A folder refused shows in red: at night a dark red, as readable on the fields' light red as
    // the red is on white by day.
    showFolderPath(valid ? toQColor(m_state.colours[ColourEntry::Text])
                         : tintedAtNight(m_state.preferences.nightVision(), QColor(255, 0, 0)));
    m_folderFaultLabel->setText(importFolderFaultText(language(), m_check));
    m_actionButton->setEnabled(valid);
}

void ImportWindow::importSet() {
    if (!m_check.valid()) {
        return;
    }
    QApplication::beep();
    MessageRequest confirm;
    confirm.title = kProgramVersionTitle;
    confirm.text = importConfirmText(language());
    confirm.icon = MessageIcon::Question;
    confirm.buttons = MessageButtons::OkCancel;
    confirm.defaultAnswer = MessageAnswer::Cancel; // Enter replaces nothing
    confirm.helpTopic = kImportHelpTopic;
    if (m_services.messages.show(confirm) != MessageAnswer::Ok) {
        return;
    }
    // The import is one step from the confirmation (files/end_gate.h): an end asked once it was
    // answered lets the reads of the set and of the live files, the replacement and the folder
    // remembered go on whole, and the program ends after it. Asked before the answer, nothing is
    // read or changed, and that is told in the words of a step refused at the end. The question
    // of the repaired names is no part of the step: it is let go while the question shows and
    // taken again at its answer.
    std::optional<WholeStep> step(std::in_place);
    const auto refuseAtTheEnd = [this, &step] {
        step.reset();
        m_result = ImportResult{};
        m_result.stage = ImportStage::NotInstalled;
        m_result.status = Status::failure(ErrorCode::ProgramEnding, m_folder.toStdString());
    };
    if (!step->admitted()) {
        refuseAtTheEnd();
    } else {
        bool endedAtTheQuestion = false;
        WaitCursor wait;
        const RepairApproval approve =
            [this, &step, &endedAtTheQuestion](const std::vector<NameRepair>& repairs) {
                QApplication::restoreOverrideCursor();
                step.reset();
                NameCheckWindow check(m_state, m_services, repairs, this);
                const bool accepted = m_services.run(check) == QDialog::Accepted;
                QApplication::setOverrideCursor(Qt::WaitCursor);
                // Refused when the end was asked before the answer, whatever the answer: a
                // question the end kept from the screen was answered by no one.
                step.emplace();
                endedAtTheQuestion = !step->admitted();
                return accepted && !endedAtTheQuestion;
            };
        m_result = importPortDirectory(m_state.paths.portsFolder, m_state.paths.dataFolder,
                                       m_folder, approve);
        if (endedAtTheQuestion) {
            refuseAtTheEnd();
        }
    }
    m_imported = m_result.stage == ImportStage::Installed;
    if (!m_imported) {
        step.reset();
    }
    const Language lang = language();
    switch (m_result.stage) {
    case ImportStage::Installed:
        rememberFolder(m_state, m_folder);
        saveSettingsOrTell(m_state, m_services.messages);
        step.reset();
        tell(importDoneText(lang, m_result.portCount, m_result.repairs), MessageIcon::Information,
             false);
        accept();
        return;
    case ImportStage::Abandoned:
        tell(importNamesNotRepairedText(lang), MessageIcon::Critical, true);
        break;
    case ImportStage::Refused:
        tell(importRefusedText(lang, m_result.problem), MessageIcon::Critical, true);
        break;
    case ImportStage::NotInstalled:
        if (m_result.status.error() == ErrorCode::ChangePending) {
            tell(pendingChangeText(lang), MessageIcon::Critical, true);
            break;
        }
        [[fallthrough]];
    case ImportStage::DataFolder:
    case ImportStage::Unreadable:
        tell(withUnwritableReason(
                 lang, m_result.status,
                 withFileRefusal(
                     lang, m_result.status,
                     importFailedText(lang, m_folder,
                                      QString::fromStdString(m_result.status.detail()),
                                      m_result.status.error() == ErrorCode::RollbackFailed,
                                      m_result.status.error() == ErrorCode::FileUnwritable))),
             MessageIcon::Critical, true);
        break;
    }
    reject();
}

} // namespace zephrune
