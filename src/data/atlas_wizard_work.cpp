#include "data/atlas_wizard_work.h"

#include "data/atlas_catalogue.h"
#include "data/atlas_names.h"
#include "data/change_journal.h"
#include "data/save_file.h"
#include "engine/atlas_situations.h"
#include "engine/file_rename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zephrune {

namespace {

Status unwritable(const QString& path) {
    return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
}

Status inTheWay(const QString& path) {
    return Status::failure(ErrorCode::FileInTheWay, path.toStdString());
}

// A plain file of the folder, not a link.
bool isPlainFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

// The work folder as a real folder of the root, made when missing; a file or a link of that name
// is in the way.
Status makeWorkFolder(const QString& work) {
    if (standsInPlaceOfAFolder(work)) {
        return inTheWay(work);
    }
    return QFileInfo(work).isDir() || QDir().mkpath(work) ? success() : unwritable(work);
}

// A name in `work` for a temporary copy of the file named `name` (".<name>.zephrune-XXXXXX",
// data/save_file.h) that no file has yet; empty when none was found.
QString freeTemporaryCopyName(const QString& work, const QString& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString copy = temporarySaveName(name, randomSuffix());
        if (!nameIsTaken(work + QLatin1Char('/') + copy)) {
            return copy;
        }
    }
    return {};
}

// ---- The record of the edit's copies ------------------------------------------------------------

constexpr char kEditCopiesHeader[] = "Zephrune atlas edit copies 1";
constexpr char kCopyingState[] = "copying";
constexpr char kRenamingState[] = "renaming";
// Far above the record of 53 charts (a line is at most 2 x 60 bytes of UTF-8 names and a tab).
constexpr qint64 kMaxEditCopiesBytes = 64 * 1024;

struct EditCopy {
    QString temporaryName; // ".<chart>.zephrune-XXXXXX"
    QString chartName;     // the chart's file name, as in the atlas
};

struct EditCopies {
    bool renaming = false;
    std::vector<EditCopy> copies;
};

enum class EditCopiesRead { Missing, Read, Unreadable };

// The record of `work`. Unreadable when it is not a plain file, not whole, not of this layout, or
// lists a name that is not a temporary copy of a chart's name in the folder.
EditCopiesRead readEditCopies(const QString& work, EditCopies& record) {
    const QString path = work + QLatin1Char('/') + QLatin1String(kAtlasEditCopiesName);
    if (!nameIsTaken(path)) {
        return EditCopiesRead::Missing;
    }
    if (!isPlainFile(path)) {
        return EditCopiesRead::Unreadable;
    }
    const auto bytes = readWholeFile(path, kMaxEditCopiesBytes);
    if (!bytes || !bytes->endsWith('\n')) {
        return EditCopiesRead::Unreadable;
    }
    QStringList lines = QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
    lines.removeLast(); // after the last end of line
    if (lines.size() < 2 || lines[0] != QLatin1String(kEditCopiesHeader) ||
        (lines[1] != QLatin1String(kCopyingState) && lines[1] != QLatin1String(kRenamingState)) ||
        lines.size() - 2 > kMaxChartsPerAtlas) {
        return EditCopiesRead::Unreadable;
    }
    record = {};
    record.renaming = lines[1] == QLatin1String(kRenamingState);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(QLatin1Char('\t'));
        if (parts.size() != 2 || !isSafeAtlasPathPart(parts[1]) ||
            targetOfTemporarySave(parts[0]) != parts[1] ||
            (!isJpegChartName(parts[1]) && !isBitmapChartName(parts[1]))) {
            return EditCopiesRead::Unreadable;
        }
        record.copies.push_back({parts[0], parts[1]});
    }
    return EditCopiesRead::Read;
}

