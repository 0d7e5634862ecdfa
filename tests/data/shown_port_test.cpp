// The port a window shows, found again in the port list after what the port form and the list's
// re-reads do to it: moved, renamed (its old name perhaps given to another port), removed, or
// beside a port of its name in another database.
#include "data/shown_port.h"

#include "data/app_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zephrune {
namespace {
namespace shown_port_test {

using Db = PortDatabaseId;

PortList listOf(const std::vector<PortKey>& keys) {
    PortList list;
    for (const PortKey& key : keys) {
        PortListEntry entry;
        entry.name = key.name;
        entry.database = key.database;
        list.entries.push_back(entry);
    }
    return list;
}

// The window took "Cap" of the user's database, second of the list, beside the built-in "Cap";
// then the changes of the case came, and the list was read again as `list`.
TEST(ShownPortTest, ThePortIsFoundByItsKeyThroughItsRenamesOrIsGone) {
    const PortKey cap{"Cap", Db::Own};
    const PortKey builtInCap{"Cap", Db::BuiltIn};
    const PortKey baie{"Baie", Db::Own};
    struct Case {
        const char* what;
        std::function<void(PortKeyChanges&)> changes;
        std::vector<PortKey> list;
        int found; // 0: gone
    };
    const auto none = [](PortKeyChanges&) {};
    const Case cases[] = {
        {"nothing changed", none, {builtInCap, cap, baie}, 2},
        {"the list read again in another order", none, {baie, builtInCap, cap}, 3},
        {"the list read again without it, the same name in another database left",
         none,
         {builtInCap, baie},
         0},
        {"renamed",
         [&](PortKeyChanges& c) {
             c.noteRenamed(cap, {"Cap Nord", Db::Own});
         },
         {builtInCap, baie, {"Cap Nord", Db::Own}},
         3},
        {"renamed twice",
         [&](PortKeyChanges& c) {
             c.noteRenamed(cap, {"Cap Nord", Db::Own});
             c.noteRenamed({"Cap Nord", Db::Own}, {"Cap Sud", Db::Own});
         },
         {builtInCap, baie, {"Cap Sud", Db::Own}},
         3},
        {"renamed, its old name given to another port",
         [&](PortKeyChanges& c) {
             c.noteRenamed(cap, {"Cap Nord", Db::Own});
             c.noteRenamed(baie, cap);
         },
         {builtInCap, {"Cap Nord", Db::Own}, cap},
         2},
        {"the port of its name in another database renamed",
         [&](PortKeyChanges& c) {
             c.noteRenamed(builtInCap, {"Cap Ouest", Db::BuiltIn});
         },
         {{"Cap Ouest", Db::BuiltIn}, cap, baie},
         2},
        {"removed", [&](PortKeyChanges& c) { c.noteRemoved(cap); }, {builtInCap, baie}, 0},
        {"removed, its name given to another port",
         [&](PortKeyChanges& c) {
             c.noteRemoved(cap);
             c.noteRenamed(baie, cap);
         },
         {builtInCap, cap},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppState state;
        // A change before the window took the port is not the window's.
        state.portKeyChanges.noteRemoved(cap);
        state.portList = listOf({builtInCap, cap, baie});
        state.preferences.activePortIndex = 2;
        const ShownPort shown(state, 2);

        c.changes(state.portKeyChanges);
        state.portList = listOf(c.list);
        EXPECT_EQ(shown.indexIn(state), c.found);
    }
    // A window that shows no port finds none.
    AppState state;
    state.portList = listOf({cap});
    EXPECT_EQ(ShownPort().indexIn(state), 0);
    EXPECT_EQ(ShownPort(state, 2).indexIn(state), 0);
}

} // namespace shown_port_test
} // namespace
} // namespace zephrune
