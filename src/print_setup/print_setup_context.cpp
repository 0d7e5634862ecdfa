/*
 * Gives the print-setup dialogs one view of the shared application state and the helpers that
 * write or empty the print settings file, telling the user when either fails. It also resolves the
 * stored printer choice against the installed printers and applies it. The accessors return the
 * state's own objects, so changes made through `settings()` land in the shared state.
 */
#include "print_setup/print_setup_context.h"

#include "data/app_state.h"
#include "platform/message_service.h"
#include "platform/printer_setup.h"
#include "ui/file_refusal.h"
#include "ui/text_pair.h"
#include "ui/wait_cursor.h"

namespace zephrune {

namespace {

constexpr TextPair kNotWritten = {
    "Les paramètres d'impression n'ont pas pu être enregistrés dans « %1 ». Ils servent pendant "
    "cette session, mais seront à refaire au prochain lancement.",
    "The print settings could not be saved in \"%1\". They are used for this session, but will "
    "have to be set again at the next start."};
constexpr TextPair kNotEmptied = {
    "Le fichier des paramètres d'impression « %1 » n'a pas pu être vidé. Vérifiez les droits sur "
    "ce fichier : ses anciens réglages seront proposés au prochain lancement.",
    "The print settings file \"%1\" could not be emptied. Check the rights on this file: its old "
    "settings will be tried again at the next start."};

// Fills `%1` with the settings file path and adds the reason from the failed status after the
// text.
void tell(const PrintSetupContext& context, const TextPair& text, const Status& failure) {
    MessageRequest request;
    // The file that could not be written and why, after the message.
    request.text = withUnwritableReason(context.language(), failure,
                                        text.in(context.language()).arg(context.paths.record));
    request.icon = MessageIcon::Exclamation;
    context.services.messages.show(request);
}

} // namespace

PrintSettings& PrintSetupContext::settings() const {
    return state.printSettings;
}

Language PrintSetupContext::language() const {
    return state.language;
}

bool PrintSetupContext::toolTipsOn() const {
    return state.preferences.toolTipsOn;
}

bool writePrintSettingsOrTell(const PrintSetupContext& context) {
    const Status written = WritePrintSettings(context.paths, context.settings(), context.replace);
    if (written.ok()) {
        return true;
    }
    tell(context, kNotWritten, written);
    return false;
}

bool emptyPrintSettingsOrTell(const PrintSetupContext& context) {
    // With stored settings kept, the file is left as it is and counts as a success.
    if (context.keepStoredSettings) {
        return true;
    }
    const Status emptied = EmptyPrintSettingsFile(context.paths, context.replace);
    if (emptied.ok()) {
        return true;
    }
    tell(context, kNotEmptied, emptied);
    return false;
}

bool storedPrinterAway(const PrintSetupContext& context) {
    const PrintSettings& settings = context.settings();
    const QStringList names = context.printers.printerNames();
    // A stored name takes precedence. With no name, only an index at or past the end of the list
    // counts as away: with 3 printers, index 3 is away and 2 is not.
    if (!settings.printerName.isEmpty()) {
        return !names.contains(settings.printerName);
    }
    return settings.printerIndex >= names.size();
}

bool applyPrintSettings(const PrintSetupContext& context) {
    const WaitCursor busy;
    PrintSettings& settings = context.settings();
    const QStringList names = context.printers.printerNames();
    int index = -1;
    if (!settings.printerName.isEmpty()) {
        // A name that is not installed gives -1 from `indexOf`, and nothing is applied.
        index = static_cast<int>(names.indexOf(settings.printerName));
    } else if (settings.printerIndex >= 0 && settings.printerIndex < names.size()) {
        index = settings.printerIndex;
    }
    // The steps run in order and stop at the first that fails, leaving the settings unchanged.
    if (index < 0 || !context.printers.selectPrinter(names[index]) ||
        !context.printers.setPaperSize(settings.paperSizeCode) || !context.printers.setPortrait() ||
        !context.printers.setQuality(settings.printQuality)) {
        return false;
    }
    // Both the index and the name are stored, so the next lookup goes by name. Example: with no
    // name and index 1 of two printers, the second printer is selected and its name kept.
    settings.printerIndex = index;
    settings.printerName = names[index];
    settings.printerConfigured = true;
    return true;
}

} // namespace zephrune
