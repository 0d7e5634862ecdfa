/*
 * Builds the French or English notice that the settings file could not be written, and shows it
 * through the message service at most once per caller's flag. The wording depends on
 * tellingAtTheEnd: at the program's end it says the changes are lost; before that, that they hold
 * for this session only. Both show functions end in the text overload. That overload checks and
 * sets the flag before asking for an exclamation message.
 */
#include "platform/settings_notice.h"

#include "platform/message_service.h"
#include "platform/nested_loops.h"

namespace zephrune {

QString settingsNotSavedText(Language language, const QString& path) {
    const bool french = language == Language::French;
    // Picks one of two wordings, and the language inside it; either way `path` fills %1.
    if (tellingAtTheEnd()) {
        return (french ? QString::fromUtf8("Les préférences n'ont pas pu être enregistrées dans "
                                           "« %1 » : les réglages modifiés sont perdus, le "
                                           "prochain lancement reprend les derniers enregistrés.")
                       : QStringLiteral("The settings could not be saved in \"%1\": the settings "
                                        "changed are lost, the next start takes up those last "
                                        "saved."))
            .arg(path);
    }
    return (french ? QString::fromUtf8("Les préférences n'ont pas pu être enregistrées dans "
                                       "« %1 » : les réglages modifiés ne valent que pour "
                                       "cette session.")
                   : QStringLiteral("The settings could not be saved in \"%1\": the "
                                    "settings changed hold for this session only."))
        .arg(path);
}

void tellSettingsNotSaved(MessageService& messages, const QString& text, bool& alreadyTold) {
    if (alreadyTold) {
        return;
    }
    // Set before the message is shown, so every later call with this same flag returns at once.
    alreadyTold = true;
    MessageRequest request;
    request.icon = MessageIcon::Exclamation;
    request.text = text;
    messages.show(request);
}

void tellSettingsNotSaved(MessageService& messages, Language language, const QString& path,
                          bool& alreadyTold) {
    // The caller's flag is shared with the text overload, so a custom text and this standard one
    // are told once between them.
    tellSettingsNotSaved(messages, settingsNotSavedText(language, path), alreadyTold);
}

} // namespace zephrune
