/*
 * A modal dialog that sets how text copied to the clipboard is formatted: RTF or plain text, and
 * for RTF a font, a title size and a body size, with a preview drawn from a fixed sample report.
 * The first showing runs load(), which fills the controls from the stored preferences while
 * m_filling keeps the change handlers out. User choices re-render the preview, and a change of
 * font refills both size lists while keeping the working sizes where it can. confirm() writes the
 * shown format to the preferences and the preferences file. The close box and unload() clear
 * m_loaded, so the next showing reloads from the preferences.
 */
#include "calculators/clipboard_format_window.h"

#include "data/app_state.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "ui/captions.h"
#include "ui/controls.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"
#include "ui/window_registry.h"
#include "ui/window_services.h"
#include "ui/window_shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextEdit>

#include <cmath>

namespace zephrune {

namespace {

// The size is in twips and windowSize() turns it into pixels. Every size list covers kSmallestSize
// to kLargestSize: 17 entries, 8 to 24, for a scalable font.
constexpr int kWidthTwips = 5775;
constexpr int kHeightTwips = 6240;
constexpr int kHelpTopic = kHelpTopicExportFormat;
constexpr int kSmallestSize = 8;
constexpr int kLargestSize = 24;

// Each caption holds a French and an English text, picked with in() for the current language in
// retranslate().
constexpr TextPair kTitle = {" Format du texte sauvegardé dans le presse papier",
                             " Formatting text exported to the clipboard"};
constexpr TextPair kOkCaption = {"&Valider", "&Ok"};
constexpr TextPair kCancelCaption = {"&Annuler", "&Cancel"};
constexpr TextPair kFormatCaption = {"Format du texte", "File Format"};
constexpr TextPair kFontCaption = {"Police", "Font"};
constexpr TextPair kTitleSizeCaption = {"Taille des titres", "Title Font Size"};
constexpr TextPair kBodySizeCaption = {"Taille du corps du texte", "Body Text Font Size"};
constexpr TextPair kPreviewCaption = {"Aperçu", "Preview"};
constexpr TextPair kRtfCaption = {"Rich Text Format (.RTF)", "Rich Text Format (.RTF)"};
constexpr TextPair kPlainTextCaption = {"Texte seul (.TXT)", "Text Format (.TXT)"};

// The tooltips, set through ToolTipSetter, which is also told whether tooltips are on.
constexpr TextPair kRtfTip = {"Cliquez ici pour exporter les textes au format RTF",
                              "Click here to export text in RTF format"};
constexpr TextPair kPlainTextTip = {
    "Cliquez ici pour exporter les textes au format 'Texte seulement'",
    "Click here to export text in TXT format"};
constexpr TextPair kFontTip = {"Sélectionnez ici la police de caractère", "Select here the font"};
constexpr TextPair kTitleSizeTip = {"Sélectionnez ici la taille des titres",
                                    "Select here the titles font size"};
constexpr TextPair kBodySizeTip = {"Sélectionnez ici la taille du corps du texte",
                                   "Select here the body text font size"};
constexpr TextPair kOkTip = {"Cliquez ici pour valider vos choix et fermer cette boîte de dialogue",
                             "Click here to save settings"};
constexpr TextPair kCancelTip = {"Cliquez ici pour fermer cette boîte de dialogue",
                                 "Click here to cancel"};

// The sample: a one-day report with the Sun and the tide. Piece 1 is the title; the others body
// text; B bold, U underlined.
struct SamplePiece {
    const char* fr;
    const char* en;
    // Only the first piece sets this. samplePieces turns it into PieceSize::Title and turns every
    // other piece into PieceSize::Body.
    bool title;
    bool bold;
    bool underline;
};
// Fifteen pieces. The plain-text preview joins their texts and ignores the title, bold and
// underline flags.
constexpr SamplePiece kSample[] = {
    {"BREST (U.T.C. + 01Heures 00Min)\n\n", "BREST (U.T.C. + 01 : 00)\n\n", true, true, true},
    {"dimanche, 20 décembre 2009\n", "Sunday December, 20 2009\n", false, true, true},
    {"Ephémérides du Soleil\n", "Ephemeris of the Sun\n", false, true, false},
    {"Lever : ", "Sunrise : ", false, true, false},
    {"09heures 06,1 min  ", "09 : 06.1          ", false, false, false},
    {"Coucher : ", "Sunset : ", false, true, false},
    {"17heures 25,2 min\n\n", "17 : 25.2        \n\n", false, false, false},
    {" B.M. : ", " L.W. : ", false, true, false},
    {"01 heures 00 : +  1,91  m\n", "01 : 00 : +  1.91  m\n", false, false, false},
    {" P.M. : ", " H.W. : ", false, true, false},
    {"06 heures 57 : +  6,39  m : Coef  73\n", "06 : 57 : +  6.39  m : Coef  73\n", false, false,
     false},
    {" B.M. : ", " L.W. : ", false, true, false},
    {"13 heures 26 : +  1,87  m\n", "13 : 26 : +  1.87  m\n", false, false, false},
    {" P.M. : ", " H.W. : ", false, true, false},
    {"19 heures 17 : +  6,03  m : Coef  70\n", "19 : 17 : +  6.03  m : Coef  70\n", false, false,
     false},
};

// The text of a size in the lists: its digits, two blanks after a one-digit size.
QString sizeText(int size) {
    // Example: 8 gives "8  " and 12 gives "12". load() and chooseFont() look entries up by this
    // same text, so it must match what fillSizeLists() added.
    return size < 10 ? QStringLiteral("%1  ").arg(size) : QString::number(size);
}

// The value of a list entry, rounded to a whole number; 0 when none is selected.
int sizeValue(const QComboBox* combo) {
    // Example: "8  " trims to "8" and reads as 8.0, which gives 8. An empty list has empty current
    // text, which reads as 0.
    return static_cast<int>(std::lround(combo->currentText().trimmed().toDouble()));
}

} // namespace

QSize ClipboardFormatWindow::windowSize() {
    return QSize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));
}

