/*
 * Reads and writes the fixed-record files of the tidal-stream atlases: the chart catalogue of each
 * atlas, its linked and per-slot chart views, and the wizard's work files under the atlas root. It
 * also builds atlas folder paths and deletes an atlas. Each reader takes the file's records
 * through readRecordFile, decodes each one with Record<Layout>, and checks it with the same
 * predicates its writer applies. A writer refuses any entry that its reader would call damaged, so
 * what is written reads back. Writers build every record in memory and call the FileReplacer only
 * once all entries have passed, so a refusal writes nothing. deleteAtlas alone goes through the
 * change journal, inside one WholeStep.
 */
#include "data/atlas_files.h"

#include "files/end_gate.h"

#include "data/atlas_catalogue.h"
#include "data/atlas_names.h"
#include "data/save_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace zephrune {

namespace {

// A relative path is taken against the current working directory, then ".", ".." and doubled
// separators are removed. Links are not resolved, and the path need not exist.
QString cleanAbsolute(const QString& path) {
    return QDir::cleanPath(QDir(path).absolutePath());
}

// The resolved path of a folder when it exists, else its clean absolute path.
QString resolvedFolder(const QString& path) {
    const QFileInfo info(path);
    // canonicalFilePath resolves links but is empty for a path that does not exist, hence the
    // fallback on the next line.
    const QString canonical = info.exists() ? info.canonicalFilePath() : QString();
    return canonical.isEmpty() ? cleanAbsolute(path) : canonical;
}

bool isFinite(float value) {
    return std::isfinite(value);
}

// A half hour of -13..+13 h.
bool isChartOffset(float hours) {
    // The test is done in double (hours * 2.0) and passes only whole multiples of one half. For
    // example, 2.5 gives 5.0, whose floor is 5.0, so it passes; 2.25 gives 4.5, whose floor is
    // 4.0, so it fails. NaN and infinities fail at isFinite first.
    return isFinite(hours) && std::fabs(hours) <= kMaxChartHoursFromHighWater &&
           std::floor(hours * 2.0) == hours * 2.0;
}

// Left and top may be any finite value, including negative ones. A width or height of zero passes.
bool isValidCrop(const ChartCrop& crop) {
    return isFinite(crop.left) && isFinite(crop.top) && isFinite(crop.width) &&
           isFinite(crop.height) && crop.width >= 0.0f && crop.height >= 0.0f;
}

QString textOf(const std::string& utf8) {
    return trimmedFieldText(utf8);
}

// A text stored in a field of `width` characters; false when it is longer or not storable.
template <typename Layout>
bool storeText(Record<Layout>& record, typename Layout::Field field, const QString& text) {
    // The width is counted in Unicode code points on the untrimmed text, so surrounding blanks
    // count against the field. The text stored is the trimmed one, which is what textOf gives back
    // on reading.
    return text.toUcs4().size() <= Record<Layout>::spec(field).width &&
           record.setText(field, trimmedFieldText(text.toStdString()).toStdString());
}

// maxRecords caps how many records are read; the caller checks each record it gets.
Outcome<RecordFileContent> readFile(const QString& path, int size, int maxRecords) {
    return readRecordFile(path, size, maxRecords);
}

// The detail is the layout name and the record's 1-based number: index 2 of layout "X" gives "X
// 3".
template <typename T> Outcome<T> damaged(const char* layout, std::size_t recordIndex) {
    std::string detail = layout;
    detail += ' ';
    detail += std::to_string(recordIndex + 1);
    return Outcome<T>::failure(ErrorCode::FileDamaged, detail);
}

} // namespace

// ---- Folders ------------------------------------------------------------------------------------

QString atlasRootFolderName(Language language) {
    // Chooses one of the two root folder names. isAtlasRootPath below accepts either name,
    // whatever the language.
    return QString::fromUtf8(language == Language::French ? kAtlasRootNameFrench
                                                          : kAtlasRootNameEnglish);
}

bool isAtlasRootPath(const QString& path) {
    // Native separators become '/', and trailing slashes are dropped, but a lone "/" is kept, so
    // "dir//" and "dir" are judged alike.
    QString folder = QDir::fromNativeSeparators(path.trimmed());
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    return folder.size() > 16 && (folder.endsWith(QLatin1String(kAtlasRootNameFrench)) ||
                                  folder.endsWith(QLatin1String(kAtlasRootNameEnglish)));
}

