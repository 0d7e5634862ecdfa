#pragma once

#include "calculators/clipboard_text_export.h"
#include "engine/language.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace zephrune {

struct AppState;
class HelpKey;
class HelpService;
class WindowShell;
struct WindowServices;

// The export format dialog `ControleTextePressePapier` (the main window's `FormatExport`
// command): the font, the title and body sizes and the choice between rich text and plain text
// of every text export, with a live preview of a fixed one-day sample report.
//
// A fixed-size modal tool window, 5,775 x 6,240 twips, help topic 740. The first showing (and
// the first after the close box or `unload`) fills the controls from the preferences; OK and
// cancel only hide it, so the next showing keeps the last choices, saved or not, and only sets
// the captions again. OK writes the choices into the preferences and saves them (a file that
// cannot be written keeps its old content; the choices hold in memory). Escape in any control
// is the cancel.
//
// Fonts are those the font database offers, sorted; the saved font, compared without its
// padding blanks, falls back to "MS Sans Serif" and then to the first font. Sizes 8 .. 24 that
// the font can take are listed ("8  ", "9  ", "10" .. "24"); a saved size not listed falls back
// to the first entry, and after a font change a size the new font lacks to the second entry.
class ClipboardFormatWindow : public QDialog {
    Q_OBJECT
public:
    ClipboardFormatWindow(AppState& state, HelpService& help, QWidget* parent = nullptr);
    ~ClipboardFormatWindow() override;

    // The window's client size, pixels.
    static QSize windowSize();

    // Captions and tooltips in the current language (`SetClipboardFormatCaptions`).
    void retranslate();
    // Redraws the preview from the controls (`RenderClipboardFormatPreview`).
    void renderPreview();
    // The format the controls show.
    ClipboardTextFormat shownFormat() const;
    // The sample report of the preview in a language.
    static ExportPieces samplePieces(Language language);
    // The sizes 8 .. 24 a font takes.
    static QList<int> acceptedSizes(const QString& family);
    // The font list: every family the screen offers, sorted, each named once as documents name
    // it. The font database names a family that several foundries provide "Family [Foundry]"; a
    // word processor reading the exported text knows it only as "Family".
    static QStringList fontFamilies();

    // `Command1` (OK) and `Command2` (cancel).
    void confirm();
    void cancel();
    // The main window's unloading of its secondary windows: the next showing starts again from
    // the preferences.
    void unload();
    bool loaded() const { return m_loaded; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void applyColours();
    void load();
    void chooseFont();
    void richTextChosen(bool rich);
    void fillSizeLists(const QString& family);
    void readWorkingSizes();
    void setToolTips();

    AppState& m_state;
    HelpKey* m_helpKey = nullptr;
    bool m_loaded = false;
    bool m_filling = false;
    int m_titleSize = 10;
    int m_bodySize = 8;

    QFrame* m_formatFrame = nullptr;           // `Frame1`
    QFrame* m_titleSizeFrame = nullptr;        // `Frame2`
    QFrame* m_bodySizeFrame = nullptr;         // `Frame3`
    QFrame* m_previewFrame = nullptr;          // `Frame4`
    QFrame* m_commandFrame = nullptr;          // `Frame5`
    QLabel* m_formatLabel = nullptr;           // `Label1`
    QLabel* m_fontLabel = nullptr;             // `Label2`
    QLabel* m_titleSizeLabel = nullptr;        // `Label3`
    QLabel* m_bodySizeLabel = nullptr;         // `Label4`
    QLabel* m_previewLabel = nullptr;          // `Label5`
    QRadioButton* m_richTextOption = nullptr;  // `Option1`
    QRadioButton* m_plainTextOption = nullptr; // `Option2`
    QComboBox* m_fontBox = nullptr;            // `Combo1`
    QComboBox* m_titleSizeBox = nullptr;       // `Combo2`
    QComboBox* m_bodySizeBox = nullptr;        // `Combo3`
    QLineEdit* m_bodySizeField = nullptr;      // `Text1`, never shown
    QTextEdit* m_previewField = nullptr;       // `RichTextBox1`
    QPushButton* m_okButton = nullptr;         // `Command1`
    QPushButton* m_cancelButton = nullptr;     // `Command2`
};

// Installs the export format window on `shell`: one window for the run, shown modally by the
// command `FormatExport`, unloaded with the secondary windows (`ControleTextePressePapier`).
ClipboardFormatWindow* installExportFormat(WindowShell& shell, AppState& state,
                                           const WindowServices& services);

} // namespace zephrune
