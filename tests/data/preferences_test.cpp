/*
 * Tests the preferences store: a fixed 2706-byte settings record, a 600-byte tide-gauge folder
 * record and an 8-byte language record, all under a fresh temporary data folder. Most tests save a
 * PreferencesState, load it back and compare. They then inspect raw bytes at fixed offsets through
 * storedI32, or patch the file and load again. A load that meets a damaged file reports
 * FileDamaged with the file's path as detail and leaves its bytes untouched. A save that cannot
 * write leaves the earlier file in place, and folder texts set aside at load are written back
 * unchanged until the user sets that field.
 */
#include "data/preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include "byte_writer.h"

namespace zephrune {
namespace {

using test::ByteWriter;

// Each test gets its own temporary folder, and m_paths places every preferences file under it, so
// no test starts with a file left by another.
class PreferencesFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_paths = DataPaths::under(m_dir.path());
    }

    QByteArray read(const QString& path) const {
        QFile file(path);
        // A missing or unopenable file reads as the text "<missing>", so comparing it with
        // expected bytes fails instead of matching an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Overwrites the whole file, letting tests plant damaged or hand-patched records.
    void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Saves `state` into a fresh file and reads it back.
    PreferencesState roundTrip(const PreferencesState& state) {
        EXPECT_TRUE(SavePreferences(m_paths, state).ok());
        auto loaded = LoadPreferences(m_paths);
        EXPECT_TRUE(loaded.ok());
        // On a failed load a default state is returned, so the caller's comparison fails rather
        // than dereferencing an error.
        return loaded.ok() ? *loaded : PreferencesState{};
    }

    // Reads the file afresh and builds a little-endian signed 32-bit value from the highest byte
    // down: for bytes 01 02 00 00 at offset, i=1 gives 2 and i=0 gives (2<<8)|1 = 513.
    std::int32_t storedI32(int offset) {
        const QByteArray bytes = read(preferencesPath(m_paths));
        std::int32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
        }
        return value;
    }

    QTemporaryDir m_dir;
    DataPaths m_paths;
};

// Builds the expected first-start record field by field; text(s, n) writes a fixed width n (30 for
// the font name, 255 for folders, 378 for the tide-table file name), and the 2706-byte total
// checks the layout before any comparison.
TEST_F(PreferencesFiles, FirstStartRecordGoldenBytes) {
    // The folders of the data folder are stored relative to it: "." is the data folder itself.
    ByteWriter w;
    w.i16(1).i16(0).i16(-1).i16(-1).f32(60.0f).i16(0).f32(1.0f).f32(1.0f).i16(1);
    // These two 32-bit fields land at offsets 34 and 38: 100000 means no display zone kept, and
    // -240015 encodes a 24 h height table every 15 min without extremes.
    w.i16(-1).i16(-1).i16(-1).f32(1.0f).i32(100000).i32(-240015);
    // Port colours: red + 256 green + 65536 blue.
    w.i32(255).i32(255 + 65536 * 255).i32(255 + 256 * 128).i32(255 + 256 * 255);
    w.i32(256 * 255)
        .i32(128 + 256 * 255 + 65536 * 230)
        .i32(256 * 206)
        .i32(92 + 256 * 239 + 65536 * 88);
    w.i32(192 + 256 * 192 + 65536 * 192).i32(65536 * 64);
    w.i16(1).text("Comic Sans MS", 30).i16(10).i16(8).i16(-1);
    w.i16(0).i16(0).i16(-1).i16(1).i16(1).i16(1).i16(0).i16(-1);
    for (int v : {0, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1}) {
        w.i16(static_cast<std::int16_t>(v));
    }
    w.i16(-1).i16(-1).i16(-1).i16(-1);
    w.f32(99999.0f).f32(99999.0f).f32(0.0f).i16(1).f32(1.8f).f32(1.0f);
    w.text(".", 255).text("Ports", 255).i16(-1).text("", 8).i16(0).i16(-1);
    w.f32(0.0f).f32(0.0f).i16(0).text("", 255).text("", 255).text(".", 255).text(".", 255);
    w.text("", 378).text("", 255).text("", 255).i16(1).f32(0.0f);
    // The 68-byte tail is all zero at first start; other tests show the exact display zone written
    // from offset 2638 and reserved bytes at 2698 to 2705 kept as found.
    w.fill('\0', 68);
    ASSERT_EQ(w.size(), 2706u);

    // The returned state must equal defaultPreferences for the same paths, and its 24 h every 15
    // min agrees with the -240015 in the bytes.
    auto written = WriteDefaultPreferences(m_paths);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(read(preferencesPath(m_paths)).toStdString(), w.bytes());
    EXPECT_EQ(*written, defaultPreferences(m_paths));
    EXPECT_EQ(written->heightTableHours, 24);
    EXPECT_EQ(written->heightTableIncrement, 15);
}

