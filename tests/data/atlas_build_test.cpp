/*
 * Tests of buildAtlas, which writes an atlas folder of chart pictures under a root and lists it in
 * the root's atlas catalogue, either as a new atlas or as the replacement of a listed one. The
 * fixture makes a root with two listed atlases, an unlisted folder, and source pictures outside
 * the root, and newAtlas builds a three-chart request from those pictures. AtlasBuildSeams lets a
 * test observe progress or replace the copy, catalogue write and bitmap conversion steps with ones
 * that fail at a chosen point. The failure tests take a snapshot of the whole temporary tree with
 * treeOf before the build and compare it afterwards, so any file or folder a failed build leaves,
 * hidden or not, fails them.
 */
#include "data/atlas_build.h"

#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/atlas_tree.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using test::treeOf;
using test::writeBytes;

// A root with two listed atlases ("alpha", "Zulu"), one stray folder nobody lists, and a folder
// of source pictures outside the root.
class AtlasBuildTest : public ::testing::Test {
protected:
    // Each listed atlas gets one picture and a chart catalogue naming it; the atlas catalogue
    // lists Zulu before alpha, and the stray folder holds a file so that it is a real folder the
    // build must leave alone.
    void SetUp() override {
        ASSERT_TRUE(m_top.isValid());
        m_root = m_top.filePath(QStringLiteral("Tidal Stream Maps"));
        m_pictures = m_top.filePath(QStringLiteral("scans"));
        QDir().mkpath(m_root);
        for (const char* atlas : {"alpha", "Zulu"}) {
            const QString folder = m_root + QLatin1Char('/') + QString::fromLatin1(atlas);
            writeBytes(folder + "/HW+ 1hours 00min.jpg", std::string("picture of ") + atlas);
            ASSERT_TRUE(writeChartCatalogue(
                folder, {ChartCatalogueEntry{1.0f, {0, 100, 0, 50}, "HW+ 1hours 00min.jpg"}}));
        }
        ASSERT_TRUE(writeAtlasCatalogue(m_root, {{"Zulu", "Brest"}, {"alpha", "Cherbourg"}}));
        writeBytes(m_root + "/Stray/keep.txt", "made by hand");
        for (int i = 0; i < 3; ++i) {
            writeBytes(m_pictures + QStringLiteral("/scan%1.jpg").arg(i),
                       "jpeg bytes " + std::to_string(i));
        }
    }

    // Three charts at -5.5, 0 and 13 hours from high water, with crop x of 0, 10 and 20; their
    // names are French and blank-padded, so -5.5 becomes "PM-  5heures 30.jpg" as the first test
    // expects.
    AtlasBuild newAtlas(const QString& name) const {
        AtlasBuild build;
        build.root = m_root;
        build.name = name;
        build.referencePortName = QStringLiteral("Saint-Malo");
        const float hours[] = {-5.5f, 0.0f, 13.0f};
        for (int i = 0; i < 3; ++i) {
            AtlasChartSource source;
            source.sourcePath = m_pictures + QStringLiteral("/scan%1.jpg").arg(i);
            source.chart.hoursFromHighWater = hours[i];
            source.chart.crop = {10.0f * i, 500, 20, 400};
            source.chart.fileName =
                streamChartFileName(hours[i], Language::French, ChartNamePad::Blank);
            build.charts.push_back(source);
        }
        return build;
    }

    // The catalogue's value is taken unchecked, so this is only called where the catalogue is
    // readable.
    QStringList catalogueNames() const {
        QStringList names;
        const auto catalogue = readAtlasCatalogue(m_root);
        for (const auto& atlas : catalogue.value()) {
            names << atlas.name;
        }
        return names;
    }

    // A copier that fails at copy number `failAt` (1-based) and copies the others.
    static FileCopier failingCopier(int failAt) {
        // The count is shared so that every copy of the returned function adds to the same total;
        // since the first call makes it 1, a failAt of 0 never matches and no copy fails, and the
        // failing copy is counted but never attempted.
        auto count = std::make_shared<int>(0);
        return [count, failAt](const QString& from, const QString& to) {
            return ++*count != failAt && QFile::copy(from, to);
        };
    }

    QTemporaryDir m_top;
    QString m_root;
    QString m_pictures;
};

