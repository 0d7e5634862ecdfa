#include "data/atlas_build.h"

#include "data/atlas_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cmath>
#include <set>

namespace zephrune {

const FileCopier& plainFileCopier() {
    static const FileCopier copier = [](const QString& from, const QString& to) {
        return copyRegularFile(from, to, kMaxPictureFileBytes).ok();
    };
    return copier;
}

namespace {

AtlasBuildResult failure(AtlasBuildError error, QString detail = {}) {
    AtlasBuildResult result;
    result.error = error;
    result.detail = std::move(detail);
    return result;
}

// A fresh hidden folder of the root that no atlas can be named after (atlas names may not start
// with a dot... and even if one did, the name is new: it is made here and did not exist).
QString freshHiddenPath(const QString& root, const QString& purpose) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = root + QStringLiteral("/.") + purpose + QLatin1Char('-') +
                             QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
        if (!QFileInfo::exists(path)) {
            return path;
        }
    }
    return {};
}

// Removes a folder this run made, with everything in it.
bool removeOwnFolder(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return true;
    }
    return QDir(path).removeRecursively();
}

bool renameFolder(const QString& from, const QString& to) {
    return !QFileInfo::exists(to) && QDir().rename(from, to);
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

AtlasBuildResult buildAtlas(const AtlasBuild& build, const AtlasBuildSeams& seams) {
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
    if (replacing) {
        if (findListed(*catalogue, build.replacedName, true) < 0) {
            return failure(AtlasBuildError::NotListed, build.replacedName);
        }
        const int other = findListed(*catalogue, build.name, false);
        if (other >= 0 && (*catalogue)[other].name != build.replacedName) {
            return failure(AtlasBuildError::NameTaken, build.name);
        }
    } else {
        if (findListed(*catalogue, build.name, false) >= 0) {
            return failure(AtlasBuildError::NameTaken, build.name);
        }
        if (static_cast<int>(catalogue->size()) >= kMaxStreamAtlases) {
            return failure(AtlasBuildError::CatalogueFull);
        }
    }
    // The target folder must be free, unless it is the very folder being replaced.
    const bool targetIsReplaced = replacing && QFileInfo(*folder).absoluteFilePath() ==
                                                   QFileInfo(replacedFolder).absoluteFilePath();
    if (QFileInfo::exists(*folder) && !targetIsReplaced) {
        return failure(AtlasBuildError::FolderExists, *folder);
    }

    // 1. The complete atlas in a fresh hidden folder.
    const QString staging = freshHiddenPath(build.root, QStringLiteral("atlas-build"));
    if (staging.isEmpty() || !QDir().mkdir(staging)) {
        return failure(AtlasBuildError::WriteFailed, staging);
    }
    const int count = static_cast<int>(build.charts.size());
    std::vector<ChartCatalogueEntry> entries;
    for (int k = 0; k < count; ++k) {
        if (seams.progress) {
            seams.progress(k + 1, count);
        }
        const AtlasChartSource& source = build.charts[k];
        const QString target = staging + QLatin1Char('/') + source.chart.fileName;
        bool written = false;
        if (source.fromBitmap) {
            written = seams.convert && QFileInfo(source.sourcePath).isFile() &&
                      seams.convert(source.sourcePath, target) && QFileInfo(target).isFile();
        } else {
            written = QFileInfo(source.sourcePath).isFile() &&
                      seams.copy(source.sourcePath, target) && QFileInfo(target).isFile();
        }
        if (!written) {
            removeOwnFolder(staging);
            return failure(source.fromBitmap ? AtlasBuildError::ConversionFailed
                                             : AtlasBuildError::CopyFailed,
                           source.sourcePath);
        }
        // A picture copied from read-only media keeps no read-only flag.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        entries.push_back(source.chart);
    }
    if (!writeChartCatalogue(staging, entries, seams.replace)) {
        removeOwnFolder(staging);
        return failure(AtlasBuildError::WriteFailed, chartCataloguePath(staging));
    }
    if (seams.progress) {
        seams.progress(count + 1, count);
    }

    const AtlasCatalogueEntry record{build.name, build.referencePortName};
    AtlasBuildResult result;

    if (!replacing) {
        // 2. The atlas takes its name, 3. then the catalogue lists it.
        if (!renameFolder(staging, *folder)) {
            removeOwnFolder(staging);
            return failure(AtlasBuildError::SwapFailed, *folder);
        }
        if (!appendAtlasToCatalogue(build.root, record, seams.replace)) {
            // The folder is the one this run made: it goes.
            if (!removeOwnFolder(*folder)) {
                return failure(AtlasBuildError::RollbackFailed, *folder);
            }
            return failure(AtlasBuildError::WriteFailed, atlasCataloguePath(build.root));
        }
        clearAtlasAttributes(build.root, build.name);
        return result;
    }

    // 2. The replaced atlas moves aside (when its folder is there at all).
    QString aside;
    if (QFileInfo::exists(replacedFolder)) {
        clearAtlasAttributes(build.root, build.replacedName);
        aside = freshHiddenPath(build.root, QStringLiteral("atlas-replaced"));
        if (aside.isEmpty() || !renameFolder(replacedFolder, aside)) {
            removeOwnFolder(staging);
            return failure(AtlasBuildError::SwapFailed, replacedFolder);
        }
    }
    auto putBack = [&]() { return aside.isEmpty() || renameFolder(aside, replacedFolder); };
    // 3. The new atlas takes its name.
    if (!renameFolder(staging, *folder)) {
        removeOwnFolder(staging);
        if (!putBack()) {
            return failure(AtlasBuildError::RollbackFailed, aside);
        }
        return failure(AtlasBuildError::SwapFailed, *folder);
    }
    // 4. The catalogue lists the new atlas in place of the old one.
    if (!replaceAtlasInCatalogue(build.root, build.replacedName, record, seams.replace)) {
        const bool undone = removeOwnFolder(*folder) && putBack();
        if (!undone) {
            return failure(AtlasBuildError::RollbackFailed, aside.isEmpty() ? *folder : aside);
        }
        return failure(AtlasBuildError::WriteFailed, atlasCataloguePath(build.root));
    }
    clearAtlasAttributes(build.root, build.name);
    // 5. Only now does the old atlas go.
    if (!aside.isEmpty() && !removeOwnFolder(aside)) {
        result.leftOver = aside;
    }
    return result;
}

} // namespace zephrune
