/*
 * Checks the chart index reader and writer against records built byte by byte with ByteWriter, so
 * the expected layout does not come from the codec under test. Each record is 161 bytes: a 9-byte
 * blank-padded name, a 120-byte title, four floats for north, west, south and east, four spare
 * bytes, then centre latitude, centre longitude and zoom. The tests read a whole index and single
 * numbered records, flag records whose bounds enclose no area, and rewrite only the view fields
 * through a replaceable file writer. A last test reads coastline segments, whose longitudes are
 * turned round on reading.
 */
#include "data/chart_files.h"

#include "byte_writer.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zephrune {
namespace {

using test::ByteWriter;

// A chart record built by hand: name, title, N, W, S, E, spare, centre lat, centre lon, zoom.
std::string chartBytes(std::string_view name, float n, float w, float s, float e, float lat,
                       float lon, float zoom) {
    ByteWriter b;
    // The title holds a byte outside ASCII, and the widths add up to 9 + 120 + 16 + 4 + 12 = 161
    // bytes, the record size asserted below.
    b.text(name, 9).text("Title \xE9", 120).f32(n).f32(w).f32(s).f32(e);
    b.fill('\x5A', 1).fill('\x01', 1).fill('\xFF', 2); // spare: arbitrary bytes kept as read
    b.f32(lat).f32(lon).f32(zoom);
    return b.bytes();
}

using testing::writeFile;

// Gives an empty array when the file cannot be opened, so a missing file compares unequal to any
// non-empty expected content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ChartFilesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Each test gets a fresh fixture and so its own temporary folder, so no index file is carried
    // from one test to the next.
    QString index() const { return dir.filePath(QString::fromUtf8(kChartIndexFileName)); }
};

TEST_F(ChartFilesTest, ReadsRecordsWithNamesAsStored) {
    const std::string world = chartBytes("Monde", 80, 180, -80, -180, 0.18416f, 0.23787f, 1);
    const std::string europe = chartBytes("Europe123", 60, 20, 40, -10, 50, 5, 2.25f);
    // Two full records and four stray bytes: the reader must drop the partial tail and find
    // exactly 2 charts.
    writeFile(index(), world + europe + "tail");
    ASSERT_EQ(world.size(), 161u);

    const Outcome<std::vector<MapChart>> charts = ReadChartIndex(index());
    ASSERT_TRUE(charts.ok());
    ASSERT_EQ(charts->size(), 2u); // the partial tail is not a chart
    const MapChart& first = (*charts)[0];
    // Records are numbered from 1, which is why LoadMapChart(index(), 2) below picks the second
    // record, "Europe123".
    EXPECT_EQ(first.index, 1);
    EXPECT_EQ(first.coastlineFileName, QStringLiteral("Monde    ")); // trailing blanks kept
    EXPECT_EQ(first.bounds.North, 80.0);
    EXPECT_EQ(first.bounds.West, 180.0);
    EXPECT_EQ(first.bounds.South, -80.0);
    EXPECT_EQ(first.bounds.East, -180.0);
    EXPECT_EQ(first.CentreLatitude, 0.18416f);
    EXPECT_EQ(first.CentreLongitude, 0.23787f);
    EXPECT_EQ(first.ZoomFactor, 1.0f);
    // The path joins the folder, the padded name and ".dat", so the four blanks of "Monde    " are
    // part of the file name.
    EXPECT_EQ(coastlineFilePath("/c", first), QStringLiteral("/c/Monde    .dat"));
    EXPECT_EQ((*charts)[1].ZoomFactor, 2.25f);

    const Outcome<MapChart> loaded = LoadMapChart(index(), 2);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->coastlineFileName, QStringLiteral("Europe123"));
    // Only two records exist, so number 3 is RecordNotFound, while an index file that is not there
    // gives FileMissing instead.
    EXPECT_EQ(LoadMapChart(index(), 3).error(), ErrorCode::RecordNotFound);
    EXPECT_EQ(LoadMapChart(dir.filePath("none.dat"), 1).error(), ErrorCode::FileMissing);
}

