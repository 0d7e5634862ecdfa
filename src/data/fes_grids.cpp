/*
 * Locates the seven FES 2004 wave grid files under a ports folder, checks that each exists with
 * its exact size, and reads one 4-byte node from each by record number. ReadFesNode always runs
 * CheckFesGrids first, then reopens every file to seek to the node. FesNodeHoldsData and
 * ImportFesNode build on ReadFesNode. The import adds the node's position, standard zone and a
 * constituent set, checked wave by wave against a port's limits.
 */
#include "data/fes_grids.h"

#include "data/record_file.h"

#include <QFile>
#include <QFileInfo>

namespace zephrune {

QString fesGridFolder(const QString& portsFolder) {
    return portsFolder + QStringLiteral("/FES 2004");
}

// For example, ports folder "/p" and wave "M2" give "/p/FES 2004/M2.dat".
QString fesGridFile(const QString& portsFolder, const FesWave& wave) {
    return fesGridFolder(portsFolder) + QLatin1Char('/') + QLatin1String(wave.name) +
           QStringLiteral(".dat");
}

// Stops at the first wave, in kFesWaves order, whose file is absent or not a file, or whose size
// is wrong. Later waves are not looked at.
Status CheckFesGrids(const QString& portsFolder) {
    for (const FesWave& wave : kFesWaves) {
        const QString path = fesGridFile(portsFolder, wave);
        const QFileInfo info(path);
        if (!info.isFile()) {
            return Status::failure(ErrorCode::FileMissing, path.toStdString());
        }
        // An exact size match rejects both truncated and padded files, so any record number inside
        // the grid can be sought without a short read.
        if (info.size() != kFesGridFileSize) {
            return Status::failure(ErrorCode::FileDamaged, path.toStdString());
        }
    }
    return success();
}

bool FesGridsValid(const QString& portsFolder) {
    return CheckFesGrids(portsFolder).ok();
}

Outcome<FesNodeValues> ReadFesNode(const QString& portsFolder, const FesGridPoint& point) {
    using F = FesGridLayout::Field;
    if (const Status check = CheckFesGrids(portsFolder); !check) {
        return Outcome<FesNodeValues>::failure(check.error(), check.detail());
    }
    // The files are checked before the point, so a missing or damaged grid is reported even for a
    // point outside it.
    if (!point.insideGrid()) {
        return Outcome<FesNodeValues>::failure(ErrorCode::RecordNotFound,
                                               std::to_string(point.FesRecordNumber));
    }
    FesNodeValues node;
    for (std::size_t i = 0; i < kFesWaves.size(); ++i) {
        const QString path = fesGridFile(portsFolder, kFesWaves[i]);
        // Opened only as a regular file of its checked size: the check above is of the path, and
        // a FIFO or a device put there since must neither block nor be read.
        QFile file;
        QByteArray bytes;
        if (openRegularFile(path, file) && file.size() == kFesGridFileSize &&
            file.seek(std::int64_t{point.FesRecordNumber - 1} * FesGridLayout::kSize)) {
            bytes = file.read(FesGridLayout::kSize);
        }
        // Every failing step (open, size, seek, read) leaves `bytes` short, so this one test
        // reports all of them as FileUnreadable for that wave's path.
        if (bytes.size() != FesGridLayout::kSize) {
            return Outcome<FesNodeValues>::failure(ErrorCode::FileUnreadable, path.toStdString());
        }
        const Record<FesGridLayout> record = *Record<FesGridLayout>::fromBytes(
            std::string_view(bytes.constData(), FesGridLayout::kSize));
        // Slot i of the node matches wave i of kFesWaves.
        node[i] = {record.i16(F::Amplitude), record.i16(F::Phase)};
    }
    return node;
}

bool FesNodeHoldsData(const QString& portsFolder, const FesGridPoint& point) {
    const Outcome<FesNodeValues> node = ReadFesNode(portsFolder, point);
    // FesNodeComplete is only asked when the read succeeded; any read failure makes this false.
    return node && FesNodeComplete(*node);
}

Outcome<FesImport> ImportFesNode(const QString& portsFolder, float latitude, float longitudeWest) {
    FesImport import;
    import.node = FesGridPointFor(latitude, longitudeWest);
    const Outcome<FesNodeValues> node = ReadFesNode(portsFolder, import.node);
    if (!node) {
        return Outcome<FesImport>::failure(node.error(), node.detail());
    }
    // A successful read may still hold the no-data mark in some wave; such a node is refused
    // rather than imported in part.
    if (!FesNodeComplete(*node)) {
        return Outcome<FesImport>::failure(ErrorCode::RecordNotFound,
                                           std::to_string(import.node.FesRecordNumber));
    }
    import.position = FesNodePositionOf(import.node);
    import.standardZone = FesStandardZone(import.position.longitudeWest);
    import.constituents = FesConstituentSet(*node);
    // The values must be those a port may hold (engine/port_types.h): a damaged grid must not give
    // the form a phase of 20,000 degrees.
    for (const FesWave& wave : kFesWaves) {
        // Holds only this wave's pair, so a value out of range can be laid to this wave's file in
        // the BadValue detail.
        ConstituentSet one;
        one.pairs[static_cast<std::size_t>(wave.constituentIndex)] =
            import.constituents.pairs[static_cast<std::size_t>(wave.constituentIndex)];
        if (!firstConstituentValueOutOfRange(one).empty()) {
            return Outcome<FesImport>::failure(ErrorCode::BadValue,
                                               fesGridFile(portsFolder, wave).toStdString());
        }
    }
    return import;
}

} // namespace zephrune
