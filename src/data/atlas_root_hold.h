#pragma once

#include "data/atlas_root_lock.h"

#include <QString>

// The atlas root held for one piece of work in it (the start's recovery, an atlas command, a
// wizard for as long as it is open), and let go when the work ends: an idle program keeps no
// descriptor on the root. Works nest: a work begun while another of this instance holds the same
// root shares its hold, and the root is let go when the outermost ends. This instance works in one
// root at a time: a work in another root, while a work holds one, is refused as InUse (nothing
// does so; the root held is never let go under a work that holds it).
namespace zephrune {

class AtlasRootHold {
public:
    using Hold = AtlasRootLock::Hold;

    // Holds `root` with `lock` (the instance's lock, AppState::atlasRootLock), without waiting.
    AtlasRootHold(AtlasRootLock& lock, const QString& root);
    // Lets the root go when this was the last work that held it.
    ~AtlasRootHold();
    AtlasRootHold(AtlasRootHold&& other) noexcept;
    AtlasRootHold(const AtlasRootHold&) = delete;
    AtlasRootHold& operator=(const AtlasRootHold&) = delete;
    AtlasRootHold& operator=(AtlasRootHold&&) = delete;

    // Held, InUse (another instance holds the root: nothing of it may be recovered or written),
    // Unproved (the lock is refused and no holder is proved: nothing of it may be recovered or
    // written either) or Unavailable (no lock can be taken there: the root is used as it is).
    Hold outcome() const { return m_outcome; }
    bool inUse() const { return m_outcome == Hold::InUse; }
    // InUse or Unproved: the root may be neither recovered nor written.
    bool refused() const { return m_outcome == Hold::InUse || m_outcome == Hold::Unproved; }

private:
    AtlasRootLock* m_lock = nullptr; // set while this work counts in the lock's works
    Hold m_outcome = Hold::Unavailable;
};

} // namespace zephrune
