/*
 * Installs two shell commands: export runs the export window, and import runs the import window,
 * reloads the port list and reports the result. The import command records the active port before
 * the window opens. It keeps the window's outcome after the window is gone, then reloads the ports
 * with the old key and announces the change. Finally it shows either a load failure or a note when
 * the refilled lists show fewer ports than were imported.
 */
#include "ports/port_directory_command.h"

#include "data/app_state.h"
#include "platform/message_service.h"
#include "ports/export_window.h"
#include "ports/import_window.h"
#include "ports/port_directory_texts.h"
#include "ports/port_lists.h"
#include "ports/port_reload.h"
#include "ui/shell_state.h"
#include "ui/window_shell.h"

#include <algorithm>

namespace zephrune {

void installPortDirectoryCommands(WindowShell& shell, AppState& state,
                                  const WindowServices& services) {
    shell.setCommand(CommandId::ExportPorts, [&shell, &state, services] {
        ExportWindow window(state, services, shell.owner());
        services.run(window);
    });
    shell.setCommand(CommandId::ImportPorts, [&shell, &state, services] {
        // The key is taken before the window runs, because the import can replace the list. The
        // reload uses it to choose the port again, and its trimmed name goes into the failure
        // text.
        const std::optional<PortKey> previous = activePortKey(state);
        QString previousName;
        if (previous) {
            previousName = QString::fromStdString(previous->name).trimmed();
        }
        bool imported = false;
        int importedCount = 0;
        {
            // The window lives only in this block, so it is destroyed before the reload. Its flag
            // and count are copied out first.
            ImportWindow window(state, services, shell.owner());
            services.run(window);
            imported = window.imported();
            importedCount = window.result().portCount;
        }
        // The reload runs however the window closed, even when nothing was imported or the import
        // failed.
        const Outcome<int> reloaded =
            ReloadPortsAfterChange(state, PortDirectoryChange::Imported, previous);
        shell.announcePortDirectoryChanged();
        if (!reloaded) {
            MessageRequest request;
            request.title = kProgramVersionTitle;
            request.icon = MessageIcon::Exclamation;
            request.text = portLoadFailureText(reloaded.error(), reloaded.detail(), previousName,
                                               state.language);
            services.messages.show(request);
            return;
        }
        // The lists, filled again for the new set, may show fewer ports than the import counted
        // (the chart holds only some, or the filters leave some out): the user is told why.
        const std::vector<bool>& listedFlags = shell.shellState().portListedFlags;
        // The count is made only when there is one listed flag per port-list entry. Example: 50
        // imported and 42 flags set gives "shows 42 of the 50".
        if (imported && listedFlags.size() == static_cast<std::size_t>(state.portList.count())) {
            const auto listed =
                static_cast<int>(std::count(listedFlags.begin(), listedFlags.end(), true));
            if (listed < importedCount) {
                MessageRequest request;
                request.title = kProgramVersionTitle;
                request.icon = MessageIcon::Information;
                request.text = importListedText(state.language, listed, importedCount);
                request.helpTopic = kImportHelpTopic;
                services.messages.show(request);
            }
        }
    });
}

} // namespace zephrune
