/*
 * Shows the stored print settings in a fixed-size window: printer, paper size, quality, duplex
 * mode and four margins in read-only fields, beside a sketch of the sheet, with buttons to print a
 * test page, go back and get help. refresh() reads the settings through the context and fills
 * every field, reusing one hidden list to turn the paper and quality codes into row text. It
 * closes the window when no printer is configured. A click or a typed key in a field posts,
 * through a RunAfterEvent, a call to the injected dialog opener for that setting, and refresh()
 * runs again once the opener returns. The test page goes to the injected printer at once when a
 * port is active; otherwise a port is made active for that one print and the previous state is put
 * back.
 */
#include "print_setup/printer_test_window.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "data/app_state.h"
#include "data/preferences.h"
#include "platform/help_key.h"
#include "platform/help_service.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/printer_setup.h"
#include "print_setup/sheet_sketch.h"
#include "ui/controls.h"
#include "ui/run_after_event.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/window_look.h"

namespace zephrune {

namespace {
namespace printer_test_window {

// One topic serves the help key, the Help button and the help of the no-port message box.
constexpr int kHelpTopic = kHelpTopicPrinterTest;

constexpr TextPair kCaption = {" Test d'impression", " Printing Test"};
constexpr TextPair kPrintTestText = {"&Imprimer une page test", "&Print a test page"};
constexpr TextPair kBackText = {"&Retour", "&Back"};
constexpr TextPair kHelp = {"&Aide", "&Help"};
// Indexed in the same order as m_margins and kMarginTips: left, right, header, footer.
constexpr TextPair kMarginLabels[] = {{"Marge gauche", "Left margin"},
                                      {"Marge droite", "Right margin"},
                                      {"En-tête", "Header"},
                                      {"Pied de page", "Footer"}};
// Same order as settingFields in buildUi: printer, paper, quality, duplex.
constexpr TextPair kSettingLabels[] = {{"Imprimante", "Printer"},
                                       {"Format", "Paper size"},
                                       {"Qualité", "Quality"},
                                       {"Impression", "Printing"}};
constexpr TextPair kSinglePage = {"Impression simple page", "Single page printing"};
constexpr TextPair kRectoVerso = {"Impression recto verso", "Recto-verso printing"};
constexpr TextPair kPrintTestTip = {"Cliquer ici pour imprimer une page de test",
                                    "Click here to print a test page"};
constexpr TextPair kBackTip = {"Retour à l'écran principal", "Back to the Main Window"};
constexpr TextPair kHelpTip = {"Aide en ligne", "Online help"};
constexpr TextPair kPrinterTip = {"Imprimante sélectionnée, cliquer ici pour modifier ce paramètre",
                                  "Selected printer. Click here to adjust this setting"};
constexpr TextPair kDuplexTip = {
    "Impression recto-verso ou simple face. Cliquer ici pour ajuster ce paramètre",
    "Recto-verso or single page printing. Click here to adjust this setting"};
constexpr TextPair kPaperTip = {"Format des feuilles de papier. Cliquer ici pour ajuster ce "
                                "paramètre",
                                "Paper size. Click here to adjust this setting"};
constexpr TextPair kQualityTip = {"Qualité d'impression. Cliquer ici pour ajuster ce paramètre",
                                  "Print quality. Click here to adjust this setting"};
constexpr TextPair kMarginTips[] = {
    {"Valeur de la marge gauche. Cliquer ici pour ajuster marges, en-têtes et pieds de page",
     "Left margin value. Click here to set margins, headers and footers"},
    {"Valeur de la marge droite. Cliquer ici pour ajuster marges, en-têtes et pieds de page",
     "Right margin value. Click here to set margins, headers and footers"},
    {"Valeur de l'en-tête. Cliquer ici pour ajuster marges, en-têtes et pieds de page",
     "Header value. Click here to set margins, headers and footers"},
    {"Valeur du pied de pages. Cliquer ici pour ajuster marges, en-têtes et pieds de page",
     "Footer value. Click here to set margins, headers and footers"}};
constexpr TextPair kNoPortTitle = {"Page de test", "Test page"};
// Shown when the port list has no entry named kTestPort, so sample stays 0 in printTestPage.
constexpr TextPair kNoPort = {
    "Aucun port n'est actif et le port « Brest » n'est pas dans la liste des ports : la page de "
    "test n'a pas de port pour ses marées. Choisissez un port dans la liste, puis imprimez la "
    "page de test à nouveau.",
    "No port is active and the port \"Brest\" is not in the port list: the test page has no "
    "port for its tides. Choose a port in the list, then print the test page again."};

// Shown when the "Brest" entry exists (sample is not 0) but no candidate port could be activated.
constexpr TextPair kSamplePortUnreadable = {
    "Aucun port n'est actif et le port « Brest » de la liste n'a pas pu être chargé : la page de "
    "test n'a pas de port pour ses marées. Choisissez un port dans la liste, puis imprimez la "
    "page de test à nouveau.",
    "No port is active and the port \"Brest\" of the list could not be loaded: the test page "
    "has no port for its tides. Choose a port in the list, then print the test page again."};

// The port the test page falls back to when no port is active nor stored: a port of the shipped
// built-in database.
constexpr const char* kTestPort = "Brest";

} // namespace printer_test_window
} // namespace

// The steps run in a fixed order: the widgets must exist before signals, texts and colours are
// applied. refresh() then needs the texts and the hidden list in place, and it may already close
// the window when no printer is configured.
PrinterTestWindow::PrinterTestWindow(PrintSetupContext context, DialogOpener openDialog,
                                     TestPagePrinter printTestPage, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)), m_openDialog(std::move(openDialog)),
      m_printTestPage(std::move(printTestPage)), m_settingDialog(new RunAfterEvent(this)) {
    setObjectName(QStringLiteral("TestImprimante"));
    buildUi();
    connectSignals();
    retranslate();
    applyColours();
    // Without a page printer (none installed) there is no test page to print.
    m_printTestButton->setEnabled(static_cast<bool>(m_printTestPage));
    refresh();
}

