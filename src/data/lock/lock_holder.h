#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>

#include <sys/stat.h>

// Whether a running program of this computer that holds a data folder's lock works on that folder,
// judged by the file system itself as that program sees it.
namespace zephrune {

// The name of the lock file in a data folder (DataFolderLock).
inline constexpr char kLockFileName[] = ".zephrune-lock";

// True only when the running process `process` of this computer is proved to hold open no lock
// file of the data folder whose handle is `folderHandle` (opened with O_DIRECTORY; O_PATH will do):
// then whatever lock of it names `process` is a copy's, and that process cannot be working on the
// folder.
//
// The proof never rests on a name, a device number or an inode number, which one folder shows
// differently under two names (a FUSE view such as bindfs, a network mount of one's own folder, a
// bind mount, a link). Every file that the process holds open as kLockFileName, as
// /proc/<process>/fd lists them, is looked at in its own folder, reached as the process reaches it
// (/proc/<process>/root, then the folder that the descriptor's link names): that folder must hold
// that very file under that name, and must not hold the probe, a file of a new name made in the
// data folder for this look alone (the program's own temporary ".write-test.zephrune-XXXXXX",
// removed at once). A folder that is the data folder under another name shows the probe; another
// folder cannot. The probe must still stand in the data folder after the look.
//
// False whenever anything cannot be decided: /proc/<process> cannot be read (the process of
// another user), the process holds no lock file or holds one whose name was removed, a lock's
// folder cannot be opened or no longer holds the very file, the probe cannot be made or went
// meanwhile. A file system that told a name just made missing through another of its names (a
// cache of directory listings) would defeat the look: the ordinary local, FUSE and network file
// systems look a new name up.
bool lockHeldOnOtherFoldersOnly(qint64 process, int folderHandle);

// True when the process `process` of the namespace this process's /proc lists holds open the file
// `file` (its device and inode). False when it does not, or when /proc/<process>/fd cannot be read.
bool holdsFileOpen(qint64 process, const struct stat& file);

// True when this very process holds open the file `file`; false when it does not, or when
// /proc/self/fd cannot be read.
bool thisProcessHoldsFileOpen(const struct stat& file);

// The number, as this process's /proc lists it, of the process whose number is `number` in the
// process-number namespace named by `device` and `inode` (as /proc/<pid>/ns/pid gives them): a
// process of a sandbox that this process sees from outside. 0 when no process listed here is it
// (the namespace is not one this /proc lists, or no process of it has that number).
qint64 processSeenFromHere(std::uint64_t device, std::uint64_t inode, qint64 number);

// The same look, telling also whether every process that /proc lists was looked at (none of
// them could hide the one looked for: a process of another user whose namespace may not be read
// hides it).
struct SeenFromHere {
    qint64 here = 0;                 // as processSeenFromHere
    bool everyProcessLooked = false; // when `here` is 0: no process listed here is it
    // The namespace /proc lists, as told by a process listed by one number alone whose namespace
    // could be read: it is the namespace looked for (whose numbers /proc lists then), or the
    // computer's first one (whose /proc lists every process of the computer), whatever namespace
    // this process is in (a sandbox that shows the computer's /proc). False when not told.
    bool namespaceListed = false;
    bool everyNamespaceListed = false;
};
SeenFromHere lookFromHere(std::uint64_t device, std::uint64_t inode, qint64 number);

// True when the /proc this process reads hides the processes of other users (mounted with
// hidepid): a process not listed there, or whose files cannot be read, may still run.
bool procHidesProcesses();

// True when this process's namespace is the computer's first one: where /proc lists it too
// (procListsOwnNamespace), /proc lists every process of the computer, whatever its namespace, so
// that a process of any namespace that is not listed does not exist.
bool listsEveryProcess();

// True when `a` and `b` tell of one file: the same device and inode.
bool sameFile(const struct stat& a, const struct stat& b);

// Removes the name `name` from the folder whose handle is `folder` only while that name is the file
// open as `file`: a file put in its place meanwhile keeps its name. 0 once removed; ENOENT when the
// name is gone or is another file's; else the system's error number of the look or the removal
// (EROFS: a write-protected medium).
int removeNameOfFile(int folder, const char* name, int file);

// What /proc tells of the program that a process runs.
struct ProcessProgram {
    bool gone = false; // no such process any more, or one that has ended and waits for its parent
    QString name; // its executable's file name, as the first lines of a lock name it; empty when
                  // it cannot be told (a process of another user)
};
ProcessProgram programOf(qint64 process);

} // namespace zephrune
