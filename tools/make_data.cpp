// zephrune_make_data: regenerates the shipped data files from their sources. Run by
// tools/make-data, which prepares the inputs; see data/README.md.
//
//   zephrune_make_data ports STATIONS.json HARMONICS.tcd PORTS_FOLDER
//   zephrune_make_data deltat LEAP_SECONDS_LIST CORRECTIONS_FILE
//   zephrune_make_data charts CHART_TABLE COASTLINE_TEXT_FOLDER CHARTS_FOLDER
//
// Each command prints what it did; the exit status is 0 on success.
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include <QCoreApplication>
#include <QStringList>

#include "port_sources.h"
#include "shipped_files.h"

using namespace zephrune;
using namespace zephrune::tools;

namespace {

// Prints the failing step and the error code as a number, then returns 1 so that each command can
// return it directly as the exit status.
int failed(const std::string& what, ErrorCode code, const std::string& detail) {
    std::cerr << "zephrune_make_data: " << what << " failed (error " << static_cast<int>(code)
              << "): " << detail << "\n";
    return 1;
}

// Prints one database's counts in the iteration order of the report's containers; the dropped
// constituents are given first as a total and a count of distinct names, then name by name.
void printSourceReport(const std::string& database, const SourceReport& r) {
    std::cout << "Database " << database << " from " << r.source << "\n"
              << "  main ports: " << r.mains << ", subordinate ports: " << r.subordinates << "\n";
    for (const auto& [reason, count] : r.leftOut) {
        std::cout << "  stations left out (" << reason << "): " << count << "\n";
    }
    for (const auto& [code, count] : r.byReliability) {
        std::cout << "  main ports of reliability " << code << ": " << count << "\n";
    }
    std::cout << "  constituents dropped by name: " << r.dropped.total() << " in "
              << r.dropped.byName().size() << " names\n";
    for (const auto& [name, count] : r.dropped.byName()) {
        std::cout << "    " << name << ": " << count << "\n";
    }
    std::cout << "  name characters replaced: forbidden " << r.names.forbiddenReplaced
              << ", transliterated " << r.names.transliterated << ", unstorable "
              << r.names.unstorableReplaced << "; names shortened to 90: " << r.namesShortened
              << "\n"
              << "  standard zones taken from the longitude: " << r.zoneFallbacks << "\n";
}

// Both sources are read into the same NameBook, so every port name is checked against the names of
// both databases and the clashes of both pile up in one list. Nothing is written unless both reads
// succeed, and the report is printed only after the databases are written.
int makePorts(const QString& stations, const QString& harmonics, const QString& portsFolder) {
    NameBook names;
    std::map<PortDatabaseId, ShippedDatabase> databases;

    SourceReport builtIn;
    auto zephrune = readNeapsStations(stations, names, builtIn);
    if (!zephrune) {
        return failed("reading " + stations.toStdString(), zephrune.error(), zephrune.detail());
    }
    // The clash count after the first read divides the final total between the two sources: 3 here
    // and 5 at the end print "5 (3 in Zephrune, 2 in Wxtide32)".
    const int namesAfterBuiltIn = static_cast<int>(names.clashes().size());
    SourceReport xtide;
    auto wxtide = readXtideHarmonics(harmonics, names, xtide);
    if (!wxtide) {
        return failed("reading " + harmonics.toStdString(), wxtide.error(), wxtide.detail());
    }
    // The map gets only these two ids; the line printed below reports the third and fourth
    // databases as empty.
    databases[PortDatabaseId::BuiltIn] = std::move(zephrune).value();
    databases[PortDatabaseId::Wxtide32] = std::move(wxtide).value();

    // All databases are handed over in one call, so a failure leaves nothing reported as done.
    const Status written = writePortDatabases(portsFolder, databases);
    if (!written) {
        return failed("writing the port databases", written.error(), written.detail());
    }
    printSourceReport("Zephrune (1)", builtIn);
    printSourceReport("Wxtide32 (2)", xtide);
    std::cout << "Databases Base de donnée personelle (3) and Sievory (4): empty\n"
              << "Ports in all: " << names.size() << "\n"
              << "Name clashes resolved: " << names.clashes().size() << " (" << namesAfterBuiltIn
              << " in Zephrune, " << names.clashes().size() - namesAfterBuiltIn
              << " in Wxtide32)\n";
    for (const std::string& clash : names.clashes()) {
        std::cout << "  " << clash << "\n";
    }
    return 0;
}

// The leap-second list is read, its steps are written as the corrections file, and the summary
// quotes the record count and the last step of the list.
int makeDeltaT(const QString& leapSeconds, const QString& output) {
    auto steps = readLeapSecondList(leapSeconds);
    if (!steps) {
        return failed("reading " + leapSeconds.toStdString(), steps.error(), steps.detail());
    }
    const Status written = writeCorrectionsTT(output, *steps);
    if (!written) {
        return failed("writing " + output.toStdString(), written.error(), written.detail());
    }
    const LeapSecondStep& last = steps->back();
    std::cout << output.toStdString() << ": " << steps->size() << " records, the last from "
              << last.year << "-" << last.month << "-" << last.day
              << ": TAI - UTC = " << last.seconds << " s\n";
    return 0;
}

// The chart table is read first; writing the charts also reads the coastline text folder, and its
// report gives the segment count of each chart file.
int makeCharts(const QString& table, const QString& coastText, const QString& chartsFolder) {
    auto charts = readChartTable(table);
    if (!charts) {
        return failed("reading " + table.toStdString(), charts.error(), charts.detail());
    }
    auto report = writeCharts(chartsFolder, coastText, *charts);
    if (!report) {
        return failed("writing the charts", report.error(), report.detail());
    }
    std::cout << "Index atlas.dat: " << charts->size() << " charts\n";
    for (const auto& [file, count] : report->segments) {
        std::cout << "  " << file << ".dat: " << count << " segments\n";
    }
    return 0;
}

} // namespace

// Dropping the program name makes args[0] the command. value(0) yields an empty string when there
// are no arguments, so no command matches and the usage is printed.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    // The argument count must match exactly; an extra or missing argument falls through to the
    // usage.
    if (command == "ports" && args.size() == 4) {
        return makePorts(args[1], args[2], args[3]);
    }
    if (command == "deltat" && args.size() == 3) {
        return makeDeltaT(args[1], args[2]);
    }
    if (command == "charts" && args.size() == 4) {
        return makeCharts(args[1], args[2], args[3]);
    }
    std::cerr << "usage: zephrune_make_data ports STATIONS.json HARMONICS.tcd PORTS_FOLDER\n"
                 "       zephrune_make_data deltat LEAP_SECONDS_LIST CORRECTIONS_FILE\n"
                 "       zephrune_make_data charts CHART_TABLE COASTLINE_TEXT_FOLDER "
                 "CHARTS_FOLDER\n";
    // Status 2 marks a usage error, apart from the 1 of a failed command.
    return 2;
}
