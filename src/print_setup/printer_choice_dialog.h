#pragma once

#include <QDialog>

#include "print_setup/print_setup_context.h"

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

// The six list dialogs of the print set-up, twins of one layout: the printer, the paper size and
// the print quality, each in a first-start variant (`SelectionImprimante`, `FormatPapier`,
// `QualiteImpression`, shown one after the other by the printer check; they change the settings
// in memory only, and their second button gives up printing: the settings file is emptied) and a
// menu variant (`ControleSelectionImprimante`, `ControleFormatPapier`,
// `ControleQualiteImpression`, from the Options menu and the test window; they write the settings
// file at once, and their second button only cancels).
//
// The list `List1` proposes a row; a click selects another; `Command1` (or a double click, or
// Enter in the list) applies it to the printer; when the printer refuses, a box says so, and OK
// keeps the window open while Cancel gives up (first start) or closes it (menu).
namespace zephrune {

class HelpKey;
class RunAfterEvent;

enum class PrinterChoice { Printer, Paper, Quality };
enum class ChoiceVariant { FirstStart, Menu };

class PrinterChoiceDialog : public QDialog {
    Q_OBJECT
public:
    PrinterChoiceDialog(PrinterChoice choice, ChoiceVariant variant, PrintSetupContext context,
                        QWidget* parent);

    PrinterChoice choice() const { return m_choice; }
    ChoiceVariant variant() const { return m_variant; }
    int helpTopic() const;
    // The row whose value OK applies; -1 none.
    int pendingRow() const { return m_pendingRow; }
    void retranslate();

    // What the buttons do; callable from tests.
    void confirm();
    void giveUp();
    // Whether Enter or a double click waits for the event loop to confirm (which may tell a
    // refusal): the key's filter and the list's handler only post it.
    bool confirmPending() const;

protected:
    void reject() override; // Escape: the second button
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void applyColours();
    void fillList();
    void preselect();
    void selectRow(int row);
    void showRefusal(bool fromGiveUp);
    QString rowText(int row) const;
    QString noValueText() const;
    bool applyRow(int row);
    bool restoreSetting();
    void finish(int result);

    PrinterChoice m_choice;
    ChoiceVariant m_variant;
    PrintSetupContext m_context;
    QStringList m_printers; // the printer list as shown
    int m_pendingRow = -1;
    bool m_closing = false;

    QListWidget* m_choiceList = nullptr;
    QFrame* m_proposedFrame = nullptr;
    QFrame* m_selectedFrame = nullptr;
    QLabel* m_proposedHeading = nullptr;
    QLabel* m_proposedValue = nullptr;
    QLabel* m_selectedHeading = nullptr;
    QLabel* m_selectedValue = nullptr;
    QPushButton* m_confirmButton = nullptr;
    QPushButton* m_giveUpButton = nullptr;
    RunAfterEvent* m_enterConfirm =
        nullptr; // the confirmation asked for by Enter or a double click
    QPushButton* m_helpButton = nullptr;
    HelpKey* m_helpKey = nullptr;
};

} // namespace zephrune
