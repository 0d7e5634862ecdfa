// The atlas root is held only while the program works in it: during the start's recovery, an atlas
// command, and a wizard or the import for as long as its pages are open. Idle, the program keeps
// no descriptor on the root (a stick that holds it can be unmounted), and another instance takes
// it at once.
#include "data/app_state.h"
#include "data/atlas_kill_fixture.h"
#include "data/atlas_root_lock.h"
#include "data/preferences.h"
#include "streams/atlas_root_check.h"
#include "streams/atlas_wizard.h"
#include "streams/streams_install.h"
#include "support/open_descriptors.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace zephrune {
namespace {

using testing::descriptorsOpenOn;

class AtlasRootIdleTest : public ::testing::Test {
protected:
    AtlasRootIdleTest() : commands(top.path()) {
        EXPECT_TRUE(commands.make());
        root = commands.root();
        state.paths = DataPaths::under(top.filePath(QStringLiteral("data")));
        QDir().mkpath(state.paths.portsFolder);
        state.preferences = defaultPreferences(state.paths);
        state.preferences.streamAtlasFolder = root.toStdString();
        state.language = Language::English;
        installStreams(shell, state, scripted.services());
        shell.setAccessCheck([] { return true; });
        shell.windows().setCloser(WindowId::StreamAtlasViewer, [] {});
    }

    // Whether the root is free for another instance now (it takes it and lets it go).
    bool freeForAnother() const {
        AtlasRootLock another;
        const bool taken = another.hold(root) == AtlasRootLock::Hold::Held;
        another.release();
        return taken;
    }

    QTemporaryDir top;
    test::AtlasCommands commands;
    QString root;
    AppState state;
    ScriptedServices scripted;
    ScriptedShell shell{state};
};

TEST_F(AtlasRootIdleTest, TheStartLetsTheRootGoOnceRecovered) {
    emit shell.preferencesLoaded();
    QCoreApplication::processEvents();
    EXPECT_EQ(descriptorsOpenOn(root), 0);
    EXPECT_FALSE(state.atlasRootLock.holds(root));
    EXPECT_TRUE(freeForAnother());
}

// Each wizard holds the root while its first page is open (another instance is refused it), and
// lets it go when it closes; the deletion lets it go when it is done.
TEST_F(AtlasRootIdleTest, ACommandHoldsTheRootWhileItWorksAndLetsItGoAfter) {
    struct Case {
        const char* command;
        int answers; // the messages answered Ok before the page opens
        std::function<void()> run;
    };
    const Case cases[] = {
        {"new atlas", 1, [this] { shell.runCommand(CommandId::NewStreamAtlas); }},
        {"edit", 1,
         [this] { shell.runArrayCommand(CommandId::EditStreamAtlas, 1, QStringLiteral("alpha")); }},
        {"import", 0, [this] { shell.runCommand(CommandId::ImportStreamAtlas); }},
    };
    for (const Case& command : cases) {
        SCOPED_TRACE(command.command);
        scripted.messages.clear();
        for (int i = 0; i < command.answers; ++i) {
            scripted.messages.queue(MessageAnswer::Ok);
        }
        int pages = 0;
        int descriptorsWhileOpen = -1;
        bool freeWhileOpen = true;
        scripted.runDialog = [&](QDialog& dialog) {
            ++pages;
            descriptorsWhileOpen = descriptorsOpenOn(root);
            freeWhileOpen = freeForAnother();
            dialog.reject();
            return 0;
        };
        command.run();
        EXPECT_EQ(pages, 1);
        EXPECT_EQ(descriptorsWhileOpen, 1);
        EXPECT_FALSE(freeWhileOpen);
        EXPECT_EQ(descriptorsOpenOn(root), 0);
        EXPECT_TRUE(freeForAnother());
    }

    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::Ok);
    EXPECT_TRUE(shell.runArrayCommand(CommandId::RemoveStreamAtlas, 2, QStringLiteral("Zulu")));
    EXPECT_FALSE(QDir(root + QStringLiteral("/Zulu")).exists());
    EXPECT_EQ(descriptorsOpenOn(root), 0);
    EXPECT_TRUE(freeForAnother());
}

} // namespace
} // namespace zephrune
