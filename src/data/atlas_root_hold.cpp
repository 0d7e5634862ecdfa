/*
 * Counts nested works on the instance's lock: each successful hold adds one to m_works, and the
 * destructor of the last one releases the root.
 */
#include "data/atlas_root_hold.h"

namespace zephrune {

AtlasRootHold::AtlasRootHold(AtlasRootLock& lock, const QString& root) {
    if (lock.m_works > 0 && !lock.holds(root)) {
        m_outcome = Hold::InUse; // one root at a time: the one held stays held
        return;
    }
    m_outcome = lock.hold(root);
    if (m_outcome == Hold::Held) {
        ++lock.m_works;
        m_lock = &lock;
    }
}

AtlasRootHold::AtlasRootHold(AtlasRootHold&& other) noexcept
    : m_lock(other.m_lock), m_outcome(other.m_outcome) {
    other.m_lock = nullptr;
}

AtlasRootHold::~AtlasRootHold() {
    // The positive check avoids counting below zero after release() has reset the count; a
    // moved-from hold has a null lock.
    if (m_lock != nullptr && m_lock->m_works > 0 && --m_lock->m_works == 0) {
        m_lock->release();
    }
}

} // namespace zephrune
