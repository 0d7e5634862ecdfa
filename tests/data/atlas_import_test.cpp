/*
 * Checks importing an atlas from another atlas root into the local one. checkImportSource judges
 * the chosen folder, listImportableAtlases offers catalogue names, and analyseImportAtlas
 * validates one atlas and sorts its charts. importBuild turns a successful analysis into a build,
 * and buildAtlas carries it out, with copy and convert seams that tests can replace. The tests
 * snapshot the folder tree around each step to show that analysis writes nothing, that a failed
 * build changes nothing, and that a successful one writes only inside the local root.
 */
#include "data/atlas_import.h"

#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/atlas_tree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using test::atlasRecord;
using test::chartRecord;
using test::treeOf;
using test::writeBytes;

// Pictures in these tests are a few bytes; the window's check reads them as pictures.
bool nonEmptyFile(const QString& path) {
    // Stands in for the picture check: any file with at least one byte passes.
    return QFileInfo(path).size() > 0;
}

// A source root (on "another computer") and the local root, side by side under one folder, with a
// sentinel file beside them: the import must write nothing but into the local root.
class AtlasImportTest : public ::testing::Test {
protected:
    // The sentinel file sits beside both roots, so any write outside them shows up in tree
    // snapshots.
    void SetUp() override {
        ASSERT_TRUE(m_top.isValid());
        m_source = m_top.filePath(QStringLiteral("usb/Cartes de courant"));
        m_local = m_top.filePath(QStringLiteral("home/Tidal Stream Maps"));
        QDir().mkpath(m_source);
        QDir().mkpath(m_local);
        writeBytes(m_top.filePath(QStringLiteral("x")), "sentinel");
    }

    // A valid JPEG atlas in the source, its charts written in a shuffled order.
    void addSourceAtlas(const std::string& name, const std::string& port) {
        // Chart records are written +2.0 first and -1.5 second, so the analysis must reorder them.
        const QString folder = m_source + QLatin1Char('/') + QString::fromStdString(name);
        writeBytes(folder + "/Répertoire.dat",
                   chartRecord(2.0f, 0, 300, 0, 200, "HW+ 2hours 00min.jpg") +
                       chartRecord(-1.5f, 5, 300, 5, 200, "HW-  1hours 30min.jpg"));
        writeBytes(folder + "/HW+ 2hours 00min.jpg", "two");
        writeBytes(folder + "/HW-  1hours 30min.jpg", "minus one and a half");
        // The root catalogue accumulates across calls, so each added atlas keeps those added
        // before.
        m_sourceCatalogue += atlasRecord(name, port);
        writeBytes(m_source + "/Répertoire.dat", m_sourceCatalogue);
    }

    QTemporaryDir m_top;
    QString m_source;
    QString m_local;
    std::string m_sourceCatalogue;
};

TEST_F(AtlasImportTest, SourceRootRules) {
    struct Case {
        QString folder;
        ImportSourceCheck expected;
    };
    // A source passes when its last 17 characters match a root name exactly. The local root is
    // recognised even with a trailing slash or a climbing path that resolves to it.
    const Case cases[] = {
        {m_source, ImportSourceCheck::Accepted},
        {m_top.filePath("usb/Old Cartes de courant"), ImportSourceCheck::Accepted},
        {m_top.filePath("usb/cartes de courant"), ImportSourceCheck::NotAtlasRoot},
        {m_top.filePath("usb"), ImportSourceCheck::NotAtlasRoot},
        {m_local, ImportSourceCheck::LocalRoot},
        {m_local + "/", ImportSourceCheck::LocalRoot},
        {m_top.filePath("home/../home/Tidal Stream Maps"), ImportSourceCheck::LocalRoot},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkImportSource(c.folder, m_local), c.expected) << c.folder.toStdString();
    }
}