// A modal tool window with its help key bound to the export-format topic. The captions are set
// here, while the colours and the control contents wait for the first showing.
ClipboardFormatWindow::ClipboardFormatWindow(AppState& state, HelpService& help, QWidget* parent)
    : QDialog(parent), m_state(state) {
    setObjectName(QStringLiteral("ControleTextePressePapier"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    m_helpKey = new HelpKey(this, help, kHelpTopic);
    buildUi();
    connectSignals();
    retranslate();
}

ClipboardFormatWindow::~ClipboardFormatWindow() = default;

void ClipboardFormatWindow::buildUi() {
    // The window cannot be resized. Frames and their children are placed by twips coordinates,
    // each child relative to its frame.
    setFixedSize(windowSize());
    const QFont font = windowFont(8.25);

    m_formatFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(60, 0, 3000, 1900));
    m_titleSizeFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(3120, 0, 2595, 900));
    m_bodySizeFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(3120, 960, 2595, 940));
    m_previewFrame = addFrame(this, QStringLiteral("Frame4"), twipsRect(60, 1960, 5655, 3520));
    m_commandFrame = addFrame(this, QStringLiteral("Frame5"), twipsRect(60, 5540, 5655, 640));

    m_formatLabel = addLabel(m_formatFrame, QStringLiteral("Label1"), twipsRect(120, 60, 2760, 255),
                             windowFont(8.25));
    m_richTextOption = new QRadioButton(m_formatFrame);
    m_richTextOption->setObjectName(QStringLiteral("Option1"));
    m_richTextOption->setGeometry(twipsRect(120, 330, 2760, 255));
    m_plainTextOption = new QRadioButton(m_formatFrame);
    m_plainTextOption->setObjectName(QStringLiteral("Option2"));
    m_plainTextOption->setGeometry(twipsRect(120, 600, 2760, 255));
    m_fontLabel = addLabel(m_formatFrame, QStringLiteral("Label2"), twipsRect(120, 960, 2760, 255),
                           windowFont(8.25));
    m_fontBox = new QComboBox(m_formatFrame);
    m_fontBox->setObjectName(QStringLiteral("Combo1"));
    m_fontBox->setGeometry(twipsRect(120, 1260, 2760, 330));

    m_titleSizeLabel = addLabel(m_titleSizeFrame, QStringLiteral("Label3"),
                                twipsRect(120, 60, 2355, 255), windowFont(8.25));
    m_titleSizeBox = new QComboBox(m_titleSizeFrame);
    m_titleSizeBox->setObjectName(QStringLiteral("Combo2"));
    m_titleSizeBox->setGeometry(twipsRect(120, 390, 1200, 330));

    m_bodySizeLabel = addLabel(m_bodySizeFrame, QStringLiteral("Label4"),
                               twipsRect(120, 60, 2355, 255), windowFont(8.25));
    m_bodySizeBox = new QComboBox(m_bodySizeFrame);
    m_bodySizeBox->setObjectName(QStringLiteral("Combo3"));
    m_bodySizeBox->setGeometry(twipsRect(120, 390, 1200, 330));
    // Created hidden. This file only sets its font, in fillSizeLists(), and its colours, in
    // applyColours().
    m_bodySizeField = new QLineEdit(m_bodySizeFrame);
    m_bodySizeField->setObjectName(QStringLiteral("Text1"));
    m_bodySizeField->setGeometry(twipsRect(1440, 390, 1000, 330));
    m_bodySizeField->hide();

    m_previewLabel = addLabel(m_previewFrame, QStringLiteral("Label5"),
                              twipsRect(120, 60, 5400, 255), windowFont(8.25));
    m_previewField = new QTextEdit(m_previewFrame);
    m_previewField->setObjectName(QStringLiteral("RichTextBox1"));
    m_previewField->setGeometry(twipsRect(120, 360, 5415, 3060));
    // Read-only without wrapping, so each sample line keeps its column alignment.
    m_previewField->setReadOnly(true);
    m_previewField->setLineWrapMode(QTextEdit::NoWrap);

    m_okButton = new QPushButton(m_commandFrame);
    m_okButton->setObjectName(QStringLiteral("Command1"));
    m_okButton->setGeometry(twipsRect(120, 150, 1800, 360));
    m_cancelButton = new QPushButton(m_commandFrame);
    m_cancelButton->setObjectName(QStringLiteral("Command2"));
    m_cancelButton->setGeometry(twipsRect(3735, 150, 1800, 360));
    // The options, lists and commands get the 8.25 font here, while the labels receive theirs
    // through addLabel().
    for (QWidget* control :
         {static_cast<QWidget*>(m_richTextOption), static_cast<QWidget*>(m_plainTextOption),
          static_cast<QWidget*>(m_fontBox), static_cast<QWidget*>(m_titleSizeBox),
          static_cast<QWidget*>(m_bodySizeBox), static_cast<QWidget*>(m_okButton),
          static_cast<QWidget*>(m_cancelButton)}) {
        control->setFont(font);
    }
    // Enter on the focused button clicks it; in the lists it chooses nothing else.
    clearDefaultButtons(this);
}

