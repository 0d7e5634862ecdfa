#pragma once

#include <QtGlobal>

#include "data/lock/lock_file_reading.h"

// What a whole lock of this computer tells of its holder, judged by the processes this process can
// look at and by the lock's own evidence (DataFolderLock).
namespace zephrune {

// True when the process numbers that /proc lists are those of this process's own namespace: a
// program in a sandbox sees its own numbers there only where the sandbox mounted its own /proc.
bool procListsOwnNamespace();

// What leaves the holder of a lock unknown from here, the first that applies in this order.
enum class HolderUnknown {
    None,               // the holder is known (or the lock is another's state)
    ProcessesNotListed, // this process reads no /proc of its own namespace (none mounted, an
                        // empty one, one of another namespace that does not list it)
    ProcessesHidden,    // /proc hides other users' processes (hidepid): the process the lock
                        // names, or its start, cannot be read
    OtherNamespace,     // the lock names a namespace whose processes cannot be seen here
    StartNotNamed,      // seen from outside, but the lock (an earlier version's) names no
                        // start: its process may have been given the number after the holder
    NamespaceNotRead,   // the lock names no namespace: its writer could not read its own
    NamespaceNotNamed,  // the lock names no namespace: an earlier version wrote it
    HeldByAnother,      // the process the lock names is gone, yet a process holds the file
                        // locked (one that inherited it, or whose number cannot be seen here)
};

// What the lock's own evidence told of a holder out of sight (see DataFolderLock): it proves the
// lock free only as the very file its maker made and locked.
enum class LockFileEvidence {
    NotWeighed,   // not looked at (the holder judged by sight), or it proves nothing before its
                  // file is looked at: the lock names another folder or none, the folder is not on
                  // a local file system, or a program holds the file locked
    ProvesFree,   // this folder, a local file system, and its maker's own file that nobody locks
    FileNotNamed, // the lock names no file of its own (an earlier version wrote it)
    FileReplaced, // the file at the lock's name is not the file its maker made (a copy put there)
};

// What the whole lock of this computer tells of its holder (see DataFolderLock).
struct HolderJudgement {
    enum class Holder {
        Gone,            // the computer started again, or no process has the number any more
        ProvedElsewhere, // runs, and holds its lock on other folders only
        Running,         // runs, and may be working on this folder
        OutOfSight,      // its number cannot be read here
    };
    Holder holder = Holder::OutOfSight;
    qint64 seenHere = 0;                         // the holder's number here (holderSeenHere)
    HolderUnknown unknown = HolderUnknown::None; // OutOfSight: why
    LockFileEvidence evidence = LockFileEvidence::NotWeighed; // OutOfSight: the lock's own
};

// Judges the holder of the whole lock `reading` of this computer, found in the data folder whose
// handle is `folderHandle` (-1 when it could not be opened): by the processes this process can look
// at, then, when they leave it out of sight, by the lock's own evidence.
HolderJudgement judgeLockHolder(const LockFileReading& reading, int folderHandle);

} // namespace zephrune
