#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/outcome.h"

// The one codec of the fixed-length record files. Every record type is a constexpr table of fields
// (offset, element width, kind, element count); one reader and one writer (`Record<Layout>`) use
// the tables with bounds checks. Fields are packed in order without gaps, numbers are little-endian
// (Integer 2 bytes, Long 4, Single 4, Double 8), texts are Windows-1252 bytes left-aligned and
// padded with blanks, Booleans are Integers -1 (true) and 0 (false).
namespace zephrune {

enum class FieldKind : std::uint8_t {
    I16,   // signed 16-bit integer
    I32,   // signed 32-bit integer
    F32,   // IEEE single
    F64,   // IEEE double
    Text,  // `width` Windows-1252 bytes, blank padded
    Bool,  // 16-bit integer, -1 true, 0 false; any non-zero value reads as true
    Bytes, // `width` bytes kept as they are (reserved space)
};

// The byte width of one element of a numeric kind; 0 for Text and Bytes, whose width is free.
constexpr int numericWidth(FieldKind kind) {
    switch (kind) {
    case FieldKind::I16:
    case FieldKind::Bool:
        return 2;
    case FieldKind::I32:
    case FieldKind::F32:
        return 4;
    case FieldKind::F64:
        return 8;
    case FieldKind::Text:
    case FieldKind::Bytes:
        return 0;
    }
    return 0;
}

struct FieldSpec {
    std::string_view name;
    int offset = 0;
    int width = 0; // bytes of one element
    FieldKind kind = FieldKind::I16;
    int count = 1; // elements of an array field, laid one after the other