TEST_F(AtlasImportTest, ASourceWithoutCatalogueOffersNothingAndStaysUntouched) {
    // The whole tree is snapshotted so the test can show that listing and analysis create nothing,
    // not even an empty catalogue.
    const auto before = treeOf(m_top.path());
    const auto atlases = listImportableAtlases(m_source);
    ASSERT_TRUE(atlases.ok());
    EXPECT_TRUE(atlases->isEmpty());
    EXPECT_EQ(analyseImportAtlas(m_source, "Brest", nonEmptyFile).problem,
              ImportAtlasProblem::NotListed);
    EXPECT_EQ(treeOf(m_top.path()), before); // no empty catalogue was made
}

TEST_F(AtlasImportTest, AnalysisListsChartsByOffsetAndTheImportCopiesThem) {
    addSourceAtlas("Raz de Sein", "Brest");
    const auto sourceBefore = treeOf(m_source);
    ASSERT_EQ(listImportableAtlases(m_source).value(), QStringList{"Raz de Sein"});
    const ImportAnalysis analysis = analyseImportAtlas(m_source, "Raz de Sein", nonEmptyFile);
    ASSERT_TRUE(analysis.ok()) << static_cast<int>(analysis.problem);
    EXPECT_FALSE(analysis.oldBitmapAtlas);
    EXPECT_EQ(analysis.referencePortName, QStringLiteral("Brest"));
    ASSERT_EQ(analysis.charts.size(), 2u);
    // Charts come back sorted by offset, -1.5 before 2.0, though the catalogue stored them the
    // other way.
    EXPECT_EQ(analysis.charts[0].hoursFromHighWater, -1.5f);
    EXPECT_EQ(analysis.charts[1].hoursFromHighWater, 2.0f);

    // An empty conflict name means no local atlas is replaced.
    const AtlasBuild build = importBuild(analysis, m_local, {});
    ASSERT_TRUE(buildAtlas(build).ok());
    EXPECT_EQ(readAtlasCatalogue(m_local).value().front().referencePortName,
              QStringLiteral("Brest"));
    const auto charts = readChartCatalogue(m_local + "/Raz de Sein");
    ASSERT_TRUE(charts.ok());
    EXPECT_EQ(charts->size(), 2u);
    EXPECT_TRUE(QFileInfo::exists(m_local + "/Raz de Sein/HW+ 2hours 00min.jpg"));
    // The import copies; the source tree is unchanged afterwards.
    EXPECT_EQ(treeOf(m_source), sourceBefore);
}

TEST_F(AtlasImportTest, OldBitmapAtlasIsImportedAsJpeg) {
    const QString folder = m_source + "/Vieux";
    // A single bitmap chart with an upper-case extension marks the atlas as old.
    writeBytes(folder + "/Répertoire.dat", chartRecord(-5.5f, 0, 10, 0, 10, "PM-  5heures 30.BMP"));
    writeBytes(folder + "/PM-  5heures 30.BMP", "bitmap");
    writeBytes(m_source + "/Répertoire.dat", atlasRecord("Vieux", "Brest"));
    const ImportAnalysis analysis = analyseImportAtlas(m_source, "Vieux", nonEmptyFile);
    ASSERT_TRUE(analysis.ok()) << static_cast<int>(analysis.problem);
    EXPECT_TRUE(analysis.oldBitmapAtlas);
    const AtlasBuild build = importBuild(analysis, m_local, {});
    ASSERT_EQ(build.charts.size(), 1u);
    EXPECT_TRUE(build.charts[0].fromBitmap);
    EXPECT_EQ(build.charts[0].chart.fileName, QStringLiteral("PM-  5heures 30.jpg"));
    AtlasBuildSeams seams;
    // The convert seam just copies bytes, enough to show that the build writes the .jpg name it
    // planned.
    seams.convert = [](const QString& from, const QString& to) { return QFile::copy(from, to); };
    ASSERT_TRUE(buildAtlas(build, seams).ok());
    EXPECT_TRUE(QFileInfo::exists(m_local + "/Vieux/PM-  5heures 30.jpg"));
    EXPECT_EQ(readChartCatalogue(m_local + "/Vieux")->front().fileName,
              QStringLiteral("PM-  5heures 30.jpg"));
}

