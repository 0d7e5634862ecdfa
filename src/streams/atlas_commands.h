#pragma once

#include "ui/window_services.h"

#include <QString>

namespace zephrune {

struct AppState;
class WindowShell;

// The atlas commands of the main window's menus that this file installs:
// - open (`ChoixLieuCourant(i)`): hands the item's atlas to the viewer's opener, when one is
//   installed (WindowShell::setAtlasViewerOpener);
// - delete (`VireCetAtlas(i)`, guarded): asks, then deletes the atlas's folder and its catalogue
//   record (data/atlas_files.h deleteAtlas), closes the viewer and refreshes the atlas menus;
// - atlas root (`RepertoireAtlasCourant`, guarded): the root dialog, then the viewer closes and
//   the atlas menus are refreshed.
// The new, edit and import commands belong to the atlas wizard and the import.
void installAtlasCommands(WindowShell& shell, AppState& state, const WindowServices& services);

// The delete command on its own, for tests and for the install: true when the atlas went.
bool deleteAtlasAsked(WindowShell& shell, AppState& state, const WindowServices& services,
                      const QString& atlasName);

} // namespace zephrune
