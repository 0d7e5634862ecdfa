#include "data/atlas_wizard_work.h"

#include "data/atlas_build.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_tree.h"
#include "engine/atlas_situations.h"
#include "support/hostile_files.h"
#include "support/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace zephrune {
namespace {

using test::treeOf;
using test::writeBytes;

class AtlasWizardWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_top.isValid());
        m_root = m_top.filePath(QStringLiteral("Cartes de courant"));
        QDir().mkpath(m_root);
    }
    int situation(double hours) const { return situationIndex(hours).value(); }
    // The listed atlas "Brest" of two charts, "PM+ 1heures 00.jpg" ("one") and "PM- 2heures
    // 30.jpg" ("two").
    void makeBrest() const {
        const QString atlas = m_root + "/Brest";
        writeBytes(atlas + "/PM+ 1heures 00.jpg", "one");
        writeBytes(atlas + "/PM- 2heures 30.jpg", "two");
        ASSERT_TRUE(writeChartCatalogue(
            atlas, {ChartCatalogueEntry{1.0f, {1, 2, 3, 4}, "PM+ 1heures 00.jpg"},
                    ChartCatalogueEntry{-2.5f, {5, 6, 7, 8}, "PM- 2heures 30.jpg"}}));
        ASSERT_TRUE(writeAtlasCatalogue(m_root, {{"Brest", "Brest"}}));
    }

    QTemporaryDir m_top;
    QString m_root;
};

TEST_F(AtlasWizardWorkTest, NewWorkClearsOnlyTheTwoWorkFiles) {
    const QString work = atlasWorkFolderPath(m_root);
    writeBytes(work + "/other.jpg", "kept");
    // The two work files as the wizard writes them.
    ASSERT_TRUE(writeReferencePortConstants(m_root, {}));
    ASSERT_TRUE(writeWizardCharts(m_root, {}));
    ASSERT_TRUE(startNewAtlasWork(m_root).ok());
    EXPECT_FALSE(QFileInfo::exists(referencePortConstantsPath(m_root)));
    EXPECT_FALSE(QFileInfo::exists(wizardChartsPath(m_root)));
    EXPECT_TRUE(QFileInfo::exists(work + "/other.jpg"));
    // A file the wizard did not put there keeps the folder
    // (RemovingTheWorkTakesOnlyTheWizardsFiles).
    EXPECT_TRUE(removeAtlasWork(m_root));
    EXPECT_EQ(atlasWorkLeftovers(m_root), QStringList{"other.jpg"});
    ASSERT_TRUE(QFile::remove(work + "/other.jpg"));
    EXPECT_TRUE(removeAtlasWork(m_root));
    EXPECT_FALSE(QFileInfo::exists(work));
}

TEST_F(AtlasWizardWorkTest, RemovingAWorkFolderThatIsALinkNeverFollowsIt) {
    const QString elsewhere = m_top.filePath(QStringLiteral("elsewhere"));
    writeBytes(elsewhere + "/precious.jpg", "precious");
    ASSERT_TRUE(QFile::link(elsewhere, atlasWorkFolderPath(m_root)));
    EXPECT_TRUE(removeAtlasWork(m_root));
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/precious.jpg"));
    // The link is the user's: it stays, and a new run is refused, naming it.
    EXPECT_TRUE(QFileInfo(atlasWorkFolderPath(m_root)).isSymLink());
    const Status started = startNewAtlasWork(m_root);
    EXPECT_EQ(started.error(), ErrorCode::FileInTheWay);
    EXPECT_EQ(QString::fromStdString(started.detail()), atlasWorkFolderPath(m_root));
    EXPECT_TRUE(QFileInfo(atlasWorkFolderPath(m_root)).isSymLink());
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"precious.jpg"});
}