// A catalogue made to climb out of the roots: its bad names are never offered, an analysis of
// them is refused, and nothing is written outside the local root.
TEST_F(AtlasImportTest, HostileCataloguesCannotReachOutsideTheRoots) {
    addSourceAtlas("Good", "Brest");
    // Every hostile name is appended to the same root catalogue. GOOD differs from Good only by
    // case, and the temporary-folder name is refused even in lower case.
    m_sourceCatalogue += atlasRecord("../x", "Brest") + atlasRecord("/abs", "Brest") +
                         atlasRecord("..", "Brest") + atlasRecord(".", "Brest") +
                         atlasRecord("GOOD", "Brest") + atlasRecord("Dossier temporaire", "Brest");
    // Atlases whose chart catalogues name files outside their folder or repeat an offset.
    writeBytes(m_source + "/Climb/Répertoire.dat", chartRecord(0, 0, 10, 0, 10, "../../x"));
    writeBytes(m_source + "/Absolute/Répertoire.dat", chartRecord(0, 0, 10, 0, 10, "/etc/hosts"));
    writeBytes(m_source + "/Twice/Répertoire.dat",
               chartRecord(1, 0, 10, 0, 10, "a.jpg") + chartRecord(1, 0, 10, 0, 10, "b.jpg"));
    writeBytes(m_source + "/Twice/a.jpg", "a");
    writeBytes(m_source + "/Twice/b.jpg", "b");
    writeBytes(m_source + "/NoPort/Répertoire.dat", chartRecord(1, 0, 10, 0, 10, "a.jpg"));
    writeBytes(m_source + "/NoPort/a.jpg", "a");
    writeBytes(m_source + "/Missing/Répertoire.dat", chartRecord(1, 0, 10, 0, 10, "gone.jpg"));
    writeBytes(m_source + "/Empty/Répertoire.dat", "");
    m_sourceCatalogue += atlasRecord("Climb", "Brest") + atlasRecord("Absolute", "Brest") +
                         atlasRecord("Twice", "Brest") + atlasRecord("NoPort", "") +
                         atlasRecord("Missing", "Brest") + atlasRecord("Empty", "Brest");
    writeBytes(m_source + "/Répertoire.dat", m_sourceCatalogue);

    // Only names that pass the name rules are offered, sorted, with the case repeat of Good
    // dropped. Atlases whose contents are bad are still offered, since listing judges names only.
    const QStringList offered = listImportableAtlases(m_source).value();
    EXPECT_EQ(offered,
              (QStringList{"Absolute", "Climb", "Empty", "Good", "Missing", "NoPort", "Twice"}));

    struct Case {
        const char* name;
        ImportAtlasProblem expected;
    };
    // Bad names fail before their chart catalogues are read; the others reach the catalogue, port,
    // picture and chart checks in turn.
    const Case cases[] = {
        {"../x", ImportAtlasProblem::BadName},
        {"/abs", ImportAtlasProblem::BadName},
        {"..", ImportAtlasProblem::BadName},
        {".", ImportAtlasProblem::BadName},
        {"Dossier temporaire", ImportAtlasProblem::BadName},
        {"Climb", ImportAtlasProblem::CatalogueDamaged},
        {"Absolute", ImportAtlasProblem::CatalogueDamaged},
        {"Twice", ImportAtlasProblem::CatalogueDamaged},
        {"NoPort", ImportAtlasProblem::NoReferencePort},
        {"Missing", ImportAtlasProblem::PictureMissing},
        {"Empty", ImportAtlasProblem::NoChart},
        {"Unknown", ImportAtlasProblem::NotListed},
    };
    const auto before = treeOf(m_top.path());
    for (const Case& c : cases) {
        const ImportAnalysis analysis =
            analyseImportAtlas(m_source, QString::fromUtf8(c.name), nonEmptyFile);
        EXPECT_EQ(analysis.problem, c.expected) << c.name;
        // A failed analysis carries no charts, so nothing can be built from it.
        EXPECT_TRUE(analysis.charts.empty());
    }
    // Analysing all twelve cases wrote nothing anywhere.
    EXPECT_EQ(treeOf(m_top.path()), before);

    // The good one imports; everything outside the local root stays as it was.
    const auto outside = [&] {
        // Entries under "home", the local root's branch, are removed so only the rest of the tree
        // is compared.
        auto tree = treeOf(m_top.path());
        std::erase_if(tree, [](const auto& entry) { return entry.first.startsWith("home"); });
        return tree;
    };
    const auto outsideBefore = outside();
    const ImportAnalysis good = analyseImportAtlas(m_source, "Good", nonEmptyFile);
    ASSERT_TRUE(good.ok());
    ASSERT_TRUE(buildAtlas(importBuild(good, m_local, {})).ok());
    EXPECT_EQ(outside(), outsideBefore);
}