// The returned path is the cleaned absolute root joined to the trimmed name; it is not canonical.
// Every refusal is BadValue, with the trimmed name as detail.
Outcome<QString> atlasFolderPath(const QString& root, const QString& name) {
    const QString atlas = name.trimmed();
    if (root.trimmed().isEmpty() || !isSafeAtlasPathPart(atlas)) {
        return Outcome<QString>::failure(ErrorCode::BadValue, atlas.toStdString());
    }
    const QString rootPath = cleanAbsolute(root.trimmed());
    const QString path = rootPath + QLatin1Char('/') + atlas;
    // Judged again on the path itself: a direct child of the root, and, when it exists, still one
    // once links are resolved.
    if (QFileInfo(path).absolutePath() != rootPath) {
        return Outcome<QString>::failure(ErrorCode::BadValue, atlas.toStdString());
    }
    // Only an existing entry can be checked through links. A symlink is refused outright, and any
    // other entry must have the resolved root as its resolved parent.
    if (nameIsTaken(path)) {
        const QFileInfo info(path);
        if (info.isSymLink() ||
            QFileInfo(info.canonicalFilePath()).absolutePath() != resolvedFolder(rootPath)) {
            return Outcome<QString>::failure(ErrorCode::BadValue, atlas.toStdString());
        }
    }
    return path;
}

// The work folder sits directly under the cleaned absolute root; it is not checked or created
// here.
QString atlasWorkFolderPath(const QString& root) {
    return cleanAbsolute(root.trimmed()) + QLatin1Char('/') +
           QString::fromUtf8(kAtlasWorkFolderName);
}

// Gives the owner read and write on the atlas folder, on its own files (hidden and system ones
// too, but no symlinks), and on the catalogue. A missing file is skipped without counting as a
// failure. One failed permission change does not stop the others; it only makes the result false.
// A refused name returns false and touches nothing.
bool clearAtlasAttributes(const QString& root, const QString& name) {
    const auto folder = atlasFolderPath(root, name);
    if (!folder.ok()) {
        return false;
    }
    bool allSet = true;
    // allSet is captured by reference, so each call can mark the whole pass as failed.
    const auto writable = [&allSet](const QString& path) {
        QFile file(path);
        if (file.exists() &&
            !file.setPermissions(file.permissions() | QFile::WriteOwner | QFile::ReadOwner)) {
            allSet = false;
        }
    };
    if (QFileInfo(*folder).isDir()) {
        writable(*folder);
        // Bounded: the folder's own entries only, no recursion.
        const QFileInfoList entries = QDir(*folder).entryInfoList(
            QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (!entry.isSymLink()) {
                writable(entry.filePath());
            }
        }
    }
    writable(atlasCataloguePath(root));
    return allSet;
}

