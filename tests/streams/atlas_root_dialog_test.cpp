/*
 * Tests the stream atlas root dialog. The fixture builds a fresh data folder in a temporary
 * directory, with default preferences and French as the language. Each test builds the dialog on
 * that state and the scripted services, and opens a folder with openFolderInList. It then calls
 * createRoot or selectRoot, in that order. It checks three things: the dialog result, the stored
 * folder both in memory and as saved on disk, and the messages the scripted service recorded. A
 * refusal must leave the stored folder as it was and show exactly one message.
 */
#include "streams/atlas_root_dialog.h"

#include "data/app_state.h"
#include "data/atlas_files.h"
#include "data/preferences.h"
#include "platform/message_service.h"
#include "streams/atlas_root_check.h"
#include "support/files.h"
#include "ui/scripted_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

class AtlasRootDialogTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the temporary dir already exists here. The ports
    // folder is created on disk so the install-folder cases have a real folder to open.
    AtlasRootDialogTest() {
        state.paths = DataPaths::under(dir.filePath(QStringLiteral("Zephrune")));
        QDir().mkpath(state.paths.portsFolder);
        state.preferences = defaultPreferences(state.paths);
        state.language = Language::French;
    }

    // Reads the preferences back from disk, so a test sees what the dialog saved and not just the
    // in-memory state. A failed load gives an empty string, which makes the comparison fail.
    QString preferencesFolder() const {
        const auto stored = LoadPreferences(state.paths);
        return stored.ok() ? QString::fromStdString(stored->streamAtlasFolder) : QString();
    }

    // Declared first so it is destroyed last, after the state that names paths inside it.
    QTemporaryDir dir;
    AppState state;
    ScriptedServices scripted;
};

TEST_F(AtlasRootDialogTest, StartsOnTheStoredRootOrTheProgramFolder) {
    {
        // Scoped so this first dialog is gone before the stored folder and language change. With
        // nothing stored, it opens on the cleaned data folder and its label shows that path with
        // native separators.
        AtlasRootDialog dialog(state, scripted.services());
        EXPECT_EQ(dialog.openFolder(), QDir::cleanPath(state.paths.dataFolder));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label7"))->text(),
                  QDir::toNativeSeparators(dialog.openFolder()));
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->toolTip(),
                  QStringLiteral("Renoncer à créer un nouveau dossier"));
    }
    // Second half: a stored root in English. The expected window title keeps its leading space as
    // written.
    const QString root = dir.filePath(QStringLiteral("Cartes de courant"));
    ASSERT_TRUE(QDir().mkpath(root));
    state.preferences.streamAtlasFolder = root.toStdString();
    state.language = Language::English;
    AtlasRootDialog dialog(state, scripted.services());
    EXPECT_EQ(dialog.openFolder(), root);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Pathway to tidal stream atlases"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->toolTip(),
              QStringLiteral("Cancel selection of a new folder"));
}

// For each language, createRoot makes the root named in that language inside the open folder. It
// accepts, saves the root in memory and on disk, and fills the drive field.
TEST_F(AtlasRootDialogTest, NewMakesTheRootInTheOpenFolderAndReusesOne) {
    struct Case {
        Language language;
        const char* made;
    };
    for (const Case& c : {Case{Language::French, "Cartes de courant"},
                          Case{Language::English, "Tidal Stream Maps"}}) {
        state.language = c.language;
        // Both iterations reuse the same parent, since mkpath succeeds on a folder that already
        // exists.
        const QString parent = dir.filePath(QStringLiteral("disk"));
        ASSERT_TRUE(QDir().mkpath(parent));
        AtlasRootDialog dialog(state, scripted.services());
        dialog.openFolderInList(parent);
        dialog.createRoot();
        const QString root = parent + QLatin1Char('/') + QString::fromUtf8(c.made);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(QFileInfo(root).isDir());
        EXPECT_EQ(state.preferences.streamAtlasFolder, root.toStdString());
        EXPECT_EQ(preferencesFolder(), root);
        EXPECT_FALSE(state.preferences.streamAtlasDrive.empty());
    }
    // An existing root keeps its catalogue; a folder named like the root gets one inside.
    const QString existing = dir.filePath(QStringLiteral("disk/Tidal Stream Maps"));
    // Opening a folder that already has the root's name and pressing New nests a fresh root inside
    // it. The file already there is left alone, and no message is shown.
    testing::writeFile(existing + QString::fromUtf8("/Répertoire.dat"), "kept");
    state.language = Language::English;
    AtlasRootDialog dialog(state, scripted.services());
    dialog.openFolderInList(existing);
    dialog.createRoot();
    EXPECT_EQ(state.preferences.streamAtlasFolder,
              (existing + QStringLiteral("/Tidal Stream Maps")).toStdString());
    EXPECT_TRUE(QFileInfo::exists(existing + QString::fromUtf8("/Répertoire.dat")));
    EXPECT_EQ(scripted.messages.unexpected(), 0);
}

