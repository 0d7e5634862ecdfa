#pragma once

#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/change_journal.h"
#include "data/record_file.h"

#include <QString>

#include <functional>
#include <vector>

// Writing a whole atlas into the atlas root: the finish of the atlas wizard (a new atlas, an
// edited one) and the atlas import. The change is journalled in the root (data/change_journal.h):
// the atlas is first built complete in a fresh hidden folder of the root, the build's own
// (pictures, then its chart catalogue, all synced): the long preparation, which the program's end
// abandons between two charts (files/end_gate.h), the folder removed. Then the publication, one
// short whole step: the journal commits the change, an atlas it replaces is moved aside, the new
// one takes its name, the atlas catalogue is replaced, and the old atlas goes. So a failure at any
// step leaves the root as it was (the old atlas whole and listed, no half-built folder, the
// catalogue unchanged, and no folder that this run did not create is ever removed), and a process
// stopped at any point leaves a root that the next start (recoverAtlasRoot) brings back to the old
// atlases or to the new ones.
namespace zephrune {

// Copies the file `from` to `to` (which does not exist). Injectable so that tests can make a copy
// fail; the program uses `plainFileCopier`, which copies a regular file of at most
// kMaxPictureFileBytes only (data/record_file.h).
using FileCopier = std::function<bool(const QString& from, const QString& to)>;
const FileCopier& plainFileCopier();

// Writes the JPEG file `to` from the picture file `from` (an old atlas's bitmap) and reads it back;
// true when the JPEG was written and reads as a picture. The import passes one made of the
// platform's JPEG converter at its default quality.
using JpegWriter = std::function<bool(const QString& from, const QString& to)>;

// One chart of the atlas to write.
struct AtlasChartSource {
    QString sourcePath;        // the picture to take (a file; never written to)
    bool fromBitmap = false;   // the source is a bitmap: a JPEG is written from it
    ChartCatalogueEntry chart; // offset, crop and the file name it takes in the atlas folder
};

struct AtlasBuild {
    QString root;              // the atlas root
    QString name;              // the atlas's name (trimmed), also its folder's name
    QString referencePortName; // trimmed
    // Empty for a new atlas. Otherwise the listed atlas that the new one replaces (the edited
    // atlas's name before the edit; the local atlas an import overwrites): its folder and its
    // catalogue record go only once the new atlas is complete.
    QString replacedName;
    // False when `replacedName` is an atlas folder of the root that the catalogue does not name
    // (findUnlistedAtlases): its folder is replaced the same way and the new atlas is added to
    // the catalogue.
    bool replacedIsListed = true;
    std::vector<AtlasChartSource> charts;
};

enum class AtlasBuildError {
    None,
    NoChart,             // an atlas needs at least one chart
    BadChart,            // a chart's offset, crop or file name would be refused by the reader
    BadName,             // the name is not a safe folder name, or the root is blank
    NameTaken,           // a new atlas whose name the catalogue already lists (any case)
    NotListed,           // the atlas to replace is not in the catalogue (an unlisted one: it is,
                         // or its folder is missing)
    FolderExists,        // a folder of that name exists in the root, listed by no atlas
    CatalogueFull,       // a new atlas in a catalogue of 30
    CatalogueOverFull,   // a catalogue of more than 30 (made elsewhere): it is not changed
    CatalogueUnreadable, // (detail: the catalogue's path)
    CopyFailed,          // a picture could not be copied (detail: the source)
    ConversionFailed,    // a bitmap could not be converted or read back (detail: the source)
    WriteFailed,    // the build folder, the chart catalogue or the atlas catalogue (detail: path)
    SwapFailed,     // the new atlas could not take its name (detail: the path)
    RollbackFailed, // a failure could not be undone completely (detail: what is left where)
    ProgramEnding,  // the program's end was asked (files/end_gate.h) before the publication
                    // began: refused as it began, or its preparation abandoned between two
                    // charts; the root is as it was (the build's folder removed)
};

struct AtlasBuildResult {
    AtlasBuildError error = AtlasBuildError::None;
    QString detail;
    // The replaced atlas's folder could not be deleted after the swap: it is left under this
    // hidden name in the root (the new atlas is complete and listed).
    QString leftOver;
    // WriteFailed, SwapFailed: the system's reason for the failed write, when it gave one.
    SystemCause cause = SystemCause::Unknown;
    bool ok() const { return error == AtlasBuildError::None; }
};

struct AtlasBuildSeams {
    FileCopier copy = plainFileCopier();
    JpegWriter convert; // needed only for bitmap sources; without it they fail to convert
    FileReplacer replace = atomicFileReplacer(); // the chart and atlas catalogues
    // Called before chart k (1-based) of n is taken, and once with (n + 1, n) once every chart
    // and the chart catalogue are in the build's folder, before the publication. The window's
    // progress takes the end's requests there: an end asked by then stops the build.
    std::function<void(int k, int n)> progress;
    // Told of each step of the journalled change (tests stop the process there).
    ChangeStepObserver observe;
};

// Writes the atlas `build` as the header says. The charts are written in the order given, as
// chart records 1, 2, ...; the atlas catalogue is then appended to (new) or has its record
// replaced (replacement), and sorted. The new atlas's files are made writable.
AtlasBuildResult buildAtlas(const AtlasBuild& build, const AtlasBuildSeams& seams = {});

// ---- An old atlas converted ------------------------------------------------------------------

// What the conversion of an old atlas calls, injectable for tests.
struct AtlasConversionSeams {
    JpegWriter convert;                  // a bitmap chart to its JPEG; without it nothing converts
    FileCopier copy = plainFileCopier(); // the atlas's other files, to the new folder
    FileReplacer replace = atomicFileReplacer(); // the chart catalogue, in the new folder
    // Told as the bitmap chart `name` begins converting (an end asked by then stops the
    // conversion, as the build's progress does), and once its JPEG `written` is made.
    std::function<void(const QString& name)> converting;
    std::function<void(const QString& name, const QString& written)> converted;
    // Told once every chart is converted and the new folder is complete, before the publication.
    std::function<void()> publishing;
    ChangeStepObserver observe; // each step of the journalled change (tests stop the process there)
};

enum class AtlasConversionError {
    None,
    CatalogueUnreadable, // the chart catalogue cannot be read (detail: its path)
    NotOnlyFiles,        // the atlas folder holds something else than files (detail: its path)
    ConversionFailed,    // a bitmap could not be converted (detail: its name)
    CopyFailed,          // another file of the atlas could not be copied (detail: its name)
    WriteFailed,         // the new folder or its catalogue, or the change (detail: the path)
    RollbackFailed,      // the change could not be undone; its journal stays for the next start
    ProgramEnding,       // the program's end was asked before the publication began: abandoned,
                         // the atlas as it was (the new folder removed)
};

struct AtlasConversionResult {
    AtlasConversionError error = AtlasConversionError::None;
    QString detail;
    QStringList converted;     // the bitmaps converted (their names), the catalogue's order
    bool oldFilesLeft = false; // converted, but the old folder could not be removed (the next
                               // start removes what is left of it)
    bool ok() const { return error == AtlasConversionError::None; }
};

// Converts the old atlas of `atlasFolder` (a folder directly in its root) to JPEG charts, as one
// change journalled in the root, shaped as buildAtlas: the preparation builds the new atlas
// complete in a fresh hidden folder of the root (".atlas-build-*": every bitmap chart of the
// catalogue converted to its JPEG, jpegFileOfBitmapChart; every other file of the atlas copied;
// the catalogue with the converted names, convertedChartName), which the program's end abandons
// between two charts, its folder removed (a process stopped there leaves it to recoverAtlasRoot).
// Then the publication, one short whole step (files/end_gate.h): the atlas folder is put aside
// (kDeletedAtlasPrefix), the new folder takes its name, and the folder put aside goes. A failure
// at any step leaves the atlas folder byte for byte as it was; a process stopped at any point
// leaves a root that the next start (recoverAtlasRoot) brings back to the old atlas or the new
// one, with nothing else left. The atlas catalogue of the root is not changed (the name stays).
AtlasConversionResult convertOldAtlas(const QString& atlasFolder,
                                      const AtlasConversionSeams& seams);

// ---- The root at start --------------------------------------------------------------------------

// What the start found in the atlas root.
struct AtlasRootRecovery {
    // An atlas change a stopped process left unfinished, completed or undone (Failed: its journal
    // stays, and nothing else of the root is touched).
    ChangeRecovery change;
    // What stopped runs left, removed now, names relative to the root: the build folders of builds
    // stopped before their journal (".atlas-build-*"), what is left of an atlas put aside whose
    // removal was stopped, a deleted atlas's folder that could not be removed (".atlas-deleted-*"),
    // the copy of a catalogue write stopped just before its rename (removeInterruptedSaves), and
    // the wizard's work folder when `removeWork` (removeAtlasWork: its name is given when the
    // folder went).
    QStringList removed;
    // When `removeWork`: what was left in the wizard's work folder because it is not the wizard's
    // (atlasWorkLeftovers), names relative to the work folder; the folder stays with them.
    QStringList keptInWork;
    // When `removeWork`: a file or a link (not a folder) bears the work folder's name; it is not
    // the wizard's and stays (isAtlasWorkInTheWay), and the wizard cannot work while it is there.
    bool workInTheWay = false;
    // Whole atlases that a change no journal describes had put aside (".atlas-replaced-*"): each
    // is given back under the name of a listed atlas whose folder is missing, else under its own
    // name without the dot (findUnlistedAtlases then offers it). The names they took.
    QStringList restored;
};

// Completes or undoes an interrupted atlas change of `root`, then clears what stopped runs left
// (see AtlasRootRecovery; the wizard's work folder only when `removeWork`, as at start, when no
// wizard runs). Nothing is done for a blank root or one that is not a folder, and nothing but the
// journal's own recovery when it fails. Run before the catalogue is read.
AtlasRootRecovery recoverAtlasRoot(const QString& root, bool removeWork);

// The folders of `root` that hold a complete atlas the catalogue does not name: a folder directly
// in the root (not hidden, not the work folder, not a link) whose name is a valid atlas name, whose
// chart catalogue reads with at least one chart, and whose every chart picture is a file there.
// Sorted by name; none when the catalogue cannot be read or already lists 30 atlases.
QStringList findUnlistedAtlases(const QString& root);

} // namespace zephrune