// The order matters. First the end gate and the name are checked, then the permissions are
// loosened and any subfolder is refused, then the catalogue is read and rebuilt. Only after that
// does commitJournalled move the folder aside and write the catalogue. Every refusal before the
// commit leaves the disk as it was, apart from the permissions.
Status deleteAtlas(const QString& root, const QString& name, const FileReplacer& replace,
                   const ChangeStepObserver& observe) {
    // One step, whole, from the attributes cleared to the catalogue (files/end_gate.h).
    const WholeStep step;
    if (!step.admitted()) {
        return Status::failure(ErrorCode::ProgramEnding, name.toStdString());
    }
    const auto folder = atlasFolderPath(root, name);
    if (!folder.ok()) {
        return Status::failure(folder.error(), folder.detail());
    }
    // Its result does not stop the deletion.
    clearAtlasAttributes(root, name);
    const bool hasFolder = QFileInfo(*folder).isDir();
    if (hasFolder) {
        const QFileInfoList entries = QDir(*folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            // An atlas folder holds files only; a folder inside it is not the atlas's to delete.
            if (entry.isDir() && !entry.isSymLink()) {
                return Status::failure(ErrorCode::FileUnwritable, entry.filePath().toStdString());
            }
        }
    }
    // The catalogue without the atlas, sorted; nothing is changed when it cannot be read.
    const auto atlases = readAtlasCatalogue(root);
    if (!atlases.ok()) {
        return Status::failure(atlases.error(), atlases.detail());
    }
    std::vector<AtlasCatalogueEntry> kept;
    bool listed = false;
    for (const AtlasCatalogueEntry& atlas : *atlases) {
        // The stored names are trimmed on reading, so the given name is trimmed too before the
        // exact comparison.
        if (!listed && atlas.name == name.trimmed()) {
            listed = true; // the first record of that name, as compactAtlasCatalogue takes it
        } else {
            kept.push_back(atlas);
        }
    }
    // The bytes are built even when the atlas is not listed, so a catalogue that cannot be written
    // back is refused before anything changes.
    const Outcome<QByteArray> bytes = atlasCatalogueBytes(sortedAtlasCatalogue(kept));
    if (!bytes.ok()) {
        return Status::failure(bytes.error(), bytes.detail());
    }
    const QString rootPath = cleanAbsolute(root.trimmed());
    const QString cataloguePath = atlasCataloguePath(rootPath);
    std::vector<ChangedFile> files;
    // An atlas missing from the catalogue leaves the catalogue file out of the change; only its
    // folder goes.
    if (listed) {
        files.push_back({cataloguePath, *bytes});
    }
    // The folder is put aside under a fresh hidden name at the commit, and removed once the
    // catalogue is written; the journal makes the pair whole across a stop.
    ChangedFolders folders;
    if (hasFolder) {
        const QString aside = freshHiddenPath(rootPath, QLatin1String(kDeletedAtlasPrefix));
        // An empty result means no fresh hidden name was found, and the folder is then left in
        // place.
        if (aside.isEmpty()) {
            return Status::failure(ErrorCode::FileUnwritable, folder->toStdString());
        }
        folders.moves.push_back({*folder, aside});
        folders.dropped << aside;
    }
    // A name with neither a record nor a folder changes nothing and is RecordNotFound.
    if (files.empty() && folders.moves.empty()) {
        return Status::failure(ErrorCode::RecordNotFound, name.trimmed().toStdString());
    }
    // The old catalogue is read whole, up to 30 records of 160 bytes (4800 bytes), so that it can
    // be written back.
    const auto before =
        readWholeFile(cataloguePath, qint64{kMaxStreamAtlases} * AtlasCatalogueLayout::kSize);
    const auto restore = [&](int replaced) -> Status {
        // When replaced is 0 there is nothing to restore. Otherwise the old bytes are written
        // back; if they could not be read, or the write fails, the result is RollbackFailed.
        if (replaced == 0 || (before && replace(cataloguePath, *before).ok())) {
            return success();
        }
        return Status::failure(ErrorCode::RollbackFailed, cataloguePath.toStdString());
    };
    const Status changed = commitJournalled(files, folders, rootPath, replace, restore, observe);
    if (!changed) {
        // An earlier change still pending: the atlas is not touched.
        return changed.error() == ErrorCode::ChangePending
                   ? Status::failure(ErrorCode::FileUnwritable,
                                     changeJournalPath(rootPath).toStdString())
                   : changed;
    }
    // The folder has already been removed here. For example, an atlas folder present on disk but
    // missing from the catalogue is deleted, yet the result is RecordNotFound.
    if (!listed) {
        return Status::failure(ErrorCode::RecordNotFound, name.trimmed().toStdString());
    }
    return success();
}

// ---- The chart catalogue ------------------------------------------------------------------------

QString chartCataloguePath(const QString& atlasFolder) {
    // Joins the trimmed atlas folder and the file name; whether the file exists is not checked.
    return QDir(atlasFolder.trimmed()).filePath(QStringLiteral("Répertoire.dat"));
}

Outcome<std::vector<ChartCatalogueEntry>> readChartCatalogue(const QString& atlasFolder) {
    using Result = Outcome<std::vector<ChartCatalogueEntry>>;
    using Field = ChartCatalogueLayout::Field;
    // At most kMaxChartsPerAtlas records are read.
    const auto content =
        readFile(chartCataloguePath(atlasFolder), ChartCatalogueLayout::kSize, kMaxChartsPerAtlas);
    if (!content.ok()) {
        return Result::failure(content.error(), content.detail());
    }
    std::vector<ChartCatalogueEntry> charts;
    for (std::size_t i = 0; i < content->records.size(); ++i) {
        const auto record = *Record<ChartCatalogueLayout>::fromBytes(content->records[i]);
        ChartCatalogueEntry chart;
        chart.hoursFromHighWater = record.f32(Field::HoursFromHighWater);
        // The braces follow ChartCrop's member order: left, width, top, height. A change to that
        // declaration must be matched here and in readWizardCharts.
        chart.crop = {record.f32(Field::CropLeft), record.f32(Field::CropWidth),
                      record.f32(Field::CropTop), record.f32(Field::CropHeight)};
        chart.fileName = textOf(record.text(Field::ChartFileName));
        // One bad record makes the whole catalogue FileDamaged; no partial list is returned.
        if (!isChartOffset(chart.hoursFromHighWater) || !isValidCrop(chart.crop) ||
            !isSafeAtlasPathPart(chart.fileName)) {
            return damaged<std::vector<ChartCatalogueEntry>>(ChartCatalogueLayout::kName.data(), i);
        }
        for (const ChartCatalogueEntry& other : charts) {
            // Two charts may not share an offset. Exact float comparison works because valid
            // offsets are whole halves, which float stores exactly.
            if (other.hoursFromHighWater == chart.hoursFromHighWater) {
                return damaged<std::vector<ChartCatalogueEntry>>(ChartCatalogueLayout::kName.data(),
                                                                 i);
            }
        }
        charts.push_back(chart);
    }
    return charts;
}

