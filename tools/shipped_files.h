#pragma once

#include <map>
#include <string>
#include <vector>

#include <QString>

#include "engine/outcome.h"
#include "engine/port_types.h"
#include "port_sources.h"

// Writing the shipped files: the port database, the TAI - UTC table and the world charts.
namespace zephrune::tools {

// Writes "ListePorts.dat" and the three record files of each of the four databases into
// `portsFolder` (created when missing). A database absent from `databases` gets empty files.
// The list holds the ports database by database (1 to 4), each database's ports by name.
Status writePortDatabases(const QString& portsFolder,
                          const std::map<PortDatabaseId, ShippedDatabase>& databases);

// One leap second of a leap-second list: from this date on, TAI - UTC is `seconds`.
struct LeapSecondStep {
    int year = 0;
    int month = 0;
    int day = 0;
    double seconds = 0.0;
};

// The steps of a leap-second list in the format tzdata and the IERS publish ("leap-seconds.list":
// lines of NTP seconds since 1900-01-01 and TAI - UTC, '#' comments), in file order.
Outcome<std::vector<LeapSecondStep>> readLeapSecondList(const QString& path);

// The decimal year of 0 h UTC of a Gregorian date as the program counts years for Delta T:
// 1900 + (JD - 2415020) / 365.25.
double deltaTYear(int year, int month, int day);

// Writes "CorrectionsTT.dat": one 16-byte record (decimal year, TAI - UTC) per step.
Status writeCorrectionsTT(const QString& path, const std::vector<LeapSecondStep>& steps);

// One chart of the chart list, as tools/input/charts.tsv describes it. Longitudes East positive.
struct ChartDefinition {
    int number = 0;       // record number in "Index atlas.dat", 1..16
    std::string fileName; // coastline file name without ".dat", exactly 9 characters
    double north = 0.0;
    double south = 0.0;
    double west = 0.0; // East positive; may exceed 180 for a chart that spans 180 degrees
    double east = 0.0;
    std::string resolution; // GSHHG resolution letter given to gmt coast (c, l, i, h, f)
    double minimumAreaKm2 = 0.0;
    std::string title; // English title, for the record's never-read title field
};

Outcome<std::vector<ChartDefinition>> readChartTable(const QString& path);

struct ChartFilesReport {
    std::vector<std::pair<std::string, int>> segments; // per coastline file
};

// Writes "Index atlas.dat" (one 161-byte record per chart, centre in the middle of the chart,
// zoom 1) and one coastline file per chart from the polylines `gmt coast -M -W` wrote into
// `coastTextFolder` ("<fileName>.txt"): each pair of neighbouring points becomes one 16-byte
// segment (East-positive longitudes in -180..180). On a chart that does not span 180 degrees a
// segment whose ends lie more than 180 degrees apart is dropped.
Outcome<ChartFilesReport> writeCharts(const QString& chartsFolder, const QString& coastTextFolder,
                                      const std::vector<ChartDefinition>& charts);

} // namespace zephrune::tools
