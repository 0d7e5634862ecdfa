/*
 * A modal dialog that picks one printer setting: the printer, the paper size or the print quality.
 * It has a first-start variant used by the check's sequence and a menu variant. The list is filled
 * from the system's printers or from the paper and quality tables, a row is preselected from the
 * printer or the stored settings, and selectRow keeps the pending row and the selected label in
 * step. Confirming applies the pending row to the printer first and changes the settings record
 * only when the printer accepts it; a refusal box then offers another try or giving up. Every way
 * out goes through finish or giveUp, and m_closing lets the later reject and close handlers pass
 * straight through.
 */
#include "print_setup/printer_choice_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "data/app_state.h"
#include "platform/help_key.h"
#include "platform/help_service.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/printer_setup.h"
#include "ui/controls.h"
#include "ui/run_after_event.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

namespace zephrune {

namespace {
namespace printer_choice_dialog {

// The texts of one window: caption, the two headings and their tooltips, the list's tooltip and
// the second button's tooltip.
struct ChoiceTexts {
    // proposedTip is shared by the proposed heading and value, and selectedTip by the selected
    // heading and value.
    TextPair caption;
    TextPair proposedHeading;
    TextPair selectedHeading;
    TextPair listTip;
    TextPair proposedTip;
    TextPair selectedTip;
    TextPair giveUpButtonTip;
};

constexpr TextPair kConfirmText = {"&Valider", "&Ok"};
constexpr TextPair kGiveUpText = {"&Renoncer", "&Cancel"};
constexpr TextPair kHelp = {"&Aide", "&Help"};
constexpr TextPair kConfirmTip = {"Valider la sélection", "Confirm selection"};
constexpr TextPair kHelpTip = {"Aide en ligne", "Online help"};
// The first column of each choice in textsOf uses kGiveUpTip and the second uses kCancelTip; both
// have the same French text.
constexpr TextPair kGiveUpTip = {"Renoncer à utiliser une imprimante", "Give up using a printer"};
constexpr TextPair kCancelTip = {"Renoncer à utiliser une imprimante", "Cancel"};

constexpr TextPair kPrinterCaption = {" Sélection de l'imprimante", " Printer Selection"};
constexpr TextPair kPaperCaption = {" Sélection du format des feuilles imprimées",
                                    " Paper Size Selection"};
constexpr TextPair kQualityCaption = {" Sélection de la qualité d'impression",
                                      " Print Quality Selection"};
constexpr TextPair kPrinterListTip = {"Liste des imprimantes disponibles",
                                      "List of the available printers"};
constexpr TextPair kPaperListTip = {
    "Formats des feuilles de papier acceptées par le logiciel",
    "Make your selection in the list of paper sizes handled by the software by a click"};
constexpr TextPair kQualityListTip = {
    "Liste des options proposées",
    "Make your selection in the list of print qualities handled by the software by a click"};

// Indexed by the integer values of the two enums, so the rows must stay in the order Printer,
// Paper, Quality; e.g. Paper with variant value 1 reads kTexts[1][1].
const ChoiceTexts& textsOf(PrinterChoice choice, ChoiceVariant variant) {
    static const ChoiceTexts kTexts[3][2] = {
        {{kPrinterCaption,
          {"Imprimante proposée par le programme", "Printer Proposed by the Software"},
          {"Imprimante sélectionnée", "Selected Printer"},
          kPrinterListTip,
          {"Imprimante proposée par le programme", "Printer proposed by the software"},
          {"Imprimante sélectionnée", "Selected printer"},
          kGiveUpTip},
         {kPrinterCaption,
          {"Imprimante actuellement utilisée", "Currently used Printer"},
          {"Imprimante sélectionnée", "Selected Printer"},
          kPrinterListTip,
          {"Imprimante actuellement utilisée par le programme", "Printer currently in use"},
          {"Imprimante sélectionnée", "Selected printer"},
          kCancelTip}},
        {{kPaperCaption,
          {"Format proposé par le programme", "Paper size proposed by the software"},
          {"Format sélectionné", "Selected paper size"},
          kPaperListTip,
          {"Format des feuilles de papier proposé par le programme",
           "Paper size proposed by the software"},
          {"Format des feuilles de papier retenu", "Selected paper size"},
          kGiveUpTip},
         {kPaperCaption,
          {"Format actuellement utilisé par le programme",
           "Paper size currently used by the software"},
          {"Format sélectionné", "Selected paper size"},
          kPaperListTip,
          {"Format des feuilles de papier actuellement utilisé par le programme",
           "Paper size currently used by the software"},
          {"Format des feuilles de papier retenu", "Selected paper size"},
          kCancelTip}},
        {{kQualityCaption,
          {"Qualité proposée par le programme", "Print quality proposed by the software"},
          {"Qualité retenue", "Selected print quality"},
          kQualityListTip,
          {"Qualité d'impression proposée par le programme",
           "Print quality proposed by the software"},
          {"Qualité d'impression retenue", "Selected print quality"},
          kGiveUpTip},
         {kQualityCaption,
          {"Qualité en cours", "Print quality currently used by the software"},
          {"Qualité retenue", "Selected print quality"},
          kQualityListTip,
          {"Qualité d'impression en cours", "Print quality currently used by the software"},
          {"Qualité d'impression retenue", "Selected print quality"},
          kCancelTip}},
    };
    return kTexts[static_cast<int>(choice)][static_cast<int>(variant)];
}

// The refusal box of each choice: its second and third texts and its title.
struct RefusalTexts {
    TextPair second;
    TextPair third;
    TextPair title;
};
// showRefusal turns this line to upper case and puts it above the choice's own two paragraphs.
constexpr TextPair kRefusalFirst = {"                                Le programme a détecté une "
                                    "erreur.",
                                    "                                The program detected an "
                                    "error."};
// Indexed by the choice's integer value, in the same Printer, Paper, Quality order as textsOf.
constexpr RefusalTexts kRefusals[] = {
    {{"      Ceci indique que l'imprimante sélectionnée n'est pas reconnue par le logiciel, ou "
      "qu'elle n'est pas correctement connectée.",
      "      This indicates either that the selected printer is not recognized by the software, "
      "or that it is not correctly connected."},
     {"      Vérifiez que l'imprimante est correctement connectée, ou sélectionnez une autre "
      "imprimante dans la liste.",
      "      Please check that the printer is correctly connected, or select another printer in "
      "the list."},
     {"Imprimante inconnue", "Unknown printer"}},
    {{"      Ceci indique que l'imprimante sélectionnée ne supporte pas ce format de feuille, ou "
      "qu'elle n'est pas correctement connectée.",
      "      This indicates either that the selected printer doesn't accept this paper size, or "
      "that it is not correctly connected."},
     {"      Vérifiez que l'imprimante est correctement connectée, puis sélectionnez un autre "
      "format de feuille.",
      "      Please check that the printer is correctly connected, or select another paper size "
      "in the list."},
     {"Format de feuille non reconnu !", "Invalid Paper Size !"}},
    {{"      Ceci indique que l'imprimante sélectionnée ne supporte pas cette qualité "
      "d'impression, ou qu'elle n'est pas correctement connectée.",
      "      This indicates either that the selected printer does not accept this print "
      "quality, or that it is not correctly connected."},
     {"      Vérifiez que l'imprimante est correctement connectée, ou sélectionnez une autre "
      "qualité d'impression.",
      "      Please check that the printer is correctly connected, or select another print "
      "quality in the list."},
     {"Votre Système ne supporte pas cette qualité d'impression",
      "Your printer doesn't accept this print quality"}},
};

// Indexed the same way as textsOf, giving each window variant its own object name.
const char* objectNameOf(PrinterChoice choice, ChoiceVariant variant) {
    static const char* const kNames[3][2] = {
        {"SelectionImprimante", "ControleSelectionImprimante"},
        {"FormatPapier", "ControleFormatPapier"},
        {"QualiteImpression", "ControleQualiteImpression"},
    };
    return kNames[static_cast<int>(choice)][static_cast<int>(variant)];
}

// The shown "no printer" value of the printer windows.
const QString kNoPrinter = QStringLiteral("--------------");

// Used to chain fallbacks: an absent row gives `none`, e.g. rowOr(nullopt, -1) is -1 and rowOr(2,
// -1) is 2.
int rowOr(std::optional<std::size_t> row, int none) {
    return row ? static_cast<int>(*row) : none;
}

} // namespace printer_choice_dialog
} // namespace

PrinterChoiceDialog::PrinterChoiceDialog(PrinterChoice choice, ChoiceVariant variant,
                                         PrintSetupContext context, QWidget* parent)
    : QDialog(parent), m_choice(choice), m_variant(variant), m_context(std::move(context)) {
    // The order below matters: buildUi creates the widgets that retranslate and applyColours use,
    // and preselect needs the m_printers list that fillList fills.
    setObjectName(QString::fromLatin1(printer_choice_dialog::objectNameOf(choice, variant)));
    m_enterConfirm = new RunAfterEvent(this);
    buildUi();
    connectSignals();
    retranslate();
    applyColours();
    // PrinterCheck::setUpDialogs reads this flag after each run, so only confirm can turn it back
    // on.
    if (m_variant == ChoiceVariant::FirstStart) {
        // Closing without an accepted choice counts as giving up.
        m_context.settings().printerConfigured = false;
    }
    fillList();
    preselect();
}

// The last return is reached only for a choice value outside the three cases.
int PrinterChoiceDialog::helpTopic() const {
    const bool first = m_variant == ChoiceVariant::FirstStart;
    switch (m_choice) {
    case PrinterChoice::Printer:
        return first ? kHelpTopicFirstPrinter : kHelpTopicPrinterChoice;
    case PrinterChoice::Paper:
        return first ? kHelpTopicFirstPaper : kHelpTopicPaperSize;
    case PrinterChoice::Quality:
        return first ? kHelpTopicFirstQuality : kHelpTopicPrintQuality;
    }
    return kHelpTopicPrinterSetUp;
}

void PrinterChoiceDialog::buildUi() {
    // The window has a fixed size converted from twips; retranslate may widen it to fit the title.
    setFixedSize(twipsRect(0, 0, 5535, 5160).size());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(windowFont());
    m_choiceList =
        addControl<QListWidget>(this, QStringLiteral("List1"), twipsRect(120, 120, 5295, 2055));
    // The filter lets Enter on the list confirm the pending row; see eventFilter.
    m_choiceList->installEventFilter(this);

    // The label names of each window: proposed heading, proposed value, selected heading,
    // selected value.
    int names[4] = {3, 2, 1, 4};
    // Only the labels' object names differ by window: e.g. the menu Paper window names them
    // Label1, Label4, Label2 and Label5 instead of Label3, Label2, Label1 and Label4. The layout
    // is unchanged.
    if (m_choice == PrinterChoice::Paper) {
        if (m_variant == ChoiceVariant::FirstStart) {
            names[0] = 1, names[1] = 3, names[2] = 2, names[3] = 4;
        } else {
            names[0] = 1, names[1] = 4, names[2] = 2, names[3] = 5;
        }
    }
    const QFont valueFont = windowFont(8.25, true);
    m_proposedFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 2280, 5295, 855));
    m_proposedHeading = addLabel(m_proposedFrame, QStringLiteral("Label%1").arg(names[0]),
                                 twipsRect(120, 60, 5055, 255));
    m_proposedValue = addLabel(m_proposedFrame, QStringLiteral("Label%1").arg(names[1]),
                               twipsRect(120, 360, 5055, 375), valueFont, Qt::AlignCenter);
    m_selectedFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(120, 3240, 5295, 855));
    m_selectedHeading = addLabel(m_selectedFrame, QStringLiteral("Label%1").arg(names[2]),
                                 twipsRect(120, 60, 5055, 255));
    m_selectedValue = addLabel(m_selectedFrame, QStringLiteral("Label%1").arg(names[3]),
                               twipsRect(120, 360, 5055, 375), valueFont, Qt::AlignCenter);
    m_confirmButton = addCommand(this, QStringLiteral("Command1"), twipsRect(120, 4260, 1695, 495));
    m_giveUpButton = addCommand(this, QStringLiteral("Command2"), twipsRect(1920, 4260, 1695, 495));
    m_helpButton = addCommand(this, QStringLiteral("Command3"), twipsRect(3720, 4260, 1695, 495));
    // In the printer window, Enter on the give-up button confirms instead of giving up; see
    // eventFilter.
    m_giveUpButton->installEventFilter(this);
    clearDefaultButtons(this);
    // The help topic is fixed when the window is built, since the choice and variant never change.
    m_helpKey = new HelpKey(this, m_context.services.help, helpTopic());
}

