/*
 * Edits the four print margins in millimetres, converted from the twips held in the shared print
 * settings, with a sheet sketch that is redrawn each time a field is normalised. Every field
 * passes through `clampMarginText` on load, on leaving it and on apply. Apply converts back to
 * twips and writes the settings file. Back, Escape and the title bar share the zero-margin
 * question, and `m_applied` marks the dialog as settled so a second pass through `reject` or
 * `closeEvent` asks nothing. Enter steps from field to field and then to `Command1`; on the sketch
 * it posts an apply.
 */
#include "print_setup/margins_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/app_state.h"
#include "platform/help_key.h"
#include "platform/help_service.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "print_setup/sheet_sketch.h"
#include "ui/controls.h"
#include "ui/run_after_event.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/window_look.h"

namespace zephrune {

namespace {

constexpr TextPair kCaption = {" Définition des marges, en-têtes, et pieds de page",
                               " Margins, Headers, Footers"};
constexpr TextPair kApplyText = {"&Appliquer", "&Ok"};
constexpr TextPair kBackText = {"&Retour", "&Cancel"};
constexpr TextPair kHelp = {"Ai&de", "&Help"};
constexpr TextPair kMarginLabels[] = {{"Marge gauche", "Left margin"},
                                      {"Marge droite", "Right margin"},
                                      {"En-tête", "Header"},
                                      {"Pied de page", "Footer"}};
constexpr TextPair kApplyTip = {"Enregistrer les modifications", "Save print settings"};
constexpr TextPair kBackTip = {"Retour au programme",
                               "Back to the Main Window without saving print settings"};
constexpr TextPair kHelpTip = {"Aide en ligne", "Online help"};
constexpr TextPair kTextTips[] = {
    {"Valeur de la marge gauche", "Seize here the left margin value"},
    {"Valeur de la marge droite", "Seize here the right margin value"},
    {"Valeur de l'en-tête", "Seize here the header value"},
    {"Valeur du pied de page", "Seize here the footer value"}};
constexpr TextPair kZeroParagraphs[] = {
    {"     Vous avez défini une des marges comme étant nulle. ",
     "     One of the margins is equal to zero. "},
    {"     L'impression se fait en dehors des marges définies, ce qui risque d'entraîner "
     "l'utilisation de nombreuses pages.",
     "     The printing can be done outside the defined margins, that will cause the use of many "
     "pages."},
    {"     Voulez-vous néanmoins conserver ces paramètres, ou revoir la mise en page ?",
     "     Do you still keep these settings ?"}};
constexpr TextPair kZeroTitle = {"Une des marges est nulle.",
                                 "One of the margins is equal to zero."};

} // namespace

MarginsDialog::MarginsDialog(PrintSetupContext context, bool fromMenu, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)), m_fromMenu(fromMenu) {
    setObjectName(QStringLiteral("Marges"));
    // Created before `buildUi`; the event filter installed there may post through it.
    m_enterApply = new RunAfterEvent(this);
    // The widgets must exist before `retranslate` and `applyColours` set their texts and colours.
    buildUi();
    connectSignals();
    retranslate();
    applyColours();
    const PrintSettings& settings = m_context.settings();
    // The page size goes to the sketch before `clampField` hands it the margins.
    m_sketch->setPage(settings.pageWidthTwips, settings.pageHeightTwips);
    for (std::size_t field = 0; field < kMarginCount; ++field) {
        m_millimetres[field] = millimetresOfTwips(settings.margins[field]);
        // Six decimals keep the twips conversion intact until `clampField` rewrites each text in
        // its checked form.
        m_marginFields[field]->setText(QString::number(m_millimetres[field], 'f', 6));
    }
    for (std::size_t field = 0; field < kMarginCount; ++field) {
        clampField(field);
    }
}

int MarginsDialog::helpTopic() const {
    return m_fromMenu ? kHelpTopicMargins : kHelpTopicFirstMargins;
}

