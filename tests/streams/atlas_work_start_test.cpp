// The start's clean-up of the atlas wizard's work folder, as the user is told of it: only what the
// work record proves the wizard's goes, and the message names what stays.
#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/atlas_tree.h"
#include "data/atlas_wizard_work.h"
#include "data/colour_scheme.h"
#include "streams/atlas_root_check.h"
#include "streams/atlas_wizard.h"
#include "support/atlas_work_kept_words.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

class AtlasWorkStartTest : public ::testing::Test {
protected:
    AtlasWorkStartTest() {
        state.paths = DataPaths::under(dataDir.path());
        ApplyColourScheme(state.colours, 0.0f);
        root = QDir(top.path()).filePath(QStringLiteral("Cartes de courant"));
        QDir().mkpath(root);
        state.preferences.streamAtlasFolder = root.toStdString();
    }

    QTemporaryDir dataDir;
    QTemporaryDir top;
    QString root;
    AppState state;
    ScriptedServices scripted;
    ScriptedShell shell{state};
};

// Files of the user's that bear the names of the wizard's two work files, in a work folder the
// wizard's record does not prove its own, stay at every start, and the start's message names them
// among what it kept, in the current language; a work file the wizard wrote goes and is not named.
TEST_F(AtlasWorkStartTest, TheStartKeepsTheUsersFilesOfTheWorkFilesNamesAndNamesThem) {
    AtlasWizard wizard(shell, state, scripted.services());
    ASSERT_TRUE(writeAtlasCatalogue(root, {}));
    const QString work = atlasWorkFolderPath(root);
    const QString port = referencePortConstantsPath(root);
    const QString charts = wizardChartsPath(root);
    for (const testing::KeptFilesWords& c : testing::kAtlasWorkKeptWords) {
        SCOPED_TRACE(static_cast<int>(c.language));
        test::writeBytes(port, "the user's port");
        test::writeBytes(charts, "the user's list");
        state.language = c.language;
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok);
        EXPECT_EQ(checkAtlasRootAtStart(shell, state, scripted.services(), wizard), 0);
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        const QString text = scripted.messages.requests()[0].text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(work))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Harmoniques.dat"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8("Répertoire Provisoire.dat")))
            << text.toStdString();
        EXPECT_EQ(scripted.messages.unexpected(), 0);
        EXPECT_EQ(test::treeOf(work)["Harmoniques.dat"], QByteArray("the user's port"));
        EXPECT_EQ(test::treeOf(work)[QString::fromUtf8("Répertoire Provisoire.dat")],
                  QByteArray("the user's list"));
        // The wizard does not start over them either.
        EXPECT_EQ(startNewAtlasWork(root).error(), ErrorCode::FileInTheWay);
        EXPECT_EQ(test::treeOf(work)["Harmoniques.dat"], QByteArray("the user's port"));
        ASSERT_TRUE(QDir(work).removeRecursively());
    }
    // The wizard's own work file goes, unnamed, and so does the folder.
    ASSERT_TRUE(startNewAtlasWork(root).ok());
    ASSERT_TRUE(writeReferencePortConstants(root, {}));
    scripted.messages.clear();
    EXPECT_EQ(checkAtlasRootAtStart(shell, state, scripted.services(), wizard), 0);
    EXPECT_TRUE(scripted.messages.requests().empty());
    EXPECT_FALSE(QFileInfo::exists(work));
}

} // namespace
} // namespace zephrune
