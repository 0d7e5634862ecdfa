/*
 * Wires the print set-up into the main window's shell. One PrintSetup object, owned by the shell
 * as its Qt parent, holds the context and a PrinterCheck built over it, and runs the printer,
 * paper, quality, margins and duplex dialogs and the test window modally through the window
 * services. Each of these paths ends by emitting settingsChanged, which installPrintSetup connects
 * to the shell's announcement so the print menus follow. A guarded pointer tracks the test window
 * while it runs, so the registry's closer and the destructor can reject it from outside.
 */
#include "print_setup/print_setup_install.h"

#include <QApplication>
#include <QWidget>

#include "data/app_state.h"
#include "print_setup/margins_dialog.h"
#include "print_setup/printer_choice_dialog.h"
#include "ui/commands.h"
#include "ui/window_registry.h"
#include "ui/window_shell.h"

namespace zephrune {

// Members initialise in declaration order, so m_context is already filled when m_check copies it.
// The check starts with no duplex opener (setDuplexOpener gives it one later), and its test-window
// opener leads back into openTestWindow.
PrintSetup::PrintSetup(PrintSetupContext context, QObject* parent)
    : QObject(parent), m_context(std::move(context)),
      m_check(m_context, {}, [this](QWidget* owner) { openTestWindow(owner); }) {
    // This fires before the "printing back" message, so the menus are already up to date while the
    // user reads it.
    m_check.setPrintingBackNotifier([this] { emit settingsChanged(); });
}

PrintSetup::~PrintSetup() {
    // Ends the modal loop of a test window still running, so the loop does not outlive this
    // object.
    closeTestWindow();
}

void PrintSetup::setDuplexOpener(PrinterCheck::DuplexOpener opener) {
    // Kept here as well because openDialog's Duplex case calls the opener directly; the check
    // receives its own copy.
    m_duplex = opener;
    m_check.setDuplexOpener(std::move(opener));
}

void PrintSetup::setTestPagePrinter(PrinterTestWindow::TestPagePrinter printer) {
    m_testPage = std::move(printer);
}

bool PrintSetup::storeSettings() {
    return writePrintSettingsOrTell(m_context);
}

void PrintSetup::runCheck(QWidget* owner, bool fromMenu) {
    m_check.run(owner, fromMenu);
    // Emitted whatever the outcome, since a check that was given up may still have changed the
    // settings in memory.
    emit settingsChanged();
}

void PrintSetup::openDialog(SettingDialog dialog, QWidget* owner) {
    switch (dialog) {
    case SettingDialog::Printer:
    case SettingDialog::Paper:
    case SettingDialog::Quality: {
        // The three menu entries share one choice dialog in its Menu variant, which writes the
        // settings file itself when a choice is confirmed.
        const PrinterChoice choice = dialog == SettingDialog::Printer ? PrinterChoice::Printer
                                     : dialog == SettingDialog::Paper ? PrinterChoice::Paper
                                                                      : PrinterChoice::Quality;
        PrinterChoiceDialog window(choice, ChoiceVariant::Menu, m_context, owner);
        m_context.services.run(window);
        break;
    }
    case SettingDialog::Margins: {
        // true picks the menu form of the margins page; the check's sequence passes false.
        MarginsDialog window(m_context, true, owner);
        m_context.services.run(window);
        break;
    }
    case SettingDialog::Duplex:
        // With no opener set, the Duplex entry only leads to the announcement below.
        if (m_duplex) {
            m_duplex(owner, false);
        }
        break;
    }
    emit settingsChanged();
    if (owner != nullptr) {
        owner->update();
    }
}

void PrintSetup::openTestWindow(QWidget* owner) {
    // The second test keeps a test window from being opened while one is already running, since
    // its fields lead to dialogs from which the same command can be reached.
    if (!m_context.settings().printerConfigured || m_testWindow) {
        return; // never shown without a configured printer
    }
    PrinterTestWindow window(
        m_context, [this](SettingDialog dialog, QWidget* over) { openDialog(dialog, over); },
        m_testPage, owner);
    // The window lives on this stack only for the modal run; the guarded pointer is cleared right
    // after and would also clear itself if the window were destroyed.
    m_testWindow = &window;
    m_context.services.run(window);
    m_testWindow = nullptr;
    emit settingsChanged();
    if (owner != nullptr) {
        owner->update();
    }
}

void PrintSetup::closeTestWindow() {
    if (m_testWindow) {
        m_testWindow->reject();
    }
}

PrintSetup* installPrintSetup(WindowShell& shell, AppState& state, const WindowServices& services,
                              PrinterSetupService& printers) {
    // The settings files are placed in the data folder; the replacer and keepStoredSettings keep
    // their defaults.
    PrintSetupContext context{state, services, printers,
                              PrintSettingsPaths::in(state.paths.dataFolder)};
    auto* setup = new PrintSetup(std::move(context), &shell);
    QObject::connect(setup, &PrintSetup::settingsChanged, &shell,
                     &WindowShell::announcePrintSettingsChanged);
    // Prefers the active modal widget as owner, falling back to the shell's owner; fromMenu false
    // runs the quiet start-up form of the check.
    QObject::connect(&shell, &WindowShell::printerCheckDue, setup, [setup, &shell] {
        // Over the splash, which is still showing.
        QWidget* owner = QApplication::activeModalWidget();
        setup->runCheck(owner != nullptr ? owner : shell.owner(), false);
    });
    shell.setCommand(CommandId::PrinterSetUp,
                     [setup, &shell] { setup->runCheck(shell.owner(), true); });
    shell.setCommand(CommandId::PrinterTest,
                     [setup, &shell] { setup->openTestWindow(shell.owner()); });
    const std::pair<CommandId, SettingDialog> dialogs[] = {
        {CommandId::PrinterSelection, SettingDialog::Printer},
        {CommandId::PaperSize, SettingDialog::Paper},
        {CommandId::PrintQuality, SettingDialog::Quality},
        {CommandId::PageMargins, SettingDialog::Margins},
        {CommandId::DoubleSidedPrinting, SettingDialog::Duplex},
    };
    // Each command captures its own copy of the dialog value, so every entry opens its own window.
    for (const auto& [command, dialog] : dialogs) {
        shell.setCommand(command, [setup, &shell, dialog = dialog] {
            setup->openDialog(dialog, shell.owner());
        });
    }
    // Lets the recovery close the test window through the same rejection the destructor uses.
    shell.windows().setCloser(WindowId::PrinterTest, [setup] { setup->closeTestWindow(); });
    return setup;
}

} // namespace zephrune
