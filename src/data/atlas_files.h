#pragma once

#include "data/atlas_work_record.h"
#include "data/change_journal.h"
#include "data/record_codec.h"
#include "data/record_file.h"
#include "engine/language.h"
#include "engine/outcome.h"
#include "engine/port_types.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The files of the tidal-stream atlases under the atlas root (the catalogue of the atlases is
// data/atlas_catalogue.h):
//
//   <root>/Répertoire.dat                         the atlas catalogue (160-byte records)
//   <root>/<atlas name>/Répertoire.dat            the chart catalogue (42-byte records)
//   <root>/<atlas name>/<chart file name>         the chart pictures (JPEG; ".bmp" in old atlases)
//   <root>/<atlas name>/Cartes Liées.dat          the shared view of linked charts (20 bytes)
//   <root>/<atlas name>/Cartes Affichées.dat      one view per displayed slot (30-byte records)
//   <root>/Dossier Temporaire/Harmoniques.dat     the wizard's reference port (242 bytes)
//   <root>/Dossier Temporaire/Répertoire Provisoire.dat   the wizard's charts (731-byte records)
//   <root>/Dossier Temporaire/.zephrune-edit-copies      the edit's record of its copies
//                                                         (data/atlas_wizard_work.h)
//
// Every reader opens only a regular file (FileNotRegular otherwise) and reads no more records than
// its writer may write, with a trailing partial one (FileTooLarge beyond: the file is not read).
// It checks every number before it is used and refuses a file it cannot trust as FileDamaged;
// every writer refuses (BadValue) what its reader would refuse, and replaces its file
// atomically (temporary file + rename), so a failed write leaves the old file whole. A missing file
// reads as empty; no reader creates a file.
namespace zephrune {

// ---- Folders
// --------------------------------------------------------------------------------------

// The name of the atlas root folder in each language; the root dialog makes one of these, and a
// chosen folder is accepted as the root only when its path ends with one of them (case counts).
inline constexpr const char* kAtlasRootNameFrench = "Cartes de courant";
inline constexpr const char* kAtlasRootNameEnglish = "Tidal Stream Maps";
QString atlasRootFolderName(Language language);
// Whether the last 17 characters of `path` (without a trailing "/") are exactly one of the two
// root names.
bool isAtlasRootPath(const QString& path);
// (Whether a folder lies in or below the program's data folder: isSameOrInsideFolder of
// data/save_file.h.)

// The folder of the atlas `name` (trimmed) under `root`. BadValue when the root is blank, the name
// fails `isSafeAtlasPathPart`, or the folder would not be a direct child of the root (an existing
// folder is judged by its resolved path, so a link out of the root is refused). Every command
// that creates or deletes anything of an atlas goes through it first.
Outcome<QString> atlasFolderPath(const QString& root, const QString& name);
// "<root>/Dossier Temporaire", the wizard's work folder.
QString atlasWorkFolderPath(const QString& root);

// Gives the owner write permission back to every file of the atlas folder, to the folder itself
// and to the root catalogue (files copied from read-only media keep their read-only flag), so that
// a later change or deletion is not blocked. False when a permission could not be set; BadValue
// paths (see atlasFolderPath) change nothing.
bool clearAtlasAttributes(const QString& root, const QString& name);

// Deletes the atlas `name` as one change, journalled in the root like an atlas build (data/
// change_journal.h, data/atlas_build.h): its folder path is checked (atlasFolderPath) and its files
// made writable; then the folder is put aside under a hidden name ("<kDeletedAtlasPrefix>…") and
// the catalogue replaced by one without the name (its first record of that name; the others keep
// their records), sorted; then the folder put aside is removed. A failure leaves the atlas whole
// and listed: a folder inside the atlas folder (not the atlas's to delete), a folder that cannot
// be put aside or a catalogue that cannot be written is FileUnwritable (detail: the path; the
// journal's path when an earlier change is still pending), a catalogue that cannot be read its
// reading error. A process stopped at any point leaves a root that the next start
// (recoverAtlasRoot) brings back to the atlas whole and listed, or wholly gone. A catalogue
// without the name is RecordNotFound after the folder went. `observe` is told of each step.
inline constexpr const char* kDeletedAtlasPrefix = ".atlas-deleted-";
Status deleteAtlas(const QString& root, const QString& name,
                   const FileReplacer& replace = atomicFileReplacer(),
                   const ChangeStepObserver& observe = {});

// ---- The chart catalogue
// ---------------------------------------------------------------------------

// One chart of an atlas's "Répertoire.dat", 42 bytes:
//
//   0       4       8       12      16      20                      42
//   +-------+-------+-------+-------+-------+-----------------------+
//   | Hours | Crop  | Crop  | Crop  | Crop  | ChartFileName         |
//   | f32   | left  | width | top   | height| text 22               |
//   +-------+-------+-------+-------+-------+-----------------------+
// Hours from high water at the reference port, -13 to +13 in steps of 0.5; crop in twips of the
// picture at its natural size.
struct ChartCatalogueLayout {
    static constexpr std::string_view kName = "ChartCatalogRecord";
    static constexpr int kSize = 42;
    enum class Field {
        HoursFromHighWater,
        CropLeft,
        CropWidth,
        CropTop,
        CropHeight,
        ChartFileName
    };
    static constexpr std::array<FieldSpec, 6> kFields = {{
        {"HoursFromHighWater", 0, 4, FieldKind::F32},
        {"CropLeft", 4, 4, FieldKind::F32},
        {"CropWidth", 8, 4, FieldKind::F32},
        {"CropTop", 12, 4, FieldKind::F32},
        {"CropHeight", 16, 4, FieldKind::F32},
        {"ChartFileName", 20, 22, FieldKind::Text},
    }};
};
static_assert(isPackedLayout(ChartCatalogueLayout::kFields, ChartCatalogueLayout::kSize));

// The offsets a chart may have: -13 h to +13 h in half hours, 53 values, one chart each.
inline constexpr double kMaxChartHoursFromHighWater = 13.0;
inline constexpr int kMaxChartsPerAtlas = 53;

struct ChartCrop {
    float left = 0.0f; // twips
    float width = 0.0f;
    float top = 0.0f;
    float height = 0.0f;

