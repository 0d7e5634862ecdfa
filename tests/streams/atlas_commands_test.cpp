/*
 * Tests the stream-atlas commands that installStreams adds to a scripted shell: deleting an atlas
 * after a confirmation, opening one in the viewer, choosing another atlas root, and the refusal
 * messages for atlas names. Each test builds a data folder and an atlas root inside a temporary
 * folder, then drives the commands through runArrayCommand or runCommand. Message boxes are
 * answered from the answers queued on ScriptedServices, and every request is recorded there for
 * checking. The fixture's access check and viewer closer are lambdas over accessGranted and
 * viewerClosings, so a test flips the flag to see guarded commands refuse and reads the counter to
 * see when the viewer was told to close.
 */
#include "streams/atlas_commands.h"

#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/preferences.h"
#include "platform/help_topics.h"
#include "streams/atlas_name_messages.h"
#include "streams/atlas_root_dialog.h"
#include "streams/streams_install.h"
#include "support/files.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using testing::writeFile;

class AtlasCommandsTest : public ::testing::Test {
protected:
    AtlasCommandsTest() {
        // All data paths sit under the temporary folder, so nothing outside it is read or written.
        state.paths = DataPaths::under(dir.filePath(QStringLiteral("Zephrune")));
        QDir().mkpath(state.paths.portsFolder);
        state.preferences = defaultPreferences(state.paths);
        state.language = Language::English;
        root = dir.filePath(QStringLiteral("Tidal Stream Maps"));
        QDir().mkpath(root);
        // The commands take this folder as the atlas root; deleteAtlasAsked, called directly
        // below, is given the same state.
        state.preferences.streamAtlasFolder = root.toStdString();
        installStreams(shell, state, scripted.services());
        // The lambda reads accessGranted at each call, so a test can change it after the commands
        // are installed.
        shell.setAccessCheck([this] { return accessGranted; });
        // Counts each request to close the atlas viewer; a deletion or a change of root is
        // expected to make exactly one.
        shell.windows().setCloser(WindowId::StreamAtlasViewer, [this] { ++viewerClosings; });
    }

    // Two atlases, Glenan (port Concarneau) and Iroise (Brest), each with one chart picture so its
    // folder exists on disk; an ASSERT failure here only leaves this helper, not the test.
    void makeAtlases() {
        ASSERT_TRUE(writeAtlasCatalogue(root, {{QStringLiteral("Glenan"), "Concarneau"},
                                               {QStringLiteral("Iroise"), "Brest"}})
                        .ok());
        writeFile(root + QStringLiteral("/Iroise/HW+ 0hours 00min.jpg"), "jpeg");
        writeFile(root + QStringLiteral("/Glenan/HW+ 0hours 00min.jpg"), "jpeg");
    }

    QTemporaryDir dir;
    QString root;
    AppState state;
    ScriptedServices scripted;
    ScriptedShell shell{state};
    bool accessGranted = true;
    int viewerClosings = 0;
};

TEST_F(AtlasCommandsTest, DeletingAskedAndConfirmedTakesTheAtlasAndRefreshesTheMenus) {
    makeAtlases();
    // The menus list the catalogue's atlases in its order.
    shell.refreshAtlasMenus();
    ASSERT_EQ(shell.atlasMenuNames(), (QStringList{"Glenan", "Iroise"}));

    // Cancel, the default answer, changes nothing.
    scripted.messages.queue(MessageAnswer::Cancel);
    // The array command carries the menu item's index and caption: Iroise is item 2 of 2.
    ASSERT_TRUE(shell.runArrayCommand(CommandId::RemoveStreamAtlas, 2, QStringLiteral("Iroise")));
    // Only the confirmation is shown; Cancel leaves the folder, the catalogue and the viewer
    // alone.
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    const MessageRequest& question = scripted.messages.requests().front();
    EXPECT_EQ(question.defaultAnswer, MessageAnswer::Cancel);
    EXPECT_EQ(question.buttons, MessageButtons::OkCancel);
    EXPECT_EQ(question.helpTopic, kHelpTopicAtlasDeletion);
    EXPECT_TRUE(question.text.contains(QStringLiteral("'Iroise'")));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Iroise")));
    EXPECT_EQ(viewerClosings, 0);

    scripted.messages.queue(MessageAnswer::Ok);
    ASSERT_TRUE(shell.runArrayCommand(CommandId::RemoveStreamAtlas, 2, QStringLiteral("Iroise")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Iroise")));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Glenan")));
    EXPECT_EQ(shell.atlasMenuNames(), QStringList{"Glenan"});
    EXPECT_EQ(shell.shellState().atlasCatalogueCount, 1);
    // The viewer is closed on the confirmed deletion only, not on the cancelled one.
    EXPECT_EQ(viewerClosings, 1);
    EXPECT_EQ(scripted.messages.unexpected(), 0);

    // The last atlas goes: no atlas left, the menus hide.
    scripted.messages.queue(MessageAnswer::Ok);
    // With Iroise gone, Glenan has become item 1.
    ASSERT_TRUE(shell.runArrayCommand(CommandId::RemoveStreamAtlas, 1, QStringLiteral("Glenan")));
    EXPECT_TRUE(shell.atlasMenuNames().isEmpty());
    EXPECT_EQ(shell.shellState().atlasCatalogueCount, 0);
}