// Install-folder cases use createRoot, name cases use selectRoot. The lower-case folder is
// refused, so the name match is case-sensitive. A name that ends with the French root name is
// accepted.
TEST_F(AtlasRootDialogTest, RefusalsStoreNothing) {
    const QString inside = state.paths.portsFolder;
    const QString other = dir.filePath(QStringLiteral("Mes cartes"));
    const QString lowerCase = dir.filePath(QStringLiteral("cartes de courant"));
    const QString suffixed = dir.filePath(QStringLiteral("Mes Cartes de courant"));
    for (const QString& folder : {other, lowerCase, suffixed}) {
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    struct Case {
        QString folder;
        bool create; // New, else Select
        bool accepted;
        const char* words; // in the message, when refused
    };
    for (const Case& c : {
             Case{inside, true, false, "dossier d'installation"},
             Case{state.paths.dataFolder, true, false, "dossier d'installation"},
             Case{other, false, false, "'Cartes de courant'"},
             Case{lowerCase, false, false, "'Cartes de courant'"},
             Case{suffixed, false, true, ""},
         }) {
        // Reset for each case, so an earlier acceptance or message cannot leak into the next
        // check.
        state.preferences.streamAtlasFolder.clear();
        scripted.messages.clear();
        AtlasRootDialog dialog(state, scripted.services());
        dialog.openFolderInList(c.folder);
        c.create ? dialog.createRoot() : dialog.selectRoot();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.folder.toStdString();
        if (c.accepted) {
            EXPECT_EQ(state.preferences.streamAtlasFolder, c.folder.toStdString());
            continue;
        }
        EXPECT_TRUE(state.preferences.streamAtlasFolder.empty());
        // Each refusal shows one message, carrying the dialog's help topic and the program version
        // title.
        ASSERT_EQ(scripted.messages.requests().size(), 1u) << c.folder.toStdString();
        const MessageRequest& message = scripted.messages.requests().front();
        EXPECT_TRUE(message.text.contains(QString::fromUtf8(c.words))) << c.folder.toStdString();
        EXPECT_EQ(message.helpTopic, AtlasRootDialog::kHelpTopic);
        EXPECT_EQ(message.title, kProgramVersionTitle);
    }
    // Nothing was made in the program folder.
    EXPECT_FALSE(QFileInfo::exists(inside + QStringLiteral("/Cartes de courant")));
}

// The sample atlas folder shipped in the data folder is the atlas folder until another is chosen:
// Select takes it back, while any other atlas folder inside the data folder stays refused.
TEST_F(AtlasRootDialogTest, TheShippedSampleFolderCanBeChosenAgain) {
    // The sample root lies inside the data folder, yet Select accepts it. The nested and
    // French-named folders, also inside the data folder, are refused.
    const QString sample = sampleAtlasRoot(state);
    const QString elsewhere = dir.filePath(QStringLiteral("disk/Tidal Stream Maps"));
    const QString nested = state.paths.portsFolder + QStringLiteral("/Tidal Stream Maps");
    const QString french = state.paths.dataFolder + QStringLiteral("/Cartes de courant");
    for (const QString& folder : {sample, elsewhere, nested, french}) {
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    struct Case {
        QString folder;
        bool accepted;
    };
    state.language = Language::English;
    for (const Case& c :
         {Case{elsewhere, true}, Case{sample, true}, Case{nested, false}, Case{french, false}}) {
        SCOPED_TRACE(c.folder.toStdString());
        // Each case starts from the same stored root, so refused cases can check that it is
        // unchanged.
        state.preferences.streamAtlasFolder = elsewhere.toStdString();
        scripted.messages.clear();
        AtlasRootDialog dialog(state, scripted.services());
        dialog.openFolderInList(c.folder);
        dialog.selectRoot();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(scripted.messages.requests().empty());
            EXPECT_EQ(state.preferences.streamAtlasFolder, c.folder.toStdString());
            EXPECT_EQ(preferencesFolder(), c.folder);
        } else {
            EXPECT_EQ(state.preferences.streamAtlasFolder, elsewhere.toStdString());
            ASSERT_EQ(scripted.messages.requests().size(), 1u);
            EXPECT_TRUE(scripted.messages.requests().front().text.contains(
                QStringLiteral("the folder where the software is installed")));
        }
    }
}

// The parent is removed after the folder was opened, so selectRoot meets a folder that no longer
// exists.
TEST_F(AtlasRootDialogTest, AFolderThatCannotBeWrittenIsRefused) {
    // A folder removed (a medium unplugged) after it was opened: no file can be written there.
    const QString gone = dir.filePath(QStringLiteral("usb/Cartes de courant"));
    ASSERT_TRUE(QDir().mkpath(gone));
    AtlasRootDialog dialog(state, scripted.services());
    dialog.openFolderInList(gone);
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("usb"))).removeRecursively());
    dialog.selectRoot();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(state.preferences.streamAtlasFolder.empty());
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(scripted.messages.requests().front().text.contains(
        QString::fromUtf8("n'est pas plein ou protégé en écriture")));
    // Refusing did not recreate the vanished folder.
    EXPECT_FALSE(QFileInfo::exists(gone));
}

} // namespace
} // namespace zephrune
