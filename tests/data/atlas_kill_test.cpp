// Atlas changes stopped by SIGKILL, in a child process, at every step of their journal and in the
// middle of their copying; the next start (recoverAtlasRoot) must leave the root exactly as it was
// before the change or as the change makes it: every listed atlas whole, no folder that nothing
// lists, nothing hidden left behind. Also what the start clears and offers.
#include "data/atlas_build.h"

#include "data/atlas_kill_fixture.h"
#include "data/atlas_names.h"
#include "support/kill_child.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace {

using Tree = std::map<QString, QByteArray>;
using test::restoreTree;
using test::treeOf;
using test::writeBytes;

using testing::killedInChild;
using testing::killSelf;

// The commands on a root of the test's own (data/atlas_kill_fixture.h).
class AtlasKillTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(m_top.isValid());
        ASSERT_TRUE(m_commands.make());
        m_root = m_commands.root();
    }

    bool newAtlas(const AtlasBuildSeams& seams) const { return m_commands.newAtlas(seams); }
    bool editAtlas(const AtlasBuildSeams& seams) const { return m_commands.editAtlas(seams); }
    bool importAtlas(const AtlasBuildSeams& seams) const { return m_commands.importAtlas(seams); }
    std::vector<std::string> problems() const { return m_commands.problems(); }
    std::vector<WizardChart> scans() const { return m_commands.scans(); }
    void makeAtlas(const QString& root, const QString& name, std::vector<float> hours) const {
        ASSERT_TRUE(m_commands.makeAtlas(root, name, std::move(hours)));
    }

    QTemporaryDir m_top;
    test::AtlasCommands m_commands{m_top.path()};
    QString m_root;
};

// Every step of each command's journal, and the middle of its copying: killed there, the next
// start leaves the old root or the new one, byte for byte.
TEST_F(AtlasKillTest, EveryCommandEndsOldOrNewAfterAKill) {
    struct Command {
        const char* name;
        std::function<bool(const AtlasBuildSeams&)> run;
    };
    const Command commands[] = {
        {"new", [this](const AtlasBuildSeams& seams) { return newAtlas(seams); }},
        {"edit under a new name",
         [this](const AtlasBuildSeams& seams) { return editAtlas(seams); }},
        {"import", [this](const AtlasBuildSeams& seams) { return importAtlas(seams); }},
    };
    struct Point {
        ChangeStep step;
        int index;
        bool newState;
    };
    // The steps at which a new atlas stops (no folder is put aside); the edit has one move more.
    const Point points[] = {
        {ChangeStep::JournalOpened, -1, false}, {ChangeStep::FileStaged, 0, false},
        {ChangeStep::FoldersBuilt, -1, false},  {ChangeStep::JournalCommitted, -1, true},
        {ChangeStep::FolderMoved, 0, true},     {ChangeStep::FolderMoved, 1, true},
        {ChangeStep::FileReplaced, 0, true},    {ChangeStep::StagedFilesRemoved, -1, true},
        {ChangeStep::FoldersRemoved, -1, true}, {ChangeStep::JournalClosed, -1, true},
    };
    const Tree before = treeOf(m_root);
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        restoreTree(m_root, before);
        ASSERT_TRUE(command.run({}));
        const Tree after = treeOf(m_root);
        ASSERT_NE(after, before);
        ASSERT_EQ(problems(), std::vector<std::string>{});
        for (const Point& point : points) {
            const std::string where = "step " + std::to_string(static_cast<int>(point.step)) +
                                      " index " + std::to_string(point.index);
            restoreTree(m_root, before);
            AtlasBuildSeams seams;
            seams.observe = [&point](ChangeStep step, int index) {
                if (step == point.step && index == point.index) {
                    killSelf();
                }
            };
            const bool reached = killedInChild([&] { command.run(seams); });
            if (!reached) {
                // A step this command does not take (no folder put aside by a new atlas): the
                // command ran to its end.
                EXPECT_EQ(treeOf(m_root), after) << where;
                continue;
            }
            recoverAtlasRoot(m_root, true);
            EXPECT_EQ(treeOf(m_root), point.newState ? after : before) << where;
            EXPECT_EQ(problems(), std::vector<std::string>{}) << where;
        }
        // In the middle of the copying (the second picture), before the journal opens: the build's
        // own folder is all there is of the change, and the next start removes it.
        restoreTree(m_root, before);
        AtlasBuildSeams copying;
        int copies = 0;
        copying.copy = [&copies](const QString& from, const QString& to) {
            if (++copies == 2) {
                QFile::copy(from, to);
                killSelf();
            }
            return QFile::copy(from, to);
        };
        ASSERT_TRUE(killedInChild([&] { command.run(copying); }));
        const AtlasRootRecovery recovery = recoverAtlasRoot(m_root, true);
        EXPECT_EQ(recovery.change.outcome, ChangeRecovery::Outcome::NothingPending);
        EXPECT_TRUE(std::any_of(
            recovery.removed.begin(), recovery.removed.end(),
            [](const QString& name) { return name.startsWith(QStringLiteral(".atlas-build-")); }))
            << recovery.removed.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(treeOf(m_root), before);
    }
}

