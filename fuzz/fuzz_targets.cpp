#include "fuzz_targets.h"

#include "engine/constituent_list_text.h"
#include "engine/port_entry_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/atlas_import.h"
#include "data/chart_files.h"
#include "data/data_folder.h"
#include "data/delta_t_file.h"
#include "data/fes_grids.h"
#include "data/lock/data_folder_lock.h"
#include "data/observation_file.h"
#include "data/port_database.h"
#include "data/port_directory.h"
#include "data/port_records.h"
#include "data/preferences.h"
#include "data/print_settings.h"
#include "data/tide_gauge_scan.h"
#include "engine/calendar.h"
#include "engine/ephemeris.h"
#include "engine/mercator.h"
#include "engine/nmea.h"
#include "engine/sounder_texts.h"
#include "engine/texts.h"
#include "engine/win1252.h"

namespace zephrune::fuzz {

namespace {

// One data folder for the whole run, with its Ports and Cartes folders; each input replaces the
// files it is written to.
const DataPaths& folder() {
    static const auto dir = std::make_unique<QTemporaryDir>();
    static const DataPaths paths = [] {
        const DataPaths p = DataPaths::under(dir->path());
        QDir().mkpath(p.portsFolder);
        QDir().mkpath(p.chartsFolder);
        return p;
    }();
    return paths;
}

void put(const QString& path, const std::uint8_t* data, std::size_t size) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
}

// Uses a loaded port as the windows do: its zones in the texts and the moon age of the day.
void usePort(const PortData& port) {
    const double day = 2460000.5;
    for (const float zone : {port.displayZone, port.standardZone, port.constituentZone}) {
        (void)FormatDateTimeText(day + zone / 24.0, zone, Language::French);
        (void)ComputeMoonAge(day - zone / 24.0, 69.184 / 60.0);
    }
    (void)FormatTimeText(day + port.foreign.hwTimeMinutes / 1440.0, Language::English);
    (void)FormatTimeText(day + port.french.hwTimeSpring / 24.0, Language::English);
    (void)FormatHeightText(port.constituents.z0 / 100.0f, 1.0f, Language::French);
}

} // namespace

int portList(const std::uint8_t* data, std::size_t size) {
    const DataPaths& paths = folder();
    put(portListPath(paths.portsFolder), data, size);
    const auto load = LoadPortList(paths.portsFolder);
    if (load) {
        for (const PortListEntry& entry : load->list.entries) {
            (void)FormatHeightText(entry.sillHeight, 1.0f, Language::English);
        }
    }
    return 0;
}

int portRecords(const std::uint8_t* data, std::size_t size) {
    // The same bytes serve as the record file of each kind, the main file holding the reference
    // port of the subordinate ones too.
    const DataPaths& paths = folder();
    for (const PortRecordKind kind : {PortRecordKind::Main, PortRecordKind::ForeignSubordinate,
                                      PortRecordKind::FrenchSubordinate}) {
        put(portRecordPath(paths.portsFolder, kind, PortDatabaseId::BuiltIn), data, size);
    }
    for (const PortRecordKind kind : {PortRecordKind::Main, PortRecordKind::ForeignSubordinate,
                                      PortRecordKind::FrenchSubordinate}) {
        const auto recordSize = static_cast<std::size_t>(portRecordSize(kind));
        if (size < recordSize) {
            continue;
        }
        PortListEntry entry;
        entry.name = portNameOfRecord(
            kind, std::string_view(reinterpret_cast<const char*>(data), recordSize));
        entry.database = PortDatabaseId::BuiltIn;
        entry.databaseName = "Zephrune";
        entry.kind = kind;
        if (const auto loaded = LoadActivePort(paths.portsFolder, entry)) {
            usePort(loaded->port);
        }
    }
    return 0;
}

