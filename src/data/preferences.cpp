#include "data/preferences.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include <QFile>
#include <QFileInfo>

#include "data/change_journal.h"
#include "data/observation_file.h"
#include "data/record_codec.h"
#include "data/record_file.h"
#include "data/save_file.h"
#include "engine/height_table.h"
#include "engine/numeric.h"
#include "engine/port_types.h"
#include "engine/win1252.h"
#include "files/end_gate.h"

namespace zephrune {

namespace {

using P = PreferencesLayout::Field;
using PreferencesRecord = Record<PreferencesLayout>;

std::string toStd(const QString& text) {
    return text.toStdString();
}

// Reads a single-record file: nothing when missing or empty, FileDamaged when it is shorter than
// one record, FileTooLarge (and nothing read) when it is longer.
template <typename Layout>
Outcome<std::optional<Record<Layout>>> readSingleRecord(const QString& path) {
    using Result = Outcome<std::optional<Record<Layout>>>;
    auto bytes = readWholeFile(path, Layout::kSize);
    if (!bytes) {
        if (bytes.error() == ErrorCode::FileMissing) {
            return std::optional<Record<Layout>>();
        }
        return Result::failure(bytes.error(), bytes.detail());
    }
    if (bytes->isEmpty()) {
        return std::optional<Record<Layout>>();
    }
    auto record = Record<Layout>::fromBytes(
        std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
    if (!record) {
        return Result::failure(ErrorCode::FileDamaged, toStd(path));
    }
    return std::optional<Record<Layout>>(std::move(record).value());
}

QByteArray toBytes(const std::string& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

template <typename T, std::size_t N, typename Get> void readArray(std::array<T, N>& out, Get get) {
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = get(static_cast<int>(i));
    }
}

// The plain-text password left in the legacy field of the record, trimmed; empty when none.
QString legacyPassword(const PreferencesRecord& r) {
    return QString::fromStdString(r.text(P::DatabasePassword)).trimmed();
}

// Iteration counts a digest may carry; anything else in the reserved bytes is no digest. The
// check runs at every keystroke of the password prompt: 1,000,000 iterations (about 1.5 s on a
// current desktop, 16 times the count of a new digest) is the most it may cost.
constexpr std::int32_t kMaxPasswordIterations = 1'000'000;

PasswordDigest decodePasswordDigest(const PreferencesRecord& r) {
    // A password in the clear in the legacy field was written after any digest: it wins.
    if (const QString legacy = legacyPassword(r); !legacy.isEmpty()) {
        return MakePasswordDigest(legacy);
    }
    PasswordDigest digest;
    const std::int32_t iterations = r.i32(P::PasswordIterations);
    if (!r.boolean(P::PasswordDigestMark) || iterations < 1 ||
        iterations > kMaxPasswordIterations) {
        return digest;
    }
    digest.iterations = iterations;
    const std::string salt = r.raw(P::PasswordSalt);
    const std::string hash = r.raw(P::PasswordHash);
    std::copy(salt.begin(), salt.end(), digest.salt.begin());
    std::copy(hash.begin(), hash.end(), digest.hash.begin());
    return digest;
}

void encodePasswordDigest(const PasswordDigest& digest, PreferencesRecord& r) {
    r.setText(P::DatabasePassword, std::string());
    const PasswordDigest stored = digest.isSet() ? digest : PasswordDigest{};
    r.setBoolean(P::PasswordDigestMark, stored.isSet());
    r.setI32(P::PasswordIterations, stored.iterations);
    r.setRaw(P::PasswordSalt, std::string_view(reinterpret_cast<const char*>(stored.salt.data()),
                                               stored.salt.size()));
    r.setRaw(P::PasswordHash, std::string_view(reinterpret_cast<const char*>(stored.hash.data()),
                                               stored.hash.size()));
}

// The folders of the settings, as the record stores them (storedFolderText).
constexpr std::array kFolderSettings = {
    &PreferencesState::portDirectoryDrive, &PreferencesState::portDirectoryFolder,
    &PreferencesState::atlasImportDrive,   &PreferencesState::atlasImportFolder,
    &PreferencesState::tideTablesDrive,    &PreferencesState::tideTablesPath,
    &PreferencesState::streamAtlasDrive,   &PreferencesState::streamAtlasFolder,
};

} // namespace

bool PreferencesState::setAside(std::string PreferencesState::*setting) const {
    const bool blank = QString::fromStdString(this->*setting).trimmed().isEmpty();
    return blank && std::any_of(setAsideFolders.begin(), setAsideFolders.end(),
                                [setting](const SetAsideFolderText& aside) {
                                    return aside.setting == setting;
                                });
}

namespace {

PreferencesState decodePreferences(const PreferencesRecord& r, const DataPaths& paths) {
    PreferencesState s;
    s.portKindFilter = r.i16(P::PortKindFilter);
    s.activePortIndex = r.i16(P::ActivePortIndex);
    s.showPortNamesOnHover = r.boolean(P::ShowPortNamesOnHover);
    s.showPortsOnMap = r.boolean(P::ShowPortsOnMap);
    s.searchRadiusMiles = r.f32(P::SearchRadiusMiles);
    s.showLegend = r.boolean(P::ShowLegend);
    s.legendPosition = {r.f32(P::LegendLeft), r.f32(P::LegendTop)};
    s.currentChartIndex = r.i16(P::CurrentChartIndex);
    readArray(s.sourceEnabled, [&](int i) { return r.boolean(P::SourceEnabled, i); });
    s.heightUnitFactor = r.f32(P::HeightUnitFactor);

    const std::int32_t commonZone = r.i32(P::CommonDisplayZone);
    s.keepDisplayZone = commonZone != kNoCommonDisplayZone;
    s.savedDisplayZone = static_cast<float>(commonZone);
    if (s.keepDisplayZone && r.boolean(P::ExactZoneMark)) {
        // The exact zone counts only while it still agrees with the whole hours beside it: an
        // writer of the whole-hour field alone that changed the zone rewrote the whole hours and
        // left the exact value.
        const float exact = r.f32(P::ExactCommonDisplayZone);
        if (std::isfinite(exact) && roundHalfEven(exact) == static_cast<double>(commonZone)) {
            s.savedDisplayZone = exact;
        }
    }

    const std::int64_t table = r.i32(P::HeightTableSettings);
    const std::int64_t magnitude = std::llabs(table);
    s.heightTableHours = static_cast<std::int32_t>(magnitude / 10000);
    s.heightTableIncrement = static_cast<std::int32_t>(magnitude % 10000);
    s.heightExportWithExtremes = table >= 1;

    readArray(s.portColours, [&](int i) { return r.i32(P::PortColours, i); });
    s.mapBackgroundColour = r.i32(P::MapBackgroundColour);
    s.shorelineColour = r.i32(P::ShorelineColour);
    s.dailyPeriodLength = r.i16(P::DailyPeriodLength);
    s.exportFontName = r.text(P::ExportFontName);
    s.exportTitleFontSize = r.i16(P::ExportTitleFontSize);
    s.exportBodyFontSize = r.i16(P::ExportBodyFontSize);
    s.exportAsRichText = r.boolean(P::ExportAsRichText);
    readArray(s.dailyTextExportOptions,
              [&](int i) { return r.boolean(P::DailyTextExportOptions, i); });
    readArray(s.spareExportOptions, [&](int i) { return r.i16(P::SpareExportOptions, i); });
    readArray(s.sillExportOptions, [&](int i) { return r.boolean(P::SillExportOptions, i); });
    readArray(s.anchoringExportOptions, [&](int i) { return r.i16(P::AnchoringExportOptions, i); });
    readArray(s.dailyGraphExportOptions,
              [&](int i) { return r.i16(P::DailyGraphExportOptions, i); });
    s.echoSounderOffset = r.f32(P::EchoSounderOffset);
    s.tideGaugeSounderOffset = r.f32(P::TideGaugeSounderOffset);
    s.chartedDepth = r.f32(P::ChartedDepth);
    s.anchoringDays = r.i16(P::AnchoringDays);
    s.draft = r.f32(P::Draft);
    s.waterClearance = r.f32(P::WaterClearance);
    s.portDirectoryDrive = r.text(P::PortDirectoryDrive);
    s.portDirectoryFolder = r.text(P::PortDirectoryFolder);
    s.firstRunPending = r.boolean(P::FirstRunPending);
    s.databasePassword = decodePasswordDigest(r);
    s.portListMapOnly = r.boolean(P::PortListMapOnly);
    s.toolTipsOn = r.boolean(P::ToolTipsOn);
    s.dayNightScheme = r.f32(P::DayNightScheme);
    s.streamSavedDisplayZone = r.f32(P::StreamSavedDisplayZone);
    s.linkedZoomMode = r.boolean(P::LinkedZoomMode);
    s.atlasImportDrive = r.text(P::AtlasImportDrive);
    s.atlasImportFolder = r.text(P::AtlasImportFolder);
    s.tideTablesDrive = r.text(P::TideTablesDrive);
    s.tideTablesPath = r.text(P::TideTablesPath);
    s.tideTableFileName = r.text(P::TideTableFileName);
    s.streamAtlasDrive = r.text(P::StreamAtlasDrive);
    s.streamAtlasFolder = r.text(P::StreamAtlasFolder);
    s.tableDeletionScope = r.i16(P::TableDeletionScope);
    s.displayZoneChoice = r.f32(P::DisplayZoneChoice);
    for (const auto folder : kFolderSettings) {
        if (auto read = folderOfStoredText(paths, s.*folder)) {
            s.*folder = std::move(*read);
        } else {
            s.setAsideFolders.push_back({folder, s.*folder});
            (s.*folder).clear();
        }
    }
    return s;
}

// Writes every field the settings own into `r`, the folders inside the data folder relative to it;
// the reserved bytes stay as they are.
void encodePreferences(const PreferencesState& settings, const DataPaths& paths,
                       PreferencesRecord& r) {
    PreferencesState s = settings;
    for (const auto folder : kFolderSettings) {
        s.*folder = storedFolderText(paths, s.*folder);
    }
    // A text set aside at load goes back as it was while the user has chosen no folder for it.
    for (const SetAsideFolderText& aside : settings.setAsideFolders) {
        if (settings.setAside(aside.setting)) {
            s.*(aside.setting) = aside.stored;
        }
    }
    r.setI16(P::PortKindFilter, s.portKindFilter);
    r.setI16(P::ActivePortIndex, s.activePortIndex);
    r.setBoolean(P::ShowPortNamesOnHover, s.showPortNamesOnHover);
    r.setBoolean(P::ShowPortsOnMap, s.showPortsOnMap);
    r.setF32(P::SearchRadiusMiles, s.searchRadiusMiles);
    r.setBoolean(P::ShowLegend, s.showLegend);
    r.setF32(P::LegendLeft, s.legendPosition[0]);
    r.setF32(P::LegendTop, s.legendPosition[1]);
    r.setI16(P::CurrentChartIndex, s.currentChartIndex);
    for (int i = 0; i < 3; ++i) {
        r.setBoolean(P::SourceEnabled, s.sourceEnabled[static_cast<std::size_t>(i)], i);
    }
    r.setF32(P::HeightUnitFactor, s.heightUnitFactor);

    // Whole hours, halves to even, as readers of the legacy field take it, and the exact zone
    // beside it. "None" (100000), or anything that is no time zone, is stored as none without an
    // exact zone, so that a record without a common zone keeps its reserved bytes at zero.
    const double zone = static_cast<double>(s.savedDisplayZone);
    const double whole = std::isfinite(zone) ? roundHalfEven(zone) : kNoCommonDisplayZone;
    const bool isZone = std::fabs(whole) < kNoCommonDisplayZone;
    r.setI32(P::CommonDisplayZone,
             isZone ? static_cast<std::int32_t>(whole) : kNoCommonDisplayZone);
    r.setBoolean(P::ExactZoneMark, isZone);
    r.setF32(P::ExactCommonDisplayZone, isZone ? s.savedDisplayZone : 0.0f);

    const std::int64_t table =
        static_cast<std::int64_t>(s.heightTableHours) * 10000 + s.heightTableIncrement;
    r.setI32(P::HeightTableSettings,
             static_cast<std::int32_t>(s.heightExportWithExtremes ? std::llabs(table)
                                                                  : -std::llabs(table)));

    for (int i = 0; i < 8; ++i) {
        r.setI32(P::PortColours, s.portColours[static_cast<std::size_t>(i)], i);
    }
    r.setI32(P::MapBackgroundColour, s.mapBackgroundColour);
    r.setI32(P::ShorelineColour, s.shorelineColour);
    r.setI16(P::DailyPeriodLength, s.dailyPeriodLength);
    r.setText(P::ExportFontName, s.exportFontName);
    r.setI16(P::ExportTitleFontSize, s.exportTitleFontSize);
    r.setI16(P::ExportBodyFontSize, s.exportBodyFontSize);
    r.setBoolean(P::ExportAsRichText, s.exportAsRichText);
    for (int i = 0; i < 3; ++i) {
        r.setBoolean(P::DailyTextExportOptions,
                     s.dailyTextExportOptions[static_cast<std::size_t>(i)], i);
        r.setI16(P::SpareExportOptions, s.spareExportOptions[static_cast<std::size_t>(i)], i);
    }
    for (int i = 0; i < 2; ++i) {
        r.setBoolean(P::SillExportOptions, s.sillExportOptions[static_cast<std::size_t>(i)], i);
    }
    for (int i = 0; i < 12; ++i) {
        r.setI16(P::AnchoringExportOptions, s.anchoringExportOptions[static_cast<std::size_t>(i)],
                 i);
    }
    for (int i = 0; i < 4; ++i) {
        r.setI16(P::DailyGraphExportOptions, s.dailyGraphExportOptions[static_cast<std::size_t>(i)],
                 i);
    }
    r.setF32(P::EchoSounderOffset, s.echoSounderOffset);
    r.setF32(P::TideGaugeSounderOffset, s.tideGaugeSounderOffset);
    r.setF32(P::ChartedDepth, s.chartedDepth);
    r.setI16(P::AnchoringDays, s.anchoringDays);
    r.setF32(P::Draft, s.draft);
    r.setF32(P::WaterClearance, s.waterClearance);
    r.setText(P::PortDirectoryDrive, s.portDirectoryDrive);
    r.setText(P::PortDirectoryFolder, s.portDirectoryFolder);
    r.setBoolean(P::FirstRunPending, s.firstRunPending);
    encodePasswordDigest(s.databasePassword, r);
    r.setBoolean(P::PortListMapOnly, s.portListMapOnly);
    r.setBoolean(P::ToolTipsOn, s.toolTipsOn);
    r.setF32(P::DayNightScheme, s.dayNightScheme);
    r.setF32(P::StreamSavedDisplayZone, s.streamSavedDisplayZone);
    r.setBoolean(P::LinkedZoomMode, s.linkedZoomMode);
    r.setText(P::AtlasImportDrive, s.atlasImportDrive);
    r.setText(P::AtlasImportFolder, s.atlasImportFolder);
    r.setText(P::TideTablesDrive, s.tideTablesDrive);
    r.setText(P::TideTablesPath, s.tideTablesPath);
    r.setText(P::TideTableFileName, s.tideTableFileName);
    r.setText(P::StreamAtlasDrive, s.streamAtlasDrive);
    r.setText(P::StreamAtlasFolder, s.streamAtlasFolder);
    r.setI16(P::TableDeletionScope, s.tableDeletionScope);
    r.setF32(P::DisplayZoneChoice, s.displayZoneChoice);
}

// The first field of decoded settings that no version of the program writes, or an empty view.
// A record that fails is damaged (a power cut, a copy from a broken stick) and is not used.
std::string_view firstPreferenceOutOfRange(const PreferencesState& s) {
    const auto finiteWithin = [](float value, float low, float high) {
        return std::isfinite(value) && value >= low && value <= high;
    };
    const float unit = s.heightUnitFactor;
    if (unit != 1.0f && unit != 0.3048f && unit != 1.8288f) {
        return "HeightUnitFactor";
    }
    if (s.portKindFilter < 1 || s.portKindFilter > 3) {
        return "PortKindFilter";
    }
    if (s.activePortIndex < 0) {
        return "ActivePortIndex";
    }
    if (!finiteWithin(s.searchRadiusMiles, 0.0f, 10000.0f)) {
        return "SearchRadiusMiles";
    }
    if (!finiteWithin(s.legendPosition[0], -1.0e6f, 1.0e6f) ||
        !finiteWithin(s.legendPosition[1], -1.0e6f, 1.0e6f)) {
        return "LegendPosition";
    }
    if (s.keepDisplayZone && !isZoneInRange(s.savedDisplayZone)) {
        return "CommonDisplayZone";
    }
    // The height table offers 1 to 240 hours and increments of 1 minute to a day (first start:
    // 24 h every 15 min); a field left at 0 (0 h every 0 min) is one never set, which the table
    // raises to its least values.
    const bool tableUnset = s.heightTableHours == 0 && s.heightTableIncrement == 0;
    if (!tableUnset &&
        (s.heightTableHours < kMinHeightTableHours || s.heightTableHours > kMaxHeightTableHours)) {
        return "HeightTableHours";
    }
    if (!tableUnset &&
        (s.heightTableIncrement < 1 || s.heightTableIncrement > kMaxHeightTableIncrement)) {
        return "HeightTableIncrement";
    }
    if (s.dailyPeriodLength < 1 || s.dailyPeriodLength > 366) {
        return "DailyPeriodLength";
    }
    if (s.exportTitleFontSize < 1 || s.exportTitleFontSize > 200 || s.exportBodyFontSize < 1 ||
        s.exportBodyFontSize > 200) {
        return "ExportFontSize";
    }
    if (!finiteWithin(s.dayNightScheme, 0.0f, 1.0f)) {
        return "DayNightScheme";
    }
    if (!finiteWithin(s.displayZoneChoice, 0.0f, 3.0f)) {
        return "DisplayZoneChoice";
    }
    return {};
}

// Whether every byte of the record is zero: a file a power cut or a failing disk blanked, which
// no version of the program writes (a never-initialised record still holds its colours).
bool isZeroed(const PreferencesRecord& r) {
    const std::string& bytes = r.bytes();
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// The settings of a stored record, or FileDamaged naming the file when it is blanked or holds a
// value out of range.
Outcome<PreferencesState> decodeChecked(const PreferencesRecord& r, const DataPaths& paths) {
    const PreferencesState state = decodePreferences(r, paths);
    if (isZeroed(r) || !firstPreferenceOutOfRange(state).empty()) {
        return Outcome<PreferencesState>::failure(ErrorCode::FileDamaged,
                                                  toStd(preferencesPath(paths)));
    }
    return state;
}

} // namespace

PreferencesState defaultPreferences(const DataPaths& paths) {
    PreferencesState s;
    s.portDirectoryDrive = toStd(paths.dataFolder);
    s.portDirectoryFolder = toStd(paths.portsFolder);
    s.tideTablesDrive = toStd(paths.dataFolder);
    s.tideTablesPath = toStd(paths.dataFolder);
    return s;
}

QString preferencesPath(const DataPaths& paths) {
    return paths.file(QString::fromUtf8(kPreferencesFileName));
}

QString damagedPreferencesCopyName(int number) {
    assert(number >= 1 && number <= kLastDamagedPreferencesCopy);
    const QString first = QString::fromUtf8(kPreferencesFileName) + QStringLiteral(".endommage");
    return number == 1 ? first : first + QString::number(number);
}

QString keepDamagedPreferencesCopy(const DataPaths& paths) {
    const QString path = preferencesPath(paths);
    const auto bytes = readWholeFile(path, PreferencesLayout::kSize);
    const bool moveAside = !bytes && (bytes.error() == ErrorCode::FileNotRegular ||
                                      bytes.error() == ErrorCode::FileTooLarge);
    if (!bytes && !moveAside) {
        return {};
    }
    for (int number = 1; number <= kLastDamagedPreferencesCopy; ++number) {
        const QString candidate = paths.file(damagedPreferencesCopyName(number));
        if (!nameIsTaken(candidate)) {
            if (moveAside) {
                return QFile::rename(path, candidate) ? candidate : QString();
            }
            return replaceFileAtomically(candidate, *bytes) ? candidate : QString();
        }
        if (bytes) {
            if (const auto earlier = readWholeFile(candidate, PreferencesLayout::kSize);
                earlier && *earlier == *bytes) {
                return candidate; // this very file was kept at an earlier start
            }
        }
    }
    return {};
}

bool isDamagedPreferencesCopyName(const QString& name) {
    const QString first = damagedPreferencesCopyName(1);
    if (name == first) {
        return true;
    }
    if (!name.startsWith(first)) {
        return false;
    }
    bool ok = false;
    const int number = QStringView(name).mid(first.size()).toInt(&ok);
    return ok && number >= 2 && number <= kLastDamagedPreferencesCopy &&
           name == damagedPreferencesCopyName(number);
}

QStringList writtenSettingsPaths(const DataPaths& paths) {
    return {preferencesPath(paths), tideGaugeFolderPath(paths), languagePath(paths)};
}

Outcome<PreferencesState> LoadPreferences(const DataPaths& paths) {
    auto record = readSingleRecord<PreferencesLayout>(preferencesPath(paths));
    if (!record) {
        return Outcome<PreferencesState>::failure(record.error(), record.detail());
    }
    if (!record->has_value()) {
        return Outcome<PreferencesState>::failure(ErrorCode::FileMissing,
                                                  toStd(preferencesPath(paths)));
    }
    return decodeChecked(**record, paths);
}

Status SavePreferences(const DataPaths& paths, const PreferencesState& state,
                       const FileReplacer& replace) {
    // One step from the read of the stored record to its replacement: an end asked while it reads
    // lets the save asked for end whole (files/end_gate.h).
    const WholeStep step;
    if (!step.admitted()) {
        return Status::failure(ErrorCode::ProgramEnding, toStd(preferencesPath(paths)));
    }
    // Start from the stored record so that the bytes these settings do not own are kept. A file
    // that is missing, empty or not one record gives a zero record to start from.
    PreferencesRecord record;
    if (auto stored = readSingleRecord<PreferencesLayout>(preferencesPath(paths));
        stored && stored->has_value()) {
        record = **stored;
    }
    encodePreferences(state, paths, record);
    return replace(preferencesPath(paths), toBytes(record.bytes()));
}

Outcome<PreferencesState> WriteDefaultPreferences(const DataPaths& paths,
                                                  const FileReplacer& replace) {
    const PreferencesState defaults = defaultPreferences(paths);
    PreferencesRecord record; // all zero, reserved bytes included
    encodePreferences(defaults, paths, record);
    if (Status written = replace(preferencesPath(paths), toBytes(record.bytes())); !written) {
        return Outcome<PreferencesState>::failure(written.error(), written.detail());
    }
    return decodePreferences(record, paths);
}

Outcome<PreferencesState> LoadPreferencesAtStartup(const DataPaths& paths,
                                                   const FileReplacer& replace) {
    // An empty file is no first start: the settings it held were lost (a write cut short), and
    // the user is told before the defaults replace them.
    if (const QFileInfo file(preferencesPath(paths)); file.isFile() && file.size() == 0) {
        return Outcome<PreferencesState>::failure(ErrorCode::FileDamaged,
                                                  toStd(preferencesPath(paths)));
    }
    auto record = readSingleRecord<PreferencesLayout>(preferencesPath(paths));
    if (!record) {
        return Outcome<PreferencesState>::failure(record.error(), record.detail());
    }
    if (!record->has_value() ||
        ((*record)->i16(P::CurrentChartIndex) == 0 && !isZeroed(**record))) {
        return WriteDefaultPreferences(paths, replace);
    }
    const auto checked = decodeChecked(**record, paths);
    if (!checked) {
        return checked;
    }
    const PreferencesState& loaded = *checked;
    if (!legacyPassword(**record).isEmpty()) {
        // The clear password leaves the disk now, not at the next change of a setting.
        PreferencesRecord converted = **record;
        encodePasswordDigest(loaded.databasePassword, converted);
        replace(preferencesPath(paths), toBytes(converted.bytes()));
    }
    return loaded;
}

// ---- Tide-observation folder -------------------------------------------------------------------

QString tideGaugeFolderPath(const DataPaths& paths) {
    return paths.file(QString::fromUtf8("DossierMarégraphes.dat"));
}

namespace {

// Whether every byte of a record of texts is one the program writes there: printable
// Windows-1252 characters and the blanks that pad each field. A control byte (a NUL, a line
// break), DEL or one of the five bytes Windows-1252 leaves unassigned is damage (a blanked or
// overwritten file).
bool holdsOnlyWrittenText(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7F && byte != 0x81 && byte != 0x8D && byte != 0x8F &&
               byte != 0x90 && byte != 0x9D;
    });
}

} // namespace

Outcome<TideGaugeFolder> LoadTideGaugeFolder(const DataPaths& paths) {
    using G = TideGaugeFolderLayout::Field;
    const QString path = tideGaugeFolderPath(paths);
    auto record = readSingleRecord<TideGaugeFolderLayout>(path);
    if (!record) {
        return Outcome<TideGaugeFolder>::failure(record.error(), record.detail());
    }
    // The program writes the record whole, so an empty file is one a power cut or a full disk
    // emptied.
    const bool empty = !record->has_value() && QFileInfo::exists(path);
    if (empty || (record->has_value() && !holdsOnlyWrittenText((*record)->bytes()))) {
        return Outcome<TideGaugeFolder>::failure(ErrorCode::FileDamaged, toStd(path));
    }
    TideGaugeFolder folder;
    if (record->has_value()) {
        const auto& r = **record;
        const std::string drive = r.text(G::Drive);
        const std::string path = r.text(G::Path);
        const auto readDrive = folderOfStoredText(paths, drive);
        const auto readPath = folderOfStoredText(paths, path);
        folder.drive = readDrive.value_or(std::string());
        folder.setAsideDrive = readDrive ? std::string() : drive;
        folder.path = readPath.value_or(std::string());
        folder.setAsidePath = readPath ? std::string() : path;
        folder.station = r.text(G::CurrentStation);
    }
    return folder;
}

namespace {

// The record's texts as stored: the folders inside the data folder relative to it.
// A text set aside at load goes back as it was while the field stays blank.
TideGaugeFolder storedTideGaugeFolder(const DataPaths& paths, const TideGaugeFolder& folder) {
    const auto stored = [&paths](const std::string& field, const std::string& setAside) {
        return QString::fromStdString(field).trimmed().isEmpty() && !setAside.empty()
                   ? setAside
                   : storedFolderText(paths, field);
    };
    return {stored(folder.drive, folder.setAsideDrive),
            stored(folder.path, folder.setAsidePath),
            folder.station,
            {},
            {}};
}

} // namespace

bool fitsTideGaugeFolderRecord(const DataPaths& paths, const TideGaugeFolder& folder) {
    using G = TideGaugeFolderLayout::Field;
    const auto fits = [](const std::string& utf8, G field) {
        const auto bytes = utf8ToWin1252(utf8);
        return bytes && bytes->size() <= static_cast<std::size_t>(
                                             Record<TideGaugeFolderLayout>::spec(field).width);
    };
    const TideGaugeFolder stored = storedTideGaugeFolder(paths, folder);
    return fits(stored.drive, G::Drive) && fits(stored.path, G::Path) &&
           fits(stored.station, G::CurrentStation);
}

Status SaveTideGaugeFolder(const DataPaths& paths, const TideGaugeFolder& folder,
                           const FileReplacer& replace) {
    if (!fitsTideGaugeFolderRecord(paths, folder)) {
        return Status::failure(ErrorCode::BadValue, toStd(tideGaugeFolderPath(paths)));
    }
    return replace(tideGaugeFolderPath(paths), tideGaugeFolderBytes(paths, folder));
}

QByteArray tideGaugeFolderBytes(const DataPaths& paths, const TideGaugeFolder& folder) {
    using G = TideGaugeFolderLayout::Field;
    const TideGaugeFolder stored = storedTideGaugeFolder(paths, folder);
    Record<TideGaugeFolderLayout> record;
    record.setText(G::Drive, stored.drive);
    record.setText(G::Path, stored.path);
    record.setText(G::CurrentStation, stored.station);
    return toBytes(record.bytes());
}

QString newStationJournalFolder(const DataPaths& paths) {
    return QFileInfo(tideGaugeFolderPath(paths)).absolutePath();
}

Status SaveNewStation(const DataPaths& paths, const TideGaugeFolder& folder,
                      const QString& stationPath, const QByteArray& header,
                      const FileReplacer& replace) {
    if (!fitsTideGaugeFolderRecord(paths, folder)) {
        return Status::failure(ErrorCode::BadValue, toStd(tideGaugeFolderPath(paths)));
    }
    // One step from the read of the station file it may replace to its last write: an end asked
    // meanwhile lets it end whole (files/end_gate.h).
    const WholeStep step;
    if (!step.admitted()) {
        return Status::failure(ErrorCode::ProgramEnding, toStd(stationPath));
    }
    // What the station file held (a station replaced after the person's answer), to be put back
    // when the record cannot be written.
    const bool existed = QFileInfo::exists(stationPath);
    QByteArray before;
    if (existed) {
        auto read = readWholeFile(stationPath, kMaxObservationFileBytes);
        if (!read) {
            return Status::failure(ErrorCode::FileUnwritable, read.detail());
        }
        before = *read;
    }
    // The station file, then the record that chooses it, as one change journalled in the data
    // folder (which the start recovers before the record is read): a stop never leaves the new
    // station listed but not chosen, nor chosen but missing.
    const QString record = tideGaugeFolderPath(paths);
    const auto restore = [&](int replaced) -> Status {
        if (replaced == 0) {
            return success();
        }
        const bool back = existed ? replace(stationPath, before).ok() : deleteFile(stationPath);
        return back ? success() : Status::failure(ErrorCode::RollbackFailed, toStd(stationPath));
    };
    return commitJournalled({ChangedFile{stationPath, header},
                             ChangedFile{record, tideGaugeFolderBytes(paths, folder)}},
                            newStationJournalFolder(paths), replace, restore);
}

// ---- Language ----------------------------------------------------------------------------------

QString languagePath(const DataPaths& paths) {
    return paths.file(QStringLiteral("Language.dat"));
}

std::string languageCode(Language language) {
    return language == Language::French ? "Francais" : "Anglais ";
}

Outcome<std::optional<Language>> LoadLanguage(const DataPaths& paths) {
    using Result = Outcome<std::optional<Language>>;
    auto record = readSingleRecord<LanguageLayout>(languagePath(paths));
    if (!record) {
        return Result::failure(record.error(), record.detail());
    }
    if (!record->has_value()) {
        return std::optional<Language>();
    }
    const std::string code = (*record)->text(LanguageLayout::Field::LanguageCode);
    if (code == "Francais") {
        return std::optional<Language>(Language::French);
    }
    if (code == "Anglais") {
        return std::optional<Language>(Language::English);
    }
    return Result::failure(ErrorCode::BadValue, code);
}

Status SaveLanguage(const DataPaths& paths, Language language, const FileReplacer& replace) {
    Record<LanguageLayout> record;
    record.setText(LanguageLayout::Field::LanguageCode, languageCode(language));
    return replace(languagePath(paths), toBytes(record.bytes()));
}

} // namespace zephrune