// An atlas deletion stopped at any point: the next start leaves the atlas whole and listed, or
// wholly gone (folder and record), never a half-emptied atlas still listed. Stopped at each step
// of its journal, while the catalogue is written, and once the folder is put aside.
TEST_F(AtlasKillTest, ADeletionStoppedAnywhereLeavesTheAtlasWholeOrGone) {
    const Tree before = treeOf(m_root);
    ASSERT_TRUE(m_commands.deleteAlpha());
    const Tree after = treeOf(m_root);
    ASSERT_FALSE(after.count(QStringLiteral("alpha")));
    ASSERT_EQ(problems(), std::vector<std::string>{});
    struct Point {
        const char* where;
        ChangeStep step; // where the observer stops it (JournalClosed + 1: not there)
        int index;
        bool inCatalogueWrite; // stopped inside the catalogue's write instead
    };
    constexpr auto kNowhere =
        static_cast<ChangeStep>(static_cast<int>(ChangeStep::JournalClosed) + 1);
    const Point points[] = {
        {"journal opened", ChangeStep::JournalOpened, -1, false},
        {"catalogue staged", ChangeStep::FileStaged, 0, false},
        {"committed", ChangeStep::JournalCommitted, -1, false},
        {"folder put aside", ChangeStep::FolderMoved, 0, false},
        {"inside the catalogue's write", kNowhere, 0, true},
        {"catalogue written", ChangeStep::FileReplaced, 0, false},
        {"staged copy removed", ChangeStep::StagedFilesRemoved, -1, false},
        {"folder removed", ChangeStep::FoldersRemoved, -1, false},
        {"journal closed", ChangeStep::JournalClosed, -1, false},
    };
    for (const Point& point : points) {
        SCOPED_TRACE(point.where);
        restoreTree(m_root, before);
        const ChangeStepObserver observe = [&point](ChangeStep step, int index) {
            if (step == point.step && index == point.index) {
                killSelf();
            }
        };
        const FileReplacer replace = [&point](const QString& path, const QByteArray& bytes) {
            if (point.inCatalogueWrite) {
                killSelf();
            }
            return replaceFileAtomically(path, bytes);
        };
        ASSERT_TRUE(killedInChild([&] { m_commands.deleteAlpha(replace, observe); }));
        recoverAtlasRoot(m_root, true);
        const Tree now = treeOf(m_root);
        EXPECT_TRUE(now == before || now == after);
        EXPECT_EQ(problems(), std::vector<std::string>{});
    }
    // A catalogue that cannot be written leaves the atlas whole and listed.
    restoreTree(m_root, before);
    const FileReplacer failing = [](const QString&, const QByteArray&) {
        return Status::failure(ErrorCode::FileUnwritable, "catalogue");
    };
    EXPECT_FALSE(m_commands.deleteAlpha(failing));
    EXPECT_EQ(treeOf(m_root), before);
}

