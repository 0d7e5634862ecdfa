#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "print_setup/print_setup_context.h"
#include "print_setup/printer_check.h"
#include "print_setup/printer_test_window.h"

class QWidget;

namespace zephrune {

class WindowShell;

// The print set-up of the main window: the printer check at the end of the splash and from the
// menu entry "Checking the printer", the dialogs of the Options menu's printer sub-menu (printer,
// paper, quality, margins, test window), and the test window's closing on the recovery after a
// failed calculation.
class PrintSetup : public QObject {
    Q_OBJECT
public:
    PrintSetup(PrintSetupContext context, QObject* parent);
    ~PrintSetup() override;

    // The duplex dialog (its first-start and menu variants), shown by the check after the margins
    // and by the test window's duplex field.
    void setDuplexOpener(PrinterCheck::DuplexOpener opener);
    // What the test window's `Command1` prints: the test page for the active port.
    void setTestPagePrinter(PrinterTestWindow::TestPagePrinter printer);

    // Writes the print settings of memory to the file, telling the user when that fails (after a
    // choice made in a window of another area, the duplex window).
    bool storeSettings();

    void runCheck(QWidget* owner, bool fromMenu);
    // One of the menu's dialogs, modal over `owner`.
    void openDialog(SettingDialog dialog, QWidget* owner);
    void openTestWindow(QWidget* owner);
    void closeTestWindow();

    PrinterTestWindow* testWindow() const { return m_testWindow; }
    const PrintSetupContext& context() const { return m_context; }

signals:
    // The print settings in memory may have changed: after every check, every dialog and the
    // test window, and before the user is told that printing is available again.
    void settingsChanged();

private:
    PrintSetupContext m_context;
    PrinterCheck m_check;
    PrinterCheck::DuplexOpener m_duplex;
    PrinterTestWindow::TestPagePrinter m_testPage;
    QPointer<PrinterTestWindow> m_testWindow;
};

// Installs the print set-up on the shell: `printerCheckDue` runs the check over the splash, the
// printer commands open their dialogs (the recto-verso entry the duplex window of
// `setDuplexOpener`, as the test window's duplex field does), the recovery closes the test
// window, and every change of the settings is announced on the shell
// (`announcePrintSettingsChanged`), so that the print menus follow it at once.
PrintSetup* installPrintSetup(WindowShell& shell, AppState& state, const WindowServices& services,
                              PrinterSetupService& printers);

} // namespace zephrune
