#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The port types every part of the program shares: constituent sets, correction sets, one port in
// memory and one entry of the port directory. Texts are UTF-8 with the blank padding of their
// record fields removed at the end.
namespace zephrune {

// The database a port belongs to. `Unknown` marks a list record whose database name none of the
// four databases has; such an entry cannot be loaded.
enum class PortDatabaseId : std::int16_t {
    Unknown = 0,
    BuiltIn = 1,  // "Zephrune", read-only unless unlocked
    Wxtide32 = 2, // converted from Wxtide32 harmonic constants, read-only unless unlocked
    Own = 3,      // "Base de donnée personelle", the user's own database
    Fourth = 4,   // "Sievory" (shown as "Oremill"), listed only in the unlock mode
};

// The number of a port's database, 1 to 4, as the colour entries of the port categories count
// them (`portCategoryEntry`); a port of no known database counts as the first.
constexpr int databaseNumber(PortDatabaseId id) {
    const int n = static_cast<int>(id);
    return n >= 1 && n <= 4 ? n : 1;
}

// The kind of a port record, also the first character of its record file name. A value read from
// a file may be none of these; check with `isKnownPortRecordKind`.
enum class PortRecordKind : std::int16_t {
    Main = 1,               // harmonic constants of its own
    ForeignSubordinate = 2, // time differences, height offsets and ratios
    FrenchSubordinate = 3,  // spring and neap corrections interpolated on the coefficient
};

constexpr bool isKnownPortRecordKind(PortRecordKind kind) {
    return kind == PortRecordKind::Main || kind == PortRecordKind::ForeignSubordinate ||
           kind == PortRecordKind::FrenchSubordinate;
}

// Reliability of a port's constants: -1 not given, 0 to 3 decreasing, 4 taken from FES 2004;
// 9999 "none chosen yet" in the port form only.
constexpr std::int16_t kReliabilityNotGiven = -1;
constexpr std::int16_t kReliabilityFes2004 = 4;
constexpr std::int16_t kReliabilityUnset = 9999;

constexpr int kConstituentCount = 116;

// One harmonic constituent: amplitude in millimetres, phase lag in degrees in the port's
// constituent zone.
struct ConstituentPair {
    float amplitude = 0.0f;
    float phase = 0.0f;

    friend bool operator==(const ConstituentPair&, const ConstituentPair&) = default;
};

// Z0 (centimetres, mean level above chart datum) and the 116 constituents in the fixed
// constituent order, Sa first, 3M2S10 last: 233 singles.
struct ConstituentSet {
    float z0 = 0.0f;
    std::array<ConstituentPair, kConstituentCount> pairs{};

    friend bool operator==(const ConstituentSet&, const ConstituentSet&) = default;
};

// Positions in the constituent order of Sa, K1, O1, Q1, M2, N2, S2, MN4, M4 and MS4, the ten
// constituents of the simplified method, in that order.
constexpr std::array<int, 10> kTenConstituentPositions = {0, 18, 10, 8, 38, 33, 45, 64, 67, 73};

// Input of the simplified method: mean level (cm), amplitudes (mm) and phases (degrees) of Sa, K1,
// O1, Q1, M2, N2, S2, MN4, M4, MS4.
struct TenConstituentTable {
    float meanLevel = 0.0f;
    std::array<float, 10> amplitudes{};
    std::array<float, 10> phases{};

    friend bool operator==(const TenConstituentTable&, const TenConstituentTable&) = default;
};

// Corrections of a subordinate port of the foreign method. Neutral: 0, 0, 1, 0, 0, 1.
struct ForeignCorrectionSet {
    float hwTimeMinutes = 0.0f;  // high-water time difference, minutes
    float hwHeightOffset = 0.0f; // metres
    float hwHeightRatio = 1.0f;
    float lwTimeMinutes = 0.0f;  // low-water time difference, minutes
    float lwHeightOffset = 0.0f; // metres
    float lwHeightRatio = 1.0f;

    friend bool operator==(const ForeignCorrectionSet&, const ForeignCorrectionSet&) = default;
};

// Corrections of a subordinate port of the French method, each pair valid at coefficient 95
// (spring) and 45 (neap). Times in hours, heights in metres. Neutral: all 0.
struct FrenchCorrectionSet {
    float hwTimeSpring = 0.0f;
    float hwTimeNeap = 0.0f;
    float hwHeightSpring = 0.0f;
    float hwHeightNeap = 0.0f;
    float lwTimeSpring = 0.0f;
    float lwTimeNeap = 0.0f;
    float lwHeightSpring = 0.0f;
    float lwHeightNeap = 0.0f;

