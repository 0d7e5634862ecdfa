#include "platform/system_error_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace zephrune {

namespace {
namespace system_error_text {

struct Reason {
    int errorNumber;
    const char* fr;
    const char* en;
};

constexpr Reason kReasons[] = {
    {EACCES, "permission refusée", "permission denied"},
    {EPERM, "opération non permise", "operation not permitted"},
    {EROFS, "système de fichiers en lecture seule", "read-only file system"},
    {ENOENT, "aucun fichier ou dossier de ce nom", "no such file or folder"},
    {ENOTDIR, "un élément du chemin n'est pas un dossier", "a part of the path is not a folder"},
    {ENOSPC, "plus de place sur le disque", "no space left on the disk"},
    {EDQUOT, "quota de disque dépassé", "disk quota exceeded"},
    {ELOOP, "trop de liens symboliques à suivre", "too many levels of symbolic links"},
    {ENAMETOOLONG, "nom de fichier trop long", "file name too long"},
    {EIO, "erreur d'entrée-sortie", "input/output error"},
    {EEXIST, "un fichier de ce nom existe déjà", "a file of that name exists"},
};

} // namespace system_error_text
} // namespace

QString systemErrorText(Language language, int errorNumber) {
    using system_error_text::kReasons;
    const auto* reason =
        std::find_if(std::begin(kReasons), std::end(kReasons),
                     [errorNumber](const auto& row) { return row.errorNumber == errorNumber; });
    const bool french = language == Language::French;
    if (reason != std::end(kReasons)) {
        return QString::fromUtf8(french ? reason->fr : reason->en);
    }
    return (french ? QStringLiteral("erreur système %1 (%2)")
                   : QStringLiteral("system error %1 (%2)"))
        .arg(errorNumber)
        .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
}

} // namespace zephrune