    friend bool operator==(const ChartCrop&, const ChartCrop&) = default;
};

struct ChartCatalogueEntry {
    float hoursFromHighWater = 0.0f;
    ChartCrop crop;
    QString fileName; // trimmed

    friend bool operator==(const ChartCatalogueEntry&, const ChartCatalogueEntry&) = default;
};

QString chartCataloguePath(const QString& atlasFolder);

// The charts of `atlasFolder`, in record order. FileDamaged (detail: the record number) when an
// offset is not a finite half hour in -13..+13 or repeats, a crop value is not finite or a width
// or height is negative, a file name is empty or not a safe path part; FileTooLarge (detail: the
// path) when there are more than 53 records. Bytes of a trailing partial record are left aside.
Outcome<std::vector<ChartCatalogueEntry>> readChartCatalogue(const QString& atlasFolder);
Status writeChartCatalogue(const QString& atlasFolder,
                           const std::vector<ChartCatalogueEntry>& charts,
                           const FileReplacer& replace = atomicFileReplacer());

// ---- Chart file names
// ------------------------------------------------------------------------------

// The pad before single-digit hours: a blank in atlases written by the new-atlas finish, "0" in
// those written by the edit finish.
enum class ChartNamePad { Blank, Zero };

// The file name of the chart `hoursFromHighWater` hours from high water (a half hour in -13..+13)
// in `language`: "PM- " / "PM+" (French) or "HW- " / "HW+" (English), the pad when the whole
// hours are below 10, the whole hours, "heures 30" / "heures 00" (French) or "hours 30min" /
// "hours 00min" (English), ".jpg". "PM-  5heures 30.jpg", "HW+13hours 00min.jpg". At most 21
// characters. Names are stored in the chart catalogue; readers take them from there.
QString streamChartFileName(double hoursFromHighWater, Language language, ChartNamePad pad);

// ---- Old bitmap atlases
// -------------------------------------------------------------------------------

// (Whether a chart name is a JPEG's or a bitmap's: isJpegChartName and isBitmapChartName of
// data/atlas_names.h.)
// An old atlas: it has charts and every one is a bitmap (the edit command converts it).
bool isOldAtlas(const std::vector<ChartCatalogueEntry>& charts);
// The viewer opens only atlases whose every chart is a JPEG.
bool allChartsAreJpeg(const std::vector<ChartCatalogueEntry>& charts);
// The largest chart picture file read, in bytes. The image library decodes at most 256 MiB of
// pixels, 64 M pixels at 4 bytes; JPEG keeps a chart in a few bits a pixel even at its highest
// quality, so 64 MiB leaves a JPEG chart room to spare. A bitmap chart of an old atlas holds its
// pixels uncompressed: it may be as large as any picture the library decodes (kMaxPictureFileBytes,
// data/record_file.h). A larger file is refused, not read.
inline constexpr qint64 kMaxJpegChartFileBytes = qint64{64} * 1024 * 1024;
// That size for the chart file `name`: kMaxPictureFileBytes for a bitmap (isBitmapChartName),
// kMaxJpegChartFileBytes for any other.
qint64 maxChartFileBytes(const QString& name);
// The JPEG file written for bitmap chart `name`: the name less its last 4 characters, ".jpg".
QString jpegFileOfBitmapChart(const QString& name);
// The catalogue name after conversion: the name less its last three characters, trimmed, "jpg".
QString convertedChartName(const QString& name);
// The bitmap file of converted name `name`: less its last three characters, trimmed, "bmp".
QString bitmapFileOfConvertedChart(const QString& name);

// ---- Views of the charts
// ---------------------------------------------------------------------------

// The view of a chart: where and how large it is painted in its box, and the zoom (1 to 1.5^6).
//
// "Cartes Liées.dat", one record of 20 bytes (the view all charts share while linked):
//
//   0       4       8       12      16      20
//   +-------+-------+-------+-------+-------+
//   | PanX  | Paint | PanY  | Paint | Zoom  |
//   | f32   | width | f32   | height| f32   |
//   +-------+-------+-------+-------+-------+
struct LinkedZoomLayout {
    static constexpr std::string_view kName = "LinkedZoomRecord";
    static constexpr int kSize = 20;
    enum class Field { PanX, PaintWidth, PanY, PaintHeight, ZoomFactor };
    static constexpr std::array<FieldSpec, 5> kFields = {{
        {"PanX", 0, 4, FieldKind::F32},
        {"PaintWidth", 4, 4, FieldKind::F32},
        {"PanY", 8, 4, FieldKind::F32},
        {"PaintHeight", 12, 4, FieldKind::F32},
        {"ZoomFactor", 16, 4, FieldKind::F32},
    }};
};
static_assert(isPackedLayout(LinkedZoomLayout::kFields, LinkedZoomLayout::kSize));

// "Cartes Affichées.dat", 30 bytes a record, one per displayed slot:
//
//   0               8      10      14      18      22      26      30
//   +---------------+------+-------+-------+-------+-------+-------+
//   | SlotTimeUt    | Chart| PanX  | Paint | PanY  | Paint | Zoom  |
//   | f64 (Julian   | index| f32   | width | f32   | height| f32   |
//   |  day, UTC)    | i16  |       |       |       |       |       |
//   +---------------+------+-------+-------+-------+-------+-------+
struct SlotZoomLayout {
    static constexpr std::string_view kName = "SlotZoomRecord";
    static constexpr int kSize = 30;
    enum class Field { SlotTimeUt, ChartIndex, PanX, PaintWidth, PanY, PaintHeight, ZoomFactor };
    static constexpr std::array<FieldSpec, 7> kFields = {{
        {"SlotTimeUt", 0, 8, FieldKind::F64},
        {"ChartIndex", 8, 2, FieldKind::I16},
        {"PanX", 10, 4, FieldKind::F32},
        {"PaintWidth", 14, 4, FieldKind::F32},
        {"PanY", 18, 4, FieldKind::F32},
        {"PaintHeight", 22, 4, FieldKind::F32},
        {"ZoomFactor", 26, 4, FieldKind::F32},
    }};
};
static_assert(isPackedLayout(SlotZoomLayout::kFields, SlotZoomLayout::kSize));

// The largest zoom: six steps of 1.5.
inline constexpr double kMaxChartZoomFactor = 11.390625;
// The most slot views the file holds (far above the slots of twelve days of a half-hourly atlas).
inline constexpr int kMaxSlotViews = 4096;

// The pan and zoom of a chart in its slot box, as the linked-zoom file and each record of the
// displayed-charts file keep it.
struct ChartPanZoom {
    float panX = 0.0f; // twips
    float paintWidth = 0.0f;
    float panY = 0.0f;
    float paintHeight = 0.0f;
    float zoomFactor = 1.0f; // 1 to kMaxChartZoomFactor

