#pragma once

#include <functional>

#include "print_setup/print_setup_context.h"

class QWidget;

// `ControleImprimante`, the printer check: run at every start at the end of the splash, and on
// demand from the menu entry "Checking the printer" while no printer is configured. Stored
// settings are applied to the printer silently; when there are none, or the printer refuses
// them, the user is offered the set-up: printer, paper, quality, margins and duplex mode, one
// dialog after the other, then the settings are written and the test window shown. Stored
// settings whose printer is away are kept untouched, printing off, until it returns; from the
// menu the user may set up another printer instead.
namespace zephrune {

class PrinterCheck {
public:
    // Shows the duplex dialog over `owner` (`firstStart`: the first-start variant).
    using DuplexOpener = std::function<void(QWidget* owner, bool firstStart)>;
    // Shows the printer test window over `owner`.
    using TestWindowOpener = std::function<void(QWidget* owner)>;

    PrinterCheck(PrintSetupContext context, DuplexOpener duplex, TestWindowOpener testWindow);

    void setDuplexOpener(DuplexOpener duplex) { m_duplex = std::move(duplex); }
    // Called when the stored settings are applied again from the menu, before the user is told
    // that printing is available again (the main window's print menus follow it at once).
    void setPrintingBackNotifier(std::function<void()> notifier) {
        m_printingBack = std::move(notifier);
    }

    // Runs the check with its dialogs over `owner`. `fromMenu`: run from the menu entry (the
    // question then speaks of the help key as the menu does, a machine without a printer is
    // told so instead of nothing being said, and stored settings applied again to their printer,
    // back after an absence, are told as printing available again).
    void run(QWidget* owner, bool fromMenu);

private:
    // The set-up from the question on; the settings hold the defaults.
    void firstStartSequence(QWidget* owner, bool fromMenu);
    // The set-up's dialogs, from the printer to the test window; the settings hold the defaults.
    void setUpDialogs(QWidget* owner);
    // Stored settings that cannot be taken away: said once for the run, printing stays off.
    // `refusal` says why when the file was not read (a FIFO, a device, a file too large).
    void tellSettingsStuck(const QString& refusal = {});
    // The stored printer is away (asked from the menu): says so and offers the set-up on another
    // printer; the stored settings stay unless that set-up is completed.
    void offerAnotherPrinter(QWidget* owner);
    // The stored settings were applied again from the menu: the notifier runs, then the user is
    // told that printing is available again.
    void tellPrintingBack();

    PrintSetupContext m_context;
    DuplexOpener m_duplex;
    TestWindowOpener m_testWindow;
    std::function<void()> m_printingBack;
    bool m_stuckTold = false;
};

} // namespace zephrune