    friend bool operator==(const FrenchCorrectionSet&, const FrenchCorrectionSet&) = default;
};

// One port in memory (the active port, the port form's buffer, an atlas's reference port).
// A subordinate port carries its own name, position, zones and database, and the constituent
// zone, reliability and constituents of its main port.
struct PortData {
    std::string databaseName;     // database of the record that describes the port
    float constituentZone = 0.0f; // hours: zone of the phases (the main port's for a subordinate)
    float displayZone = 0.0f;     // hours: zone in which times are shown and entered
    float standardZone = 0.0f;    // hours: standard local time
    TenConstituentTable tenTable; // always derived from `constituents` for a loaded port
    std::string name;
    float longitude = 0.0f; // degrees, West positive
    float latitude = 0.0f;  // degrees, North positive
    std::int16_t reliability = kReliabilityNotGiven;
    std::string referenceName;         // main port whose constants are used; a main port: itself
    std::string referenceDatabaseName; // database of that main port
    ForeignCorrectionSet foreign;
    FrenchCorrectionSet french;
    ConstituentSet constituents;

    friend bool operator==(const PortData&, const PortData&) = default;
};

// One port of the port directory. A subordinate port is tied to its main port by name and
// database, never by index.
struct PortListEntry {
    std::string name;
    float latitude = 0.0f;  // degrees, North positive
    float longitude = 0.0f; // degrees, West positive
    PortDatabaseId database = PortDatabaseId::Unknown;
    std::string databaseName; // as stored in the list record, trimmed
    PortRecordKind kind = PortRecordKind::Main;
    std::string referenceName;
    float sillHeight = 0.0f; // metres above chart datum
    float sillStyle = 1.0f;  // 0 gate texts, 1 sill texts
    PortDatabaseId referenceDatabase = PortDatabaseId::Unknown;
    std::string referenceDatabaseName; // as stored, trimmed
    std::int16_t reliability = kReliabilityNotGiven;
    int listPosition = 0;   // the entry's own 1-based index
    bool shownOnMap = true; // the port lies inside the chart shown
    bool listed = true;     // the port passes the filters of the lists

    friend bool operator==(const PortListEntry&, const PortListEntry&) = default;
};

// The ten-constituent table of a set: Z0 and the pairs at `kTenConstituentPositions`.
TenConstituentTable tenTableFromSet(const ConstituentSet& set);

// A constituent set holding only the ten constituents of `table` and its mean level; every other
// amplitude and phase is 0.
ConstituentSet setFromTenTable(const TenConstituentTable& table);

// The outcome of a harmonic-data check: whether the port has a tide to compute, and the display
// zone to use (the user's common zone when it is kept, else the port's own).
struct HarmonicCheck {
    bool hasHarmonicData = false;
    float displayZone = 0.0f;
};

// Simplified method: the port has harmonic data when the ten amplitudes are not all 0 (the sum of
// their absolute values is not 0); phases and Z0 play no part. When `keepDisplayZone` is set the
// display zone becomes `savedDisplayZone`, else it stays `portDisplayZone`.
HarmonicCheck CheckHarmonicData(const TenConstituentTable& table, bool keepDisplayZone,
                                float savedDisplayZone, float portDisplayZone);

// Extended method: as `CheckHarmonicData`, over the 116 amplitudes of the set.
HarmonicCheck CheckExtendedConstantsPresent(const ConstituentSet& set, bool keepDisplayZone,
                                            float savedDisplayZone, float portDisplayZone);

// ---- Limits of the values a port may hold ------------------------------------------------------
// Every number read from a port file is checked against these before use. They are wide enough
// for every port of the world and every value the port form accepts, and narrow enough that no
// computation built on them overflows, loops or indexes past a table.

// Civil time zones run from UTC - 12 h to UTC + 14 h; any zone is held within +-14 h.
constexpr float kMaxZoneHours = 14.0f;
// True when `hours` is a number within +-kMaxZoneHours.
bool isZoneInRange(float hours);

// The name of the first field of `port` that is not a number or lies outside its limits, or an
// empty view when every field is inside them. The fields are those a port's own record gives:
//   StandardZone, DisplayZone, ConstituentZone  within +-14 h;
//   Latitude within +-90 degrees, Longitude within +-360 (West positive; past 180 for a chart
//     that spans the 180-degree meridian);
//   the foreign corrections: times within +-1,440 minutes, offsets within +-100 m, ratios within
//     +-100; the French corrections: times within +-24 h, heights within +-100 m.
std::string_view firstPortValueOutOfRange(const PortData& port);

// The same for a constituent set: Z0 within +-10,000 cm, amplitudes within +-50,000 mm, phases
// within +-10,000 degrees ("Z0", "Amplitude", "Phase").
std::string_view firstConstituentValueOutOfRange(const ConstituentSet& set);

// The same for the values a record of `kind` stores of `port`, as the record reader will see
// them: the zones (standard and display; a main port's constants zone), the position, and a main
// port's constituent set or a subordinate port's correction set of its own kind. The values a
// record does not store (a subordinate port's constants, the other method's corrections) are not
// looked at. A writer refuses what this names, so that it never writes what its reader refuses.
std::string_view firstRecordValueOutOfRange(PortRecordKind kind, const PortData& port);

} // namespace zephrune
