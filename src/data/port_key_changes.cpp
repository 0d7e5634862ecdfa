/*
 * Logs port key renames and removals in order and replays the log from a given position to carry a
 * key forward.
 */
#include "data/port_key_changes.h"

#include <utility>

namespace zephrune {

void PortKeyChanges::noteRenamed(const PortKey& from, const PortKey& to) {
    if (from != to) {
        m_changes.push_back({from, to});
    }
}

void PortKeyChanges::noteRemoved(const PortKey& key) {
    m_changes.push_back({key, std::nullopt});
}

std::optional<PortKey> PortKeyChanges::follow(PortKey key, std::size_t since) const {
    for (std::size_t at = since; at < m_changes.size(); ++at) {
        const Change& change = m_changes[at];
        if (change.from != key) {
            continue;
        }
        if (!change.to) {
            return std::nullopt;
        }
        // Chained renames compose: a to b, then b to c, brings a to c.
        key = *change.to;
    }
    return key;
}

} // namespace zephrune
