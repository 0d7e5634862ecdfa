/*
 * Runs the printer check. PrinterCheck::run reads the settings file and takes one of three paths.
 * If the stored printer is away, its settings are kept and printing stays off. If the printer
 * accepts the stored settings, they are applied. Otherwise, or when nothing is stored, the
 * settings are reset to defaults and the set-up begins. The set-up is a question box, then the
 * printer, paper and quality dialogs, the margins page and the duplex opener, each modal over the
 * owner. It stops as soon as a dialog leaves printerConfigured false or the program's end has
 * begun, and only a completed set-up writes the file and opens the test window.
 */
#include "print_setup/printer_check.h"

#include <QApplication>

#include "data/app_state.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "platform/printer_setup.h"
#include "print_setup/margins_dialog.h"
#include "print_setup/printer_choice_dialog.h"
#include "ui/file_refusal.h"
#include "ui/text_pair.h"

namespace zephrune {

namespace {

constexpr TextPair kQuestionTitle = {"AVERTISSEMENT IMPORTANT", "IMPORTANT WARNING"};
// The paragraphs are joined with blank lines in the question box; from the menu, the fourth is
// replaced by kQuestionHelpFromMenu.
constexpr TextPair kQuestion[] = {
    {"     Au premier lancement du programme ou après une modification des pilotes "
     "d'imprimantes, il est nécessaire de configurer l'impression. Cette opération va ajuster les "
     "paramètres de l'imprimante détectée.",
     "     When you use the program for the first time or after a modification of printer "
     "drivers, it is necessary to configure printing."},
    {"     Cette opération ne va pas affecter vos autres programmes. Elle ne vise qu'à ajuster "
     "certains paramètres internes au logiciel.",
     "     This will not affect your other programs."},
    {"     A tout moment, le réglage des paramètres d'impression pourra être ajusté à nouveau à "
     "partir du menu principal.",
     "     At any time, the printer settings can be adjusted again from the main window."},
    {"     L'aide en ligne est activée en cliquant sur la touche F1.",
     "     To access the online help strike the key F1 ."},
    {"     Voulez-vous poursuivre la configuration de l'impression?",
     "     Do you want to adjust printer settings now ?"}};
constexpr TextPair kQuestionHelpFromMenu = {
    "     L'aide en ligne est activée en cliquant sur la touche F1.",
    "     You can access the online help by pressing the key F1 ."};
constexpr TextPair kNoPrinter = {
    "Aucune imprimante n'est installée sur cet ordinateur : l'impression des annuaires de marées "
    "reste désactivée. Installez une imprimante, puis choisissez à nouveau « Contrôle de "
    "l'imprimante ».",
    "No printer is installed on this computer: printing the tide tables stays off. Install a "
    "printer, then choose \"Checking the printer\" again."};
constexpr TextPair kPrinterAway = {
    "L'imprimante « %1 » des paramètres d'impression n'est pas disponible (éteinte, débranchée, "
    "ou son service d'impression arrêté). Ses réglages (papier, qualité, marges, recto verso) sont "
    "gardés et l'impression reviendra avec elle.",
    "The printer \"%1\" of the print settings is not available (switched off, unplugged, or its "
    "printing service stopped). Its settings (paper, quality, margins, recto-verso) are kept and "
    "printing will come back with it."};
constexpr TextPair kPrintingBack = {
    "L'imprimante « %1 » est de nouveau disponible : ses réglages enregistrés lui sont appliqués "
    "et l'impression des annuaires de marées est rétablie (menu « Tables de marée »).",
    "The printer \"%1\" is available again: its stored settings are applied to it and printing "
    "the tide tables is back (\"Tide tables\" menu)."};
constexpr TextPair kAnotherPrinter = {
    "Voulez-vous configurer maintenant l'impression sur une autre imprimante ? Ses réglages "
    "remplaceront alors ceux-ci.",
    "Do you want to set up printing on another printer now? Its settings will then replace these."};
constexpr TextPair kStuck = {
    "Les paramètres d'impression de « %1 » ne peuvent pas servir (le fichier est illisible, ou "
    "l'imprimante les refuse), et ce fichier ne peut pas être vidé. L'impression reste désactivée "
    "pendant cette session ; vérifiez les droits sur ce fichier.",
    "The print settings in \"%1\" cannot be used (the file cannot be read, or the printer "
    "refuses them), and the file cannot be emptied. Printing stays off for this session; check "
    "the rights on this file."};

constexpr TextPair kNotUsed = {"L'impression reste désactivée pendant cette session.",
                               "Printing stays off for this session."};

} // namespace

PrinterCheck::PrinterCheck(PrintSetupContext context, DuplexOpener duplex,
                           TestWindowOpener testWindow)
    : m_context(std::move(context)), m_duplex(std::move(duplex)),
      m_testWindow(std::move(testWindow)) {}

void PrinterCheck::tellSettingsStuck(const QString& refusal) {
    // Printing goes off on every call, but m_stuckTold lets the box appear only once for this
    // PrinterCheck object.
    m_context.settings().printerConfigured = false;
    if (m_stuckTold) {
        return;
    }
    m_stuckTold = true;
    MessageRequest request;
    // A file that is no plain file or larger than a settings file is not read, nor emptied: it is
    // the user's to look at.
    request.text = refusal.isEmpty()
                       ? kStuck.in(m_context.language()).arg(m_context.paths.record)
                       : refusal + QStringLiteral("\n\n") + kNotUsed.in(m_context.language());
    request.icon = MessageIcon::Exclamation;
    request.helpTopic = kHelpTopicPrinterSetUp;
    m_context.services.messages.show(request);
}

void PrinterCheck::run(QWidget* owner, bool fromMenu) {
    PrintSettings& settings = m_context.settings();
    // Three outcomes are possible: a refusal (false), a file read with nothing in it (an empty
    // inner value), or stored settings.
    const auto stored = ReadPrintSettings(m_context.paths);
    if (!stored) {
        tellSettingsStuck(fileRefusalText(m_context.language(), stored));
        return;
    }
    if (stored->has_value()) {
        // The file's copy must not decide printerConfigured; only applyPrintSettings or the
        // dialogs change it, so the flag from before the read is put back.
        const bool configured = settings.printerConfigured;
        settings = **stored;
        settings.printerConfigured = configured;
        if (storedPrinterAway(m_context)) {
            // A printer that is away (switched off, unplugged, its server not running) keeps its
            // settings for its return; printing is off meanwhile.
            settings.printerConfigured = false;
            // At start-up the absence passes silently; only a check run from the menu tells the
            // user and offers another printer.
            if (fromMenu) {
                offerAnotherPrinter(owner);
            }
            return;
        }
        // On success applyPrintSettings has already set printerConfigured and refreshed the index
        // and name.
        if (applyPrintSettings(m_context)) {
            if (fromMenu) {
                tellPrintingBack();
            }
            return;
        }
        // The printer refuses what is stored: the file is emptied and the set-up offered. A
        // file that cannot be emptied would be applied again and again: printing stays off.
        if (!EmptyPrintSettingsFile(m_context.paths, m_context.replace).ok()) {
            tellSettingsStuck();
            return;
        }
    }
    // Reached with an empty file or just after emptying it. The defaults replace everything except
    // the configured flag, which the first first-start dialog clears anyway.
    const bool configured = settings.printerConfigured;
    settings = defaultPrintSettings();
    settings.printerConfigured = configured;
    firstStartSequence(owner, fromMenu);
}

void PrinterCheck::tellPrintingBack() {
    if (m_printingBack) {
        // The notifier runs before the box, so the menus are already enabled while the message
        // shows.
        m_printingBack();
    }
    const PrintSettings& settings = m_context.settings();
    MessageRequest request;
    request.title = kProgramTitle;
    request.text =
        kPrintingBack.in(m_context.language())
            .arg(settings.printerName.isEmpty() ? QString::number(settings.printerIndex + 1)
                                                : settings.printerName);
    request.icon = MessageIcon::Information;
    request.helpTopic = kHelpTopicPrinterSetUp;
    m_context.services.messages.show(request);
}

void PrinterCheck::offerAnotherPrinter(QWidget* owner) {
    // A copy is taken before the settings are reset, so it can be restored if the new set-up is
    // given up.
    const PrintSettings stored = m_context.settings();
    const bool otherPrinters = !m_context.printers.printerNames().isEmpty();
    MessageRequest request;
    request.text = kPrinterAway.in(m_context.language())
                       .arg(stored.printerName.isEmpty() ? QString::number(stored.printerIndex + 1)
                                                         : stored.printerName);
    if (otherPrinters) {
        request.text += QStringLiteral("\n\n") + kAnotherPrinter.in(m_context.language());
    }
    // Yes/No is offered only when some printer is installed; otherwise the box is information with
    // an Ok button alone.
    request.icon = otherPrinters ? MessageIcon::Question : MessageIcon::Information;
    request.buttons = otherPrinters ? MessageButtons::YesNo : MessageButtons::Ok;
    request.helpTopic = kHelpTopicPrinterSetUp;
    if (m_context.services.messages.show(request) != MessageAnswer::Yes) {
        return;
    }
    // The set-up on another printer starts afresh; given up, it leaves the stored file alone.
    PrinterCheck other(m_context, m_duplex, m_testWindow);
    other.m_context.keepStoredSettings = true;
    PrintSettings& settings = m_context.settings();
    settings = defaultPrintSettings();
    other.setUpDialogs(owner);
    // A set-up that was not completed leaves the flag false: the away printer's settings come back
    // with printing still off. A completed one has already written its new settings.
    if (!settings.printerConfigured) {
        settings = stored; // still waiting for its printer
        settings.printerConfigured = false;
    }
}

void PrinterCheck::firstStartSequence(QWidget* owner, bool fromMenu) {
    PrintSettings& settings = m_context.settings();
    const Language language = m_context.language();
    const QStringList printers = m_context.printers.printerNames();
    // A first printer that cannot be selected counts the same as having no printer.
    if (printers.isEmpty() || !m_context.printers.selectPrinter(printers.front())) {
        settings.printerConfigured = false;
        if (fromMenu) {
            MessageRequest request;
            request.text = kNoPrinter.in(language);
            request.icon = MessageIcon::Information;
            request.helpTopic = kHelpTopicPrinterSetUp;
            m_context.services.messages.show(request);
        }
        return;
    }
    QApplication::beep();
    MessageRequest question;
    question.title = kQuestionTitle.in(language);
    QStringList paragraphs;
    for (std::size_t i = 0; i < std::size(kQuestion); ++i) {
        // Index 3 from the menu takes the alternative help paragraph; every other index uses
        // kQuestion as it stands.
        paragraphs << (i == 3 && fromMenu ? kQuestionHelpFromMenu : kQuestion[i]).in(language);
    }
    question.text = paragraphs.join(QStringLiteral("\n\n"));
    question.icon = MessageIcon::Question;
    question.buttons = MessageButtons::OkCancel;
    question.helpTopic = kHelpTopicPrinterSetUp;
    // Any answer other than Ok, including closing the box, leaves printing off without touching
    // the file.
    if (m_context.services.messages.show(question) != MessageAnswer::Ok) {
        settings.printerConfigured = false;
        return;
    }
    setUpDialogs(owner);
}

void PrinterCheck::setUpDialogs(QWidget* owner) {
    PrintSettings& settings = m_context.settings();
    // Each first-start dialog clears printerConfigured when it is built and sets it only on a
    // confirmed choice, so the test after each run detects that the user gave up.
    for (const PrinterChoice choice :
         {PrinterChoice::Printer, PrinterChoice::Paper, PrinterChoice::Quality}) {
        PrinterChoiceDialog dialog(choice, ChoiceVariant::FirstStart, m_context, owner);
        m_context.services.run(dialog);
        if (!settings.printerConfigured || programEndBegun()) {
            return; // given up (the file is already empty), or the program ends
        }
    }
    {
        // The braces end the margins page before the end-of-program test and the clamping that
        // follow.
        MarginsDialog margins(m_context, false, owner);
        m_context.services.run(margins);
    }
    // The program's end ended the margins page: nothing more is set up or written.
    if (programEndBegun()) {
        return;
    }
    // The margins are brought into range before they can reach the duplex step or the file.
    settings.margins = saneMargins(settings.margins);
    if (m_duplex) {
        m_duplex(owner, true);
        // The program's end ended the duplex page: nothing is written, and no test page asked.
        if (programEndBegun()) {
            return;
        }
    }
    // A failed write is told to the user but does not stop the test window; the settings stay in
    // use for this run.
    writePrintSettingsOrTell(m_context);
    if (m_testWindow) {
        m_testWindow(owner);
    }
}

} // namespace zephrune
