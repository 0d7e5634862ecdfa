/*
 * Holds one fixed table of system error numbers, each with its cause and its French and English
 * words, and answers lookups into it. Every lookup is a linear scan through findReason, which
 * returns the first matching row or nullptr. Row order therefore decides the answer when several
 * rows share a value.
 */
#include "engine/system_reason.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace zephrune {

namespace {
namespace system_reason {

constexpr SystemReason kReasons[] = {
    {EACCES, SystemCause::AccessDenied, "permission refusée", "permission denied"},
    {EPERM, SystemCause::NotPermitted, "opération non permise", "operation not permitted"},
    {EROFS, SystemCause::ReadOnly, "le disque est protégé en écriture", "the disk is read-only"},
    {ENOENT, SystemCause::Unknown, "aucun fichier ou dossier de ce nom", "no such file or folder"},
    {ENOTDIR, SystemCause::NotAFolder, "un élément du chemin n'est pas un dossier",
     "a part of the path is not a folder"},
    {ENOSPC, SystemCause::DiskFull, "le disque est plein", "the disk is full"},
    // A write past the file-size limit of the process (`ulimit -f`), or past the largest file the
    // file system holds: the disk may have room to spare.
    {EFBIG, SystemCause::FileSizeLimit, "le fichier est plus grand que le système ne le permet",
     "the file is larger than the system allows"},
    {EDQUOT, SystemCause::QuotaExceeded, "quota de disque dépassé", "disk quota exceeded"},
    {ELOOP, SystemCause::Unknown, "trop de liens symboliques à suivre",
     "too many levels of symbolic links"},
    {ENAMETOOLONG, SystemCause::Unknown, "nom de fichier trop long", "file name too long"},
    {EIO, SystemCause::Unknown, "erreur d'entrée-sortie", "input/output error"},
    {EEXIST, SystemCause::Unknown, "un fichier de ce nom existe déjà",
     "a file of that name exists"},
};

template <typename Matches> const SystemReason* findReason(Matches matches) {
    // find_if yields the end pointer when nothing matches; turning it into nullptr lets callers
    // test a single value.
    const auto* reason = std::find_if(std::begin(kReasons), std::end(kReasons), matches);
    return reason != std::end(kReasons) ? reason : nullptr;
}

} // namespace system_reason
} // namespace

std::span<const SystemReason> systemReasons() {
    return system_reason::kReasons;
}

const SystemReason* systemReasonOf(int errorNumber) {
    // Every row that leaves alsoErrorNumber at its default holds 0 there, so a search for 0 would
    // match the first row; zero is answered with nullptr before searching.
    if (errorNumber == 0) {
        return nullptr;
    }
    return system_reason::findReason([errorNumber](const SystemReason& reason) {
        return reason.errorNumber == errorNumber || reason.alsoErrorNumber == errorNumber;
    });
}

const SystemReason* systemReasonOf(SystemCause cause) {
    // Several rows carry SystemCause::Unknown, so a search for it would return whichever comes
    // first (the ENOENT row); Unknown gives nullptr instead.
    if (cause == SystemCause::Unknown) {
        return nullptr;
    }
    return system_reason::findReason(
        [cause](const SystemReason& reason) { return reason.cause == cause; });
}

SystemCause systemCauseOf(int errorNumber) {
    const SystemReason* reason = systemReasonOf(errorNumber);
    // A number with no row, including 0, comes out as SystemCause::Unknown.
    return reason != nullptr ? reason->cause : SystemCause::Unknown;
}

} // namespace zephrune
