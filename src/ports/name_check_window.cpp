/*
 * Runs a modal dialog that explains name repairs and, on Correct, steps through each one with a
 * growing progress bar before accepting. The constructor builds, connects, translates and paints,
 * and showEvent translates again every time the dialog is shown. m_running is true only while
 * correct() runs. During that time reject and closeEvent do nothing, so Cancel, Escape and the
 * close box cannot end the dialog halfway. The repairs vector is only displayed and is never
 * changed here.
 */
#include "ports/name_check_window.h"

#include "data/app_state.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ports/port_directory_texts.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace zephrune {

using namespace directory_texts;

NameCheckWindow::NameCheckWindow(AppState& state, const WindowServices& services,
                                 std::vector<NameRepair> repairs, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(services), m_repairs(std::move(repairs)) {
    buildUi();
    connectSignals();
    retranslate();
    loadFromState();
}

void NameCheckWindow::buildUi() {
    setObjectName(QStringLiteral("VerificationCaracteres"));
    setModal(true);
    // CustomizeWindowHint keeps only the hints listed, so the window has a title and a close box
    // but no minimize or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(windowFont());
    setFixedSize(twipsRect(0, 0, 5400, 3420).size());

    m_textFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(60, 0, 5280, 2700));
    m_explanationLabel =
        addLabel(m_textFrame, QStringLiteral("Label2"), twipsRect(120, 120, 5040, 2460));
    m_explanationLabel->setWordWrap(true);
    m_explanationLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The running label sits at the same top position as the explanation. correct() hides the
    // explanation before showing this label.
    m_underwayLabel =
        addLabel(m_textFrame, QStringLiteral("Label1"), twipsRect(120, 120, 5040, 255),
                 windowFont(8.25, true), Qt::AlignCenter);
    m_progressPicture =
        addFrame(m_textFrame, QStringLiteral("Picture1"), twipsRect(120, 480, 5040, 375));
    m_progressPicture->setFrameShape(QFrame::Box);
    m_progressFillPicture =
        addControl<QFrame>(m_progressPicture, QStringLiteral("Picture2"), twipsRect(0, 0, 0, 375));
    m_oldNameCaptionLabel =
        addLabel(m_textFrame, QStringLiteral("Label5"), twipsRect(120, 1020, 5040, 255));
    m_oldNameLabel = addLabel(m_textFrame, QStringLiteral("Label3"),
                              twipsRect(120, 1320, 5040, 255), windowFont(8.25, true));
    m_newNameCaptionLabel =
        addLabel(m_textFrame, QStringLiteral("Label6"), twipsRect(120, 1740, 5040, 255));
    m_newNameLabel = addLabel(m_textFrame, QStringLiteral("Label4"),
                              twipsRect(120, 2040, 5040, 255), windowFont(8.25, true));
    // Every widget used during the correction starts hidden; correct() shows the ones it needs.
    for (QWidget* hidden :
         {static_cast<QWidget*>(m_underwayLabel), static_cast<QWidget*>(m_progressPicture),
          static_cast<QWidget*>(m_oldNameLabel), static_cast<QWidget*>(m_newNameLabel),
          static_cast<QWidget*>(m_oldNameCaptionLabel),
          static_cast<QWidget*>(m_newNameCaptionLabel)}) {
        hidden->hide();
    }

    m_buttonFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(60, 2760, 5280, 600));
    m_cancelButton =
        addCommand(m_buttonFrame, QStringLiteral("Command1"), twipsRect(120, 112, 2460, 375));
    m_correctButton =
        addCommand(m_buttonFrame, QStringLiteral("Command2"), twipsRect(2700, 112, 2460, 375));
    clearDefaultButtons(this);
    new HelpKey(this, m_services.help, kImportHelpTopic);
}