// An atlas edited under a new name, stopped just before the catalogue was written, does not stay
// listed under its old name with its folder gone: the next start completes the edit, the atlas
// is listed under its new name, and the old name is free again.
TEST_F(AtlasKillTest, AnEditStoppedBeforeTheCatalogueIsCompletedAtTheNextStart) {
    AtlasBuildSeams seams;
    seams.observe = [](ChangeStep step, int index) {
        if (step == ChangeStep::FolderMoved && index == 1) {
            killSelf();
        }
    };
    ASSERT_TRUE(killedInChild([&] { editAtlas(seams); }));
    const AtlasRootRecovery recovery = recoverAtlasRoot(m_root, true);
    EXPECT_EQ(recovery.change.outcome, ChangeRecovery::Outcome::Completed);
    QStringList names;
    const auto catalogue = readAtlasCatalogue(m_root);
    ASSERT_TRUE(catalogue.ok());
    for (const auto& atlas : *catalogue) {
        names << atlas.name;
    }
    EXPECT_EQ(names, (QStringList{"Alpha Nord", "Zulu"}));
    EXPECT_EQ(problems(), std::vector<std::string>{});
    // A new atlas may take the old name again.
    ASSERT_TRUE(buildAtlas(wizardAtlasBuild(scans(), m_root, QStringLiteral("alpha"),
                                            QStringLiteral("Brest"), {}, Language::French,
                                            ChartNamePad::Blank))
                    .ok());
}

// Build folders left by stopped runs of older editions (no journal), and the wizard's work folder,
// are removed at start; a folder of the user's own, even hidden, is not.
TEST_F(AtlasKillTest, TheStartRemovesWhatStoppedBuildsLeft) {
    writeBytes(m_root + "/.atlas-build-1a2b3c4d/PM+ 0heures 00.jpg", "half an atlas");
    writeBytes(m_root + "/.atlas-replaced-5e6f7a8b/old.jpg", "an old atlas");
    ASSERT_TRUE(QDir().mkpath(m_root + "/Dossier Temporaire"));
    ASSERT_TRUE(writeReferencePortConstants(m_root, {}));
    writeBytes(m_root + "/.mine/notes.txt", "the user's own");
    const AtlasRootRecovery recovery = recoverAtlasRoot(m_root, true);
    EXPECT_EQ(recovery.change.outcome, ChangeRecovery::Outcome::NothingPending);
    EXPECT_EQ(recovery.removed, (QStringList{".atlas-build-1a2b3c4d", ".atlas-replaced-5e6f7a8b",
                                             "Dossier Temporaire"}));
    EXPECT_EQ(QDir(m_root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{".mine", "alpha", "Répertoire.dat", "Zulu"}));
    // While a wizard runs (an atlas command about to write), its work folder stays.
    ASSERT_TRUE(QDir().mkpath(m_root + "/Dossier Temporaire"));
    ASSERT_TRUE(writeReferencePortConstants(m_root, {}));
    EXPECT_TRUE(recoverAtlasRoot(m_root, false).removed.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(m_root + "/Dossier Temporaire/Harmoniques.dat"));
}

// An edit stopped while it copied a chart picture into the wizard's work folder (the copy just
// made, or half written): the next start removes the copy with the rest of the edit's work and
// leaves the root as it was before the edit, work folder gone. A file of the user's there stays.
TEST_F(AtlasKillTest, AnEditStoppedInsideAChartCopyLeavesNothingOfItsWork) {
    const Tree before = treeOf(m_root);
    struct Point {
        const char* where;
        int copy;            // the copy stopped (1 or 2: the atlas has two charts)
        qint64 numerator;    // the part of the picture written, numerator / 2
        bool usersFileThere; // a file of the user's in a work folder of that name already
    };
    const Point points[] = {
        {"first copy just made", 1, 0, false},
        {"first copy half written", 1, 1, false},
        {"second copy half written", 2, 1, false},
        {"second copy just made", 2, 0, true},
    };
    const QString work = atlasWorkFolderPath(m_root);
    for (const Point& point : points) {
        SCOPED_TRACE(point.where);
        restoreTree(m_root, before);
        if (point.usersFileThere) {
            writeBytes(work + "/notes.txt", "the user's own");
        }
        int copies = 0;
        const FileCopier stopped = [&](const QString& from, const QString& to) {
            if (++copies < point.copy) {
                return plainFileCopier()(from, to);
            }
            QFile source(from);
            QFile target(to);
            if (source.open(QIODevice::ReadOnly) &&
                target.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                target.write(source.read(source.size() * point.numerator / 2)) >= 0 &&
                target.flush()) {
                killSelf();
            }
            return false;
        };
        ASSERT_TRUE(
            killedInChild([&] { startAtlasEditWork(m_root, QStringLiteral("alpha"), stopped); }));
        const AtlasRootRecovery recovery = recoverAtlasRoot(m_root, true);
        if (point.usersFileThere) {
            EXPECT_EQ(recovery.keptInWork, QStringList{"notes.txt"});
            EXPECT_TRUE(QFile::remove(work + "/notes.txt"));
            EXPECT_TRUE(QDir().rmdir(work));
        } else {
            EXPECT_TRUE(recovery.keptInWork.isEmpty())
                << recovery.keptInWork.join(", ").toStdString();
        }
        EXPECT_EQ(treeOf(m_root), before);
        EXPECT_EQ(problems(), std::vector<std::string>{});
    }
}

