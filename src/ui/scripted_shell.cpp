/*
 * Implements the test shell. The constructor points the state's recovery at the registry's
 * recovery close; the destructor emits ownerClosing, unhooks that action, then destroys the owner
 * widget with every entry and view parented to it. Menu entries are QActions made on first request
 * and disabled until setCommand installs a handler. runCommand and runArrayCommand check the
 * entry's state or the index range, then the access check of a guarded command, before calling the
 * handler.
 */
#include "ui/scripted_shell.h"

#include "data/app_state.h"
#include "data/atlas_catalogue.h"

#include <QAction>

namespace zephrune {

ScriptedShell::ScriptedShell(AppState& state) : m_state(state), m_owner(new QWidget) {
    // The action captures this, so the destructor clears it before the shell goes.
    m_state.recovery.setRecoveryAction([this] { m_windows.closeForRecovery(); });
}

ScriptedShell::~ScriptedShell() {
    // As the main window does: the windows are stopped while the records they reach still exist.
    emit ownerClosing();
    m_state.recovery.setRecoveryAction({});
    // The windows owned by the owner widget go first, while the shell they listen to still is.
    m_owner.reset();
}

void ScriptedShell::setChartView(QWidget* view) {
    // Parented to the owner, the view is deleted when m_owner is reset; the QPointer then reads
    // null.
    view->setParent(m_owner.get());
    m_chartView = view;
}

QAction* ScriptedShell::commandEntry(CommandId id) {
    auto it = m_entries.find(id);
    if (it == m_entries.end()) {
        // Asking for an unknown id creates its entry, so runCommand on such an id makes a disabled
        // entry and returns false.
        auto* action = new QAction(commandName(id), m_owner.get());
        action->setObjectName(commandName(id));
        action->setCheckable(commandInfo(id).checkable);
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
        it = m_entries.emplace(id, action).first;
    }
    return it->second;
}

void ScriptedShell::setCommand(CommandId id, std::function<void()> handler) {
    m_handlers[id] = std::move(handler);
    // A command needing an active port is enabled only while the port is active; any other as soon
    // as its handler is set.
    commandEntry(id)->setEnabled(!commandInfo(id).needsActivePort || m_portActive);
}

bool ScriptedShell::runCommand(CommandId id) {
    const auto handler = m_handlers.find(id);
    if (!commandEntry(id)->isEnabled() || handler == m_handlers.end()) {
        return false;
    }
    // With no access check installed, a guarded command runs.
    if (commandInfo(id).guarded && m_accessCheck && !m_accessCheck()) {
        return false;
    }
    handler->second();
    return true;
}

void ScriptedShell::setArrayCommand(CommandId id, ArrayCommand handler) {
    m_arrayHandlers[id] = std::move(handler);
}

bool ScriptedShell::runArrayCommand(CommandId id, int index, const QString& caption) {
    const auto handler = m_arrayHandlers.find(id);
    // The index is 1-based: with an arraySize of 30, 1 to 30 run and 0 or 31 are refused. The
    // enabled state is not consulted here.
    if (handler == m_arrayHandlers.end() || index < 1 || index > commandInfo(id).arraySize) {
        return false;
    }
    if (commandInfo(id).guarded && m_accessCheck && !m_accessCheck()) {
        return false;
    }
    handler->second(index, caption.trimmed());
    return true;
}

void ScriptedShell::refreshAtlasMenus() {
    ++m_atlasMenuRefreshes;
    m_atlasMenuNames.clear();
    const auto listing =
        listAtlasCatalogue(QString::fromStdString(m_state.preferences.streamAtlasFolder));
    // A failed listing leaves no names and a count of 0; the refresh is still counted.
    if (listing.ok()) {
        for (const AtlasCatalogueEntry& atlas : listing->atlases) {
            m_atlasMenuNames.append(atlas.name);
        }
    }
    m_shell.atlasCatalogueCount = static_cast<int>(m_atlasMenuNames.size());
}

void ScriptedShell::setPortActive(bool active) {
    m_portActive = active;
    // Only commands with an installed handler are switched; an entry without one stays disabled.
    for (const auto& [id, handler] : m_handlers) {
        if (commandInfo(id).needsActivePort) {
            commandEntry(id)->setEnabled(active);
        }
    }
    emit portActivityChanged(active);
}

void ScriptedShell::applyColours() {
    ++m_colourApplications;
    emit coloursChanged();
}

} // namespace zephrune
