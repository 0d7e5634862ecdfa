#pragma once

#include "ui/shell_state.h"
#include "ui/window_registry.h"
#include "ui/window_shell.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>

namespace zephrune {

struct AppState;

// Test double of the main window's shell: a plain owner widget, a menu entry per command (made
// when first asked for, disabled until its handler is installed), and the recovery of `state`
// closing the registered windows in recovery order. Tests emit the shell's signals themselves to
// play the moments of the run; the destructor emits `ownerClosing`, as the main window's does.
class ScriptedShell : public WindowShell {
    Q_OBJECT
public:
    explicit ScriptedShell(AppState& state);
    ~ScriptedShell() override;

    QWidget* owner() override { return m_owner.get(); }
    ShellState& shellState() override { return m_shell; }
    WindowRegistry& windows() override { return m_windows; }
    void setCommand(CommandId id, std::function<void()> handler) override;
    void setAccessCheck(std::function<bool()> check) override { m_accessCheck = std::move(check); }
    QAction* commandEntry(CommandId id) override;
    bool fillingControls() const override { return m_filling; }
    void setPortActive(bool active) override;
    void applyColours() override;
    // The view goes into the owner widget, as the main window's picture takes it: it ends with
    // the shell.
    void setChartView(QWidget* view) override;
    void setArrayCommand(CommandId id, ArrayCommand handler) override;
    // Reads the atlas catalogue of the preferences' atlas root into `atlasMenuNames` and the
    // shell state's count, as the main window fills its menus.
    void refreshAtlasMenus() override;

    // Runs a command as its menu entry would: nothing when the entry is disabled or the access
    // check of a guarded command refuses. True when the handler ran.
    bool runCommand(CommandId id);
    bool commandEnabled(CommandId id) { return commandEntry(id)->isEnabled(); }
    bool portActive() const { return m_portActive; }
    void setFillingControls(bool filling) { m_filling = filling; }
    QWidget* chartView() const { return m_chartView; }
    // Runs item `index` of a menu array with the caption the menu would give it; false when no
    // handler is installed or the access check of a guarded command refuses.
    bool runArrayCommand(CommandId id, int index, const QString& caption);
    bool hasArrayCommand(CommandId id) const { return m_arrayHandlers.count(id) > 0; }
    // The atlas names of the last refresh, in menu order, and the number of refreshes.
    const QStringList& atlasMenuNames() const { return m_atlasMenuNames; }
    int atlasMenuRefreshes() const { return m_atlasMenuRefreshes; }
    int colourApplications() const { return m_colourApplications; }

private:
    AppState& m_state;
    std::unique_ptr<QWidget> m_owner;
    ShellState m_shell;
    WindowRegistry m_windows;
    std::map<CommandId, QAction*> m_entries;
    std::map<CommandId, std::function<void()>> m_handlers;
    std::map<CommandId, ArrayCommand> m_arrayHandlers;
    QStringList m_atlasMenuNames;
    int m_atlasMenuRefreshes = 0;
    std::function<bool()> m_accessCheck;
    QPointer<QWidget> m_chartView;
    bool m_filling = false;
    bool m_portActive = false;
    int m_colourApplications = 0;
};

} // namespace zephrune
