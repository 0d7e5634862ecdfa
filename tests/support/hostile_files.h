#pragma once

// Files that stand where a reader expects a plain file of its own kind: a FIFO (whose opening
// waits for a writer that never comes), a link to /dev/zero (which never ends) and a file larger
// than any file of its kind (made sparse, so that it takes no room on the disk).
#include "engine/outcome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace zephrune::testing {

enum class Hostile { Fifo, LinkToDevZero, OverSize };

inline const char* hostileName(Hostile kind) {
    switch (kind) {
    case Hostile::Fifo:
        return "a FIFO";
    case Hostile::LinkToDevZero:
        return "a link to /dev/zero";
    case Hostile::OverSize:
        return "an over-size file";
    }
    return "";
}

// Puts a hostile file of `kind` at `path` (replacing what is there); an over-size file has
// `overSize` bytes: `start` (a whole picture, say, so that only its size is wrong), then zeros.
inline void makeHostileFile(const QString& path, Hostile kind, qint64 overSize,
                            const QByteArray& start = {}) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Hostile::Fifo:
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0) << path.toStdString();
        break;
    case Hostile::LinkToDevZero:
        ASSERT_EQ(::symlink("/dev/zero", name.constData()), 0) << path.toStdString();
        break;
    case Hostile::OverSize: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(file.write(start), start.size()) << path.toStdString();
        ASSERT_TRUE(file.resize(overSize)) << path.toStdString();
        break;
    }
    }
}

// The error each reader gives for a hostile file of `kind`.
inline ErrorCode expectedRefusal(Hostile kind) {
    return kind == Hostile::OverSize ? ErrorCode::FileTooLarge : ErrorCode::FileNotRegular;
}

// What the entry at `path` is, read without opening anything but a regular file (no link followed,
// so that a FIFO or a device is told without waiting on it): its type, and its bytes, its link
// target or its entries. Two prints of one entry are equal when the entry was left as it was.
inline QString entryPrint(const QString& path) {
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0) {
        return QStringLiteral("missing");
    }
    if (S_ISLNK(entry.st_mode)) {
        return QStringLiteral("link to ") + QFile::symLinkTarget(path);
    }
    if (S_ISDIR(entry.st_mode)) {
        return QStringLiteral("folder of ") +
               QDir(path)
                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                   .join(QLatin1Char(','));
    }
    if (S_ISFIFO(entry.st_mode)) {
        return QStringLiteral("fifo");
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QStringLiteral("file ") + file.readAll().toHex()
                                          : QStringLiteral("unreadable file");
}

} // namespace zephrune::testing