TEST_F(PreferencesFiles, RoundTripKeepsReservedBytesAndEverySetting) {
    ASSERT_TRUE(WriteDefaultPreferences(m_paths).ok());
    QByteArray bytes = read(preferencesPath(m_paths));
    // The last eight bytes get a non-zero pattern (i * 7 cut to a char). The saved state never
    // holds them, so they can only survive if each save keeps what the file held.
    for (int i = 2698; i < 2706; ++i) {
        bytes[i] = static_cast<char>(i * 7);
    }
    write(preferencesPath(m_paths), bytes);

    PreferencesState s = defaultPreferences(m_paths);
    s.portKindFilter = 3;
    s.activePortIndex = 1234;
    s.showLegend = true;
    s.legendPosition = {0.25f, 0.75f};
    s.sourceEnabled = {true, false, true};
    s.heightUnitFactor = 0.3048f;
    s.portColours[7] = 0x123456;
    s.exportFontName = "Liberation Sans";
    s.anchoringExportOptions[0] = 1;
    s.databasePassword = MakePasswordDigest(QString::fromUtf8("m\xC3\xA9tal")); // "métal"
    s.dayNightScheme = 1.0f;
    s.streamAtlasFolder = "/home/marin/Cartes de courant";
    s.tideTableFileName = "Brest 2026 01.jpg";
    s.displayZoneChoice = 2.0f;
    // Three rounds in a row, so a field or reserved byte that drifts on each rewrite would show on
    // a later round.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(roundTrip(s), s);
    }
    const QByteArray after = read(preferencesPath(m_paths));
    ASSERT_EQ(after.size(), 2706);
    EXPECT_EQ(after.mid(2698), bytes.mid(2698));
}

// The stored value is hours * 10000 + increment, positive with extremes and negative without: 48 h
// every 60 min with extremes gives 480060. Zero has no sign and so loads as without extremes.
TEST_F(PreferencesFiles, HeightTableEncoding) {
    struct Case {
        std::int32_t hours, increment;
        bool withExtremes;
        std::int32_t stored;
        bool loadsWithExtremes;
    };
    const Case cases[] = {
        {24, 15, false, -240015, false},
        {24, 15, true, 240015, true},
        {48, 60, true, 480060, true},
        {240, 1440, true, 2401440, true}, // the longest table at the widest increment
        {240, 1440, false, -2401440, false},
        {1, 1, false, -10001, false},
        {0, 0, true, 0, false}, // 0 h 0 min loads as "without"
    };
    for (const Case& c : cases) {
        PreferencesState s;
        s.heightTableHours = c.hours;
        s.heightTableIncrement = c.increment;
        s.heightExportWithExtremes = c.withExtremes;
        const PreferencesState back = roundTrip(s);
        EXPECT_EQ(storedI32(38), c.stored);
        EXPECT_EQ(back.heightTableHours, c.hours);
        EXPECT_EQ(back.heightTableIncrement, c.increment);
        EXPECT_EQ(back.heightExportWithExtremes, c.loadsWithExtremes);
    }
}

