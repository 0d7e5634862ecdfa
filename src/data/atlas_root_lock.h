#pragma once

#include <QString>

// The lock that keeps two instances of the program from writing one atlas root. Two data folders
// may name the same root (a data folder copied, two accounts sharing an atlas folder): without it,
// the start of one would recover, clean and undo the atlas change the other is writing, and both
// would rewrite the one catalogue. The lock is the system's own advisory lock (flock) on the root
// folder itself: no file is written into the root for it, the system lets it go the moment its
// holder ends (a program killed leaves no lock behind), and every account that can read the root
// sees it. Held from the first time the root is made sound (the start's recovery, an atlas command)
// until the root is changed or the program ends; a second instance on the root reads its atlases
// but neither recovers nor writes them. A file system that offers no such lock on a folder (some
// network shares) leaves the root unlocked, used as before.
namespace zephrune {

class AtlasRootLock {
public:
    enum class Hold {
        Held,        // this instance holds the root's lock (it may recover and write the root)
        InUse,       // another instance holds it: nothing of the root may be recovered or written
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
    // held stays held). A root is the same folder whatever path leads to it (a link, a trailing
    // separator).
    Hold hold(const QString& root);
    // Lets the lock go (nothing when none is held).
    void release();
    // Whether the lock of `root` is held now.
    bool holds(const QString& root) const;
    // Whether another instance holds the lock of `root` now: false when this one holds it, or
    // when no lock can be taken there. Takes nothing (what only reads and keeps small files of
    // its own, as the atlas viewer its views, asks this).
    bool usedByAnother(const QString& root) const;

private:
    int m_fd = -1; // the root folder, open and locked; -1 when no lock is held
};

} // namespace zephrune