    friend bool operator==(const ChartPanZoom&, const ChartPanZoom&) = default;
};
// A view every number of which is finite, with positive paint sizes and a zoom of 1 to 1.5^6.
bool isValidChartPanZoom(const ChartPanZoom& view);

struct SlotView {
    double slotTimeUt = 0.0; // Julian day, universal time
    int chartIndex = 0;      // number of the chart in the chart catalogue, 1 .. chart count
    ChartPanZoom view;

    friend bool operator==(const SlotView&, const SlotView&) = default;
};

QString linkedZoomPath(const QString& atlasFolder);
QString slotZoomPath(const QString& atlasFolder);

// The linked view of the atlas; nothing when the file is missing or empty (the viewer then makes
// one), FileDamaged when its record is not a valid view.
Outcome<std::optional<ChartPanZoom>> readLinkedZoom(const QString& atlasFolder);
Status writeLinkedZoom(const QString& atlasFolder, const ChartPanZoom& view,
                       const FileReplacer& replace = atomicFileReplacer());

// The slot views of the atlas, in record order. A record whose chart index is outside 1 ..
// `chartCount`, whose time is not a finite Julian day or whose view is not valid is left out
// (the slot then gets the default view); more than kMaxSlotViews records is FileTooLarge.
// The file is only ever replaced whole by writeSlotViews, never deleted first.
Outcome<std::vector<SlotView>> readSlotViews(const QString& atlasFolder, int chartCount);
Status writeSlotViews(const QString& atlasFolder, const std::vector<SlotView>& views,
                      int chartCount, const FileReplacer& replace = atomicFileReplacer());

// ---- The wizard's work files
// ------------------------------------------------------------------------

// "Harmoniques.dat", one record of 242 bytes: the reference port chosen in the wizard.
//
//   0     4     8     12                     96           186          210          242
//   +-----+-----+-----+----------------------+------------+------------+------------+
//   | Cst | Std | Dsp | TenConstituents: Z0  | Reference  | Foreign    | French     |
//   | zone| zone| zone| (cm), 10 amplitudes  | PortName   | corrections| corrections|
//   | f32 | f32 | f32 | (mm), 10 phases (°)  | text 90    | 6 x f32    | 8 x f32    |
//   |     |     |     | 21 x f32             |            |            |            |
//   +-----+-----+-----+----------------------+------------+------------+------------+
// The ten constituents are Sa, K1, O1, Q1, M2, N2, S2, MN4, M4, MS4.
struct ReferencePortConstantsLayout {
    static constexpr std::string_view kName = "ReferencePortConstantsRecord";
    static constexpr int kSize = 242;
    enum class Field {
        ConstituentZone,
        StandardZone,
        DisplayZone,
        TenConstituents,
        ReferencePortName,
        ForeignCorrections,
        FrenchCorrections,
    };
    static constexpr std::array<FieldSpec, 7> kFields = {{
        {"ConstituentZone", 0, 4, FieldKind::F32},
        {"StandardZone", 4, 4, FieldKind::F32},
        {"DisplayZone", 8, 4, FieldKind::F32},
        {"TenConstituents", 12, 4, FieldKind::F32, 21},
        {"ReferencePortName", 96, 90, FieldKind::Text},
        {"ForeignCorrections", 186, 4, FieldKind::F32, 6},
        {"FrenchCorrections", 210, 4, FieldKind::F32, 8},
    }};
};
static_assert(isPackedLayout(ReferencePortConstantsLayout::kFields,
                             ReferencePortConstantsLayout::kSize));

struct ReferencePortConstants {
    float constituentZone = 0.0f; // hours
    float standardZone = 0.0f;    // hours
    float displayZone = 0.0f;     // hours
    TenConstituentTable tenTable;
    QString portName; // trimmed
    ForeignCorrectionSet foreignCorrections;
    FrenchCorrectionSet frenchCorrections;