TEST_F(AtlasBuildTest, NewAtlasIsWrittenWholeAndListedInOrder) {
    // Four steps are reported with a total of 3, one more than the three charts.
    std::vector<std::pair<int, int>> progress;
    AtlasBuildSeams seams;
    seams.progress = [&](int k, int n) { progress.emplace_back(k, n); };
    const AtlasBuildResult result = buildAtlas(newAtlas(QStringLiteral("Brest")), seams);
    ASSERT_TRUE(result.ok()) << static_cast<int>(result.error) << result.detail.toStdString();

    // Brest lands between alpha and Zulu, so the rewritten catalogue is in order of name, ignoring
    // case.
    EXPECT_EQ(catalogueNames(), (QStringList{"alpha", "Brest", "Zulu"}));
    const QString folder = m_root + "/Brest";
    const auto charts = readChartCatalogue(folder);
    ASSERT_TRUE(charts.ok());
    ASSERT_EQ(charts->size(), 3u);
    EXPECT_EQ((*charts)[0].fileName, QStringLiteral("PM-  5heures 30.jpg"));
    EXPECT_EQ((*charts)[1].fileName, QStringLiteral("PM+ 0heures 00.jpg"));
    EXPECT_EQ((*charts)[2].fileName, QStringLiteral("PM+13heures 00.jpg"));
    // The second chart's crop has x 10, from i = 1 in newAtlas, and its picture holds the bytes of
    // scan1.
    EXPECT_EQ((*charts)[1].crop, (ChartCrop{10, 500, 20, 400}));
    QFile picture(folder + "/PM+ 0heures 00.jpg");
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), QByteArray("jpeg bytes 1"));
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}, {4, 3}}));
    // No build folder is left behind.
    EXPECT_TRUE(QDir(m_root)
                    .entryList(QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot)
                    .filter(QStringLiteral(".atlas"))
                    .isEmpty());
}