void ClipboardFormatWindow::connectSignals() {
    // clicked is emitted for user clicks but not for setChecked() in load(), so loading does not
    // run richTextChosen().
    connect(m_richTextOption, &QRadioButton::clicked, this, [this] { richTextChosen(true); });
    connect(m_plainTextOption, &QRadioButton::clicked, this, [this] { richTextChosen(false); });
    connect(m_fontBox, &QComboBox::activated, this, &ClipboardFormatWindow::chooseFont);
    // A size choice only redraws the preview. The working sizes are read back in load() and
    // chooseFont(), not here.
    connect(m_titleSizeBox, &QComboBox::activated, this, [this] {
        if (!m_filling) {
            renderPreview();
        }
    });
    connect(m_bodySizeBox, &QComboBox::activated, this, [this] {
        if (!m_filling) {
            renderPreview();
        }
    });
    connect(m_okButton, &QPushButton::clicked, this, &ClipboardFormatWindow::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &ClipboardFormatWindow::cancel);
}

// The three lists and the hidden size field get the field background, and the frames, labels and
// options get the window background. The preview's base colour is set through its palette. The
// commands also receive the night-vision flag.
void ClipboardFormatWindow::applyColours() {
    const QColor window = toQColor(m_state.colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(m_state.colours[ColourEntry::Text]);
    const QColor box = toQColor(m_state.colours[ColourEntry::FieldBackground]);
    styleControl(this, window, text);
    for (QFrame* frame :
         {m_formatFrame, m_titleSizeFrame, m_bodySizeFrame, m_previewFrame, m_commandFrame}) {
        styleControl(frame, window, text);
    }
    for (QLabel* label :
         {m_formatLabel, m_fontLabel, m_titleSizeLabel, m_bodySizeLabel, m_previewLabel}) {
        styleControl(label, window, text);
    }
    styleControl(m_richTextOption, window, text);
    styleControl(m_plainTextOption, window, text);
    for (QComboBox* combo : {m_fontBox, m_titleSizeBox, m_bodySizeBox}) {
        styleControl(combo, box, text);
    }
    styleControl(m_bodySizeField, box, text);
    QPalette palette = m_previewField->palette();
    palette.setColor(QPalette::Base, box);
    m_previewField->setPalette(palette);
    paintCommand(m_okButton, window, text, m_state.preferences.nightVision());
    paintCommand(m_cancelButton, window, text, m_state.preferences.nightVision());
}

// ---- Texts
// ---------------------------------------------------------------------------------------

void ClipboardFormatWindow::retranslate() {
    // The tooltips are refreshed before the captions. fitFixedWidthToTitle() runs after
    // setWindowTitle() so that it measures the new title.
    setToolTips();
    const Language language = m_state.language;
    setWindowTitle(kTitle.in(language));
    fitFixedWidthToTitle(this);
    m_okButton->setText(kOkCaption.in(language));
    m_cancelButton->setText(kCancelCaption.in(language));
    m_formatLabel->setText(kFormatCaption.in(language));
    m_fontLabel->setText(kFontCaption.in(language));
    m_titleSizeLabel->setText(kTitleSizeCaption.in(language));
    m_bodySizeLabel->setText(kBodySizeCaption.in(language));
    m_previewLabel->setText(kPreviewCaption.in(language));
    m_richTextOption->setText(kRtfCaption.in(language));
    m_plainTextOption->setText(kPlainTextCaption.in(language));
}

void ClipboardFormatWindow::setToolTips() {
    const Language language = m_state.language;
    const bool on = m_state.preferences.toolTipsOn;
    const ToolTipSetter tip(language, on);
    tip(m_richTextOption, kRtfTip);
    tip(m_plainTextOption, kPlainTextTip);
    tip(m_fontBox, kFontTip);
    tip(m_titleSizeBox, kTitleSizeTip);
    tip(m_bodySizeBox, kBodySizeTip);
    tip(m_okButton, kOkTip);
    tip(m_cancelButton, kCancelTip);
}

// Any language other than French takes the English text.
ExportPieces ClipboardFormatWindow::samplePieces(Language language) {
    ExportPieces pieces;
    for (const SamplePiece& piece : kSample) {
        pieces.push_back(ExportPiece{
            QString::fromUtf8(language == Language::French ? piece.fr : piece.en),
            piece.title ? PieceSize::Title : PieceSize::Body, piece.bold, piece.underline});
    }
    return pieces;
}

// ---- Loading
// -------------------------------------------------------------------------------------

QList<int> ClipboardFormatWindow::acceptedSizes(const QString& family) {
    // A scalable font takes every size; a bitmap font only the sizes it holds. A family this
    // computer lacks takes the sizes of the font drawn in its place.
    const QString drawn =
        QFontDatabase::hasFamily(family) ? family : QFontInfo(QFont(family)).family();
    // Example: a bitmap font holding 6, 8, 10 and 12 points gives the list 8, 10, 12, since 6 lies
    // below kSmallestSize. A bitmap font with no size in range gives an empty list, and both size
    // lists stay empty.
    const bool scalable = QFontDatabase::isScalable(drawn);
    const QList<int> held = scalable ? QList<int>() : QFontDatabase::pointSizes(drawn);
    QList<int> sizes;
    for (int size = kSmallestSize; size <= kLargestSize; ++size) {
        if (scalable || held.contains(size)) {
            sizes.append(size);
        }
    }
    return sizes;
}

QStringList ClipboardFormatWindow::fontFamilies() {
    QStringList names;
    for (QString family : QFontDatabase::families()) {
        // Strips a trailing " [foundry]" part, so "Helvetica [Adobe]" becomes "Helvetica". foundry
        // > 0 keeps a name that begins with " [" whole.
        const qsizetype foundry = family.lastIndexOf(QStringLiteral(" ["));
        if (foundry > 0 && family.endsWith(u']')) {
            family.truncate(foundry);
        }
        names.append(family);
    }
    // Sorting then removing duplicates merges the names that several foundries share into one
    // entry, in alphabetical order.
    names.sort();
    names.removeDuplicates();
    return names;
}

void ClipboardFormatWindow::showEvent(QShowEvent* event) {
    // Controls are loaded from the preferences only on the first showing or after unload() or the
    // close box. Captions and tooltips are refreshed on every showing, so a change of language or
    // of the tooltip setting shows up.
    if (!m_loaded) {
        load();
    }
    retranslate();
    QDialog::showEvent(event);
}

void ClipboardFormatWindow::load() {
    const WaitCursor busy;
    // Stays true until the end of loading, so the font, option and size handlers return without
    // acting on the values set here.
    m_filling = true;
    applyColours();
    const ClipboardTextFormat saved = clipboardTextFormatOf(m_state.preferences);
    (saved.asRichText ? m_richTextOption : m_plainTextOption)->setChecked(true);
    // The font and size lists are usable only in RTF mode.
    m_fontBox->setEnabled(saved.asRichText);
    m_titleSizeBox->setEnabled(saved.asRichText);
    m_bodySizeBox->setEnabled(saved.asRichText);

    QStringList families = fontFamilies();
    // The stored font is shown by its own name even when this computer lacks it (fontconfig then
    // draws the preview with a substitute), so that OK keeps it unless the user chose another.
    const QString stored = saved.fontName.trimmed();
    if (!stored.isEmpty() && !families.contains(stored)) {
        families.append(stored);
        families.sort();
    }
    {
        const QSignalBlocker block(m_fontBox);
        m_fontBox->clear();
        m_fontBox->addItems(families);
        // Falls back to "MS Sans Serif", then to the first family. Example: an empty stored name
        // gives -1, and if that family is absent too the index becomes 0.
        int index = stored.isEmpty() ? -1 : m_fontBox->findText(stored, Qt::MatchExactly);
        if (index < 0) {
            index = m_fontBox->findText(QStringLiteral("MS Sans Serif"), Qt::MatchExactly);
        }
        m_fontBox->setCurrentIndex(index < 0 ? 0 : index);
    }

    // The size lists follow the selected family. A saved size the font lacks selects the first
    // entry, whereas chooseFont() falls back to the second.
    fillSizeLists(m_fontBox->currentText());
    auto select = [](QComboBox* combo, int size) {
        const int index = combo->findText(sizeText(size), Qt::MatchExactly);
        combo->setCurrentIndex(index < 0 ? 0 : index);
    };
    select(m_titleSizeBox, saved.titleSize);
    select(m_bodySizeBox, saved.bodySize);
    // These working sizes let chooseFont() keep the same sizes across a change of font.
    readWorkingSizes();
    renderPreview();
    m_filling = false;
    m_loaded = true;
}

// Both lists get the same sizes. Their signals are blocked while they are cleared and refilled, so
// the handlers see no intermediate selections.
void ClipboardFormatWindow::fillSizeLists(const QString& family) {
    m_bodySizeField->setFont(QFont(family));
    const QSignalBlocker block2(m_titleSizeBox);
    const QSignalBlocker block3(m_bodySizeBox);
    m_titleSizeBox->clear();
    m_bodySizeBox->clear();
    for (int size : acceptedSizes(family)) {
        m_titleSizeBox->addItem(sizeText(size));
        m_bodySizeBox->addItem(sizeText(size));
    }
}

void ClipboardFormatWindow::readWorkingSizes() {
    m_titleSize = sizeValue(m_titleSizeBox);
    m_bodySize = sizeValue(m_bodySizeBox);
}

// m_filling guards against this running while controls are being filled. Both lists are refilled
// for the newly chosen family.
void ClipboardFormatWindow::chooseFont() {
    if (m_filling) {
        return;
    }
    const WaitCursor busy;
    m_filling = true;
    fillSizeLists(m_fontBox->currentText());
    // A working size the new font lacks leaves the second entry selected.
    auto select = [](QComboBox* combo, int size) {
        const int index = combo->findText(sizeText(size), Qt::MatchExactly);
        // Example: for a scalable font the entries start at 8, so a missing working size selects
        // 9. A list with fewer than two entries falls back to index 0.
        combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 1 ? 1 : 0));
    };
    select(m_titleSizeBox, m_titleSize);
    select(m_bodySizeBox, m_bodySize);
    readWorkingSizes();
    m_filling = false;
    renderPreview();
}