// Offset 34 holds the zone rounded to whole hours with halves going to even (5.5 to 6, 4.5 to 4,
// -3.5 to -4), while the exact quarter-hour value is kept further on in the record.
TEST_F(PreferencesFiles, CommonZoneKeepsQuarterHoursBesideTheRoundedField) {
    struct Case {
        float zone;
        std::int32_t legacy; // whole hours, halves to even
    };
    const Case cases[] = {{5.5f, 6},   {4.5f, 4},     {5.75f, 6}, {9.5f, 10},
                          {-3.5f, -4}, {-9.75f, -10}, {0.0f, 0},  {13.0f, 13}};
    for (const Case& c : cases) {
        PreferencesState s;
        s.savedDisplayZone = c.zone;
        s.keepDisplayZone = true;
        const PreferencesState back = roundTrip(s);
        EXPECT_EQ(storedI32(34), c.legacy) << c.zone;
        EXPECT_EQ(back.savedDisplayZone, c.zone);
        EXPECT_TRUE(back.keepDisplayZone);
    }

    // With keepDisplayZone false the whole-hour field holds 100000, and the load reads it as no
    // zone kept.
    PreferencesState none;
    const PreferencesState back = roundTrip(none);
    EXPECT_EQ(storedI32(34), 100000);
    EXPECT_FALSE(back.keepDisplayZone);

    // A file written without the exact zone holds only the whole hours.
    PreferencesState s;
    s.savedDisplayZone = 5.5f;
    roundTrip(s);
    QByteArray bytes = read(preferencesPath(m_paths));
    // Zeroing these two bytes makes the record read as one written without the exact zone, so 5.5
    // h comes back from the whole-hour field as 6 h.
    bytes[2638] = 0;
    bytes[2639] = 0;
    write(preferencesPath(m_paths), bytes);
    EXPECT_EQ(LoadPreferences(m_paths)->savedDisplayZone, 6.0f);

    // A writer of the whole hours alone changed the zone to 3 h and left the exact value: 3 h wins.
    roundTrip(s);
    bytes = read(preferencesPath(m_paths));
    // Only the low byte of the little-endian whole-hour field changes, from 6 to 3; the two fields
    // now disagree and the load takes the whole hours.
    bytes[34] = 3;
    write(preferencesPath(m_paths), bytes);
    EXPECT_EQ(LoadPreferences(m_paths)->savedDisplayZone, 3.0f);
}

// Texts longer than their fixed width are cut on save (35 characters to 30, 400 to 378), and each
// boolean choice is stored as -1 for true and 0 for false in a 16-bit field at offset 120.
TEST_F(PreferencesFiles, TextsAreCutAndChoicesStoredAsMinusOne) {
    PreferencesState s;
    s.exportFontName = std::string(35, 'F');
    s.tideTableFileName = std::string(400, 'n');
    s.dailyTextExportOptions = {true, false, true};
    const PreferencesState back = roundTrip(s);
    EXPECT_EQ(back.exportFontName, std::string(30, 'F'));
    EXPECT_EQ(back.tideTableFileName, std::string(378, 'n'));
    const QByteArray bytes = read(preferencesPath(m_paths));
    EXPECT_EQ(bytes.mid(120, 6), QByteArray("\xFF\xFF\x00\x00\xFF\xFF", 6));
}

