/*
 * Checks the on-disk formats and folder rules of the atlas files. Writers must produce exact byte
 * layouts, which are built independently with ByteWriter and compared byte for byte. Readers must
 * give back what was written and refuse damaged records with FileDamaged, while writers refuse the
 * same values up front with BadValue. Folder tests run inside a fresh temporary root for each
 * test. They check that deletion, the root-name rules and the write probe touch only the atlas's
 * own files.
 */
#include "data/atlas_files.h"

#include "data/atlas_catalogue.h"
#include "data/atlas_names.h"
#include "data/save_file.h"

#include "byte_writer.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace zephrune {
namespace {

using test::ByteWriter;
using testing::writeFile;

// Yields an empty array when the file cannot be opened, so a missing file simply fails any
// comparison against expected non-empty content.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray bytesOf(const std::string& bytes) {
    return QByteArray::fromStdString(bytes);
}

// Write seam that always fails with FileUnwritable, used to show that a failed replacement leaves
// the existing file as it was.
Status refuseWrite(const QString& path, const QByteArray&) {
    return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
}

// ---- Record layouts --------------------------------------------------------------------------

TEST(AtlasFilesTest, EveryRecordHasItsSize) {
    struct Case {
        std::string_view name;
        int size;
        int expected;
    };
    // Worked sums for the layouts built below: chart catalogue 5 f32 (20) + 22-byte name = 42;
    // linked zoom 5 f32 = 20; slot zoom f64 (8) + i16 (2) + 5 f32 (20) = 30; reference port 16 +
    // 80 + 90 + 24 + 32 = 242; wizard chart 555 + 150 + 20 + 6 = 731.
    for (const Case& c : {
             Case{AtlasCatalogueLayout::kName, AtlasCatalogueLayout::kSize, 160},
             Case{ChartCatalogueLayout::kName, ChartCatalogueLayout::kSize, 42},
             Case{LinkedZoomLayout::kName, LinkedZoomLayout::kSize, 20},
             Case{SlotZoomLayout::kName, SlotZoomLayout::kSize, 30},
             Case{ReferencePortConstantsLayout::kName, ReferencePortConstantsLayout::kSize, 242},
             Case{WizardChartLayout::kName, WizardChartLayout::kSize, 731},
         }) {
        // Streaming the layout name makes a failing expectation say which record size is wrong.
        EXPECT_EQ(c.size, c.expected) << c.name;
    }
}

// Each test gets its own temporary directory, so files written by one test never leak into
// another.
class AtlasFolderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The root folder carries the French root name, which the root-name rules below accept.
    QString root() const { return dir.filePath(QStringLiteral("Cartes de courant")); }
    QString atlas(const QString& name) const { return root() + QLatin1Char('/') + name; }
    // A failed mkpath aborts the test before any helper writes into a missing folder.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(root())); }
};

