#include "data/atlas_build.h"

#include "data/atlas_names.h"
#include "data/atlas_wizard_work.h"
#include "data/save_file.h"
#include "files/end_gate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <set>

#include <fcntl.h>
#include <unistd.h>

namespace zephrune {

const FileCopier& plainFileCopier() {
    static const FileCopier copier = [](const QString& from, const QString& to) {
        return copyRegularFile(from, to, kMaxPictureFileBytes).ok();
    };
    return copier;
}

namespace {

AtlasBuildResult failure(AtlasBuildError error, QString detail = {},
                         SystemCause cause = SystemCause::Unknown) {
    AtlasBuildResult result;
    result.error = error;
    result.detail = std::move(detail);
    result.cause = cause;
    return result;
}

// Whether the catalogue lists `name`, compared exactly (`exact`) or without regard to case.
int findListed(const std::vector<AtlasCatalogueEntry>& atlases, const QString& name, bool exact) {
    for (std::size_t i = 0; i < atlases.size(); ++i) {
        if (atlases[i].name.compare(name, exact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

AtlasBuildError checkCharts(const std::vector<AtlasChartSource>& charts) {
    if (charts.empty()) {
        return AtlasBuildError::NoChart;
    }
    if (static_cast<int>(charts.size()) > kMaxChartsPerAtlas) {
        return AtlasBuildError::BadChart;
    }
    std::set<float> offsets;
    std::set<QString> names;
    for (const AtlasChartSource& source : charts) {
        const ChartCatalogueEntry& chart = source.chart;
        const double doubled = static_cast<double>(chart.hoursFromHighWater) * 2.0;
        const bool halfHour = std::isfinite(doubled) && doubled == std::floor(doubled) &&
                              std::abs(chart.hoursFromHighWater) <= kMaxChartHoursFromHighWater;
        const ChartCrop& crop = chart.crop;
        const bool cropOk = std::isfinite(crop.left) && std::isfinite(crop.top) &&
                            std::isfinite(crop.width) && std::isfinite(crop.height) &&
                            crop.width > 0.0f && crop.height > 0.0f;
        if (!halfHour || !cropOk || !isSafeAtlasPathPart(chart.fileName) ||
            !offsets.insert(chart.hoursFromHighWater).second ||
            !names.insert(chart.fileName.toLower()).second || source.sourcePath.isEmpty()) {
            return AtlasBuildError::BadChart;
        }
    }
    return AtlasBuildError::None;
}

} // namespace

namespace {

// Flushes the file `path` to the disk; false when it cannot be opened or synced.
bool syncChartFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The build's (or the conversion's) own folder while it is prepared: removed with everything in it
// when the preparation ends without handing it to the journal (a failure, the end asked, an
// exception of a seam). Once handed over, the journalled change owns it.
class AtlasBuildFolder {
public:
    explicit AtlasBuildFolder(QString path) : m_path(std::move(path)) {}
    ~AtlasBuildFolder() {
        if (!m_handedOver) {
            removeLeft();
        }
    }
    AtlasBuildFolder(const AtlasBuildFolder&) = delete;
    AtlasBuildFolder& operator=(const AtlasBuildFolder&) = delete;

    const QString& path() const { return m_path; }
    void handOver() { m_handedOver = true; }
    // What is left of the folder goes (the program made it and everything in it).
    void removeLeft() const {
        if (QFileInfo::exists(m_path)) {
            QDir(m_path).removeRecursively();
        }
    }

private:
    QString m_path;
    bool m_handedOver = false;
};

} // namespace

AtlasBuildResult buildAtlas(const AtlasBuild& build, const AtlasBuildSeams& seams) {
    // Two parts. The preparation (the checks, then every chart copied or converted into the build's
    // own hidden folder) changes nothing of the root that a reader sees: it is no whole step, and
    // the end asked meanwhile abandons it between two charts, its folder removed (a process stopped
    // there leaves it to the next start's recoverAtlasRoot). The publication (the journalled
    // change: the folders swapped, the catalogue replaced) is one step, whole: the end asked
    // meanwhile waits for it (files/end_gate.h).
    const auto ending = [] { return failure(AtlasBuildError::ProgramEnding); };
    if (endRefusesSteps()) {
        return ending(); // nothing is built
    }
    if (const AtlasBuildError chartError = checkCharts(build.charts);
        chartError != AtlasBuildError::None) {
        return failure(chartError);
    }
    const Outcome<QString> folder = atlasFolderPath(build.root, build.name);
    if (!folder) {
        return failure(AtlasBuildError::BadName, build.name);
    }
    const bool replacing = !build.replacedName.isEmpty();
    QString replacedFolder;
    if (replacing) {
        const Outcome<QString> former = atlasFolderPath(build.root, build.replacedName);
        if (!former) {
            return failure(AtlasBuildError::BadName, build.replacedName);
        }
        replacedFolder = *former;
    }

    const auto catalogue = readAtlasCatalogue(build.root);
    if (!catalogue) {
        return failure(catalogue.error() == ErrorCode::ListFull
                           ? AtlasBuildError::CatalogueOverFull
                           : AtlasBuildError::CatalogueUnreadable,
                       atlasCataloguePath(build.root));
    }
    std::vector<AtlasCatalogueEntry> atlases = *catalogue;
    const AtlasCatalogueEntry record{build.name.trimmed(), build.referencePortName.trimmed()};
    if (replacing && build.replacedIsListed) {
        const int at = findListed(atlases, build.replacedName, true);
        if (at < 0) {
            return failure(AtlasBuildError::NotListed, build.replacedName);
        }
        const int other = findListed(atlases, build.name, false);
        if (other >= 0 && other != at) {
            return failure(AtlasBuildError::NameTaken, build.name);
        }
        atlases[static_cast<std::size_t>(at)] = record;
    } else {
        if (replacing && (findListed(atlases, build.replacedName, true) >= 0 ||
                          !QFileInfo(replacedFolder).isDir())) {
            return failure(AtlasBuildError::NotListed, build.replacedName);
        }
        if (findListed(atlases, build.name, false) >= 0) {
            return failure(AtlasBuildError::NameTaken, build.name);
        }
        if (static_cast<int>(atlases.size()) >= kMaxStreamAtlases) {
            return failure(AtlasBuildError::CatalogueFull);
        }
        atlases.push_back(record);
    }
    const Outcome<QByteArray> catalogueBytes = atlasCatalogueBytes(sortedAtlasCatalogue(atlases));
    if (!catalogueBytes) {
        return failure(AtlasBuildError::BadName, build.name);
    }
    // The target folder must be free, unless it is the very folder being replaced.
    const bool targetIsReplaced = replacing && QFileInfo(*folder).absoluteFilePath() ==
                                                   QFileInfo(replacedFolder).absoluteFilePath();
    if (QFileInfo::exists(*folder) && !targetIsReplaced) {
        return failure(AtlasBuildError::FolderExists, *folder);
    }

    // ---- The preparation: the new atlas, complete, in the build's own folder.
    const QString root = QDir::cleanPath(QFileInfo(build.root.trimmed()).absoluteFilePath());
    const QString stagingPath = freshHiddenPath(root, QStringLiteral(".atlas-build-"));
    if (stagingPath.isEmpty()) {
        return failure(AtlasBuildError::WriteFailed, root);
    }
    if (!makeFolderIn(root, QFileInfo(stagingPath).fileName())) {
        return endRefusesSteps() ? ending() : failure(AtlasBuildError::WriteFailed, stagingPath);
    }
    AtlasBuildFolder staging(stagingPath);
    const int count = static_cast<int>(build.charts.size());
    std::vector<ChartCatalogueEntry> entries;
    for (int k = 0; k < count; ++k) {
        if (endRefusesSteps()) {
            return ending(); // the charts taken so far go with the build's folder
        }
        if (seams.progress) {
            seams.progress(k + 1, count);
            // The progress is where the window takes the end's requests that come through the
            // event loop (the session manager's, the display's loss): one taken there stops the
            // build before this chart.
            if (endRefusesSteps()) {
                return ending();
            }
        }
        const AtlasChartSource& source = build.charts[static_cast<std::size_t>(k)];
        const QString target = stagingPath + QLatin1Char('/') + source.chart.fileName;
        bool written = false;
        if (source.fromBitmap) {
            written = seams.convert && QFileInfo(source.sourcePath).isFile() &&
                      seams.convert(source.sourcePath, target) && QFileInfo(target).isFile();
        } else {
            written = QFileInfo(source.sourcePath).isFile() &&
                      seams.copy(source.sourcePath, target) && QFileInfo(target).isFile();
        }
        if (!written) {
            if (endRefusesSteps()) {
                return ending(); // refused by the end, not failed
            }
            // The build's folder that takes no more (a full disk, the file-size limit) is a write
            // that failed, told with the system's reason and the chart's place in the atlas; else
            // the picture could not be read or converted.
            if (const Status accepts = checkFolderAcceptsWrites(stagingPath); !accepts) {
                return failure(AtlasBuildError::WriteFailed,
                               *folder + QLatin1Char('/') + source.chart.fileName, accepts.cause());
            }
            return failure(source.fromBitmap ? AtlasBuildError::ConversionFailed
                                             : AtlasBuildError::CopyFailed,
                           source.sourcePath);
        }
        // A picture copied from read-only media keeps no read-only flag.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        // On the disk now, chart by chart, so that the publication's sync finds little to do.
        syncChartFile(target);
        entries.push_back(source.chart);
    }
    if (!writeChartCatalogue(stagingPath, entries, seams.replace)) {
        return endRefusesSteps()
                   ? ending()
                   : failure(AtlasBuildError::WriteFailed, chartCataloguePath(stagingPath));
    }
    if (seams.progress) {
        seams.progress(count + 1, count);
    }

    // ---- The publication, one whole step: the build folder takes the atlas's name, after the
    // replaced atlas (when its folder is there at all) was put aside; the catalogue follows; the
    // atlas put aside goes.
    const WholeStep publication;
    if (!publication.admitted()) {
        return ending(); // the build's folder goes: the root is as it was
    }
    QString aside;
    if (replacing && QFileInfo::exists(replacedFolder)) {
        clearAtlasAttributes(build.root, build.replacedName);
        aside = freshHiddenPath(root, QStringLiteral(".atlas-replaced-"));
        if (aside.isEmpty()) {
            return failure(AtlasBuildError::WriteFailed, root);
        }
    }
    ChangedFolders folders;
    if (!aside.isEmpty()) {
        folders.moves.push_back({replacedFolder, aside});
        folders.dropped << aside;
    }
    folders.moves.push_back({stagingPath, *folder});
    // Built already: the journalled change syncs it whole before its commit.
    folders.build = [&stagingPath]() -> Status {
        return QFileInfo(stagingPath).isDir()
                   ? success()
                   : Status::failure(ErrorCode::FileUnwritable, stagingPath.toStdString());
    };

    const QString cataloguePath = atlasCataloguePath(root);
    // The catalogue as it was, to put back if the change fails: at most a full catalogue, since an
    // over-full one was refused above.
    const auto before =
        readWholeFile(cataloguePath, qint64{kMaxStreamAtlases} * AtlasCatalogueLayout::kSize);
    const auto restore = [&](int replaced) -> Status {
        if (replaced == 0) {
            return success();
        }
        const bool back = before
                              ? seams.replace(cataloguePath, *before).ok()
                              : (QFile::remove(cataloguePath) || !QFileInfo::exists(cataloguePath));
        return back ? success()
                    : Status::failure(ErrorCode::RollbackFailed, cataloguePath.toStdString());
    };
    // From here on the journal owns the build's folder (it removes it when the change fails, or
    // the next start does), but for a change refused before its journal opened.
    staging.handOver();
    const Status changed = commitJournalled({ChangedFile{cataloguePath, *catalogueBytes}}, folders,
                                            root, seams.replace, restore, seams.observe);
    if (!changed) {
        const QString detail = QString::fromStdString(changed.detail());
        if (changed.error() == ErrorCode::RollbackFailed) {
            return failure(AtlasBuildError::RollbackFailed, detail);
        }
        staging.removeLeft(); // a change refused before its journal leaves the folder to nobody
        const bool aFolder = std::any_of(
            folders.moves.begin(), folders.moves.end(), [&detail](const FolderMove& move) {
                return QDir::cleanPath(move.from) == QDir::cleanPath(detail) ||
                       QDir::cleanPath(move.to) == QDir::cleanPath(detail);
            });
        return failure(aFolder ? AtlasBuildError::SwapFailed : AtlasBuildError::WriteFailed, detail,
                       changed.cause());
    }
    clearAtlasAttributes(build.root, build.name);
    AtlasBuildResult result;
    if (!aside.isEmpty() && QFileInfo::exists(aside)) {
        result.leftOver = aside;
    }
    return result;
}

namespace {

// Whether `folder` holds a whole atlas: a chart catalogue of at least one chart, every picture a
// plain file there.
bool holdsWholeAtlas(const QString& folder) {
    const auto charts = readChartCatalogue(folder);
    return charts && !charts->empty() &&
           std::all_of(charts->begin(), charts->end(), [&folder](const ChartCatalogueEntry& chart) {
               const QFileInfo picture(folder + QLatin1Char('/') + chart.fileName);
               return picture.isFile() && !picture.isSymLink();
           });
}

// The first listed atlas whose folder is missing, or nothing.
QString listedWithoutFolder(const QString& root) {
    const auto catalogue = readAtlasCatalogue(root);
    if (catalogue) {
        for (const AtlasCatalogueEntry& atlas : *catalogue) {
            const Outcome<QString> folder = atlasFolderPath(root, atlas.name);
            if (folder && !QFileInfo::exists(*folder)) {
                return atlas.name;
            }
        }
    }
    return {};
}

} // namespace

namespace {

AtlasConversionResult conversionFailure(AtlasConversionError error, QString detail = {}) {
    AtlasConversionResult result;
    result.error = error;
    result.detail = std::move(detail);
    return result;
}

} // namespace

AtlasConversionResult convertOldAtlas(const QString& atlasFolder,
                                      const AtlasConversionSeams& seams) {
    // Two parts, as buildAtlas: the preparation, no whole step, abandoned between two charts at
    // the end asked; the publication, one short whole step.
    const auto ending = [] { return conversionFailure(AtlasConversionError::ProgramEnding); };
    if (endRefusesSteps()) {
        return ending();
    }
    const QString folder = QDir::cleanPath(QFileInfo(atlasFolder.trimmed()).absoluteFilePath());
    const QString root = QFileInfo(folder).absolutePath();
    const auto charts = readChartCatalogue(folder);
    if (!charts.ok()) {
        return conversionFailure(AtlasConversionError::CatalogueUnreadable,
                                 chartCataloguePath(folder));
    }
    // What the folder holds: files only (a folder or a link in it is not the atlas's to move).
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile()) {
            return conversionFailure(AtlasConversionError::NotOnlyFiles, entry.filePath());
        }
    }

    // ---- The preparation: the converted atlas, complete, in the conversion's own folder.
    const QString stagingPath = freshHiddenPath(root, QStringLiteral(".atlas-build-"));
    if (stagingPath.isEmpty()) {
        return conversionFailure(AtlasConversionError::WriteFailed, root);
    }
    if (!makeFolderIn(root, QFileInfo(stagingPath).fileName())) {
        return endRefusesSteps()
                   ? ending()
                   : conversionFailure(AtlasConversionError::WriteFailed, stagingPath);
    }
    AtlasBuildFolder staging(stagingPath); // the conversion's own folder
    AtlasConversionResult result;
    std::vector<ChartCatalogueEntry> renamed = *charts;
    std::set<QString> written; // the names the new folder holds already
    for (ChartCatalogueEntry& chart : renamed) {
        const QString name = chart.fileName;
        if (!isBitmapChartName(name)) {
            continue;
        }
        if (endRefusesSteps()) {
            return ending(); // the charts converted so far go with the folder
        }
        if (seams.converting) {
            seams.converting(name);
            // As the build's progress: an end taken there stops the conversion before this chart.
            if (endRefusesSteps()) {
                return ending();
            }
        }
        const QString jpeg = jpegFileOfBitmapChart(name);
        const QString target = stagingPath + QLatin1Char('/') + jpeg;
        const QString source = folder + QLatin1Char('/') + name;
        if (!(seams.convert && QFileInfo(source).isFile() && seams.convert(source, target) &&
              QFileInfo(target).isFile())) {
            return endRefusesSteps()
                       ? ending()
                       : conversionFailure(AtlasConversionError::ConversionFailed, name);
        }
        if (seams.converted) {
            seams.converted(name, target);
        }
        written.insert(jpeg);
        result.converted << name;
        chart.fileName = convertedChartName(name);
    }
    // Every other file of the atlas, as it is (the user's files among them), but the bitmaps
    // converted and the catalogue, which is written new; a JPEG of the folder that a conversion
    // replaces is replaced, as a conversion in place would.
    const QString catalogueName = QFileInfo(chartCataloguePath(folder)).fileName();
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name == catalogueName || result.converted.contains(name) || written.count(name) != 0) {
            continue;
        }
        if (endRefusesSteps()) {
            return ending();
        }
        const QString target = stagingPath + QLatin1Char('/') + name;
        if (!seams.copy(entry.filePath(), target) || !QFileInfo(target).isFile()) {
            return endRefusesSteps() ? ending()
                                     : conversionFailure(AtlasConversionError::CopyFailed, name);
        }
    }
    if (!writeChartCatalogue(stagingPath, renamed, seams.replace)) {
        return endRefusesSteps() ? ending()
                                 : conversionFailure(AtlasConversionError::WriteFailed,
                                                     chartCataloguePath(stagingPath));
    }
    if (seams.publishing) {
        seams.publishing();
    }