TEST_F(PreferencesFiles, MissingOrDamagedFiles) {
    // LoadPreferences reports a missing file and creates nothing; LoadPreferencesAtStartup is the
    // one that writes the defaults.
    EXPECT_EQ(LoadPreferences(m_paths).error(), ErrorCode::FileMissing);
    EXPECT_FALSE(QFileInfo::exists(preferencesPath(m_paths)));

    // First start: the defaults are written and a second start reads the same.
    auto first = LoadPreferencesAtStartup(m_paths);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(*first, defaultPreferences(m_paths));
    auto second = LoadPreferencesAtStartup(m_paths);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*second, *first);

    // A never-initialised record (chart index 0) is replaced by the defaults too.
    QByteArray uninitialised = read(preferencesPath(m_paths));
    // The high byte at 23 is already 0, so clearing byte 22 turns the stored 1 into 0.
    uninitialised[22] = '\0'; // CurrentChartIndex, little-endian 1
    write(preferencesPath(m_paths), uninitialised);
    EXPECT_EQ(*LoadPreferencesAtStartup(m_paths), defaultPreferences(m_paths));

    // A record blanked to zero bytes (a power cut, a failing disk) holds no settings at all: it is
    // damaged, reported, and left for the caller to keep a copy of.
    const QByteArray blanked(2706, '\0');
    // Its chart index is also 0, yet an all-zero record is not treated as uninitialised: it is
    // reported as damaged and not overwritten.
    write(preferencesPath(m_paths), blanked);
    EXPECT_EQ(LoadPreferencesAtStartup(m_paths).error(), ErrorCode::FileDamaged);
    EXPECT_EQ(read(preferencesPath(m_paths)), blanked);

    // A damaged file is reported and left as it is.
    const QByteArray damaged(1000, 'x');
    // A file of the wrong length is damaged for both loads, and neither rewrites it.
    write(preferencesPath(m_paths), damaged);
    EXPECT_EQ(LoadPreferences(m_paths).error(), ErrorCode::FileDamaged);
    EXPECT_EQ(LoadPreferencesAtStartup(m_paths).error(), ErrorCode::FileDamaged);
    EXPECT_EQ(read(preferencesPath(m_paths)), damaged);
}

// Each case saves one value outside what a version writes. The save succeeds, but both loads then
// report FileDamaged with the path as detail and leave the bytes as saved. The cases bound the
// height unit factor, port filter, port index, radius, legend, zone, daily period, font sizes,
// scheme, zone choice and table hours and increment.
TEST_F(PreferencesFiles, ASettingNoVersionWritesMarksTheRecordDamaged) {
    struct Case {
        const char* field;
        void (*damage)(PreferencesState&);
    };
    const Case cases[] = {
        {"height unit 1e-6", [](PreferencesState& s) { s.heightUnitFactor = 1.0e-6f; }},
        {"height unit NaN", [](PreferencesState& s) { s.heightUnitFactor = std::nanf(""); }},
        {"port filter 4", [](PreferencesState& s) { s.portKindFilter = 4; }},
        {"port index -2", [](PreferencesState& s) { s.activePortIndex = -2; }},
        {"radius NaN", [](PreferencesState& s) { s.searchRadiusMiles = std::nanf(""); }},
        {"legend infinite", [](PreferencesState& s) { s.legendPosition[1] = 1.0f / 0.0f; }},
        {"common zone 15 h",
         [](PreferencesState& s) {
             s.keepDisplayZone = true;
             s.savedDisplayZone = 15.0f;
         }},
        {"daily period 0", [](PreferencesState& s) { s.dailyPeriodLength = 0; }},
        {"title font 0", [](PreferencesState& s) { s.exportTitleFontSize = 0; }},
        {"body font 30000", [](PreferencesState& s) { s.exportBodyFontSize = 30000; }},
        {"scheme 7", [](PreferencesState& s) { s.dayNightScheme = 7.0f; }},
        {"zone choice NaN", [](PreferencesState& s) { s.displayZoneChoice = std::nanf(""); }},
        {"table hours 0", [](PreferencesState& s) { s.heightTableHours = 0; }},
        {"table hours 241", [](PreferencesState& s) { s.heightTableHours = 241; }},
        {"table every 0 min", [](PreferencesState& s) { s.heightTableIncrement = 0; }},
        {"table every 1441 min", [](PreferencesState& s) { s.heightTableIncrement = 1441; }},
    };
    for (const Case& c : cases) {
        PreferencesState state = defaultPreferences(m_paths);
        c.damage(state);
        ASSERT_TRUE(SavePreferences(m_paths, state).ok()) << c.field;
        const QByteArray stored = read(preferencesPath(m_paths));
        EXPECT_EQ(LoadPreferences(m_paths).error(), ErrorCode::FileDamaged) << c.field;
        EXPECT_EQ(LoadPreferences(m_paths).detail(), preferencesPath(m_paths).toStdString());
        EXPECT_EQ(LoadPreferencesAtStartup(m_paths).error(), ErrorCode::FileDamaged) << c.field;
        EXPECT_EQ(read(preferencesPath(m_paths)), stored) << c.field;
    }
    // Each edge a version writes is read back.
    PreferencesState edges = defaultPreferences(m_paths);
    edges.heightUnitFactor = 1.8288f;
    edges.keepDisplayZone = true;
    edges.savedDisplayZone = -14.0f;
    edges.dailyPeriodLength = 30;
    edges.displayZoneChoice = 3.0f;
    edges.heightTableHours = 240;
    edges.heightTableIncrement = 1440;
    ASSERT_TRUE(SavePreferences(m_paths, edges).ok());
    EXPECT_EQ(*LoadPreferences(m_paths), edges);
}

