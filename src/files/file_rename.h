#pragma once

#include <string>

// The one step of the file system that the records and the outside services share: giving a file
// a name that nothing bears, never taking the name of another. Paths are the system's bytes
// (QFile::encodeName of a path in the layers that use it).
namespace zephrune {

// Whether anything bears the name `path`: a file, a folder, or a link, even one that leads
// nowhere (a link is never followed). False also when the name cannot be looked at.
bool anythingBearsName(const std::string& path);

// The ways a rename without replacing can be made, best first. Each never replaces a name in use.
enum class RenameMeans {
    // The system's rename that refuses a name in use (renameat2 with RENAME_NOREPLACE): one step.
    NoReplaceFlag,
    // A hard link to the new name (link(2) refuses a name in use), then the old name removed: a
    // stop between the two leaves the file under both names, never a file lost.
    LinkThenUnlink,
    // A plain rename once nothing was seen bearing the new name: the last resort of a file system
    // that has neither (some network and foreign-disk drivers); only a file made by another process
    // between the look and the rename could be replaced.
    RenameWhenFree,
};

enum class RenameResult {
    Renamed,   // `from` now bears the name `to`
    NameTaken, // something bears `to` (a file, a folder, a link, even a dangling one); it and
               // `from` are untouched
    Failed,    // any other failure (errno tells it); `from` keeps its name
};

// Renames `from` to `to` (both in one file system) in one of the RenameMeans, the best the file
// system has: each means is tried from `first` on and the next is taken only when the file system
// refuses the one before (EINVAL, ENOSYS, ENOTSUP for the flag; EPERM, ENOTSUP, ENOSYS for a hard
// link, as FAT disks answer). Tests give `first` to try the later means.
RenameResult renameWithoutReplacing(const std::string& from, const std::string& to,
                                    RenameMeans first = RenameMeans::NoReplaceFlag);

} // namespace zephrune
