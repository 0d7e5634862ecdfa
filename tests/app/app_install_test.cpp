// The main window's areas installed on a scripted shell: the chart and the password, colour and
// recovery commands follow the shell's moments, whatever the port.
#include "app/chart_wiring.h"
#include "app/guard_commands.h"
#include "app/unexpected_error_window.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/password_digest.h"
#include "data/port_save.h"
#include "data/preferences.h"
#include "ports/port_form_command.h"
#include "ports/ports_install.h"
#include "support/port_form_fixture.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

class AppInstallTest : public ::testing::Test {
protected:
    // Each test gets an empty temporary folder with a ports folder, English, default preferences,
    // and the colour scheme at 0.0, the value the night switch replaces with 1.0.
    AppInstallTest() {
        state.paths = DataPaths::under(folder.path());
        QDir().mkpath(state.paths.portsFolder);
        state.language = Language::English;
        state.preferences = defaultPreferences(state.paths);
        ApplyColourScheme(state.colours, 0.0f);
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    // Members are built in declaration order, so state exists before the shell that is given it.
    ScriptedShell shell{state};
};

TEST_F(AppInstallTest, TheChartFollowsLanguageTooltipsAndColours) {
    // The view must land in the shell's chart area, with its hint in the state's language.
    ChartView* chart = installChartView(shell, state, scripted.services());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(shell.chartView(), chart);
    const QString englishHint =
        QStringLiteral("Left button to select a station, right button to adjust map settings");
    EXPECT_EQ(chart->toolTip(), englishHint);

    // The state's language is set before the signal, so whatever reads it on languageSwitched sees
    // French.
    state.language = Language::French;
    emit shell.languageSwitched(Language::French);
    EXPECT_TRUE(chart->toolTip().startsWith(QStringLiteral("Clic gauche")));
    emit shell.toolTipsSwitched(false);
    EXPECT_EQ(chart->toolTip(), QString());

    // No chart is drawn: the picture is all of the background colour (ChartPicture), which follows
    // the colour table on every change.
    chart->resize(100, 80);
    // applyColours emits coloursChanged, and the centre pixel of the 100 x 80 view must then show
    // the new background colour.
    state.colours[ColourEntry::ChartPicture] = rgb(10, 20, 30);
    shell.applyColours();
    EXPECT_EQ(chart->grab().toImage().pixelColor(50, 40), QColor(10, 20, 30));
}

TEST_F(AppInstallTest, GuardCommandsNeedNoPortAndTheNightSwitchUnloadsTheWindows) {
    // The guard commands are enabled with no active port.
    installGuardCommands(shell, state, scripted.services());
    for (CommandId id : {CommandId::Password, CommandId::ChartColours, CommandId::NightVisionOn,
                         CommandId::NightVisionOff, CommandId::Copyrights}) {
        EXPECT_TRUE(shell.commandEnabled(id)) << commandName(id).toStdString();
    }
    QStringList closed;
    // DailyTideGraph (unload order 6) closes before TideTablePrinting (19), and only the printing
    // window's closer sees unloadingWindows true, recorded as 1.
    shell.windows().setCloser(WindowId::DailyTideGraph, [&] { closed << "Quotidienne"; });
    shell.windows().setCloser(WindowId::TideTablePrinting, [&] {
        closed << QStringLiteral("ImpressionAnnuaire %1").arg(shell.windows().unloadingWindows());
    });
    // The night switch unloads the windows, applies the colours once, stores scheme 1.0 and moves
    // the check mark.
    ASSERT_TRUE(shell.runCommand(CommandId::NightVisionOn));
    EXPECT_EQ(closed, QStringList({"Quotidienne", "ImpressionAnnuaire 1"}));
    EXPECT_EQ(shell.colourApplications(), 1);
    EXPECT_EQ(state.preferences.dayNightScheme, 1.0f);
    EXPECT_TRUE(shell.commandEntry(CommandId::NightVisionOn)->isChecked());
    EXPECT_FALSE(shell.commandEntry(CommandId::NightVisionOff)->isChecked());
}

// F1 in the colour window opens its own page.
TEST_F(AppInstallTest, FOneInTheColourWindowOpensItsTopic) {
    installGuardCommands(shell, state, scripted.services());
    // The dialog is shown and waited on until active so that F1 reaches it, then answered with
    // Rejected.
    scripted.runDialog = [](QDialog& dialog) {
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(&dialog, Qt::Key_F1);
        return static_cast<int>(QDialog::Rejected);
    };
    ASSERT_TRUE(shell.runCommand(CommandId::ChartColours));
    // 320 is the colour window's help page.
    EXPECT_EQ(scripted.help.lastTopic(), 320);
}

TEST_F(AppInstallTest, GuardedCommandsAskForThePasswordOncePerRun) {
    installGuardCommands(shell, state, scripted.services());
    // The password is stored as a digest of "Amer". The prompt answers come from the queue.
    state.preferences.databasePassword = MakePasswordDigest(QStringLiteral("Amer"));
    int exports = 0;
    shell.setCommand(CommandId::ExportPorts, [&] { ++exports; });
    int colours = 0;
    shell.setCommand(CommandId::Copyrights, [&] { ++colours; }); // not guarded: never asks

    // The wrong case is refused, so the guarded command does not run. The unguarded command runs
    // without asking. After "Amer" is accepted, the next export asks nothing, which is why asked()
    // is 2.
    scripted.passwordPrompt.queue(QStringLiteral("amer")); // case counts
    EXPECT_FALSE(shell.runCommand(CommandId::ExportPorts));
    EXPECT_TRUE(shell.runCommand(CommandId::Copyrights));
    scripted.passwordPrompt.queue(QStringLiteral("Amer"));
    EXPECT_TRUE(shell.runCommand(CommandId::ExportPorts));
    EXPECT_TRUE(shell.runCommand(CommandId::ExportPorts));
    EXPECT_EQ(exports, 2);
    EXPECT_EQ(colours, 1);
    EXPECT_EQ(scripted.passwordPrompt.asked(), 2);
    EXPECT_TRUE(shell.shellState().protectedAccessGranted);
}

TEST_F(AppInstallTest, TheUnexpectedErrorWindowsEditButtonOpensTheActivePortsForm) {
    // The fixture's port "Own Bay" is made the active port before the areas are installed.
    testing::writePortFormFixture(state);
    state.language = Language::English;
    state.preferences.activePortIndex =
        static_cast<std::int16_t>(findPortNamed(state.portList, "Own Bay"));
    ASSERT_TRUE(activateStoredPort(state).ok());
    installGuardCommands(shell, state, scripted.services());
    installPortForms(shell, state, scripted.services(), {});
    QStringList shown;
    // The runner clicks Edit in the error window and records the port form's name field, then
    // cancels the form. Each dialog returns the result its button set.
    scripted.runDialog = [&](QDialog& dialog) {
        if (qobject_cast<UnexpectedErrorWindow*>(&dialog) != nullptr) {
            shown << QStringLiteral("error");
            dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click(); // Edit
        } else if (auto* form = qobject_cast<PortForm*>(&dialog)) {
            shown << form->findChild<QLineEdit*>(QStringLiteral("Text44"))->text();
            form->findChild<QPushButton*>(QStringLiteral("Command2"))->click(); // Cancel
        }
        return dialog.result();
    };
    // Recovery leaves an unexpected error pending, and activationEnded shows it. Its Edit button
    // must open the active port's form and clear editPortAfterError.
    state.recovery.closeCalculationForms();
    emit shell.activationEnded();
    EXPECT_EQ(shown, QStringList({"error", "Own Bay"}));
    EXPECT_FALSE(state.recovery.editPortAfterError);
}

// The ports area's one install call installs each of its windows: the port form's two commands
// and its opener of a new port on the chart, the export and the import of the port directory.
TEST_F(AppInstallTest, ThePortsAreaInstallsEachOfItsWindows) {
    // One call must enable all four port commands and install the new-port opener used by the
    // chart.
    installPorts(shell, state, scripted.services());
    for (CommandId id : {CommandId::EditPort, CommandId::NewPort, CommandId::ExportPorts,
                         CommandId::ImportPorts}) {
        EXPECT_TRUE(shell.commandEnabled(id)) << commandName(id).toStdString();
    }
    EXPECT_TRUE(static_cast<bool>(shell.newPortOpener()));
}

} // namespace
} // namespace zephrune
