#pragma once

#include <QDialog>

#include <array>

#include "print_setup/print_setup_context.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// `Marges`: the four margins of the printed page (left, right, header, footer) in whole
// millimetres from 0 to 50, with a sketch of the sheet that follows each field as it is left.
// Shown by the first-start sequence of the printer check, by the Options menu and by the test
// window. `Command1` stores the margins (twips, 56.7 to a millimetre) and writes the settings
// file; `Command2` and the title bar close without storing. A margin of 0 is asked about first.
namespace zephrune {

class HelpKey;
class RunAfterEvent;
class SheetSketch;

class MarginsDialog : public QDialog {
    Q_OBJECT
public:
    // `fromMenu`: opened from the menu or the test window (help topic of the menu), else by the
    // first-start sequence.
    MarginsDialog(PrintSetupContext context, bool fromMenu, QWidget* parent);

    int helpTopic() const;
    // The margins shown, millimetres: left, right, header, footer.
    const std::array<double, 4>& millimetres() const { return m_millimetres; }
    SheetSketch* sketch() const { return m_sketch; }
    void retranslate();

    // What the buttons do; callable from tests.
    void apply();
    void back();
    // Whether Enter on the sketch waits for the event loop to apply (which may ask about a zero
    // margin): the key's filter only posts it.
    bool applyPending() const;

protected:
    void reject() override; // Escape
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void applyColours();
    void clampField(std::size_t field);
    bool anyZero() const;
    // The zero-margin question; true to go on.
    bool zeroMarginAccepted();

    PrintSetupContext m_context;
    bool m_fromMenu;
    bool m_applied = false;
    std::array<double, 4> m_millimetres{};

    QFrame* m_fieldsFrame = nullptr;  // Frame1
    QFrame* m_sketchFrame = nullptr;  // Frame2
    QFrame* m_buttonsFrame = nullptr; // Frame3
    std::array<QLabel*, 4> m_marginLabels{};
    std::array<QLineEdit*, 4> m_marginFields{};
    SheetSketch* m_sketch = nullptr;
    RunAfterEvent* m_enterApply = nullptr; // the margins applied by Enter on the sketch
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_helpButton = nullptr;
};

} // namespace zephrune
