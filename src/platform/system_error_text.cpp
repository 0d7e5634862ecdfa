#include "platform/system_error_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace zephrune {

namespace {
namespace system_error_text {

constexpr SystemReason kReasons[] = {
    {EACCES, SystemCause::AccessDenied, "permission refusée", "permission denied"},
    {EPERM, SystemCause::Unknown, "opération non permise", "operation not permitted"},
    {EROFS, SystemCause::ReadOnly, "le disque est protégé en écriture", "the disk is read-only"},
    {ENOENT, SystemCause::Unknown, "aucun fichier ou dossier de ce nom", "no such file or folder"},
    {ENOTDIR, SystemCause::NotAFolder, "un élément du chemin n'est pas un dossier",
     "a part of the path is not a folder"},
    {ENOSPC, SystemCause::DiskFull, "le disque est plein", "the disk is full"},
    {EDQUOT, SystemCause::Unknown, "quota de disque dépassé", "disk quota exceeded"},
    {ELOOP, SystemCause::Unknown, "trop de liens symboliques à suivre",
     "too many levels of symbolic links"},
    {ENAMETOOLONG, SystemCause::Unknown, "nom de fichier trop long", "file name too long"},
    {EIO, SystemCause::Unknown, "erreur d'entrée-sortie", "input/output error"},
    {EEXIST, SystemCause::Unknown, "un fichier de ce nom existe déjà",
     "a file of that name exists"},
};

QString wordsOf(const SystemReason& reason, Language language) {
    return QString::fromUtf8(language == Language::French ? reason.fr : reason.en);
}

} // namespace system_error_text
} // namespace

std::span<const SystemReason> systemReasons() {
    return system_error_text::kReasons;
}

QString systemErrorText(Language language, int errorNumber) {
    using system_error_text::kReasons;
    const auto* reason =
        std::find_if(std::begin(kReasons), std::end(kReasons),
                     [errorNumber](const auto& row) { return row.errorNumber == errorNumber; });
    if (reason != std::end(kReasons)) {
        return system_error_text::wordsOf(*reason, language);
    }
    const bool french = language == Language::French;
    return (french ? QStringLiteral("erreur système %1 (%2)")
                   : QStringLiteral("system error %1 (%2)"))
        .arg(errorNumber)
        .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
}

QString systemCauseText(Language language, SystemCause cause) {
    using system_error_text::kReasons;
    if (cause == SystemCause::Unknown) {
        return {};
    }
    const auto* reason = std::find_if(std::begin(kReasons), std::end(kReasons),
                                      [cause](const auto& row) { return row.cause == cause; });
    return reason != std::end(kReasons) ? system_error_text::wordsOf(*reason, language) : QString();
}

} // namespace zephrune