// Each way the new-atlas finish can fail leaves the root exactly as it was, the stray folder
// included.
TEST_F(AtlasBuildTest, FailedNewAtlasLeavesTheRootAsItWas) {
    // The catalogue failure is made by a replace seam that refuses the atlas catalogue's path
    // alone and writes every other file atomically; a failCopyAt of 0 lets every copy succeed.
    struct Case {
        const char* what;
        QString name;
        int failCopyAt;
        bool failCatalogue;
        AtlasBuildError expected;
    };
    const Case cases[] = {
        {"first copy fails", "Brest", 1, false, AtlasBuildError::CopyFailed},
        {"last copy fails", "Brest", 3, false, AtlasBuildError::CopyFailed},
        {"catalogue cannot be written", "Brest", 0, true, AtlasBuildError::WriteFailed},
        {"an unlisted folder of that name", "Stray", 0, false, AtlasBuildError::FolderExists},
        {"a listed name in other case", "ALPHA", 0, false, AtlasBuildError::NameTaken},
        {"a name that climbs out", "../Brest", 0, false, AtlasBuildError::BadName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The snapshot is taken again for each case, so a case also fails if an earlier one left
        // anything behind.
        const auto before = treeOf(m_top.path());
        AtlasBuildSeams seams;
        seams.copy = failingCopier(c.failCopyAt);
        if (c.failCatalogue) {
            seams.replace = [root = m_root](const QString& path, const QByteArray& bytes) {
                if (path == atlasCataloguePath(root)) {
                    return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
                }
                return replaceFileAtomically(path, bytes);
            };
        }
        const AtlasBuildResult result = buildAtlas(newAtlas(c.name), seams);
        EXPECT_EQ(result.error, c.expected);
        EXPECT_EQ(treeOf(m_top.path()), before);
    }
}

// A catalogue of more than 30 atlases is never rewritten (the atlases beyond the 30 would go):
// a new atlas and a replacement are both refused as such, not as an unreadable catalogue, and the
// root stays as it was.
TEST_F(AtlasBuildTest, AnOverFullCatalogueAndHostilePicturesChangeNothing) {
    // Thirty-one atlases plus alpha make 32 entries, written as raw bytes, each a 70-byte name and
    // a 90-byte reference port padded with spaces, so the catalogue holds more than 30 atlases.
    std::vector<AtlasCatalogueEntry> many;
    for (int i = 1; i <= 31; ++i) {
        many.push_back({QStringLiteral("Atlas %1").arg(i), QStringLiteral("Brest")});
    }
    many.push_back({QStringLiteral("alpha"), QStringLiteral("Cherbourg")});
    QByteArray bytes;
    for (const AtlasCatalogueEntry& atlas : many) {
        bytes += atlas.name.toLatin1().leftJustified(70, ' ') +
                 atlas.referencePortName.toLatin1().leftJustified(90, ' ');
    }
    writeBytes(atlasCataloguePath(m_root), bytes.toStdString());
    const auto before = treeOf(m_top.path());
    EXPECT_EQ(buildAtlas(newAtlas(QStringLiteral("Brest"))).error,
              AtlasBuildError::CatalogueOverFull);
    AtlasBuild replacing = newAtlas(QStringLiteral("alpha"));
    replacing.replacedName = QStringLiteral("alpha");
    const AtlasBuildResult replaced = buildAtlas(replacing);
    EXPECT_EQ(replaced.error, AtlasBuildError::CatalogueOverFull);
    // The refusal's detail names the catalogue file.
    EXPECT_EQ(replaced.detail, atlasCataloguePath(m_root));
    EXPECT_EQ(treeOf(m_top.path()), before);
}

// An empty chart list is refused as NoChart before anything is written.
TEST_F(AtlasBuildTest, AnAtlasNeedsAChart) {
    AtlasBuild build = newAtlas(QStringLiteral("Brest"));
    build.charts.clear();
    const auto before = treeOf(m_top.path());
    EXPECT_EQ(buildAtlas(build).error, AtlasBuildError::NoChart);
    EXPECT_EQ(treeOf(m_top.path()), before);
}

// Each case spoils the first chart only; as the cases show, an offset must be a whole number of
// half hours no greater than 13, the crop must have a width, and the file name must be a plain
// name.
TEST_F(AtlasBuildTest, ChartsTheReaderWouldRefuseAreRefused) {
    struct Case {
        const char* what;
        float hours;
        float width;
        const char* fileName;
    };
    const Case cases[] = {
        {"offset not a half hour", 0.25f, 500, "a.jpg"},
        {"offset beyond 13 h", 13.5f, 500, "a.jpg"},
        {"empty crop", 1.0f, 0, "a.jpg"},
        {"file name with a separator", 1.0f, 500, "../a.jpg"},
        {"file name '..'", 1.0f, 500, ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AtlasBuild build = newAtlas(QStringLiteral("Brest"));
        build.charts[0].chart.hoursFromHighWater = c.hours;
        build.charts[0].chart.crop.width = c.width;
        build.charts[0].chart.fileName = QString::fromUtf8(c.fileName);
        EXPECT_EQ(buildAtlas(build).error, AtlasBuildError::BadChart);
    }
    // Two charts at the same offset are refused too, and no atlas folder is made by any of these
    // refusals.
    AtlasBuild twice = newAtlas(QStringLiteral("Brest"));
    twice.charts[1].chart.hoursFromHighWater = twice.charts[0].chart.hoursFromHighWater;
    EXPECT_EQ(buildAtlas(twice).error, AtlasBuildError::BadChart);
    EXPECT_FALSE(QFileInfo::exists(m_root + "/Brest"));
}

// Replacing alpha under a new name puts the new name in the catalogue in alpha's place, removes
// alpha's folder, keeps the stray folder, and leaves no hidden build entries in the root.
TEST_F(AtlasBuildTest, ReplacementRenamesAndDropsTheOldAtlasOnlyAtTheEnd) {
    AtlasBuild build = newAtlas(QStringLiteral("Alpha Nord"));
    build.replacedName = QStringLiteral("alpha");
    const AtlasBuildResult result = buildAtlas(build);
    ASSERT_TRUE(result.ok()) << static_cast<int>(result.error);
    EXPECT_TRUE(result.leftOver.isEmpty());
    EXPECT_EQ(catalogueNames(), (QStringList{"Alpha Nord", "Zulu"}));
    EXPECT_FALSE(QFileInfo::exists(m_root + "/alpha"));
    EXPECT_EQ(readChartCatalogue(m_root + "/Alpha Nord")->size(), 3u);
    EXPECT_TRUE(QFileInfo::exists(m_root + "/Stray/keep.txt"));
    // Nothing hidden is left in the root.
    EXPECT_TRUE(QDir(m_root)
                    .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                    .filter(QRegularExpression(QStringLiteral("^\\.")))
                    .isEmpty());
}

// The old picture is gone after a replacement under the same name, so the folder is replaced
// whole, not merged with the old one.
TEST_F(AtlasBuildTest, ReplacementUnderTheSameName) {
    AtlasBuild build = newAtlas(QStringLiteral("Zulu"));
    build.replacedName = QStringLiteral("Zulu");
    ASSERT_TRUE(buildAtlas(build).ok());
    EXPECT_EQ(catalogueNames(), (QStringList{"alpha", "Zulu"}));
    EXPECT_EQ(readChartCatalogue(m_root + "/Zulu")->size(), 3u);
    EXPECT_FALSE(QFileInfo::exists(m_root + "/Zulu/HW+ 1hours 00min.jpg"));
}

// The edit finish (and the import over a listed atlas): every failure keeps the old atlas whole
// and listed.
TEST_F(AtlasBuildTest, FailedReplacementKeepsTheOldAtlas) {
    // Each case replaces alpha except the last, which names the unlisted stray folder; "zulu" is
    // taken because listed names compare without case.
    struct Case {
        const char* what;
        QString name;
        QString replaced;
        int failCopyAt;
        bool failCatalogue;
        AtlasBuildError expected;
    };
    const Case cases[] = {
        {"copy fails, same name", "alpha", "alpha", 2, false, AtlasBuildError::CopyFailed},
        {"copy fails, new name", "Alpha Nord", "alpha", 3, false, AtlasBuildError::CopyFailed},
        {"catalogue fails, same name", "alpha", "alpha", 0, true, AtlasBuildError::WriteFailed},
        {"catalogue fails, new name", "Beta", "alpha", 0, true, AtlasBuildError::WriteFailed},
        {"new name is another atlas's", "zulu", "alpha", 0, false, AtlasBuildError::NameTaken},
        {"new name is a stray folder", "Stray", "alpha", 0, false, AtlasBuildError::FolderExists},
        {"replaced atlas not listed", "Beta", "Stray", 0, false, AtlasBuildError::NotListed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = treeOf(m_top.path());
        AtlasBuild build = newAtlas(c.name);
        build.replacedName = c.replaced;
        AtlasBuildSeams seams;
        seams.copy = failingCopier(c.failCopyAt);
        if (c.failCatalogue) {
            seams.replace = [root = m_root](const QString& path, const QByteArray& bytes) {
                if (path == atlasCataloguePath(root)) {
                    return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
                }
                return replaceFileAtomically(path, bytes);
            };
        }
        EXPECT_EQ(buildAtlas(build, seams).error, c.expected);
        EXPECT_EQ(treeOf(m_top.path()), before);
    }
}

// Every chart is marked as a bitmap, so each must pass through the convert seam; with no
// converter, or one that fails, the build is refused and the tree is unchanged.
TEST_F(AtlasBuildTest, BitmapSourcesGoThroughTheConverterAndItsFailureIsRolledBack) {
    AtlasBuild build = newAtlas(QStringLiteral("Brest"));
    for (AtlasChartSource& source : build.charts) {
        source.fromBitmap = true;
    }
    const auto before = treeOf(m_top.path());
    AtlasBuildSeams failing;
    int conversions = 0;
    // The first two conversions succeed and the third fails, so the rollback has two converted
    // charts to undo.
    failing.convert = [&](const QString& from, const QString& to) {
        return ++conversions < 3 && QFile::copy(from, to);
    };
    EXPECT_EQ(buildAtlas(build, failing).error, AtlasBuildError::ConversionFailed);
    EXPECT_EQ(treeOf(m_top.path()), before);
    // Without a converter nothing bitmap can be taken.
    EXPECT_EQ(buildAtlas(build).error, AtlasBuildError::ConversionFailed);
    EXPECT_EQ(treeOf(m_top.path()), before);

    AtlasBuildSeams working;
    working.convert = [](const QString& from, const QString& to) { return QFile::copy(from, to); };
    EXPECT_TRUE(buildAtlas(build, working).ok());
}

} // namespace
} // namespace zephrune
