#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include "data/record_codec.h"
#include "data/record_file.h"
#include "engine/mercator.h"
#include "engine/outcome.h"

// The world-chart files of the "Cartes" folder: the chart index "Index atlas.dat" (one record
// per chart, record 1 the world chart) and one coastline file per chart. The FES 2004 grid files
// are data/fes_grids.h.
namespace zephrune {

// One chart of "Index atlas.dat", 161 bytes. Longitudes West-positive; a chart spanning the
// 180-degree meridian has its west edge above 180.
//
//   0      9                129   133   137   141   145   149   153   157  161
//   +------+----------------+-----+-----+-----+-----+-----+-----+-----+-----+
//   | Coast| Title          |  N  |  W  |  S  |  E  |Spare| Cen | Cen | Zoom|
//   | file | 120 bytes,     | f32 | f32 | f32 | f32 | 4 b | lat | lon | f32 |
//   | 9 b  | never read     |     |     |     |     |     | f32 | f32 |     |
//   +------+----------------+-----+-----+-----+-----+-----+-----+-----+-----+
// The coastline file name is used as stored, all nine characters with their trailing blanks.
// Title and Spare are kept byte for byte when a record is written back.
struct MapChartLayout {
    static constexpr std::string_view kName = "MapChartRecord";
    static constexpr int kSize = 161;
    enum class Field {
        CoastlineFileName,
        Title,
        NorthLatitude,
        WestLongitude,
        SouthLatitude,
        EastLongitude,
        Spare,
        CentreLatitude,
        CentreLongitude,
        ZoomFactor,
    };
    static constexpr std::array<FieldSpec, 10> kFields = {{
        {"CoastlineFileName", 0, 9, FieldKind::Bytes},
        {"Title", 9, 120, FieldKind::Bytes},
        {"NorthLatitude", 129, 4, FieldKind::F32},
        {"WestLongitude", 133, 4, FieldKind::F32},
        {"SouthLatitude", 137, 4, FieldKind::F32},
        {"EastLongitude", 141, 4, FieldKind::F32},
        {"Spare", 145, 4, FieldKind::Bytes},
        {"CentreLatitude", 149, 4, FieldKind::F32},
        {"CentreLongitude", 153, 4, FieldKind::F32},
        {"ZoomFactor", 157, 4, FieldKind::F32},
    }};
};

// One coastline segment, 16 bytes. Longitudes EAST-positive in the file (negated on reading).
//
//   0     4     8     12    16
//   +-----+-----+-----+-----+
//   | Lon1| Lat1| Lon2| Lat2|
//   | f32 | f32 | f32 | f32 |
//   +-----+-----+-----+-----+
struct CoastlineSegmentLayout {
    static constexpr std::string_view kName = "CoastlineSegmentRecord";
    static constexpr int kSize = 16;
    enum class Field { Longitude1, Latitude1, Longitude2, Latitude2 };
    static constexpr std::array<FieldSpec, 4> kFields = {{
        {"Longitude1", 0, 4, FieldKind::F32},
        {"Latitude1", 4, 4, FieldKind::F32},
        {"Longitude2", 8, 4, FieldKind::F32},
        {"Latitude2", 12, 4, FieldKind::F32},
    }};
};

static_assert(isPackedLayout(MapChartLayout::kFields, MapChartLayout::kSize));
static_assert(isPackedLayout(CoastlineSegmentLayout::kFields, CoastlineSegmentLayout::kSize));

using MapChartRecord = Record<MapChartLayout>;

inline constexpr const char* kChartIndexFileName = "Index atlas.dat";

// A chart record as the view uses it.
struct MapChart {
    int index = 1;                // record number, 1-based
    QString coastlineFileName;    // nine characters as stored, trailing blanks kept
    ChartBounds bounds;           // from the Single fields
    float CentreLatitude = 0.0f;  // requested view centre
    float CentreLongitude = 0.0f; // West-positive; may exceed 180
    float ZoomFactor = 1.0f;
    ChartDamage damage = ChartDamage::None;
};

MapChart mapChartFromRecord(const MapChartRecord& record, int index);

// The most charts an index holds (chart numbers are 16-bit) and the most segments of a coastline
// file (16 MiB; the largest shipped file holds 41,181). A larger file is FileTooLarge, not read.
inline constexpr int kMaxMapCharts = 32767;
inline constexpr int kMaxCoastlineSegments = 1 << 20;

// Every chart of the index, in record order (a partial record at the end is ignored). A missing
// file is FileMissing; an unreadable one FileUnreadable (FileNotRegular, FileTooLarge); damaged
// records are returned with their `damage` set, so that the caller can say which chart is damaged.
Outcome<std::vector<MapChart>> ReadChartIndex(const QString& indexPath);

// One chart, for drawing: record `index` (1-based) of the index. FileMissing when the file is
// missing, RecordNotFound when the record is not in it, FileDamaged (detail: the record number)
// when its bounds, centre or zoom cannot be drawn (North == South, West == East, a pole edge, a
// zoom not above 0, a value that is not a number).
Outcome<MapChart> LoadMapChart(const QString& indexPath, int index);

// Rewrites the centre and the zoom of record `index`, every other byte as it was. The file is
// replaced atomically; on failure it is left as it was.
Status WriteChartView(const QString& indexPath, int index, float centreLatitude,
                      float centreLongitude, float zoomFactor,
                      const FileReplacer& replace = atomicFileReplacer());

// Path of a chart's coastline file: the charts folder, the stored name and ".dat". A stored name
// that is not a plain file name (blank, ".", "..", holding "/", "\\" or a NUL byte) would lead
// out of the charts folder: the path is then empty, which no file has.
QString coastlineFilePath(const QString& chartsFolder, const MapChart& chart);

// The segments of a coastline file with their longitudes negated (West-positive). FileMissing
// (an empty path too), FileUnreadable, FileNotRegular, FileTooLarge; FileDamaged (detail: the path)
// when a segment holds a value that is not a number, a latitude beyond +-90 degrees or a longitude
// beyond +-360, or when every segment starts where it ends (a blanked file): such a file is no
// coastline and none of it is drawn. A partial record at the end is ignored
// (FindCutShortRecordFiles tells of it).
Outcome<std::vector<CoastlineSegment>> ReadCoastline(const QString& path);

} // namespace zephrune