TEST_F(PreferencesFiles, FailedSaveKeepsTheStoredSettings) {
    ASSERT_TRUE(WriteDefaultPreferences(m_paths).ok());
    const QByteArray before = read(preferencesPath(m_paths));
    // A FileReplacer that always returns FileUnwritable is passed to the save; the error reaches
    // the caller and the file keeps its bytes.
    const FileReplacer failing = [](const QString& path, const QByteArray&) {
        return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
    };
    PreferencesState s;
    s.portKindFilter = 2;
    EXPECT_EQ(SavePreferences(m_paths, s, failing).error(), ErrorCode::FileUnwritable);
    EXPECT_EQ(read(preferencesPath(m_paths)), before);
}

TEST_F(PreferencesFiles, TideGaugeFolderRoundTripAndMissingFile) {
    // A missing file loads as an empty folder and is not created; only a stored record of the
    // wrong size or content is damaged.
    auto missing = LoadTideGaugeFolder(m_paths);
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(*missing, TideGaugeFolder{});
    EXPECT_FALSE(QFileInfo::exists(tideGaugeFolderPath(m_paths)));

    const TideGaugeFolder folder{"/home", "/home/marin/Marées", "Le Palais"};
    ASSERT_TRUE(SaveTideGaugeFolder(m_paths, folder).ok());
    // The saved record is 600 bytes, so the 599-byte file below is one byte short.
    EXPECT_EQ(read(tideGaugeFolderPath(m_paths)).size(), 600);
    EXPECT_EQ(*LoadTideGaugeFolder(m_paths), folder);

    write(tideGaugeFolderPath(m_paths), QByteArray(599, ' '));
    EXPECT_EQ(LoadTideGaugeFolder(m_paths).error(), ErrorCode::FileDamaged);

    // A record no version writes decodes to no folder: it is damaged, and left as it is.
    const QByteArray written = [&] {
        EXPECT_TRUE(SaveTideGaugeFolder(m_paths, folder).ok());
        return read(tideGaugeFolderPath(m_paths));
    }();
    const struct {
        const char* what;
        QByteArray bytes;
    } damaged[] = {
        {"empty", QByteArray()},
        {"zeroed", QByteArray(600, '\0')},
        {"a NUL inside the path", QByteArray(written).replace(260, 1, QByteArray(1, '\0'))},
        {"a line break", QByteArray(written).replace(3, 1, "\n")},
        {"an unassigned byte", QByteArray(written).replace(300, 1, "\x81")},
        {"DEL", QByteArray(written).replace(520, 1, "\x7F")},
    };
    for (const auto& d : damaged) {
        write(tideGaugeFolderPath(m_paths), d.bytes);
        const auto loaded = LoadTideGaugeFolder(m_paths);
        EXPECT_EQ(loaded.error(), ErrorCode::FileDamaged) << d.what;
        EXPECT_EQ(loaded.detail(), tideGaugeFolderPath(m_paths).toStdString()) << d.what;
        EXPECT_EQ(read(tideGaugeFolderPath(m_paths)), d.bytes) << d.what;
    }
}