void MarginsDialog::buildUi() {
    // Geometry is given in twips. Each label and field pair is 765 twips below the last, with the
    // field 285 below its label: the fourth label sits at 2445 and its field at 2730, ending at
    // 3075 inside the 3255-twip frame.
    setFixedSize(twipsRect(0, 0, 6735, 4455).size());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(windowFont());
    m_fieldsFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 120, 2655, 3255));
    for (std::size_t field = 0; field < kMarginCount; ++field) {
        const int top = 150 + static_cast<int>(field) * 765;
        m_marginLabels[field] = addLabel(m_fieldsFrame, QStringLiteral("Label%1").arg(field + 1),
                                         twipsRect(120, top, 2415, 255));
        m_marginFields[field] =
            addControl<QLineEdit>(m_fieldsFrame, QStringLiteral("Text%1").arg(field + 1),
                                  twipsRect(120, top + 285, 2415, 345));
        m_marginFields[field]->installEventFilter(this);
    }
    m_sketchFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(2880, 120, 3735, 3255));
    m_sketch = new SheetSketch(m_sketchFrame);
    m_sketch->setGeometry(twipsRect(60, 60, 3615, 3135));
    // Strong focus lets the sketch take the focus and so receive the Enter key the filter watches
    // for.
    m_sketch->setFocusPolicy(Qt::StrongFocus);
    m_sketch->installEventFilter(this);
    m_buttonsFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(120, 3480, 6495, 855));
    m_applyButton =
        addCommand(m_buttonsFrame, QStringLiteral("Command1"), twipsRect(180, 180, 1935, 495));
    m_backButton =
        addCommand(m_buttonsFrame, QStringLiteral("Command2"), twipsRect(2280, 180, 1935, 495));
    m_helpButton =
        addCommand(m_buttonsFrame, QStringLiteral("Command3"), twipsRect(4380, 180, 1935, 495));
    clearDefaultButtons(this);
    // The topic is fixed here; `m_fromMenu` is already set by the member initialisers.
    new HelpKey(this, m_context.services.help, helpTopic());
}

void MarginsDialog::connectSignals() {
    connect(m_applyButton, &QPushButton::clicked, this, &MarginsDialog::apply);
    connect(m_backButton, &QPushButton::clicked, this, &MarginsDialog::back);
    connect(m_helpButton, &QPushButton::clicked, this,
            [this] { m_context.services.help.openTopic(helpTopic()); });
}

void MarginsDialog::retranslate() {
    const Language language = m_context.language();
    setWindowTitle(kCaption.in(language));
    m_applyButton->setText(kApplyText.in(language));
    m_backButton->setText(kBackText.in(language));
    m_helpButton->setText(kHelp.in(language));
    // The setter is given the user's tool-tip preference together with the language.
    const ToolTipSetter tip(language, m_context.toolTipsOn());
    for (std::size_t field = 0; field < kMarginCount; ++field) {
        m_marginLabels[field]->setText(kMarginLabels[field].in(language));
        tip(m_marginFields[field], kTextTips[field]);
    }
    tip(m_applyButton, kApplyTip);
    tip(m_backButton, kBackTip);
    tip(m_helpButton, kHelpTip);
}