TEST_F(AtlasCommandsTest, DeletingIsGuardedAndRefusesAPathOutOfTheRoot) {
    makeAtlases();
    accessGranted = false;
    // Refused by the access check before any question is asked.
    EXPECT_FALSE(shell.runArrayCommand(CommandId::RemoveStreamAtlas, 1, QStringLiteral("Iroise")));
    EXPECT_TRUE(scripted.messages.requests().empty());
    accessGranted = true;

    // The root's parent is the temporary folder, so ".." would reach this file.
    writeFile(dir.filePath(QStringLiteral("precious.txt")), "keep");
    // Two answers: the first confirms the question, the second dismisses the critical refusal that
    // follows.
    scripted.messages.queue(MessageAnswer::Ok);
    scripted.messages.queue(MessageAnswer::Ok);
    // Called directly, bypassing the menu, with a name that leaves the root.
    EXPECT_FALSE(deleteAtlasAsked(shell, state, scripted.services(), QStringLiteral("..")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("precious.txt"))));
    ASSERT_EQ(scripted.messages.requests().size(), 2u);
    EXPECT_EQ(scripted.messages.requests()[1].icon, MessageIcon::Critical);
    // The catalogue still lists both atlases.
    EXPECT_EQ(readAtlasCatalogue(root)->size(), 2u);
}

// Deleting from a catalogue of more than 30 atlases would drop those beyond the 30 listed: it is
// refused with the reason before the confirmation is asked, and nothing changes.
TEST_F(AtlasCommandsTest, DeletingFromAnOverFullCatalogueIsRefusedBeforeTheQuestion) {
    QByteArray bytes;
    // 31 records of 160 bytes each: the atlas name padded to 70 bytes, then the port padded to 90.
    for (int i = 1; i <= 31; ++i) {
        bytes += QByteArray("Atlas " + QByteArray::number(i)).leftJustified(70, ' ') +
                 QByteArray("Brest").leftJustified(90, ' ');
    }
    writeFile(atlasCataloguePath(root), bytes);
    writeFile(root + QStringLiteral("/Atlas 1/HW+ 0hours 00min.jpg"), "jpeg");
    scripted.messages.queue(MessageAnswer::Ok);
    // The Ok queued is taken by the refusal, the only message shown; no confirmation is reached.
    EXPECT_FALSE(deleteAtlasAsked(shell, state, scripted.services(), QStringLiteral("Atlas 1")));
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(scripted.messages.requests().front().text.contains(
        QStringLiteral("lists more than 30 atlases")));
    EXPECT_EQ(scripted.messages.unexpected(), 0);
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Atlas 1/HW+ 0hours 00min.jpg")));
    QFile file(atlasCataloguePath(root));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The catalogue is left byte for byte as written.
    EXPECT_EQ(file.readAll(), bytes);
}