// Switching to plain text disables the font and size lists but leaves their selections in place
// for a later switch back.
void ClipboardFormatWindow::richTextChosen(bool rich) {
    if (m_filling) {
        return;
    }
    m_fontBox->setEnabled(rich);
    m_titleSizeBox->setEnabled(rich);
    m_bodySizeBox->setEnabled(rich);
    renderPreview();
}

// ---- Preview and outcome
// -------------------------------------------------------------------------

ClipboardTextFormat ClipboardFormatWindow::shownFormat() const {
    // Reads the controls directly rather than the working sizes, so a size chosen since the last
    // font change is included.
    ClipboardTextFormat format;
    format.fontName = m_fontBox->currentText();
    format.titleSize = sizeValue(m_titleSizeBox);
    format.bodySize = sizeValue(m_bodySizeBox);
    format.asRichText = m_richTextOption->isChecked();
    return format;
}

void ClipboardFormatWindow::renderPreview() {
    const WaitCursor busy;
    const ExportPieces sample = samplePieces(m_state.language);
    // The RTF preview uses the chosen font and sizes. The plain-text branch ignores them.
    if (m_richTextOption->isChecked()) {
        showReport(*m_previewField, formatReport(sample, shownFormat()));
    } else {
        // Plain text: the whole sample in "MS Sans Serif" 8, neither bold nor underlined.
        RichReport report;
        report.fontName = QStringLiteral("MS Sans Serif");
        report.add(reportText(sample), 8);
        showReport(*m_previewField, report);
    }
}

