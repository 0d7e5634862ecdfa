#pragma once

#include "data/atlas_build.h"
#include "ui/window_services.h"

#include <QString>

// The atlas root made sound before the atlases are read, at start (the first activation of the
// main window, once the preferences are loaded and the root is decided); the atlas commands do the
// same before they write (streams/atlas_root_access.h). An atlas change that a stopped program left
// unfinished is completed or undone (recoverAtlasRoot), and the user is told; then, at start only,
// each complete atlas folder that the catalogue does not name is offered for listing.
namespace zephrune {

struct AppState;
class AtlasWizard;
class WindowShell;

// The atlas root the shipped sample lives in, under the data folder.
QString sampleAtlasRoot(const AppState& state);

// The atlas root of this run, decided at start before anything reads or recovers it: the root the
// preferences name; when they name none (and set none aside at load), the sample root under the
// data folder, when it holds an atlas catalogue or the journal of an interrupted atlas change: it
// then becomes the root of the preferences (the menus and the viewer read it). Empty when the root
// is no folder (nothing to recover nor read).
QString decideAtlasRootAtStart(AppState& state);

// The start: decides the root (decideAtlasRootAtStart), holds it while it recovers it (removing
// the wizard's work folder, which no wizard uses at start) and lets it go, tells the outcome
// (tellAtlasRootRecovery), then asks, for each complete atlas folder that the catalogue does not
// name, whether to list it (Yes runs `wizard.listUnlistedAtlas`). Stops asking at the first No.
// Gives the number of atlases listed.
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
