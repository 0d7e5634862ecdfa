// zephrune_observation_series: a station file of made-up observations for a port whose constants
// are known, and the comparison of a port made by the harmonic analysis with that port.
//
//   zephrune_observation_series write --ports DIR --port NAME --folder DIR [--station NAME]
//       [--start YYYY-MM-DD] [--days N] [--step MINUTES] [--noise MM] [--seed N]
//       [--language fr|en] [--method simplified|extended] [--replace]
//     writes into the tide-gauge folder DIR (the program takes a folder named "Observation de la
//     marée" or "Tide Gauge Observations") the file of a station (named after the port unless
//     --station says otherwise) at the port's position, in the zone of the port's constants:
//     one observation every MINUTES (30) over N days (365) from the start (2025-01-01, 00:00 in
//     that zone), each the height the program predicts by the chosen method (extended), plus a
//     normal noise of standard deviation MM millimetres (20) drawn from the seed (1). The port is
//     the first main port of that name in the Ports folder DIR. An existing file is replaced only
//     with --replace, and only when it is a station file.
//
//   zephrune_observation_series compare --ports DIR --port NAME --against NAME [--largest N]
//     prints Z0 and the amplitudes and phases of the ten main constituents, and of the N largest
//     others (8), of the first port beside the second's, with their differences.
//
// A fault is printed and the tool ends with status 1.

#include "observation_series.h"

#include "data/port_database.h"
#include "engine/constituents.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

using namespace zephrune;
using namespace zephrune::observationseries;

int fail(const QString& text) {
    std::fprintf(stderr, "zephrune_observation_series: %s\n", qPrintable(text));
    return 1;
}

QString errorText(ErrorCode error, const std::string& detail) {
    return QStringLiteral("error %1 (%2)")
        .arg(static_cast<int>(error))
        .arg(QString::fromStdString(detail));
}

// The first main port of that name (trailing blanks aside) in the Ports folder.
Outcome<PortData> loadMainPort(const QString& portsFolder, const QString& name) {
    const auto list = LoadPortList(portsFolder);
    if (!list) {
        return Outcome<PortData>::failure(list.error(), list.detail());
    }
    for (const PortListEntry& entry : list->list.entries) {
        if (entry.kind != PortRecordKind::Main ||
            QString::fromStdString(std::string(trimBlanks(entry.name))) != name.trimmed()) {
            continue;
        }
        auto loaded = LoadActivePort(portsFolder, entry);
        if (!loaded) {
            return Outcome<PortData>::failure(loaded.error(), loaded.detail());
        }
        return std::move(loaded).value().port;
    }
    return Outcome<PortData>::failure(ErrorCode::RecordNotFound, name.toStdString());
}

bool readInt(const QCommandLineParser& parser, const QString& option, int low, int high,
             int& value) {
    if (!parser.isSet(option)) {
        return true;
    }
    bool ok = false;
    const int read = parser.value(option).toInt(&ok);
    if (!ok || read < low || read > high) {
        fail(QStringLiteral("--%1 takes a whole number from %2 to %3")
                 .arg(option)
                 .arg(low)
                 .arg(high));
        return false;
    }
    value = read;
    return true;
}

int writeSeries(const QCommandLineParser& parser) {
    if (!parser.isSet("ports") || !parser.isSet("port") || !parser.isSet("folder")) {
        return fail(QStringLiteral("write needs --ports, --port and --folder"));
    }
    const QString portName = parser.value("port");
    const auto port = loadMainPort(parser.value("ports"), portName);
    if (!port) {
        return fail(QStringLiteral("the port %1 cannot be read: %2")
                        .arg(portName, errorText(port.error(), port.detail())));
    }
    int days = 365;
    int step = 30;
    int noise = 20;
    int seed = 1;
    if (!readInt(parser, "days", 1, 10000, days) || !readInt(parser, "step", 1, 1440, step) ||
        !readInt(parser, "noise", 0, 1000, noise) ||
        !readInt(parser, "seed", 0, 2147483647, seed)) {
        return 1;
    }
    const QString language = parser.value("language");
    if (!language.isEmpty() && language != "fr" && language != "en") {
        return fail(QStringLiteral("--language is fr or en"));
    }
    const QString method = parser.value("method");
    if (!method.isEmpty() && method != "simplified" && method != "extended") {
        return fail(QStringLiteral("--method is simplified or extended"));
    }
    const QDate start = parser.isSet("start")
                            ? QDate::fromString(parser.value("start"), Qt::ISODate)
                            : QDate(2025, 1, 1);
    if (!start.isValid()) {
        return fail(QStringLiteral("--start is a date YYYY-MM-DD"));
    }
    const qint64 count = static_cast<qint64>(days) * 1440 / step;
    if (count < 1 || count > kMaxObservationLines) {
        return fail(QStringLiteral("%1 observations: a station file holds 1 to %2")
                        .arg(count)
                        .arg(kMaxObservationLines));
    }
    const QString station = parser.isSet("station") ? parser.value("station") : portName;
    const auto header =
        StationHeaderAt(station, port->latitude, port->longitude, port->constituentZone,
                        language == "en" ? Language::English : Language::French);
    if (!header) {
        return fail(QStringLiteral("no station header for this port: %1")
                        .arg(errorText(header.error(), header.detail())));
    }

    SeriesRequest request;
    request.port = PredictionInputsOf(*port, method == "simplified" ? PredictionMethod::Simplified
                                                                    : PredictionMethod::Extended);
    request.header = *header;
    // Midnight of the start date in the file's zone.
    request.firstUtc = QDateTime(start, QTime(0, 0), Qt::UTC)
                           .addSecs(-static_cast<qint64>(header->zoneQuarterHours) * 15 * 60);
    request.count = static_cast<int>(count);
    request.stepMinutes = step;
    request.noiseMillimetres = noise;
    request.seed = static_cast<std::uint32_t>(seed);
    const auto bytes = MakeObservationSeries(request);
    if (!bytes) {
        return fail(QStringLiteral("the series cannot be made: %1")
                        .arg(errorText(bytes.error(), bytes.detail())));
    }

    const QString folder = parser.value("folder");
    if (!QDir(folder).exists()) {
        return fail(QStringLiteral("no folder %1").arg(folder));
    }
    QString existing;
    const StationFileState state = stationFileState(folder, station, &existing);
    if (state == StationFileState::NotStation ||
        (state == StationFileState::Station && !parser.isSet("replace"))) {
        return fail(QStringLiteral("%1 exists; it is replaced only when it is a station file and "
                                   "--replace is given")
                        .arg(existing));
    }
    const QString path =
        state == StationFileState::Station ? existing : stationFilePath(folder, station);
    if (const Status written = WriteNewStationFile(path, *bytes); !written) {
        return fail(QStringLiteral("%1 cannot be written: %2")
                        .arg(path, errorText(written.error(), written.detail())));
    }
    std::printf("%s: %d observations every %d minutes from %s 00:00 (UTC%+.2f h), noise %d mm, "
                "seed %d, %s method\n",
                qPrintable(path), request.count, step, qPrintable(start.toString(Qt::ISODate)),
                static_cast<double>(port->constituentZone), noise, seed,
                method == "simplified" ? "simplified" : "extended");
    return 0;
}

