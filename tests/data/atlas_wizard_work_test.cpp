#include "data/atlas_wizard_work.h"

#include "data/atlas_catalogue.h"
#include "data/atlas_tree.h"
#include "engine/atlas_situations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

    QTemporaryDir m_top;
    QString m_root;
};

TEST_F(AtlasWizardWorkTest, NewWorkClearsOnlyTheTwoWorkFiles) {
    const QString work = atlasWorkFolderPath(m_root);
    writeBytes(referencePortConstantsPath(m_root), "old port");
    writeBytes(wizardChartsPath(m_root), "old charts");
    writeBytes(work + "/other.jpg", "kept");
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
    // A new run makes a real folder in its place.
    ASSERT_TRUE(QFile::link(elsewhere, atlasWorkFolderPath(m_root)));
    ASSERT_TRUE(startNewAtlasWork(m_root).ok());
    EXPECT_FALSE(QFileInfo(atlasWorkFolderPath(m_root)).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/precious.jpg"));
}

// A folder of the user's that bears the work folder's name: removing the wizard's work takes only
// what the wizard puts there (its two work files and their stopped copies, the chart pictures the
// work file lists as copied there, and copies of a listed atlas's charts made by an edit stopped
// before its work file); the user's files, pictures included, and the folder stay.
TEST_F(AtlasWizardWorkTest, RemovingTheWorkTakesOnlyTheWizardsFiles) {
    const QString work = atlasWorkFolderPath(m_root);
    const QString atlas = m_root + "/Brest";
    writeBytes(atlas + "/PM+ 1heures 00.jpg", "chart one");
    writeBytes(atlas + "/PM- 2heures 30.jpg", "chart two");
    ASSERT_TRUE(writeChartCatalogue(
        atlas, {ChartCatalogueEntry{1.0f, {1, 2, 3, 4}, "PM+ 1heures 00.jpg"},
                ChartCatalogueEntry{-2.5f, {5, 6, 7, 8}, "PM- 2heures 30.jpg"}}));
    ASSERT_TRUE(writeAtlasCatalogue(m_root, {{"Brest", "Brest"}}));
    struct Case {
        const char* what;
        bool withWorkFile; // the chart work file lists "PM+ 1heures 00.jpg" as copied there
    };
    for (const Case& c : {Case{"with the work file", true}, Case{"without it", false}}) {
        SCOPED_TRACE(c.what);
        // The user's own.
        writeBytes(work + "/notes.txt", "mine");
        writeBytes(work + "/holiday.jpg", "my photo");
        writeBytes(work + "/PM- 2heures 30.jpg", "my own picture of that name");
        writeBytes(work + "/.notes.txt.zephrune-a1b2c3", "mine too");
        writeBytes(work + "/Album/beach.jpg", "my photo");
        // The wizard's.
        writeBytes(referencePortConstantsPath(m_root), std::string(242, '\0'));
        writeBytes(work + "/.Harmoniques.dat.zephrune-Q7x9Za", "stopped copy");
        writeBytes(work + "/PM+ 1heures 00.jpg", "chart one");
        if (c.withWorkFile) {
            WizardChart copied;
            copied.sourceFolder = work;
            copied.sourceFileName = "PM+ 1heures 00.jpg";
            copied.hoursFromHighWater = 1.0f;
            WizardChart elsewhere = copied;
            elsewhere.sourceFolder = m_top.filePath("scans");
            elsewhere.sourceFileName = "holiday.jpg";
            ASSERT_TRUE(writeWizardCharts(m_root, {copied, elsewhere}));
            // Listed as copied, though its bytes changed since: the wizard's all the same.
            writeBytes(work + "/PM+ 1heures 00.jpg", "chart one, cropped");
        }
        EXPECT_TRUE(removeAtlasWork(m_root));
        const QStringList kept = {".notes.txt.zephrune-a1b2c3", "Album", "holiday.jpg", "notes.txt",
                                  "PM- 2heures 30.jpg"};
        EXPECT_EQ(atlasWorkLeftovers(m_root), kept);
        EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                       QDir::Name | QDir::IgnoreCase),
                  kept);
        EXPECT_TRUE(QFileInfo::exists(work + "/Album/beach.jpg"));
    }
    // Once the user's files are gone, so is the folder.
    QDir(work).removeRecursively();
    writeBytes(wizardChartsPath(m_root), "");
    EXPECT_TRUE(removeAtlasWork(m_root));
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_TRUE(atlasWorkLeftovers(m_root).isEmpty());
}

// An edit started while a file of the user's bears a chart's name in the work folder fails without
// touching it, and takes back the copies it made.
TEST_F(AtlasWizardWorkTest, AnEditStartNeverOverwritesOrRemovesTheUsersFile) {
    const QString work = atlasWorkFolderPath(m_root);
    const QString atlas = m_root + "/Brest";
    writeBytes(atlas + "/PM+ 1heures 00.jpg", "one");
    writeBytes(atlas + "/PM- 2heures 30.jpg", "two");
    ASSERT_TRUE(writeChartCatalogue(
        atlas, {ChartCatalogueEntry{1.0f, {1, 2, 3, 4}, "PM+ 1heures 00.jpg"},
                ChartCatalogueEntry{-2.5f, {5, 6, 7, 8}, "PM- 2heures 30.jpg"}}));
    ASSERT_TRUE(writeAtlasCatalogue(m_root, {{"Brest", "Brest"}}));
    writeBytes(work + "/PM- 2heures 30.jpg", "the user's");
    EXPECT_EQ(startAtlasEditWork(m_root, "Brest").error(), ErrorCode::FileUnwritable);
    EXPECT_EQ(atlasWorkLeftovers(m_root), QStringList{"PM- 2heures 30.jpg"});
    QFile kept(work + "/PM- 2heures 30.jpg");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's"));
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
