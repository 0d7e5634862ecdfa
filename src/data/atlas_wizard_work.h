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

// A file set aside from a name the wizard gives: the name it bore and the one it bears now, both
// in `folder`.
struct SetAsideFile {
    QString folder;
    QString formerName;
    QString keptName;

    friend bool operator==(const SetAsideFile&, const SetAsideFile&) = default;
};

// What setAsideAtlasWorkInTheWay set aside, even when a later file could not be, and how it ended.
struct AtlasWorkSetAside {
    std::vector<SetAsideFile> files;
    Status status = success();
};

// The highest number of a kept name: a name with every number up to it taken is given up.
inline constexpr int kMaxKeptFileNumber = 999;

// The name under which a file that bore `name` is set aside, `number` from 1 to
// kMaxKeptFileNumber: "<name>.zephrune-kept-<number>", without the leading dot of a hidden name so
// that the user sees the file ("Harmoniques.dat.zephrune-kept-1", "zephrune-edit-copies.zephrune-
// kept-2"). A name the program gives no file of its own, and that no clean-up of its removes.
QString keptFileName(const QString& name, int number);

// Before the wizard's work starts (startNewAtlasWork, startAtlasEditWork), what would keep it from
// starting and is not proven the wizard's is set aside in the work folder: once removeAtlasWork
// took what the record proves the wizard's, whatever bears the name of the record (a record that
// cannot be read: a link, a FIFO, a file too large, names of paths), of a work file (one the record
// does not prove the wizard's, as after the folder was copied away and back), or of one of
// `chartNames` (the pictures an edit copies there) is renamed to the first free keptFileName (never
// over a file, never deleted; a link is renamed, never followed). A file or a link bearing the work
// folder's name is left to the start's refusal (isAtlasWorkInTheWay). The files set aside, in that
// order; the status is FileInTheWay (detail: the path) when every kept name of a file is taken,
// FileUnwritable (detail: the path) when it cannot be renamed; the files set aside before stay
// set aside. `observe` is told of each file set aside (FileSetAside).
AtlasWorkSetAside setAsideAtlasWorkInTheWay(const QString& root, const QStringList& chartNames = {},
                                            const AtlasWorkObserver& observe = {});

// Makes the work folder for a new atlas: what the wizard put there is removed (removeAtlasWork).
// FileInTheWay (isAtlasWorkInTheWay; or a file of the name of a work file or of the record that is
// not the wizard's, detail: its path), FileUnwritable (detail: the path) when it cannot be made or
// cleared.
Status startNewAtlasWork(const QString& root);

// Makes the work folder for editing the listed atlas `name`: what the wizard put there is removed
// (removeAtlasWork), the record (data/atlas_work_record.h) lists the name of every chart, every
// chart picture of the atlas is copied into the program's temporary copy of it, made new, the
// record then lists each copy's file, and each is renamed to its chart's name (never over a file);
// then one work record per chart is written with its offset and crop, included, both corners
// placed. `progress(k, n)` before chart k of n; `observe` is told each step. Nothing of the user's
// is touched: a file, folder or link already bearing the name of a chart, of a work file, of the
// record, or of the work folder itself is FileInTheWay (detail: its path), and nothing is copied.
// On any failure what this run and the wizard put there is removed again and the atlas is
// untouched: RecordNotFound (the atlas's folder is missing), FileDamaged (its chart catalogue, or
// two charts of one file name), FileUnwritable (a copy, the record or the work file; detail: the
// path). startNewAtlasWork and setAsideAtlasWorkInTheWay are each one step (files/end_gate.h,
// WholeStep): made whole once begun; refused as they begin once the end was asked, when they do
// nothing and tell ProgramEnding (detail: the root). This one is refused so as it begins, and its
// long part, the copying of the pictures, is no step: the end asked meanwhile abandons it before
// the next picture, what this run put in the work folder goes, and ProgramEnding is told; the
// work folder made and its record written, and the copies named and the work file written, are
// each a whole step.
Status startAtlasEditWork(const QString& root, const QString& name,
                          const FileCopier& copy = plainFileCopier(),
                          const std::function<void(int k, int n)>& progress = {},
                          const AtlasWorkObserver& observe = {});

// Removes what the wizard put in its work folder, as its record proves (data/atlas_work_record.h),
// and nothing else: a name the record lists goes only while the file there is the very file the
// record lists under it (its work files, the pictures an edit copied), and the program's temporary
// copies of the names it lists, of the work files and of the record go by their name. The record
// goes last, once every file it proves the wizard's is gone. A record that cannot be read (damaged,
// or not the program's) stays, and so does every file. An earlier version's record, which tells no
// file, goes with its temporary copies; the pictures it names stay. Whatever else is there stays,
// whatever its name or bytes: a file of the user's bearing a work file's or a chart's name, a copy
// the user put in place of the program's, a picture the user keeps there and chose in the wizard.
// The folder itself goes when that leaves it empty; a file or folder of the user's keeps it
// (atlasWorkLeftovers names them). A file or a link that bears the folder's name is left alone.
// True when every file the record proves the wizard's is gone.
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
