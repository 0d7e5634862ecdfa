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

// Makes the work folder for a new atlas: an existing one (left by an interrupted run) keeps its
// other files but loses its two work files. FileUnwritable (detail: the path) when it cannot be
// made or cleared.
Status startNewAtlasWork(const QString& root);

// Makes the work folder for editing the listed atlas `name`: what the wizard put there is removed
// (removeAtlasWork), every chart picture of the atlas is copied into it under its own name (through
// the program's temporary copy of it, data/save_file.h, renamed when whole, never over a file), and
// one work record per chart is written with its offset and crop, included, both corners placed.
// `progress(k, n)` before chart k of n. On any failure what this run and the wizard put there is
// removed again and the atlas is untouched: RecordNotFound (the atlas's folder is missing),
// FileDamaged (its chart catalogue), FileUnwritable (a copy, a file of a chart's name already
// there, or the work file; detail: the path).
Status startAtlasEditWork(const QString& root, const QString& name,
                          const FileCopier& copy = plainFileCopier(),
                          const std::function<void(int k, int n)>& progress = {});

// Removes what the wizard puts in its work folder, and nothing else: its two work files, the
// program's temporary copies of them and of JPEG or bitmap chart pictures (a copy an edit was
// making when it stopped), and the chart pictures an edit copied there (a JPEG or
// bitmap file that the chart work file lists as taken from the work folder, or that holds the very
// bytes of the chart of that name of a listed atlas). The folder itself goes when that leaves it
// empty; a file or folder of the user's keeps it (atlasWorkLeftovers). A link of that name is
// removed, never followed. True when every file of the wizard's is gone.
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