// Writes the record whole through its temporary copy, then syncs the folder, so that it is on the
// disk before anything it lists is made.
Status writeEditCopies(const QString& work, const EditCopies& record) {
    QByteArray bytes = QByteArray(kEditCopiesHeader) + '\n' +
                       (record.renaming ? kRenamingState : kCopyingState) + '\n';
    for (const EditCopy& copy : record.copies) {
        bytes += copy.temporaryName.toUtf8() + '\t' + copy.chartName.toUtf8() + '\n';
    }
    SaveFile file(work + QLatin1Char('/') + QLatin1String(kAtlasEditCopiesName));
    Status written = file.open();
    if (written) {
        written = file.write(bytes);
    }
    if (written) {
        written = file.commit();
    }
    if (written && !syncFolder(work)) {
        written = unwritable(work);
    }
    return written;
}

// Removes the copies the record lists, each only while it is still the program's: a temporary
// copy always (only the program gives that name); a chart's name only when the record says the
// renames had begun and that chart's temporary copy is gone (renamed to it: nothing else removes
// it). Before that, a file of the chart's name is someone else's. The record goes when every copy
// went. False when one could not be removed (the record then stays, for the next clean-up).
bool removeEditCopies(const QString& work, const EditCopies& record) {
    bool removed = true;
    for (const EditCopy& copy : record.copies) {
        const QString temporary = work + QLatin1Char('/') + copy.temporaryName;
        const QString chart = work + QLatin1Char('/') + copy.chartName;
        if (nameIsTaken(temporary)) {
            removed = isPlainFile(temporary) && QFile::remove(temporary) && removed;
        } else if (record.renaming && isPlainFile(chart)) {
            removed = QFile::remove(chart) && removed;
        }
    }
    syncFolder(work);
    return removed && QFile::remove(work + QLatin1Char('/') + QLatin1String(kAtlasEditCopiesName));
}

} // namespace

bool isAtlasWorkInTheWay(const QString& root) {
    return standsInPlaceOfAFolder(atlasWorkFolderPath(root));
}

QString atlasEditCopiesPath(const QString& root) {
    return atlasWorkFolderPath(root) + QLatin1Char('/') + QLatin1String(kAtlasEditCopiesName);
}

Status startNewAtlasWork(const QString& root) {
    const QString work = atlasWorkFolderPath(root);
    if (const Status made = makeWorkFolder(work); !made) {
        return made;
    }
    for (const QString& file : {referencePortConstantsPath(root), wizardChartsPath(root)}) {
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            return unwritable(file);
        }
    }
    return success();
}