void PrinterChoiceDialog::connectSignals() {
    // fillList and preselect block this signal, so selectRow runs only for the user's own moves
    // after start-up.
    connect(m_choiceList, &QListWidget::currentRowChanged, this, &PrinterChoiceDialog::selectRow);
    // A double click confirms once the list's event is handled: a printer that refuses is told.
    connect(m_choiceList, &QListWidget::itemDoubleClicked, this,
            [this] { m_enterConfirm->post([this] { confirm(); }); });
    connect(m_confirmButton, &QPushButton::clicked, this, &PrinterChoiceDialog::confirm);
    connect(m_giveUpButton, &QPushButton::clicked, this, &PrinterChoiceDialog::giveUp);
    connect(m_helpButton, &QPushButton::clicked, this,
            [this] { m_context.services.help.openTopic(helpTopic()); });
}

// fitFixedWidthToTitle must follow setWindowTitle, since it sizes the window to the new title.
void PrinterChoiceDialog::retranslate() {
    const Language language = m_context.language();
    const printer_choice_dialog::ChoiceTexts& texts =
        printer_choice_dialog::textsOf(m_choice, m_variant);
    setWindowTitle(texts.caption.in(language));
    fitFixedWidthToTitle(this);
    m_confirmButton->setText(printer_choice_dialog::kConfirmText.in(language));
    m_giveUpButton->setText(printer_choice_dialog::kGiveUpText.in(language));
    m_helpButton->setText(printer_choice_dialog::kHelp.in(language));
    m_proposedHeading->setText(texts.proposedHeading.in(language));
    m_selectedHeading->setText(texts.selectedHeading.in(language));
    const ToolTipSetter tip(language, m_context.toolTipsOn());
    tip(m_choiceList, texts.listTip);
    tip(m_proposedHeading, texts.proposedTip);
    tip(m_proposedValue, texts.proposedTip);
    tip(m_selectedHeading, texts.selectedTip);
    tip(m_selectedValue, texts.selectedTip);
    tip(m_confirmButton, printer_choice_dialog::kConfirmTip);
    tip(m_giveUpButton, texts.giveUpButtonTip);
    tip(m_helpButton, printer_choice_dialog::kHelpTip);
    // Only quality names depend on the language, so only their rows and the pending selected label
    // are rewritten; printer and paper names stay.
    if (m_choice == PrinterChoice::Quality) { // the quality names are in both languages
        for (int row = 0; row < m_choiceList->count(); ++row) {
            m_choiceList->item(row)->setText(rowText(row));
        }
        if (m_pendingRow >= 0) {
            m_selectedValue->setText(rowText(m_pendingRow));
        }
    }
}

