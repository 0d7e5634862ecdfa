#pragma once

#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/record_file.h"

#include <QString>

#include <functional>
#include <vector>

// Writing a whole atlas into the atlas root: the finish of the atlas wizard (a new atlas, an
// edited one) and the atlas import. An atlas is always built complete in a fresh hidden folder of
// the root first (pictures, then its chart catalogue); only then does it take its name, and only
// then is the atlas catalogue changed. An atlas it replaces is moved aside, not deleted, until the
// new one is in place and listed. So a failure at any step leaves the root as it was: the old
// atlas whole and listed, no half-built folder, the catalogue unchanged, and no folder that this
// run did not create is ever removed.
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
    std::vector<AtlasChartSource> charts;
};

enum class AtlasBuildError {
    None,
    NoChart,             // an atlas needs at least one chart
    BadChart,            // a chart's offset, crop or file name would be refused by the reader
    BadName,             // the name is not a safe folder name, or the root is blank
    NameTaken,           // a new atlas whose name the catalogue already lists (any case)
    NotListed,           // the atlas to replace is not in the catalogue
    FolderExists,        // a folder of that name exists in the root, listed by no atlas
    CatalogueFull,       // a new atlas in a catalogue of 30
    CatalogueOverFull,   // a catalogue of more than 30 (made elsewhere): it is not changed
    CatalogueUnreadable, // (detail: the catalogue's path)
    CopyFailed,          // a picture could not be copied (detail: the source)
    ConversionFailed,    // a bitmap could not be converted or read back (detail: the source)
    WriteFailed,    // the build folder, the chart catalogue or the atlas catalogue (detail: path)
    SwapFailed,     // the new atlas could not take its name (detail: the path)
    RollbackFailed, // a failure could not be undone completely (detail: what is left where)
};

struct AtlasBuildResult {
    AtlasBuildError error = AtlasBuildError::None;
    QString detail;
    // The replaced atlas's folder could not be deleted after the swap: it is left under this
    // hidden name in the root (the new atlas is complete and listed).
    QString leftOver;
    bool ok() const { return error == AtlasBuildError::None; }
};

struct AtlasBuildSeams {
    FileCopier copy = plainFileCopier();
    JpegWriter convert; // needed only for bitmap sources; without it they fail to convert
    FileReplacer replace = atomicFileReplacer(); // the chart and atlas catalogues
    // Called before chart k (1-based) of n is taken, and once with (n + 1, n) at the end.
    std::function<void(int k, int n)> progress;
};

// Writes the atlas `build` as the header says. The charts are written in the order given, as
// chart records 1, 2, ...; the atlas catalogue is then appended to (new) or has its record
// replaced (replacement), and sorted. The new atlas's files are made writable.
AtlasBuildResult buildAtlas(const AtlasBuild& build, const AtlasBuildSeams& seams = {});

} // namespace zephrune
