#include "ui/file_refusal.h"

#include "platform/system_error_text.h"
#include "ui/text_pair.h"

namespace zephrune {

namespace {

constexpr TextPair kNotRegular = {
    "« %1 » n'est pas un fichier ordinaire mais un périphérique, un tube ou une prise : il n'est "
    "pas lu.",
    "\"%1\" is not a plain file but a device, a pipe or a socket: it is not read."};

constexpr TextPair kTooLarge = {
    "« %1 » est plus grand que ne peut l'être un fichier de ce genre : il n'est pas lu.",
    "\"%1\" is larger than a file of its kind can be: it is not read."};

// The sentences of a file, or of a folder, that cannot be written: `reason` with the name as %1
// and the system's reason (platform/system_error_text.h: systemCauseText) as %2, `unknown` with
// the name alone for a cause the system did not give.
struct UnwritableTexts {
    TextPair reason;
    TextPair unknown;
};

constexpr UnwritableTexts kFileUnwritable = {
    {"Le fichier %1 ne peut pas être écrit : %2.", "The file %1 cannot be written: %2."},
    {"Le fichier %1 ne peut pas être écrit (disque plein, protégé ou absent ?).",
     "The file %1 cannot be written (disk full, protected or missing?)."}};

constexpr UnwritableTexts kFolderUnwritable = {
    {"Le dossier %1 ne peut pas recevoir de fichier : %2.",
     "The folder %1 cannot take a file: %2."},
    {"Le dossier %1 ne peut pas recevoir de fichier (disque plein, protégé ou absent ?).",
     "The folder %1 cannot take a file (disk full, protected or missing?)."}};

// A folder's path where something else than a folder stands: that thing is named.
constexpr TextPair kNotAFolder = {"%1 n'est pas un dossier : aucun fichier ne peut y être écrit.",
                                  "%1 is not a folder: no file can be written in it."};

constexpr TextPair kProgramEnding = {"Le programme se ferme : rien n'a été modifié.",
                                     "The program is closing: nothing was changed."};

QString unwritableText(const UnwritableTexts& texts, Language language, SystemCause cause,
                       const QString& name) {
    const QString reason = systemCauseText(language, cause);
    if (reason.isEmpty()) {
        return texts.unknown.in(language).arg(name);
    }
    // Both at once, so that a name holding "%2" is shown as it is.
    return texts.reason.in(language).arg(name, reason);
}

} // namespace

QString folderUnwritableText(Language language, SystemCause cause, const QString& folder) {
    if (cause == SystemCause::NotAFolder) {
        return kNotAFolder.in(language).arg(folder);
    }
    return unwritableText(kFolderUnwritable, language, cause, folder);
}

QString fileUnwritableText(Language language, SystemCause cause, const QString& path) {
    return unwritableText(kFileUnwritable, language, cause, path);
}

QString withUnwritableReason(Language language, const QString& text, SystemCause cause,
                             const QString& path) {
    return text + QStringLiteral("\n\n") + fileUnwritableText(language, cause, path);
}

QString programEndingText(Language language) {
    return kProgramEnding.in(language);
}

bool isFileRefusal(ErrorCode error) {
    return error == ErrorCode::FileNotRegular || error == ErrorCode::FileTooLarge;
}

QString fileRefusalText(Language language, ErrorCode error, const QString& path) {
    switch (error) {
    case ErrorCode::FileNotRegular:
        return kNotRegular.in(language).arg(path);
    case ErrorCode::FileTooLarge:
        return kTooLarge.in(language).arg(path);
    default:
        return {};
    }
}

} // namespace zephrune