void PrinterTestWindow::buildUi() {
    // The window is sized from twips, 7935 by 5235, and cannot be resized or maximised.
    setFixedSize(twipsRect(0, 0, 7935, 5235).size());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(windowFont());
    // Each of the four setting rows is 645 twips below the one before. The label is 255 twips tall
    // and the field sits just under it. For example, row 2 has top = 150 + 2 * 645 = 1440, so the
    // quality field starts at 1695.
    m_settingsFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 120, 4335, 2775));
    const char* const settingNames[] = {"ControleNumeroImprimante", "FormatPage", "Qualite",
                                        "ControleRectoverso"};
    // Pointers to the members let one loop create and store all four fields.
    QLineEdit** settingFields[] = {&m_printer, &m_paper, &m_quality, &m_duplex};
    for (int row = 0; row < 4; ++row) {
        const int top = 150 + row * 645;
        // The setting labels are named Label6 to Label9, after the margin labels Label1 to Label4.
        m_settingLabels[static_cast<std::size_t>(row)] =
            addLabel(m_settingsFrame, QStringLiteral("Label%1").arg(6 + row),
                     twipsRect(120, top, 4095, 255));
        *settingFields[row] =
            addControl<QLineEdit>(m_settingsFrame, QString::fromLatin1(settingNames[row]),
                                  twipsRect(120, top + 255, 4095, 330));
    }
    m_marginsFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(120, 3000, 4335, 1335));
    for (std::size_t field = 0; field < 4; ++field) {
        // The margins form a 2 by 2 grid. Field 0 (left margin) is at (120, 120), 1 at (2220,
        // 120), 2 at (120, 720) and 3 at (2220, 720). Their names run from Text1 to Text4.
        const int left = field % 2 == 0 ? 120 : 2220;
        const int top = field < 2 ? 120 : 720;
        m_marginLabels[field] = addLabel(m_marginsFrame, QStringLiteral("Label%1").arg(field + 1),
                                         twipsRect(left, top, 1275, 255));
        m_margins[field] =
            addControl<QLineEdit>(m_marginsFrame, QStringLiteral("Text%1").arg(field + 1),
                                  twipsRect(left, top + 255, 1275, 330));
    }
    m_sketchFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(4560, 120, 3255, 4215));
    m_sketch = new SheetSketch(m_sketchFrame);
    m_sketch->setGeometry(twipsRect(60, 60, 3135, 4095));
    // The working list that turns a code into a row name; never shown.
    m_paperList = addControl<QListWidget>(this, QStringLiteral("List1"), twipsRect(0, 0, 1, 1));
    // Hidden at once so it only serves as a lookup list in refresh().
    m_paperList->hide();
    m_printTestButton =
        addCommand(this, QStringLiteral("Command1"), twipsRect(120, 4515, 3135, 495));
    m_backButton = addCommand(this, QStringLiteral("Command2"), twipsRect(3360, 4515, 2175, 495));
    m_helpButton = addCommand(this, QStringLiteral("Command3"), twipsRect(5640, 4515, 2175, 495));
    // The fields only display values. The filter turns a click or a key in them into opening the
    // matching setting dialog.
    for (QLineEdit* field : {m_printer, m_paper, m_quality, m_duplex}) {
        field->setReadOnly(true);
        field->installEventFilter(this);
    }
    for (QLineEdit* field : m_margins) {
        field->setReadOnly(true);
        field->installEventFilter(this);
    }
    clearDefaultButtons(this);
    // Uses the same help topic and help service as the Help button.
    new HelpKey(this, m_context.services.help, printer_test_window::kHelpTopic);
}

