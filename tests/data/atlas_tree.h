#pragma once

#include "data/byte_writer.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <map>
#include <string>
#include <vector>

// Small helpers of the atlas tests: whole folder trees as maps (to prove that nothing changed),
// files made from bytes, and raw catalogue records written by hand (hostile ones included).
namespace zephrune::test {

// Every file and folder under `folder` (hidden ones included), by relative path; a folder maps to
// "<dir>", a file to its bytes.
inline std::map<QString, QByteArray> treeOf(const QString& folder) {
    std::map<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isDir() && !info.isSymLink()) {
            tree[base.relativeFilePath(path)] = "<dir>";
        } else {
            QFile file(path);
            tree[base.relativeFilePath(path)] =
                file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        }
    }
    return tree;
}

// What each entry of `folder` is, never following a link nor opening a FIFO: a link its target, a
// FIFO "<fifo>", a file its bytes, a folder "<dir>".
inline std::map<QString, QByteArray> shapeOf(const QString& folder) {
    std::map<QString, QByteArray> shape;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = folder + QLatin1Char('/') + name;
        const QFileInfo info(path);
        if (info.isSymLink()) {
            shape[name] = "<link " + info.symLinkTarget().toUtf8() + ">";
        } else if (info.isDir()) {
            shape[name] = "<dir>";
        } else if (!info.isFile()) {
            shape[name] = "<fifo>";
        } else {
            QFile file(path);
            shape[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>";
        }
    }
    return shape;
}

inline void writeBytes(const QString& path, const std::string& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
}

// One atlas catalogue record (160 bytes), names as raw bytes.
inline std::string atlasRecord(const std::string& name, const std::string& port) {
    return ByteWriter().text(name, 70).text(port, 90).bytes();
}

// One chart catalogue record (42 bytes).
inline std::string chartRecord(float hours, float left, float width, float top, float height,
                               const std::string& fileName) {
    return ByteWriter()
        .f32(hours)
        .f32(left)
        .f32(width)
        .f32(top)
        .f32(height)
        .text(fileName, 22)
        .bytes();
}

} // namespace zephrune::test