TEST_F(PreferencesFiles, TideGaugeFolderThatDoesNotFitIsNotWritten) {
    // A folder is refused with BadValue before anything is written when a text would not fit or
    // encode; a 255-byte path with a 90-character station is the largest that fits.
    const TideGaugeFolder stored{"/", "/home/marin", ""};
    ASSERT_TRUE(SaveTideGaugeFolder(m_paths, stored).ok());
    const QByteArray before = read(tideGaugeFolderPath(m_paths));
    const std::string longPath = "/" + std::string(255, 'a');
    const TideGaugeFolder refused[] = {
        {"/", longPath, ""},                  // 256 bytes: would be cut
        {"/", "/home/\xc5\x9c", ""},          // a character Windows-1252 lacks
        {"/", "/home", std::string(91, 'b')}, // a station of 91 characters
    };
    for (const TideGaugeFolder& folder : refused) {
        EXPECT_FALSE(fitsTideGaugeFolderRecord(m_paths, folder));
        EXPECT_EQ(SaveTideGaugeFolder(m_paths, folder).error(), ErrorCode::BadValue);
        EXPECT_EQ(read(tideGaugeFolderPath(m_paths)), before);
    }
    EXPECT_TRUE(fitsTideGaugeFolderRecord(
        m_paths, {"/", "/" + std::string(254, 'a'), std::string(90, 'b')}));
}

// A stored folder text set aside at load (a relative text that leads out of the data folder, as
// an earlier version may have stored it) is not used, and goes back into the record as it was,
// byte for byte, until the user chooses that folder again.
TEST_F(PreferencesFiles, AFolderSetAsideIsStoredBackUntilTheUserChoosesIt) {
    // The relative texts load as empty and are marked by setAside, while the absolute drive "/" is
    // kept. A save without touching them writes back the original bytes. Once the user sets one
    // field, its value is stored and its entry leaves setAsideFolders while the other stays.
    PreferencesState earlier = defaultPreferences(m_paths);
    earlier.streamAtlasDrive = "/";
    earlier.streamAtlasFolder = "../../outside";
    earlier.tideTablesPath = "../run/mydata/Tide Tables";
    ASSERT_TRUE(SavePreferences(m_paths, earlier).ok());
    const QByteArray stored = read(preferencesPath(m_paths));

    PreferencesState loaded = *LoadPreferences(m_paths);
    EXPECT_EQ(loaded.streamAtlasFolder, "");
    EXPECT_EQ(loaded.tideTablesPath, "");
    EXPECT_EQ(loaded.streamAtlasDrive, "/");
    EXPECT_TRUE(loaded.setAside(&PreferencesState::streamAtlasFolder));
    EXPECT_TRUE(loaded.setAside(&PreferencesState::tideTablesPath));
    EXPECT_FALSE(loaded.setAside(&PreferencesState::streamAtlasDrive));
    // Saved again as any change of setting saves them: the texts set aside are kept as they were.
    ASSERT_TRUE(SavePreferences(m_paths, loaded).ok());
    EXPECT_EQ(read(preferencesPath(m_paths)), stored);

    // The user chooses the atlas folder: it is stored; the tide tables' text stays set aside.
    loaded.streamAtlasFolder = m_dir.filePath(QStringLiteral("Tidal Stream Maps")).toStdString();
    ASSERT_TRUE(SavePreferences(m_paths, loaded).ok());
    const PreferencesState again = *LoadPreferences(m_paths);
    EXPECT_EQ(again.streamAtlasFolder, loaded.streamAtlasFolder);
    EXPECT_FALSE(again.setAside(&PreferencesState::streamAtlasFolder));
    EXPECT_TRUE(again.setAside(&PreferencesState::tideTablesPath));
    ASSERT_EQ(again.setAsideFolders.size(), 1u);
    EXPECT_EQ(again.setAsideFolders[0].stored, "../run/mydata/Tide Tables");
}