TEST_F(AtlasCommandsTest, OpeningHandsTheAtlasToTheViewerOnceItIsInstalled) {
    makeAtlases();
    // No viewer yet: the item does nothing.
    EXPECT_TRUE(shell.runArrayCommand(CommandId::ViewStreamAtlas, 1, QStringLiteral("Glenan")));
    QStringList opened;
    shell.setAtlasViewerOpener([&opened](const QString& name) { opened.append(name); });
    // Not guarded: no access check.
    accessGranted = false;
    // The caption's blanks are trimmed, so " Iroise " opens "Iroise", and no message is shown
    // though access is refused.
    EXPECT_TRUE(shell.runArrayCommand(CommandId::ViewStreamAtlas, 2, QStringLiteral(" Iroise ")));
    EXPECT_EQ(opened, QStringList{"Iroise"});
    EXPECT_TRUE(scripted.messages.requests().empty());
}

TEST_F(AtlasCommandsTest, TheRootCommandRefreshesTheMenusAfterAChange) {
    makeAtlases();
    // A second root holding a catalogue of one atlas, Raz de Sein.
    const QString other = dir.filePath(QStringLiteral("usb/Cartes de courant"));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(writeAtlasCatalogue(other, {{QStringLiteral("Raz de Sein"), "Audierne"}}).ok());
    // Stands in for running the dialog: it opens the other folder in the dialog's list, selects it
    // as the root and returns the dialog's own result.
    scripted.runDialog = [&other](QDialog& dialog) {
        auto* rootDialog = qobject_cast<AtlasRootDialog*>(&dialog);
        EXPECT_NE(rootDialog, nullptr);
        rootDialog->openFolderInList(other);
        rootDialog->selectRoot();
        return dialog.result();
    };
    ASSERT_TRUE(shell.runCommand(CommandId::StreamAtlasFolder));
    EXPECT_EQ(state.preferences.streamAtlasFolder, other.toStdString());
    EXPECT_EQ(shell.atlasMenuNames(), QStringList{"Raz de Sein"});
    EXPECT_EQ(viewerClosings, 1);

    // Cancelled: nothing changes, no refresh.
    const int refreshes = shell.atlasMenuRefreshes();
    scripted.runDialog = [](QDialog&) { return int(QDialog::Rejected); };
    ASSERT_TRUE(shell.runCommand(CommandId::StreamAtlasFolder));
    EXPECT_EQ(state.preferences.streamAtlasFolder, other.toStdString());
    EXPECT_EQ(shell.atlasMenuRefreshes(), refreshes);
}

TEST(AtlasNameMessagesTest, EveryRefusedNameHasItsWordsInBothLanguages) {
    // Every name problem, in turn, must give a French title, an English text, and different texts
    // in the two languages.
    for (const auto problem :
         {AtlasNameProblem::Empty, AtlasNameProblem::TooLong, AtlasNameProblem::ForbiddenCharacter,
          AtlasNameProblem::ControlCharacter, AtlasNameProblem::NotStorable,
          AtlasNameProblem::DotName, AtlasNameProblem::TrailingDotOrBlank,
          AtlasNameProblem::ReservedName, AtlasNameProblem::Taken}) {
        AtlasNameCheck check;
        check.problem = problem;
        // A name holding a tab at position 1, so messages that cite the name, the position or the
        // character have values to fill in.
        check.name = QStringLiteral("a\tb");
        check.position = 1;
        check.character = QLatin1Char('\t');
        const AtlasNameMessage fr = atlasNameMessage(check, Language::French);
        const AtlasNameMessage en = atlasNameMessage(check, Language::English);
        EXPECT_FALSE(fr.title.isEmpty());
        EXPECT_FALSE(en.text.isEmpty());
        EXPECT_NE(fr.text, en.text);
        // The English text has its %1 placeholder replaced.
        EXPECT_FALSE(en.text.contains(QStringLiteral("%1")));
    }
    // An accepted name with no names taken gives an empty text.
    EXPECT_TRUE(atlasNameMessage(checkAtlasName(QStringLiteral("Iroise"), {}), Language::English)
                    .text.isEmpty());
    EXPECT_EQ(atlasNameMessage(checkAtlasName(QString(), {}), Language::English).title,
              QStringLiteral("Incomplete data entry !"));
}

} // namespace
} // namespace zephrune
