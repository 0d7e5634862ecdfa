// The echo-sounder menu installed on a scripted shell: its two guarded commands open the display
// and the offset dialog; the display window follows the language, the tooltips and the colours,
// and closes when the secondary windows unload.
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "observations/sounder_commands.h"
#include "observations/sounder_link.h"
#include "platform/depth_source.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

namespace zephrune {
namespace {

TEST(ObservationsInstall, TheSounderMenuOpensItsWindows) {
    QTemporaryDir folder;
    AppState state;
    state.paths = DataPaths::under(folder.path());
    state.language = Language::English;
    ApplyColourScheme(state.colours, 0.0F);
    ScriptedShell shell(state);
    ScriptedServices scripted;
    SounderLink link(SounderSettingsPaths::in(folder.path()),
                     [] { return std::make_unique<ScriptedSerialPort>(); });
    link.setIntervals({10, 10, 50});
    SounderCommands* commands = installEchoSounder(
        shell, state, scripted.services(), link,
        [] { return std::make_unique<ScriptedSerialPort>(); }, [] { return QStringList(); });
    EXPECT_TRUE(shell.windows().hasCloser(WindowId::EchoSounderDisplay));

    // The password check refuses: nothing opens.
    shell.setAccessCheck([] { return false; });
    EXPECT_FALSE(shell.runCommand(CommandId::NmeaSettings));
    EXPECT_EQ(commands->display(), nullptr);
    shell.setAccessCheck([] { return true; });

    // Without an active port too.
    ASSERT_TRUE(shell.runCommand(CommandId::NmeaSettings));
    ASSERT_NE(commands->display(), nullptr);
    EXPECT_TRUE(commands->display()->isVisible());
    ASSERT_TRUE(shell.runCommand(CommandId::NmeaSettings)); // the same window again
    auto* title = commands->display()->findChild<QLabel*>(QStringLiteral("Label17"));
    EXPECT_EQ(title->text(), QStringLiteral("Depth below Transducer"));
    state.language = Language::French;
    emit shell.languageSwitched(Language::French);
    EXPECT_EQ(title->text(), QStringLiteral("Profondeur sous le transducteur"));
    shell.windows().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(commands->display(), nullptr);

    // The offset dialog: no sounder device chosen, so no reading, and it says so.
    scripted.runDialog = [](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("Offset"));
        return static_cast<int>(QDialog::Rejected);
    };
    ASSERT_TRUE(shell.runCommand(CommandId::EchoSounderOffset));
    ASSERT_EQ(scripted.messages.requests().size(), 1U);
    EXPECT_EQ(scripted.messages.requests()[0].title,
              QStringLiteral("Réglage de l'offset du sondeur"));
}

// The recording's offset dialog: saved, it says so and the offset is stored; cancelled, not.
TEST(ObservationsInstall, TheTideGaugeOffsetDialogTellsWhetherItSaved) {
    QTemporaryDir folder;
    AppState state;
    state.paths = DataPaths::under(folder.path());
    ApplyColourScheme(state.colours, 0.0F);
    ScriptedServices scripted;
    ScriptedDepthSource sounder;
    sounder.queue(3.75F, 0.5F);
    scripted.runDialog = [](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("OffsetMaregraphe"));
        dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        return dialog.result();
    };
    EXPECT_TRUE(editTideGaugeOffset(state, scripted.services(), sounder, nullptr));
    EXPECT_FLOAT_EQ(state.preferences.tideGaugeSounderOffset, 0.5F);
    EXPECT_EQ(state.preferences.echoSounderOffset, kOffsetNotSet);
    scripted.runDialog = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
    EXPECT_FALSE(editTideGaugeOffset(state, scripted.services(), sounder, nullptr));
}

} // namespace
} // namespace zephrune