TEST_F(ChartFilesTest, DegenerateRecordIsDamagedNotDrawn) {
    // "Flat" has north = south = 50 and "Thin" has west = east = 7, so neither record spans any
    // area.
    writeFile(index(), chartBytes("Monde", 80, 180, -80, -180, 0, 0, 1) +
                           chartBytes("Flat", 50, 20, 50, -10, 50, 5, 1) +
                           chartBytes("Thin", 60, 7, 40, 7, 50, 7, 1));
    for (int n : {2, 3}) {
        const Outcome<MapChart> chart = LoadMapChart(index(), n);
        // The detail carries the record number as text, for example "2" for the "Flat" record.
        EXPECT_EQ(chart.error(), ErrorCode::FileDamaged) << n;
        EXPECT_EQ(chart.detail(), std::to_string(n));
    }
    // The whole-index read still succeeds and keeps the damaged records, each marked with its kind
    // of damage.
    const Outcome<std::vector<MapChart>> all = ReadChartIndex(index());
    ASSERT_TRUE(all.ok());
    EXPECT_EQ((*all)[1].damage, ChartDamage::EmptyLatitude);
    EXPECT_EQ((*all)[2].damage, ChartDamage::EmptyLongitude);
}

TEST_F(ChartFilesTest, WritingTheViewChangesOnlyCentreAndZoom) {
    const std::string world = chartBytes("Monde", 80, 180, -80, -180, 0, 0, 1);
    const std::string europe = chartBytes("Europe", 60, 20, 40, -10, 50, 5, 1);
    writeFile(index(), world + europe + "xyz");

    // Only the centre and zoom of record 2 may change: its title and spare bytes, record 1 and the
    // three-byte tail must all stay byte for byte.
    ASSERT_TRUE(WriteChartView(index(), 2, 47.5f, 3.25f, 1.5f).ok());
    const std::string expected =
        world + chartBytes("Europe", 60, 20, 40, -10, 47.5f, 3.25f, 1.5f) + "xyz";
    const QByteArray now = readAll(index());
    EXPECT_EQ(std::string(now.constData(), static_cast<std::size_t>(now.size())), expected);

    // A failing write leaves the file as it was.
    const FileReplacer failing = [](const QString& p, const QByteArray&) {
        return Status::failure(ErrorCode::FileUnwritable, p.toStdString());
    };
    // The injected replacer stands in for the file write. Its failure must reach the caller, and
    // the file must keep the bytes read into `now`.
    EXPECT_EQ(WriteChartView(index(), 1, 1, 2, 3, failing).error(), ErrorCode::FileUnwritable);
    EXPECT_EQ(readAll(index()), now);
    EXPECT_EQ(WriteChartView(index(), 3, 1, 2, 3).error(), ErrorCode::RecordNotFound);
}

TEST_F(ChartFilesTest, CoastlineLongitudesBecomeWestPositive) {
    const QString path = dir.filePath("Europe   .dat");
    // One 16-byte segment, read in the order longitude 1, latitude 1, longitude 2, latitude 2,
    // plus two bytes too short for a second one. Longitudes are negated (-4.5 → 4.5, 3.0 → -3.0)
    // and latitudes pass through unchanged.
    writeFile(path, ByteWriter().f32(-4.5f).f32(48.25f).f32(3.0f).f32(-12.5f).bytes() + "ab");
    const Outcome<std::vector<CoastlineSegment>> segments = ReadCoastline(path);
    ASSERT_TRUE(segments.ok());
    ASSERT_EQ(segments->size(), 1u);
    EXPECT_EQ((*segments)[0].Longitude1, 4.5f);
    EXPECT_EQ((*segments)[0].Latitude1, 48.25f);
    EXPECT_EQ((*segments)[0].Longitude2, -3.0f);
    EXPECT_EQ((*segments)[0].Latitude2, -12.5f);
    // Without the three blanks the name matches no file, so the padded name is needed to reach the
    // coastline.
    EXPECT_EQ(ReadCoastline(dir.filePath("Europe.dat")).error(), ErrorCode::FileMissing);
}

} // namespace
} // namespace zephrune
