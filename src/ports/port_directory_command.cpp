#include "ports/port_directory_command.h"

#include "data/app_state.h"
#include "platform/message_service.h"
#include "ports/export_window.h"
#include "ports/import_window.h"
#include "ports/port_lists.h"
#include "ports/port_reload.h"
#include "ui/window_shell.h"

namespace zephrune {

void installPortDirectoryCommands(WindowShell& shell, AppState& state,
                                  const WindowServices& services) {
    shell.setCommand(CommandId::ExportPorts, [&shell, &state, services] {
        ExportWindow window(state, services, shell.owner());
        services.run(window);
    });
    shell.setCommand(CommandId::ImportPorts, [&shell, &state, services] {
        const std::optional<PortKey> previous = activePortKey(state);
        QString previousName;
        if (previous) {
            previousName = QString::fromStdString(previous->name).trimmed();
        }
        {
            ImportWindow window(state, services, shell.owner());
            services.run(window);
        }
        const Outcome<int> reloaded =
            ReloadPortsAfterChange(state, PortDirectoryChange::Imported, previous);
        shell.announcePortDirectoryChanged();
        if (!reloaded) {
            MessageRequest request;
            request.title = QStringLiteral("Zephrune 7.00");
            request.icon = MessageIcon::Exclamation;
            request.text = portLoadFailureText(reloaded.error(), reloaded.detail(), previousName,
                                               state.language);
            services.messages.show(request);
        }
    });
}

} // namespace zephrune
