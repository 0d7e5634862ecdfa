/*
 * Walks an absolute, clean path upward until a name exists there. The walk tells whether something
 * that is no folder blocks the path and which levels are missing. folderObstacle and
 * missingFolders repeat the same walk, so the list matches what makeFolder creates. makeFolder
 * checks for an obstacle first, then calls mkdir on each missing level from the top down.
 */
#include "platform/folder_obstacle.h"

#include "files/file_rename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace zephrune {

QString folderObstacle(const QString& folder) {
    QString existing = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    // Up to the first name that stands (at most one step a folder level).
    while (!anythingBearsName(QFile::encodeName(existing).toStdString()) &&
           existing != QLatin1String("/")) {
        existing = QFileInfo(existing).path();
    }
    // The walk stops at the first existing name or at "/". isDir follows links. If /cur/a is a
    // file and the folder asked for is /cur/a/b, this returns "/cur/a".
    return QFileInfo(existing).isDir() ? QString() : existing;
}

QStringList missingFolders(const QString& folder) {
    QStringList missing;
    QString existing = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    while (!anythingBearsName(QFile::encodeName(existing).toStdString()) &&
           existing != QLatin1String("/")) {
        // Prepending puts the highest level first. With /x existing, /x/a/b yields [/x/a, /x/a/b],
        // so each parent is made before its child.
        missing.prepend(existing);
        existing = QFileInfo(existing).path();
    }
    return missing;
}

std::optional<FolderFault> makeFolder(const QString& folder) {
    if (const QString obstacle = folderObstacle(folder); !obstacle.isEmpty()) {
        return FolderFault{obstacle, ENOTDIR};
    }
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    if (QFileInfo(path).isDir()) {
        return std::nullopt;
    }
    for (const QString& step : missingFolders(folder)) {
        // EEXIST is tolerated, so a level that appeared after the walk does not fail the call.
        if (::mkdir(QFile::encodeName(step).constData(), 0777) != 0 && errno != EEXIST) {
            return FolderFault{folder, errno};
        }
    }
    // Checked again because an EEXIST step may have been something other than a folder.
    if (QFileInfo(path).isDir()) {
        return std::nullopt;
    }
    return FolderFault{folder, ENOTDIR};
}

} // namespace zephrune
