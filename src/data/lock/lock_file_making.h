#pragma once

#include <QByteArray>

#include <functional>

#include <sys/stat.h>

namespace zephrune {

// The lock file made in a folder (DataFolderLock): its handle, open and locked (flock and a record
// lock), or the system's error number.
struct MadeLockFile {
    int error = 0;   // EEXIST: something stands in the lock's place
    int handle = -1; // when `error` is 0
};

// The folder that a start makes beside the lock while it names its lock on a file system that
// neither gives a file a second name nor renames without replacing (a FAT or exFAT medium through
// FUSE): held (flock) by the start that made it, and removed by it once the lock bears its name.
inline constexpr char kLockMakingName[] = ".zephrune-lock.making";

// The ways of naming the lock (makeWholeLockFile), in the order they are tried; a file system that
// refuses one is given the next. Tests may start further down the list, to try a way that this
// computer's file systems would not reach (a FAT medium's renaming, on a tmpfs).
enum class LockNaming {
    Unnamed, // an unnamed file (O_TMPFILE) linked to the name through /proc (ext4, tmpfs, xfs)
    Renamed, // a temporary name renamed without replacing (renameat2 RENAME_NOREPLACE: FAT,
             // exFAT, every local file system without unnamed files)
    Linked,  // a temporary name linked to the name (a FUSE or network file system)
    Guarded, // a temporary name renamed while the start holds kLockMakingName (a FUSE view of a
             // FAT or exFAT medium, which does neither)
};

// The bytes of a lock made as the file `made` (fstat of the new file, before it bears its name).
using LockBytes = std::function<QByteArray(const struct stat& made)>;

// Makes kLockFileName in the folder whose handle is `folder` (O_PATH will do), holding the bytes
// `bytesOf` gives for the new file itself, whole before it bears its name, so that a process killed
// at any instant leaves no lock or a whole one, on every file system: the name comes in one step
// that fails with EEXIST when something stands in its place, the file locked, written and synced
// before. The ways are tried from `first` on (LockNaming). The temporary name is one of the
// program's own (".<name>.zephrune-XXXXXX", see save_file.h). Linked, the file is then held through
// its name (its locks let go and taken again at once) and its temporary name removed. Guarded, the
// making folder is made only while no other start holds it; one that no start holds (flock) after
// `pause` was left by a start killed while it named its lock, and is removed. A process killed
// before the name comes leaves its temporary file (never a partial lock), and killed while it holds
// the making folder leaves that folder too; the next start that makes its lock removes the
// temporary files of the making that no start holds (flock). The handle of an unnamed file names no
// file (/proc/self/fd): the caller opens the lock by its name too.
MadeLockFile makeWholeLockFile(int folder, const LockBytes& bytesOf,
                               const std::function<void()>& pause,
                               LockNaming first = LockNaming::Unnamed);

} // namespace zephrune