void PrinterTestWindow::connectSignals() {
    connect(m_printTestButton, &QPushButton::clicked, this, &PrinterTestWindow::printTestPage);
    // Back closes through reject, the same path as Escape in a field and as a missing printer
    // configuration.
    connect(m_backButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_helpButton, &QPushButton::clicked, this,
            [this] { m_context.services.help.openTopic(printer_test_window::kHelpTopic); });
}

// Also called on every refresh, so a language or tooltip change made in a setting dialog shows up
// when it returns.
void PrinterTestWindow::retranslate() {
    const Language language = m_context.language();
    setWindowTitle(printer_test_window::kCaption.in(language));
    m_printTestButton->setText(printer_test_window::kPrintTestText.in(language));
    m_backButton->setText(printer_test_window::kBackText.in(language));
    m_helpButton->setText(printer_test_window::kHelp.in(language));
    for (std::size_t i = 0; i < 4; ++i) {
        m_marginLabels[i]->setText(printer_test_window::kMarginLabels[i].in(language));
        m_settingLabels[i]->setText(printer_test_window::kSettingLabels[i].in(language));
    }
    // The setter takes the tooltip on/off preference, so tips follow that setting.
    const ToolTipSetter tip(language, m_context.toolTipsOn());
    tip(m_printTestButton, printer_test_window::kPrintTestTip);
    tip(m_backButton, printer_test_window::kBackTip);
    tip(m_helpButton, printer_test_window::kHelpTip);
    tip(m_printer, printer_test_window::kPrinterTip);
    tip(m_duplex, printer_test_window::kDuplexTip);
    tip(m_paper, printer_test_window::kPaperTip);
    tip(m_quality, printer_test_window::kQualityTip);
    for (std::size_t i = 0; i < 4; ++i) {
        tip(m_margins[i], printer_test_window::kMarginTips[i]);
    }
    // The hidden list is the only control without a tip.
    m_paperList->setToolTip(QString());
}

