#include "ports/attached_ports_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "data/app_state.h"
#include "platform/help_key.h"
#include "platform/help_service.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include "ui/window_look.h"

namespace zephrune {

namespace {
const QString kBanner = QStringLiteral(" Zephrune 7.00");
} // namespace

AttachedPortsDialog::AttachedPortsDialog(const AppState& state, WindowServices services,
                                         AttachedDialogKind kind, const QString& mainName,
                                         const std::vector<QString>& attachedNames, int helpTopic,
                                         QWidget* parent)
    : QDialog(parent), m_state(state), m_services(services), m_kind(kind),
      m_mainName(mainName.trimmed()) {
    static constexpr const char* kObjectNames[] = {
        "TestePortRattachesMemePort", "TestePortRattachesMemePortBis",
        "TestePortRattachesNouvelleCible", "TesteSuppressionPortPrincipal"};
    setObjectName(QString::fromLatin1(kObjectNames[static_cast<int>(kind)]));
    setModal(true);
    buildUi();
    for (const QString& name : attachedNames) {
        m_list1->addItem(name);
    }
    m_helpKey = new HelpKey(this, m_services.help, helpTopic);
    connect(m_command1, &QPushButton::clicked, this, &AttachedPortsDialog::confirm);
    connect(m_command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_command3, &QPushButton::clicked, this,
            [this] { m_services.help.openTopic(m_helpKey->topic()); });
    retranslate();
    applyColours();
}

void AttachedPortsDialog::buildUi() {
    setFixedSize(twipsRect(0, 0, 6000, 6000).size());
    m_frame1 = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 60, 5760, 2700));
    m_label1 = addLabel(m_frame1, QStringLiteral("Label1"), twipsRect(120, 120, 5520, 2460));
    m_label1->setWordWrap(true);
    m_label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_frame2 = addFrame(this, QStringLiteral("Frame2"), twipsRect(120, 2820, 5760, 1980));
    m_list1 =
        addControl<QListWidget>(m_frame2, QStringLiteral("List1"), twipsRect(120, 120, 5520, 1740));
    m_text1 =
        addControl<QLineEdit>(m_frame2, QStringLiteral("Text1"), twipsRect(120, 1500, 5520, 300));
    m_text1->setReadOnly(true);
    m_text2 =
        addControl<QLineEdit>(m_frame2, QStringLiteral("Text2"), twipsRect(120, 120, 2400, 300));
    m_text2->setReadOnly(true);
    m_picture1 = addFrame(m_frame2, QStringLiteral("Picture1"), twipsRect(2640, 120, 300, 300));
    m_text1->hide();
    m_text2->hide();
    m_picture1->hide();
    m_frame3 = addFrame(this, QStringLiteral("Frame3"), twipsRect(120, 4860, 5760, 960));
    m_command1 = addCommand(m_frame3, QStringLiteral("Command1"), twipsRect(240, 240, 1680, 480));
    m_command2 = addCommand(m_frame3, QStringLiteral("Command2"), twipsRect(2040, 240, 1680, 480));
    m_command3 = addCommand(m_frame3, QStringLiteral("Command3"), twipsRect(3840, 240, 1680, 480));
    clearDefaultButtons(this);
}

void AttachedPortsDialog::retranslate() {
    const AttachedDialogTexts texts = attachedDialogTexts(m_state.language, m_kind, m_mainName);
    setWindowTitle(kBanner);
    m_text2->setText(kBanner);
    m_label1->setText(texts.warning);
    m_command1->setText(texts.confirm);
    m_command2->setText(texts.cancel);
    m_command3->setText(texts.help);
    const bool tips = m_state.preferences.toolTipsOn;
    m_command1->setToolTip(tips ? texts.confirmTip : QString());
    m_command2->setToolTip(tips ? texts.cancelTip : QString());
    m_command3->setToolTip(tips ? texts.helpTip : QString());
    m_list1->setToolTip(tips ? texts.listTip : QString());
}

void AttachedPortsDialog::applyColours() {
    const ColourTable& colours = m_state.colours;
    paintDialog(this, colours);
    for (QWidget* widget : {static_cast<QWidget*>(m_frame1), static_cast<QWidget*>(m_frame2),
                            static_cast<QWidget*>(m_frame3), static_cast<QWidget*>(m_label1)}) {
        paintControl(widget, toQColor(colours[50]), toQColor(colours[52]));
    }
    styleControl(m_list1, toQColor(colours[53]), toQColor(colours[52]), true);
    styleControl(m_text1, toQColor(colours[53]), toQColor(colours[52]), true);
    styleControl(m_text2, toQColor(colours[57]), toQColor(colours[58]), true);
    styleControl(m_picture1, Qt::black, Qt::black);
}

void AttachedPortsDialog::select(const QString& name) {
    const QString wanted = name.trimmed();
    for (int i = 0; i < m_list1->count(); ++i) {
        if (m_list1->item(i)->text().trimmed() == wanted) {
            m_list1->setCurrentRow(i);
            return;
        }
    }
}

void AttachedPortsDialog::showProgress(const QString& text) {
    const bool shown = !text.isEmpty();
    m_text1->setText(text);
    m_text1->setVisible(shown);
    m_text2->setVisible(shown);
    m_picture1->setVisible(shown);
    if (shown) {
        repaint();
    }
}

void AttachedPortsDialog::confirm() {
    if (m_check && !m_check(*this)) {
        reject();
        return;
    }
    accept();
}

} // namespace zephrune
