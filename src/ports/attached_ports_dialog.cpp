/*
 * Builds a fixed-size modal dialog from twip rectangles, fills its list with the attached port
 * names, and takes its texts from the state's language and the dialog kind and its colours from
 * the state's colour table. Confirm runs the opener's check and either accepts or rejects. Cancel
 * rejects, and help opens the topic held by the help key. The progress line, the banner and the
 * black mark start hidden inside the list frame; `showProgress` shows or hides all three together.
 * The widget pointers are null until `buildUi` runs, so every other step comes after it.
 */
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
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include "ui/window_look.h"

namespace zephrune {

AttachedPortsDialog::AttachedPortsDialog(const AppState& state, WindowServices services,
                                         AttachedDialogKind kind, const QString& mainName,
                                         const std::vector<QString>& attachedNames, int helpTopic,
                                         QWidget* parent)
    : QDialog(parent), m_state(state), m_services(services), m_kind(kind),
      m_mainName(mainName.trimmed()) {
    // Indexed by the kind's numeric value, so the kind's value must be 0 to 3, in the order of
    // this array.
    static constexpr const char* kObjectNames[] = {
        "TestePortRattachesMemePort", "TestePortRattachesMemePortBis",
        "TestePortRattachesNouvelleCible", "TesteSuppressionPortPrincipal"};
    setObjectName(QString::fromLatin1(kObjectNames[static_cast<int>(kind)]));
    setModal(true);
    // Must come first: the list filling, the connections, `retranslate` and `applyColours` all
    // dereference the widgets made here.
    buildUi();
    for (const QString& name : attachedNames) {
        m_attachedList->addItem(name);
    }
    // The help button reads the topic from the help key at click time, so it follows whatever
    // topic the key holds then.
    m_helpKey = new HelpKey(this, m_services.help, helpTopic);
    connect(m_confirmButton, &QPushButton::clicked, this, &AttachedPortsDialog::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_helpButton, &QPushButton::clicked, this,
            [this] { m_services.help.openTopic(m_helpKey->topic()); });
    retranslate();
    applyColours();
}

void AttachedPortsDialog::buildUi() {
    // The dialog's size is fixed from a 6000 by 6000 twip rectangle, so the user cannot resize it.
    setFixedSize(twipsRect(0, 0, 6000, 6000).size());
    m_warningFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 60, 5760, 2700));
    m_warningLabel =
        addLabel(m_warningFrame, QStringLiteral("Label1"), twipsRect(120, 120, 5520, 2460));
    m_warningLabel->setWordWrap(true);
    m_warningLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_listFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(120, 2820, 5760, 1980));
    m_attachedList = addControl<QListWidget>(m_listFrame, QStringLiteral("List1"),
                                             twipsRect(120, 120, 5520, 1740));
    // The progress line sits over the lower part of the list, and the banner sits over its top.
    // Both are made after the list, so they stack above it whenever they are shown.
    m_progressField = addControl<QLineEdit>(m_listFrame, QStringLiteral("Text1"),
                                            twipsRect(120, 1500, 5520, 300));
    m_progressField->setReadOnly(true);
    m_bannerField =
        addControl<QLineEdit>(m_listFrame, QStringLiteral("Text2"), twipsRect(120, 120, 2400, 300));
    m_bannerField->setReadOnly(true);
    m_markPicture =
        addFrame(m_listFrame, QStringLiteral("Picture1"), twipsRect(2640, 120, 300, 300));
    m_progressField->hide();
    m_bannerField->hide();
    m_markPicture->hide();
    m_buttonFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(120, 4860, 5760, 960));
    m_confirmButton =
        addCommand(m_buttonFrame, QStringLiteral("Command1"), twipsRect(240, 240, 1680, 480));
    m_cancelButton =
        addCommand(m_buttonFrame, QStringLiteral("Command2"), twipsRect(2040, 240, 1680, 480));
    m_helpButton =
        addCommand(m_buttonFrame, QStringLiteral("Command3"), twipsRect(3840, 240, 1680, 480));
    clearDefaultButtons(this);
}

void AttachedPortsDialog::retranslate() {
    // The main port's name was trimmed in the constructor, so the warning text never carries its
    // padding.
    const AttachedDialogTexts texts = attachedDialogTexts(m_state.language, m_kind, m_mainName);
    setWindowTitle(programBanner());
    m_bannerField->setText(programBanner());
    m_warningLabel->setText(texts.warning);
    setWindowQuestion(*this, texts.warning);
    m_confirmButton->setText(texts.confirm);
    m_cancelButton->setText(texts.cancel);
    m_helpButton->setText(texts.help);
    // With tooltips off, each tip is set to an empty string, which clears any tip set before.
    const bool tips = m_state.preferences.toolTipsOn;
    m_confirmButton->setToolTip(tips ? texts.confirmTip : QString());
    m_cancelButton->setToolTip(tips ? texts.cancelTip : QString());
    m_helpButton->setToolTip(tips ? texts.helpTip : QString());
    m_attachedList->setToolTip(tips ? texts.listTip : QString());
}

void AttachedPortsDialog::applyColours() {
    const ColourTable& colours = m_state.colours;
    paintDialog(this, colours);
    // The three frames and the warning label all take the window background and text colours.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_warningFrame), static_cast<QWidget*>(m_listFrame),
          static_cast<QWidget*>(m_buttonFrame), static_cast<QWidget*>(m_warningLabel)}) {
        paintControl(widget, toQColor(colours[ColourEntry::WindowBackground]),
                     toQColor(colours[ColourEntry::Text]));
    }
    // The list and the progress line use the field colours, while the banner uses the title
    // strip's colours. All three follow the night-vision preference.
    styleBorderedControl(m_attachedList, toQColor(colours[ColourEntry::FieldBackground]),
                         toQColor(colours[ColourEntry::Text]), m_state.preferences.nightVision());
    styleBorderedControl(m_progressField, toQColor(colours[ColourEntry::FieldBackground]),
                         toQColor(colours[ColourEntry::Text]), m_state.preferences.nightVision());
    styleBorderedControl(m_bannerField, toQColor(colours[ColourEntry::TitleStrip]),
                         toQColor(colours[ColourEntry::TitleStripText]),
                         m_state.preferences.nightVision());
    // The mark is drawn as a black square, black on black.
    styleControl(m_markPicture, Qt::black, Qt::black);
}

void AttachedPortsDialog::select(const QString& name) {
    // Both sides are trimmed, so padded list entries still match. If no entry matches, the current
    // row is left as it was.
    const QString wanted = name.trimmed();
    for (int i = 0; i < m_attachedList->count(); ++i) {
        if (m_attachedList->item(i)->text().trimmed() == wanted) {
            m_attachedList->setCurrentRow(i);
            return;
        }
    }
}

void AttachedPortsDialog::showProgress(const QString& text) {
    // An empty text hides the line, the banner and the mark together, and a non-empty one shows
    // all three.
    const bool shown = !text.isEmpty();
    m_progressField->setText(text);
    m_progressField->setVisible(shown);
    m_bannerField->setVisible(shown);
    m_markPicture->setVisible(shown);
    if (shown) {
        // `repaint()` paints at once, whereas `update()` would wait for the event loop. This keeps
        // the new text visible while the caller goes on working without returning to the loop.
        repaint();
    }
}

void AttachedPortsDialog::confirm() {
    // A failing check closes the dialog rejected rather than leaving it open for another try.
    if (m_check && !m_check(*this)) {
        reject();
        return;
    }
    accept();
}

} // namespace zephrune
