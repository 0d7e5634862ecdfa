#pragma once

#include "data/atlas_build.h"
#include "ui/window_services.h"

#include <QString>

// The atlas root made sound before the atlases are read: at start (the first activation of the
// main window, once the preferences are loaded and the root is decided) and whenever an atlas
// command is about to write. An atlas change that a stopped program left unfinished is completed or
// undone (recoverAtlasRoot), and the user is told; then, at start only, each complete atlas folder
// that the catalogue does not name is offered for listing.
namespace zephrune {

struct AppState;
class AtlasWizard;
class WindowShell;

// Tells the user what the recovery did to an interrupted atlas change (completed, undone, or
// neither: then what stays and what to do), in `language`; nothing when nothing was pending. Also
// what it gave back, and what of the user's it left in the wizard's work folder (keptInWork).
// True when the root may be written (no change is left pending).
bool tellAtlasRootRecovery(const AtlasRootRecovery& recovery, const QString& root,
                           Language language, const WindowServices& services);

// Holds the lock of the atlas root `root` for this instance (AppState::atlasRootLock, which then
// leaves the root held before, if another). When another instance of the program holds it, says
// so in `state.language` (the atlases are in use) and gives false: nothing of the root may be
// recovered or written. True otherwise: held, or no lock can be taken there (the root is then used
// as it is).
bool holdAtlasRootOrTell(AppState& state, const QString& root, const WindowServices& services,
                         int helpTopic);

// The atlas root the shipped sample lives in, under the data folder.
QString sampleAtlasRoot(const AppState& state);

// The atlas root of this run, decided at start before anything reads or recovers it: the root the
// preferences name; when they name none, the sample root under the data folder, when it holds an
// atlas catalogue or the journal of an interrupted atlas change: it then becomes the root of the
// preferences (the menus and the viewer read it). Empty when the root is no folder (nothing to
// recover nor read).
QString decideAtlasRootAtStart(AppState& state);

// The start: decides the root (decideAtlasRootAtStart), takes its lock and recovers it (removing
// the wizard's work folder, which no wizard uses at start), tells the outcome, then asks, for each
// complete atlas folder that the catalogue does not name, whether to list it (Yes runs
// `wizard.listUnlistedAtlas`). Stops asking at the first No. Gives the number of atlases listed.
// A root whose lock another instance of the program holds is neither recovered nor cleaned, and
// nothing is asked: that instance may be writing it this very moment.
int checkAtlasRootAtStart(WindowShell& shell, AppState& state, const WindowServices& services,
                          AtlasWizard& wizard);

// Runs checkAtlasRootAtStart once, at the first activation that loaded the preferences: the root
// is decided and recovered at once, before the activation reads its catalogue; what was done is
// told, and the questions asked, once the activation is over.
void installAtlasRootCheck(WindowShell& shell, AppState& state, const WindowServices& services,
                           AtlasWizard& wizard);

} // namespace zephrune