Status writeChartCatalogue(const QString& atlasFolder,
                           const std::vector<ChartCatalogueEntry>& charts,
                           const FileReplacer& replace) {
    using Field = ChartCatalogueLayout::Field;
    // An over-long list is refused before any entry is checked, with no detail.
    if (charts.size() > static_cast<std::size_t>(kMaxChartsPerAtlas)) {
        return Status::failure(ErrorCode::ListFull);
    }
    std::vector<std::string> records;
    for (std::size_t i = 0; i < charts.size(); ++i) {
        const ChartCatalogueEntry& chart = charts[i];
        bool repeated = false;
        // Each chart is compared with the ones before it, so the first of two equal offsets passes
        // and the second is refused.
        for (std::size_t j = 0; j < i; ++j) {
            repeated = repeated || charts[j].hoursFromHighWater == chart.hoursFromHighWater;
        }
        Record<ChartCatalogueLayout> record;
        if (repeated || !isChartOffset(chart.hoursFromHighWater) || !isValidCrop(chart.crop) ||
            !isSafeAtlasPathPart(chart.fileName.trimmed()) ||
            !storeText(record, Field::ChartFileName, chart.fileName)) {
            // Every refusal is BadValue with the chart's file name as detail, even when the offset
            // or crop is the cause.
            return Status::failure(ErrorCode::BadValue, chart.fileName.toStdString());
        }
        record.setF32(Field::HoursFromHighWater, chart.hoursFromHighWater);
        record.setF32(Field::CropLeft, chart.crop.left);
        record.setF32(Field::CropWidth, chart.crop.width);
        record.setF32(Field::CropTop, chart.crop.top);
        record.setF32(Field::CropHeight, chart.crop.height);
        records.push_back(record.bytes());
    }
    // The charts are written in the order given; nothing here sorts them.
    return replace(chartCataloguePath(atlasFolder), joinRecords(records));
}

// ---- Chart file names
// -----------------------------------------------------------------------------

QString streamChartFileName(double hoursFromHighWater, Language language, ChartNamePad pad) {
    // The result is a prefix with its sign, the whole hours padded to two places, then "30" for
    // any fractional part or "00" otherwise. For example, 2.5, English, zero pad gives "HW+02hours
    // 30min.jpg"; -11, French gives "PM- 11heures 00.jpg"; -3, English, blank pad gives "HW-
    // 3hours 00min.jpg".
    const bool french = language == Language::French;
    // -0.0 is not below 0.0, so it is named with the plus prefix.
    const bool negative = hoursFromHighWater < 0.0;
    const double magnitude = std::fabs(hoursFromHighWater);
    const int hours = static_cast<int>(std::floor(magnitude));
    // Any fraction counts as a half hour: 2.25 also gives "30".
    const bool half = magnitude != std::floor(magnitude);
    // The minus prefixes carry a trailing blank and the plus prefixes do not.
    QString name = french ? (negative ? QStringLiteral("PM- ") : QStringLiteral("PM+"))
                          : (negative ? QStringLiteral("HW- ") : QStringLiteral("HW+"));
    if (hours < 10) {
        name += pad == ChartNamePad::Blank ? QLatin1Char(' ') : QLatin1Char('0');
    }
    name += QString::number(hours);
    if (french) {
        name += half ? QStringLiteral("heures 30") : QStringLiteral("heures 00");
    } else {
        name += half ? QStringLiteral("hours 30min") : QStringLiteral("hours 00min");
    }
    return name + QStringLiteral(".jpg");
}

// ---- Old bitmap atlases
// ---------------------------------------------------------------------------