    // ---- The publication, one whole step: the atlas folder put aside, the converted one takes
    // its name, the folder put aside goes.
    const WholeStep publication;
    if (!publication.admitted()) {
        return ending(); // the conversion's folder goes: the atlas is as it was
    }
    const QString aside = freshHiddenPath(root, QLatin1String(kDeletedAtlasPrefix));
    if (aside.isEmpty()) {
        return conversionFailure(AtlasConversionError::WriteFailed, root);
    }
    ChangedFolders folders;
    folders.moves.push_back({folder, aside});
    folders.moves.push_back({stagingPath, folder});
    folders.dropped << aside;
    // Built already: the journalled change syncs it whole before its commit.
    folders.build = [&stagingPath]() -> Status {
        return QFileInfo(stagingPath).isDir()
                   ? success()
                   : Status::failure(ErrorCode::FileUnwritable, stagingPath.toStdString());
    };
    // From here on the journal owns the folder (it removes it when the change fails, or the next
    // start does), but for a change refused before its journal opened.
    staging.handOver();
    const Status changed = commitJournalled(
        {}, folders, root, seams.replace, [](int) { return success(); }, seams.observe);
    if (!changed) {
        const QString detail = QString::fromStdString(changed.detail());
        if (changed.error() == ErrorCode::RollbackFailed) {
            return conversionFailure(AtlasConversionError::RollbackFailed, detail);
        }
        staging.removeLeft(); // a change refused before its journal leaves the folder to nobody
        return changed.error() == ErrorCode::ProgramEnding
                   ? ending()
                   : conversionFailure(AtlasConversionError::WriteFailed, detail);
    }
    result.oldFilesLeft = QFileInfo::exists(aside);
    return result;
}

