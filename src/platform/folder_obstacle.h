#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zephrune {

// What stands where the folder `folder` (relative to the current folder: the PDF folder, the
// data folder) or a folder on its path is needed and is no folder: a file, a device, a FIFO, a
// link that leads nowhere or to a file; its path, or nothing when the folder is there or can be
// made. A link to a folder counts as the folder.
QString folderObstacle(const QString& folder);

// Why a folder could not be made: the path named (the folder asked for, or what stands in its
// way) and the system's error number (errno).
struct FolderFault {
    QString path;
    int errorNumber = 0;
};

// The folders of the path of `folder` (relative to the current folder) that bear no name, from
// the highest down to `folder` itself, as absolute clean paths: what makeFolder would make. Empty
// when `folder` bears a name.
QStringList missingFolders(const QString& folder);

// Makes the folder `folder` (relative to the current folder) and those above it that are missing,
// each with the permissions of a folder the user makes (all, less the file creation mask).
// Nothing when the folder is there or was made; else ENOTDIR with what stands in the way when
// something that is no folder stands on its path (folderObstacle), or the folder and the error
// number of the first folder on its path that could not be made (EACCES, EROFS, ENOENT under
// /proc, ENAMETOOLONG, ...). A folder made before the failure stays.
std::optional<FolderFault> makeFolder(const QString& folder);

} // namespace zephrune
