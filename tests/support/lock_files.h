#pragma once

// What the tests read of a data folder's lock, as a program apart from the one that wrote it.
#include "data/lock/data_folder_lock.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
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

// How a copy of a lock file is put at its name while its program runs, as a user's tools do.
enum class CopyOver {
    CpThenMv,    // cp to a name beside it, then mv over it
    KeepingTime, // its time kept: cp -p beside it (a backup), then rsync -t --ignore-times from
                 // it (rsync writes a new file beside the lock and renames it over); cp -p then mv
                 // where rsync is not installed
};

// Puts a copy of the file `path` at its name (`how`), a new file; true when the tools said so.
inline bool copyOver(const QString& path, CopyOver how) {
    const auto run = [](const char* tool, const QStringList& arguments) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        QProcess process;
        process.start(found, arguments);
        return !found.isEmpty() && process.waitForFinished(20000) &&
               process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    const QString beside = path + QStringLiteral(".copy");
    if (how == CopyOver::CpThenMv) {
        return run("cp", {path, beside}) && run("mv", {beside, path});
    }
    if (QStandardPaths::findExecutable(QStringLiteral("rsync")).isEmpty()) {
        return run("cp", {QStringLiteral("-p"), path, beside}) && run("mv", {beside, path});
    }
    return run("cp", {QStringLiteral("-p"), path, beside}) &&
           run("rsync", {QStringLiteral("-t"), QStringLiteral("--ignore-times"), beside, path}) &&
           QFile::remove(beside);
}

} // namespace zephrune::testing