    friend bool operator==(const ReferencePortConstants&, const ReferencePortConstants&) = default;
};

QString referencePortConstantsPath(const QString& root);
// Record 1 of the work file; RecordNotFound when the file is missing or empty, FileDamaged when a
// number is not finite, a zone is beyond ±14 h, or an amplitude is negative.
Outcome<ReferencePortConstants> readReferencePortConstants(const QString& root);
// Written through the work record (atlasWorkFileReplacer, data/atlas_work_record.h).
Status writeReferencePortConstants(const QString& root, const ReferencePortConstants& port,
                                   const FileReplacer& replace = atlasWorkFileReplacer());

// "Répertoire Provisoire.dat", 731 bytes a record, one per chart the wizard holds.
//
//   0                555               705   709   713   717   721   725 727 729 731
//   +----------------+-----------------+-----+-----+-----+-----+-----+---+---+---+
//   | SourceFolder   | SourceFileName  |Hours| Crop| Crop| Crop| Crop|Inc| UL| LR|
//   | text 555       | text 150        | f32 | left|width| top |hght| b | b | b |
//   +----------------+-----------------+-----+-----+-----+-----+-----+---+---+---+
struct WizardChartLayout {
    static constexpr std::string_view kName = "WizardChartRecord";
    static constexpr int kSize = 731;
    enum class Field {
        SourceFolder,
        SourceFileName,
        HoursFromHighWater,
        CropLeft,
        CropWidth,
        CropTop,
        CropHeight,
        Included,      // the chart goes into the atlas
        UpperLeftSet,  // the upper-left crop corner was placed
        LowerRightSet, // the lower-right crop corner was placed
    };
    static constexpr std::array<FieldSpec, 10> kFields = {{
        {"SourceFolder", 0, 555, FieldKind::Text},
        {"SourceFileName", 555, 150, FieldKind::Text},
        {"HoursFromHighWater", 705, 4, FieldKind::F32},
        {"CropLeft", 709, 4, FieldKind::F32},
        {"CropWidth", 713, 4, FieldKind::F32},
        {"CropTop", 717, 4, FieldKind::F32},
        {"CropHeight", 721, 4, FieldKind::F32},
        {"Included", 725, 2, FieldKind::Bool},
        {"UpperLeftSet", 727, 2, FieldKind::Bool},
        {"LowerRightSet", 729, 2, FieldKind::Bool},
    }};
};
static_assert(isPackedLayout(WizardChartLayout::kFields, WizardChartLayout::kSize));

// The most charts the wizard holds (the pictures of one source folder it offers).
inline constexpr int kMaxWizardCharts = 1000;

struct WizardChart {
    QString sourceFolder;   // trimmed, at most 555 characters
    QString sourceFileName; // trimmed, at most 150 characters
    float hoursFromHighWater = 0.0f;
    ChartCrop crop;
    bool included = false;
    bool upperLeftSet = false;
    bool lowerRightSet = false;

    friend bool operator==(const WizardChart&, const WizardChart&) = default;
};

QString wizardChartsPath(const QString& root);
// The wizard's charts in record order. FileDamaged when an offset is not a finite half hour in
// -13..+13 or a crop value is not finite; FileTooLarge when there are more than kMaxWizardCharts
// records.
Outcome<std::vector<WizardChart>> readWizardCharts(const QString& root);
// Written through the work record (atlasWorkFileReplacer, data/atlas_work_record.h).
Status writeWizardCharts(const QString& root, const std::vector<WizardChart>& charts,
                         const FileReplacer& replace = atlasWorkFileReplacer());

} // namespace zephrune
