#include "app/guard_commands.h"

#include "app/colour_window.h"
#include "app/password_windows.h"
#include "app/qt_password_prompt.h"
#include "app/rights_notice.h"
#include "app/unexpected_error_window.h"
#include "data/app_state.h"
#include "data/preferences.h"
#include "platform/clock.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "platform/settings_notice.h"
#include "ui/commands.h"
#include "ui/run_after_event.h"
#include "ui/settings_save.h"
#include "ui/shell_state.h"
#include "ui/window_registry.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QApplication>

namespace zephrune {

const QStringList& GuardCommands::guardedCommands() {
    static const QStringList kGuarded = [] {
        QStringList names;
        for (const CommandInfo& command : commandTable()) {
            if (!command.guarded) {
                continue;
            }
            const QString name = QString::fromLatin1(command.objectName);
            if (command.arraySize == 0) {
                names.append(name);
            }
            for (int i = 1; i <= command.arraySize; ++i) {
                names.append(name + QStringLiteral("(%1)").arg(i));
            }
        }
        return names;
    }();
    return kGuarded;
}

GuardCommands::GuardCommands(WindowShell& shell, AppState& state, WindowServices services)
    : QObject(shell.owner()), m_shell(shell), m_state(state), m_services(std::move(services)) {
    m_shell.setAccessCheck([this] { return checkAccess(); });
    m_shell.setCommand(CommandId::Password, [this] { showPasswordWindow(); });
    m_shell.setCommand(CommandId::ChartColours, [this] { showColours(); });
    m_shell.setCommand(CommandId::NightVisionOn, [this] { setNightVision(true); });
    m_shell.setCommand(CommandId::NightVisionOff, [this] { setNightVision(false); });
    m_shell.setCommand(CommandId::Copyrights, [this] { showRights(); });
    connect(&m_shell, &WindowShell::firstRunStarted, this, &GuardCommands::askPasswordOnFirstRun);
    connect(&m_shell, &WindowShell::activationEnded, this, &GuardCommands::showPendingError);
}

GuardCommands* installGuardCommands(WindowShell& shell, AppState& state,
                                    const WindowServices& services) {
    return new GuardCommands(shell, state, services);
}

bool GuardCommands::checkAccess() {
    return RequireProtectedAccess(m_state, m_shell.shellState(), m_services.passwordPrompt,
                                  m_shell.owner());
}

void GuardCommands::showPasswordWindow() {
    PasswordWindowServices services{m_state, m_shell.shellState().protectedAccessGranted,
                                    m_services.messages, m_services.help};
    if (!m_state.preferences.databasePassword.isSet()) {
        CreationPasswordWindow window(services, m_shell.owner());
        m_services.run(window);
    } else {
        EditionPasswordWindow window(services, m_shell.owner());
        m_services.run(window);
    }
    m_shell.owner()->update();
}

void GuardCommands::askPasswordOnFirstRun() {
    // What the first start sets up besides the password: the tidal-stream viewer starts in the
    // zone of each atlas's reference port; the offer is made once, whatever the user did in the
    // window.
    const auto firstStartDone = [](PreferencesState& preferences) {
        preferences.streamSavedDisplayZone = kNoStreamDisplayZone;
        preferences.firstRunPending = false;
    };
    // A stored password is changed only by someone who gives it: once one is stored (a first
    // start ended after it stored it), the offer never shows again.
    if (!m_state.preferences.databasePassword.isSet()) {
        QApplication::beep();
        {
            PasswordWindowServices services{m_state, m_shell.shellState().protectedAccessGranted,
                                            m_services.messages, m_services.help};
            CreationPasswordWindow window(services, m_shell.owner());
            // The first start is done in the very write that stores the answer.
            window.setStoredWith(firstStartDone);
            m_services.run(window);
        }
        // The program's end closed the window: an answer stored before it has marked the first
        // start done; with none, the offer comes again at the next start.
        if (programEndBegun()) {
            return;
        }
        m_shell.owner()->update();
        QApplication::beep();
    }
    firstStartDone(m_state.preferences);
    saveSettingsOrTell(m_state, m_services.messages, SaveNotice::EveryFailure);
}

void GuardCommands::showColours() {
    // The unlocked mode shows the fourth database's rows.
    const bool fourth = m_state.readOnlyDatabasesUnlocked;
    bool changed = false;
    {
        ColoursWindow window(m_state, m_services.colourChooser, fourth, m_shell.owner());
        new HelpKey(&window, m_services.help, kHelpTopicColours);
        changed = m_services.run(window) == QDialog::Accepted;
        if (changed && window.saveFailed()) {
            tellSaveFailed(window.saveStatus());
        }
    }
    if (changed) {
        m_shell.announceColoursChanged();
    }
    m_shell.owner()->update();
}

void GuardCommands::setNightVision(bool night) {
    if (m_shell.fillingControls()) {
        return;
    }
    // The switch closes and recolours the windows: not under a dialog, message or clock that one
    // of them runs, nor once the program ends.
    afterNestedLoops(this, [this, night] {
        if (m_shell.owner() != nullptr && isProgramEnding(*m_shell.owner())) {
            return;
        }
        m_shell.commandEntry(CommandId::NightVisionOn)->setChecked(night);
        m_shell.commandEntry(CommandId::NightVisionOff)->setChecked(!night);
        m_state.preferences.dayNightScheme = night ? 1.0f : 0.0f;
        saveSettingsOrTell(m_state, m_services.messages, SaveNotice::EveryFailure);
        // The program's end began while a failure was told: the windows are not rebuilt.
        if (programEndBegun()) {
            return;
        }
        // `ApplyDayNightScheme`.
        recolourForScheme(m_state);
        m_shell.windows().unloadAll();
        m_shell.applyColours();
    });
}

void GuardCommands::tellSaveFailed(const Status& failure) {
    // These windows change a setting at the user's explicit request: each failure is told.
    bool told = false;
    tellSettingsNotSaved(m_services.messages, settingsNotSavedMessage(m_state, failure), told);
}

void GuardCommands::showRights() {
    MessageRequest request;
    request.title = kProgramVersionTitle + QLatin1Char(' ');
    request.text = rightsNoticeText(m_state.language);
    request.icon = MessageIcon::Information;
    request.helpTopic = kHelpTopicStart;
    m_services.messages.show(request);
}

void GuardCommands::showPendingError() {
    if (!m_state.recovery.takePendingError()) {
        return;
    }
    {
        UnexpectedErrorWindow window(m_state, m_services.help, m_shell.owner());
        m_services.run(window);
    }
    if (m_state.recovery.editPortAfterError && !programEndBegun()) {
        // The port description command clears the request first and asks for the password
        // when one is set and not yet given.
        m_state.recovery.editPortAfterError = false;
        m_shell.commandEntry(CommandId::EditPort)->trigger();
    }
}

} // namespace zephrune