void PrinterChoiceDialog::applyColours() {
    const ColourTable& colours = m_context.state.colours;
    const QColor back = toQColor(colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(colours[ColourEntry::Text]);
    paintControl(this, back, text);
    paintControl(m_proposedFrame, back, text);
    paintControl(m_selectedFrame, back, text);
    styleBorderedControl(m_choiceList, toQColor(colours[ColourEntry::FieldBackground]), text,
                         m_context.state.preferences.nightVision());
    // The first-start Paper window shows its two values on the field background; every other
    // window uses the result background.
    const ColourEntry valueEntry =
        m_choice == PrinterChoice::Paper && m_variant == ChoiceVariant::FirstStart
            ? ColourEntry::FieldBackground
            : ColourEntry::ResultBackground;
    styleBorderedControl(m_proposedValue, toQColor(colours[valueEntry]), text,
                         m_context.state.preferences.nightVision());
    styleBorderedControl(m_selectedValue, toQColor(colours[valueEntry]), text,
                         m_context.state.preferences.nightVision());
    for (QPushButton* command : {m_confirmButton, m_giveUpButton, m_helpButton}) {
        paintCommand(command, back, text, m_context.state.preferences.nightVision());
    }
}

// A negative row gives an empty text. A printer row past the list, e.g. row 3 with two printers,
// also gives an empty text.
QString PrinterChoiceDialog::rowText(int row) const {
    if (row < 0) {
        return {};
    }
    switch (m_choice) {
    case PrinterChoice::Printer:
        return row < m_printers.size() ? m_printers[row].trimmed() : QString();
    case PrinterChoice::Paper:
        return QString::fromUtf8(paperSizeTable()[static_cast<std::size_t>(row)].name);
    case PrinterChoice::Quality: {
        const PrintQualityRow& quality = printQualityTable()[static_cast<std::size_t>(row)];
        return QString::fromUtf8(m_context.language() == Language::French ? quality.french
                                                                          : quality.english);
    }
    }
    return {};
}

QString PrinterChoiceDialog::noValueText() const {
    // Only the printer window shows the dash line when no row is chosen; the others show an empty
    // label.
    return m_choice == PrinterChoice::Printer ? printer_choice_dialog::kNoPrinter : QString();
}

void PrinterChoiceDialog::fillList() {
    // Blocking signals keeps clearing and refilling the list from reaching selectRow before
    // preselect has run.
    const QSignalBlocker blocker(m_choiceList);
    m_choiceList->clear();
    int rows = 0;
    switch (m_choice) {
    case PrinterChoice::Printer:
        // The printer names are taken once here; later rows, indexes and name lookups use this
        // copy, not the live list.
        m_printers = m_context.printers.printerNames();
        rows = static_cast<int>(m_printers.size());
        break;
    case PrinterChoice::Paper:
        rows = static_cast<int>(paperSizeTable().size());
        break;
    case PrinterChoice::Quality:
        rows = static_cast<int>(printQualityTable().size());
        break;
    }
    for (int row = 0; row < rows; ++row) {
        m_choiceList->addItem(rowText(row));
    }
}

void PrinterChoiceDialog::preselect() {
    const PrintSettings& settings = m_context.settings();
    const bool first = m_variant == ChoiceVariant::FirstStart;
    int row = -1;
    switch (m_choice) {
    // The stored name's row comes first, and indexOf gives -1 if the name is gone. Next comes the
    // stored index, kept only while it is within the list. Last, in the first-start window with
    // neither stored, the first printer is selected and row 0 proposed.
    case PrinterChoice::Printer:
        if (!settings.printerName.isEmpty()) {
            row = static_cast<int>(m_printers.indexOf(settings.printerName));
        } else if (settings.printerIndex >= 0) {
            row = settings.printerIndex < m_printers.size() ? settings.printerIndex : -1;
        } else if (first && !m_printers.isEmpty() &&
                   m_context.printers.selectPrinter(m_printers.front())) {
            row = 0;
        }
        break;
    case PrinterChoice::Paper:
        if (first) {
            // Tries the row of the printer's current paper code, then the row of code 9, then row
            // 0, so the first-start paper window always proposes a row.
            row = printer_choice_dialog::rowOr(
                paperRowOfCode(m_context.printers.printerPaperCode()),
                printer_choice_dialog::rowOr(paperRowOfCode(9),
                                             0)); // A4 when the printer's is none of ours
        } else {
            row = printer_choice_dialog::rowOr(paperRowOfCode(settings.paperSizeCode), -1);
        }
        break;
    case PrinterChoice::Quality: {
        // The first-start window proposes the quality matching the printer's resolution; the menu
        // window shows the stored code, or no row if it is not in the table.
        const int code = first ? qualityCodeOfResolution(m_context.printers.printerResolution())
                               : settings.printQuality;
        row = printer_choice_dialog::rowOr(qualityRowOfCode(code), -1);
        break;
    }
    }
    // Called directly because the setCurrentRow below runs with signals blocked.
    selectRow(row);
    {
        const QSignalBlocker blocker(m_choiceList);
        m_choiceList->setCurrentRow(row);
    }
    // Both labels start with the same value, so the proposed label keeps the starting value to
    // compare with the user's new choice.
    const QString shown = row >= 0 ? rowText(row) : noValueText();
    m_proposedValue->setText(shown);
    m_selectedValue->setText(shown);
}

void PrinterChoiceDialog::selectRow(int row) {
    m_pendingRow = row;
    m_selectedValue->setText(row >= 0 ? rowText(row) : noValueText());
    if (m_choice == PrinterChoice::Printer) {
        // Only the printer window needs a row; paper and quality with row -1 fall back to the
        // stored code in applyRow.
        m_confirmButton->setEnabled(row >= 0);
    }
}

bool PrinterChoiceDialog::confirmPending() const {
    return m_enterConfirm->pending();
}

bool PrinterChoiceDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if ((watched == m_choiceList ||
             (watched == m_giveUpButton && m_choice == PrinterChoice::Printer)) &&
            enter) {
            // Posting runs confirm after this key event is fully handled, so a refusal box does
            // not open inside the list's event; the key is consumed.
            m_enterConfirm->post([this] { confirm(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool PrinterChoiceDialog::applyRow(int row) {
    const WaitCursor busy;
    PrintSettings& settings = m_context.settings();
    switch (m_choice) {
    case PrinterChoice::Printer: {
        // With no valid row the name is empty and selectPrinter decides on it; the settings change
        // only once the printer accepts.
        const QString name = row >= 0 && row < m_printers.size() ? m_printers[row] : QString();
        if (!m_context.printers.selectPrinter(name)) {
            return false;
        }
        settings.printerIndex = row;
        settings.printerName = name;
        return true;
    }
    case PrinterChoice::Paper: {
        // Row -1 applies the stored code again. When the code is in the table, the page size in
        // twips is refreshed from its row.
        const int code = row >= 0 ? paperSizeTable()[static_cast<std::size_t>(row)].code
                                  : settings.paperSizeCode;
        if (!m_context.printers.setPaperSize(code)) {
            return false;
        }
        settings.paperSizeCode = code;
        if (const auto paperRow = paperRowOfCode(code)) {
            const PageTwips page = pageTwipsOf(paperSizeTable()[*paperRow]);
            settings.pageWidthTwips = page.width;
            settings.pageHeightTwips = page.height;
        }
        return true;
    }
    case PrinterChoice::Quality: {
        const int code = row >= 0 ? printQualityTable()[static_cast<std::size_t>(row)].code
                                  : settings.printQuality;
        if (!m_context.printers.setQuality(code)) {
            return false;
        }
        settings.printQuality = code;
        return true;
    }
    }
    return false;
}

void PrinterChoiceDialog::confirm() {
    // Guards against a posted confirm arriving after the window has begun to close.
    if (m_closing) {
        return;
    }
    if (!applyRow(m_pendingRow)) {
        showRefusal(false);
        return;
    }
    // In the first-start window only the flag is set, and the check writes the file at the end of
    // its sequence; the menu window writes at once.
    if (m_variant == ChoiceVariant::FirstStart) {
        m_context.settings().printerConfigured = true;
    } else {
        writePrintSettingsOrTell(m_context);
    }
    finish(QDialog::Accepted);
}

// Puts the printer back to the stored settings: the stored name or, without one, the name at the
// stored index; an empty name goes to selectPrinter unchanged.
bool PrinterChoiceDialog::restoreSetting() {
    const PrintSettings& settings = m_context.settings();
    switch (m_choice) {
    case PrinterChoice::Printer: {
        QString name = settings.printerName;
        if (name.isEmpty() && settings.printerIndex >= 0 &&
            settings.printerIndex < m_printers.size()) {
            name = m_printers[settings.printerIndex];
        }
        return m_context.printers.selectPrinter(name);
    }
    case PrinterChoice::Paper:
        return m_context.printers.setPaperSize(settings.paperSizeCode);
    case PrinterChoice::Quality:
        return m_context.printers.setQuality(settings.printQuality);
    }
    return false;
}

void PrinterChoiceDialog::giveUp() {
    if (m_closing) {
        return;
    }
    // Giving up at first start leaves printing off and empties the file, unless the context keeps
    // a stored printer's settings.
    if (m_variant == ChoiceVariant::FirstStart) {
        m_context.settings().printerConfigured = false;
        emptyPrintSettingsOrTell(m_context);
        finish(QDialog::Rejected);
        return;
    }
    // In the menu window the printer must take the stored setting back before the window can
    // close; if it refuses, the box offers to stay.
    if (!restoreSetting()) {
        showRefusal(true);
        return;
    }
    finish(QDialog::Rejected);
}

void PrinterChoiceDialog::showRefusal(bool fromGiveUp) {
    QApplication::beep();
    const Language language = m_context.language();
    const printer_choice_dialog::RefusalTexts& texts =
        printer_choice_dialog::kRefusals[static_cast<int>(m_choice)];
    MessageRequest request;
    request.title = texts.title.in(language);
    request.text = printer_choice_dialog::kRefusalFirst.in(language).toUpper() +
                   QStringLiteral("\n \n \n") + texts.second.in(language) +
                   QStringLiteral("\n \n") + texts.third.in(language);
    request.icon = MessageIcon::Exclamation;
    request.buttons = MessageButtons::OkCancel;
    request.helpTopic = helpTopic();
    const MessageAnswer answer = m_context.services.messages.show(request);
    // Ok means try again. After a refused paper confirm, the list returns to the stored paper's
    // row (or keeps the pending row when that code is not in the table) and both labels show it;
    // otherwise the selected label reverts to the proposed value.
    if (answer == MessageAnswer::Ok) {
        if (m_choice == PrinterChoice::Paper && !fromGiveUp) {
            const PrintSettings& settings = m_context.settings();
            m_pendingRow =
                printer_choice_dialog::rowOr(paperRowOfCode(settings.paperSizeCode), m_pendingRow);
            const QSignalBlocker blocker(m_choiceList);
            if (m_pendingRow >= 0) {
                m_choiceList->setCurrentRow(m_pendingRow);
            }
            const QString shown =
                m_choiceList->currentRow() >= 0 ? rowText(m_choiceList->currentRow()) : QString();
            m_proposedValue->setText(shown);
            m_selectedValue->setText(shown);
        } else {
            m_selectedValue->setText(m_proposedValue->text());
        }
        return;
    }
    // Cancel in the first-start window counts as giving up: printing off and the file emptied.
    if (m_variant == ChoiceVariant::FirstStart) {
        m_context.settings().printerConfigured = false;
        emptyPrintSettingsOrTell(m_context);
    }
    finish(QDialog::Rejected);
}

void PrinterChoiceDialog::finish(int result) {
    // Set before done, so the reject and close handling that done may trigger pass straight
    // through instead of running giveUp again.
    m_closing = true;
    done(result);
}

// Escape and other rejections from outside the dialog run giveUp first, so they get the same
// restore or emptying as the give-up button.
void PrinterChoiceDialog::reject() {
    if (m_closing) {
        QDialog::reject();
        return;
    }
    giveUp();
}

void PrinterChoiceDialog::closeEvent(QCloseEvent* event) {
    // A first-start window closed before any finish, with no choice confirmed, still empties the
    // file like giving up.
    if (!m_closing && m_variant == ChoiceVariant::FirstStart &&
        !m_context.settings().printerConfigured) {
        emptyPrintSettingsOrTell(m_context);
    }
    // Set before QDialog's own handling, so the reject that handling makes passes through instead
    // of running giveUp a second time.
    m_closing = true;
    QDialog::closeEvent(event);
}

} // namespace zephrune