TEST_F(PreferencesFiles, ATideGaugeFolderSetAsideIsStoredBackUntilTheUserChoosesIt) {
    // The drive ".." and path "../../Marées" load as empty, and their original texts are kept in
    // the record's last two members. Changing only the station keeps them, and restoring the
    // station gives back the original bytes exactly.
    ASSERT_TRUE(SaveTideGaugeFolder(m_paths, {"..", "../../Marées", "Le Palais"}).ok());
    const QByteArray stored = read(tideGaugeFolderPath(m_paths));
    TideGaugeFolder loaded = *LoadTideGaugeFolder(m_paths);
    EXPECT_EQ(loaded, (TideGaugeFolder{"", "", "Le Palais", "..", "../../Marées"}));
    // A station chosen: the folder texts set aside go back as they were.
    loaded.station = "Le Conquet";
    ASSERT_TRUE(SaveTideGaugeFolder(m_paths, loaded).ok());
    EXPECT_EQ(LoadTideGaugeFolder(m_paths)->setAsidePath, "../../Marées");
    loaded.station = "Le Palais";
    ASSERT_TRUE(SaveTideGaugeFolder(m_paths, loaded).ok());
    EXPECT_EQ(read(tideGaugeFolderPath(m_paths)), stored);
    // The user chooses the folder.
    loaded.drive = "/home";
    loaded.path = "/home/marin/Marées";
    ASSERT_TRUE(SaveTideGaugeFolder(m_paths, loaded).ok());
    EXPECT_EQ(*LoadTideGaugeFolder(m_paths),
              (TideGaugeFolder{"/home", "/home/marin/Marées", "Le Palais"}));
}

TEST_F(PreferencesFiles, LanguageRecord) {
    // The record is one 8-byte word: no file or an empty file means no language chosen yet.
    // Another 8-byte word gives BadValue, nine bytes FileTooLarge and seven FileDamaged.
    auto none = LoadLanguage(m_paths);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());
    write(languagePath(m_paths), QByteArray());
    EXPECT_FALSE(LoadLanguage(m_paths)->has_value()); // empty: the language must be asked for

    ASSERT_TRUE(SaveLanguage(m_paths, Language::English).ok());
    EXPECT_EQ(read(languagePath(m_paths)), QByteArray("Anglais "));
    EXPECT_EQ(LoadLanguage(m_paths)->value(), Language::English);
    ASSERT_TRUE(SaveLanguage(m_paths, Language::French).ok());
    EXPECT_EQ(read(languagePath(m_paths)), QByteArray("Francais"));
    EXPECT_EQ(LoadLanguage(m_paths)->value(), Language::French);

    write(languagePath(m_paths), QByteArray("Deutsch "));
    EXPECT_EQ(LoadLanguage(m_paths).error(), ErrorCode::BadValue);
    write(languagePath(m_paths), QByteArray("Anglais  ")); // longer than a record: not read
    EXPECT_EQ(LoadLanguage(m_paths).error(), ErrorCode::FileTooLarge);
    write(languagePath(m_paths), QByteArray("Anglais")); // shorter than a record
    EXPECT_EQ(LoadLanguage(m_paths).error(), ErrorCode::FileDamaged);
}

} // namespace
} // namespace zephrune
