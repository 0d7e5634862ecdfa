#pragma once

// The atlas commands as the program runs them, on a small root made in a folder of the test's
// own, and what is wrong with a root after them: shared by the kill tests of the atlas changes.
#include "data/atlas_build.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/atlas_import.h"
#include "data/atlas_tree.h"
#include "data/atlas_wizard_work.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace zephrune::test {

// A root with two listed atlases ("alpha" of two charts, "Zulu" of one), four source pictures
// beside it, and a second root holding an atlas to import ("Iroise"). Pictures are
// `pictureBytes` long, so that copying them takes a measurable time.
class AtlasCommands {
public:
    explicit AtlasCommands(const QString& top, int pictureBytes = 64)
        : m_root(top + QStringLiteral("/Tidal Stream Maps")),
          m_scans(top + QStringLiteral("/scans")),
          m_source(top + QStringLiteral("/stick/Cartes de courant")), m_pictureBytes(pictureBytes) {
    }

    // Makes the roots and pictures; false when a file could not be written.
    bool make() const {
        bool made = makeAtlas(m_root, QStringLiteral("alpha"), {-1.0f, 2.5f}) &&
                    makeAtlas(m_root, QStringLiteral("Zulu"), {0.0f}) &&
                    writeAtlasCatalogue(m_root, {{"Zulu", "Brest"}, {"alpha", "Cherbourg"}}).ok();
        for (int i = 0; i < 4; ++i) {
            writeBytes(m_scans + QStringLiteral("/scan%1.jpg").arg(i),
                       picture("scan " + std::to_string(i)));
        }
        made = made && makeAtlas(m_source, QStringLiteral("Iroise"), {-3.0f, 0.0f, 3.0f}) &&
               writeAtlasCatalogue(m_source, {{"Iroise", "Le Conquet"}}).ok();
        return made;
    }

    const QString& root() const { return m_root; }

    bool makeAtlas(const QString& root, const QString& name, std::vector<float> hours) const {
        std::vector<ChartCatalogueEntry> charts;
        for (const float h : hours) {
            const QString file = streamChartFileName(h, Language::English, ChartNamePad::Blank);
            writeBytes(root + QLatin1Char('/') + name + QLatin1Char('/') + file,
                       picture((name + QLatin1Char(' ') + file).toStdString()));
            charts.push_back({h, {0, 300, 0, 200}, file});
        }
        return writeChartCatalogue(root + QLatin1Char('/') + name, charts).ok();
    }

    // The wizard's charts: the four scans at -2, 0, 1.5 and 13 hours.
    std::vector<WizardChart> scans() const {
        std::vector<WizardChart> charts;
        const float hours[] = {-2.0f, 0.0f, 1.5f, 13.0f};
        for (int i = 0; i < 4; ++i) {
            WizardChart chart;
            chart.sourceFolder = m_scans;
            chart.sourceFileName = QStringLiteral("scan%1.jpg").arg(i);
            chart.hoursFromHighWater = hours[i];
            chart.crop = {0, 500, 0, 400};
            chart.included = true;
            charts.push_back(chart);
        }
        return charts;
    }

    // A new atlas "Brest" of the four scans, from the wizard's work to its clean-up. `work` is told
    // of the steps of the work file's write.
    bool newAtlas(const AtlasBuildSeams& seams = {}, const AtlasWorkObserver& work = {}) const {
        if (!startNewAtlasWork(m_root) ||
            !writeWizardCharts(m_root, scans(), atlasWorkFileReplacer(work))) {
            return false;
        }
        const bool built = buildAtlas(wizardAtlasBuild(scans(), m_root, QStringLiteral("Brest"),
                                                       QStringLiteral("Brest"), {},
                                                       Language::French, ChartNamePad::Blank),
                                      seams)
                               .ok();
        return removeAtlasWork(m_root) && built;
    }

    // "alpha" edited under the new name "Alpha Nord": its first chart dropped, a scan added.
    // `work` is told of the steps of the work's start.
    bool editAtlas(const AtlasBuildSeams& seams = {}, const AtlasWorkObserver& work = {}) const {
        if (!startAtlasEditWork(m_root, QStringLiteral("alpha"), plainFileCopier(), {}, work)) {
            return false;
        }
        auto charts = readWizardCharts(m_root);
        if (!charts) {
            return false;
        }
        charts->front().included = false;
        charts->push_back(scans()[1]);
        const bool built =
            buildAtlas(wizardAtlasBuild(*charts, m_root, QStringLiteral("Alpha Nord"),
                                        QStringLiteral("Cherbourg"), QStringLiteral("alpha"),
                                        Language::French, ChartNamePad::Zero),
                       seams)
                .ok();
        return removeAtlasWork(m_root) && built;
    }

