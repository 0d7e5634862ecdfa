// Two instances of the program on one atlas root (two data folders naming it: a data folder
// copied, two accounts sharing an atlas folder). The other instance is a lock of its own on the
// root, as a second process holds it (the kill tests run it as one): while it holds the root, this
// instance's start neither recovers nor cleans the root, and each atlas command that writes it
// says that the atlases are in use, in the current language, and changes nothing; once the other
// ends, the start recovers the root and the commands run as before.
#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/atlas_kill_fixture.h"
#include "data/atlas_root_lock.h"
#include "data/change_journal.h"
#include "data/preferences.h"
#include "platform/help_topics.h"
#include "streams/atlas_root_check.h"
#include "streams/atlas_root_dialog.h"
#include "streams/atlas_wizard.h"
#include "streams/streams_install.h"
#include "support/kill_child.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zephrune {
namespace {

using testing::killedInChild;
using testing::killSelf;

// The words every refusal holds, in each language.
const QString kInUseFrench = QStringLiteral("utilisés par une autre instance du programme");
const QString kInUseEnglish = QStringLiteral("in use by another instance of the program");
// The words of a refusal by a holder that cannot be proved to be another instance (it does not bear
// the holder's mark: an earlier edition, another program).
const QString kUnprovedFrench = QStringLiteral("rien ne prouve qu'une autre instance du programme");
const QString kUnprovedEnglish = QStringLiteral("nothing proves that another instance");

class AtlasSecondInstanceTest : public ::testing::Test {
protected:
    AtlasSecondInstanceTest() : commands(top.path()) {
        EXPECT_TRUE(commands.make());
        root = commands.root();
        state.paths = DataPaths::under(top.filePath(QStringLiteral("data")));
        QDir().mkpath(state.paths.portsFolder);
        state.preferences = defaultPreferences(state.paths);
        state.preferences.streamAtlasFolder = root.toStdString();
        installStreams(shell, state, scripted.services());
        shell.setAccessCheck([] { return true; });
        shell.windows().setCloser(WindowId::StreamAtlasViewer, [] {});
        scripted.runDialog = [](QDialog& dialog) {
            ADD_FAILURE() << "unscripted dialog " << dialog.objectName().toStdString();
            return 0;
        };
    }

    // The first instance's edit of "alpha", stopped in the middle of its commit (the old atlas
    // put aside, the new one moved in, the catalogue not yet replaced): the root as the first
    // instance leaves it while it writes. Its journal, its staged catalogue, the build and the
    // wizard's work folder are all there.
    void stopAnEditMidway() {
        ASSERT_TRUE(killedInChild([this] {
            AtlasBuildSeams seams;
            seams.observe = [](ChangeStep step, int index) {
                if (step == ChangeStep::FolderMoved && index == 1) {
                    killSelf();
                }
            };
            commands.editAtlas(seams);
        }));
        ASSERT_TRUE(QFileInfo::exists(changeJournalPath(root)));
        ASSERT_TRUE(QFileInfo::exists(atlasWorkFolderPath(root)));
    }

    QTemporaryDir top;
    test::AtlasCommands commands;
    QString root;
    AppState state;
    ScriptedServices scripted;
    ScriptedShell shell{state};
};

TEST_F(AtlasSecondInstanceTest, TheStartLeavesARootAnotherInstanceHoldsAndRecoversItOnceFree) {
    stopAnEditMidway();
    AtlasRootLock otherInstance;
    ASSERT_EQ(otherInstance.hold(root), AtlasRootLock::Hold::Held);
    const auto before = test::treeOf(root);

    AtlasWizard wizard(shell, state, scripted.services());
    EXPECT_EQ(checkAtlasRootAtStart(shell, state, scripted.services(), wizard), 0);
    // The program's own start, at the first activation that loads the preferences.
    installAtlasRootCheck(shell, state, scripted.services(), wizard);
    emit shell.preferencesLoaded();
    QCoreApplication::processEvents();
    EXPECT_TRUE(scripted.messages.requests().empty());
    EXPECT_EQ(test::treeOf(root), before);
    EXPECT_FALSE(state.atlasRootLock.holds(root));

    // The other instance ends: the next start recovers the root as before.
    otherInstance.release();
    scripted.messages.queue(MessageAnswer::Ok);
    EXPECT_EQ(checkAtlasRootAtStart(shell, state, scripted.services(), wizard), 0);
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("achevée")));
    EXPECT_FALSE(QFileInfo::exists(changeJournalPath(root)));
    EXPECT_FALSE(QFileInfo::exists(atlasWorkFolderPath(root)));
    EXPECT_EQ(commands.problems(), std::vector<std::string>{});
    // The root was held while it was recovered, and no longer: the other instance may take it.
    EXPECT_FALSE(state.atlasRootLock.holds(root));
    EXPECT_EQ(otherInstance.hold(root), AtlasRootLock::Hold::Held);
}