double phaseDifference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) {
        d -= 360.0;
    } else if (d <= -180.0) {
        d += 360.0;
    }
    return d;
}

int compare(const QCommandLineParser& parser) {
    if (!parser.isSet("ports") || !parser.isSet("port") || !parser.isSet("against")) {
        return fail(QStringLiteral("compare needs --ports, --port and --against"));
    }
    int largest = 8;
    if (!readInt(parser, "largest", 0, kConstituentCount, largest)) {
        return 1;
    }
    const auto known = loadMainPort(parser.value("ports"), parser.value("port"));
    const auto fitted = loadMainPort(parser.value("ports"), parser.value("against"));
    for (const auto* p : {&known, &fitted}) {
        if (!*p) {
            return fail(QStringLiteral("a port cannot be read: %1")
                            .arg(errorText(p->error(), p->detail())));
        }
    }
    if (known->constituentZone != fitted->constituentZone) {
        std::printf("note: the phases are in zones %+.2f h and %+.2f h\n",
                    static_cast<double>(known->constituentZone),
                    static_cast<double>(fitted->constituentZone));
    }
    std::printf("| constituent | known amplitude mm | fitted mm | diff mm | known phase ° | "
                "fitted ° | diff ° |\n|---|---|---|---|---|---|---|\n");
    std::printf("| Z0 (cm) | %.1f | %.1f | %+.1f | | | |\n",
                static_cast<double>(known->constituents.z0),
                static_cast<double>(fitted->constituents.z0),
                static_cast<double>(fitted->constituents.z0 - known->constituents.z0));
    std::vector<int> rows(kTenConstituentPositions.begin(), kTenConstituentPositions.end());
    std::vector<int> others(kConstituentCount);
    std::iota(others.begin(), others.end(), 0);
    std::erase_if(others, [&rows](int i) { return std::ranges::count(rows, i) > 0; });
    std::ranges::stable_sort(others, [&known](int a, int b) {
        return known->constituents.pairs[a].amplitude > known->constituents.pairs[b].amplitude;
    });
    others.resize(static_cast<std::size_t>(largest));
    rows.insert(rows.end(), others.begin(), others.end());
    for (int i : rows) {
        const ConstituentPair& k = known->constituents.pairs[static_cast<std::size_t>(i)];
        const ConstituentPair& f = fitted->constituents.pairs[static_cast<std::size_t>(i)];
        std::printf("| %s | %.0f | %.0f | %+.0f | %.0f | %.0f | %+.0f |\n",
                    std::string(ConstituentDefinitions[static_cast<std::size_t>(i)].name).c_str(),
                    static_cast<double>(k.amplitude), static_cast<double>(f.amplitude),
                    static_cast<double>(f.amplitude - k.amplitude), static_cast<double>(k.phase),
                    static_cast<double>(f.phase),
                    phaseDifference(static_cast<double>(f.phase), static_cast<double>(k.phase)));
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument("command", "write or compare");
    for (const char* name : {"ports", "port", "folder", "station", "start", "days", "step", "noise",
                             "seed", "language", "method", "against", "largest"}) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), "value"));
    }
    parser.addOption(QCommandLineOption("replace"));
    parser.addHelpOption();
    if (!parser.parse(app.arguments())) {
        return fail(parser.errorText());
    }
    const QStringList commands = parser.positionalArguments();
    if (commands == QStringList{"write"}) {
        return writeSeries(parser);
    }
    if (commands == QStringList{"compare"}) {
        return compare(parser);
    }
    return fail(QStringLiteral("usage: zephrune_observation_series write|compare ... (see the "
                               "comment at the top of tools/observation_series/main.cpp)"));
}