    // The user's files in the wizard's work folder that keep the edit of "alpha" from starting: a
    // record naming a path, files of the two work files' names and of alpha's first chart's name.
    // Gives their names and bytes.
    std::map<QString, QByteArray> putWorkInTheWay() const {
        const QString work = atlasWorkFolderPath(m_root);
        const std::map<QString, QByteArray> files{
            {QLatin1String(kAtlasEditCopiesName),
             QByteArray("Zephrune atlas work files 2\n../alpha/x.jpg\n")},
            {QStringLiteral("Harmoniques.dat"), QByteArray("my port")},
            {QString::fromUtf8("Répertoire Provisoire.dat"), QByteArray("my list")},
            {streamChartFileName(-1.0f, Language::English, ChartNamePad::Blank),
             QByteArray("my copy of a chart")},
        };
        for (const auto& [name, bytes] : files) {
            writeBytes(work + QLatin1Char('/') + name, bytes.toStdString());
        }
        return files;
    }

    // The edit of "alpha" as the wizard runs it over a work folder holding files of the user's:
    // they are set aside first (`work` is told of each), then the edit runs.
    bool editAtlasSettingAside(const AtlasBuildSeams& seams = {},
                               const AtlasWorkObserver& work = {}) const {
        QStringList names;
        const auto charts = readChartCatalogue(m_root + QStringLiteral("/alpha"));
        if (!charts) {
            return false;
        }
        for (const ChartCatalogueEntry& chart : *charts) {
            names << chart.fileName;
        }
        return setAsideAtlasWorkInTheWay(m_root, names, work).status.ok() && editAtlas(seams, work);
    }

    // "Iroise" imported from a stick.
    bool importAtlas(const AtlasBuildSeams& seams = {}) const {
        const ImportAnalysis analysis = analyseImportAtlas(m_source, QStringLiteral("Iroise"),
                                                           [](const QString&) { return true; });
        return analysis.ok() && buildAtlas(importBuild(analysis, m_root, {}), seams).ok();
    }

    // "alpha" deleted: its folder and its record.
    bool deleteAlpha(const FileReplacer& replace = atomicFileReplacer(),
                     const ChangeStepObserver& observe = {}) const {
        return deleteAtlas(m_root, QStringLiteral("alpha"), replace, observe).ok();
    }

    // What is wrong with the root: a listed atlas that is not whole, a folder nothing lists,
    // anything hidden, the work folder.
    std::vector<std::string> problems() const {
        std::vector<std::string> found;
        const auto catalogue = readAtlasCatalogue(m_root);
        if (!catalogue) {
            return {"the catalogue does not read"};
        }
        QStringList listed;
        for (const AtlasCatalogueEntry& atlas : *catalogue) {
            listed << atlas.name;
            const QString folder = m_root + QLatin1Char('/') + atlas.name;
            const auto charts = readChartCatalogue(folder);
            if (!charts || charts->empty()) {
                found.push_back(atlas.name.toStdString() + " has no chart catalogue");
                continue;
            }
            for (const ChartCatalogueEntry& chart : *charts) {
                if (!QFileInfo(folder + QLatin1Char('/') + chart.fileName).isFile()) {
                    found.push_back(atlas.name.toStdString() + " lacks " +
                                    chart.fileName.toStdString());
                }
            }
        }
        for (const QString& name :
             QDir(m_root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name.startsWith(QLatin1Char('.'))) {
                found.push_back(name.toStdString() + " left behind");
            } else if (QFileInfo(m_root + QLatin1Char('/') + name).isDir() &&
                       !listed.contains(name)) {
                found.push_back(name.toStdString() + " is listed by nothing");
            }
        }
        return found;
    }

private:
    std::string picture(const std::string& text) const {
        std::string bytes = text;
        bytes.resize(std::max<std::size_t>(bytes.size(), static_cast<std::size_t>(m_pictureBytes)),
                     '.');
        return bytes;
    }

    QString m_root;
    QString m_scans;
    QString m_source;
    int m_pictureBytes;
};

// Puts the tree of `folder` back to `tree` (as treeOf gives it) exactly.
inline void restoreTree(const QString& folder, const std::map<QString, QByteArray>& tree) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const auto& [name, bytes] : tree) {
        if (bytes == "<dir>") {
            QDir().mkpath(folder + QLatin1Char('/') + name);
        }
    }
    for (const auto& [name, bytes] : tree) {
        if (bytes != "<dir>") {
            writeBytes(folder + QLatin1Char('/') + name, bytes.toStdString());
        }
    }
}

} // namespace zephrune::test
