#include "data/data_folder.h"

#include "data/chart_files.h"
#include "data/delta_t_file.h"
#include "data/port_database.h"
#include "data/port_directory.h"
#include "data/port_records.h"
#include "data/preferences.h"
#include "data/print_settings.h"
#include "data/record_file.h"
#include "data/save_file.h"
#include "data/sounder_settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace zephrune {

DataPaths DataPaths::under(const QString& dataFolder) {
    DataPaths paths;
    paths.dataFolder = QDir::cleanPath(dataFolder);
    paths.portsFolder = paths.dataFolder + QStringLiteral("/Ports");
    paths.chartsFolder = paths.dataFolder + QStringLiteral("/Cartes");
    return paths;
}

QString DataPaths::file(const QString& name) const {
    return dataFolder + QLatin1Char('/') + name;
}

QString sampleAtlasRootPath(const DataPaths& paths) {
    return paths.file(QString::fromUtf8(kSampleAtlasRootName));
}

QString sampleAtlasMarkerPath(const DataPaths& paths) {
    return paths.file(QStringLiteral(".sample-atlas-installed"));
}

std::string storedFolderText(const DataPaths& paths, const std::string& folder) {
    const QString given = QString::fromStdString(folder).trimmed();
    if (given.isEmpty() || !isSameOrInsideFolder(given, paths.dataFolder)) {
        return folder;
    }
    // The part below the data folder, by name as given, else with links resolved (a data folder
    // reached through a link).
    const auto below = [](const QString& inner, const QString& outer) -> std::optional<QString> {
        if (inner.isEmpty() || outer.isEmpty()) {
            return std::nullopt;
        }
        if (inner == outer) {
            return QStringLiteral(".");
        }
        const QString prefix = outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/');
        if (inner.startsWith(prefix) && inner.size() > prefix.size()) {
            return inner.mid(prefix.size());
        }
        return std::nullopt;
    };
    const QFileInfo inner(given);
    const QFileInfo outer(paths.dataFolder);
    auto relative =
        below(QDir::cleanPath(inner.absoluteFilePath()), QDir::cleanPath(outer.absoluteFilePath()));
    if (!relative) {
        relative = below(inner.canonicalFilePath(), outer.canonicalFilePath());
    }
    if (!relative || relative->size() > given.size()) {
        return folder;
    }
    return relative->toStdString();
}