void NameCheckWindow::connectSignals() {
    connect(m_cancelButton, &QPushButton::clicked, this, &NameCheckWindow::reject);
    connect(m_correctButton, &QPushButton::clicked, this, &NameCheckWindow::correct);
}

void NameCheckWindow::retranslate() {
    const Language language = m_state.language;
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_cancelButton, kNameCheckCancelTip);
    tip(m_correctButton, kNameCheckCorrectTip);
    setWindowTitle(programBanner());
    fitFixedWidthToTitle(this);
    m_cancelButton->setText(kCancel.in(language));
    m_correctButton->setText(kMakeCorrection.in(language));
    m_underwayLabel->setText(kCorrectionUnderway.in(language));
    m_explanationLabel->setText(nameCheckExplanation(language));
    setWindowQuestion(*this, m_explanationLabel->text());
    m_oldNameCaptionLabel->setText(kOldName.in(language));
    m_newNameCaptionLabel->setText(kNewName.in(language));
}

void NameCheckWindow::loadFromState() {
    const QColor background = toQColor(m_state.colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(m_state.colours[ColourEntry::Text]);
    paintDialog(this, m_state.colours);
    for (QFrame* frame : {m_textFrame, m_buttonFrame}) {
        paintControl(frame, background, text);
    }
    m_progressPicture->setAutoFillBackground(true);
    paintControl(m_progressPicture, toQColor(m_state.colours[ColourEntry::FieldBackground]));
    m_progressFillPicture->setAutoFillBackground(true);
    // The fill is painted red over the field-coloured frame that holds it.
    paintControl(m_progressFillPicture, QColor(255, 0, 0));
}

void NameCheckWindow::showEvent(QShowEvent* event) {
    // Translating on each show makes the texts follow the current language, even if it changed
    // after construction.
    retranslate();
    QDialog::showEvent(event);
}

void NameCheckWindow::correct() {
    // Ignores a second call made while a correction is already running.
    if (m_running) {
        return;
    }
    m_running = true;
    // Both buttons are disabled first, so nothing can be clicked during the run.
    m_cancelButton->setEnabled(false);
    m_correctButton->setEnabled(false);
    m_explanationLabel->hide();
    // The fill is reset to zero width, so every run starts with an empty bar.
    m_progressFillPicture->resize(0, m_progressPicture->height());
    m_progressPicture->show();
    m_progressFillPicture->show();
    m_underwayLabel->show();
    // The loop never returns to the event loop, so repaint is what makes each step visible.
    repaint();
    const auto count = static_cast<int>(m_repairs.size());
    for (int i = 0; i < count; ++i) {
        const NameRepair& repair = m_repairs[static_cast<std::size_t>(i)];
        m_oldNameLabel->setText(QString::fromStdString(repair.oldName));
        m_newNameLabel->setText(QString::fromStdString(repair.newName));
        for (QLabel* label :
             {m_oldNameLabel, m_newNameLabel, m_oldNameCaptionLabel, m_newNameCaptionLabel}) {
            label->show();
        }
        // The multiplication happens before the division, so the last step fills the full width.
        // For example, a 336-pixel frame with 3 repairs gives 112, 224 and 336. With no repairs
        // the loop never runs, so there is no division by zero.
        m_progressFillPicture->resize(m_progressPicture->width() * (i + 1) / count,
                                      m_progressPicture->height());
        repaint();
    }
    // Fills the bar completely even when the list of repairs is empty.
    m_progressFillPicture->resize(m_progressPicture->width(), m_progressPicture->height());
    // m_running is cleared before accept, so reject and close behave normally again afterwards.
    m_running = false;
    accept();
}

void NameCheckWindow::reject() {
    // Escape calls reject on a QDialog, so this check blocks Escape as well as Cancel during a
    // run.
    if (!m_running) {
        QDialog::reject();
    }
}

void NameCheckWindow::closeEvent(QCloseEvent* event) {
    if (m_running) {
        // Ignoring the close event keeps the dialog open.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace zephrune
