#pragma once

#include "app/secondary_windows.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QDialog;

namespace zephrune {

struct AppState;
class ColourChooser;
class HelpService;
class MainWindow;
class MessageService;
class PasswordPrompt;

// The outside services of the password, colour and recovery commands.
struct GuardServices {
    MessageService& messages;
    HelpService& help;
    PasswordPrompt& prompt;
    ColourChooser& colourChooser;
    // Shows a modal dialog and returns its result; the program passes QDialog::exec.
    std::function<int(QDialog&)> runDialog;
};

// The main window's commands for the password, the colours, day and night, the copyright notice
// and the unexpected-error recovery, and the access check of every guarded command:
// - every command named in `guardedCommands()` runs `RequireProtectedAccess` first, whoever
//   registers its handler, and does nothing when access is refused;
// - `MauxDpasse` shows the creation window when no password is set, else the change window;
// - `Coloris` shows the colour window and redraws the chart after Apply or Defaults;
// - `Lynx` and `Taupe` switch to the night or day colours;
// - `Droits` shows the copyright and licence notices;
// - the first activation of a first start offers to create a password, once;
// - a later activation shows the unexpected-error window when an error is pending, then runs the
//   port description command (`DescriptionPort`, itself guarded) when the user chose to edit.
class GuardCommands : public QObject {
    Q_OBJECT
public:
    static const QStringList& guardedCommands();

    GuardCommands(MainWindow& window, AppState& state, GuardServices services);

    // `RequireProtectedAccess` on the program's records.
    bool requireProtectedAccess();

    void showPasswordWindow();
    void askPasswordOnFirstRun();
    void showColours();
    // `Lynx` (true) and `Taupe` (false); `ApplyDayNightScheme`.
    void setNightVision(bool night);
    void showRights();
    // `ShowUnexpectedError` and what follows it.
    void showPendingError();

    // The windows that close on a day and night or language switch.
    SecondaryWindows& secondaryWindows() { return m_secondaryWindows; }

    // Whether the fourth database's rows are shown in the colour window (the unlocked mode).
    std::function<bool()> fourthDatabaseShown;
    // Redraws the chart and its legend after the colours changed (colour window, night switch).
    std::function<void()> redrawChart;

private:
    // Saves the preferences; a failure is told in the current language (the settings then hold
    // for this run only).
    void savePreferencesOrTell();
    void tellSaveFailed();

    MainWindow& m_window;
    AppState& m_state;
    GuardServices m_services;
    SecondaryWindows m_secondaryWindows;
};

} // namespace zephrune