// Whatever bears the work folder's name without being a folder is the user's: neither the clean-up
// nor the start removes it, the start names it, and both wizards refuse to start, naming it.
TEST_F(AtlasWizardWorkTest, AFileOrALinkOfTheWorkFolderNameStaysAndIsNamed) {
    makeBrest();
    const QString work = atlasWorkFolderPath(m_root);
    const QString elsewhere = m_top.filePath(QStringLiteral("elsewhere"));
    writeBytes(elsewhere + "/precious.jpg", "precious");
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a file", [&] { writeBytes(work, "my notes"); }},
        {"an empty file", [&] { writeBytes(work, ""); }},
        {"a link to a folder", [&] { ASSERT_TRUE(QFile::link(elsewhere, work)); }},
        {"a link to a file", [&] { ASSERT_TRUE(QFile::link(elsewhere + "/precious.jpg", work)); }},
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(elsewhere + "/gone", work)); }},
        {"a FIFO", [&] { testing::makeHostileFile(work, testing::Hostile::Fifo, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const QString print = testing::entryPrint(work);
        const auto before = treeOf(m_root + "/Brest"); // a FIFO is never opened
        EXPECT_TRUE(removeAtlasWork(m_root));
        EXPECT_TRUE(atlasWorkLeftovers(m_root).isEmpty());
        EXPECT_TRUE(isAtlasWorkInTheWay(m_root));
        const AtlasRootRecovery recovery = recoverAtlasRoot(m_root, true);
        EXPECT_TRUE(recovery.workInTheWay);
        EXPECT_TRUE(recovery.removed.isEmpty()) << recovery.removed.join(", ").toStdString();
        for (const Status& started :
             {startNewAtlasWork(m_root), startAtlasEditWork(m_root, "Brest")}) {
            EXPECT_EQ(started.error(), ErrorCode::FileInTheWay);
            EXPECT_EQ(QString::fromStdString(started.detail()), work);
        }
        EXPECT_EQ(testing::entryPrint(work), print);
        EXPECT_EQ(treeOf(m_root + "/Brest"), before);
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"precious.jpg"});
        ASSERT_TRUE(QFile::remove(work));
    }
    // Gone, nothing is in the way.
    EXPECT_FALSE(isAtlasWorkInTheWay(m_root));
    EXPECT_FALSE(recoverAtlasRoot(m_root, true).workInTheWay);
}