    constexpr int end() const { return offset + width * count; }
};

// Whether a layout's fields are packed from offset 0 without gaps or overlaps, each numeric field
// has its kind's width, and the last field ends at the record size. Checked at compile time for
// every layout below.
template <std::size_t N>
constexpr bool isPackedLayout(const std::array<FieldSpec, N>& fields, int size) {
    int next = 0;
    for (const FieldSpec& field : fields) {
        if (field.offset != next || field.count < 1 || field.width < 1) {
            return false;
        }
        const int expected = numericWidth(field.kind);
        if (expected != 0 && expected != field.width) {
            return false;
        }
        next = field.end();
    }
    return next == size;
}

// ------------------------------------------------------------------------------------------------
// Layouts. Each is a struct with the record's name and size, an enum `Field` in table order and
// the table `kFields`; `Record<Layout>` reads and writes them.
// ------------------------------------------------------------------------------------------------

// One port of "ListePorts.dat", 260 bytes. Latitude comes before longitude here, unlike the port
// records.
//
//   0          90    94    98           127 129 131         221   225   229          258 260
//   +----------+-----+-----+------------+---+---+-----------+-----+-----+------------+---+
//   | PortName | Lat | Lon | Database   |Knd|Rsv| Reference | Sill| Sill| Reference  |Rel|
//   | text 90  | f32 | f32 | text 29    |i16|i16| name 90   | hgt | styl| database 29|i16|
//   +----------+-----+-----+------------+---+---+-----------+-----+-----+------------+---+
struct PortListLayout {
    static constexpr std::string_view kName = "PortListRecord";
    static constexpr int kSize = 260;
    enum class Field {
        PortName,
        Latitude,  // degrees, North positive
        Longitude, // degrees, West positive
        DatabaseName,
        RecordKind,
        Reserved, // written 0, never read
        ReferencePortName,
        SillHeight,      // metres above chart datum
        SillResultStyle, // 0 gate texts, 1 sill texts
        ReferenceDatabaseName,
        Reliability,
    };
    static constexpr std::array<FieldSpec, 11> kFields = {{
        {"PortName", 0, 90, FieldKind::Text},
        {"Latitude", 90, 4, FieldKind::F32},
        {"Longitude", 94, 4, FieldKind::F32},
        {"DatabaseName", 98, 29, FieldKind::Text},
        {"RecordKind", 127, 2, FieldKind::I16},
        {"Reserved", 129, 2, FieldKind::I16},
        {"ReferencePortName", 131, 90, FieldKind::Text},
        {"SillHeight", 221, 4, FieldKind::F32},
        {"SillResultStyle", 225, 4, FieldKind::F32},
        {"ReferenceDatabaseName", 229, 29, FieldKind::Text},
        {"Reliability", 258, 2, FieldKind::I16},
    }};
};

// One main port of "1" + database file name, 1,073 bytes.
//
//   0          29    33    37    41                       973        1063  1067  1071 1073
//   +----------+-----+-----+-----+------------------------+----------+-----+-----+----+
//   | Database | Cst | Dsp | Std | Constituents: Z0 (cm), | PortName | Lon | Lat | Rel|
//   | text 29  | zone| zone| zone| 116 x (amp mm, phase°) | text 90  | f32 | f32 | i16|
//   |          | f32 | f32 | f32 | 233 x f32              |          |     |     |    |
//   +----------+-----+-----+-----+------------------------+----------+-----+-----+----+
struct MainPortLayout {
    static constexpr std::string_view kName = "MainPortRecord";
    static constexpr int kSize = 1073;
    enum class Field {
        DatabaseName,
        ConstituentZone, // hours: zone of the phases
        DisplayZone,     // hours: zone last chosen for this port
        StandardZone,    // hours: standard local time
        Constituents,    // 233 singles: Z0, then amplitude and phase of each of the 116
        PortName,
        Longitude, // degrees, West positive
        Latitude,  // degrees, North positive
        Reliability,
    };
    static constexpr std::array<FieldSpec, 9> kFields = {{
        {"DatabaseName", 0, 29, FieldKind::Text},
        {"ConstituentZone", 29, 4, FieldKind::F32},
        {"DisplayZone", 33, 4, FieldKind::F32},
        {"StandardZone", 37, 4, FieldKind::F32},
        {"Constituents", 41, 4, FieldKind::F32, 233},
        {"PortName", 973, 90, FieldKind::Text},
        {"Longitude", 1063, 4, FieldKind::F32},
        {"Latitude", 1067, 4, FieldKind::F32},
        {"Reliability", 1071, 2, FieldKind::I16},
    }};
};

// One subordinate port of the foreign method, "2" + database file name, 278 bytes.
//
//   0     4     8           98    102   106        135        164        254            278
//   +-----+-----+-----------+-----+-----+----------+----------+----------+--------------+
//   | Lon | Lat | Reference | Std | Dsp | Database | Reference| PortName | Corrections  |
//   | f32 | f32 | name 90   | zone| zone| text 29  | database | text 90  | 6 x f32      |
//   |     |     |           | f32 | f32 |          | text 29  |          |              |
//   +-----+-----+-----------+-----+-----+----------+----------+----------+--------------+
// Corrections: high-water time difference (minutes), offset (m), ratio, then the same for low
// water.
struct ForeignSubordinateLayout {
    static constexpr std::string_view kName = "ForeignSubordinateRecord";
    static constexpr int kSize = 278;
    enum class Field {
        Longitude,
        Latitude,
        ReferencePortName,
        StandardZone,
        DisplayZone,
        DatabaseName,
        ReferenceDatabaseName,
        PortName,
        Corrections,
    };
    static constexpr std::array<FieldSpec, 9> kFields = {{
        {"Longitude", 0, 4, FieldKind::F32},
        {"Latitude", 4, 4, FieldKind::F32},
        {"ReferencePortName", 8, 90, FieldKind::Text},
        {"StandardZone", 98, 4, FieldKind::F32},
        {"DisplayZone", 102, 4, FieldKind::F32},
        {"DatabaseName", 106, 29, FieldKind::Text},
        {"ReferenceDatabaseName", 135, 29, FieldKind::Text},
        {"PortName", 164, 90, FieldKind::Text},
        {"Corrections", 254, 4, FieldKind::F32, 6},
    }};
};

// One subordinate port of the French method, "3" + database file name, 286 bytes: bytes 0 to 253
// as the foreign record, then eight corrections.
//
//   0 ...                                                      254                    286
//   +----------------------------------------------------------+----------------------+
//   | as ForeignSubordinateRecord 0..253                       | Corrections 8 x f32  |
//   +----------------------------------------------------------+----------------------+
// Corrections: high-water time at spring (coefficient 95) and neap (45) in hours, high-water height
// at spring and neap in metres, then the same four for low water.
struct FrenchSubordinateLayout {
    static constexpr std::string_view kName = "FrenchSubordinateRecord";
    static constexpr int kSize = 286;
    using Field = ForeignSubordinateLayout::Field;
    static constexpr std::array<FieldSpec, 9> kFields = [] {
        auto fields = ForeignSubordinateLayout::kFields;
        fields.back().count = 8; // Corrections
        return fields;
    }();
};

// The preferences, one record of "Préférences.dat", 2,706 bytes. Colours are red + 256 green +
// 65536 blue. "b" marks a Boolean (-1/0).
//
//      0 PortKindFilter i16          2 ActivePortIndex i16       4 ShowPortNamesOnHover b
//      6 ShowPortsOnMap b            8 SearchRadiusMiles f32    12 ShowLegend b
//     14 LegendLeft f32             18 LegendTop f32            22 CurrentChartIndex i16
//     24 SourceEnabled 3 x b        30 HeightUnitFactor f32     34 CommonDisplayZone i32
//     38 HeightTableSettings i32    42 PortColours 8 x i32      74 MapBackgroundColour i32
//     78 ShorelineColour i32        82 DailyPeriodLength i16    84 ExportFontName text 30
//    114 ExportTitleFontSize i16   116 ExportBodyFontSize i16  118 ExportAsRichText b
//    120 DailyTextExportOptions 3b 126 SpareExportOptions 3xi16 132 SillExportOptions 2 x b
//    136 AnchoringExportOptions 12 x i16                       160 DailyGraphExportOptions 4xi16
//    168 EchoSounderOffset f32     172 TideGaugeSounderOffset  176 ChartedDepth f32
//    180 AnchoringDays i16         182 Draft f32               186 WaterClearance f32
//    190 PortDirectoryDrive 255    445 PortDirectoryFolder 255 700 FirstRunPending b
//    702 DatabasePassword text 8   710 PortListMapOnly b       712 ToolTipsOn b
//    714 DayNightScheme f32        718 StreamSavedDisplayZone  722 LinkedZoomMode i16
//    724 AtlasImportDrive 255      979 AtlasImportFolder 255  1234 TideTablesDrive 255
//   1489 TideTablesPath 255       1744 TideTableFileName 378  2122 StreamAtlasDrive 255
//   2377 StreamAtlasFolder 255    2632 TableDeletionScope i16 2634 DisplayZoneChoice f32
//   2638 ExactZoneMark i16        2640 ExactCommonDisplayZone f32
//   2644 PasswordDigestMark b     2646 PasswordIterations i32 2650 PasswordSalt 16 bytes
//   2666 PasswordHash 32 bytes    2698 Reserved 8 bytes, kept as found          2706 end
//
// CommonDisplayZone holds the common display zone rounded to whole hours (100000: none), as
// readers of the whole-hour field take it. The first 6 of the 68 bytes that were reserved from
// offset 2638 keep the exact quarter-hour zone: ExactZoneMark -1 says that ExactCommonDisplayZone
// holds it (hours); 0 says it is absent (no common zone, or a file written without it). The exact
// zone is used only while it rounds to CommonDisplayZone, so a zone changed by a writer of the
// whole-hour field alone wins over a stale exact value.
//
// The database password is never stored as text. The next 54 reserved bytes hold its digest
// (PBKDF2-HMAC-SHA256, see data/password_digest.h): PasswordDigestMark -1 says that a password is
// set and that PasswordIterations (1 and up), PasswordSalt and PasswordHash describe it; 0 (as in
// every record written without a digest) says that none is. DatabasePassword, the legacy field
// that held the password in the clear, is always written blank; a record with a password there is
// converted once when read at start-up.
struct PreferencesLayout {
    static constexpr std::string_view kName = "PreferencesRecord";
    static constexpr int kSize = 2706;
    enum class Field {
        PortKindFilter,
        ActivePortIndex,
        ShowPortNamesOnHover,
        ShowPortsOnMap,
        SearchRadiusMiles,
        ShowLegend,
        LegendLeft,
        LegendTop,
        CurrentChartIndex,
        SourceEnabled,
        HeightUnitFactor,
        CommonDisplayZone,
        HeightTableSettings,
        PortColours,
        MapBackgroundColour,
        ShorelineColour,
        DailyPeriodLength,
        ExportFontName,
        ExportTitleFontSize,
        ExportBodyFontSize,
        ExportAsRichText,
        DailyTextExportOptions,
        SpareExportOptions,
        SillExportOptions,
        AnchoringExportOptions,
        DailyGraphExportOptions,
        EchoSounderOffset,
        TideGaugeSounderOffset,
        ChartedDepth,
        AnchoringDays,
        Draft,
        WaterClearance,
        PortDirectoryDrive,
        PortDirectoryFolder,
        FirstRunPending,
        DatabasePassword,
        PortListMapOnly,
        ToolTipsOn,
        DayNightScheme,
        StreamSavedDisplayZone,
        LinkedZoomMode,
        AtlasImportDrive,
        AtlasImportFolder,
        TideTablesDrive,
        TideTablesPath,
        TideTableFileName,
        StreamAtlasDrive,
        StreamAtlasFolder,
        TableDeletionScope,
        DisplayZoneChoice,
        ExactZoneMark,
        ExactCommonDisplayZone,
        PasswordDigestMark,
        PasswordIterations,
        PasswordSalt,
        PasswordHash,
        Reserved,
    };
    static constexpr std::array<FieldSpec, 57> kFields = {{
        {"PortKindFilter", 0, 2, FieldKind::I16},
        {"ActivePortIndex", 2, 2, FieldKind::I16},
        {"ShowPortNamesOnHover", 4, 2, FieldKind::Bool},
        {"ShowPortsOnMap", 6, 2, FieldKind::Bool},
        {"SearchRadiusMiles", 8, 4, FieldKind::F32},
        {"ShowLegend", 12, 2, FieldKind::Bool},
        {"LegendLeft", 14, 4, FieldKind::F32},
        {"LegendTop", 18, 4, FieldKind::F32},
        {"CurrentChartIndex", 22, 2, FieldKind::I16},
        {"SourceEnabled", 24, 2, FieldKind::Bool, 3},
        {"HeightUnitFactor", 30, 4, FieldKind::F32},
        {"CommonDisplayZone", 34, 4, FieldKind::I32},
        {"HeightTableSettings", 38, 4, FieldKind::I32},
        {"PortColours", 42, 4, FieldKind::I32, 8},
        {"MapBackgroundColour", 74, 4, FieldKind::I32},
        {"ShorelineColour", 78, 4, FieldKind::I32},
        {"DailyPeriodLength", 82, 2, FieldKind::I16},
        {"ExportFontName", 84, 30, FieldKind::Text},
        {"ExportTitleFontSize", 114, 2, FieldKind::I16},
        {"ExportBodyFontSize", 116, 2, FieldKind::I16},
        {"ExportAsRichText", 118, 2, FieldKind::Bool},
        {"DailyTextExportOptions", 120, 2, FieldKind::Bool, 3},
        {"SpareExportOptions", 126, 2, FieldKind::I16, 3},
        {"SillExportOptions", 132, 2, FieldKind::Bool, 2},
        {"AnchoringExportOptions", 136, 2, FieldKind::I16, 12},
        {"DailyGraphExportOptions", 160, 2, FieldKind::I16, 4},
        {"EchoSounderOffset", 168, 4, FieldKind::F32},
        {"TideGaugeSounderOffset", 172, 4, FieldKind::F32},
        {"ChartedDepth", 176, 4, FieldKind::F32},
        {"AnchoringDays", 180, 2, FieldKind::I16},
        {"Draft", 182, 4, FieldKind::F32},
        {"WaterClearance", 186, 4, FieldKind::F32},
        {"PortDirectoryDrive", 190, 255, FieldKind::Text},
        {"PortDirectoryFolder", 445, 255, FieldKind::Text},
        {"FirstRunPending", 700, 2, FieldKind::Bool},
        {"DatabasePassword", 702, 8, FieldKind::Text},
        {"PortListMapOnly", 710, 2, FieldKind::Bool},
        {"ToolTipsOn", 712, 2, FieldKind::Bool},
        {"DayNightScheme", 714, 4, FieldKind::F32},
        {"StreamSavedDisplayZone", 718, 4, FieldKind::F32},
        {"LinkedZoomMode", 722, 2, FieldKind::Bool},
        {"AtlasImportDrive", 724, 255, FieldKind::Text},
        {"AtlasImportFolder", 979, 255, FieldKind::Text},
        {"TideTablesDrive", 1234, 255, FieldKind::Text},
        {"TideTablesPath", 1489, 255, FieldKind::Text},
        {"TideTableFileName", 1744, 378, FieldKind::Text},
        {"StreamAtlasDrive", 2122, 255, FieldKind::Text},
        {"StreamAtlasFolder", 2377, 255, FieldKind::Text},
        {"TableDeletionScope", 2632, 2, FieldKind::I16},
        {"DisplayZoneChoice", 2634, 4, FieldKind::F32},
        {"ExactZoneMark", 2638, 2, FieldKind::Bool},
        {"ExactCommonDisplayZone", 2640, 4, FieldKind::F32},
        {"PasswordDigestMark", 2644, 2, FieldKind::Bool},
        {"PasswordIterations", 2646, 4, FieldKind::I32},
        {"PasswordSalt", 2650, 16, FieldKind::Bytes},
        {"PasswordHash", 2666, 32, FieldKind::Bytes},
        {"Reserved", 2698, 8, FieldKind::Bytes},
    }};
};

// The tide-observation folder and current station, one record of "DossierMarégraphes.dat",
// 600 bytes.
//
//   0               255              510               600
//   +---------------+----------------+-----------------+
//   | Drive text 255| Path text 255  | CurrentStation 90|
//   +---------------+----------------+-----------------+
struct TideGaugeFolderLayout {
    static constexpr std::string_view kName = "TideGaugeFolderRecord";
    static constexpr int kSize = 600;
    enum class Field { Drive, Path, CurrentStation };
    static constexpr std::array<FieldSpec, 3> kFields = {{
        {"Drive", 0, 255, FieldKind::Text},
        {"Path", 255, 255, FieldKind::Text},
        {"CurrentStation", 510, 90, FieldKind::Text},
    }};
};

// The language, the one record of "Language.dat", 8 bytes: "Francais" or "Anglais " (trailing
// blank).
//
//   0                8
//   +----------------+
//   | LanguageCode 8 |
//   +----------------+
struct LanguageLayout {
    static constexpr std::string_view kName = "LanguageRecord";
    static constexpr int kSize = 8;
    enum class Field { LanguageCode };
    static constexpr std::array<FieldSpec, 1> kFields = {{
        {"LanguageCode", 0, 8, FieldKind::Text},
    }};
};

// The serial settings of the echo sounder, one record of "Reglages Sondeur.dat", 13 bytes; the
// file holds two: record 1 the defaults, record 2 the settings in use.
//
//   0     2          6   7     9          13
//   +-----+----------+---+-----+----------+
//   | Com | BaudRate |Par| Data| StopBits |
//   | i16 | i32      |chr| i16 | f32      |
//   +-----+----------+---+-----+----------+
struct SounderSettingsLayout {
    static constexpr std::string_view kName = "SounderSettingsRecord";
    static constexpr int kSize = 13;
    enum class Field { ComPort, BaudRate, Parity, DataBits, StopBits };
    static constexpr std::array<FieldSpec, 5> kFields = {{
        {"ComPort", 0, 2, FieldKind::I16},
        {"BaudRate", 2, 4, FieldKind::I32},
        {"Parity", 6, 1, FieldKind::Text},
        {"DataBits", 7, 2, FieldKind::I16},
        {"StopBits", 9, 4, FieldKind::F32},
    }};
};

// The print settings, record 1 of "Paramètres d'impression.dat", 36 bytes. "b" marks a Boolean
// (-1/0); the margins are twips (56.7 to a millimetre).
//
//   0     2       6       10    12    14    16    18    20     24     28     32     36
//   +-----+-------+-------+-----+-----+-----+-----+-----+------+------+------+------+
//   | Cfg | Page  | Page  |Paper|Orie-|Qual-|Dup- |Prin-| Left |Right |Header|Footer|
//   |  b  | height| width | code|ntat.| ity | lex | ter | f32  | f32  | f32  | f32  |
//   |     | i32   | i32   | i16 | i16 | i16 |  b  | i16 |      |      |      |      |
//   +-----+-------+-------+-----+-----+-----+-----+-----+------+------+------+------+
struct PrintSettingsLayout {
    static constexpr std::string_view kName = "PrintSettingsRecord";
    static constexpr int kSize = 36;
    enum class Field {
        PrinterConfigured, // written from memory, never read back
        PageHeightTwips,
        PageWidthTwips,
        PaperSizeCode,
        PageOrientation, // always written 1 (portrait)
        PrintQuality,    // -4 high, -3 medium, -2 low, -1 draft
        ManualDuplex,
        PrinterIndex, // position in the system's printer list when written; -1 none
        Margins,      // left, right, header, footer
    };
    static constexpr std::array<FieldSpec, 9> kFields = {{
        {"PrinterConfigured", 0, 2, FieldKind::Bool},
        {"PageHeightTwips", 2, 4, FieldKind::I32},
        {"PageWidthTwips", 6, 4, FieldKind::I32},
        {"PaperSizeCode", 10, 2, FieldKind::I16},
        {"PageOrientation", 12, 2, FieldKind::I16},
        {"PrintQuality", 14, 2, FieldKind::I16},
        {"ManualDuplex", 16, 2, FieldKind::Bool},
        {"PrinterIndex", 18, 2, FieldKind::I16},
        {"Margins", 20, 4, FieldKind::F32, 4},
    }};
};

static_assert(isPackedLayout(PortListLayout::kFields, PortListLayout::kSize));
static_assert(isPackedLayout(MainPortLayout::kFields, MainPortLayout::kSize));
static_assert(isPackedLayout(ForeignSubordinateLayout::kFields, ForeignSubordinateLayout::kSize));
static_assert(isPackedLayout(FrenchSubordinateLayout::kFields, FrenchSubordinateLayout::kSize));
static_assert(isPackedLayout(PreferencesLayout::kFields, PreferencesLayout::kSize));
static_assert(isPackedLayout(TideGaugeFolderLayout::kFields, TideGaugeFolderLayout::kSize));
static_assert(isPackedLayout(LanguageLayout::kFields, LanguageLayout::kSize));
static_assert(isPackedLayout(SounderSettingsLayout::kFields, SounderSettingsLayout::kSize));
static_assert(isPackedLayout(PrintSettingsLayout::kFields, PrintSettingsLayout::kSize));

// ------------------------------------------------------------------------------------------------
// Reader and writer
// ------------------------------------------------------------------------------------------------

namespace codec {

// Untyped access to one element of a field of a record held in `bytes`. Asserts that the field
// has the kind asked for, that `element` lies inside the field and that the field lies inside the
// record: all are programmer errors, since the tables are fixed and records are sized on entry.
std::int64_t readInteger(std::string_view bytes, const FieldSpec& field, int element);
void writeInteger(std::string& bytes, const FieldSpec& field, int element, std::int64_t value);
double readReal(std::string_view bytes, const FieldSpec& field, int element);
void writeReal(std::string& bytes, const FieldSpec& field, int element, double value);

// A text field as UTF-8, with trailing blanks and NUL bytes removed (a never-written field reads
// as empty). Leading blanks are kept.
std::string readText(std::string_view bytes, const FieldSpec& field);

// Stores a UTF-8 text as Windows-1252, cut at the field width and padded with blanks. A character
// Windows-1252 cannot hold is stored as '?' and the result is false.
bool writeText(std::string& bytes, const FieldSpec& field, std::string_view utf8);

std::string readBytes(std::string_view bytes, const FieldSpec& field);
// Copies `raw` into a Bytes field; asserts that it has exactly the field's width.
void writeBytes(std::string& bytes, const FieldSpec& field, std::string_view raw);

} // namespace codec

// One record of a layout, held as its bytes. A new record is all zero bytes, as a record of an
// empty file reads.
template <typename Layout> class Record {
public:
    using Field = typename Layout::Field;
    static constexpr int kSize = Layout::kSize;

    Record() : m_bytes(static_cast<std::size_t>(kSize), '\0') {}

    // A record from exactly `kSize` bytes; any other length is FileDamaged.
    static Outcome<Record> fromBytes(std::string_view bytes) {
        if (bytes.size() != static_cast<std::size_t>(kSize)) {
            return Outcome<Record>::failure(ErrorCode::FileDamaged, std::string(Layout::kName));
        }
        Record record;
        record.m_bytes.assign(bytes.data(), bytes.size());
        return record;
    }

    const std::string& bytes() const { return m_bytes; }

    static constexpr const FieldSpec& spec(Field field) {
        return Layout::kFields[static_cast<std::size_t>(field)];
    }

    std::int16_t i16(Field f, int element = 0) const {
        assert(spec(f).kind == FieldKind::I16);
        return static_cast<std::int16_t>(codec::readInteger(m_bytes, spec(f), element));
    }
    std::int32_t i32(Field f, int element = 0) const {
        assert(spec(f).kind == FieldKind::I32);
        return static_cast<std::int32_t>(codec::readInteger(m_bytes, spec(f), element));
    }
    float f32(Field f, int element = 0) const {
        assert(spec(f).kind == FieldKind::F32);
        return static_cast<float>(codec::readReal(m_bytes, spec(f), element));
    }
    double f64(Field f, int element = 0) const {
        assert(spec(f).kind == FieldKind::F64);
        return codec::readReal(m_bytes, spec(f), element);
    }
    bool boolean(Field f, int element = 0) const {
        assert(spec(f).kind == FieldKind::Bool);
        return codec::readInteger(m_bytes, spec(f), element) != 0;
    }
    std::string text(Field f) const { return codec::readText(m_bytes, spec(f)); }
    std::string raw(Field f) const { return codec::readBytes(m_bytes, spec(f)); }

    void setI16(Field f, std::int16_t value, int element = 0) {
        assert(spec(f).kind == FieldKind::I16);
        codec::writeInteger(m_bytes, spec(f), element, value);
    }
    void setI32(Field f, std::int32_t value, int element = 0) {
        assert(spec(f).kind == FieldKind::I32);
        codec::writeInteger(m_bytes, spec(f), element, value);
    }
    void setF32(Field f, float value, int element = 0) {
        assert(spec(f).kind == FieldKind::F32);
        codec::writeReal(m_bytes, spec(f), element, value);
    }
    void setF64(Field f, double value, int element = 0) {
        assert(spec(f).kind == FieldKind::F64);
        codec::writeReal(m_bytes, spec(f), element, value);
    }
    void setBoolean(Field f, bool value, int element = 0) {
        assert(spec(f).kind == FieldKind::Bool);
        codec::writeInteger(m_bytes, spec(f), element, value ? -1 : 0);
    }
    // False when a character could not be stored (it is stored as '?').
    bool setText(Field f, std::string_view utf8) {
        return codec::writeText(m_bytes, spec(f), utf8);
    }
    void setRaw(Field f, std::string_view raw) { codec::writeBytes(m_bytes, spec(f), raw); }

private:
    std::string m_bytes;
};

} // namespace zephrune
