#pragma once

#include "data/atlas_build.h"
#include "ui/window_services.h"

#include <QString>

// The atlas root made sound before the atlases are read: at start (the first activation of the
// main window, once the preferences name the root) and whenever an atlas command is about to
// write. An atlas change that a stopped program left unfinished is completed or undone
// (recoverAtlasRoot), and the user is told; then, at start only, each complete atlas folder that
// the catalogue does not name is offered for listing.
namespace zephrune {

struct AppState;
class AtlasWizard;
class WindowShell;

// Tells the user what the recovery did to an interrupted atlas change (completed, undone, or
// neither: then what stays and what to do), in `language`; nothing when nothing was pending.
// True when the root may be written (no change is left pending).
bool tellAtlasRootRecovery(const AtlasRootRecovery& recovery, const QString& root,
                           Language language, const WindowServices& services);

// The start: recovers the root of the preferences (removing the wizard's work folder, which no
// wizard uses at start), tells the outcome, then asks, for each complete atlas folder that the
// catalogue does not name, whether to list it (Yes runs `wizard.listUnlistedAtlas`). Stops asking
// at the first No. Gives the number of atlases listed.
int checkAtlasRootAtStart(WindowShell& shell, AppState& state, const WindowServices& services,
                          AtlasWizard& wizard);

// Runs checkAtlasRootAtStart once, after the first activation that loaded the preferences.
void installAtlasRootCheck(WindowShell& shell, AppState& state, const WindowServices& services,
                           AtlasWizard& wizard);

} // namespace zephrune