// A folder of the user's that bears the work folder's name: removing the wizard's work takes only
// what the program's records prove its own (its two work files and their stopped copies, the
// copies the edit's record lists), never a file for its name, folder or bytes: a picture the user
// keeps there and picked at step 2, a file of a chart's name holding that chart's very bytes, a
// copy an earlier version made (it kept no record) all stay, and so does the folder.
TEST_F(AtlasWizardWorkTest, RemovingTheWorkTakesOnlyTheWizardsFiles) {
    makeBrest();
    const QString work = atlasWorkFolderPath(m_root);
    struct Case {
        const char* what;
        bool edit;                   // the edit made its copies (and their record) first
        QStringList chartsOfTheUser; // files of the charts' names, with the charts' bytes
    };
    const Case cases[] = {
        {"the edit's own copies", true, {}},
        {"the user's copies of the charts", false, {"PM+ 1heures 00.jpg", "PM- 2heures 30.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.edit) {
            ASSERT_TRUE(startAtlasEditWork(m_root, "Brest").ok());
        }
        // The user's own.
        writeBytes(work + "/notes.txt", "mine");
        writeBytes(work + "/holiday.jpg", "my photo");
        writeBytes(work + "/.notes.txt.zephrune-a1b2c3", "mine too");
        writeBytes(work + "/.holiday.jpg.zephrune-a1b2c3", "mine as well");
        writeBytes(work + "/Album/beach.jpg", "my photo");
        for (const QString& name : c.chartsOfTheUser) {
            writeBytes(work + "/" + name, name.startsWith("PM+") ? "one" : "two");
        }
        // The wizard's.
        ASSERT_TRUE(writeReferencePortConstants(m_root, {}));
        writeBytes(work + "/.Harmoniques.dat.zephrune-Q7x9Za", "stopped copy");
        // The chart work file lists every picture as taken from the work folder, the user's
        // picked at step 2 included.
        std::vector<WizardChart> charts;
        for (const char* name : {"PM+ 1heures 00.jpg", "PM- 2heures 30.jpg", "holiday.jpg"}) {
            putChart(charts, static_cast<int>(charts.size()), work, name, 100, 100);
        }
        ASSERT_TRUE(writeWizardCharts(m_root, charts));
        const auto mine = [&] {
            auto tree = treeOf(work);
            for (const QString& wizards : {QStringLiteral("Harmoniques.dat"),
                                           QStringLiteral(".Harmoniques.dat.zephrune-Q7x9Za"),
                                           QString::fromUtf8("Répertoire Provisoire.dat")}) {
                tree.erase(wizards);
            }
            tree.erase(kAtlasEditCopiesName);
            if (c.edit) {
                tree.erase("PM+ 1heures 00.jpg");
                tree.erase("PM- 2heures 30.jpg");
            }
            return tree;
        }();
        EXPECT_TRUE(removeAtlasWork(m_root));
        EXPECT_EQ(treeOf(work), mine);
        QStringList kept = {".holiday.jpg.zephrune-a1b2c3", ".notes.txt.zephrune-a1b2c3", "Album",
                            "holiday.jpg", "notes.txt"};
        kept += c.chartsOfTheUser;
        kept.sort(Qt::CaseInsensitive);
        EXPECT_EQ(atlasWorkLeftovers(m_root), kept);
        // The start says the same.
        EXPECT_EQ(recoverAtlasRoot(m_root, true).keptInWork, kept);
        EXPECT_EQ(treeOf(work), mine);
        QDir(work).removeRecursively();
    }
    // Once the user's files are gone, so is the folder.
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(writeWizardCharts(m_root, {}));
    EXPECT_TRUE(removeAtlasWork(m_root));
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_TRUE(atlasWorkLeftovers(m_root).isEmpty());
}

// A record of the edit's copies that cannot be trusted (damaged, cut short, of another layout,
// listing a name that is no copy of a chart, or no plain file at all) is kept, and so is every
// picture it may name; the edit is refused, naming it.
TEST_F(AtlasWizardWorkTest, ARecordOfCopiesThatCannotBeReadKeepsEveryPicture) {
    makeBrest();
    const QString work = atlasWorkFolderPath(m_root);
    const QString record = work + "/" + kAtlasEditCopiesName;
    const std::string header = "Zephrune atlas edit copies 1\nrenaming\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no end of line", header + ".PM+ 1heures 00.jpg.zephrune-a1b2c3\tPM+ 1heures 00.jpg"},
        {"another header", "Zephrune atlas edit copies 2\nrenaming\n"},
        {"another state", "Zephrune atlas edit copies 1\nrenamed\n"},
        {"a name that is no copy of its chart", header + "holiday.jpg\tPM+ 1heures 00.jpg\n"},
        {"a chart's name that is no picture", header + ".notes.txt.zephrune-a1b2c3\tnotes.txt\n"},
        {"a path", header + ".x.jpg.zephrune-a1b2c3\t../x.jpg\n"},
        {"a third column", header + ".x.jpg.zephrune-a1b2c3\tx.jpg\tx\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(record, c.bytes);
        writeBytes(work + "/PM+ 1heures 00.jpg", "one");
        writeBytes(work + "/.PM+ 1heures 00.jpg.zephrune-a1b2c3", "one");
        writeBytes(work + "/holiday.jpg", "mine");
        writeBytes(work + "/notes.txt", "mine");
        const auto before = treeOf(work);
        EXPECT_TRUE(removeAtlasWork(m_root));
        EXPECT_EQ(treeOf(work), before);
        const Status started = startAtlasEditWork(m_root, "Brest");
        EXPECT_EQ(started.error(), ErrorCode::FileInTheWay);
        EXPECT_EQ(QString::fromStdString(started.detail()), record);
        EXPECT_EQ(treeOf(work), before);
        QDir(work).removeRecursively();
    }
    for (const testing::Hostile kind :
         {testing::Hostile::Fifo, testing::Hostile::LinkToDevZero, testing::Hostile::OverSize}) {
        SCOPED_TRACE(testing::hostileName(kind));
        testing::makeHostileFile(record, kind, qint64{1} << 20, QByteArray(header.c_str()));
        const QString print = testing::entryPrint(record);
        EXPECT_TRUE(removeAtlasWork(m_root));
        EXPECT_EQ(startAtlasEditWork(m_root, "Brest").error(), ErrorCode::FileInTheWay);
        EXPECT_EQ(testing::entryPrint(record), print);
        QDir(work).removeRecursively();
    }
}

