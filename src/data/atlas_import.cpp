/*
 * Checks a folder offered as a source of tidal-stream atlases, lists the atlases it holds and
 * judges whether each one can be copied into the local root. The steps run in order:
 * checkImportSource accepts the source root, listImportableAtlases offers names, and
 * analyseImportAtlas reads the chosen atlas's catalogue entry, chart catalogue and pictures into
 * an ImportAnalysis. importConflict then finds a local atlas the copy would replace, and
 * importBuild turns the analysis into an AtlasBuild for the local root. Nothing here writes a
 * file.
 */
#include "data/atlas_import.h"

#include "data/atlas_names.h"
#include "engine/atlas_situations.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace zephrune {

namespace {

// Resolves links when the path exists. For a missing path the canonical path is empty, so it falls
// back to the cleaned absolute path; two spellings of one folder then still compare equal.
QString cleanImportPath(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

// The folder must end in one of the root names (case counts). Importing from the local root itself
// is refused, so an atlas is never copied onto itself.
ImportSourceCheck checkImportSource(const QString& folder, const QString& localRoot) {
    if (!isAtlasRootPath(folder)) {
        return ImportSourceCheck::NotAtlasRoot;
    }
    if (!localRoot.trimmed().isEmpty() &&
        cleanImportPath(folder).compare(cleanImportPath(localRoot.trimmed()),
                                        Qt::CaseInsensitive) == 0) {
        return ImportSourceCheck::LocalRoot;
    }
    return ImportSourceCheck::Accepted;
}

// A damaged or unreadable source catalogue fails the whole list with its reading error. Names
// refused by checkAtlasName are dropped rather than failing the list.
Outcome<QStringList> listImportableAtlases(const QString& sourceRoot) {
    const auto catalogue = listAtlasCatalogue(sourceRoot);
    if (!catalogue) {
        return Outcome<QStringList>::failure(catalogue.error(), catalogue.detail());
    }
    QStringList names;
    for (const AtlasCatalogueEntry& atlas : catalogue->atlases) {
        // Each name is checked against the names already kept, so a later record's name is judged
        // against the earlier ones.
        const AtlasNameCheck check = checkAtlasName(atlas.name, names);
        if (check.ok()) {
            names.push_back(check.name);
        }
    }
    // The sort is stable and ignores case, so names equal but for case keep their catalogue order.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

ImportAnalysis analyseImportAtlas(const QString& sourceRoot, const QString& name,
                                  const PictureCheck& readable) {
    ImportAnalysis analysis;
    analysis.name = name.trimmed();
    // Every refusal clears the charts gathered so far, so a refused analysis never carries a
    // partial chart list.
    auto refuse = [&](ImportAtlasProblem problem, QString detail = {}) {
        analysis.problem = problem;
        analysis.detail = std::move(detail);
        analysis.charts.clear();
        return analysis;
    };
    if (!checkAtlasName(analysis.name, {}).ok()) {
        return refuse(ImportAtlasProblem::BadName);
    }
    const auto catalogue = listAtlasCatalogue(sourceRoot);
    if (!catalogue) {
        // Detail is the catalogue path. A catalogue that reads but lacks the name is NotListed
        // with no detail.
        return refuse(ImportAtlasProblem::NotListed, atlasCataloguePath(sourceRoot));
    }
    const std::vector<AtlasCatalogueEntry>& atlases = catalogue->atlases;
    const auto record =
        std::find_if(atlases.begin(), atlases.end(),
                     [&](const AtlasCatalogueEntry& atlas) { return atlas.name == analysis.name; });
    if (record == atlases.end()) {
        return refuse(ImportAtlasProblem::NotListed);
    }
    analysis.referencePortName = record->referencePortName.trimmed();
    if (analysis.referencePortName.isEmpty()) {
        return refuse(ImportAtlasProblem::NoReferencePort);
    }
    const Outcome<QString> folder = atlasFolderPath(sourceRoot, analysis.name);
    // A name atlasFolderPath refuses, for example one resolving outside the root, reports the bare
    // name as detail, since there is no path.
    if (!folder || !QFileInfo(*folder).isDir()) {
        return refuse(ImportAtlasProblem::FolderMissing, folder ? *folder : analysis.name);
    }
    analysis.sourceFolder = *folder;
    const auto charts = readChartCatalogue(*folder);
    if (!charts) {
        return refuse(ImportAtlasProblem::CatalogueDamaged, chartCataloguePath(*folder));
    }
    if (charts->empty()) {
        return refuse(ImportAtlasProblem::NoChart);
    }
    // An empty list was refused above, so these two tests settle JPEG, all-bitmap or mixed.
    if (allChartsAreJpeg(*charts)) {
        analysis.oldBitmapAtlas = false;
    } else if (isOldAtlas(*charts)) {
        analysis.oldBitmapAtlas = true;
    } else {
        return refuse(ImportAtlasProblem::MixedCharts);
    }
    std::vector<SituatedChart> situated;
    for (const ChartCatalogueEntry& chart : *charts) {
        situated.push_back({chart.hoursFromHighWater, true});
    }
    // Charts are checked and kept in the order chartRowsByOffset gives, not in record order.
    for (int position : chartRowsByOffset(situated, false)) {
        const ChartCatalogueEntry& chart = (*charts)[position];
        const QString path = *folder + QLatin1Char('/') + chart.fileName;
        // The directory listing is matched exactly, so a file that differs only in case from the
        // catalogue name is refused.
        const QFileInfo info(path);
        // Exactly that name, a plain file, not a link to somewhere else.
        if (!isSafeAtlasPathPart(chart.fileName) || !info.isFile() || info.isSymLink() ||
            !QDir(*folder)
                 .entryList(QDir::Files | QDir::Hidden | QDir::System)
                 .contains(chart.fileName)) {
            return refuse(ImportAtlasProblem::PictureMissing, path);
        }
        // A missing picture checker refuses every chart as unreadable.
        if (!readable || !readable(path)) {
            return refuse(ImportAtlasProblem::PictureUnreadable, path);
        }
        analysis.charts.push_back(chart);
    }
    if (analysis.charts.size() != charts->size()) {
        // Every record has its own offset (the reader refuses repeats): none may be left aside.
        return refuse(ImportAtlasProblem::CatalogueDamaged, chartCataloguePath(*folder));
    }
    return analysis;
}

// Compares against the trimmed name, ignoring case, and returns the local spelling. An empty
// string means no conflict.
QString importConflict(const std::vector<AtlasCatalogueEntry>& localCatalogue,
                       const QString& name) {
    for (const AtlasCatalogueEntry& atlas : localCatalogue) {
        if (atlas.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            return atlas.name;
        }
    }
    return {};
}

// The charts of `replacedName` are not read here; it is only passed on to the build.
AtlasBuild importBuild(const ImportAnalysis& analysis, const QString& localRoot,
                       const QString& replacedName) {
    AtlasBuild build;
    build.root = localRoot;
    build.name = analysis.name;
    build.referencePortName = analysis.referencePortName;
    build.replacedName = replacedName;
    for (const ChartCatalogueEntry& chart : analysis.charts) {
        AtlasChartSource source;
        source.sourcePath = analysis.sourceFolder + QLatin1Char('/') + chart.fileName;
        // A bitmap keeps its own file as source, while its catalogue name becomes the JPEG's. For
        // example, "PM+ 5heures 30.bmp" loses "bmp" and becomes "PM+ 5heures 30.jpg".
        source.fromBitmap = analysis.oldBitmapAtlas;
        source.chart = chart;
        if (analysis.oldBitmapAtlas) {
            source.chart.fileName = convertedChartName(chart.fileName);
        }
        build.charts.push_back(source);
    }
    return build;
}

} // namespace zephrune
