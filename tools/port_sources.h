#pragma once

#include <map>
#include <string>
#include <vector>

#include <QString>

#include "constituent_names.h"
#include "data/port_records.h"
#include "engine/outcome.h"
#include "port_names.h"

// Building the shipped port databases from their public sources.
namespace zephrune::tools {

// The ports of one database, ready to be written.
struct ShippedDatabase {
    std::vector<MainPortRecord> mains;
    std::vector<SubordinatePortRecord> foreign; // kind 2
};

// What a conversion did, for the tool's report.
struct SourceReport {
    std::string source; // package and version
    int mains = 0;
    int subordinates = 0;
    std::map<std::string, int> leftOut; // stations not converted, by reason
    DroppedConstituents dropped;        // constituents not among the 116, by source name
    NameCleaning names;                 // characters replaced in names (totals)
    int namesShortened = 0;
    int zoneFallbacks = 0;            // standard zone taken from the longitude
    std::map<int, int> byReliability; // main ports per reliability code
};

// The standard offset of an IANA time zone, without summer time, in hours east of UTC: the
// smaller of its offsets on 15 January and 15 July 2025 in the tz database of this machine;
// nothing for an unknown zone.
std::optional<float> standardZoneHours(const std::string& ianaZone);

// The reliability code of a station of @neaps/tide-database from its quality score (0..100):
// 85 and above 0 ("+++"), 70 to 84 1 ("++"), 55 to 69 2 ("+"), below 55 3 ("-"); no score -1.
std::int16_t reliabilityFromScore(std::optional<double> score);

// The built-in database ("Zephrune") from the stations exported by tools/neaps/export_stations.mjs.
// Names are given in order of decreasing quality score, so that of two stations of one name the
// better keeps it; a later one becomes "name, region", "name, country" or "name (n)".
Outcome<ShippedDatabase> readNeapsStations(const QString& jsonPath, NameBook& names,
                                           SourceReport& report);

// The Wxtide32 database from a harmonics file of XTide (libtcd): tide reference stations become
// main ports, tide subordinate stations foreign-method subordinate ports; current stations are
// left out. Heights in feet are converted to metres; phases referred to a meridian other than
// Greenwich are brought to Greenwich (g = kappa' - speed * meridian hours east).
Outcome<ShippedDatabase> readXtideHarmonics(const QString& tcdPath, NameBook& names,
                                            SourceReport& report);

} // namespace zephrune::tools
