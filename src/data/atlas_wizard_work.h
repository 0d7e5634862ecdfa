#pragma once

#include "data/atlas_build.h"
#include "data/atlas_files.h"
#include "engine/language.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The atlas wizard's work, below its windows: the work folder "Dossier Temporaire" of the atlas
// root with its two files (the reference port, "Harmoniques.dat", and the charts, "Répertoire
// Provisoire.dat", data/atlas_files.h), what each step does to the chart list, and the finish that
// turns the list into an atlas (data/atlas_build.h).
namespace zephrune {

// The work folder "<root>/Dossier Temporaire" is made only where nothing bears its name; a file
// or a link of that name (never followed) is not the program's and stays: the wizard cannot work
// while it is there (FileInTheWay, detail: its path), and the start names it.
bool isAtlasWorkInTheWay(const QString& root);

// Makes the work folder for a new atlas: an existing one (left by an interrupted run) keeps its
// other files but loses its two work files. FileInTheWay (isAtlasWorkInTheWay), FileUnwritable
// (detail: the path) when it cannot be made or cleared.
Status startNewAtlasWork(const QString& root);

// The edit's record of the copies it makes in the work folder, ".zephrune-edit-copies", UTF-8
// text: the line "Zephrune atlas edit copies 1"; the line "copying" (no copy bears its chart's
// name yet) or "renaming" (every temporary copy was made whole; the renames may have begun); then
// one line per chart, "<temporary copy name><TAB><chart file name>", the temporary copy being
// ".<chart file name>.zephrune-XXXXXX" (data/save_file.h). It is written whole and synced before
// any copy it lists is begun, and again before any copy is renamed to its chart's name.
inline constexpr const char* kAtlasEditCopiesName = ".zephrune-edit-copies";
QString atlasEditCopiesPath(const QString& root);

// The steps of the edit's work start, told to an observer (tests stop the process there).
enum class AtlasWorkStep {
    CopiesListed,   // the record lists every copy, "copying"
    PictureCopied,  // the temporary copy `index` (0-based) is whole
    RenamesListed,  // the record says "renaming"
    PictureRenamed, // the copy `index` bears its chart's name
    ChartsWritten,  // the chart work file is written: the work is ready
};
using AtlasWorkObserver = std::function<void(AtlasWorkStep step, int index)>;

// Makes the work folder for editing the listed atlas `name`: what the wizard put there is removed
// (removeAtlasWork), the record of the copies is written, every chart picture of the atlas is
// copied into it (the program's temporary copy of each, made new, then renamed to the chart's name,
// never over a file), and one work record per chart is written with its offset and crop, included,
// both corners placed. `progress(k, n)` before chart k of n. Nothing of the user's is touched: a
// file, folder or link already bearing the name of a chart, of the record, or of the work folder
// itself is FileInTheWay (detail: its path), and nothing is copied. On any failure what this run
// and the wizard put there is removed again and the atlas is untouched: RecordNotFound (the
// atlas's folder is missing), FileDamaged (its chart catalogue, or two charts of one file name),
// FileUnwritable (a copy, the record or the work file; detail: the path).
Status startAtlasEditWork(const QString& root, const QString& name,
                          const FileCopier& copy = plainFileCopier(),
                          const std::function<void(int k, int n)>& progress = {},
                          const AtlasWorkObserver& observe = {});

// Removes what the wizard put in its work folder, as the program's own records prove, and nothing
// else: its two work files and the program's temporary copies of them (and of the record), and
// the copies that the record of an edit lists: a temporary copy it lists (a name only the program
// gives), and a chart's name only once that copy was renamed to it (the record says "renaming"
// and the temporary copy is gone). The record goes last, once every copy it lists is gone. A record
// that cannot be read (damaged, or not the program's) stays, and so does every picture. Whatever
// else is there stays, whatever its name or bytes: a picture the user keeps there and chose in the
// wizard, a copy made by an earlier version (it kept no record), a file of a chart's name. The
// folder itself goes when that leaves it empty; a file or folder of the user's keeps it
// (atlasWorkLeftovers). A file or a link that bears the folder's name is left alone. True when
// every file of the wizard's is gone.
bool removeAtlasWork(const QString& root);

// The names in the work folder (sorted), when it is a folder: after removeAtlasWork, what is not
// the wizard's.
QStringList atlasWorkLeftovers(const QString& root);

// ---- The chart list (steps 2 to 4) -------------------------------------------------------------

// The first chart of the list that carries the offset of situation `situation` (0..52); nothing
// when none does.
std::optional<int> chartOfSituation(const std::vector<WizardChart>& charts, int situation);

// Step 2's "add the map": the picture `folder`/`fileName`, of natural size `pictureWidth` x
// `pictureHeight` twips, for situation `situation`. The situation's chart is rewritten in place
// when it has one (the caller asked first), otherwise a chart is appended; either way it is
// included, its crop is the whole picture and neither corner is placed.
void putChart(std::vector<WizardChart>& charts, int situation, const QString& folder,
              const QString& fileName, float pictureWidth, float pictureHeight);

// Step 2's ticks: includes or leaves out the situation's chart. False, nothing changed, when a
// situation without a chart is ticked.
bool setSituationIncluded(std::vector<WizardChart>& charts, int situation, bool included);

// The chart-list rows of steps 3 and 4: positions in `charts` of the included charts, one per
// offset, from -13 h to +13 h.
std::vector<int> includedChartRows(const std::vector<WizardChart>& charts);

// Step 3's "next": the first row (an index in `rows`) whose chart lacks its upper-left corner,
// else the first that lacks its lower-right corner; nothing when every chart has both.
struct MissingCorner {
    int row = 0;
    bool upperLeft = true;
};
std::optional<MissingCorner> firstMissingCorner(const std::vector<WizardChart>& charts,
                                                const std::vector<int>& rows);

// ---- The finish
// ----------------------------------------------------------------------------------

// The atlas the wizard's charts make: every included chart (the first of its offset), in list
// order, copied from its source under the chart name of `language` with `pad` (a blank for a new
// atlas, "0" for an edited one). `replacedName` as in AtlasBuild.
AtlasBuild wizardAtlasBuild(const std::vector<WizardChart>& charts, const QString& root,
                            const QString& name, const QString& referencePortName,
                            const QString& replacedName, Language language, ChartNamePad pad);

} // namespace zephrune