// Every command that writes the root: new atlas, edit, import, delete, and the choice of the root
// (here, of the root in use, from another one).
// Held by another instance (its lock bears the holder's mark), each command says the atlases are
// in use; held by what bears no mark (an earlier edition, another program's flock of the folder),
// it says what could not be proved, never that another instance uses them; neither changes
// anything.
TEST_F(AtlasSecondInstanceTest, EveryAtlasCommandSaysTheAtlasesAreInUseAndChangesNothing) {
    stopAnEditMidway();
    const QString elsewhere = top.filePath(QStringLiteral("elsewhere/Cartes de courant"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const auto before = test::treeOf(top.path());

    struct Case {
        const char* command;
        int helpTopic;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"new atlas", kHelpTopicNewAtlas, [this] { shell.runCommand(CommandId::NewStreamAtlas); }},
        {"edit", kHelpTopicEditAtlas,
         [this] { shell.runArrayCommand(CommandId::EditStreamAtlas, 1, QStringLiteral("alpha")); }},
        {"import", kHelpTopicAtlasImport,
         [this] { shell.runCommand(CommandId::ImportStreamAtlas); }},
        {"delete", kHelpTopicAtlasDeletion,
         [this] {
             shell.runArrayCommand(CommandId::RemoveStreamAtlas, 2, QStringLiteral("Zulu"));
         }},
        {"atlas folder", AtlasRootDialog::kHelpTopic,
         [this, elsewhere] {
             state.preferences.streamAtlasFolder = elsewhere.toStdString();
             scripted.runDialog = [this](QDialog& dialog) {
                 auto* rootDialog = qobject_cast<AtlasRootDialog*>(&dialog);
                 EXPECT_NE(rootDialog, nullptr);
                 if (rootDialog != nullptr) {
                     rootDialog->openFolderInList(root);
                     rootDialog->selectRoot();
                 }
                 return dialog.result();
             };
             shell.runCommand(CommandId::StreamAtlasFolder);
             EXPECT_EQ(state.preferences.streamAtlasFolder, elsewhere.toStdString());
             state.preferences.streamAtlasFolder = root.toStdString();
             scripted.runDialog = [](QDialog& dialog) {
                 ADD_FAILURE() << "unscripted dialog " << dialog.objectName().toStdString();
                 return 0;
             };
         }},
    };
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "another instance" : "a holder without the mark");
        AtlasRootLock otherInstance;
        int unmarked = -1;
        if (marked) {
            ASSERT_EQ(otherInstance.hold(root), AtlasRootLock::Hold::Held);
        } else {
            unmarked =
                ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(unmarked, 0);
            ASSERT_EQ(::flock(unmarked, LOCK_EX | LOCK_NB), 0);
        }
        for (const Language language : {Language::French, Language::English}) {
            for (const Case& command : cases) {
                SCOPED_TRACE(std::string(command.command) +
                             (language == Language::French ? " (fr)" : " (en)"));
                state.language = language;
                scripted.messages.clear();
                command.run();
                ASSERT_EQ(scripted.messages.requests().size(), 1u);
                const MessageRequest& told = scripted.messages.requests()[0];
                const bool french = language == Language::French;
                const QString inUse = french ? kInUseFrench : kInUseEnglish;
                const QString unproved = french ? kUnprovedFrench : kUnprovedEnglish;
                EXPECT_TRUE(told.text.contains(marked ? inUse : unproved))
                    << told.text.toStdString();
                EXPECT_FALSE(told.text.contains(marked ? unproved : inUse))
                    << told.text.toStdString();
                EXPECT_TRUE(told.text.contains(QDir::toNativeSeparators(root)));
                EXPECT_EQ(told.helpTopic, command.helpTopic);
                EXPECT_EQ(told.buttons, MessageButtons::Ok);
                EXPECT_EQ(test::treeOf(top.path()), before);
                EXPECT_FALSE(state.atlasRootLock.holds(root));
            }
        }
        if (unmarked >= 0) {
            ::close(unmarked);
        }
    }

    // Once the other has ended, the commands write the root again, after its recovery.
    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::Ok); // the interrupted edit, completed
    scripted.messages.queue(MessageAnswer::Ok); // delete "Zulu"
    EXPECT_TRUE(shell.runArrayCommand(CommandId::RemoveStreamAtlas, 2, QStringLiteral("Zulu")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Zulu")));
}

// The lock follows the root chosen: the former root is free for another instance at once, and the
// new one is held while it is stored, then let go as every root the program does not work in.
TEST_F(AtlasSecondInstanceTest, TheLockFollowsTheChosenRoot) {
    AtlasWizard wizard(shell, state, scripted.services());
    checkAtlasRootAtStart(shell, state, scripted.services(), wizard);
    ASSERT_FALSE(state.atlasRootLock.holds(root));
    const QString next = top.filePath(QStringLiteral("stick/Cartes de courant"));
    ASSERT_TRUE(QDir().mkpath(next));
    scripted.runDialog = [&next](QDialog& dialog) {
        auto* rootDialog = qobject_cast<AtlasRootDialog*>(&dialog);
        EXPECT_NE(rootDialog, nullptr);
        if (rootDialog != nullptr) {
            rootDialog->openFolderInList(next);
            rootDialog->selectRoot();
        }
        return dialog.result();
    };
    ASSERT_TRUE(shell.runCommand(CommandId::StreamAtlasFolder));
    EXPECT_EQ(state.preferences.streamAtlasFolder, next.toStdString());
    EXPECT_FALSE(state.atlasRootLock.holds(next));
    AtlasRootLock otherInstance;
    EXPECT_EQ(otherInstance.hold(root), AtlasRootLock::Hold::Held);
    AtlasRootLock third;
    EXPECT_EQ(third.hold(next), AtlasRootLock::Hold::Held);
}

} // namespace
} // namespace zephrune