TEST_F(AtlasImportTest, APictureThatIsALinkOrUnreadableMakesTheAtlasInvalid) {
    addSourceAtlas("Linked", "Brest");
    const QString picture = m_source + "/Linked/HW+ 2hours 00min.jpg";
    QFile::remove(picture);
    // The link points at the non-empty sentinel, yet the picture counts as missing, so links are
    // not followed as pictures.
    ASSERT_TRUE(QFile::link(m_top.filePath("x"), picture));
    EXPECT_EQ(analyseImportAtlas(m_source, "Linked", nonEmptyFile).problem,
              ImportAtlasProblem::PictureMissing);
    QFile::remove(picture);
    writeBytes(picture, "two");
    // A real file that the picture check rejects is reported as unreadable rather than missing.
    EXPECT_EQ(analyseImportAtlas(m_source, "Linked", [](const QString&) { return false; }).problem,
              ImportAtlasProblem::PictureUnreadable);
}

TEST_F(AtlasImportTest, ConflictIsFoundWithoutRegardToCaseAndReplacedOnlyOnSuccess) {
    addSourceAtlas("Raz de Sein", "Brest");
    // The local atlas of the same name (other case).
    writeBytes(m_local + "/raz de sein/old.jpg", "old");
    ASSERT_TRUE(writeChartCatalogue(m_local + "/raz de sein",
                                    {ChartCatalogueEntry{0.0f, {0, 1, 0, 1}, "old.jpg"}}));
    ASSERT_TRUE(writeAtlasCatalogue(m_local, {{"raz de sein", "Concarneau"}}));
    const auto local = readAtlasCatalogue(m_local).value();
    // The conflict is found ignoring case and returns the local atlas's own spelling; a name with
    // no match gives an empty string.
    EXPECT_EQ(importConflict(local, "Raz de Sein"), QStringLiteral("raz de sein"));
    EXPECT_TRUE(importConflict(local, "Brest").isEmpty());

    const ImportAnalysis analysis = analyseImportAtlas(m_source, "Raz de Sein", nonEmptyFile);
    const AtlasBuild build = importBuild(analysis, m_local, QStringLiteral("raz de sein"));
    const auto before = treeOf(m_top.path());
    AtlasBuildSeams failing;
    // A copy seam that always fails makes the build stop with CopyFailed.
    failing.copy = [](const QString&, const QString&) { return false; };
    EXPECT_EQ(buildAtlas(build, failing).error, AtlasBuildError::CopyFailed);
    // The failed build left the old local atlas and every other file exactly as they were.
    EXPECT_EQ(treeOf(m_top.path()), before);

    ASSERT_TRUE(buildAtlas(build).ok());
    const auto after = readAtlasCatalogue(m_local).value();
    // On success the old record is replaced rather than added to, taking the source's name
    // spelling and reference port.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].name, QStringLiteral("Raz de Sein"));
    EXPECT_EQ(after[0].referencePortName, QStringLiteral("Brest"));
}

} // namespace
} // namespace zephrune