// An edit stopped at each step of its work's start (the record of its copies written, each copy
// whole, the record saying the renames began, each rename, the work file written), after which
// the user puts a file of each chart's name that is not there, holding that chart's very bytes,
// into the work folder: the next start takes every copy the edit made and no file of the user's,
// names the user's, and leaves the root otherwise as it was before the edit.
TEST_F(AtlasKillTest, AnEditStoppedAtAnyStepOfItsWorkTakesOnlyItsOwnCopies) {
    const Tree before = treeOf(m_root);
    const QString work = atlasWorkFolderPath(m_root);
    const QString alpha = m_root + "/alpha";
    const auto charts = readChartCatalogue(alpha);
    ASSERT_TRUE(charts.ok());
    ASSERT_EQ(charts->size(), 2u);
    struct Point {
        AtlasWorkStep step;
        int index;
    };
    const Point points[] = {
        {AtlasWorkStep::CopiesListed, -1},   {AtlasWorkStep::PictureCopied, 0},
        {AtlasWorkStep::PictureCopied, 1},   {AtlasWorkStep::RenamesListed, -1},
        {AtlasWorkStep::PictureRenamed, 0},  {AtlasWorkStep::PictureRenamed, 1},
        {AtlasWorkStep::WorkFileListed, -1}, {AtlasWorkStep::ChartsWritten, -1},
    };
    for (const Point& point : points) {
        const std::string where = "step " + std::to_string(static_cast<int>(point.step)) +
                                  " index " + std::to_string(point.index);
        SCOPED_TRACE(where);
        restoreTree(m_root, before);
        const AtlasWorkObserver observe = [&point](AtlasWorkStep step, int index) {
            if (step == point.step && index == point.index) {
                killSelf();
            }
        };
        ASSERT_TRUE(killedInChild([&] {
            startAtlasEditWork(m_root, QStringLiteral("alpha"), plainFileCopier(), {}, observe);
        }));
        // The record was on the disk before any copy it lists.
        EXPECT_TRUE(QFileInfo::exists(work + "/" + kAtlasEditCopiesName));
        QStringList usersFiles;
        std::map<QString, QByteArray> theirBytes;
        for (const ChartCatalogueEntry& chart : *charts) {
            const QString path = work + "/" + chart.fileName;
            if (!QFileInfo::exists(path)) {
                ASSERT_TRUE(QFile::copy(alpha + "/" + chart.fileName, path));
                usersFiles << chart.fileName;
                theirBytes[chart.fileName] = treeOf(work)[chart.fileName];
            }
        }
        const AtlasRootRecovery recovery = recoverAtlasRoot(m_root, true);
        usersFiles.sort(Qt::CaseInsensitive);
        EXPECT_EQ(recovery.keptInWork, usersFiles) << recovery.keptInWork.join(", ").toStdString();
        Tree left = treeOf(m_root);
        for (const QString& name : usersFiles) {
            const QString relative = QString::fromUtf8(kAtlasWorkFolderName) + "/" + name;
            EXPECT_EQ(left[relative], theirBytes[name]) << name.toStdString();
            left.erase(relative);
        }
        if (!usersFiles.isEmpty()) {
            left.erase(QString::fromUtf8(kAtlasWorkFolderName));
        }
        EXPECT_EQ(left, before);
    }
}

