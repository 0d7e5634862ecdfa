/*
 * Installs the port forms, passing a callback that has the shell announce a port directory change,
 * then the port directory commands.
 */
#include "ports/ports_install.h"

#include "ports/port_directory_command.h"
#include "ports/port_form_command.h"
#include "ui/window_shell.h"

namespace zephrune {

void installPorts(WindowShell& shell, AppState& state, const WindowServices& services) {
    installPortForms(shell, state, services, [&shell] { shell.announcePortDirectoryChanged(); });
    installPortDirectoryCommands(shell, state, services);
}

} // namespace zephrune
