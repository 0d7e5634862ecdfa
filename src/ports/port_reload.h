#pragma once

#include "data/port_database.h"
#include "engine/outcome.h"
#include "engine/port_types.h"

#include <optional>
#include <string>

// The main window's reload after the port directory changed: the port list is read again and the
// active port chosen anew, since list indexes are valid only until the list is read again.
namespace zephrune {

struct AppState;

enum class PortDirectoryChange {
    Saved,    // a port was saved (created, edited, from the analysis): it ends the list
    Deleted,  // a port (and the ports attached to it) was deleted from the port form
    Imported, // the port directory was imported
};

// The key of the active port, or nothing when no port is active. Taken before the change.
std::optional<PortKey> activePortKey(const AppState& state);

// Reads the port list again and chooses the active port:
// - Saved: the last port of the list, the one just saved (saving appends it);
// - Deleted, Imported: the port active before the change when the list still holds it (same
//   name and database), wherever it now stands; otherwise (the active port was deleted, or the
//   imported directory lacks it) none, and the user chooses the next port himself.
// A chosen port is loaded (`loadActivePort`); the preferences are saved with the new index. On
// success gives the new active index (0: none). When the list cannot be read, nothing changes;
// when the chosen port cannot be loaded, no port is left active and the load's error is given.
Outcome<int> ReloadPortsAfterChange(AppState& state, PortDirectoryChange change,
                                    const std::optional<PortKey>& previousActive);

} // namespace zephrune
