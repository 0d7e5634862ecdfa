#pragma once

#include "engine/outcome.h"
#include "ui/window_services.h"

#include <QObject>
#include <QStringList>

namespace zephrune {

struct AppState;
class WindowShell;

// The main window's commands for the password, the colours, day and night, the copyright notice
// and the unexpected-error recovery, and the access check of every guarded command:
// - every guarded command of the command table runs `RequireProtectedAccess` first, whoever
//   installs its handler, and does nothing when access is refused;
// - `MauxDpasse` shows the creation window when no password is set, else the change window;
// - `Coloris` shows the colour window; after Apply or Defaults the shell's `coloursChanged` is
//   emitted (the chart redraws);
// - `Lynx` and `Taupe` switch to the night or day colours: the secondary windows unload, the
//   main window and every window that follows `coloursChanged` take the new colours;
// - `Droits` shows the copyright and licence notices;
// - the first activation of a first start offers to create a password, once, and only while none
//   is stored; the start is marked done in the write that stores the answer, so that an end
//   after it brings no offer back (an end before it does);
// - a later activation shows the unexpected-error window when an error is pending, then runs the
//   port description command (`DescriptionPort`, itself guarded) when the user chose to edit.
class GuardCommands : public QObject {
    Q_OBJECT
public:
    // The object names of the guarded menu entries, array items included.
    static const QStringList& guardedCommands();

    GuardCommands(WindowShell& shell, AppState& state, WindowServices services);

    // `RequireProtectedAccess` on the program's records.
    bool checkAccess();

    void showPasswordWindow();
    void askPasswordOnFirstRun();
    void showColours();
    // `Lynx` (true) and `Taupe` (false); `ApplyDayNightScheme`.
    void setNightVision(bool night);
    void showRights();
    // `ShowUnexpectedError` and what follows it.
    void showPendingError();

private:
    void tellSaveFailed(const Status& failure);

    WindowShell& m_shell;
    AppState& m_state;
    WindowServices m_services;
};

// Installs the password, colour, day and night, copyright and recovery commands and the access
// check of the guarded commands on `shell`. The commands live as long as the shell's owner.
GuardCommands* installGuardCommands(WindowShell& shell, AppState& state,
                                    const WindowServices& services);

} // namespace zephrune