bool isOldAtlas(const std::vector<ChartCatalogueEntry>& charts) {
    // An atlas with no charts is not old, while allChartsAreJpeg below is true for no charts.
    if (charts.empty()) {
        return false;
    }
    for (const ChartCatalogueEntry& chart : charts) {
        if (!isBitmapChartName(chart.fileName)) {
            return false;
        }
    }
    return true;
}

qint64 maxChartFileBytes(const QString& name) {
    // The name alone chooses which of the two size limits applies.
    return isBitmapChartName(name) ? kMaxPictureFileBytes : kMaxJpegChartFileBytes;
}

bool allChartsAreJpeg(const std::vector<ChartCatalogueEntry>& charts) {
    for (const ChartCatalogueEntry& chart : charts) {
        if (!isJpegChartName(chart.fileName)) {
            return false;
        }
    }
    return true;
}

// Drops the last four characters and appends ".jpg": "Chart.bmp" gives "Chart.jpg". A name under
// four characters gives ".jpg" alone.
QString jpegFileOfBitmapChart(const QString& name) {
    const QString trimmed = name.trimmed();
    return trimmed.left(std::max<qsizetype>(0, trimmed.size() - 4)) + QStringLiteral(".jpg");
}

// Drops the last three characters, trims what is left and appends "jpg", so the dot is kept:
// "Chart.bmp" gives "Chart.jpg".
QString convertedChartName(const QString& name) {
    const QString trimmed = name.trimmed();
    return trimmed.left(std::max<qsizetype>(0, trimmed.size() - 3)).trimmed() +
           QStringLiteral("jpg");
}

// The inverse of convertedChartName: "Chart.jpg" gives "Chart.bmp".
QString bitmapFileOfConvertedChart(const QString& name) {
    const QString trimmed = name.trimmed();
    return trimmed.left(std::max<qsizetype>(0, trimmed.size() - 3)).trimmed() +
           QStringLiteral("bmp");
}

// ---- Views of the charts
// --------------------------------------------------------------------------

bool isValidChartPanZoom(const ChartPanZoom& view) {
    // The pan may be any finite value, and the painted size must be positive. The zoom must lie
    // between 1 and kMaxChartZoomFactor, with a relative margin of 1e-6 in double, so a maximum
    // rounded to float still passes.
    return isFinite(view.panX) && isFinite(view.panY) && isFinite(view.paintWidth) &&
           isFinite(view.paintHeight) && isFinite(view.zoomFactor) && view.paintWidth > 0.0f &&
           view.paintHeight > 0.0f && view.zoomFactor >= 1.0f &&
           view.zoomFactor <= kMaxChartZoomFactor * (1.0 + 1e-6);
}

QString linkedZoomPath(const QString& atlasFolder) {
    return QDir(atlasFolder.trimmed()).filePath(QStringLiteral("Cartes Liées.dat"));
}

QString slotZoomPath(const QString& atlasFolder) {
    return QDir(atlasFolder.trimmed()).filePath(QStringLiteral("Cartes Affichées.dat"));
}

// The file holds at most one record. No record gives an empty optional, not an error, and an
// invalid view is FileDamaged.
Outcome<std::optional<ChartPanZoom>> readLinkedZoom(const QString& atlasFolder) {
    using Result = Outcome<std::optional<ChartPanZoom>>;
    using Field = LinkedZoomLayout::Field;
    const auto content = readFile(linkedZoomPath(atlasFolder), LinkedZoomLayout::kSize, 1);
    if (!content.ok()) {
        return Result::failure(content.error(), content.detail());
    }
    if (content->records.empty()) {
        return std::optional<ChartPanZoom>();
    }
    const auto record = *Record<LinkedZoomLayout>::fromBytes(content->records.front());
    // The braces follow ChartPanZoom's member order: panX, paintWidth, panY, paintHeight,
    // zoomFactor.
    const ChartPanZoom view{record.f32(Field::PanX), record.f32(Field::PaintWidth),
                            record.f32(Field::PanY), record.f32(Field::PaintHeight),
                            record.f32(Field::ZoomFactor)};
    if (!isValidChartPanZoom(view)) {
        return Result::failure(ErrorCode::FileDamaged, std::string(LinkedZoomLayout::kName));
    }
    return std::optional<ChartPanZoom>(view);
}

