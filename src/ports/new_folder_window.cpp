/*
 * Runs a modal dialog that asks for a new folder name. The Create button and Return in the name
 * box both call create. create trims the text, checks it with checkNewFolderName, and accepts with
 * the name stored only when there is no fault; otherwise it beeps, shows the fault and stays open.
 * An event filter on the name box selects all its text whenever the box gains focus. retranslate
 * fills in the default name before loadFromState focuses the box, so the default name starts
 * selected and typing replaces it.
 */
#include "ports/new_folder_window.h"

#include "data/app_state.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ports/port_directory_texts.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zephrune {

using namespace directory_texts;

NewFolderWindow::NewFolderWindow(AppState& state, const WindowServices& services, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(services) {
    buildUi();
    connectSignals();
    retranslate();
    loadFromState();
}

void NewFolderWindow::buildUi() {
    setObjectName(QStringLiteral("Nouveau_Dossier"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(windowFont());
    setFixedSize(twipsRect(0, 0, 4680, 1455).size());

    m_nameFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(60, 0, 4560, 780));
    m_nameLabel = addLabel(m_nameFrame, QStringLiteral("Label1"), twipsRect(120, 90, 4320, 255),
                           windowFont(), Qt::AlignCenter);
    m_nameField =
        addControl<QLineEdit>(m_nameFrame, QStringLiteral("Text1"), twipsRect(480, 390, 3600, 300));
    m_nameField->setAlignment(Qt::AlignCenter);
    // The filter lets eventFilter see focus-in events on the name box.
    m_nameField->installEventFilter(this);

    m_buttonFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(60, 810, 4560, 585));
    m_createButton =
        addCommand(m_buttonFrame, QStringLiteral("Command1"), twipsRect(120, 105, 2100, 375));
    m_cancelButton =
        addCommand(m_buttonFrame, QStringLiteral("Command2"), twipsRect(2340, 105, 2100, 375));
    clearDefaultButtons(this);
    new HelpKey(this, m_services.help, kExportHelpTopic);
}

void NewFolderWindow::connectSignals() {
    connect(m_createButton, &QPushButton::clicked, this, &NewFolderWindow::create);
    connect(m_cancelButton, &QPushButton::clicked, this, &NewFolderWindow::reject);
    // Return in the name box runs the same check as the Create button.
    connect(m_nameField, &QLineEdit::returnPressed, this, &NewFolderWindow::create);
}

void NewFolderWindow::retranslate() {
    const Language language = m_state.language;
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_createButton, kCreateFolderTip);
    tip(m_cancelButton, kNewFolderCancelTip);
    tip(m_nameField, kNewFolderNameTip);
    setWindowTitle(kNewFolderTitle.in(language));
    fitFixedWidthToTitle(this);
    m_createButton->setText(kCreateFolder.in(language));
    m_cancelButton->setText(kCancel.in(language));
    m_nameLabel->setText(kNewFolderName.in(language));
    // Calling retranslate again resets the box to the default name and discards anything typed.
    m_nameField->setText(kNewFolderDefault.in(language));
}

void NewFolderWindow::loadFromState() {
    paintDialog(this, m_state.colours);
    for (QFrame* frame : {m_nameFrame, m_buttonFrame}) {
        paintControl(frame, toQColor(m_state.colours[ColourEntry::WindowBackground]),
                     toQColor(m_state.colours[ColourEntry::Text]));
    }
    // The box's focus-in triggers the filter, which selects the default name.
    m_nameField->setFocus();
}

void NewFolderWindow::create() {
    // Blanks at both ends are dropped before the check, so "  Tides " becomes "Tides".
    const QString name = m_nameField->text().trimmed();
    const FolderNameFault fault = checkNewFolderName(name);
    if (fault == FolderNameFault::None) {
        // m_name is set only here, so folderName stays empty after a cancel or a refused name.
        m_name = name;
        accept();
        return;
    }
    QApplication::beep();
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.text = folderNameFaultText(m_state.language, fault);
    request.icon = MessageIcon::Critical;
    m_services.messages.show(request);
    // An empty name refills the box with 13 blanks, which trim back to empty on the next Create.
    if (fault == FolderNameFault::Empty) {
        m_nameField->setText(QString(13, QLatin1Char(' ')));
    }
    // Refocusing the box makes the filter select its whole text again.
    m_nameField->setFocus();
}

bool NewFolderWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_nameField && event->type() == QEvent::FocusIn) {
        // The whole name is selected, once the line edit has placed its cursor.
        postUnlessEnding(m_nameField, [box = m_nameField] { box->selectAll(); });
    }
    // Returns the base result, so the event still reaches the name box.
    return QDialog::eventFilter(watched, event);
}

} // namespace zephrune
