/*
 * Converts two public tide sources into ShippedDatabase records. readNeapsStations parses a JSON
 * export of stations, orders them by quality score and makes main ports from their constituents.
 * readXtideHarmonics reads a libtcd harmonics file through its open, read and close calls in two
 * passes, reference stations before subordinate ones. Both readers clean names with cleanPortName,
 * claim them from the NameBook passed in and add their counts to the SourceReport, so with one
 * shared NameBook the reader called first keeps any name both want. Ports are sorted by name
 * before they are returned.
 */
#include "port_sources.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <tcd.h>

#include "data/port_database.h"

namespace zephrune::tools {

namespace {

constexpr double kFeetToMetres = 0.3048;

float normalisedPhase(double degrees) {
    // std::fmod keeps the sign of its argument: -30 gives -30, which is shifted to 330; 725 gives
    // 5. Results lie in [0, 360).
    double phase = std::fmod(degrees, 360.0);
    if (phase < 0.0) {
        phase += 360.0;
    }
    return static_cast<float>(phase);
}

// A standard zone for a port whose time zone is unknown: its longitude (East positive) in whole
// hours.
float zoneFromLongitude(double eastLongitude) {
    // Each zone is 15 degrees wide and std::round rounds halves away from zero: 112.5 gives 7.5,
    // then 8; -4.5 gives -0.3, then 0.
    return static_cast<float>(std::round(eastLongitude / 15.0));
}

// Adds one name's changes to the totals and counts a shortened name once.
void addCleaning(SourceReport& report, const NameCleaning& cleaning) {
    report.names.forbiddenReplaced += cleaning.forbiddenReplaced;
    report.names.transliterated += cleaning.transliterated;
    report.names.unstorableReplaced += cleaning.unstorableReplaced;
    if (cleaning.shortened) {
        ++report.namesShortened;
    }
}

template <typename T> Outcome<T> fail(ErrorCode code, const QString& detail) {
    return Outcome<T>::failure(code, detail.toStdString());
}

// ---- @neaps/tide-database ----------------------------------------------------------------------

struct NeapsStation {
    std::string id;
    std::string name;
    std::string region;
    std::string country;
    double latitude = 0.0;
    double longitude = 0.0; // East positive
    std::string timezone;
    std::optional<double> score;
    double z0Metres = 0.0;
    QJsonArray constituents;
};

// The source's own code of a station, from its identifier: "kartverket/ANX" gives ANX, and
// "ticon/<place>-<code>-<country>-<provider>" gives the code in upper case
// ("ticon/crms0119-crms0119-usa-crms" gives CRMS0119). Empty when the identifier has neither form.
std::string stationCode(const std::string& id) {
    const QString text = QString::fromStdString(id);
    // section gives the text before the first '/', and then everything after it.
    const QString source = text.section(u'/', 0, 0);
    const QString rest = text.section(u'/', 1);
    if (source == u"kartverket") {
        return rest.toUpper().toStdString();
    }
    if (source == u"ticon") {
        const QStringList parts = rest.split(u'-');
        // The code is counted from the end, third from last, so a place part that itself holds '-'
        // does not shift it; fewer than four parts gives no code.
        if (parts.size() >= 4) {
            return parts.at(parts.size() - 3).toUpper().toStdString();
        }
    }
    return {};
}

bool betterFirst(const NeapsStation& a, const NeapsStation& b) {
    // A missing score counts as -1, below any score of 0 or more, so unscored stations come last;
    // ties go to the smaller id, which keeps the order the same from run to run.
    const double sa = a.score.value_or(-1.0);
    const double sb = b.score.value_or(-1.0);
    if (sa != sb) {
        return sa > sb;
    }
    return a.id < b.id;
}

// ---- XTide harmonics ---------------------------------------------------------------------------

// An offset coded as hours * 100 + minutes (-130 is -1 h 30 min), in minutes.
int offsetMinutes(NV_INT32 coded) {
    const int magnitude = std::abs(static_cast<int>(coded));
    // Example: 245 gives 2 * 60 + 45 = 165 minutes; the sign is then put back on the magnitude.
    const int minutes = (magnitude / 100) * 60 + magnitude % 100;
    return coded < 0 ? -minutes : minutes;
}

// The height factor to metres of a level unit, or nothing for a current (knots) station.
std::optional<double> metresPerUnit(const std::string& unit) {
    if (unit == "feet") {
        return kFeetToMetres;
    }
    if (unit == "meters") {
        return 1.0;
    }
    // Any other unit gives nothing, and both callers then leave the station out as a current
    // station.
    return std::nullopt;
}

template <typename Port> bool lessByName(const Port& a, const Port& b) {
    // Compares the UTF-8 bytes, so the order is by code point, not by locale.
    return a.portName < b.portName;
}

} // namespace

std::optional<float> standardZoneHours(const std::string& ianaZone) {
    // An empty name is refused before a QTimeZone is built; an id missing from this machine's tz
    // database is refused too, and callers then fall back on the longitude.
    if (ianaZone.empty()) {
        return std::nullopt;
    }
    const QTimeZone zone(QByteArray::fromStdString(ianaZone));
    if (!zone.isValid()) {
        return std::nullopt;
    }
    // The smaller of the offsets in January and July is the time outside summer time on either
    // hemisphere. QTimeZone::standardTimeOffset would not do: zones whose tz data mark winter time
    // as a negative saving (Europe/Dublin) give their summer offset as "standard".
    const QDateTime january(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC);
    // Fixed dates, so the result depends on this machine's tz data for that one year.
    const QDateTime july(QDate(2025, 7, 15), QTime(12, 0), Qt::UTC);
    // Then rounded to the nearest quarter hour: 19800 s (UTC+5:30) is 22 quarters, or 5.5 h;
    // -12600 s gives -3.5 h.
    const int seconds = std::min(zone.offsetFromUtc(january), zone.offsetFromUtc(july));
    // Every standard zone in use is a whole number of quarter hours.
    return static_cast<float>(std::round(seconds / 900.0) / 4.0);
}

std::int16_t reliabilityFromScore(std::optional<double> score) {
    if (!score) {
        return kReliabilityNotGiven;
    }
    // Scores are doubles, so 84.9 gives 1 and 85.0 gives 0.
    if (*score >= 85.0) {
        return 0;
    }
    if (*score >= 70.0) {
        return 1;
    }
    if (*score >= 55.0) {
        return 2;
    }
    return 3;
}

Outcome<ShippedDatabase> readNeapsStations(const QString& jsonPath, NameBook& names,
                                           SourceReport& report) {
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail<ShippedDatabase>(ErrorCode::FileUnreadable, jsonPath);
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // isNull covers a parse failure; a top-level array parses but is refused because it is not an
    // object.
    if (document.isNull() || !document.isObject()) {
        return fail<ShippedDatabase>(ErrorCode::FileDamaged, jsonPath + ": " + error.errorString());
    }
    const QJsonObject root = document.object();
    // Missing keys read as empty strings.
    report.source =
        (root.value("package").toString() + " " + root.value("version").toString()).toStdString();

    std::vector<NeapsStation> stations;
    for (const QJsonValue value : root.value("stations").toArray()) {
        const QJsonObject o = value.toObject();
        NeapsStation s;
        s.id = o.value("id").toString().toStdString();
        s.name = o.value("name").toString().toStdString();
        s.region = o.value("region").toString().toStdString();
        s.country = o.value("country").toString().toStdString();
        s.latitude = o.value("latitude").toDouble();
        s.longitude = o.value("longitude").toDouble();
        s.timezone = o.value("timezone").toString().toStdString();
        // A score stored as anything other than a number is treated as absent.
        if (o.value("score").isDouble()) {
            s.score = o.value("score").toDouble();
        }
        s.z0Metres = o.value("z0Metres").toDouble();
        s.constituents = o.value("constituents").toArray();
        // Other missing fields default to 0 or empty; only a missing name leaves a station out.
        if (s.name.empty()) {
            ++report.leftOut["no name"];
            continue;
        }
        stations.push_back(std::move(s));
    }
    // Sorting before any name is claimed is what lets the better station keep a shared name.
    std::sort(stations.begin(), stations.end(), betterFirst);

    ShippedDatabase database;
    // Qualified because the local variable hides the function of the same name.
    const std::string databaseName(zephrune::databaseName(PortDatabaseId::BuiltIn));
    for (const NeapsStation& s : stations) {
        MainPortRecord port;
        port.databaseName = databaseName;
        port.constituentZone = 0.0f;
        const auto zone = standardZoneHours(s.timezone);
        if (!zone) {
            ++report.zoneFallbacks;
        }
        // value_or evaluates the longitude fallback even when a zone was found; only the count
        // above marks the fallbacks.
        port.standardZone = zone.value_or(zoneFromLongitude(s.longitude));
        port.displayZone = port.standardZone;
        // Metres times 100: a z0 of 3.2 m is stored as 320.
        port.constituents.z0 = static_cast<float>(s.z0Metres * 100.0);
        // One flag per constituent slot: the first entry for a slot wins, and later ones are
        // reported as given twice.
        std::vector<bool> taken(kConstituentCount, false);
        for (const QJsonValue entry : s.constituents) {
            const QJsonArray c = entry.toArray();
            const std::string name = c.at(0).toString().toStdString();
            // Each entry is an array of name, amplitude in metres and phase in degrees; a short
            // array reads as an empty name or as 0.
            const double amplitudeMetres = c.at(1).toDouble();
            const double phase = c.at(2).toDouble();
            const auto index = constituentIndex(name);
            if (!index) {
                report.dropped.add(name);
                continue;
            }
            if (taken[static_cast<std::size_t>(*index)]) {
                report.dropped.add(name + " (given twice)");
                continue;
            }
            taken[static_cast<std::size_t>(*index)] = true;
            // Amplitude times 1000: 1.234 m is stored as 1234. The phase gets the convention shift
            // for its name and is brought into [0, 360).
            port.constituents.pairs[static_cast<std::size_t>(*index)] = {
                static_cast<float>(amplitudeMetres * 1000.0),
                normalisedPhase(phase + conventionShiftDegrees(name))};
        }
        NameCleaning cleaning;
        // Only the plain name's changes reach the report; the fallback candidates below are
        // cleaned without a report.
        const std::string wanted = cleanPortName(s.name, &cleaning);
        addCleaning(report, cleaning);
        // Of two stations of one name the later takes its region, then its country (a place
        // word equal to the name itself adds nothing and is skipped), then its source's station
        // code.
        std::vector<std::string> candidates = {wanted};
        for (const std::string& place : {s.region, s.country}) {
            if (!place.empty() && place != s.name) {
                // Example: "Harbour" with region "North" gives the candidate "Harbour, North".
                candidates.push_back(cleanPortName(s.name + ", " + place));
            }
        }
        // The code candidate comes last, after region and country.
        if (const std::string code = stationCode(s.id); !code.empty()) {
            candidates.push_back(cleanPortName(s.name + " (" + code + ")"));
        }
        // A clash resolved here is recorded in the NameBook, not in the report.
        port.portName = names.give(candidates);
        // The source is East positive and the record is West positive, hence the sign change.
        port.longitude = static_cast<float>(-s.longitude);
        port.latitude = static_cast<float>(s.latitude);
        port.reliability = reliabilityFromScore(s.score);
        ++report.byReliability[port.reliability];
        database.mains.push_back(std::move(port));
    }
    // Names are claimed in score order, but the database is returned in name order.
    std::sort(database.mains.begin(), database.mains.end(), lessByName<MainPortRecord>);
    report.mains = static_cast<int>(database.mains.size());
    return database;
}

Outcome<ShippedDatabase> readXtideHarmonics(const QString& tcdPath, NameBook& names,
                                            SourceReport& report) {
    // open_tide_db takes a C path, so the name is encoded in the form the file system expects.
    QByteArray path = QFile::encodeName(tcdPath);
    if (!open_tide_db(path.data())) {
        return fail<ShippedDatabase>(ErrorCode::FileUnreadable, tcdPath);
    }
    const DB_HEADER_PUBLIC header = get_tide_db_header();
    report.source = QFileInfo(tcdPath).fileName().toStdString() + " (" + header.version + ")";

    // Names are ISO-8859-1 in the file.
    auto cleanName = [&report](const char* latin1) {
        NameCleaning cleaning;
        const std::string name =
            cleanPortName(QString::fromLatin1(latin1).toStdString(), &cleaning);
        addCleaning(report, cleaning);
        return name;
    };
    auto zoneOf = [&report](const TIDE_RECORD& record) {
        // A leading ':' (the POSIX form of a zone file name) is removed before the lookup.
        std::string tz = get_tzfile(record.header.tzfile);
        if (!tz.empty() && tz.front() == ':') {
            tz.erase(0, 1);
        }
        const auto zone = standardZoneHours(tz);
        if (!zone) {
            ++report.zoneFallbacks;
        }
        return zone.value_or(zoneFromLongitude(record.header.longitude));
    };

    ShippedDatabase database;
    // Filled by the first pass and read by the second, so a subordinate station can find its main
    // port's name whatever the record order.
    std::map<NV_INT32, std::string> mainNames; // record number -> port name given
    const auto count = static_cast<NV_INT32>(header.number_of_records);

    // Reference stations first, so that every subordinate station finds its main port's name.
    TIDE_RECORD record;
    for (NV_INT32 i = 0; i < count; ++i) {
        // Any unreadable record in the first pass stops the whole conversion.
        if (read_tide_record(i, &record) < 0) {
            return fail<ShippedDatabase>(ErrorCode::FileDamaged, tcdPath);
        }
        if (record.header.record_type != REFERENCE_STATION) {
            continue;
        }
        // Units other than feet and metres mark a current station.
        const auto factor = metresPerUnit(get_level_units(record.level_units));
        if (!factor) {
            ++report.leftOut["current station"];
            continue;
        }
        MainPortRecord port;
        port.databaseName = std::string(databaseName(PortDatabaseId::Wxtide32));
        port.constituentZone = 0.0f;
        port.standardZone = zoneOf(record);
        port.displayZone = port.standardZone;
        // The datum offset in the file's unit, times the factor, times 100: 10 ft gives 3.048 m
        // and so 304.8.
        port.constituents.z0 = static_cast<float>(record.datum_offset * *factor * 100.0);
        // Example: a coded offset of -500 is -300 minutes, or -5 hours.
        const double meridianHours = offsetMinutes(record.zone_offset) / 60.0;
        bool any = false;
        for (NV_U_INT32 c = 0; c < header.constituents; ++c) {
            const double amplitude = record.amplitude[c];
            // A zero amplitude means the station does not use that constituent; it is skipped
            // without being reported as dropped.
            if (amplitude == 0.0) {
                continue;
            }
            const std::string name = get_constituent(static_cast<NV_INT32>(c));
            const double speed = get_speed(static_cast<NV_INT32>(c));
            const auto index = constituentIndex(name);
            if (!index) {
                report.dropped.add(name);
                continue;
            }
            // A constituent whose name matches but whose speed differs by more than 1e-4 from the
            // program's own is dropped instead of being stored under the wrong speed.
            if (std::abs(constituentSpeed(*index) - speed) > 1e-4) {
                report.dropped.add(name + " (speed differs)");
                continue;
            }
            // Amplitude is in thousandths of a metre, like the source above. The phase is moved to
            // Greenwich: a speed of 30 with meridian hours of -5 adds 150 degrees, and the
            // convention shift is added after that.
            port.constituents.pairs[static_cast<std::size_t>(*index)] = {
                static_cast<float>(amplitude * *factor * 1000.0),
                normalisedPhase(record.epoch[c] - speed * meridianHours +
                                conventionShiftDegrees(name))};
            any = true;
        }
        // A station left out here has not yet claimed a name.
        if (!any) {
            ++report.leftOut["no constituent among the 116"];
            continue;
        }
        // Only one candidate, so a repeated name becomes "name (2)", "name (3)" and so on.
        port.portName = names.give({cleanName(record.header.name)});
        port.longitude = static_cast<float>(-record.header.longitude);
        port.latitude = static_cast<float>(record.header.latitude);
        port.reliability = kReliabilityNotGiven;
        ++report.byReliability[port.reliability];
        mainNames[i] = port.portName;
        database.mains.push_back(std::move(port));
    }

    // Second pass over every record, now that every kept reference station is in mainNames.
    for (NV_INT32 i = 0; i < count; ++i) {
        read_tide_record(i, &record);
        if (record.header.record_type != SUBORDINATE_STATION) {
            continue;
        }
        const auto factor = metresPerUnit(get_level_units(record.level_units));
        if (!factor) {
            ++report.leftOut["current station"];
            continue;
        }
        // A reference station that was a current station or had no usable constituent is missing
        // here, so its subordinate stations are left out too.
        const auto main = mainNames.find(record.header.reference_station);
        if (main == mainNames.end()) {
            ++report.leftOut["subordinate station without a kept reference station"];
            continue;
        }
        SubordinatePortRecord port;
        port.longitude = static_cast<float>(-record.header.longitude);
        port.latitude = static_cast<float>(record.header.latitude);
        // The name actually given, suffix included, so the link still holds after a clash.
        port.referencePortName = main->second;
        port.standardZone = zoneOf(record);
        port.displayZone = port.standardZone;
        port.databaseName = std::string(databaseName(PortDatabaseId::Wxtide32));
        port.referenceDatabaseName = port.databaseName;
        // XTide gives h * multiply + add (a multiplier of 0 means none); the program computes
        // (h + offset) * ratio, so offset = add / ratio.
        auto ratio = [](float multiply) { return multiply == 0.0f ? 1.0f : multiply; };
        // Time offsets are coded like zone offsets and become minutes.
        port.foreign.hwTimeMinutes = static_cast<float>(offsetMinutes(record.max_time_add));
        port.foreign.hwHeightRatio = ratio(record.max_level_multiply);
        // Example: add 0.5 ft and multiply 0.9 give 0.1524 / 0.9 ≈ 0.1693 m, and (h + 0.1693) *
        // 0.9 = 0.9 h + 0.1524, the same as the file's formula.
        port.foreign.hwHeightOffset =
            static_cast<float>(record.max_level_add * *factor / port.foreign.hwHeightRatio);
        port.foreign.lwTimeMinutes = static_cast<float>(offsetMinutes(record.min_time_add));
        port.foreign.lwHeightRatio = ratio(record.min_level_multiply);
        port.foreign.lwHeightOffset =
            static_cast<float>(record.min_level_add * *factor / port.foreign.lwHeightRatio);
        port.portName = names.give({cleanName(record.header.name)});
        database.foreign.push_back(std::move(port));
    }
    // Closed only once both passes are done.
    close_tide_db();

    // Both lists are returned in name order, whatever order the records came in.
    std::sort(database.mains.begin(), database.mains.end(), lessByName<MainPortRecord>);
    std::sort(database.foreign.begin(), database.foreign.end(), lessByName<SubordinatePortRecord>);
    report.mains = static_cast<int>(database.mains.size());
    report.subordinates = static_cast<int>(database.foreign.size());
    return database;
}

} // namespace zephrune::tools
