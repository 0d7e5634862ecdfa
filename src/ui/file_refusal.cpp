#include "ui/file_refusal.h"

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

// The sentences of a file, or of a folder, that cannot be written, one for each system cause.
struct UnwritableTexts {
    TextPair diskFull;
    TextPair readOnly;
    TextPair accessDenied;
    TextPair notAFolder;
    TextPair unknown;
};

constexpr UnwritableTexts kFileUnwritable = {
    {"Le fichier %1 ne peut pas être écrit : le disque est plein.",
     "The file %1 cannot be written: the disk is full."},
    {"Le fichier %1 ne peut pas être écrit : le disque est protégé en écriture.",
     "The file %1 cannot be written: the disk is read-only."},
    {"Le fichier %1 ne peut pas être écrit : l'accès en écriture est refusé.",
     "The file %1 cannot be written: write access is denied."},
    {"Le fichier %1 ne peut pas être écrit : un élément de son chemin n'est pas un dossier.",
     "The file %1 cannot be written: a part of its path is not a folder."},
    {"Le fichier %1 ne peut pas être écrit (disque plein, protégé ou absent ?).",
     "The file %1 cannot be written (disk full, protected or missing?)."}};

constexpr UnwritableTexts kFolderUnwritable = {
    {"Le dossier %1 ne peut pas recevoir de fichier : le disque est plein.",
     "The folder %1 cannot take a file: the disk is full."},
    {"Le dossier %1 ne peut pas recevoir de fichier : le disque est protégé en écriture.",
     "The folder %1 cannot take a file: the disk is read-only."},
    {"Le dossier %1 ne peut pas recevoir de fichier : l'accès en écriture est refusé.",
     "The folder %1 cannot take a file: write access is denied."},
    {"%1 n'est pas un dossier : aucun fichier ne peut y être écrit.",
     "%1 is not a folder: no file can be written in it."},
    {"Le dossier %1 ne peut pas recevoir de fichier (disque plein, protégé ou absent ?).",
     "The folder %1 cannot take a file (disk full, protected or missing?)."}};

QString unwritableText(const UnwritableTexts& texts, Language language, SystemCause cause,
                       const QString& name) {
    switch (cause) {
    case SystemCause::DiskFull:
        return texts.diskFull.in(language).arg(name);
    case SystemCause::ReadOnly:
        return texts.readOnly.in(language).arg(name);
    case SystemCause::AccessDenied:
        return texts.accessDenied.in(language).arg(name);
    case SystemCause::NotAFolder:
        return texts.notAFolder.in(language).arg(name);
    case SystemCause::Unknown:
        break;
    }
    return texts.unknown.in(language).arg(name);
}

} // namespace

QString folderUnwritableText(Language language, SystemCause cause, const QString& folder) {
    return unwritableText(kFolderUnwritable, language, cause, folder);
}

QString fileUnwritableText(Language language, SystemCause cause, const QString& path) {
    return unwritableText(kFileUnwritable, language, cause, path);
}

QString withUnwritableReason(Language language, const QString& text, SystemCause cause,
                             const QString& path) {
    return text + QStringLiteral("\n\n") + fileUnwritableText(language, cause, path);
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