// The new-atlas wizard and an edit stopped at each step of their work (each step of the edit's
// start, the chart work file listed before it bears its name), after which the user puts a file of
// their own, of the same bytes, in place of each file the program had given a name there: the next
// start takes every file the program made and still there, and none of the user's; it names the
// user's, and leaves the root otherwise as it was before.
TEST_F(AtlasKillTest, AWizardStoppedAtAnyStepKeepsWhatTheUserPutInPlaceOfItsFiles) {
    const Tree before = treeOf(m_root);
    const QString work = atlasWorkFolderPath(m_root);
    struct Point {
        bool edit;
        AtlasWorkStep step;
        int index;
    };
    const Point points[] = {
        {false, AtlasWorkStep::WorkFileListed, -1}, {true, AtlasWorkStep::CopiesListed, -1},
        {true, AtlasWorkStep::PictureCopied, 1},    {true, AtlasWorkStep::RenamesListed, -1},
        {true, AtlasWorkStep::PictureRenamed, 0},   {true, AtlasWorkStep::PictureRenamed, 1},
        {true, AtlasWorkStep::WorkFileListed, -1},  {true, AtlasWorkStep::ChartsWritten, -1},
    };
    for (const Point& point : points) {
        SCOPED_TRACE(std::string(point.edit ? "edit" : "new") + " step " +
                     std::to_string(static_cast<int>(point.step)) + " index " +
                     std::to_string(point.index));
        restoreTree(m_root, before);
        const AtlasWorkObserver observe = [&point](AtlasWorkStep step, int index) {
            if (step == point.step && index == point.index) {
                killSelf();
            }
        };
        ASSERT_TRUE(killedInChild([&] {
            if (point.edit) {
                m_commands.editAtlas({}, observe);
            } else {
                m_commands.newAtlas({}, observe);
            }
        }));
        // Every file the program gave a name (not its hidden ones), put back by the user.
        QStringList usersFiles;
        const Tree stopped = treeOf(work);
        for (const auto& [name, bytes] : stopped) {
            if (name.startsWith(QLatin1Char('.'))) {
                continue;
            }
            ASSERT_TRUE(QFile::remove(work + "/" + name));
            writeBytes(work + "/" + name, bytes.toStdString());
            usersFiles << name;
        }
        const AtlasRootRecovery recovery = recoverAtlasRoot(m_root, true);
        usersFiles.sort(Qt::CaseInsensitive);
        EXPECT_EQ(recovery.keptInWork, usersFiles) << recovery.keptInWork.join(", ").toStdString();
        Tree left = treeOf(m_root);
        for (const QString& name : usersFiles) {
            const QString relative = QString::fromUtf8(kAtlasWorkFolderName) + "/" + name;
            EXPECT_EQ(left[relative], stopped.at(name)) << name.toStdString();
            left.erase(relative);
        }
        if (!usersFiles.isEmpty()) {
            left.erase(QString::fromUtf8(kAtlasWorkFolderName));
        }
        EXPECT_EQ(left, before);
    }
}

// The copies that writes stopped before their rename left in the root (the catalogue, a write
// test) and in the atlas folders (chart catalogue, views) go at start; so does a deleted atlas's
// folder that could not be removed. A user's look-alike stays.
TEST_F(AtlasKillTest, TheStartRemovesTheCopiesStoppedWritesLeftInTheAtlasFolders) {
    const QStringList leftovers = {QString::fromUtf8(".Répertoire.dat.zephrune-a1b2c3"),
                                   ".write-test.zephrune-000000",
                                   QString::fromUtf8("alpha/.Répertoire.dat.zephrune-d4e5f6"),
                                   QString::fromUtf8("alpha/.Cartes Liées.dat.zephrune-g7h8i9"),
                                   QString::fromUtf8("Zulu/.Cartes Affichées.dat.zephrune-j0k1l2")};
    const QStringList lookAlikes = {".notes.txt.zephrune-a1b2c3",
                                    "alpha/.photo.jpg.zephrune-a1b2c3",
                                    QString::fromUtf8("Zulu/Cartes Liées.dat.zephrune-a1b2c3")};
    for (const QString& name : leftovers + lookAlikes) {
        writeBytes(m_root + "/" + name, "bytes");
    }
    writeBytes(m_root + "/.atlas-deleted-0a1b2c3d/PM+ 0heures 00.jpg", "half deleted");
    const AtlasRootRecovery recovery = recoverAtlasRoot(m_root, false);
    QStringList removed = recovery.removed;
    removed.sort();
    QStringList expected = leftovers + QStringList{".atlas-deleted-0a1b2c3d"};
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const QString& name : lookAlikes) {
        EXPECT_TRUE(QFileInfo::exists(m_root + "/" + name)) << name.toStdString();
    }
    for (const QString& name : expected) {
        EXPECT_FALSE(QFileInfo::exists(m_root + "/" + name)) << name.toStdString();
    }
}

