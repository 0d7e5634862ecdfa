#include "app/guard_commands.h"

#include "app/colour_window.h"
#include "app/main_window.h"
#include "app/password_prompt.h"
#include "app/password_windows.h"
#include "app/rights_notice.h"
#include "app/unexpected_error_window.h"
#include "data/app_state.h"
#include "platform/clock.h"
#include "platform/message_service.h"
#include "platform/settings_notice.h"

#include <QAction>
#include <QApplication>

namespace zephrune {

const QStringList& GuardCommands::guardedCommands() {
    static const QStringList kGuarded = [] {
        QStringList names = {QStringLiteral("SondierControle"),
                             QStringLiteral("Neumeua"),
                             QStringLiteral("Ofset"),
                             QStringLiteral("DescriptionPort"),
                             QStringLiteral("NouveauPort"),
                             QStringLiteral("ImportationPort"),
                             QStringLiteral("ExporterPort"),
                             QStringLiteral("ChercheMaregraph"),
                             QStringLiteral("NouveauMaregraf"),
                             QStringLiteral("SondeAutomatique"),
                             QStringLiteral("Exztractor"),
                             QStringLiteral("RepertoireAtlasCourant"),
                             QStringLiteral("NouveauSiteCarteCourant"),
                             QStringLiteral("ImporteAtlas")};
        for (const char* array : {"EditionAtlasCourant", "VireCetAtlas"}) {
            for (int i = 1; i <= 30; ++i) {
                names.append(QString::fromLatin1(array) + QStringLiteral("(%1)").arg(i));
            }
        }
        return names;
    }();
    return kGuarded;
}

GuardCommands::GuardCommands(MainWindow& window, AppState& state, GuardServices services)
    : QObject(&window), m_window(window), m_state(state), m_services(std::move(services)) {
    m_window.setCommandGuard([this](const QString& name) {
        return !guardedCommands().contains(name) || requireProtectedAccess();
    });
    m_window.setCommand(QStringLiteral("MauxDpasse"), [this] { showPasswordWindow(); });
    m_window.setCommand(QStringLiteral("Coloris"), [this] { showColours(); });
    m_window.setCommand(QStringLiteral("Lynx"), [this] { setNightVision(true); });
    m_window.setCommand(QStringLiteral("Taupe"), [this] { setNightVision(false); });
    m_window.setCommand(QStringLiteral("Droits"), [this] { showRights(); });
    m_window.startupHooks().firstRunPassword = [this] { askPasswordOnFirstRun(); };
    m_window.startupHooks().showPendingError = [this] { showPendingError(); };
    m_state.recovery.setMainWindowReset([this] {
        m_window.show();
        m_window.raise();
    });
}

bool GuardCommands::requireProtectedAccess() {
    return RequireProtectedAccess(m_state, m_window.shellState(), m_services.prompt, &m_window);
}

void GuardCommands::showPasswordWindow() {
    PasswordWindowServices services{m_state, m_window.shellState().protectedAccessGranted,
                                    m_services.messages, m_services.help};
    if (!m_state.preferences.databasePassword.isSet()) {
        CreationPasswordWindow window(services, &m_window);
        m_services.runDialog(window);
    } else {
        EditionPasswordWindow window(services, &m_window);
        m_services.runDialog(window);
    }
    m_window.update();
}

void GuardCommands::askPasswordOnFirstRun() {
    QApplication::beep();
    {
        PasswordWindowServices services{m_state, m_window.shellState().protectedAccessGranted,
                                        m_services.messages, m_services.help};
        CreationPasswordWindow window(services, &m_window);
        m_services.runDialog(window);
    }
    m_window.update();
    QApplication::beep();
    // The tidal-stream viewer starts in the computer's zone.
    m_state.preferences.streamSavedDisplayZone = m_window.shellState().computerZone;
    // The offer is made once, whatever the user did in the window.
    m_state.preferences.firstRunPending = false;
    savePreferencesOrTell();
}

void GuardCommands::showColours() {
    const bool fourth = fourthDatabaseShown && fourthDatabaseShown();
    bool changed = false;
    {
        ColoursWindow window(m_state, m_services.colourChooser, fourth, &m_window);
        changed = m_services.runDialog(window) == QDialog::Accepted;
        if (changed && window.saveFailed()) {
            tellSaveFailed();
        }
    }
    if (changed && redrawChart) {
        redrawChart();
    }
    m_window.update();
}

void GuardCommands::setNightVision(bool night) {
    if (m_window.fillingControls()) {
        return;
    }
    m_window.menuEntry(QStringLiteral("Lynx"))->setChecked(night);
    m_window.menuEntry(QStringLiteral("Taupe"))->setChecked(!night);
    m_state.preferences.dayNightScheme = night ? 1.0f : 0.0f;
    savePreferencesOrTell();
    // `ApplyDayNightScheme`.
    applyColourScheme(m_state);
    m_secondaryWindows.unloadAll();
    m_window.applyColours();
    if (redrawChart) {
        redrawChart();
    }
}

void GuardCommands::savePreferencesOrTell() {
    if (!savePreferences(m_state).ok()) {
        tellSaveFailed();
    }
}

void GuardCommands::tellSaveFailed() {
    // These windows change a setting at the user's explicit request: each failure is told.
    bool told = false;
    tellSettingsNotSaved(m_services.messages, m_state.language, preferencesPath(m_state.paths),
                         told);
}

void GuardCommands::showRights() {
    MessageRequest request;
    request.title = QStringLiteral("Zephrune 7.00 ");
    request.text = rightsNoticeText(m_state.language);
    request.icon = MessageIcon::Information;
    request.helpTopic = 2;
    m_services.messages.show(request);
}

void GuardCommands::showPendingError() {
    if (!m_state.recovery.takePendingError()) {
        return;
    }
    {
        UnexpectedErrorWindow window(m_state, m_services.help, &m_window);
        m_services.runDialog(window);
    }
    if (m_state.recovery.editPortAfterError) {
        // The port description command clears the request first and asks for the password
        // when one is set and not yet given.
        m_state.recovery.editPortAfterError = false;
        m_window.menuEntry(QStringLiteral("DescriptionPort"))->trigger();
    }
}

} // namespace zephrune
