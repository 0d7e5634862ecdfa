#include "data/atlas_wizard_work.h"

#include "data/atlas_catalogue.h"
#include "data/change_journal.h"
#include "data/save_file.h"
#include "engine/atlas_situations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zephrune {

namespace {

Status unwritable(const QString& path) {
    return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
}

// The work folder as a real folder of the root: made when missing; a file or a link of that name
// is removed first (a link is never followed).
bool makeWorkFolder(const QString& work) {
    const QFileInfo info(work);
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        if (!QFile::remove(work)) {
            return false;
        }
    }
    return QFileInfo(work).isDir() || QDir().mkpath(work);
}

// A path in `work` for a temporary copy of the file named `name` (".<name>.zephrune-XXXXXX",
// data/save_file.h) that no file has yet; empty when none was found.
QString freeTemporaryCopyPath(const QString& work, const QString& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = work + QLatin1Char('/') + temporarySaveName(name, randomSuffix());
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
            return path;
        }
    }
    return {};
}

} // namespace

Status startNewAtlasWork(const QString& root) {
    const QString work = atlasWorkFolderPath(root);
    if (!makeWorkFolder(work)) {
        return unwritable(work);
    }
    for (const QString& file : {referencePortConstantsPath(root), wizardChartsPath(root)}) {
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            return unwritable(file);
        }
    }
    return success();
}

namespace {

// Whether `path` holds the same bytes as the file `original` (both plain files).
bool sameBytes(const QString& path, const QString& original) {
    const QFileInfo a(path);
    const QFileInfo b(original);
    if (!a.isFile() || !b.isFile() || b.isSymLink() || a.size() != b.size()) {
        return false;
    }
    const auto left = readWholeFile(path, kMaxPictureFileBytes);
    const auto right = readWholeFile(original, kMaxPictureFileBytes);
    return left && right && *left == *right;
}

// The chart pictures of the work folder that the edit of an atlas copied there: those the chart
// work file lists as taken from the work folder, and those that hold the very bytes of the chart
// of that name of a listed atlas (an edit stopped while it copied, before it wrote the work file).
QStringList copiedPictures(const QString& root, const QString& work) {
    QStringList copies;
    const QStringList pictures =
        QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    QStringList listed;
    if (const auto charts = readWizardCharts(root)) {
        for (const WizardChart& chart : *charts) {
            if (QDir::cleanPath(chart.sourceFolder) == QDir::cleanPath(work)) {
                listed << chart.sourceFileName;
            }
        }
    }
    const auto atlases = readAtlasCatalogue(root);
    for (const QString& name : pictures) {
        if (!isJpegChartName(name) && !isBitmapChartName(name)) {
            continue;
        }
        bool copy = listed.contains(name);
        for (std::size_t i = 0; !copy && atlases && i < atlases->size(); ++i) {
            const Outcome<QString> folder = atlasFolderPath(root, (*atlases)[i].name);
            copy = folder &&
                   sameBytes(work + QLatin1Char('/') + name, *folder + QLatin1Char('/') + name);
        }
        if (copy) {
            copies << name;
        }
    }
    return copies;
}

} // namespace

bool removeAtlasWork(const QString& root) {
    const QString work = atlasWorkFolderPath(root);
    const QFileInfo info(work);
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        return QFile::remove(work);
    }
    if (!info.exists()) {
        return true;
    }
    bool removed = true;
    const auto remove = [&removed, &work](const QString& name) {
        const QString path = work + QLatin1Char('/') + name;
        if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && !QFile::remove(path)) {
            removed = false;
        }
    };
    // The pictures first, while the work file that names them is there; the work files last.
    for (const QString& name : copiedPictures(root, work)) {
        remove(name);
    }
    const QStringList workFiles = {QFileInfo(wizardChartsPath(root)).fileName(),
                                   QFileInfo(referencePortConstantsPath(root)).fileName()};
    // The temporary copies of the work files, and of the chart pictures an edit was copying.
    removeInterruptedSaves(work, [&workFiles](const QString& name) {
        return workFiles.contains(name) || isJpegChartName(name) || isBitmapChartName(name);
    });
    for (const QString& name : workFiles) {
        remove(name);
    }
    // Gone only when nothing else is left in it: rmdir removes an empty folder only.
    QDir().rmdir(work);
    return removed;
}

QStringList atlasWorkLeftovers(const QString& root) {
    const QString work = atlasWorkFolderPath(root);
    const QFileInfo info(work);
    if (!info.isDir() || info.isSymLink()) {
        return {};
    }
    return QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                    QDir::NoDotAndDotDot,
                                QDir::Name | QDir::IgnoreCase);
}

