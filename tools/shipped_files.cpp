/*
 * Writes the shipped data files from what the tool has built: the port databases with their shared
 * port list, the TT corrections from a leap-second list, and the coastline files and chart index
 * from a chart table. Port records are encoded through mainToWrite and foreignToWrite, sorted by
 * name and split by record kind. Every file goes through writeFile, which joins the records and
 * replaces the file in one step. readLeapSecondList feeds writeCorrectionsTT and readChartTable
 * feeds writeCharts, and each function stops at its first failure and returns it.
 */
#include "shipped_files.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include "data/chart_files.h"
#include "data/port_database.h"
#include "data/record_file.h"
#include "engine/calendar.h"
#include "engine/win1252.h"
#include "shipped_layouts.h"

namespace zephrune::tools {

namespace {

template <typename T> Outcome<T> fail(ErrorCode code, const QString& detail) {
    return Outcome<T>::failure(code, detail.toStdString());
}

// One port of a database with its record bytes and list record, for writing in name order.
struct PortToWrite {
    std::string name;
    // The kind chooses which record file gets recordBytes; listBytes go into the one port list
    // whatever the kind.
    PortRecordKind kind = PortRecordKind::Main;
    std::string recordBytes;
    std::string listBytes;
};

Outcome<PortToWrite> mainToWrite(const MainPortRecord& port) {
    // Encoding can fail for a port, and the failure then carries the port name as its detail.
    auto bytes = encodeMainPortRecord(port);
    if (!bytes) {
        return fail<PortToWrite>(bytes.error(), QString::fromStdString(port.portName));
    }
    PortListRecord entry;
    entry.portName = port.portName;
    entry.latitude = port.latitude;
    entry.longitude = port.longitude;
    entry.databaseName = port.databaseName;
    entry.recordKind = static_cast<std::int16_t>(PortRecordKind::Main);
    // A main port is its own reference, in its own database.
    entry.referencePortName = port.portName;
    entry.sillHeight = 0.0f;
    entry.sillResultStyle = 1.0f;
    entry.referenceDatabaseName = port.databaseName;
    entry.reliability = port.reliability;
    auto list = encodePortListRecord(entry);
    if (!list) {
        return fail<PortToWrite>(list.error(), QString::fromStdString(port.portName));
    }
    return PortToWrite{port.portName, PortRecordKind::Main, *bytes, *list};
}

Outcome<PortToWrite> foreignToWrite(const SubordinatePortRecord& port,
                                    const std::map<std::string, std::int16_t>& reliabilities) {
    auto bytes = encodeForeignRecord(port);
    if (!bytes) {
        return fail<PortToWrite>(bytes.error(), QString::fromStdString(port.portName));
    }
    PortListRecord entry;
    entry.portName = port.portName;
    entry.latitude = port.latitude;
    entry.longitude = port.longitude;
    entry.databaseName = port.databaseName;
    entry.recordKind = static_cast<std::int16_t>(PortRecordKind::ForeignSubordinate);
    entry.referencePortName = port.referencePortName;
    entry.sillHeight = 0.0f;
    entry.sillResultStyle = 1.0f;
    entry.referenceDatabaseName = port.referenceDatabaseName;
    // A subordinate port shows the reliability of the constants it uses, its main port's.
    const auto main = reliabilities.find(port.referencePortName);
    // Looked up by name among the main ports of the same database, because the map is built per
    // database; an unknown reference gives "not given".
    entry.reliability = main == reliabilities.end() ? kReliabilityNotGiven : main->second;
    auto list = encodePortListRecord(entry);
    if (!list) {
        return fail<PortToWrite>(list.error(), QString::fromStdString(port.portName));
    }
    return PortToWrite{port.portName, PortRecordKind::ForeignSubordinate, *bytes, *list};
}

Status writeFile(const QString& path, const std::vector<std::string>& records) {
    return replaceFileAtomically(path, joinRecords(records));
}

// The West-positive form of an East-positive chart edge, as the chart index stores it.
double westPositive(double eastLongitude) {
    return -eastLongitude;
}

// Windows-1252 bytes of a text, cut or padded with blanks to `width`.
std::string blankPadded(const std::string& utf8, std::size_t width) {
    // A text that Windows-1252 cannot hold becomes empty and so all blanks, and a longer text is
    // cut. Example: "Brest" at width 9 gives "Brest" followed by four blanks.
    std::string bytes = utf8ToWin1252(utf8).value_or(std::string());
    bytes.resize(width, ' ');
    return bytes;
}

double wrapped180(double eastLongitude) {
    // Brings any longitude into [-180, 180): 190 gives 10 after fmod, then -170; -190 gives -10,
    // then 350, then 170; 180 gives -180.
    double lon = std::fmod(eastLongitude + 180.0, 360.0);
    if (lon < 0.0) {
        lon += 360.0;
    }
    return lon - 180.0;
}

} // namespace

Status writePortDatabases(const QString& portsFolder,
                          const std::map<PortDatabaseId, ShippedDatabase>& databases) {
    if (!QDir().mkpath(portsFolder)) {
        return Status::failure(ErrorCode::FileUnwritable, portsFolder.toStdString());
    }
    std::vector<std::string> list;
    // All four databases are written in this fixed order, each with three record files that are
    // empty when it has no ports; the port list holds their entries in the same order.
    for (const PortDatabaseId id : {PortDatabaseId::BuiltIn, PortDatabaseId::Wxtide32,
                                    PortDatabaseId::Own, PortDatabaseId::Fourth}) {
        std::vector<PortToWrite> ports;
        const auto found = databases.find(id);
        if (found != databases.end()) {
            std::map<std::string, std::int16_t> reliabilities;
            // Main ports are encoded first, so their reliabilities are known before any
            // subordinate port looks one up.
            for (const MainPortRecord& port : found->second.mains) {
                auto item = mainToWrite(port);
                if (!item) {
                    // The first failure stops everything: no later record file is written, and
                    // neither is the port list.
                    return Status::failure(item.error(), item.detail());
                }
                reliabilities[port.portName] = port.reliability;
                ports.push_back(std::move(item).value());
            }
            for (const SubordinatePortRecord& port : found->second.foreign) {
                auto item = foreignToWrite(port, reliabilities);
                if (!item) {
                    return Status::failure(item.error(), item.detail());
                }
                ports.push_back(std::move(item).value());
            }
        }
        // A stable sort by name keeps a main port ahead of a subordinate port of the same name, in
        // the order they were added.
        std::stable_sort(
            ports.begin(), ports.end(),
            [](const PortToWrite& a, const PortToWrite& b) { return a.name < b.name; });
        // Seeded with all three kinds so that each one gets a file even when it is empty.
        std::map<PortRecordKind, std::vector<std::string>> records = {
            {PortRecordKind::Main, {}},
            {PortRecordKind::ForeignSubordinate, {}},
            {PortRecordKind::FrenchSubordinate, {}},
        };
        for (const PortToWrite& port : ports) {
            records[port.kind].push_back(port.recordBytes);
            list.push_back(port.listBytes);
        }
        for (const auto& [kind, bytes] : records) {
            const Status written = writeFile(portRecordPath(portsFolder, kind, id), bytes);
            if (!written) {
                return written;
            }
        }
    }
    // Written last, after every record file.
    return writeFile(portListPath(portsFolder), list);
}

Outcome<std::vector<LeapSecondStep>> readLeapSecondList(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return fail<std::vector<LeapSecondStep>>(ErrorCode::FileUnreadable, path);
    }
    std::vector<LeapSecondStep> steps;
    QTextStream in(&file);
    while (!in.atEnd()) {
        // Text after '#' is a comment, and lines left blank are skipped.
        const QString line = in.readLine().section(u'#', 0, 0).trimmed();
        if (line.isEmpty()) {
            continue;
        }
        const QStringList fields = line.simplified().split(u' ');
        bool okSeconds = false;
        bool okValue = false;
        // Only the first two fields are read and any more are ignored; a missing or unreadable one
        // makes the file damaged.
        const qint64 ntpSeconds = fields.value(0).toLongLong(&okSeconds);
        const double value = fields.value(1).toDouble(&okValue);
        if (!okSeconds || !okValue) {
            return fail<std::vector<LeapSecondStep>>(ErrorCode::FileDamaged, path + ": " + line);
        }
        // NTP seconds count from 1900-01-01 0 h UTC, 2208988800 s before the Unix epoch.
        const QDateTime when = QDateTime::fromSecsSinceEpoch(ntpSeconds - 2208988800LL, Qt::UTC);
        // Example: 2272060800 less 2208988800 is 63072000 s, 730 days after the Unix epoch, which
        // is 1 January 1972.
        steps.push_back({when.date().year(), when.date().month(), when.date().day(), value});
    }
    // A file with no step at all is refused as damaged.
    if (steps.empty()) {
        return fail<std::vector<LeapSecondStep>>(ErrorCode::FileDamaged, path);
    }
    return steps;
}

