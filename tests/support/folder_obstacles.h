#pragma once

// What can stand where the program wants a folder (its data folder, its PDF folder), made side by
// side in a temporary folder of their own, for the tests of what the start tells of each.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace zephrune::testing {

struct FolderObstacles {
    FolderObstacles() {
        QFile plain(file);
        made = top.isValid() && plain.open(QIODevice::WriteOnly) &&
               plain.write(QByteArrayLiteral("the user's")) == 10 && plain.flush() &&
               ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 &&
               QFile::link(top.filePath(QStringLiteral("nowhere")), dangling) &&
               QFile::link(file, toFile) && QDir().mkpath(folder) && QFile::link(folder, toFolder);
    }

    QTemporaryDir top;
    // A plain file, "a file", holding "the user's".
    const QString file = top.filePath(QStringLiteral("a file"));
    // A FIFO, "a fifo".
    const QString fifo = top.filePath(QStringLiteral("a fifo"));
    // A link that leads nowhere, "a link".
    const QString dangling = top.filePath(QStringLiteral("a link"));
    // A link to the file, "a link to a file".
    const QString toFile = top.filePath(QStringLiteral("a link to a file"));
    // A folder, "a folder", empty.
    const QString folder = top.filePath(QStringLiteral("a folder"));
    // A link to the folder, "a link to a folder".
    const QString toFolder = top.filePath(QStringLiteral("a link to a folder"));
    // A name of 256 letters, longer than a folder's name may be (nothing bears it).
    const QString tooLong = top.filePath(QString(256, QLatin1Char('n')));
    // Whether every one of them was made (a test asserts it first).
    bool made = false;
};

// The system's reason for a folder whose path leads nowhere (ENOENT) as the program words it, in
// French then in English.
inline const QString kNoSuchFileOrFolder[] = {QStringLiteral("aucun fichier ou dossier de ce nom"),
                                              QStringLiteral("no such file or folder")};

} // namespace zephrune::testing
