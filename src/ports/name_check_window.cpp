#include "ports/name_check_window.h"

#include "data/app_state.h"
#include "platform/help_key.h"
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
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(windowFont());
    setFixedSize(twipsRect(0, 0, 5400, 3420).size());

    m_frame1 = addFrame(this, QStringLiteral("Frame1"), twipsRect(60, 0, 5280, 2700));
    m_label2 = addLabel(m_frame1, QStringLiteral("Label2"), twipsRect(120, 120, 5040, 2460));
    m_label2->setWordWrap(true);
    m_label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label1 = addLabel(m_frame1, QStringLiteral("Label1"), twipsRect(120, 120, 5040, 255),
                        windowFont(8.25, true), Qt::AlignCenter);
    m_picture1 = addFrame(m_frame1, QStringLiteral("Picture1"), twipsRect(120, 480, 5040, 375));
    m_picture1->setFrameShape(QFrame::Box);
    m_picture2 =
        addControl<QFrame>(m_picture1, QStringLiteral("Picture2"), twipsRect(0, 0, 0, 375));
    m_label5 = addLabel(m_frame1, QStringLiteral("Label5"), twipsRect(120, 1020, 5040, 255));
    m_label3 = addLabel(m_frame1, QStringLiteral("Label3"), twipsRect(120, 1320, 5040, 255),
                        windowFont(8.25, true));
    m_label6 = addLabel(m_frame1, QStringLiteral("Label6"), twipsRect(120, 1740, 5040, 255));
    m_label4 = addLabel(m_frame1, QStringLiteral("Label4"), twipsRect(120, 2040, 5040, 255),
                        windowFont(8.25, true));
    for (QWidget* hidden : {static_cast<QWidget*>(m_label1), static_cast<QWidget*>(m_picture1),
                            static_cast<QWidget*>(m_label3), static_cast<QWidget*>(m_label4),
                            static_cast<QWidget*>(m_label5), static_cast<QWidget*>(m_label6)}) {
        hidden->hide();
    }

    m_frame2 = addFrame(this, QStringLiteral("Frame2"), twipsRect(60, 2760, 5280, 600));
    m_command1 = addCommand(m_frame2, QStringLiteral("Command1"), twipsRect(120, 112, 2460, 375));
    m_command2 = addCommand(m_frame2, QStringLiteral("Command2"), twipsRect(2700, 112, 2460, 375));
    clearDefaultButtons(this);
    new HelpKey(this, m_services.help, kImportHelpTopic);
}

void NameCheckWindow::connectSignals() {
    connect(m_command1, &QPushButton::clicked, this, &NameCheckWindow::reject);
    connect(m_command2, &QPushButton::clicked, this, &NameCheckWindow::correct);
}

void NameCheckWindow::retranslate() {
    const Language language = m_state.language;
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_command1, kNameCheckCancelTip);
    tip(m_command2, kNameCheckCorrectTip);
    setWindowTitle(kNameCheckTitle.in(language));
    fitFixedWidthToTitle(this);
    m_command1->setText(kCancel.in(language));
    m_command2->setText(kMakeCorrection.in(language));
    m_label1->setText(kCorrectionUnderway.in(language));
    m_label2->setText(nameCheckExplanation(language));
    m_label5->setText(kOldName.in(language));
    m_label6->setText(kNewName.in(language));
}

void NameCheckWindow::loadFromState() {
    const QColor background = toQColor(m_state.colours[50]);
    const QColor text = toQColor(m_state.colours[52]);
    paintDialog(this, m_state.colours);
    for (QFrame* frame : {m_frame1, m_frame2}) {
        paintControl(frame, background, text);
    }
    m_picture1->setAutoFillBackground(true);
    paintControl(m_picture1, toQColor(m_state.colours[53]));
    m_picture2->setAutoFillBackground(true);
    paintControl(m_picture2, QColor(255, 0, 0));
}

void NameCheckWindow::showEvent(QShowEvent* event) {
    retranslate();
    QDialog::showEvent(event);
}

void NameCheckWindow::correct() {
    if (m_running) {
        return;
    }
    m_running = true;
    m_command1->setEnabled(false);
    m_command2->setEnabled(false);
    m_label2->hide();
    m_picture2->resize(0, m_picture1->height());
    m_picture1->show();
    m_picture2->show();
    m_label1->show();
    repaint();
    const auto count = static_cast<int>(m_repairs.size());
    for (int i = 0; i < count; ++i) {
        const NameRepair& repair = m_repairs[static_cast<std::size_t>(i)];
        m_label3->setText(QString::fromStdString(repair.oldName));
        m_label4->setText(QString::fromStdString(repair.newName));
        for (QLabel* label : {m_label3, m_label4, m_label5, m_label6}) {
            label->show();
        }
        m_picture2->resize(m_picture1->width() * (i + 1) / count, m_picture1->height());
        repaint();
    }
    m_picture2->resize(m_picture1->width(), m_picture1->height());
    m_running = false;
    accept();
}

void NameCheckWindow::reject() {
    if (!m_running) {
        QDialog::reject();
    }
}

void NameCheckWindow::closeEvent(QCloseEvent* event) {
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace zephrune
