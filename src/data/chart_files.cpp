/*
 * Reads and writes the world-chart files. The chart index's 161-byte records become MapChart
 * values, with the name decoded from Windows-1252 and every value judged by CheckChartRecord.
 * Coastline files hold 16-byte segments. Every index read goes through readExisting, so an absent
 * index is FileMissing, not an empty list. WriteChartView rewrites the whole index through the
 * given replacer, changing only three fields of one record. coastlineFilePath keeps a stored name
 * inside the charts folder before ReadCoastline opens it.
 */
#include "data/chart_files.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <QDir>

#include "engine/win1252.h"

namespace zephrune {

namespace {

using ChartField = MapChartLayout::Field;

// readRecordFile reports an absent file as content with `existed` false; this turns that into
// FileMissing (detail: the path), so no caller mistakes a missing index for one without charts.
Outcome<RecordFileContent> readExisting(const QString& path, int recordSize, int maxRecords) {
    Outcome<RecordFileContent> content = readRecordFile(path, recordSize, maxRecords);
    if (!content) {
        return content;
    }
    if (!content->existed) {
        return Outcome<RecordFileContent>::failure(ErrorCode::FileMissing, path.toStdString());
    }
    return content;
}

} // namespace

// Copies bounds, centre and zoom as stored, unchecked; only `damage` tells of bad values, which
// ReadChartIndex passes on and LoadMapChart refuses.
MapChart mapChartFromRecord(const MapChartRecord& record, int index) {
    MapChart chart;
    chart.index = index;
    chart.coastlineFileName =
        QString::fromStdString(win1252ToUtf8(record.raw(ChartField::CoastlineFileName)));
    chart.bounds.North = record.f32(ChartField::NorthLatitude);
    chart.bounds.West = record.f32(ChartField::WestLongitude);
    chart.bounds.South = record.f32(ChartField::SouthLatitude);
    chart.bounds.East = record.f32(ChartField::EastLongitude);
    chart.CentreLatitude = record.f32(ChartField::CentreLatitude);
    chart.CentreLongitude = record.f32(ChartField::CentreLongitude);
    chart.ZoomFactor = record.f32(ChartField::ZoomFactor);
    // Set last, once every field it judges together is filled in.
    chart.damage = CheckChartRecord(chart.bounds, chart.CentreLatitude, chart.CentreLongitude,
                                    chart.ZoomFactor);
    return chart;
}

Outcome<std::vector<MapChart>> ReadChartIndex(const QString& indexPath) {
    Outcome<RecordFileContent> content =
        readExisting(indexPath, MapChartLayout::kSize, kMaxMapCharts);
    if (!content) {
        return Outcome<std::vector<MapChart>>::failure(content.error(), content.detail());
    }
    std::vector<MapChart> charts;
    // Record numbers are 1-based: the first record read gets index 1.
    int index = 1;
    for (const std::string& bytes : content->records) {
        charts.push_back(mapChartFromRecord(*MapChartRecord::fromBytes(bytes), index++));
    }
    return charts;
}

Outcome<MapChart> LoadMapChart(const QString& indexPath, int index) {
    Outcome<RecordFileContent> content =
        readExisting(indexPath, MapChartLayout::kSize, kMaxMapCharts);
    if (!content) {
        return Outcome<MapChart>::failure(content.error(), content.detail());
    }
    // Index 0, or one past the record count, is RecordNotFound with the number as detail; a
    // 3-record index accepts 1 to 3 and reads records[index - 1].
    if (index < 1 || static_cast<std::size_t>(index) > content->records.size()) {
        return Outcome<MapChart>::failure(ErrorCode::RecordNotFound, std::to_string(index));
    }
    MapChart chart = mapChartFromRecord(
        *MapChartRecord::fromBytes(content->records[static_cast<std::size_t>(index - 1)]), index);
    // Unlike ReadChartIndex, a damaged chart is refused here, as it is loaded for drawing.
    if (chart.damage != ChartDamage::None) {
        return Outcome<MapChart>::failure(ErrorCode::FileDamaged, std::to_string(index));
    }
    return chart;
}

Status WriteChartView(const QString& indexPath, int index, float centreLatitude,
                      float centreLongitude, float zoomFactor, const FileReplacer& replace) {
    Outcome<RecordFileContent> content =
        readExisting(indexPath, MapChartLayout::kSize, kMaxMapCharts);
    if (!content) {
        return Status::failure(content.error(), content.detail());
    }
    if (index < 1 || static_cast<std::size_t>(index) > content->records.size()) {
        return Status::failure(ErrorCode::RecordNotFound, std::to_string(index));
    }
    // A reference into content->records, so the assignment below changes the record in the list
    // that is joined and written back.
    std::string& bytes = content->records[static_cast<std::size_t>(index - 1)];
    // Starts from the stored bytes, so the name, Title, bounds and Spare are kept byte for byte.
    MapChartRecord record = *MapChartRecord::fromBytes(bytes);
    record.setF32(ChartField::CentreLatitude, centreLatitude);
    record.setF32(ChartField::CentreLongitude, centreLongitude);
    record.setF32(ChartField::ZoomFactor, zoomFactor);
    bytes = record.bytes();
    // The tail, a partial record at the end, is handed back as well, so the replacement drops no
    // byte of the file.
    return replace(indexPath, joinRecords(content->records, content->tail));
}

QString coastlineFilePath(const QString& chartsFolder, const MapChart& chart) {
    const QString& name = chart.coastlineFileName;
    // Stored names carry trailing blanks, so the checks use the trimmed name: "..       " counts
    // as "..", nine blanks as empty. The path itself keeps the name as stored.
    const QString trimmed = name.trimmed();
    // A plain file name of the charts folder only: no folder separator, no parent or current
    // folder, no NUL (which would cut the path short), nothing empty.
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0))) {
        return {};
    }
    // A stored "ABC      " gives "<folder>/ABC      .dat", blanks kept.
    return chartsFolder + QLatin1Char('/') + name + QStringLiteral(".dat");
}