namespace {

// The folder an earlier version meant by the relative text `stored`, when it names an existing
// one: the text began with the data folder as it was given on a relative path ("mydata/Ports" for
// `--data-dir mydata`, "../x/mydata/Ports" for `--data-dir ../x/mydata`), and so the folder lies
// in the data folder under what follows. The leading ".." steps are dropped, then the longest run
// of the text's first names that are the data folder's last names is taken away.
std::optional<QString> earlierVersionFolder(const QString& dataFolder, const QString& stored) {
    QStringList names = QDir::cleanPath(stored).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    while (!names.isEmpty() && names.front() == QLatin1String("..")) {
        names.removeFirst();
    }
    const QString data = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QStringList dataNames = data.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype k = std::min(names.size(), dataNames.size()); k >= 1; --k) {
        if (names.mid(0, k) != dataNames.mid(dataNames.size() - k)) {
            continue;
        }
        const QStringList rest = names.mid(k);
        const QString folder =
            rest.isEmpty() ? data : data + QLatin1Char('/') + rest.join(QLatin1Char('/'));
        if (QFileInfo(folder).isDir()) {
            return folder;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> folderOfStoredText(const DataPaths& paths, const std::string& text) {
    const QString stored = QString::fromStdString(text).trimmed();
    if (stored.isEmpty() || !QDir::isRelativePath(stored)) {
        return text;
    }
    const QString data = QDir::cleanPath(QFileInfo(paths.dataFolder).absoluteFilePath());
    const QString joined = QDir::cleanPath(data + QLatin1Char('/') + stored);
    const QString prefix = data.endsWith(QLatin1Char('/')) ? data : data + QLatin1Char('/');
    const bool inside = joined == data || joined.startsWith(prefix);
    if (!inside || !QFileInfo(joined).isDir()) {
        if (const auto earlier = earlierVersionFolder(paths.dataFolder, stored)) {
            return earlier->toStdString();
        }
    }
    if (!inside) {
        return std::nullopt; // set aside: never a folder out of the data folder
    }
    return joined.toStdString();
}

QString sampleAtlasStagingPath(const DataPaths& paths) {
    return paths.file(QStringLiteral(".sample-atlas-installing"));
}

QString chooseDataFolder(const QString& commandLineValue, const QString& environmentValue,
                         const QString& standardLocation) {
    // Made absolute from the working directory now, so that the folders inside it are stored
    // relative to it and read back so whatever the working directory of a later start.
    const auto absolute = [](const QString& folder) {
        return QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    };
    if (!commandLineValue.isEmpty()) {
        return absolute(commandLineValue);
    }
    if (!environmentValue.trimmed().isEmpty()) {
        return absolute(environmentValue);
    }
    return absolute(standardLocation);
}

namespace {

// Copies `from` to `to`; a failed write gives its failure (the file `to` and the system's cause),
// a failed read FileUnreadable.
Status copyThroughTemporary(const QString& from, const QString& to) {
    const Status unreadable = Status::failure(ErrorCode::FileUnreadable, from.toStdString());
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        return unreadable;
    }
    SaveFile target(to);
    if (const Status opened = target.open(); !opened) {
        return opened;
    }
    // At most size / chunk + 1 rounds: a source that stops giving bytes early ends the loop, and
    // the size check below refuses the short copy.
    constexpr qint64 kChunk = 1 << 20;
    const qint64 expected = source.size();
    qint64 copied = 0;
    for (qint64 round = 0; round <= expected / kChunk && !source.atEnd(); ++round) {
        const QByteArray chunk = source.read(kChunk);
        if (chunk.isEmpty()) {
            return unreadable;
        }
        if (const Status written = target.write(chunk); !written) {
            return written;
        }
        copied += chunk.size();
    }
    if (source.error() != QFileDevice::NoError || copied != expected) {
        return unreadable;
    }
    return target.commit();
}

// `status`, kept in `report` when it is the fill's first failure; true when it is no failure.
bool keepFirstFailure(FillReport& report, const Status& status) {
    if (!status && report.firstFailure.ok()) {
        report.firstFailure = status;
    }
    return status.ok();
}

// A file of the data folder that is empty where the shipped one is not: left so by a copy that
// a write committed on a full disk without a check. Such a file is copied again.
bool isEmptiedCopy(const QString& copy, const QString& shipped) {
    const QFileInfo copyInfo(copy);
    return copyInfo.isFile() && copyInfo.size() == 0 && QFileInfo(shipped).size() > 0;
}

// Whether the sample atlas root is still to be installed in the data folder `paths`: never once
// its marker is there; nor in a folder in use since an earlier edition (the root or the
// preferences are there), which is given the marker now.
bool sampleAtlasPending(const DataPaths& paths) {
    const QString marker = sampleAtlasMarkerPath(paths);
    if (QFileInfo::exists(marker)) {
        return false;
    }
    if (QFileInfo(sampleAtlasRootPath(paths)).isDir() ||
        QFileInfo::exists(preferencesPath(paths))) {
        replaceFileAtomically(marker, QByteArray()); // else judged the same way at the next start
        return false;
    }
    return true;
}

} // namespace

FillReport fillDataFolder(const QString& dataFolder, const QString& shippedFolder,
                          const FillObserver& observe) {
    const auto told = [&observe](FillStep step, const QString& relative) {
        if (observe) {
            observe(step, relative);
        }
    };
    FillReport report;
    report.interruptedChange = recoverInterruptedChange(DataPaths::under(dataFolder).portsFolder);
    QDir root(dataFolder);
    if (!root.exists() && !QDir().mkpath(dataFolder)) {
        report.ok = false;
        report.error = dataFolder;
        return report;
    }
    // The settings' pairs, the print settings (data/print_settings.h) and the echo sounder's
    // (data/sounder_settings.h), and a new station with the record that chooses it
    // (data/preferences.h), are each changed under a journal of their folder (the data folder):
    // made whole before they are read. One that can be neither completed nor undone (a
    // journal damaged elsewhere) is given up, the files left as they are: the settings are read
    // afresh as always, and no later change of theirs is held by it.
    QStringList settingsFolders{printSettingsJournalFolder(PrintSettingsPaths::in(dataFolder)),
                                sounderSettingsJournalFolder(SounderSettingsPaths::in(dataFolder)),
                                newStationJournalFolder(DataPaths::under(dataFolder))};
    settingsFolders.removeDuplicates();
    for (const QString& settingsFolder : settingsFolders) {
        if (recoverInterruptedChange(settingsFolder).outcome == ChangeRecovery::Outcome::Failed) {
            abandonInterruptedChange(settingsFolder);
        }
    }
    report.interruptedSaves =
        removeInterruptedDataFolderSaves(DataPaths::under(dataFolder), shippedFolder);
    // A first start stopped while it copied the sample leaves its unfinished copy, never the
    // root: the copy goes, and the sample (still pending) is copied again below.
    const QString staging = sampleAtlasStagingPath(DataPaths::under(dataFolder));
    if (QFileInfo(staging).isSymLink() || QFileInfo(staging).isFile()) {
        QFile::remove(staging);
    } else if (QFileInfo(staging).isDir()) {
        QDir(staging).removeRecursively();
    }
    const QDir shipped(shippedFolder);
    if (shippedFolder.isEmpty() || !shipped.exists()) {
        return report;
    }
    // A port list missing beside other port files is a folder in use that lost its list, not a
    // first start: the user's own ports must be listed again in the shipped list.
    const QString portsFolder = DataPaths::under(dataFolder).portsFolder;
    const bool listLost =
        !QFileInfo::exists(portListPath(portsFolder)) &&
        !QDir(portsFolder).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty();
    const DataPaths paths = DataPaths::under(dataFolder);
    const bool samplePending = sampleAtlasPending(paths);
    const QString samplePrefix = QString::fromUtf8(kSampleAtlasRootName) + QLatin1Char('/');
    bool sampleCopied = true;
    QStringList sampleFiles; // copied into the staging folder, relative to the data folder
    QDirIterator it(shippedFolder, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = shipped.relativeFilePath(from);
        if (relative == QLatin1String("README.md") ||
            relative.endsWith(QLatin1String(".license")) ||
            relative.startsWith(QLatin1String("sources/"))) {
            continue; // notes about the data, not data the program reads
        }
        const bool ofSample = relative.startsWith(samplePrefix);
        if (ofSample && !samplePending) {
            continue; // installed once: what the user removed of it stays removed
        }
        if (ofSample) {
            // Staged whole in a hidden folder first, then moved into place at once (below).
            const QString to = staging + QLatin1Char('/') + relative.mid(samplePrefix.size());
            if (!QDir().mkpath(QFileInfo(to).absolutePath()) ||
                !keepFirstFailure(report, copyThroughTemporary(from, to))) {
                report.ok = false;
                report.failed << relative;
                sampleCopied = false;
                continue;
            }
            sampleFiles << relative;
            told(FillStep::SampleFileStaged, relative);
            continue;
        }
        const QString to = root.filePath(relative);
        const bool repair = isEmptiedCopy(to, from);
        if (QFileInfo::exists(to) && !repair) {
            continue;
        }
        if (!QDir().mkpath(QFileInfo(to).absolutePath()) ||
            !keepFirstFailure(report, copyThroughTemporary(from, to))) {
            report.ok = false;
            report.failed << relative;
            continue;
        }
        const bool isList = relative == QLatin1String("Ports/ListePorts.dat");
        const bool restore = isList && listLost;
        (repair ? report.repaired : restore ? report.restored : report.copied) << relative;
        if ((repair || restore) && isList) {
            // The shipped list knows nothing of the user's own ports: they are listed again.
            RelistOwnDatabasePorts(QFileInfo(to).absolutePath());
        }
    }
    // The sample takes its place whole, or not at all (then it is copied again at the next
    // start); it is marked once in place. A stop before the move leaves only the staging folder,
    // which the next start removes; a stop after it leaves the whole root, which the next start
    // marks (sampleAtlasPending).
    if (samplePending && !sampleFiles.isEmpty()) {
        const QString sampleRoot = sampleAtlasRootPath(paths);
        bool moved = false;
        if (sampleCopied && syncFolderTree(staging)) {
            told(FillStep::SampleStaged, QString::fromUtf8(kSampleAtlasRootName));
            moved =
                !nameIsTaken(sampleRoot) &&
                QDir(dataFolder)
                    .rename(QFileInfo(staging).fileName(), QString::fromUtf8(kSampleAtlasRootName));
            syncFolder(dataFolder);
        }
        if (moved) {
            report.copied << sampleFiles;
            told(FillStep::SampleMoved, QString::fromUtf8(kSampleAtlasRootName));
        } else {
            QDir(staging).removeRecursively();
            if (sampleCopied) {
                report.ok = false;
                report.failed << sampleFiles;
            }
            sampleCopied = false;
        }
    }
    // Marked only once whole: a sample that could not be put in place is copied at the next start.
    if (samplePending && sampleCopied && QFileInfo(sampleAtlasRootPath(paths)).isDir() &&
        !keepFirstFailure(report,
                          replaceFileAtomically(sampleAtlasMarkerPath(paths), QByteArray()))) {
        report.ok = false;
        report.failed << QFileInfo(sampleAtlasMarkerPath(paths)).fileName();
    }
    return report;
}

namespace {

// The names of the files `shippedFolder` holds directly in its subfolder `relative` ("" for the
// folder itself).
QStringList shippedNames(const QString& shippedFolder, const QString& relative) {
    if (shippedFolder.isEmpty()) {
        return {};
    }
    return QDir(QDir(shippedFolder).filePath(relative)).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

QStringList removeInterruptedDataFolderSaves(const DataPaths& paths, const QString& shippedFolder) {
    const auto nameOf = [](const QString& path) { return QFileInfo(path).fileName(); };
    // The data folder: the settings files, the sample's marker, and the shipped files.
    QStringList data = shippedNames(shippedFolder, {});
    const PrintSettingsPaths print = PrintSettingsPaths::in(paths.dataFolder);
    const SounderSettingsPaths sounder = SounderSettingsPaths::in(paths.dataFolder);
    for (const QString& path :
         writtenSettingsPaths(paths) + QStringList{sampleAtlasMarkerPath(paths),
                                                   paths.file(QString::fromUtf8(kDeltaTFileName)),
                                                   print.record, print.printer, sounder.record,
                                                   sounder.device}) {
        data << nameOf(path);
    }
    // The probe of a lock's look at its holder (data/lock/lock_holder.h), left by a start stopped
    // during the look.
    data << QString::fromLatin1(kWriteTestName);
    // The port files.
    QStringList ports = shippedNames(shippedFolder, QStringLiteral("Ports"));
    ports << nameOf(portListPath(paths.portsFolder));
    for (const PortRecordKind kind : {PortRecordKind::Main, PortRecordKind::ForeignSubordinate,
                                      PortRecordKind::FrenchSubordinate}) {
        for (const PortDatabaseId database : {PortDatabaseId::BuiltIn, PortDatabaseId::Wxtide32,
                                              PortDatabaseId::Own, PortDatabaseId::Fourth}) {
            ports << portRecordFileName(kind, database);
        }
    }
    // The charts: the index and the shipped coastlines.
    QStringList charts = shippedNames(shippedFolder, QStringLiteral("Cartes"));
    charts << QString::fromUtf8(kChartIndexFileName);

    QStringList removed;
    const QDir dataDir(paths.dataFolder);
    for (const auto& [folder, names] :
         {std::pair{paths.dataFolder, data}, std::pair{paths.portsFolder, ports},
          std::pair{paths.chartsFolder, charts}}) {
        const QStringList ours = names;
        // The copies of damaged preferences are many names: known by their form.
        const bool dataFolder = folder == paths.dataFolder;
        for (const QString& name : removeInterruptedSaves(folder, [&](const QString& target) {
                 return ours.contains(target) ||
                        (dataFolder && isDamagedPreferencesCopyName(target));
             })) {
            removed << dataDir.relativeFilePath(QDir(folder).filePath(name));
        }
    }
    return removed;
}

QString findShippedDataFolder(const QString& applicationDir, const QString& sourceDataDir) {
    const QString installed =
        QDir::cleanPath(applicationDir + QStringLiteral("/../share/zephrune/data"));
    if (QFileInfo(installed).isDir()) {
        return installed;
    }
    return sourceDataDir;
}

QStringList FindCutShortRecordFiles(const DataPaths& paths) {
    const QDir data(paths.dataFolder);
    QStringList cut;
    const auto check = [&](const QString& path, qint64 recordSize) {
        const QFileInfo file(path);
        if (file.isFile() && file.size() % recordSize != 0) {
            cut << data.relativeFilePath(path);
        }
    };
    check(paths.file(QString::fromUtf8(kDeltaTFileName)), DeltaTCorrectionLayout::kSize);
    const QString index = QString::fromUtf8(kChartIndexFileName);
    check(QDir(paths.chartsFolder).filePath(index), MapChartLayout::kSize);
    const QStringList charts =
        QDir(paths.chartsFolder)
            .entryList({QStringLiteral("*.dat"), QStringLiteral("*.DAT")}, QDir::Files, QDir::Name);
    for (const QString& name : charts) {
        if (name.compare(index, Qt::CaseInsensitive) != 0) {
            check(QDir(paths.chartsFolder).filePath(name), CoastlineSegmentLayout::kSize);
        }
    }
    for (const PortRecordKind kind : {PortRecordKind::Main, PortRecordKind::ForeignSubordinate,
                                      PortRecordKind::FrenchSubordinate}) {
        for (const PortDatabaseId database : {PortDatabaseId::BuiltIn, PortDatabaseId::Wxtide32,
                                              PortDatabaseId::Own, PortDatabaseId::Fourth}) {
            check(portRecordPath(paths.portsFolder, kind, database), portRecordSize(kind));
        }
    }
    return cut;
}

} // namespace zephrune
