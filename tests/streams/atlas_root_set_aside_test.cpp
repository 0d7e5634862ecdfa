// A stored atlas root whose relative text leads out of the data folder (an earlier version's
// "../../outside") is set aside at load: the start neither recovers nor cleans the folder it would
// name, the sample root does not take its place, and the text is stored back as it was.
#include "data/app_state.h"
#include "data/atlas_kill_fixture.h"
#include "data/data_folder.h"
#include "data/preferences.h"
#include "streams/atlas_root_check.h"
#include "streams/streams_install.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

TEST(AtlasRootSetAside, TheStartLeavesAFolderOutOfTheDataFolderAlone) {
    QTemporaryDir top;
    test::AtlasCommands commands(top.path());
    ASSERT_TRUE(commands.make());
    const QString outside = commands.root(); // ".../top/Tidal Stream Maps"
    // What the start would clean there: the wizard's work folder.
    ASSERT_TRUE(startNewAtlasWork(outside).ok());
    ASSERT_TRUE(QFileInfo::exists(atlasWorkFolderPath(outside)));
    const auto before = test::treeOf(outside);

    AppState state;
    state.language = Language::English;
    state.paths = DataPaths::under(top.filePath(QStringLiteral("a/b/data")));
    ASSERT_TRUE(QDir().mkpath(state.paths.portsFolder));
    // The shipped sample root, which a start with no root takes.
    const QString sample = sampleAtlasRootPath(state.paths);
    ASSERT_TRUE(commands.makeAtlas(sample, QStringLiteral("Iroise"), {0.0f}));
    ASSERT_TRUE(writeAtlasCatalogue(sample, {{"Iroise", "Le Conquet"}}).ok());
    PreferencesState earlier = defaultPreferences(state.paths);
    earlier.streamAtlasFolder = "../../../Tidal Stream Maps";
    ASSERT_TRUE(SavePreferences(state.paths, earlier).ok());
    state.preferences = *LoadPreferences(state.paths);

    ScriptedServices scripted;
    ScriptedShell shell{state};
    installStreams(shell, state, scripted.services());
    emit shell.preferencesLoaded();
    QCoreApplication::processEvents();

    EXPECT_EQ(decideAtlasRootAtStart(state), QString());
    EXPECT_EQ(state.preferences.streamAtlasFolder, "");
    EXPECT_TRUE(scripted.messages.requests().empty());
    EXPECT_EQ(test::treeOf(outside), before);
    // The next save stores the text as it was.
    ASSERT_TRUE(SavePreferences(state.paths, state.preferences).ok());
    const PreferencesState again = *LoadPreferences(state.paths);
    ASSERT_EQ(again.setAsideFolders.size(), 1u);
    EXPECT_EQ(again.setAsideFolders[0].stored, "../../../Tidal Stream Maps");
}

} // namespace
} // namespace zephrune
