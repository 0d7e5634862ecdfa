#pragma once

#include <QString>

// The lock that keeps two instances of the program from writing one atlas root. Two data folders
// may name the same root (a data folder copied, two accounts sharing an atlas folder): without it,
// the start of one would recover, clean and undo the atlas change the other is writing, and both
// would rewrite the one catalogue. The lock is the system's own advisory lock (flock) on the root
// folder itself: no file is written into the root for it, the system lets it go the moment its
// holder ends (a program killed leaves no lock behind), and every account that can read the root
// sees it. Held only while the program works in the root (the start's recovery, an atlas command, a
// wizard open: AtlasRootHold of data/atlas_root_hold.h), and let go at once after: an idle program
// keeps no descriptor on the root, so that a stick that holds it can be unmounted. A second
// instance reads the atlases of a root another holds but neither recovers nor writes them. A file
// system that offers no such lock on a folder (some network shares) leaves the root unlocked, used
// as before.
//
// Asking whether another holds the root takes nothing, so that it can never make the other's take
// fail: beside its flock, the holder sets a read lock of the open file description (fcntl
// F_OFD_SETLK, F_RDLCK) on the folder as a mark, and the asker queries it (F_OFD_GETLK for a write
// lock reports the mark) on a descriptor of its own without taking any lock. The two kinds of lock
// do not interact, so the query neither takes nor blocks the flock; a flock LOCK_SH taken to ask
// would refuse the other's LOCK_EX for that instant. A folder that takes no mark is held all the
// same; another instance's asking then sees no holder, and its take is refused as Unproved.
namespace zephrune {

class AtlasRootLock {
public:
    enum class Hold {
        Held,        // this instance holds the root's lock (it may recover and write the root)
        InUse,       // another instance holds it (another open description of the root bears the
                     // holder's mark): nothing of the root may be recovered or written
        Unproved,    // the lock is refused, over a short bound of tries, and no holder is proved
                     // (no mark: an earlier version, a program other than this one, a file system
                     // without the mark): nothing of the root may be recovered or written either
        Unavailable, // no lock can be taken there (not a folder, a folder that cannot be opened,
                     // a file system without locks): not held, the root is used as it is
    };

    AtlasRootLock() = default;
    ~AtlasRootLock();
    AtlasRootLock(const AtlasRootLock&) = delete;
    AtlasRootLock& operator=(const AtlasRootLock&) = delete;

    // Holds the lock of the atlas root `root`, without waiting. Held when this instance holds it
    // already. When the lock of another root was held, it follows: the other root's lock goes once
    // this one is Held or Unavailable (a blank root too); with InUse, nothing changes (the lock
    // held stays held; so with Unproved). A root is the same folder whatever path leads to it (a
    // link, a trailing separator). A refusal is tried again within a short bound before it is
    // kept (takeFileLock of data/lock/file_lock_take.h): the lock of a holder that has just let go
    // stays for an instant while a reader of its /proc/<pid>/fd, or a child it forked, still
    // holds its description.
    Hold hold(const QString& root);
    // Lets the lock go (nothing when none is held).
    void release();
    // Whether the lock of `root` is held now.
    bool holds(const QString& root) const;
    // Whether another instance holds the lock of `root` now: false when this one holds it, or
    // when no lock can be taken there. Takes no lock (it queries the holder's mark), so that a take
    // by another instance at the same instant never fails for it; what only reads and keeps small
    // files of its own, as the atlas viewer its views, asks this.
    bool usedByAnother(const QString& root) const;

private:
    friend class AtlasRootHold;

    int m_fd = -1;   // the root folder, open and locked; -1 when no lock is held
    int m_works = 0; // the AtlasRootHold works in the held root that have not ended
};

} // namespace zephrune