Outcome<std::vector<CoastlineSegment>> ReadCoastline(const QString& path) {
    using F = CoastlineSegmentLayout::Field;
    // The file is read once and each segment decoded where it lies: no copy per record. A
    // trailing partial record is left aside, as a record file reads.
    constexpr auto kSize = static_cast<qsizetype>(CoastlineSegmentLayout::kSize);
    // The byte limit from recordFileMaxBytes makes a file of more than kMaxCoastlineSegments
    // records fail instead of being read.
    const Outcome<QByteArray> content = readWholeFile(
        path, recordFileMaxBytes(CoastlineSegmentLayout::kSize, kMaxCoastlineSegments));
    if (!content) {
        return Outcome<std::vector<CoastlineSegment>>::failure(content.error(), content.detail());
    }
    const auto inRange = [](float value, float limit) {
        return std::isfinite(value) && std::fabs(value) <= limit;
    };
    // Integer division leaves a partial record aside: a 40-byte file gives 2 segments and its last
    // 8 bytes are ignored.
    const qsizetype count = content->size() / kSize; // at most kMaxCoastlineSegments (read)
    std::vector<CoastlineSegment> segments;
    segments.reserve(static_cast<std::size_t>(count));
    // Checked at compile time: every field is a 4-byte single lying inside the record, so the
    // memcpy in `field` never reads past a record.
    static_assert(std::all_of(CoastlineSegmentLayout::kFields.begin(),
                              CoastlineSegmentLayout::kFields.end(), [](const FieldSpec& f) {
                                  return f.kind == FieldKind::F32 && f.width == 4 && f.count == 1 &&
                                         f.offset + 4 <= CoastlineSegmentLayout::kSize;
                              }));
    // Each field a little-endian single, read straight from its place.
    const auto field = [](const char* record, F f) {
        constexpr auto kFields = CoastlineSegmentLayout::kFields;
        const FieldSpec& spec = kFields[static_cast<std::size_t>(f)];
        std::uint32_t raw = 0;
        std::memcpy(&raw, record + spec.offset, sizeof raw);
        // The file is little-endian; on a big-endian host the four bytes are swapped before the
        // bits are taken as a float.
        if constexpr (std::endian::native == std::endian::big) {
            raw = (raw >> 24) | ((raw >> 8) & 0xFF00u) | ((raw << 8) & 0xFF0000u) | (raw << 24);
        }
        return std::bit_cast<float>(raw);
    };
    for (qsizetype i = 0; i < count; ++i) {
        const char* record = content->constData() + i * kSize;
        // Longitudes are negated into West-positive, as the chart index stores them; latitudes are
        // kept.
        const CoastlineSegment segment{-field(record, F::Longitude1), field(record, F::Latitude1),
                                       -field(record, F::Longitude2), field(record, F::Latitude2)};
        // One segment holding a NaN, an infinity, a latitude beyond 90 or a longitude beyond 360
        // refuses the whole file; fabs makes the sign irrelevant after negation.
        if (!inRange(segment.Latitude1, 90.0f) || !inRange(segment.Latitude2, 90.0f) ||
            !inRange(segment.Longitude1, 360.0f) || !inRange(segment.Longitude2, 360.0f)) {
            return Outcome<std::vector<CoastlineSegment>>::failure(ErrorCode::FileDamaged,
                                                                   path.toStdString());
        }
        segments.push_back(segment);
    }
    // A file of segments that all start where they end draws nothing: a blanked file (all
    // zeros) or one overwritten with a repeated value, not a coastline.
    const bool drawsSomething =
        std::any_of(segments.begin(), segments.end(), [](const CoastlineSegment& s) {
            return s.Longitude1 != s.Longitude2 || s.Latitude1 != s.Latitude2;
        });
    // An empty file, or one shorter than a record, gives no segments and passes; only a non-empty
    // file of segments that all start where they end is refused.
    if (!segments.empty() && !drawsSomething) {
        return Outcome<std::vector<CoastlineSegment>>::failure(ErrorCode::FileDamaged,
                                                               path.toStdString());
    }
    return segments;
}

} // namespace zephrune