// An invalid view is refused with BadValue before any record is built. A valid one replaces the
// file with a single record.
Status writeLinkedZoom(const QString& atlasFolder, const ChartPanZoom& view,
                       const FileReplacer& replace) {
    using Field = LinkedZoomLayout::Field;
    if (!isValidChartPanZoom(view)) {
        return Status::failure(ErrorCode::BadValue, std::string(LinkedZoomLayout::kName));
    }
    Record<LinkedZoomLayout> record;
    record.setF32(Field::PanX, view.panX);
    record.setF32(Field::PaintWidth, view.paintWidth);
    record.setF32(Field::PanY, view.panY);
    record.setF32(Field::PaintHeight, view.paintHeight);
    record.setF32(Field::ZoomFactor, view.zoomFactor);
    return replace(linkedZoomPath(atlasFolder), joinRecords({record.bytes()}));
}

namespace {

// chartIndex counts from 1 up to chartCount, so a chartCount of 0 makes every slot invalid.
bool isValidSlotView(const SlotView& slot, int chartCount) {
    // Julian days of the years 1 to 9999.
    return std::isfinite(slot.slotTimeUt) && slot.slotTimeUt > 1721423.5 &&
           slot.slotTimeUt < 5373484.5 && slot.chartIndex >= 1 && slot.chartIndex <= chartCount &&
           isValidChartPanZoom(slot.view);
}

} // namespace

// Unlike the other readers, this one drops an invalid record silently instead of failing. For
// example, with chartCount 5, a record for chart 7 simply disappears from the list.
Outcome<std::vector<SlotView>> readSlotViews(const QString& atlasFolder, int chartCount) {
    using Result = Outcome<std::vector<SlotView>>;
    using Field = SlotZoomLayout::Field;
    const auto content = readFile(slotZoomPath(atlasFolder), SlotZoomLayout::kSize, kMaxSlotViews);
    if (!content.ok()) {
        return Result::failure(content.error(), content.detail());
    }
    const std::size_t count = content->records.size();
    std::vector<SlotView> views;
    views.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto record = *Record<SlotZoomLayout>::fromBytes(content->records[i]);
        SlotView slot;
        slot.slotTimeUt = record.f64(Field::SlotTimeUt);
        slot.chartIndex = record.i16(Field::ChartIndex);
        slot.view = {record.f32(Field::PanX), record.f32(Field::PaintWidth),
                     record.f32(Field::PanY), record.f32(Field::PaintHeight),
                     record.f32(Field::ZoomFactor)};
        if (isValidSlotView(slot, chartCount)) {
            views.push_back(slot);
        }
    }
    return views;
}

// The writer refuses a slot that its reader would drop. A list kept from before the chart count
// shrank must be filtered first.
Status writeSlotViews(const QString& atlasFolder, const std::vector<SlotView>& views,
                      int chartCount, const FileReplacer& replace) {
    using Field = SlotZoomLayout::Field;
    if (views.size() > static_cast<std::size_t>(kMaxSlotViews)) {
        return Status::failure(ErrorCode::ListFull);
    }
    std::vector<std::string> records;
    records.reserve(views.size());
    for (const SlotView& slot : views) {
        if (!isValidSlotView(slot, chartCount)) {
            return Status::failure(ErrorCode::BadValue, std::string(SlotZoomLayout::kName));
        }
        Record<SlotZoomLayout> record;
        record.setF64(Field::SlotTimeUt, slot.slotTimeUt);
        record.setI16(Field::ChartIndex, static_cast<std::int16_t>(slot.chartIndex));
        record.setF32(Field::PanX, slot.view.panX);
        record.setF32(Field::PaintWidth, slot.view.paintWidth);
        record.setF32(Field::PanY, slot.view.panY);
        record.setF32(Field::PaintHeight, slot.view.paintHeight);
        record.setF32(Field::ZoomFactor, slot.view.zoomFactor);
        records.push_back(record.bytes());
    }
    return replace(slotZoomPath(atlasFolder), joinRecords(records));
}

// ---- The wizard's work files
// ----------------------------------------------------------------------

QString referencePortConstantsPath(const QString& root) {
    // The constants live in the work folder under the atlas root, not in an atlas folder.
    return QDir(atlasWorkFolderPath(root)).filePath(QStringLiteral("Harmoniques.dat"));
}

