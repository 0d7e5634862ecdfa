#pragma once

#include <QString>

#include "data/lock/holder_judgement.h"
#include "data/lock/lock_file_reading.h"

namespace zephrune {

// The lock that keeps a second instance of the program off a data folder: two processes saving
// ports into one folder at once would each rewrite the port list without the other's ports. The
// lock is the hidden file ".zephrune-lock" (kLockFileName) in the data folder, holding its
// holder's process number, program, computer (host name, machine and boot ids), the folder it
// was taken for (LockedFolder) and the namespace of its process number (ProcessNamespace), locked
// with flock and a record lock while it is held.
//
// A lock is taken over by itself only when nothing that holds it can be working on this folder:
// the computer has started again since it was taken, or its holder, a process of this computer, is
// judged by its number in the namespace that gave it (the lock names it, and this process sees
// that namespace's numbers in its /proc) and is gone (no process has its number, another program
// has taken the number over), or runs and is proved to hold its lock on another folder only, as
// that process itself sees it (lockHeldOnOtherFoldersOnly): a copy of a data folder made while its
// program ran (cp -a, rsync -a, cp -al) carries that program's lock, which does not hold the copy;
// a lock left by a killed program whose number another copy of the program has since taken, on
// another folder, is free. The proof decides whatever folder the lock names, since one folder
// shows other numbers under another name (a FUSE view, a network mount of one's own folder); a
// folder moved (renamed) while its program runs stays locked, and its lock is given back where
// the folder is at the end.
//
// A holder is a process proved to be there now: the process the lock names is looked at where this
// process sees it, in its own namespace or from outside (processSeenFromHere), and when the lock
// names its start (ProcessStart) a process that started at another time has only been given the
// number again: the lock is free of it, and a process of that start is the holder, running, judged
// by the proof as above. The starting program is never its own holder: a lock that names this
// very process (its namespace and number, a sandbox's numbers handed out again) is free.
//
// A number of another namespace (a program in a sandbox: its 2 is another process here) that this
// process cannot see, or one of a lock that names no start (an earlier version's) and that this
// process sees only from outside, or of a lock that names no namespace whose process of this
// namespace does not hold that very file open, says nothing of its holder here: such a lock is
// never free by its number, only by the proof where this process sees that namespace from
// outside. What cannot be read proves nothing either: a boot id, a /proc (missing, empty, of
// another namespace, hiding other users' processes), a namespace or a start that cannot be read
// leaves the holder unknown (holderUnknown tells why), never gone. While a program holds the file
// locked an unknown holder is refused (HeldOutOfSight); else the lock is free when its own
// evidence proves it: it names this very folder as this process sees it (its device and inode),
// on a local file system, whose locks reach every process of the computer (not a FUSE view nor a
// network file system), nobody holds it locked (a running holder would), and it is the very file
// its maker made and locked (LockedFile): a copy put at its name while its holder runs (cp then
// mv, a backup restored, a synchronisation) is locked by no one, and an earlier version's lock,
// which names no file, proves nothing either. Else the user is asked (HolderOutOfSight): a program
// that reached the folder under a name that does not pass the file's locks on (a bindfs view), or
// whose own file was replaced, may hold it. A lock of another computer (a data folder on a USB
// stick or a network drive) is never taken over by itself: this computer cannot tell whether that
// program still runs. Nor is a lock that cannot be read (left empty or damaged by a power cut or a
// pulled stick) or an empty folder in its place. The user may take any of these over (takeOver)
// once told. A file is held locked when another process's record lock shows on it, or when its
// flock stays refused over a short bound of tries (takeFileLock of file_lock_take.h): the flock of
// a holder that has ended stays for an instant while a reader of its /proc/<pid>/fd, or a child
// it forked before its exec, still holds its description, and proves no holder; this process lets
// each flock it took go before its close. A non-empty folder, a FIFO, a device or a socket in its
// place is never opened nor removed, and a place that cannot be looked at is never taken. A free
// lock that cannot be removed (a folder on a write-protected medium, a read-only snapshot) leaves
// the lock Unavailable: the folder is used without it, as one where no lock can be made. Held for
// the life of the object.
class DataFolderLock {
public:
    enum class State {
        Held,                // this process holds the lock
        HeldElsewhere,       // another running process of this computer holds it
        HeldOnOtherComputer, // the lock names another computer (`holderHost`)
        HeldOutOfSight,      // a running program holds the lock file locked, and the process the
                             // lock names cannot be looked at from here (another namespace's)
        HolderOutOfSight,    // the lock names a process that cannot be looked at from here, and
                             // nothing holds the file locked as seen from here
        Unreadable,          // the lock file is empty or damaged, even after a second reading
        EmptyFolder,         // an empty folder stands in its place
        Folder,              // a folder that holds something stands in its place
        NotRegular,          // a FIFO, a device, a socket or a link to one (or to a folder)
        Unseen,              // the lock's place cannot be looked at (errorNumber): not held
        Unavailable, // the lock file cannot be made or written (a read-only folder, a full disk, a
                     // file-size limit): not held (errorNumber)
    };