double deltaTYear(int year, int month, int day) {
    CalendarState date;
    date.DateDay = day;
    date.DateMonth = month;
    date.DateYear = year;
    // Years of 365.25 days counted from Julian day 2415020.0: a Julian day 36525 days later gives
    // 2000.0.
    return 1900.0 + (DateToJulianDay(date) - 2415020.0) / 365.25;
}

Status writeCorrectionsTT(const QString& path, const std::vector<LeapSecondStep>& steps) {
    std::vector<std::string> records;
    for (const LeapSecondStep& step : steps) {
        // One record per step, in the order of the list: the date as a decimal year, then TAI
        // minus UTC.
        Record<TtCorrectionLayout> record;
        record.setF64(TtCorrectionLayout::Field::Year, deltaTYear(step.year, step.month, step.day));
        record.setF64(TtCorrectionLayout::Field::TaiMinusUtcSeconds, step.seconds);
        records.push_back(record.bytes());
    }
    return writeFile(path, records);
}

Outcome<std::vector<ChartDefinition>> readChartTable(const QString& path) {
    using Result = Outcome<std::vector<ChartDefinition>>;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return fail<std::vector<ChartDefinition>>(ErrorCode::FileUnreadable, path);
    }
    std::vector<ChartDefinition> charts;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Only a line with '#' in its first column is a comment.
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const QStringList f = line.split(u'\t');
        // Exactly nine tab-separated fields: number, file name, north, south, west, east,
        // resolution, minimum area and title.
        if (f.size() != 9) {
            return Result::failure(ErrorCode::FileDamaged, line.toStdString());
        }
        ChartDefinition chart;
        chart.number = f[0].toInt();
        chart.fileName = f[1].toStdString();
        chart.north = f[2].toDouble();
        chart.south = f[3].toDouble();
        chart.west = f[4].toDouble();
        chart.east = f[5].toDouble();
        chart.resolution = f[6].toStdString();
        chart.minimumAreaKm2 = f[7].toDouble();
        chart.title = f[8].toStdString();
        // Charts are numbered 1, 2, 3 with no gap, and each file name takes exactly 9 bytes, the
        // width of its index field. Each box must be non-empty, so a chart across the 180th
        // meridian gives an east edge above 180, for example west 170 and east 190.
        if (chart.number != static_cast<int>(charts.size()) + 1 || chart.fileName.size() != 9 ||
            chart.north <= chart.south || chart.east <= chart.west) {
            return Result::failure(ErrorCode::BadValue, line.toStdString());
        }
        charts.push_back(chart);
    }
    return charts;
}