namespace {

bool isZone(float hours) {
    // A time zone is any finite offset of at most 14 hours either way.
    return isFinite(hours) && std::fabs(hours) <= 14.0f;
}

bool isValidReferencePort(const ReferencePortConstants& port) {
    if (!isZone(port.constituentZone) || !isZone(port.standardZone) || !isZone(port.displayZone) ||
        !isFinite(port.tenTable.meanLevel)) {
        return false;
    }
    // The phases are indexed with the amplitudes' bounds, so phases must hold at least as many
    // values as amplitudes.
    for (std::size_t k = 0; k < port.tenTable.amplitudes.size(); ++k) {
        if (!isFinite(port.tenTable.amplitudes[k]) || port.tenTable.amplitudes[k] < 0.0f ||
            !isFinite(port.tenTable.phases[k])) {
            return false;
        }
    }
    const ForeignCorrectionSet& f = port.foreignCorrections;
    const FrenchCorrectionSet& r = port.frenchCorrections;
    for (const float value :
         {f.hwTimeMinutes, f.hwHeightOffset, f.hwHeightRatio, f.lwTimeMinutes, f.lwHeightOffset,
          f.lwHeightRatio, r.hwTimeSpring, r.hwTimeNeap, r.hwHeightSpring, r.hwHeightNeap,
          r.lwTimeSpring, r.lwTimeNeap, r.lwHeightSpring, r.lwHeightNeap}) {
        if (!isFinite(value)) {
            return false;
        }
    }
    return true;
}

} // namespace

// The file must hold one record; an empty file is RecordNotFound. Field values are read by
// position, so their order here must match writeReferencePortConstants.
Outcome<ReferencePortConstants> readReferencePortConstants(const QString& root) {
    using Result = Outcome<ReferencePortConstants>;
    using Field = ReferencePortConstantsLayout::Field;
    const auto content =
        readFile(referencePortConstantsPath(root), ReferencePortConstantsLayout::kSize, 1);
    if (!content.ok()) {
        return Result::failure(content.error(), content.detail());
    }
    if (content->records.empty()) {
        return Result::failure(ErrorCode::RecordNotFound,
                               std::string(ReferencePortConstantsLayout::kName));
    }
    const auto record = *Record<ReferencePortConstantsLayout>::fromBytes(content->records.front());
    ReferencePortConstants port;
    port.constituentZone = record.f32(Field::ConstituentZone);
    port.standardZone = record.f32(Field::StandardZone);
    port.displayZone = record.f32(Field::DisplayZone);
    // TenConstituents holds 21 values: the mean level at 0, the ten amplitudes at 1..10 and the
    // ten phases at 11..20.
    port.tenTable.meanLevel = record.f32(Field::TenConstituents, 0);
    for (int k = 0; k < 10; ++k) {
        port.tenTable.amplitudes[static_cast<std::size_t>(k)] =
            record.f32(Field::TenConstituents, 1 + k);
        port.tenTable.phases[static_cast<std::size_t>(k)] =
            record.f32(Field::TenConstituents, 11 + k);
    }
    // The port name is not checked on reading; only the numbers decide FileDamaged.
    port.portName = textOf(record.text(Field::ReferencePortName));
    const auto foreign = [&record](int k) { return record.f32(Field::ForeignCorrections, k); };
    port.foreignCorrections = {foreign(0), foreign(1), foreign(2),
                               foreign(3), foreign(4), foreign(5)};
    const auto french = [&record](int k) { return record.f32(Field::FrenchCorrections, k); };
    port.frenchCorrections = {french(0), french(1), french(2), french(3),
                              french(4), french(5), french(6), french(7)};
    if (!isValidReferencePort(port)) {
        return Result::failure(ErrorCode::FileDamaged,
                               std::string(ReferencePortConstantsLayout::kName));
    }
    return port;
}

Status writeReferencePortConstants(const QString& root, const ReferencePortConstants& port,
                                   const FileReplacer& replace) {
    using Field = ReferencePortConstantsLayout::Field;
    Record<ReferencePortConstantsLayout> record;
    // The name is stored first, so the record is used only once every check has passed. The detail
    // is the port name even when a number is the cause.
    if (!isValidReferencePort(port) ||
        !storeText(record, Field::ReferencePortName, port.portName)) {
        return Status::failure(ErrorCode::BadValue, port.portName.toStdString());
    }
    record.setF32(Field::ConstituentZone, port.constituentZone);
    record.setF32(Field::StandardZone, port.standardZone);
    record.setF32(Field::DisplayZone, port.displayZone);
    record.setF32(Field::TenConstituents, port.tenTable.meanLevel, 0);
    for (int k = 0; k < 10; ++k) {
        record.setF32(Field::TenConstituents, port.tenTable.amplitudes[static_cast<std::size_t>(k)],
                      1 + k);
        record.setF32(Field::TenConstituents, port.tenTable.phases[static_cast<std::size_t>(k)],
                      11 + k);
    }
    const ForeignCorrectionSet& f = port.foreignCorrections;
    // The array order matches the positions readReferencePortConstants reads with foreign(0..5).
    const float foreign[6] = {f.hwTimeMinutes, f.hwHeightOffset, f.hwHeightRatio,
                              f.lwTimeMinutes, f.lwHeightOffset, f.lwHeightRatio};
    for (int k = 0; k < 6; ++k) {
        record.setF32(Field::ForeignCorrections, foreign[k], k);
    }
    const FrenchCorrectionSet& r = port.frenchCorrections;
    // This order matches the positions read with french(0..7).
    const float french[8] = {r.hwTimeSpring, r.hwTimeNeap, r.hwHeightSpring, r.hwHeightNeap,
                             r.lwTimeSpring, r.lwTimeNeap, r.lwHeightSpring, r.lwHeightNeap};
    for (int k = 0; k < 8; ++k) {
        record.setF32(Field::FrenchCorrections, french[k], k);
    }
    return replace(referencePortConstantsPath(root), joinRecords({record.bytes()}));
}