    // Tries once to take the lock of `dataFolder` (which must exist), without waiting but for
    // `pause` when the lock cannot be read at first.
    explicit DataFolderLock(const QString& dataFolder,
                            LockRereadPause pause = &sleepBeforeLockReread);
    ~DataFolderLock();
    // Removes the lock now, as the object's going does (a process that ends without returning
    // from `main`); the object holds nothing afterwards.
    void release();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return m_state; }
    // The process named by the lock of another (HeldElsewhere, HeldOnOtherComputer,
    // HeldOutOfSight, HolderOutOfSight), else 0.
    qint64 holderProcess() const { return m_holder; }
    // The number that the process named by the lock bears as this process's /proc lists it
    // (HeldElsewhere, HeldOutOfSight, HolderOutOfSight): the lock's own number in this namespace,
    // another one for a sandbox's process seen from outside, 0 when it cannot be seen here.
    qint64 holderSeenHere() const { return m_seenHere; }
    // Whether the lock of another names the namespace of its process number (an earlier version
    // named none).
    bool holderNamespaceNamed() const { return m_namespaceNamed; }
    // What leaves the holder unknown from here (HeldOutOfSight, HolderOutOfSight): HolderUnknown.
    using Unknown = HolderUnknown;
    Unknown holderUnknown() const { return m_unknown; }
    // What the lock's own file told (HolderOutOfSight): why it did not prove the lock free.
    LockFileEvidence lockFileEvidence() const { return m_evidence; }
    // The computer named by the lock of another (HeldElsewhere: this one).
    const QString& holderHost() const { return m_host; }
    // The lock file: ".zephrune-lock" in the data folder.
    const QString& path() const { return m_path; }
    // Unseen: the system's error number (errno) of the look at the lock's place; Unavailable: that
    // of the lock file's making or writing, or of the removal of a free lock; after a takeOver that
    // could not remove what stands in the lock's place: why (EWOULDBLOCK: a running program holds
    // the file locked; ENOTEMPTY: the folder is no longer empty; EROFS, EACCES, EPERM: the folder
    // is write-protected); else 0.
    int errorNumber() const { return m_errorNumber; }

    // True in the states takeOver may end: HeldOnOtherComputer, HolderOutOfSight, Unreadable and
    // EmptyFolder.
    bool canTakeOver() const;

    // Removes what stands in the lock's place (a lock of another computer, a lock whose holder
    // cannot be looked at, a lock that cannot be read, an empty folder) and takes the lock: the
    // user has said that no program uses the folder. A file that a running program of this
    // computer holds locked (one writing its lock this very moment) is not removed, nor a folder
    // that is no longer empty. True when the lock is then held (state Held); false when it cannot
    // be taken: the state is kept with errorNumber telling why what stands there could not be
    // removed, or it tells what stands there now.
    bool takeOver();

private:
    void tryLock();
    void adopt(const LockFileReading& reading);
    // Makes the lock file in the folder, whole and locked before it bears its name, so that a
    // start killed at any instant leaves no lock or a whole one: 0, or the system's error number
    // (EEXIST: something stands in its place).
    int createLockFile();
    // True when `reading` is a lock of this computer: its host name, and its machine id when the
    // lock names one. A computer of the same name sharing the folder over the network is not.
    static bool isThisComputers(const LockFileReading& reading);
    // What the whole lock of this computer tells of its holder (judgeLockHolder).
    using Holder = HolderJudgement::Holder;
    using Judgement = HolderJudgement;
    // The state of the whole lock `reading` of this computer that this process may not take by
    // itself (its holder Running or OutOfSight).
    void adoptHeld(const LockFileReading& reading, const Judgement& judgement);
    // Removes the free lock `reading` (its holder Gone or ProvedElsewhere) and says whether the
    // lock may then be made; else sets the state.
    bool removeFreeLock(const LockFileReading& reading, Holder holder);

    QString m_folder;
    QString m_path;
    LockRereadPause m_pause;
    State m_state = State::Unavailable;
    qint64 m_holder = 0;
    QString m_host;
    qint64 m_seenHere = 0;
    bool m_namespaceNamed = false;
    Unknown m_unknown = Unknown::None;
    LockFileEvidence m_evidence = LockFileEvidence::NotWeighed;
    int m_errorNumber = 0;
    // The data folder, opened once: the lock is made and removed through it, wherever the folder
    // is moved meanwhile. -1 when it cannot be opened (m_folderError).
    int m_folderHandle = -1;
    int m_folderError = 0;
    // The lock file, open and locked while the lock is held; else -1.
    int m_lockHandle = -1;
    // The lock file opened again by its name while it is held, when it was made under another
    // one: what this process holds open then names it (/proc/<pid>/fd), as
    // lockHeldOnOtherFoldersOnly reads it in another process. Else -1.
    int m_namedHandle = -1;
};

} // namespace zephrune