TEST_F(AtlasFolderTest, ChartCatalogueRecordsAreByteExact) {
    const QString folder = atlas(QStringLiteral("Iroise"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Each entry is hours from high water, the chart rectangle, then the catalogue file name.
    const std::vector<ChartCatalogueEntry> charts = {
        {-5.5f, {0.0f, 9000.0f, 0.0f, 6000.0f}, QStringLiteral("PM-  5heures 30.jpg")},
        {13.0f, {15.0f, 8970.5f, 30.0f, 5940.0f}, QStringLiteral("HW+13hours 00min.jpg")}};
    ASSERT_TRUE(writeChartCatalogue(folder, charts).ok());
    // Records follow each other with no header: five floats, then the name padded into a 22-byte
    // text field, 42 bytes per chart.
    const std::string expected = ByteWriter()
                                     .f32(-5.5f)
                                     .f32(0.0f)
                                     .f32(9000.0f)
                                     .f32(0.0f)
                                     .f32(6000.0f)
                                     .text("PM-  5heures 30.jpg", 22)
                                     .f32(13.0f)
                                     .f32(15.0f)
                                     .f32(8970.5f)
                                     .f32(30.0f)
                                     .f32(5940.0f)
                                     .text("HW+13hours 00min.jpg", 22)
                                     .bytes();
    EXPECT_EQ(fileBytes(chartCataloguePath(folder)), bytesOf(expected));
    const auto read = readChartCatalogue(folder);
    ASSERT_TRUE(read.ok()) << read.detail();
    // The round trip must reproduce every entry, so reading loses nothing that writing stored.
    EXPECT_EQ(*read, charts);
}

TEST_F(AtlasFolderTest, ChartCataloguesThatCannotBeTrustedAreRefused) {
    const QString folder = atlas(QStringLiteral("Iroise"));
    // Builds one raw 42-byte record; the width parameter lets a case inject NaN or a negative
    // width into the rectangle.
    const auto record = [](float hours, const char* name, float width = 100.0f) {
        return ByteWriter()
            .f32(hours)
            .f32(0.0f)
            .f32(width)
            .f32(0.0f)
            .f32(100.0f)
            .text(name, 22)
            .bytes();
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::string bytes;
        bool ok;
    };
    for (const Case& c : {
             // Only the first case passes, showing that -13 and 12.5 lie in range; 13.5, the
             // quarter-hour 0.25, NaN values, negative width, a repeated offset and empty or
             // climbing names are all refused.
             Case{record(-13.0f, "a.jpg") + record(12.5f, "b.jpg"), true},
             Case{record(13.5f, "a.jpg"), false},
             Case{record(0.25f, "a.jpg"), false},
             Case{record(nan, "a.jpg"), false},
             Case{record(1.0f, "a.jpg", nan), false},
             Case{record(1.0f, "a.jpg", -1.0f), false},
             Case{record(1.0f, "a.jpg") + record(1.0f, "b.jpg"), false}, // one chart per offset
             Case{record(1.0f, ""), false},
             Case{record(1.0f, ".."), false},
             Case{record(1.0f, "../../x.jpg"), false},
         }) {
        // Each case overwrites the same catalogue, so every read sees only that case's bytes.
        writeFile(chartCataloguePath(folder), c.bytes);
        const auto read = readChartCatalogue(folder);
        // The byte count tells the cases apart when one fails, since the raw bytes are not
        // printable.
        EXPECT_EQ(read.ok(), c.ok) << c.bytes.size();
        if (!c.ok) {
            EXPECT_EQ(read.error(), ErrorCode::FileDamaged);
            // The writer refuses the same.
        }
    }
    // An empty rectangle is enough here, because the offset or name alone must make the writer
    // refuse.
    EXPECT_EQ(writeChartCatalogue(folder, {{0.25f, {}, QStringLiteral("a.jpg")}}).error(),
              ErrorCode::BadValue);
    EXPECT_EQ(writeChartCatalogue(folder, {{1.0f, {}, QStringLiteral("../a.jpg")}}).error(),
              ErrorCode::BadValue);
    EXPECT_EQ(writeChartCatalogue(folder, {{1.0f, {}, QStringLiteral("a.jpg")},
                                           {1.0f, {}, QStringLiteral("b.jpg")}})
                  .error(),
              ErrorCode::BadValue);
    // No catalogue: no chart, nothing created.
    const auto none = readChartCatalogue(atlas(QStringLiteral("Glenan")));
    // A missing catalogue is a success with no charts, not an error.
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
    // Reading must not create the atlas folder as a side effect.
    EXPECT_FALSE(QFileInfo::exists(atlas(QStringLiteral("Glenan"))));
}

// ---- Chart file names ------------------------------------------------------------------------

TEST(ChartFileNamesTest, NamesPieceByPiece) {
    struct Case {
        double hours;
        Language language;
        ChartNamePad pad;
        const char* name;
    };
    for (const Case& c : {
             // The cases show the pattern: prefix PM (French) or HW (English), sign, a
             // two-character hour padded by blank or zero, an extra space after a minus, then
             // minutes. So -5.5 blank gives "PM-" + " " + " 5" + "heures 30".
             Case{-5.5, Language::French, ChartNamePad::Blank, "PM-  5heures 30.jpg"},
             Case{0.0, Language::French, ChartNamePad::Blank, "PM+ 0heures 00.jpg"},
             Case{-5.5, Language::French, ChartNamePad::Zero, "PM- 05heures 30.jpg"},
             Case{0.0, Language::French, ChartNamePad::Zero, "PM+00heures 00.jpg"},
             Case{-0.5, Language::French, ChartNamePad::Blank, "PM-  0heures 30.jpg"},
             Case{-0.5, Language::French, ChartNamePad::Zero, "PM- 00heures 30.jpg"},
             Case{13.0, Language::French, ChartNamePad::Blank, "PM+13heures 00.jpg"},
             Case{10.0, Language::French, ChartNamePad::Zero, "PM+10heures 00.jpg"},
             Case{-13.0, Language::English, ChartNamePad::Blank, "HW- 13hours 00min.jpg"},
             Case{13.0, Language::English, ChartNamePad::Zero, "HW+13hours 00min.jpg"},
             Case{9.5, Language::English, ChartNamePad::Blank, "HW+ 9hours 30min.jpg"},
         }) {
        const QString name = streamChartFileName(c.hours, c.language, c.pad);
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.hours;
        // Every name must fit the 22-byte name field of a chart catalogue record.
        EXPECT_LE(name.size(), 21);
    }
    // The longest name, and every name fits the 22-character field.
    EXPECT_EQ(streamChartFileName(-13.0, Language::English, ChartNamePad::Blank).size(), 21);
}

TEST(ChartFileNamesTest, OldBitmapNamesAndTheirConversion) {
    struct Case {
        const char* bitmap;
        const char* jpeg; // both the file written and the catalogue name
    };
    for (const Case& c :
         {Case{"PM-  5heures 30.bmp", "PM-  5heures 30.jpg"},
          Case{"HW+13hours 00min.bmp", "HW+13hours 00min.jpg"}, Case{"Carte.BMP", "Carte.jpg"}}) {
        const QString bitmap = QString::fromUtf8(c.bitmap);
        // The extension test ignores case (".BMP" converts too), and the converted name is both
        // the written file and the catalogue entry.
        EXPECT_EQ(jpegFileOfBitmapChart(bitmap), QString::fromUtf8(c.jpeg));
        EXPECT_EQ(convertedChartName(bitmap), QString::fromUtf8(c.jpeg));
        EXPECT_TRUE(isBitmapChartName(bitmap));
        EXPECT_TRUE(isJpegChartName(convertedChartName(bitmap)));
    }
    EXPECT_EQ(bitmapFileOfConvertedChart(QStringLiteral("HW+13hours 00min.jpg")),
              QStringLiteral("HW+13hours 00min.bmp"));
    const auto chart = [](const char* name) {
        return ChartCatalogueEntry{0.0f, {}, QString::fromUtf8(name)};
    };
    // An atlas is old only when it has charts and every one of them is a bitmap; a mix or an empty
    // list is not.
    EXPECT_TRUE(isOldAtlas({chart("a.bmp"), chart("b.BMP")}));
    EXPECT_FALSE(isOldAtlas({chart("a.bmp"), chart("b.jpg")}));
    EXPECT_FALSE(isOldAtlas({}));
    // The JPEG test also ignores case, so ".JPG" counts.
    EXPECT_TRUE(allChartsAreJpeg({chart("a.JPG"), chart("b.jpg")}));
    EXPECT_FALSE(allChartsAreJpeg({chart("a.jpg"), chart("b.bmp")}));
}

// ---- Views -------------------------------------------------------------------------------------

TEST_F(AtlasFolderTest, LinkedViewIsOneCheckedRecord) {
    const QString folder = atlas(QStringLiteral("Iroise"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // With no file, reading succeeds with an empty optional rather than an error.
    const auto none = readLinkedZoom(folder);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());

    // Four rectangle floats then the zoom; 2.25 is 1.5 squared.
    const ChartPanZoom view{-150.0f, 4500.0f, 30.0f, 3000.0f, 2.25f};
    ASSERT_TRUE(writeLinkedZoom(folder, view).ok());
    EXPECT_EQ(
        fileBytes(linkedZoomPath(folder)),
        bytesOf(ByteWriter().f32(-150.0f).f32(4500.0f).f32(30.0f).f32(3000.0f).f32(2.25f).bytes()));
    const auto read = readLinkedZoom(folder);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->value(), view);

    // For each bad zoom, the reader calls the file damaged and the writer refuses the value, so
    // neither side lets it through.
    for (const float zoom : {0.5f, 12.0f, std::numeric_limits<float>::infinity()}) {
        writeFile(linkedZoomPath(folder),
                  ByteWriter().f32(0.0f).f32(10.0f).f32(0.0f).f32(10.0f).f32(zoom).bytes());
        EXPECT_EQ(readLinkedZoom(folder).error(), ErrorCode::FileDamaged) << zoom;
        EXPECT_EQ(writeLinkedZoom(folder, {0.0f, 10.0f, 0.0f, 10.0f, zoom}).error(),
                  ErrorCode::BadValue);
    }
    // Six steps of 1.5 is the most.
    EXPECT_TRUE(
        isValidChartPanZoom({0.0f, 10.0f, 0.0f, 10.0f, static_cast<float>(std::pow(1.5, 6))}));
}

TEST_F(AtlasFolderTest, SlotViewsOutOfRangeAreLeftOut) {
    const QString folder = atlas(QStringLiteral("Iroise"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // One 30-byte slot record: UT time as f64, a 16-bit chart index, four rectangle floats, then
    // the zoom.
    const auto slot = [](double time, std::int16_t chart, float zoom = 1.5f) {
        return ByteWriter()
            .f64(time)
            .i16(chart)
            .f32(-10.0f)
            .f32(4000.0f)
            .f32(-20.0f)
            .f32(3000.0f)
            .f32(zoom)
            .bytes();
    };
    const double day = 2461387.5; // 2026-12-13 0 h UT
    // Of these seven slots, only chart 1 and chart 13 survive. Index 0, 14 and -3 fall outside
    // 1..13, the NaN time and zero zoom are invalid, and the 2 trailing bytes are too short for a
    // record.
    writeFile(slotZoomPath(folder), slot(day, 1) + slot(day + 0.1, 0) + slot(day + 0.2, 14) +
                                        slot(day + 0.3, -3) + slot(day + 0.4, 13) +
                                        slot(std::nan(""), 2) + slot(day + 0.5, 2, 0.0f) + "xy");
    // With 13 charts, index 13 is the last one kept.
    const auto views = readSlotViews(folder, 13);
    ASSERT_TRUE(views.ok());
    ASSERT_EQ(views->size(), 2u);
    EXPECT_EQ((*views)[0].chartIndex, 1);
    EXPECT_EQ((*views)[1].chartIndex, 13);
    EXPECT_DOUBLE_EQ((*views)[1].slotTimeUt, day + 0.4);
    EXPECT_EQ((*views)[1].view, (ChartPanZoom{-10.0f, 4000.0f, -20.0f, 3000.0f, 1.5f}));

    // Written whole, byte for byte, through a replacement: the old file stays until the new one
    // is complete, and a failed write leaves it as it was.
    ASSERT_TRUE(writeSlotViews(folder, *views, 13).ok());
    // Rewriting from the filtered list drops the left-out slots from the file.
    EXPECT_EQ(fileBytes(slotZoomPath(folder)), bytesOf(slot(day, 1) + slot(day + 0.4, 13)));
    const QByteArray before = fileBytes(slotZoomPath(folder));
    // The refusing seam makes the write fail; the comparison after it shows the old bytes survive.
    EXPECT_FALSE(writeSlotViews(folder, {}, 13, refuseWrite).ok());
    EXPECT_EQ(fileBytes(slotZoomPath(folder)), before);
    // The writer refuses a chart index its reader would leave out.
    SlotView stray = (*views)[0];
    // Index 14 exceeds the 13 charts passed to the writer.
    stray.chartIndex = 14;
    EXPECT_EQ(writeSlotViews(folder, {stray}, 13).error(), ErrorCode::BadValue);
    EXPECT_EQ(fileBytes(slotZoomPath(folder)), before);
}

// ---- The wizard's work files -------------------------------------------------------------------

TEST_F(AtlasFolderTest, ReferencePortRecordIsByteExact) {
    ASSERT_TRUE(QDir().mkpath(atlasWorkFolderPath(root())));
    // Zones, a ten-entry table of amplitudes and phases, a port name and two correction arrays
    // fill the 242-byte record.
    ReferencePortConstants port;
    port.constituentZone = 0.0f;
    port.standardZone = 1.0f;
    port.displayZone = 2.0f;
    port.tenTable.meanLevel = 427.0f;
    for (int k = 0; k < 10; ++k) {
        port.tenTable.amplitudes[static_cast<std::size_t>(k)] = 100.0f * static_cast<float>(k);
        port.tenTable.phases[static_cast<std::size_t>(k)] = 10.5f * static_cast<float>(k);
    }
    port.portName = QStringLiteral("Brest");
    port.foreignCorrections = {5.0f, 0.1f, 1.02f, -5.0f, 0.0f, 0.98f};
    port.frenchCorrections = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    ASSERT_TRUE(writeReferencePortConstants(root(), port).ok());

    ByteWriter expected;
    expected.f32(0.0f).f32(1.0f).f32(2.0f).f32(427.0f);
    for (int k = 0; k < 10; ++k) {
        expected.f32(100.0f * static_cast<float>(k));
    }
    for (int k = 0; k < 10; ++k) {
        expected.f32(10.5f * static_cast<float>(k));
    }
    // The port name takes a fixed 90-byte text field.
    expected.text("Brest", 90);
    for (const float v : {5.0f, 0.1f, 1.02f, -5.0f, 0.0f, 0.98f}) {
        expected.f32(v);
    }
    for (const float v : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f}) {
        expected.f32(v);
    }
    // 4 floats (16) + 10 amplitudes (40) + 10 phases (40) + 90 name + 6 corrections (24) + 8
    // corrections (32) = 242.
    ASSERT_EQ(expected.size(), 242u);
    EXPECT_EQ(fileBytes(referencePortConstantsPath(root())), bytesOf(expected.bytes()));
    const auto read = readReferencePortConstants(root());
    ASSERT_TRUE(read.ok()) << read.detail();
    EXPECT_EQ(*read, port);

    // A display zone of 15 is out of range for the writer.
    port.displayZone = 15.0f;
    EXPECT_EQ(writeReferencePortConstants(root(), port).error(), ErrorCode::BadValue);
    std::string bytes = expected.bytes();
    // Bytes 8 to 11 are the third float, the display zone; a NaN there must make the reader report
    // damage.
    bytes.replace(8, 4, ByteWriter().f32(std::nanf("")).bytes());
    writeFile(referencePortConstantsPath(root()), bytes);
    EXPECT_EQ(readReferencePortConstants(root()).error(), ErrorCode::FileDamaged);
    writeFile(referencePortConstantsPath(root()), std::string());
    // An empty file has no record at all, which is reported as RecordNotFound rather than damage.
    EXPECT_EQ(readReferencePortConstants(root()).error(), ErrorCode::RecordNotFound);
}

TEST_F(AtlasFolderTest, WizardChartRecordsAreByteExact) {
    ASSERT_TRUE(QDir().mkpath(atlasWorkFolderPath(root())));
    // Folder, file name, hours from high water, rectangle, then three flags.
    const WizardChart chart{QStringLiteral("/media/scans"),
                            QStringLiteral("page 12.jpg"),
                            -6.5f,
                            {10.0f, 9000.0f, 20.0f, 6000.0f},
                            true,
                            true,
                            false};
    ASSERT_TRUE(writeWizardCharts(root(), {chart}).ok());
    const std::string expected = ByteWriter()
                                     .text("/media/scans", 555)
                                     .text("page 12.jpg", 150)
                                     .f32(-6.5f)
                                     .f32(10.0f)
                                     .f32(9000.0f)
                                     .f32(20.0f)
                                     .f32(6000.0f)
                                     .i16(-1)
                                     .i16(-1)
                                     .i16(0)
                                     .bytes();
    EXPECT_EQ(fileBytes(wizardChartsPath(root())), bytesOf(expected));
    const auto read = readWizardCharts(root());
    ASSERT_TRUE(read.ok()) << read.detail();
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->front(), chart);

    WizardChart far = chart;
    far.hoursFromHighWater = 14.0f;
    EXPECT_EQ(writeWizardCharts(root(), {far}).error(), ErrorCode::BadValue);
    WizardChart longName = chart;
    // 151 characters overflow the 150-byte file-name field.
    longName.sourceFileName = QString(151, QLatin1Char('n'));
    EXPECT_EQ(writeWizardCharts(root(), {longName}).error(), ErrorCode::BadValue);
    // Both refused writes left the earlier file untouched.
    EXPECT_EQ(fileBytes(wizardChartsPath(root())), bytesOf(expected));
}

// ---- Folders, the root, deletion ---------------------------------------------------------------

TEST_F(AtlasFolderTest, AtlasFoldersAreDirectChildrenOfTheRoot) {
    // Surrounding spaces are trimmed and the path is cleaned before being joined to the root.
    const auto iroise = atlasFolderPath(root(), QStringLiteral(" Iroise "));
    ASSERT_TRUE(iroise.ok());
    EXPECT_EQ(*iroise, QDir::cleanPath(root()) + QStringLiteral("/Iroise"));
    for (const char* bad :
         {"", ".", "..", "../Iroise", "a/b", "Iroise.", "Dossier Temporaire", "a\tb"}) {
        EXPECT_EQ(atlasFolderPath(root(), QString::fromUtf8(bad)).error(), ErrorCode::BadValue)
            << bad;
    }
    // An empty root is refused whatever the atlas name.
    EXPECT_FALSE(atlasFolderPath(QString(), QStringLiteral("Iroise")).ok());
    // A link that leads out of the root is not an atlas folder.
    const QString outside = dir.filePath(QStringLiteral("Elsewhere"));
    ASSERT_TRUE(QDir().mkpath(outside));
    // A link inside the root that points outside must not count as an atlas folder.
    ASSERT_TRUE(QFile::link(outside, atlas(QStringLiteral("Linked"))));
    EXPECT_FALSE(atlasFolderPath(root(), QStringLiteral("Linked")).ok());
}

TEST(AtlasRootTest, RootNamesAndTheProgramFolder) {
    struct Case {
        const char* path;
        bool root;
    };
    for (const Case& c : {
             // The name check looks at the last 17 characters, case-sensitively, and ignores a
             // trailing slash; a bare relative name also passes.
             Case{"/home/marin/Cartes de courant", true},
             Case{"/home/marin/Tidal Stream Maps/", true},
             Case{"/home/marin/Mes Cartes de courant", true}, // only the last 17 characters count
             Case{"/home/marin/cartes de courant", false},
             Case{"/home/marin/Cartes", false},
             Case{"Cartes de courant", true},
         }) {
        EXPECT_EQ(isAtlasRootPath(QString::fromUtf8(c.path)), c.root) << c.path;
    }
    EXPECT_EQ(atlasRootFolderName(Language::French), QStringLiteral("Cartes de courant"));
    EXPECT_EQ(atlasRootFolderName(Language::English), QStringLiteral("Tidal Stream Maps"));
}

TEST_F(AtlasFolderTest, TheWriteTestNeverTouchesTheUsersFiles) {
    // A user file named Test.dat sits in the root to show that the probe avoids it.
    const QString users = root() + QStringLiteral("/Test.dat");
    writeFile(users, "the user's own file");
    EXPECT_TRUE(checkFolderAcceptsWrites(root()).ok());
    EXPECT_EQ(fileBytes(users), QByteArray("the user's own file"));
    // Hidden files are listed too, so a leftover probe file of any kind would be caught.
    EXPECT_EQ(QDir(root()).entryList(QDir::Files | QDir::Hidden), QStringList{"Test.dat"});
    EXPECT_FALSE(checkFolderAcceptsWrites(dir.filePath(QStringLiteral("missing"))).ok());
    // A read-only folder fails (not as root, who may write anywhere).
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // Skipped when the folder stays writable, as for the superuser.
    if (!QFileInfo(locked).isWritable()) {
        EXPECT_FALSE(checkFolderAcceptsWrites(locked).ok());
    }
    // Write permission is restored so the temporary directory can remove the folder.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(AtlasFolderTest, DeletingAnAtlasTakesItsFolderAndRecordOnly) {
    // The catalogue pairs each atlas name with its reference port.
    ASSERT_TRUE(writeAtlasCatalogue(root(), {{QStringLiteral("Glenan"), "Concarneau"},
                                             {QStringLiteral("Iroise"), "Brest"},
                                             {QStringLiteral("Raz"), "Audierne"}})
                    .ok());
    for (const QString& name : {QStringLiteral("Glenan"), QStringLiteral("Iroise")}) {
        // A hidden file in each folder shows that deletion takes hidden files along.
        writeFile(atlas(name) + QStringLiteral("/PM+ 0heures 00.jpg"), "jpeg");
        writeFile(atlas(name) + QStringLiteral("/.hidden"), "x");
    }
    // A read-only chart copied from a CD is deleted all the same.
    QFile::setPermissions(atlas(QStringLiteral("Iroise")) + QStringLiteral("/PM+ 0heures 00.jpg"),
                          QFile::ReadOwner);
    // The read-only chart must not stop the folder from going.
    ASSERT_TRUE(deleteAtlas(root(), QStringLiteral("Iroise")).ok());
    EXPECT_FALSE(QFileInfo::exists(atlas(QStringLiteral("Iroise"))));
    // The other atlas, hidden file included, is untouched.
    EXPECT_TRUE(QFileInfo::exists(atlas(QStringLiteral("Glenan")) + QStringLiteral("/.hidden")));
    const auto left = readAtlasCatalogue(root());
    ASSERT_TRUE(left.ok());
    ASSERT_EQ(left->size(), 2u);
    // The remaining records keep their order.
    EXPECT_EQ((*left)[0].name, QStringLiteral("Glenan"));
    EXPECT_EQ((*left)[1].name, QStringLiteral("Raz"));
    // An atlas listed without a folder goes from the list.
    ASSERT_TRUE(deleteAtlas(root(), QStringLiteral("Raz")).ok());
    EXPECT_EQ(readAtlasCatalogue(root())->size(), 1u);
}

TEST_F(AtlasFolderTest, DeletionRefusesUnsafeNamesAndKeepsTheListWhenAFileStays) {
    // A catalogue made elsewhere that names the root's parent.
    ASSERT_TRUE(writeAtlasCatalogue(
                    root(), {{QStringLiteral(".."), "Brest"}, {QStringLiteral("Iroise"), "Brest"}})
                    .ok());
    writeFile(dir.filePath(QStringLiteral("precious.txt")), "keep");
    // Refusal leaves the parent's files and both catalogue records in place.
    EXPECT_EQ(deleteAtlas(root(), QStringLiteral("..")).error(), ErrorCode::BadValue);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("precious.txt"))));
    EXPECT_EQ(readAtlasCatalogue(root())->size(), 2u);

    // A folder inside the atlas folder is not the atlas's: nothing is deleted, the atlas stays.
    writeFile(atlas(QStringLiteral("Iroise")) + QStringLiteral("/chart.jpg"), "jpeg");
    // A nested folder makes the atlas folder contain something deletion will not take.
    writeFile(atlas(QStringLiteral("Iroise")) + QStringLiteral("/sub/photo.jpg"), "keep");
    const Status refused = deleteAtlas(root(), QStringLiteral("Iroise"));
    ASSERT_FALSE(refused.ok());
    // The whole deletion fails: the chart beside the subfolder stays and the record is kept, so no
    // half-deleted atlas is left.
    EXPECT_EQ(refused.error(), ErrorCode::FileUnwritable);
    EXPECT_TRUE(QFileInfo::exists(atlas(QStringLiteral("Iroise")) + QStringLiteral("/chart.jpg")));
    EXPECT_EQ(readAtlasCatalogue(root())->size(), 2u);
}

} // namespace
} // namespace zephrune
