#pragma once

#include <QByteArray>

namespace zephrune {

// The lock file made in a folder (DataFolderLock): its handle, open and locked (flock and a record
// lock), or the system's error number.
struct MadeLockFile {
    int error = 0;   // EEXIST: something stands in the lock's place
    int handle = -1; // when `error` is 0
};

// Makes kLockFileName in the folder whose handle is `folder` (O_PATH will do), holding `bytes`,
// whole before it bears its name, so that a process killed at any instant leaves no lock or a whole
// one: an unnamed file (O_TMPFILE) locked, written and synced, then linked to the name, which fails
// with EEXIST when something stands there. Where the file system makes no unnamed file or cannot
// name one through /proc (a FUSE file system, no /proc), a file of a temporary name of the
// program's own (".<name>.zephrune-XXXXXX", see save_file.h) is made so and linked to the name,
// then held through its name (its locks let go and taken again at once) and its temporary name
// removed; where it gives no file a second name, the lock is made under its name and written at
// once, in one write. A process killed between the temporary file's making and its name's removal
// leaves that file (never a partial lock). The handle of an unnamed file names no file
// (/proc/self/fd): the caller opens the lock by its name too.
MadeLockFile makeWholeLockFile(int folder, const QByteArray& bytes);

} // namespace zephrune
