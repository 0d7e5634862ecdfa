/*
 * Installs the atlas commands, wizard and root check into the shell.
 */
#include "streams/streams_install.h"

#include "streams/atlas_commands.h"
#include "streams/atlas_root_check.h"
#include "streams/atlas_wizard.h"

namespace zephrune {

void installStreams(WindowShell& shell, AppState& state, const WindowServices& services) {
    installAtlasCommands(shell, state, services);
    // The wizard's installer result is handed on to the root check.
    installAtlasRootCheck(shell, state, services, installAtlasWizard(shell, state, services));
}

} // namespace zephrune
