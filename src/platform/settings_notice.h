#pragma once

#include "engine/language.h"

#include <QString>

namespace zephrune {

class MessageService;

// Tells the user that the settings file `path` could not be written, so that the settings changed
// since hold for this session only. Said once per run: `alreadyTold` is the run's flag, set here,
// so that a read-only or full disk does not bring the message back at every change.
void tellSettingsNotSaved(MessageService& messages, Language language, const QString& path,
                          bool& alreadyTold);

// The words of that message for the settings file `path`, in `language`; at the program's end
// (`tellingAtTheEnd`), that the changed settings are lost instead.
QString settingsNotSavedText(Language language, const QString& path);

// Shows `text` (that message, with what more the caller knows of the failure) as above, once per
// `alreadyTold`.
void tellSettingsNotSaved(MessageService& messages, const QString& text, bool& alreadyTold);

} // namespace zephrune