int preferences(const std::uint8_t* data, std::size_t size) {
    const DataPaths& paths = folder();
    // The clear-text password field of older versions is blanked: any text there is turned into
    // a digest of 60,000 iterations, a tenth of a second per input that would starve the search.
    // That conversion has tests of its own.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::size_t kClearPassword = 702;
    if (bytes.size() >= kClearPassword + 8) {
        bytes.replace(kClearPassword, 8, 8, ' ');
    }
    put(preferencesPath(paths), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (const auto loaded = LoadPreferences(paths)) {
        const double day = 2460000.5 + loaded->savedDisplayZone / 24.0;
        (void)FormatDateTimeText(day, loaded->savedDisplayZone, Language::English);
        (void)FormatHeightText(1.0f / loaded->heightUnitFactor, loaded->heightUnitFactor,
                               Language::English);
        // The digest is checked only when cheap: its iteration count is bounded by the reader
        // (at most a million, a second or so), which would make each input last that long.
        if (loaded->databasePassword.iterations <= 16) {
            (void)PasswordMatches(loaded->databasePassword, QStringLiteral("x"));
        }
    }
    return 0;
}

int languageAndFolder(const std::uint8_t* data, std::size_t size) {
    const DataPaths& paths = folder();
    put(languagePath(paths), data, size);
    put(tideGaugeFolderPath(paths), data, size);
    (void)LoadLanguage(paths);
    if (const auto gauges = LoadTideGaugeFolder(paths)) {
        (void)QString::fromStdString(gauges->path).trimmed();
    }
    return 0;
}

int chartIndex(const std::uint8_t* data, std::size_t size) {
    const DataPaths& paths = folder();
    const QString index = paths.chartsFolder + QLatin1Char('/') + kChartIndexFileName;
    put(index, data, size);
    const auto charts = ReadChartIndex(index);
    if (!charts) {
        return 0;
    }
    // The first charts only: each is read again from the file, as the view reads it.
    for (std::size_t i = 0; i < charts->size() && i < 4; ++i) {
        const auto chart = LoadMapChart(index, (*charts)[i].index);
        if (!chart) {
            continue;
        }
        const QString coast = coastlineFilePath(paths.chartsFolder, *chart);
        if (!coast.isEmpty() && !coast.startsWith(paths.chartsFolder + QLatin1Char('/'))) {
            __builtin_trap(); // a path out of the charts folder
        }
        MapViewInput view;
        view.bounds = chart->bounds;
        view.ChartScale = ComputeMapScale(chart->bounds);
        view.PictureWidth = 9000.0;
        view.PictureHeight = 6000.0;
        view.CentreLatitude = chart->CentreLatitude;
        view.CentreLongitude = chart->CentreLongitude;
        view.ChartZoom = chart->ZoomFactor;
        view.IsWorldChart = chart->index == 1;
        (void)AdjustMapCentre(view);
    }
    return 0;
}

int coastline(const std::uint8_t* data, std::size_t size) {
    const DataPaths& paths = folder();
    const QString path = paths.chartsFolder + QStringLiteral("/Coast_fuzz.dat");
    put(path, data, size);
    const auto segments = ReadCoastline(path);
    if (segments) {
        MapViewInput view;
        view.bounds = {80.0f, 180.0f, -80.0f, -180.0f};
        view.ChartScale = ComputeMapScale(view.bounds);
        view.PictureWidth = 9000.0;
        view.PictureHeight = 6000.0;
        view.IsWorldChart = true;
        (void)ProjectCoastline(SetUpMercatorProjection(view), *segments);
    }
    return 0;
}

int deltaT(const std::uint8_t* data, std::size_t size) {
    const DataPaths& paths = folder();
    const QString path = paths.file(QString::fromUtf8(kDeltaTFileName));
    put(path, data, size);
    if (const auto table = ReadDeltaTCorrections(path)) {
        for (const double day : {2415020.5, 2444239.5, 2451545.0, 2460000.5, 2470000.5}) {
            const DeltaTResult result = ComputeDeltaT(day, *table);
            (void)FormatDateTimeText(day + result.DeltaTMinutes / 1440.0, 0.0f, Language::French);
        }
    }
    return 0;
}

int win1252(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The bytes as a field of a record, then the text a window gives back to be stored.
    const std::string utf8 = win1252ToUtf8(bytes);
    (void)utf8ToWin1252(utf8);
    (void)utf8ToWin1252(bytes); // the bytes taken as UTF-8, valid or not
    (void)isWin1252Encodable(bytes);
    return 0;
}

int tideGaugeHeader(const std::uint8_t* data, std::size_t size) {
    const DataPaths& paths = folder();
    const QString path = paths.file(QStringLiteral("station.txt"));
    put(path, data, size);
    (void)CheckTideGaugeHeaderFile(path);
    return 0;
}

int observationFile(const std::uint8_t* data, std::size_t size) {
    const DataPaths& paths = folder();
    const QString path = paths.file(QStringLiteral("observations.txt"));
    put(path, data, size);
    const auto content = ReadObservationFile(path);
    if (!content.ok()) {
        return 0;
    }
    // Every observation read is one the writer can write again, to the same instant and height.
    for (const Observation& observation : content->scan.observations) {
        const auto line =
            ObservationLineBytes(observation.time, content->header.order, observation.metres);
        if (!line) {
            std::abort();
        }
        const ObservationScan again =
            ScanObservationLines(QString::fromLatin1(*line), content->header.order, 0);
        if (again.observations.size() != 1 ||
            again.observations[0].julianDay != observation.julianDay ||
            again.observations[0].metres != observation.metres) {
            std::abort();
        }
    }
    if (std::fabs(content->header.zoneHours) > 14.0f ||
        static_cast<int>(content->scan.refused.size()) > ObservationScan::kMaxReportedLines) {
        std::abort();
    }
    // One line appended, as the recording does, and the file read again.
    const auto line = ObservationLineBytes({2007, 3, 5, 9, 5, 7}, content->header.order, 3.45);
    if (line && AppendObservationBytes(path, content->size, *line) == AppendResult::Written) {
        const auto grown = ReadObservationFile(path);
        if (!grown.ok() ||
            grown->scan.observations.size() != content->scan.observations.size() + 1) {
            std::abort();
        }
    }
    return 0;
}

int portFormText(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The whole text as a constituent list in each unit, then shown again, as the form does.
    for (HeightUnit unit : {HeightUnit::Metres, HeightUnit::Feet, HeightUnit::Fathoms}) {
        const auto set = ParseConstituentList(text, unit);
        if (set.ok()) {
            (void)FormatConstituentList(*set, unit);
        }
    }
    // The text cut in two as an hours box and a minutes box, and as each kind of field.
    const std::size_t half = size / 2;
    if (const auto minutes = readTimeEntryMinutes(text.substr(0, half), text.substr(half))) {
        (void)timeEntryTexts(*minutes, TimeOverflowStyle::Edit);
    }
    if (const auto z0 = readZ0Entry(text, HeightUnit::Feet)) {
        (void)z0EntryText(static_cast<float>(*z0), HeightUnit::Feet);
    }
    if (const auto amplitude = readAmplitudeEntry(text, HeightUnit::Fathoms)) {
        (void)amplitudeEntryText(static_cast<float>(*amplitude), HeightUnit::Fathoms);
    }
    if (const auto height = readHeightCorrection(text, HeightUnit::Metres)) {
        (void)heightCorrectionText(static_cast<float>(*height), HeightUnit::Metres);
        (void)multiplierText(static_cast<float>(*height));
        (void)phaseEntryText(static_cast<float>(*height));
    }
    return 0;
}

int importSet(const std::uint8_t* data, std::size_t size) {
    // Fourteen little-endian 16-bit lengths, then the files one after the other: the ten files of
    // the imported set, the live port list and the fourth database's three record files.
    std::size_t position = 0;
    std::array<std::size_t, 14> lengths{};
    for (std::size_t& length : lengths) {
        if (position + 2 <= size) {
            length = data[position] | (static_cast<std::size_t>(data[position + 1]) << 8);
        }
        position += 2;
    }
    const auto take = [&](std::size_t length) {
        const std::size_t start = std::min(position, size);
        const std::size_t taken = std::min(length, size - start);
        position = start + taken;
        return QByteArray(reinterpret_cast<const char*>(data) + start,
                          static_cast<qsizetype>(taken));
    };
    PortDirectorySet set;
    LiveFourthDatabase live;
    for (std::size_t i = 0; i < set.files.size(); ++i) {
        set.files[i] = take(lengths[i]);
    }
    live.list = take(lengths[10]);
    for (std::size_t i = 0; i < live.records.size(); ++i) {
        live.records[i] = take(lengths[11 + i]);
    }
    const PreparedImport prepared = prepareImport(set, live);
    if (prepared.ok()) {
        // What the import would install is a sound set: checked again beside the same live files
        // it needs no repair and stays as it is.
        const PreparedImport again = prepareImport(prepared.set, live);
        if (!again.ok() || !again.repairs.empty() || !(again.set == prepared.set)) {
            std::abort();
        }
    }
    return 0;
}

int nmea(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    NmeaReader reader(true);
    // Up to eight reads, each as long as the next byte says.
    std::size_t at = 0;
    for (int turn = 0; turn < 8 && at < bytes.size(); ++turn) {
        const std::size_t length = static_cast<unsigned char>(bytes[at]) % 64 + 1;
        const NmeaRead read = reader.read(bytes.substr(at + 1, length));
        at = std::min(bytes.size(), at + 1 + length);
        if (reader.tail().size() > kNmeaMaxSentence) {
            std::abort();
        }
        if (const std::optional<float> depth = SounderDepthOf(read.fields)) {
            if (!(*depth > 0.0F) || *depth > kSounderMaxDepth) {
                std::abort();
            }
        }
        (void)SounderDptOffsetOf(read.fields);
        for (const Language language : {Language::French, Language::English}) {
            for (const auto display :
                 {SounderDisplay::DepthMetres, SounderDisplay::TrueHeading,
                  SounderDisplay::WaterTemperature, SounderDisplay::SpeedKmh}) {
                (void)SounderDisplayText(display, read.fields.dbtMetres, language);
                (void)SounderDisplayText(display, read.fields.trueHeading, language);
                (void)SounderDisplayText(display, read.fields.waterTemperature, language);
            }
            (void)TransducerDiagramOf(read.fields, language);
        }
    }
    (void)reader.read(bytes.substr(at));
    return 0;
}

int atlasCatalogue(const std::uint8_t* data, std::size_t size) {
    const QString atlasFolder = folder().chartsFolder;
    put(atlasCataloguePath(atlasFolder), data, size);
    // The menus list the first 30 atlases of any catalogue, and know whether it holds more.
    const auto listing = listAtlasCatalogue(atlasFolder);
    constexpr std::size_t kListedBytes =
        std::size_t{kMaxStreamAtlases} * AtlasCatalogueLayout::kSize;
    if (!listing ||
        listing->atlases.size() != std::min(size, kListedBytes) / AtlasCatalogueLayout::kSize ||
        listing->overFull != (size >= kListedBytes + AtlasCatalogueLayout::kSize)) {
        __builtin_trap();
    }
    const auto atlases = readAtlasCatalogue(atlasFolder);
    if (!atlases) {
        // An over-full catalogue is never written back: the atlases beyond the 30 stay.
        if (!listing->overFull || atlases.error() != ErrorCode::ListFull ||
            sortAtlasCatalogue(atlasFolder).ok() ||
            (!listing->atlases.empty() &&
             compactAtlasCatalogue(atlasFolder, listing->atlases.front().name).ok())) {
            __builtin_trap();
        }
        QFile file(atlasCataloguePath(atlasFolder));
        if (!file.open(QIODevice::ReadOnly) || file.size() != static_cast<qint64>(size)) {
            __builtin_trap();
        }
        return 0;
    }
    // The names go into the atlas menus, as many as there are entries.
    if (atlases->size() > static_cast<std::size_t>(kMaxStreamAtlases)) {
        __builtin_trap();
    }
    for (const AtlasCatalogueEntry& atlas : *atlases) {
        (void)(atlas.name + atlas.referencePortName).toUtf8();
        // Whatever a catalogue names, no path outside the root comes of it.
        const auto path = atlasFolderPath(atlasFolder, atlas.name);
        if (path.ok() && QFileInfo(*path).absolutePath() != QDir(atlasFolder).absolutePath()) {
            __builtin_trap();
        }
    }
    // Sorting and compacting keep every other atlas.
    if (!atlases->empty() && sortAtlasCatalogue(atlasFolder).ok()) {
        const auto sorted = readAtlasCatalogue(atlasFolder);
        if (!sorted || sorted->size() != atlases->size()) {
            __builtin_trap();
        }
        if (compactAtlasCatalogue(atlasFolder, atlases->front().name).ok()) {
            const auto compacted = readAtlasCatalogue(atlasFolder);
            if (!compacted || compacted->size() + 1 != atlases->size()) {
                __builtin_trap();
            }
        }
    }
    return 0;
}

namespace {

// Reads, writes back and reads again: the second reading equals the first.
template <typename Read, typename Write> void roundTrip(Read read, Write write) {
    const auto first = read();
    if (!first) {
        return;
    }
    if (!write(*first).ok()) {
        __builtin_trap();
    }
    const auto second = read();
    if (!second || !(*second == *first)) {
        __builtin_trap();
    }
}

} // namespace

int atlasFiles(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const QString root = folder().chartsFolder;
    const QString atlas = root + QStringLiteral("/Atlas");
    QDir().mkpath(atlas);
    QDir().mkpath(atlasWorkFolderPath(root));
    const std::uint8_t* content = data + 1;
    const std::size_t length = size - 1;
    switch (data[0] % 5) {
    case 0:
        put(chartCataloguePath(atlas), content, length);
        roundTrip([&] { return readChartCatalogue(atlas); },
                  [&](const auto& charts) { return writeChartCatalogue(atlas, charts); });
        break;
    case 1:
        put(linkedZoomPath(atlas), content, length);
        roundTrip([&] { return readLinkedZoom(atlas); },
                  [&](const std::optional<ChartPanZoom>& view) {
                      return view ? writeLinkedZoom(atlas, *view) : success();
                  });
        break;
    case 2: {
        put(slotZoomPath(atlas), content, length);
        const int charts = 13;
        roundTrip([&] { return readSlotViews(atlas, charts); },
                  [&](const auto& views) { return writeSlotViews(atlas, views, charts); });
        break;
    }
    case 3:
        put(referencePortConstantsPath(root), content, length);
        roundTrip([&] { return readReferencePortConstants(root); },
                  [&](const auto& port) {
                      // The codec's round trip: the file put there is not the wizard's.
                      return writeReferencePortConstants(root, port, atomicFileReplacer());
                  });
        break;
    default:
        put(wizardChartsPath(root), content, length);
        roundTrip([&] { return readWizardCharts(root); },
                  [&](const auto& charts) {
                      return writeWizardCharts(root, charts, atomicFileReplacer());
                  });
        break;
    }
    return 0;
}

int printSettings(const std::uint8_t* data, std::size_t size) {
    const PrintSettingsPaths paths = PrintSettingsPaths::in(folder().dataFolder);
    put(paths.record, data, size);
    const auto read = ReadPrintSettings(paths);
    if (!read || !read->has_value()) {
        return 0;
    }
    const PrintSettings& settings = **read;
    // What the reader lets through, the writer takes and the page layout uses.
    if (!marginsInRange(settings.margins) || settings.pageWidthTwips < 0 ||
        settings.pageHeightTwips < 0 || settings.printerIndex < -1 ||
        !WritePrintSettings(paths, settings).ok()) {
        __builtin_trap();
    }
    return 0;
}

int importFlow(const std::uint8_t* data, std::size_t size) {
    std::size_t position = 0;
    std::array<std::size_t, 14> lengths{};
    for (std::size_t& length : lengths) {
        if (position + 2 <= size) {
            length = data[position] | (static_cast<std::size_t>(data[position + 1]) << 8);
        }
        position += 2;
    }
    const QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/Source");
    const QString data_ = dir.path() + QStringLiteral("/Data");
    const QString ports = data_ + QStringLiteral("/Ports");
    QDir().mkpath(source);
    QDir().mkpath(ports);
    for (std::size_t i = 0; i < static_cast<std::size_t>(kPortDirectoryFileCount); ++i) {
        const std::size_t start = std::min(position, size);
        const std::size_t taken = std::min(lengths[i], size - start);
        position = start + taken;
        QFile file(source + QLatin1Char('/') + portDirectoryFileNames()[i]);
        if (!file.open(QIODevice::WriteOnly)) {
            return 0;
        }
        file.write(reinterpret_cast<const char*>(data) + start, static_cast<qint64>(taken));
    }
    const ImportResult result = importPortDirectory(
        ports, data_, source, [](const std::vector<NameRepair>&) { return true; });
    if (result.stage != ImportStage::Installed) {
        return 0;
    }
    // What the import installed loads, every port of it.
    auto list = LoadPortList(ports);
    if (!list || list->list.count() != result.portCount) {
        std::abort();
    }
    for (int i = 1; i <= list->list.count(); ++i) {
        if (!LoadActivePort(ports, list->list.at(i))) {
            std::abort();
        }
    }
    return 0;
}

int fesGrid(const std::uint8_t* data, std::size_t size) {
    // Seven sparse grid files of the full size, made once: only the node of each input is written.
    static const std::unique_ptr<QTemporaryDir> grids = [] {
        auto dir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(fesGridFolder(dir->path()));
        for (const FesWave& wave : kFesWaves) {
            QFile file(fesGridFile(dir->path(), wave));
            if (file.open(QIODevice::WriteOnly)) {
                file.resize(kFesGridFileSize);
            }
        }
        return dir;
    }();
    if (size < 8 + 4 * kFesWaves.size()) {
        return 0;
    }
    float latitude = 0.0f;
    float longitudeWest = 0.0f;
    std::memcpy(&latitude, data, 4);
    std::memcpy(&longitudeWest, data + 4, 4);
    const QString ports = grids->path();
    const FesGridPoint node = FesGridPointFor(latitude, longitudeWest);
    if (node.insideGrid()) {
        for (std::size_t i = 0; i < kFesWaves.size(); ++i) {
            QFile file(fesGridFile(ports, kFesWaves[i]));
            if (file.open(QIODevice::ReadWrite) &&
                file.seek(std::int64_t{node.FesRecordNumber - 1} * FesGridLayout::kSize)) {
                file.write(reinterpret_cast<const char*>(data) + 8 + 4 * i, 4);
            }
        }
    }
    FesNodeHoldsData(ports, node);
    const Outcome<FesImport> imported = ImportFesNode(ports, latitude, longitudeWest);
    if (imported) {
        // What reaches the port form is a port's values.
        PortData port;
        port.latitude = imported->position.latitude;
        port.longitude = imported->position.longitudeWest;
        port.standardZone = static_cast<float>(imported->standardZone);
        if (!firstConstituentValueOutOfRange(imported->constituents).empty() ||
            !firstPortValueOutOfRange(port).empty()) {
            std::abort();
        }
    }
    return 0;
}

namespace {

// Every file under `folder` (hidden ones included) with its bytes.
std::map<QString, QByteArray> filesUnder(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files[path] = it.fileInfo().isDir()            ? QByteArray("<dir>")
                      : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                       : QByteArray("<unreadable>");
    }
    return files;
}

} // namespace

