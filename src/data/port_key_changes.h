#pragma once

#include "data/port_database.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace zephrune {

// The ports renamed and removed in this run, in the order the port form did it, so that what
// keeps a port by its key (a window showing a port) finds it again once the list is read again.
// A port saved again under another name of its database was renamed; a port deleted, or replaced
// by a port the user saved under its name, was removed. A port of a read-again list whose key
// nothing changed is the port it was (a port directory imported, a port saved again under its own
// name).
class PortKeyChanges {
public:
    // The position after the last change: a key taken now is followed from there.
    std::size_t end() const { return m_changes.size(); }

    void noteRenamed(const PortKey& from, const PortKey& to);
    void noteRemoved(const PortKey& key);

    // The port `key`, taken at position `since`, as the changes made since leave it: under its
    // latest name; nothing once it was removed. A key nothing changed comes back as it is.
    std::optional<PortKey> follow(PortKey key, std::size_t since) const;

private:
    struct Change {
        PortKey from;
        std::optional<PortKey> to; // nothing: removed
    };
    std::vector<Change> m_changes;
};

} // namespace zephrune