Outcome<ChartFilesReport> writeCharts(const QString& chartsFolder, const QString& coastTextFolder,
                                      const std::vector<ChartDefinition>& charts) {
    using Result = Outcome<ChartFilesReport>;
    if (!QDir().mkpath(chartsFolder)) {
        return fail<ChartFilesReport>(ErrorCode::FileUnwritable, chartsFolder);
    }
    ChartFilesReport report;
    std::vector<std::string> index;
    for (const ChartDefinition& chart : charts) {
        // Strictly inside: a chart whose east edge is exactly 180 does not span it.
        const bool spans180 = chart.west < 180.0 && chart.east > 180.0;
        const QString textPath =
            coastTextFolder + "/" + QString::fromStdString(chart.fileName) + ".txt";
        QFile text(textPath);
        if (!text.open(QIODevice::ReadOnly | QIODevice::Text)) {
            return fail<ChartFilesReport>(ErrorCode::FileUnreadable, textPath);
        }
        std::vector<std::string> segments;
        bool havePrevious = false;
        double previousLon = 0.0;
        double previousLat = 0.0;
        while (!text.atEnd()) {
            const QByteArray line = text.readLine().trimmed();
            if (line.isEmpty() || line.startsWith('#')) {
                continue;
            }
            // A line starting with '>' begins a new line of coast, so no segment joins the last
            // point before it to the next point.
            if (line.startsWith('>')) {
                havePrevious = false;
                continue;
            }
            const QList<QByteArray> xy = line.simplified().split(' ');
            bool okLon = false;
            bool okLat = false;
            // Longitudes are wrapped into [-180, 180) before use.
            const double lon = wrapped180(xy.value(0).toDouble(&okLon));
            const double lat = xy.value(1).toDouble(&okLat);
            if (!okLon || !okLat) {
                return Result::failure(ErrorCode::FileDamaged, line.toStdString());
            }
            // A segment joins each point to the one before it. On a chart that does not span the
            // meridian, a longitude jump of more than 180 degrees makes no segment, since that
            // line would cross the whole map; a point equal to the previous one makes none either.
            if (havePrevious && (spans180 || std::abs(lon - previousLon) <= 180.0) &&
                (lon != previousLon || lat != previousLat)) {
                Record<CoastlineSegmentLayout> segment;
                using F = CoastlineSegmentLayout::Field;
                segment.setF32(F::Longitude1, static_cast<float>(previousLon));
                segment.setF32(F::Latitude1, static_cast<float>(previousLat));
                segment.setF32(F::Longitude2, static_cast<float>(lon));
                segment.setF32(F::Latitude2, static_cast<float>(lat));
                segments.push_back(segment.bytes());
            }
            // The previous point moves on even when no segment was made, so the line carries on
            // from here.
            previousLon = lon;
            previousLat = lat;
            havePrevious = true;
        }
        const QString coastPath =
            chartsFolder + "/" + QString::fromStdString(chart.fileName) + ".dat";
        const Status written = writeFile(coastPath, segments);
        if (!written) {
            return Result::failure(written.error(), written.detail());
        }
        // The report keeps the segment count of each chart.
        report.segments.emplace_back(chart.fileName, static_cast<int>(segments.size()));

        Record<MapChartLayout> record;
        using F = MapChartLayout::Field;
        record.setRaw(F::CoastlineFileName, blankPadded(chart.fileName, 9));
        record.setRaw(F::Title, blankPadded(chart.title, 120));
        // West positive: the west (left) edge is the larger value; a chart that spans the 180th
        // meridian has its west edge above 180.
        double westEdge = westPositive(chart.west);
        double eastEdge = westPositive(chart.east);
        // Example: west 170 and east 190 give -170 and -190, then 190 and 170, so the west edge
        // stays the larger; west -10 and east 5 give 10 and -5.
        if (spans180) {
            westEdge += 360.0;
            eastEdge += 360.0;
        }
        record.setF32(F::NorthLatitude, static_cast<float>(chart.north));
        record.setF32(F::WestLongitude, static_cast<float>(westEdge));
        record.setF32(F::SouthLatitude, static_cast<float>(chart.south));
        record.setF32(F::EastLongitude, static_cast<float>(eastEdge));
        // Four zero bytes fill the spare field.
        record.setRaw(F::Spare, std::string(4, '\0'));
        if (chart.number == 1) {
            // The world chart's default view, the one the program falls back to.
            record.setF32(F::CentreLatitude, 0.18416f);
            record.setF32(F::CentreLongitude, 0.23787f);
        } else {
            record.setF32(F::CentreLatitude, static_cast<float>((chart.north + chart.south) / 2));
            // The centre is the mean of the West-positive edges, so it follows the 360-degree
            // shift.
            record.setF32(F::CentreLongitude, static_cast<float>((westEdge + eastEdge) / 2));
        }
        record.setF32(F::ZoomFactor, 1.0f);
        index.push_back(record.bytes());
    }
    // Written once every coastline file has been written, with one record per chart in table
    // order.
    const Status written = writeFile(chartsFolder + "/Index atlas.dat", index);
    if (!written) {
        return Result::failure(written.error(), written.detail());
    }
    return report;
}

} // namespace zephrune::tools
