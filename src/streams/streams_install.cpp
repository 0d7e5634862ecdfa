#include "streams/streams_install.h"

#include "streams/atlas_commands.h"

namespace zephrune {

void installStreams(WindowShell& shell, AppState& state, const WindowServices& services) {
    installAtlasCommands(shell, state, services);
}

} // namespace zephrune
