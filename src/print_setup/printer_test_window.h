#pragma once

#include <QDialog>

#include <array>
#include <functional>

#include "print_setup/print_setup_context.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// `TestImprimante`: the overview of the print set-up and the place to print a test page. It shows
// the printer, the paper size, the print quality, the duplex mode and the four margins with a
// sketch of the sheet; a click (or a key) in a field opens the dialog of that setting, and the
// window shows the new settings when the dialog closes. `Command1` prints one month of tide tables
// as a test page, for the active port or, with none active (as at the end of the printer set-up
// of a start), for the port the start makes active: the one stored in the preferences, else
// "Brest" of the port list.
namespace zephrune {

class RunAfterEvent;
class SheetSketch;

// The dialogs the test window opens from its fields, each modal over `owner`.
enum class SettingDialog { Printer, Paper, Quality, Duplex, Margins };

class PrinterTestWindow : public QDialog {
    Q_OBJECT
public:
    using DialogOpener = std::function<void(SettingDialog dialog, QWidget* owner)>;
    // Prints the test page for the active port over `owner`.
    using TestPagePrinter = std::function<void(QWidget* owner)>;

    PrinterTestWindow(PrintSetupContext context, DialogOpener openDialog,
                      TestPagePrinter printTestPage, QWidget* parent);

    // Rebuilds every field from the settings; closes the window when no printer is configured.
    void refresh();
    void retranslate();
    // What `Command1` does; callable from tests.
    void printTestPage();
    // What a click in a field does; callable from tests.
    void openDialogOf(SettingDialog dialog);
    // Whether a click or a key in a field waits for the event loop to open its dialog: the field's
    // event filter only posts it, so that no modal loop runs inside the filter.
    bool settingDialogPending() const;
    SheetSketch* sketch() const { return m_sketch; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void applyColours();
    std::optional<SettingDialog> dialogOfField(QObject* field) const;
    void postDialogOf(SettingDialog dialog);

    PrintSetupContext m_context;
    DialogOpener m_openDialog;
    TestPagePrinter m_printTestPage;
    RunAfterEvent* m_settingDialog = nullptr; // the dialog asked for by a click or key in a field

    QLineEdit* m_printer = nullptr;           // ControleNumeroImprimante
    QLineEdit* m_paper = nullptr;             // FormatPage
    QLineEdit* m_quality = nullptr;           // Qualite
    QLineEdit* m_duplex = nullptr;            // ControleRectoverso
    std::array<QLineEdit*, 4> m_margins{};    // Text1 .. Text4
    std::array<QLabel*, 4> m_marginLabels{};  // Label1 .. Label4
    std::array<QLabel*, 4> m_settingLabels{}; // Label6 .. Label9
    QFrame* m_settingsFrame = nullptr;        // Frame1
    QFrame* m_marginsFrame = nullptr;         // Frame2
    QFrame* m_sketchFrame = nullptr;          // Frame3
    QListWidget* m_paperList = nullptr;
    SheetSketch* m_sketch = nullptr;
    QPushButton* m_printTestButton = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_helpButton = nullptr;
};

} // namespace zephrune
