#pragma once

// What the tests read of a data folder's lock, as a program apart from the one that wrote it.
#include "data/lock/data_folder_lock.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zephrune::testing {

// The lock file of the data folder `folder`.
inline QString lockOf(const QString& folder) {
    return folder + QStringLiteral("/.zephrune-lock");
}

// The bytes of `path`, or "<missing>" when it cannot be read: a missing lock prints apart from an
// empty one.
inline QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The process number of the lock of `folder`, 0 when there is none.
inline qint64 lockHolder(const QString& folder) {
    const LockFileReading reading = readLockFile(lockOf(folder), [] {});
    return reading.kind == LockFileReading::Kind::Valid ? reading.process : 0;
}

// The device and inode of `path` as stat(1) prints them, a program apart from this one.
inline QByteArray statLine(const QString& path) {
    QProcess stat;
    stat.start(QStringLiteral("stat"),
               {QStringLiteral("-L"), QStringLiteral("--format=%d %i"), path});
    if (!stat.waitForFinished(10000) || stat.exitCode() != 0) {
        return "<no stat>";
    }
    return stat.readAllStandardOutput().trimmed();
}

} // namespace zephrune::testing