void ClipboardFormatWindow::confirm() {
    // The settings are written to the preferences first, so they hold even when the write to the
    // file fails.
    storeClipboardTextFormat(shownFormat(), m_state.preferences);
    // A file that cannot be written keeps its old content; the settings hold in memory.
    static_cast<void>(storePreferences(m_state));
    // m_loaded stays true, since the controls now match the stored preferences, and the next
    // showing skips load().
    accept();
}

void ClipboardFormatWindow::cancel() {
    reject();
}

void ClipboardFormatWindow::unload() {
    // Cleared before hiding, so the next showing reloads from the preferences. The window
    // registry's closer calls this.
    m_loaded = false;
    hide();
}

void ClipboardFormatWindow::closeEvent(QCloseEvent* event) {
    // The close box saves nothing and makes the next showing start from the preferences.
    m_loaded = false;
    QDialog::closeEvent(event);
}

ClipboardFormatWindow* installExportFormat(WindowShell& shell, AppState& state,
                                           const WindowServices& services) {
    // The window is parented to the shell's owner.
    auto* window = new ClipboardFormatWindow(state, services.help, shell.owner());
    // The command runs the dialog through the window services and then repaints the owner window.
    shell.setCommand(CommandId::ClipboardFormat, [window, &shell, services] {
        services.run(*window);
        shell.owner()->update();
    });
    // The QPointer makes the closer skip a window that has already been destroyed.
    shell.windows().setCloser(WindowId::ClipboardFormat, [window = QPointer(window)] {
        if (window) {
            window->unload();
        }
    });
    return window;
}

} // namespace zephrune