QString wizardChartsPath(const QString& root) {
    return QDir(atlasWorkFolderPath(root)).filePath(QStringLiteral("Répertoire Provisoire.dat"));
}

// Unlike the chart catalogue, the source folder and file name are not checked as path parts. Only
// the offset and crop can make the list FileDamaged.
Outcome<std::vector<WizardChart>> readWizardCharts(const QString& root) {
    using Result = Outcome<std::vector<WizardChart>>;
    using Field = WizardChartLayout::Field;
    const auto content =
        readFile(wizardChartsPath(root), WizardChartLayout::kSize, kMaxWizardCharts);
    if (!content.ok()) {
        return Result::failure(content.error(), content.detail());
    }
    std::vector<WizardChart> charts;
    charts.reserve(content->records.size());
    for (std::size_t i = 0; i < content->records.size(); ++i) {
        const auto record = *Record<WizardChartLayout>::fromBytes(content->records[i]);
        WizardChart chart;
        chart.sourceFolder = textOf(record.text(Field::SourceFolder));
        chart.sourceFileName = textOf(record.text(Field::SourceFileName));
        chart.hoursFromHighWater = record.f32(Field::HoursFromHighWater);
        chart.crop = {record.f32(Field::CropLeft), record.f32(Field::CropWidth),
                      record.f32(Field::CropTop), record.f32(Field::CropHeight)};
        chart.included = record.boolean(Field::Included);
        chart.upperLeftSet = record.boolean(Field::UpperLeftSet);
        chart.lowerRightSet = record.boolean(Field::LowerRightSet);
        if (!isChartOffset(chart.hoursFromHighWater) || !isValidCrop(chart.crop)) {
            return damaged<std::vector<WizardChart>>(WizardChartLayout::kName.data(), i);
        }
        charts.push_back(chart);
    }
    return charts;
}

// Refuses more than kMaxWizardCharts charts with ListFull before any entry is checked. A bad
// offset or crop, or a text too long for its field, gives BadValue with the source file name as
// detail.
Status writeWizardCharts(const QString& root, const std::vector<WizardChart>& charts,
                         const FileReplacer& replace) {
    using Field = WizardChartLayout::Field;
    if (charts.size() > static_cast<std::size_t>(kMaxWizardCharts)) {
        return Status::failure(ErrorCode::ListFull);
    }
    std::vector<std::string> records;
    records.reserve(charts.size());
    for (const WizardChart& chart : charts) {
        Record<WizardChartLayout> record;
        if (!isChartOffset(chart.hoursFromHighWater) || !isValidCrop(chart.crop) ||
            !storeText(record, Field::SourceFolder, chart.sourceFolder) ||
            !storeText(record, Field::SourceFileName, chart.sourceFileName)) {
            return Status::failure(ErrorCode::BadValue, chart.sourceFileName.toStdString());
        }
        record.setF32(Field::HoursFromHighWater, chart.hoursFromHighWater);
        record.setF32(Field::CropLeft, chart.crop.left);
        record.setF32(Field::CropWidth, chart.crop.width);
        record.setF32(Field::CropTop, chart.crop.top);
        record.setF32(Field::CropHeight, chart.crop.height);
        record.setBoolean(Field::Included, chart.included);
        record.setBoolean(Field::UpperLeftSet, chart.upperLeftSet);
        record.setBoolean(Field::LowerRightSet, chart.lowerRightSet);
        records.push_back(record.bytes());
    }
    return replace(wizardChartsPath(root), joinRecords(records));
}

} // namespace zephrune