// An edit started while something of the user's bears a chart's name (or the record's) in the work
// folder fails before it copies anything, naming what is in the way, and touches nothing.
TEST_F(AtlasWizardWorkTest, AnEditStartNeverOverwritesOrRemovesTheUsersFile) {
    const QString work = atlasWorkFolderPath(m_root);
    makeBrest();
    const QString elsewhere = m_top.filePath(QStringLiteral("elsewhere"));
    writeBytes(elsewhere + "/precious.jpg", "precious");
    struct Case {
        const char* what;
        QString name;
        std::function<void(const QString& path)> make;
    };
    const Case cases[] = {
        {"a file", "PM- 2heures 30.jpg", [](const QString& path) { writeBytes(path, "mine"); }},
        {"the chart's own bytes", "PM- 2heures 30.jpg",
         [](const QString& path) { writeBytes(path, "two"); }},
        {"a folder", "PM+ 1heures 00.jpg",
         [](const QString& path) { writeBytes(path + "/inside.txt", "mine"); }},
        {"a link", "PM+ 1heures 00.jpg",
         [&](const QString& path) { ASSERT_TRUE(QFile::link(elsewhere + "/precious.jpg", path)); }},
        {"a link to nothing", "PM+ 1heures 00.jpg",
         [&](const QString& path) { ASSERT_TRUE(QFile::link(elsewhere + "/gone", path)); }},
        {"the record's name", kAtlasEditCopiesName,
         [](const QString& path) { writeBytes(path, "mine"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = work + "/" + c.name;
        ASSERT_TRUE(QDir().mkpath(work));
        c.make(path);
        const auto before = treeOf(m_top.path());
        const QString print = testing::entryPrint(path);
        const Status started = startAtlasEditWork(m_root, "Brest");
        EXPECT_EQ(started.error(), ErrorCode::FileInTheWay);
        EXPECT_EQ(QString::fromStdString(started.detail()), path);
        EXPECT_EQ(treeOf(m_top.path()), before);
        EXPECT_EQ(testing::entryPrint(path), print);
        EXPECT_EQ(atlasWorkLeftovers(m_root), QStringList{c.name});
        QDir(work).removeRecursively();
        QFile::remove(work);
    }
}

// A file of a chart's name that the user puts in the work folder while the edit copies (after the
// check, before the copies take their names) stays as it is: the edit stops, naming it, and takes
// back only its own copies, the one already renamed included.
TEST_F(AtlasWizardWorkTest, AFileMadeWhileTheEditCopiesStays) {
    makeBrest();
    const QString work = atlasWorkFolderPath(m_root);
    const auto before = treeOf(m_root);
    for (const AtlasWorkStep step : {AtlasWorkStep::CopiesListed, AtlasWorkStep::PictureRenamed}) {
        SCOPED_TRACE(static_cast<int>(step));
        const AtlasWorkObserver observe = [&](AtlasWorkStep at, int index) {
            if (at == step && index <= 0) {
                writeBytes(work + "/PM- 2heures 30.jpg", "two"); // the chart's very bytes
            }
        };
        const Status started = startAtlasEditWork(m_root, "Brest", plainFileCopier(), {}, observe);
        EXPECT_EQ(started.error(), ErrorCode::FileInTheWay);
        EXPECT_EQ(QString::fromStdString(started.detail()), work + "/PM- 2heures 30.jpg");
        EXPECT_EQ(atlasWorkLeftovers(m_root), QStringList{"PM- 2heures 30.jpg"});
        auto after = treeOf(m_root);
        EXPECT_EQ(after[QString::fromUtf8("Dossier Temporaire/PM- 2heures 30.jpg")], "two");
        after.erase(QString::fromUtf8("Dossier Temporaire/PM- 2heures 30.jpg"));
        after.erase(QString::fromUtf8("Dossier Temporaire"));
        EXPECT_EQ(after, before);
        QDir(work).removeRecursively();
    }
}

TEST_F(AtlasWizardWorkTest, StepTwoAddsReplacesTicksAndRefusesATickWithoutPicture) {
    std::vector<WizardChart> charts;
    putChart(charts, situation(2.0), "/scans", "a.jpg", 3000, 2000);
    putChart(charts, situation(-1.0), "/scans", "b.jpg", 3000, 2000);
    ASSERT_EQ(charts.size(), 2u);
    EXPECT_TRUE(charts[0].included);
    EXPECT_FALSE(charts[0].upperLeftSet);
    EXPECT_EQ(charts[0].crop, (ChartCrop{0, 3000, 0, 2000}));
    // A second picture for +2 h rewrites the same record.
    charts[0].upperLeftSet = true;
    putChart(charts, situation(2.0), "/scans", "c.jpg", 1000, 500);
    ASSERT_EQ(charts.size(), 2u);
    EXPECT_EQ(charts[0].sourceFileName, QStringLiteral("c.jpg"));
    EXPECT_FALSE(charts[0].upperLeftSet);
    // Unticking keeps the record; ticking it again needs no new picture.
    EXPECT_TRUE(setSituationIncluded(charts, situation(2.0), false));
    EXPECT_FALSE(charts[0].included);
    EXPECT_EQ(includedChartRows(charts), std::vector<int>{1});
    EXPECT_TRUE(setSituationIncluded(charts, situation(2.0), true));
    EXPECT_EQ(includedChartRows(charts), (std::vector<int>{1, 0}));
    // A situation without a picture cannot be ticked.
    EXPECT_FALSE(setSituationIncluded(charts, situation(5.0), true));
    EXPECT_EQ(charts.size(), 2u);
}

TEST_F(AtlasWizardWorkTest, StepThreeReportsUpperLeftCornersBeforeLowerRightOnes) {
    std::vector<WizardChart> charts(3);
    const float hours[] = {3.0f, -2.0f, 0.5f};
    for (int i = 0; i < 3; ++i) {
        charts[i].hoursFromHighWater = hours[i];
        charts[i].included = true;
        charts[i].upperLeftSet = true;
        charts[i].lowerRightSet = true;
    }
    const std::vector<int> rows = includedChartRows(charts); // -2, 0.5, 3
    ASSERT_EQ(rows, (std::vector<int>{1, 2, 0}));
    EXPECT_FALSE(firstMissingCorner(charts, rows).has_value());
    charts[0].lowerRightSet = false; // row 2
    charts[2].upperLeftSet = false;  // row 1
    auto missing = firstMissingCorner(charts, rows);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->row, 1);
    EXPECT_TRUE(missing->upperLeft);
    charts[2].upperLeftSet = true;
    missing = firstMissingCorner(charts, rows);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->row, 2);
    EXPECT_FALSE(missing->upperLeft);
}

TEST_F(AtlasWizardWorkTest, TheFinishTakesIncludedChartsWithThePadOfItsKind) {
    std::vector<WizardChart> charts;
    putChart(charts, situation(-5.5), "/scans", "a.jpg", 100, 100);
    putChart(charts, situation(13.0), "/scans", "b.jpg", 100, 100);
    putChart(charts, situation(0.0), "/scans", "c.jpg", 100, 100);
    setSituationIncluded(charts, situation(13.0), false);
    const AtlasBuild fresh = wizardAtlasBuild(charts, m_root, " Brest ", " Brest port ", {},
                                              Language::French, ChartNamePad::Blank);
    EXPECT_EQ(fresh.name, QStringLiteral("Brest"));
    EXPECT_EQ(fresh.referencePortName, QStringLiteral("Brest port"));
    ASSERT_EQ(fresh.charts.size(), 2u);
    EXPECT_EQ(fresh.charts[0].chart.fileName, QStringLiteral("PM-  5heures 30.jpg"));
    EXPECT_EQ(fresh.charts[0].sourcePath, QStringLiteral("/scans/a.jpg"));
    EXPECT_EQ(fresh.charts[1].chart.fileName, QStringLiteral("PM+ 0heures 00.jpg"));
    const AtlasBuild edited = wizardAtlasBuild(charts, m_root, "Brest", "Brest", "Brest",
                                               Language::English, ChartNamePad::Zero);
    EXPECT_EQ(edited.charts[0].chart.fileName, QStringLiteral("HW- 05hours 30min.jpg"));
    EXPECT_EQ(edited.replacedName, QStringLiteral("Brest"));
}

// The edit starts from copies: a failed copy leaves no work folder and the atlas untouched.
TEST_F(AtlasWizardWorkTest, EditWorkCopiesTheChartsOrLeavesNothing) {
    const QString atlas = m_root + "/Brest";
    writeBytes(atlas + "/PM+ 1heures 00.jpg", "one");
    writeBytes(atlas + "/PM- 2heures 30.jpg", "two");
    ASSERT_TRUE(writeChartCatalogue(
        atlas, {ChartCatalogueEntry{1.0f, {1, 2, 3, 4}, "PM+ 1heures 00.jpg"},
                ChartCatalogueEntry{-2.5f, {5, 6, 7, 8}, "PM- 2heures 30.jpg"}}));
    ASSERT_TRUE(writeAtlasCatalogue(m_root, {{"Brest", "Brest"}}));
    const auto before = treeOf(m_root);

    int copies = 0;
    const FileCopier failSecond = [&](const QString& from, const QString& to) {
        return ++copies != 2 && QFile::copy(from, to);
    };
    EXPECT_FALSE(startAtlasEditWork(m_root, "Brest", failSecond).ok());
    EXPECT_EQ(treeOf(m_root), before);
    EXPECT_EQ(startAtlasEditWork(m_root, "Nowhere").error(), ErrorCode::RecordNotFound);

    ASSERT_TRUE(startAtlasEditWork(m_root, "Brest").ok());
    const auto charts = readWizardCharts(m_root);
    ASSERT_TRUE(charts.ok());
    ASSERT_EQ(charts->size(), 2u);
    EXPECT_EQ((*charts)[1].crop, (ChartCrop{5, 6, 7, 8}));
    EXPECT_TRUE((*charts)[1].included && (*charts)[1].upperLeftSet && (*charts)[1].lowerRightSet);
    EXPECT_TRUE(QFileInfo::exists(atlasWorkFolderPath(m_root) + "/PM- 2heures 30.jpg"));

    // Edited without change under a new name: the pictures take the "0" pad, the old folder goes.
    const AtlasBuild build = wizardAtlasBuild(*charts, m_root, "Brest Nord", "Brest", "Brest",
                                              Language::French, ChartNamePad::Zero);
    ASSERT_TRUE(buildAtlas(build).ok());
    ASSERT_TRUE(removeAtlasWork(m_root));
    EXPECT_FALSE(QFileInfo::exists(atlas));
    const auto written = readChartCatalogue(m_root + "/Brest Nord");
    ASSERT_TRUE(written.ok());
    EXPECT_EQ((*written)[0].fileName, QStringLiteral("PM+01heures 00.jpg"));
    EXPECT_EQ((*written)[1].fileName, QStringLiteral("PM- 02heures 30.jpg"));
    EXPECT_EQ((*written)[1].crop, (ChartCrop{5, 6, 7, 8}));
    EXPECT_EQ(readAtlasCatalogue(m_root).value().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(atlasWorkFolderPath(m_root)));
}

} // namespace
} // namespace zephrune
