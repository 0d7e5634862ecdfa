#pragma once

#include "data/atlas_build.h"
#include "data/atlas_root_hold.h"
#include "ui/window_services.h"

#include <QString>

// What the atlas commands (new, edit, import, delete, the conversion of an old atlas, the choice of
// the root) say about the root they work in: that another instance of the program holds it, and
// what the recovery of an interrupted change did to it.
namespace zephrune {

struct AppState;

// Holds the atlas root `root` for this instance's work (AppState::atlasRootLock) for the life of
// the hold given. When another instance of the program holds it, says so in `state.language` (the
// atlases are in use) and gives a hold that is inUse(); when its lock is refused and no holder is
// proved, says that instead; either way the hold is refused(): nothing of the root may be
// recovered or written. Otherwise the root is held, or no lock can be taken there (the root is then
// used as it is).
[[nodiscard]] AtlasRootHold holdAtlasRootOrTell(AppState& state, const QString& root,
                                                const WindowServices& services, int helpTopic);

// Tells the user what the recovery did to an interrupted atlas change (completed, undone, or
// neither: then what stays and what to do), in `language`; nothing when nothing was pending. Also
// what it gave back, and what of the user's it left in the wizard's work folder (keptInWork).
// True when the root may be written (no change is left pending).
bool tellAtlasRootRecovery(const AtlasRootRecovery& recovery, const QString& root,
                           Language language, const WindowServices& services);

} // namespace zephrune
