#pragma once

#include "data/port_database.h"

#include <cstddef>
#include <optional>

namespace zephrune {

struct AppState;

// The port a window shows, and so the port a value the user sets in the window belongs to (a sill
// height, a result style): taken from the list when the window is built for the port, and found
// again in the list whenever the value is written, whatever happened meanwhile. The list read
// again (a port saved, deleted or imported) may have moved it to another index; the port form may
// have renamed it, and given its old name to another port; a port of the same name may stand in
// another database. It is found by its key followed through the renames of the run
// (`AppState::portKeyChanges`), never by its name alone nor by an index alone. A port removed
// since (deleted, or replaced by another of its name) or absent from the list is gone: a value
// that belongs to it is then written to no port.
class ShownPort {
public:
    // No port: the window shows none.
    ShownPort() = default;
    // The port at `index` of the state's list now (none when the index is not in the list).
    ShownPort(const AppState& state, int index);

    // The port's index in the state's list now; 0 when it is gone or when there is none.
    int indexIn(const AppState& state) const;

private:
    std::optional<PortKey> m_key;
    std::size_t m_since = 0; // the position of the rename journal when the port was taken
    int m_index = 0;         // where it stood then: the first place to look
};

} // namespace zephrune