Status startAtlasEditWork(const QString& root, const QString& name, const FileCopier& copy,
                          const std::function<void(int k, int n)>& progress) {
    const Outcome<QString> folder = atlasFolderPath(root, name);
    if (!folder || !QFileInfo(*folder).isDir()) {
        return Status::failure(ErrorCode::RecordNotFound, name.toStdString());
    }
    const auto charts = readChartCatalogue(*folder);
    if (!charts) {
        return Status::failure(ErrorCode::FileDamaged, chartCataloguePath(*folder).toStdString());
    }
    const QString work = atlasWorkFolderPath(root);
    if (!removeAtlasWork(root) || !makeWorkFolder(work)) {
        return unwritable(work);
    }
    std::vector<WizardChart> records;
    QStringList copied;
    // A failure takes back the copies made so far (the work file names none of them yet).
    const auto undo = [&copied, &root] {
        for (const QString& path : copied) {
            QFile::remove(path);
        }
        removeAtlasWork(root);
    };
    const int count = static_cast<int>(charts->size());
    for (int k = 0; k < count; ++k) {
        if (progress) {
            progress(k + 1, count);
        }
        const ChartCatalogueEntry& chart = (*charts)[k];
        const QString from = *folder + QLatin1Char('/') + chart.fileName;
        const QString to = work + QLatin1Char('/') + chart.fileName;
        // Copied under the program's temporary-copy name, then renamed (never over a file): a
        // copy stopped half-way is a leftover the next start knows as the wizard's.
        const QString temporary = freeTemporaryCopyPath(work, chart.fileName);
        if (QFileInfo::exists(to) || QFileInfo(to).isSymLink() || temporary.isEmpty() ||
            !QFileInfo(from).isFile() || !copy(from, temporary) || !QFile::rename(temporary, to)) {
            if (!temporary.isEmpty()) {
                QFile::remove(temporary);
            }
            undo(); // a file already of that name is not the wizard's, and stays
            return unwritable(from);
        }
        copied << to;
        QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner);
        WizardChart record;
        record.sourceFolder = work;
        record.sourceFileName = chart.fileName;
        record.hoursFromHighWater = chart.hoursFromHighWater;
        record.crop = chart.crop;
        record.included = true;
        record.upperLeftSet = true;
        record.lowerRightSet = true;
        records.push_back(record);
    }
    if (!writeWizardCharts(root, records)) {
        undo();
        return unwritable(wizardChartsPath(root));
    }
    return success();
}

std::optional<int> chartOfSituation(const std::vector<WizardChart>& charts, int situation) {
    for (std::size_t i = 0; i < charts.size(); ++i) {
        if (situationIndex(charts[i].hoursFromHighWater) == situation) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

void putChart(std::vector<WizardChart>& charts, int situation, const QString& folder,
              const QString& fileName, float pictureWidth, float pictureHeight) {
    WizardChart chart;
    chart.sourceFolder = folder.trimmed();
    chart.sourceFileName = fileName.trimmed();
    chart.hoursFromHighWater = static_cast<float>(situationOffset(situation));
    chart.crop = ChartCrop{0.0f, pictureWidth, 0.0f, pictureHeight};
    chart.included = true;
    chart.upperLeftSet = false;
    chart.lowerRightSet = false;
    if (const auto existing = chartOfSituation(charts, situation)) {
        charts[*existing] = chart;
    } else {
        charts.push_back(chart);
    }
}

bool setSituationIncluded(std::vector<WizardChart>& charts, int situation, bool included) {
    const auto existing = chartOfSituation(charts, situation);
    if (!existing) {
        return !included;
    }
    charts[*existing].included = included;
    return true;
}

std::vector<int> includedChartRows(const std::vector<WizardChart>& charts) {
    std::vector<SituatedChart> situated;
    situated.reserve(charts.size());
    for (const WizardChart& chart : charts) {
        situated.push_back({chart.hoursFromHighWater, chart.included});
    }
    return chartRowsByOffset(situated, true);
}

std::optional<MissingCorner> firstMissingCorner(const std::vector<WizardChart>& charts,
                                                const std::vector<int>& rows) {
    for (bool upperLeft : {true, false}) {
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const WizardChart& chart = charts[rows[row]];
            if (!(upperLeft ? chart.upperLeftSet : chart.lowerRightSet)) {
                return MissingCorner{static_cast<int>(row), upperLeft};
            }
        }
    }
    return std::nullopt;
}

AtlasBuild wizardAtlasBuild(const std::vector<WizardChart>& charts, const QString& root,
                            const QString& name, const QString& referencePortName,
                            const QString& replacedName, Language language, ChartNamePad pad) {
    AtlasBuild build;
    build.root = root;
    build.name = name.trimmed();
    build.referencePortName = referencePortName.trimmed();
    build.replacedName = replacedName.trimmed();
    const std::vector<int> rows = includedChartRows(charts);
    // List order: the work file's order, keeping the first included chart of each offset.
    std::vector<bool> taken(charts.size(), false);
    for (int row : rows) {
        taken[row] = true;
    }
    for (std::size_t i = 0; i < charts.size(); ++i) {
        if (!taken[i]) {
            continue;
        }
        const WizardChart& chart = charts[i];
        AtlasChartSource source;
        source.sourcePath = chart.sourceFolder + QLatin1Char('/') + chart.sourceFileName;
        source.chart.hoursFromHighWater = chart.hoursFromHighWater;
        source.chart.crop = chart.crop;
        source.chart.fileName = streamChartFileName(chart.hoursFromHighWater, language, pad);
        build.charts.push_back(source);
    }
    return build;
}

} // namespace zephrune
