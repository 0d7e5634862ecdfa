#include "data/atlas_wizard_work.h"

#include "data/atlas_catalogue.h"
#include "data/atlas_names.h"
#include "data/change_journal.h"
#include "data/save_file.h"
#include "engine/atlas_situations.h"
#include "files/end_gate.h"
#include "files/file_rename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace zephrune {

namespace {

Status unwritable(const QString& path) {
    return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
}

Status inTheWay(const QString& path) {
    return Status::failure(ErrorCode::FileInTheWay, path.toStdString());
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

// The names of the two work files and of the record: the names the wizard gives in every run.
QStringList workFileNames(const QString& root) {
    return {QFileInfo(wizardChartsPath(root)).fileName(),
            QFileInfo(referencePortConstantsPath(root)).fileName(),
            QLatin1String(kAtlasEditCopiesName)};
}

// The first of `names` in `work` that something bears; empty when none.
QString firstTaken(const QString& work, const QStringList& names) {
    for (const QString& name : names) {
        if (nameIsTaken(work + QLatin1Char('/') + name)) {
            return work + QLatin1Char('/') + name;
        }
    }
    return {};
}

// What one setting aside did: the file set aside, nothing when nothing bore the name, and how it
// ended.
struct SetAsideStep {
    std::optional<SetAsideFile> file;
    Status status = success();
};

// Renames what bears `name` in `folder` to its first free kept name.
SetAsideStep setAside(const QString& folder, const QString& name) {
    const QString from = folder + QLatin1Char('/') + name;
    if (!nameIsTaken(from)) {
        return {};
    }
    for (int number = 1; number <= kMaxKeptFileNumber; ++number) {
        const QString kept = keptFileName(name, number);
        const QString to = folder + QLatin1Char('/') + kept;
        if (nameIsTaken(to)) {
            continue;
        }
        const RenameResult renamed = renameWithoutReplacing(QFile::encodeName(from).toStdString(),
                                                            QFile::encodeName(to).toStdString());
        if (renamed == RenameResult::Renamed) {
            syncFolder(folder);
            return {SetAsideFile{folder, name, kept}, success()};
        }
        if (renamed == RenameResult::Failed) {
            return {std::nullopt, unwritable(from)};
        }
    }
    return {std::nullopt, inTheWay(from)};
}

} // namespace

QString keptFileName(const QString& name, int number) {
    const QString shown = name.startsWith(QLatin1Char('.')) ? name.mid(1) : name;
    return shown + QStringLiteral(".zephrune-kept-") + QString::number(number);
}

AtlasWorkSetAside setAsideAtlasWorkInTheWay(const QString& root, const QStringList& chartNames,
                                            const AtlasWorkObserver& observe) {
    AtlasWorkSetAside aside;
    const WholeStep step;
    if (!step.admitted()) {
        aside.status = Status::failure(ErrorCode::ProgramEnding, root.toStdString());
        return aside; // nothing is set aside
    }
    const QString work = atlasWorkFolderPath(root);
    const QFileInfo folder(work);
    if (!folder.isDir() || folder.isSymLink()) {
        return aside; // no work folder, or a file or a link of the user's that the start names
    }
    removeAtlasWork(root);
    QStringList names{QLatin1String(kAtlasEditCopiesName)};
    for (const QString& name : workFileNames(root) + chartNames) {
        if (!names.contains(name)) {
            names << name;
        }
    }
    for (const QString& name : names) {
        const SetAsideStep step = setAside(work, name);
        if (!step.status) {
            aside.status = step.status;
            return aside;
        }
        if (step.file) {
            aside.files.push_back(*step.file);
            if (observe) {
                observe(AtlasWorkStep::FileSetAside, static_cast<int>(aside.files.size()) - 1);
            }
        }
    }
    return aside;
}

bool isAtlasWorkInTheWay(const QString& root) {
    return standsInPlaceOfAFolder(atlasWorkFolderPath(root));
}

Status startNewAtlasWork(const QString& root) {
    const WholeStep step;
    if (!step.admitted()) {
        return Status::failure(ErrorCode::ProgramEnding, root.toStdString()); // nothing is made
    }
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
    // What still bears a work file's name is not the wizard's, and stays: the wizard does not
    // start over it.
    if (const QString taken = firstTaken(work, workFileNames(root)); !taken.isEmpty()) {
        return inTheWay(taken);
    }
    return success();
}

bool removeAtlasWork(const QString& root) {
    using State = AtlasWorkRecordReading::State;
    const QString work = atlasWorkFolderPath(root);
    const QFileInfo info(work);
    if (!info.isDir() || info.isSymLink()) {
        return true; // nothing, or a file or a link of the user's: none of it is the wizard's
    }
    bool removed = true;
    const AtlasWorkRecordReading reading = readAtlasWorkRecord(work);
    // The files the record proves the wizard's, while it is there to prove it.
    if (reading.state == State::Read) {
        for (const AtlasWorkRecord::Entry& entry : reading.record.entries) {
            const QString path = work + QLatin1Char('/') + entry.name;
            if (entry.identity && plainFileIdentity(path) == entry.identity) {
                removed = QFile::remove(path) && removed;
            }
        }
    }
    // The temporary copies that stopped writes left, of the names the wizard gives.
    QStringList names = workFileNames(root);
    if (reading.state == State::Read || reading.state == State::Earlier) {
        names += reading.record.names();
    }
    removeInterruptedSaves(work, [&names](const QString& name) { return names.contains(name); });
    syncFolder(work);
    if ((reading.state == State::Read && removed) || reading.state == State::Earlier) {
        removed =
            QFile::remove(work + QLatin1Char('/') + QLatin1String(kAtlasEditCopiesName)) && removed;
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
    // Three parts: the work folder made and its record written (a whole step), the pictures copied
    // (no step: the end asked meanwhile abandons them between two charts, and what the record
    // proves the wizard's goes), then the copies named and the work file written (a whole step).
    const auto ending = [&root] {
        return Status::failure(ErrorCode::ProgramEnding, root.toStdString());
    };
    std::optional<WholeStep> step;
    step.emplace();
    if (!step->admitted()) {
        return ending(); // nothing is copied
    }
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
    if (const QString taken = firstTaken(work, workFileNames(root) + names); !taken.isEmpty()) {
        return inTheWay(taken);
    }
    // A failure takes back what the record proves the wizard's, with the rest of its work.
    const auto undo = [&root](Status failure) {
        removeAtlasWork(root);
        return failure;
    };
    AtlasWorkRecord record;
    QStringList temporaries;
    for (const QString& chart : names) {
        const QString temporary = freeTemporaryCopyName(work, chart);
        if (temporary.isEmpty()) {
            return undo(unwritable(work + QLatin1Char('/') + chart));
        }
        record.entries.push_back({chart, std::nullopt});
        temporaries << work + QLatin1Char('/') + temporary;
    }
    if (const Status written = writeAtlasWorkRecord(work, record); !written) {
        return undo(written);
    }
    told(AtlasWorkStep::CopiesListed, -1);
    step.reset();
    const int count = static_cast<int>(charts->size());
    for (int k = 0; k < count; ++k) {
        if (endRefusesSteps()) {
            return undo(ending()); // the copies made so far go, as the record lists them
        }
        if (progress) {
            progress(k + 1, count);
        }
        const QString from = *folder + QLatin1Char('/') + names[k];
        if (!QFileInfo(from).isFile() || !copy(from, temporaries[k])) {
            return undo(endRefusesSteps() ? ending() : unwritable(from));
        }
        told(AtlasWorkStep::PictureCopied, k);
    }
    step.emplace();
    if (!step->admitted()) {
        return undo(ending());
    }
    // The copies whole on the disk, and the record listing each one's file, before any bears its
    // chart's name.
    syncFolder(work);
    for (int k = 0; k < count; ++k) {
        record.entries[k].identity = plainFileIdentity(temporaries[k]);
        if (!record.entries[k].identity) {
            return undo(unwritable(temporaries[k]));
        }
    }
    if (const Status written = writeAtlasWorkRecord(work, record); !written) {
        return undo(written);
    }
    told(AtlasWorkStep::RenamesListed, -1);
    std::vector<WizardChart> records;
    for (int k = 0; k < count; ++k) {
        const QString to = work + QLatin1Char('/') + names[k];
        const RenameResult renamed = renameWithoutReplacing(
            QFile::encodeName(temporaries[k]).toStdString(), QFile::encodeName(to).toStdString());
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
    if (const Status written = writeWizardCharts(root, records, atlasWorkFileReplacer(observe));
        !written) {
        return undo(written.error() == ErrorCode::FileInTheWay
                        ? written
                        : unwritable(wizardChartsPath(root)));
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