AtlasRootRecovery recoverAtlasRoot(const QString& root, bool removeWork) {
    AtlasRootRecovery recovery;
    const QString folder = root.trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return recovery;
    }
    recovery.change = recoverInterruptedChange(folder);
    if (recovery.change.outcome == ChangeRecovery::Outcome::Failed) {
        return recovery; // the journal may name them: nothing else is touched
    }
    const QDir dir(folder);
    const QStringList hidden =
        dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : hidden) {
        const QString path = dir.filePath(name);
        if (name.startsWith(QLatin1String(".atlas-build-"))) {
            // A build stopped before its commit: a copy of pictures taken elsewhere.
            if (QDir(path).removeRecursively()) {
                recovery.removed << name;
            }
        } else if (name.startsWith(QLatin1String(kDeletedAtlasPrefix))) {
            // An atlas whose deletion was made (its record gone) and whose folder could not be
            // removed then: no journal names it any more.
            if (QDir(path).removeRecursively()) {
                recovery.removed << name;
            }
        } else if (name.startsWith(QLatin1String(".atlas-replaced-"))) {
            // An atlas put aside by a change that no journal describes (an earlier edition
            // stopped half-way, or a removal that failed): it may be all there is of an atlas.
            // A whole one is given back, under the name of a listed atlas whose folder is
            // missing, else under its own name made visible (then offered for listing);
            // what is left of one being removed goes.
            if (!holdsWholeAtlas(path)) {
                if (QDir(path).removeRecursively()) {
                    recovery.removed << name;
                }
                continue;
            }
            QString target = listedWithoutFolder(folder);
            if (target.isEmpty()) {
                target = name.mid(1);
            }
            if (!QFileInfo::exists(dir.filePath(target)) && QDir(folder).rename(name, target)) {
                recovery.restored << target;
            }
        }
    }
    // A catalogue replaced by a run stopped between its last two steps leaves its copy, as does
    // a write test of the root stopped before its end.
    const QString catalogue = QFileInfo(atlasCataloguePath(folder)).fileName();
    recovery.removed << removeInterruptedSaves(folder, [&catalogue](const QString& name) {
        return name == catalogue || name == QLatin1String(kWriteTestName);
    });
    // So do the files of each atlas folder: its chart catalogue and its two views.
    const QStringList atlasFiles = {QFileInfo(chartCataloguePath(folder)).fileName(),
                                    QFileInfo(linkedZoomPath(folder)).fileName(),
                                    QFileInfo(slotZoomPath(folder)).fileName()};
    for (const QString& name :
         dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        for (const QString& copy :
             removeInterruptedSaves(dir.filePath(name), [&atlasFiles](const QString& target) {
                 return atlasFiles.contains(target);
             })) {
            recovery.removed << name + QLatin1Char('/') + copy;
        }
    }
    const QString work = atlasWorkFolderPath(folder);
    if (removeWork && nameIsTaken(work)) {
        removeAtlasWork(folder);
        if (!nameIsTaken(work)) {
            recovery.removed << QString::fromUtf8(kAtlasWorkFolderName);
        }
        recovery.keptInWork = atlasWorkLeftovers(folder);
        recovery.workInTheWay = isAtlasWorkInTheWay(folder);
    }
    if (!recovery.removed.isEmpty() || !recovery.restored.isEmpty()) {
        syncFolder(folder);
    }
    return recovery;
}

QStringList findUnlistedAtlases(const QString& root) {
    QStringList found;
    const QString folder = root.trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return found;
    }
    const auto catalogue = readAtlasCatalogue(folder);
    if (!catalogue || static_cast<int>(catalogue->size()) >= kMaxStreamAtlases) {
        return found;
    }
    QStringList listed;
    for (const AtlasCatalogueEntry& atlas : *catalogue) {
        listed << atlas.name;
    }
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : names) {
        if (listed.contains(name) || name.trimmed() != name || !checkAtlasName(name, listed).ok()) {
            continue; // listed, the work folder, or a name no atlas may bear
        }
        if (holdsWholeAtlas(dir.filePath(name))) {
            found << name;
        }
    }
    return found;
}

} // namespace zephrune