bool removeAtlasWork(const QString& root) {
    const QString work = atlasWorkFolderPath(root);
    const QFileInfo info(work);
    if (!info.isDir() || info.isSymLink()) {
        return true; // nothing, or a file or a link of the user's: none of it is the wizard's
    }
    bool removed = true;
    // The copies first, while the record that names them is there; the work files last.
    EditCopies record;
    if (readEditCopies(work, record) == EditCopiesRead::Read) {
        removed = removeEditCopies(work, record);
    }
    const QStringList workFiles = {QFileInfo(wizardChartsPath(root)).fileName(),
                                   QFileInfo(referencePortConstantsPath(root)).fileName(),
                                   QLatin1String(kAtlasEditCopiesName)};
    // The temporary copies of the work files and of the record that writes stopped before their
    // rename left.
    removeInterruptedSaves(work,
                           [&workFiles](const QString& name) { return workFiles.contains(name); });
    for (const QString& file : {wizardChartsPath(root), referencePortConstantsPath(root)}) {
        if (nameIsTaken(file) && !QFile::remove(file)) {
            removed = false;
        }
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
                          const std::function<void(int k, int n)>& progress,
                          const AtlasWorkObserver& observe) {
    const Outcome<QString> folder = atlasFolderPath(root, name);
    if (!folder || !QFileInfo(*folder).isDir()) {
        return Status::failure(ErrorCode::RecordNotFound, name.toStdString());
    }
    const auto charts = readChartCatalogue(*folder);
    if (!charts) {
        return Status::failure(ErrorCode::FileDamaged, chartCataloguePath(*folder).toStdString());
    }
    const auto told = [&observe](AtlasWorkStep step, int index) {
        if (observe) {
            observe(step, index);
        }
    };
    const QString work = atlasWorkFolderPath(root);
    if (isAtlasWorkInTheWay(root)) {
        return inTheWay(work);
    }
    if (!removeAtlasWork(root)) {
        return unwritable(work);
    }
    if (const Status made = makeWorkFolder(work); !made) {
        return made;
    }
    // Whatever bears a name the edit must give is not the wizard's (its own went just above), and
    // stays: the edit does not start.
    QStringList names;
    for (const ChartCatalogueEntry& chart : *charts) {
        if (names.contains(chart.fileName)) {
            return Status::failure(ErrorCode::FileDamaged,
                                   chartCataloguePath(*folder).toStdString());
        }
        names << chart.fileName;
    }
    for (const QString& inWork : QStringList{QLatin1String(kAtlasEditCopiesName)} + names) {
        if (nameIsTaken(work + QLatin1Char('/') + inWork)) {
            return inTheWay(work + QLatin1Char('/') + inWork);
        }
    }
    // A failure takes back what the record lists, with the rest of the wizard's work.
    const auto undo = [&root](Status failure) {
        removeAtlasWork(root);
        return failure;
    };
    EditCopies record;
    for (const QString& chart : names) {
        const QString temporary = freeTemporaryCopyName(work, chart);
        if (temporary.isEmpty()) {
            return undo(unwritable(work + QLatin1Char('/') + chart));
        }
        record.copies.push_back({temporary, chart});
    }
    if (const Status written = writeEditCopies(work, record); !written) {
        return undo(written);
    }
    told(AtlasWorkStep::CopiesListed, -1);
    const int count = static_cast<int>(charts->size());
    for (int k = 0; k < count; ++k) {
        if (progress) {
            progress(k + 1, count);
        }
        const QString from = *folder + QLatin1Char('/') + record.copies[k].chartName;
        const QString temporary = work + QLatin1Char('/') + record.copies[k].temporaryName;
        if (!QFileInfo(from).isFile() || !copy(from, temporary)) {
            return undo(unwritable(from));
        }
        told(AtlasWorkStep::PictureCopied, k);
    }
    // The copies whole on the disk before the record says that they may bear the charts' names.
    syncFolder(work);
    record.renaming = true;
    if (const Status written = writeEditCopies(work, record); !written) {
        return undo(written);
    }
    told(AtlasWorkStep::RenamesListed, -1);
    std::vector<WizardChart> records;
    for (int k = 0; k < count; ++k) {
        const QString temporary = work + QLatin1Char('/') + record.copies[k].temporaryName;
        const QString to = work + QLatin1Char('/') + record.copies[k].chartName;
        const RenameResult renamed = renameWithoutReplacing(
            QFile::encodeName(temporary).toStdString(), QFile::encodeName(to).toStdString());
        if (renamed != RenameResult::Renamed) {
            // A file of that name made since the check is someone else's, and stays.
            return undo(renamed == RenameResult::NameTaken ? inTheWay(to) : unwritable(to));
        }
        told(AtlasWorkStep::PictureRenamed, k);
        QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner);
        const ChartCatalogueEntry& chart = (*charts)[k];
        WizardChart entry;
        entry.sourceFolder = work;
        entry.sourceFileName = chart.fileName;
        entry.hoursFromHighWater = chart.hoursFromHighWater;
        entry.crop = chart.crop;
        entry.included = true;
        entry.upperLeftSet = true;
        entry.lowerRightSet = true;
        records.push_back(entry);
    }
    syncFolder(work);
    if (!writeWizardCharts(root, records)) {
        return undo(unwritable(wizardChartsPath(root)));
    }
    told(AtlasWorkStep::ChartsWritten, -1);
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