// What an earlier edition left when stopped between putting an edited atlas aside and writing the
// catalogue: the catalogue names "alpha", whose folder is gone; the old atlas is whole under a
// hidden name, the edited one whole under its new name, listed by nothing. The start gives the old
// atlas back under its listed name, and the new one is offered for listing; an atlas put aside
// with no listed name to take is made visible under its own.
TEST_F(AtlasKillTest, AnAtlasPutAsideByAnEarlierEditionIsGivenBack) {
    ASSERT_TRUE(
        QDir(m_root).rename(QStringLiteral("alpha"), QStringLiteral(".atlas-replaced-0a1b2c3d")));
    makeAtlas(m_root, QStringLiteral("Alpha Nord"), {1.0f});
    makeAtlas(m_root, QStringLiteral(".atlas-replaced-4e5f6a7b"), {2.0f});
    const auto old = treeOf(m_root + "/.atlas-replaced-0a1b2c3d");
    const AtlasRootRecovery recovery = recoverAtlasRoot(m_root, true);
    EXPECT_EQ(recovery.restored, (QStringList{"alpha", "atlas-replaced-4e5f6a7b"}));
    EXPECT_EQ(treeOf(m_root + "/alpha"), old);
    EXPECT_EQ(findUnlistedAtlases(m_root), (QStringList{"Alpha Nord", "atlas-replaced-4e5f6a7b"}));
    const auto catalogue = readAtlasCatalogue(m_root);
    ASSERT_TRUE(catalogue.ok());
    for (const auto& atlas : *catalogue) {
        EXPECT_TRUE(QFileInfo(m_root + "/" + atlas.name).isDir()) << atlas.name.toStdString();
    }
}

TEST_F(AtlasKillTest, CompleteFoldersThatTheCatalogueDoesNotNameAreFound) {
    makeAtlas(m_root, QStringLiteral("Found"), {1.0f});
    makeAtlas(m_root, QStringLiteral("Another"), {-1.0f, 1.0f});
    makeAtlas(m_root, QStringLiteral("Half"), {1.0f, 2.0f});
    QFile::remove(m_root + "/Half/" +
                  streamChartFileName(2.0, Language::English, ChartNamePad::Blank));
    QDir().mkpath(m_root + "/Empty");
    makeAtlas(m_root, QStringLiteral(".hidden"), {1.0f});
    makeAtlas(m_root, QStringLiteral("Dossier Temporaire"), {1.0f});
    makeAtlas(m_root, QStringLiteral("ALPHA"), {1.0f}); // the name of a listed atlas, other case
    EXPECT_EQ(findUnlistedAtlases(m_root), (QStringList{"Another", "Found"}));

    // Listing one: it joins the catalogue with the reference port chosen, written anew.
    AtlasBuild build =
        wizardAtlasBuild(scans(), m_root, QStringLiteral("Found"), QStringLiteral("Roscoff"),
                         QStringLiteral("Found"), Language::French, ChartNamePad::Zero);
    build.replacedIsListed = false;
    ASSERT_TRUE(buildAtlas(build).ok());
    EXPECT_EQ(findUnlistedAtlases(m_root), (QStringList{"Another"}));
    const auto catalogue = readAtlasCatalogue(m_root).value();
    ASSERT_EQ(catalogue.size(), 3u);
    EXPECT_EQ(catalogue[1].name, QStringLiteral("Found"));
    EXPECT_EQ(catalogue[1].referencePortName, QStringLiteral("Roscoff"));
    EXPECT_EQ(readChartCatalogue(m_root + "/Found")->size(), 4u);

    // A listed atlas is not taken for an unlisted one.
    build.name = QStringLiteral("Zulu");
    build.replacedName = QStringLiteral("Zulu");
    EXPECT_EQ(buildAtlas(build).error, AtlasBuildError::NotListed);
    // A full catalogue offers nothing.
    std::vector<AtlasCatalogueEntry> full;
    for (int i = 0; i < kMaxStreamAtlases; ++i) {
        full.push_back({QStringLiteral("Atlas %1").arg(i), QStringLiteral("Brest")});
    }
    ASSERT_TRUE(writeAtlasCatalogue(m_root, full));
    EXPECT_TRUE(findUnlistedAtlases(m_root).isEmpty());
}

} // namespace
} // namespace zephrune