int atlasImport(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first two bytes: the length of the source's atlas catalogue; the rest is the chart
    // catalogue that every atlas it names receives, with a one-byte picture for every chart name.
    const std::size_t catalogueLength =
        std::min<std::size_t>(data[0] | (static_cast<std::size_t>(data[1]) << 8), size - 2);
    const QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/usb/Cartes de courant");
    const QString local = dir.path() + QStringLiteral("/home/Tidal Stream Maps");
    QDir().mkpath(source);
    QDir().mkpath(local);
    put(atlasCataloguePath(source), data + 2, catalogueLength);
    const std::uint8_t* charts = data + 2 + catalogueLength;
    const std::size_t chartsLength = size - 2 - catalogueLength;
    if (const auto atlases = readAtlasCatalogue(source)) {
        for (const AtlasCatalogueEntry& atlas : *atlases) {
            const auto folder = atlasFolderPath(source, atlas.name);
            if (!folder) {
                continue;
            }
            QDir().mkpath(*folder);
            put(chartCataloguePath(*folder), charts, chartsLength);
            if (const auto entries = readChartCatalogue(*folder)) {
                for (const ChartCatalogueEntry& chart : *entries) {
                    const std::uint8_t byte = 1;
                    put(*folder + QLatin1Char('/') + chart.fileName, &byte, 1);
                }
            }
        }
    }
    const auto before = filesUnder(dir.path());
    const auto offered = listImportableAtlases(source);
    if (!offered) {
        return 0;
    }
    const PictureCheck anyFile = [](const QString& path) { return QFileInfo(path).size() > 0; };
    AtlasBuildSeams seams;
    seams.convert = [](const QString& from, const QString& to) { return QFile::copy(from, to); };
    for (const QString& name : *offered) {
        const ImportAnalysis analysis = analyseImportAtlas(source, name, anyFile);
        if (!analysis.ok()) {
            continue;
        }
        const auto localAtlases = readAtlasCatalogue(local);
        const QString replaced = localAtlases ? importConflict(*localAtlases, name) : QString();
        (void)buildAtlas(importBuild(analysis, local, replaced), seams);
    }
    // Nothing but the local root changed; the source is as it was.
    auto after = filesUnder(dir.path());
    const QString localPrefix = local + QLatin1Char('/');
    std::erase_if(after, [&](const auto& file) { return file.first.startsWith(localPrefix); });
    if (after != before) {
        __builtin_trap();
    }
    return 0;
}

int lockFile(const std::uint8_t* data, std::size_t size) {
    const QString path = folder().dataFolder + QStringLiteral("/lock-under-test");
    put(path, data, size);
    const LockFileReading reading = readLockFile(path, [] {});
    if (reading.kind != LockFileReading::Kind::Valid) {
        return 0;
    }
    // What the reader lets through is a lock the writer could have written.
    if (reading.process < 1 || reading.program.size() > kMaxLockNameBytes ||
        reading.host.size() > kMaxLockNameBytes) {
        __builtin_trap();
    }
    if (reading.folder &&
        readLockedFolderLine(lockedFolderLine(*reading.folder)) != reading.folder) {
        __builtin_trap();
    }
    if (reading.processNamespace && readProcessNamespaceLine(processNamespaceLine(
                                        *reading.processNamespace)) != reading.processNamespace) {
        __builtin_trap();
    }
    if (reading.start && readProcessStartLine(processStartLine(*reading.start)) != reading.start) {
        __builtin_trap();
    }
    return 0;
}

} // namespace zephrune::fuzz