// The night-vision preference is passed to every bordered field and button so they can be styled
// for it.
void PrinterTestWindow::applyColours() {
    const ColourTable& colours = m_context.state.colours;
    const QColor back = toQColor(colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(colours[ColourEntry::Text]);
    paintControl(this, back, text);
    for (QFrame* frame : {m_settingsFrame, m_marginsFrame, m_sketchFrame}) {
        paintControl(frame, back, text);
    }
    for (QLineEdit* field : {m_printer, m_paper, m_quality, m_duplex}) {
        styleBorderedControl(field, toQColor(colours[ColourEntry::FieldBackground]), text,
                             m_context.state.preferences.nightVision());
    }
    for (QLineEdit* field : m_margins) {
        styleBorderedControl(field, toQColor(colours[ColourEntry::FieldBackground]), text,
                             m_context.state.preferences.nightVision());
    }
    for (QPushButton* command : {m_printTestButton, m_backButton, m_helpButton}) {
        paintCommand(command, back, text, m_context.state.preferences.nightVision());
    }
    // The sheet tinted red at night.
    const bool night = m_context.state.preferences.nightVision();
    // A near-white sheet that tintedAtNight may redden when night vision is on.
    const QColor sheet(250, 250, 250);
    m_sketch->setColours(toQColor(colours[ColourEntry::FieldBackground]),
                         tintedAtNight(night, sheet), Qt::black,
                         toQColor(colours[ColourEntry::MoonRim]));
}

// Runs at construction and after each setting dialog. If a dialog left the printer unconfigured,
// the window closes instead of showing stale values.
void PrinterTestWindow::refresh() {
    const PrintSettings& settings = m_context.settings();
    if (!settings.printerConfigured) {
        reject();
        return;
    }
    retranslate();
    const Language language = m_context.language();
    // The paper row of the code (none for a code outside the table).
    m_paperList->clear();
    for (const PaperSize& paper : paperSizeTable()) {
        m_paperList->addItem(QString::fromUtf8(paper.name));
    }
    const auto paperRow = paperRowOfCode(settings.paperSizeCode);
    m_paperList->setCurrentRow(paperRow ? static_cast<int>(*paperRow) : -1);
    m_paper->setText(paperRow ? m_paperList->currentItem()->text() : QString());
    // The margins as stored, in millimetres; the sketch takes them as they are, the fields as
    // the margin dialog would show them.
    std::array<double, 4> millimetres{};
    for (std::size_t i = 0; i < kMarginCount; ++i) {
        millimetres[i] = millimetresOfTwips(settings.margins[i]);
    }
    // The sketch gets the page size in twips but the margins in millimetres.
    m_sketch->setPage(settings.pageWidthTwips, settings.pageHeightTwips);
    m_sketch->setMargins(millimetres);
    for (std::size_t i = 0; i < kMarginCount; ++i) {
        m_margins[i]->setText(QString::fromStdString(
            clampMarginText(QString::number(millimetres[i], 'f', 6).toStdString()).text));
    }
    // The quality row in the current language.
    m_paperList->clear();
    for (const PrintQualityRow& quality : printQualityTable()) {
        m_paperList->addItem(
            QString::fromUtf8(language == Language::French ? quality.french : quality.english));
    }
    const auto qualityRow = qualityRowOfCode(settings.printQuality);
    m_paperList->setCurrentRow(qualityRow ? static_cast<int>(*qualityRow) : -1);
    m_quality->setText(qualityRow ? m_paperList->currentItem()->text() : QString());
    // The duplex field only tells manual recto-verso from single page.
    m_duplex->setText(settings.manualDuplex ? printer_test_window::kRectoVerso.in(language)
                                            : printer_test_window::kSinglePage.in(language));
    // The printer service's current printer wins. The stored name is shown only when it returns an
    // empty string.
    m_printer->setText(m_context.printers.currentPrinter().isEmpty()
                           ? settings.printerName
                           : m_context.printers.currentPrinter());
}

// Maps a watched object to the setting dialog it opens. All four margin fields share the Margins
// dialog. Any other object gives nullopt, so the filter lets its events pass.
std::optional<SettingDialog> PrinterTestWindow::dialogOfField(QObject* field) const {
    if (field == m_printer) {
        return SettingDialog::Printer;
    }
    if (field == m_paper) {
        return SettingDialog::Paper;
    }
    if (field == m_quality) {
        return SettingDialog::Quality;
    }
    if (field == m_duplex) {
        return SettingDialog::Duplex;
    }
    if (std::find(m_margins.begin(), m_margins.end(), field) != m_margins.end()) {
        return SettingDialog::Margins;
    }
    return std::nullopt;
}

// refresh() runs even without an opener, so the fields always show the current settings after a
// request.
void PrinterTestWindow::openDialogOf(SettingDialog dialog) {
    if (m_openDialog) {
        m_openDialog(dialog, this);
    }
    refresh();
}

// Lets callers such as tests see that a click or key has asked for a dialog that the event loop
// has not run yet.
bool PrinterTestWindow::settingDialogPending() const {
    return m_settingDialog->pending();
}

void PrinterTestWindow::postDialogOf(SettingDialog dialog) {
    // The setting dialogs are modal: they run once the field's event is handled.
    m_settingDialog->post([this, dialog] { openDialogOf(dialog); });
}

// In a setting field, focus selects all text and still passes on. A mouse release posts the
// field's dialog and is consumed. Escape closes the window. Tab, Backtab and keys with no text,
// such as a lone modifier, pass on so focus can move. Any other key posts the dialog and is
// consumed, so the field never receives it.
bool PrinterTestWindow::eventFilter(QObject* watched, QEvent* event) {
    const std::optional<SettingDialog> dialog = dialogOfField(watched);
    if (dialog) {
        auto* field = static_cast<QLineEdit*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            field->selectAll();
            break;
        case QEvent::MouseButtonRelease:
            postDialogOf(*dialog);
            return true;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                reject();
                return true;
            }
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                key->text().isEmpty()) {
                break; // moving on, or a modifier alone
            }
            postDialogOf(*dialog);
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// With an active port the injected printer prints at once. Nothing happens when no page printer
// was given.
void PrinterTestWindow::printTestPage() {
    AppState& state = m_context.state;
    if (state.hasActivePort()) {
        if (m_printTestPage) {
            m_printTestPage(this);
        }
        return;
    }
    // No active port, as at the end of the printer set-up of a start (the stored port is made
    // active once the splash is over): the port the start makes active, stored in the preferences;
    // else, as at a first start, "Brest" of the port list. Made active for this print only; a list
    // without it gets a word, never a load of a port that is not there.
    int stored = 0;
    // The stored index is kept only when the preferences load and the index is valid in the port
    // list. Otherwise it stays 0, meaning none.
    if (const auto preferences = LoadPreferences(state.paths);
        preferences.ok() && state.portList.isValidIndex(preferences->activePortIndex)) {
        stored = preferences->activePortIndex;
    }
    int sample = 0;
    // Port list indices run from 1 to count. 0 is left to mean "not found".
    for (int index = 1; index <= state.portList.count(); ++index) {
        if (state.portList.at(index).name == printer_test_window::kTestPort) {
            sample = index;
            break;
        }
    }
    // The index and prediction method are saved so every attempt can put them back, whether it
    // loads or not.
    const int before = state.preferences.activePortIndex;
    const PredictionMethod method = state.predictionMethod;
    // The stored port is tried first, then "Brest". A 0 is skipped. For example, stored 0 and
    // sample 3 tries only index 3.
    for (const int index : {stored, sample}) {
        if (index == 0) {
            continue;
        }
        // The candidate is activated through the preferences index. On success the print uses the
        // Extended prediction method. After the attempt, both values are restored before the
        // function returns or moves to the next candidate.
        state.preferences.activePortIndex = static_cast<std::int16_t>(index);
        const bool loaded = activateStoredPort(state).ok();
        if (loaded) {
            state.predictionMethod = PredictionMethod::Extended;
            if (m_printTestPage) {
                m_printTestPage(this);
            }
        }
        state.preferences.activePortIndex = static_cast<std::int16_t>(before);
        state.predictionMethod = method;
        if (loaded) {
            return;
        }
    }
    // Reached only when no candidate loaded. The text tells a missing "Brest" entry apart from one
    // that failed to load, even when a stored port was also tried.
    MessageRequest request;
    request.title = printer_test_window::kNoPortTitle.in(m_context.language());
    request.text =
        (sample != 0 ? printer_test_window::kSamplePortUnreadable : printer_test_window::kNoPort)
            .in(m_context.language());
    request.icon = MessageIcon::Exclamation;
    request.helpTopic = printer_test_window::kHelpTopic;
    m_context.services.messages.show(request);
}

} // namespace zephrune
