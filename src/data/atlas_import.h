#pragma once

#include "data/atlas_build.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The atlas import, below its window: which folders may be a source, which atlases a source
// offers, whether one of them can be imported, and the build that copies it into the local root
// (data/atlas_build.h). Reading a source never writes to it: no file is created there, not even
// an empty catalogue. Everything read from the source is checked as a typed name would be, so a
// catalogue made elsewhere cannot make the import read or write outside the two roots.
namespace zephrune {

enum class ImportSourceCheck {
    Accepted,
    NotAtlasRoot, // the folder's name is neither "Cartes de courant" nor "Tidal Stream Maps"
    LocalRoot,    // the folder is the local atlas root itself
};
// `folder` as a source root for an import into `localRoot`.
ImportSourceCheck checkImportSource(const QString& folder, const QString& localRoot);

// The atlases a source root offers: the names of its catalogue that pass the name rules (a name
// repeated without regard to case counts once), sorted without regard to case; of a catalogue of
// more than 30 atlases, those of the first 30 records (listAtlasCatalogue). A missing catalogue
// offers none; an unreadable one is its reader's error (FileNotRegular for a FIFO or a device).
Outcome<QStringList> listImportableAtlases(const QString& sourceRoot);

enum class ImportAtlasProblem {
    None,
    NotListed,         // the source catalogue has no such atlas
    BadName,           // the name fails the name rules
    NoReferencePort,   // its catalogue record names no reference port
    FolderMissing,     // no atlas folder of that name in the source root
    CatalogueDamaged,  // its chart catalogue is refused by the reader
    NoChart,           // its chart catalogue is empty
    MixedCharts,       // neither all JPEG nor all bitmap pictures
    PictureMissing,    // a chart's picture is not a plain file of the atlas folder (detail)
    PictureUnreadable, // a chart's picture cannot be read as a picture (detail)
};

// Whether a file can be read as a picture. The window passes one made of the image reader.
using PictureCheck = std::function<bool(const QString& path)>;

struct ImportAnalysis {
    ImportAtlasProblem problem = ImportAtlasProblem::None;
    QString detail;            // the file concerned, when there is one
    QString name;              // as the source catalogue has it, trimmed
    QString referencePortName; // trimmed
    QString sourceFolder;      // the atlas's folder in the source root
    bool oldBitmapAtlas = false;
    // The charts in ascending order of offset (the chart list of the import window).
    std::vector<ChartCatalogueEntry> charts;

    bool ok() const { return problem == ImportAtlasProblem::None; }
};

// Checks the atlas `name` of the source root: its record, its folder, its chart catalogue and
// every picture it names.
ImportAnalysis analyseImportAtlas(const QString& sourceRoot, const QString& name,
                                  const PictureCheck& readable);

// The local atlas that importing `name` would overwrite: the catalogue's name equal to it without
// regard to case (a second folder differing only in case would clash on some file systems);
// empty when none.
QString importConflict(const std::vector<AtlasCatalogueEntry>& localCatalogue, const QString& name);

// The build that imports an analysed atlas (ok()) into `localRoot`, replacing the listed atlas
// `replacedName` when it is not empty. Bitmap charts become JPEG pictures named with "jpg" in
// place of their last three characters.
AtlasBuild importBuild(const ImportAnalysis& analysis, const QString& localRoot,
                       const QString& replacedName);

} // namespace zephrune