void MarginsDialog::applyColours() {
    const ColourTable& colours = m_context.state.colours;
    const QColor back = toQColor(colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(colours[ColourEntry::Text]);
    paintControl(this, back, text);
    for (QFrame* frame : {m_fieldsFrame, m_sketchFrame, m_buttonsFrame}) {
        paintControl(frame, back, text);
    }
    for (QLineEdit* field : m_marginFields) {
        styleBorderedControl(field, toQColor(colours[ColourEntry::FieldBackground]), text,
                             m_context.state.preferences.nightVision());
    }
    for (QPushButton* command : {m_applyButton, m_backButton, m_helpButton}) {
        paintCommand(command, back, text, m_context.state.preferences.nightVision());
    }
    // The sheet on its grey ground, tinted red at night.
    const bool night = m_context.state.preferences.nightVision();
    // Only the sheet's two greys are tinted; black and the moon-rim colour from the table are used
    // as they are.
    const auto shown = [night](const QColor& colour) { return tintedAtNight(night, colour); };
    m_sketch->setColours(shown(QColor(240, 240, 240)), shown(QColor(250, 250, 250)), Qt::black,
                         toQColor(colours[ColourEntry::MoonRim]));
}

// Both the text and the millimetre value are replaced by the checked result, and the sketch then
// gets all four margins, not just this one.
void MarginsDialog::clampField(std::size_t field) {
    const MarginText checked = clampMarginText(m_marginFields[field]->text().toStdString());
    m_marginFields[field]->setText(QString::fromStdString(checked.text));
    m_millimetres[field] = checked.millimetres;
    m_sketch->setMargins(m_millimetres);
}

bool MarginsDialog::anyZero() const {
    // An exact comparison works here because every value comes from `clampMarginText`.
    return std::any_of(m_millimetres.begin(), m_millimetres.end(),
                       [](double mm) { return mm == 0.0; });
}

bool MarginsDialog::zeroMarginAccepted() {
    QApplication::beep();
    const Language language = m_context.language();
    MessageRequest request;
    request.title = kZeroTitle.in(language);
    request.text = kZeroParagraphs[0].in(language) + QStringLiteral("\n\n") +
                   kZeroParagraphs[1].in(language) + QStringLiteral("\n\n") +
                   kZeroParagraphs[2].in(language);
    request.icon = MessageIcon::Exclamation;
    request.buttons = MessageButtons::OkCancel;
    request.helpTopic = helpTopic();
    // Only Ok goes on; Cancel or any other answer leaves the dialog open.
    return m_context.services.messages.show(request) == MessageAnswer::Ok;
}

void MarginsDialog::apply() {
    // A field still being typed in counts, because it has not lost the focus yet and so has not
    // been checked.
    for (std::size_t field = 0; field < kMarginCount; ++field) {
        clampField(field);
    }
    if (anyZero() && !zeroMarginAccepted()) {
        return;
    }
    PrintSettings& settings = m_context.settings();
    for (std::size_t field = 0; field < kMarginCount; ++field) {
        // Each value is stored in twips, 56.7 to a millimetre, so 10 mm becomes about 567.
        settings.margins[field] = twipsOfMillimetres(m_millimetres[field]);
    }
    // A write failure is told to the user but does not keep the dialog open; the margins stay in
    // memory for this session.
    writePrintSettingsOrTell(m_context);
    // Set before `accept`, so any later close or reject passes straight through.
    m_applied = true;
    accept();
}

void MarginsDialog::back() {
    // The margins shown, stored or typed, are still asked about, though nothing is stored.
    if (anyZero() && !zeroMarginAccepted()) {
        return;
    }
    m_applied = true;
    // This calls the base class directly, skipping this class's `reject`, which would route back
    // here.
    QDialog::reject();
}

// Escape: once settled it closes; otherwise it behaves like `Command2`.
void MarginsDialog::reject() {
    if (m_applied) {
        QDialog::reject();
        return;
    }
    back();
}

void MarginsDialog::closeEvent(QCloseEvent* event) {
    if (!m_applied && anyZero() && !zeroMarginAccepted()) {
        // Ignoring the event keeps the dialog open when the user cancels the zero-margin question.
        event->ignore();
        return;
    }
    m_applied = true;
    QDialog::closeEvent(event);
}

bool MarginsDialog::applyPending() const {
    return m_enterApply->pending();
}

bool MarginsDialog::eventFilter(QObject* watched, QEvent* event) {
    const auto field = std::find(m_marginFields.begin(), m_marginFields.end(), watched);
    if (field != m_marginFields.end()) {
        const auto index = static_cast<std::size_t>(field - m_marginFields.begin());
        if (event->type() == QEvent::FocusIn) {
            // The select-all is posted, so it runs after the focus-in handling has finished.
            postUnlessEnding(*field, [box = *field] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving a field checks it and redraws the sketch.
            clampField(index);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter moves the focus on; on the last field it only focuses `Command1` and does
                // not apply.
                if (index + 1 < kMarginCount) {
                    m_marginFields[index + 1]->setFocus();
                } else {
                    m_applyButton->setFocus();
                }
                return true;
            }
        }
    } else if (watched == m_sketch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The apply waits until the key event is handled, since it may open the zero-margin
            // question; `applyPending` reports this wait.
            m_enterApply->post([this] { apply(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zephrune
