#pragma once

// Small file helpers of the tests.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include <sys/stat.h>

namespace zephrune::testing {

// The bound with which the tests read back files they made or the program wrote.
inline constexpr qint64 kAnyTestFileBytes = qint64{1} << 28;

// Writes `bytes` to `path` (replacing it), making its folder first; a failed write fails the test.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

inline void writeFile(const QString& path, const std::string& bytes) {
    writeFile(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

inline void writeFile(const QString& path, const char* text) {
    writeFile(path, QByteArray(text));
}

// The bytes of the file at `path`; none when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file directly in `folder` (hidden ones too), by name, with its bytes: what a test compares
// to show that nothing in a folder changed.
inline std::map<QString, QByteArray> folderSnapshot(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        files[name] = file.readAll();
    }
    return files;
}

// What a snapshot of a tree tells of its entries: the files with their bytes; the folders too
// (as "<folder>"); or both with their inode as well (a file replaced through a copy has a new one,
// even with the same bytes).
enum class TreeDetail { Files, FilesAndFolders, FilesAndFoldersWithInodes };

// Every file under `folder` (hidden ones and those of its subfolders included), by path within
// it, with its bytes; with `detail`, the subfolders and other entries too, and the inodes.
inline std::map<QString, QByteArray> treeSnapshot(const QString& folder,
                                                  TreeDetail detail = TreeDetail::Files) {
    std::map<QString, QByteArray> entries;
    QDirIterator it(folder,
                    detail == TreeDetail::Files
                        ? QDir::Files | QDir::Hidden
                        : QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QByteArray what;
        if (detail == TreeDetail::FilesAndFoldersWithInodes) {
            struct stat status {};
            EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0)
                << path.toStdString();
            what = "inode " + QByteArray::number(static_cast<qulonglong>(status.st_ino)) + ": ";
        }
        if (it.fileInfo().isDir()) {
            what += "<folder>";
        } else {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            what += file.readAll();
        }
        entries[path.mid(folder.size() + 1)] = what;
    }
    return entries;
}

// The names of the files that differ between two snapshots (added, removed or changed).
inline QStringList changedFiles(const std::map<QString, QByteArray>& before,
                                const std::map<QString, QByteArray>& after) {
    QStringList changed;
    for (const auto& [name, bytes] : before) {
        const auto found = after.find(name);
        if (found == after.end() || found->second != bytes) {
            changed << name;
        }
    }
    for (const auto& [name, bytes] : after) {
        if (before.find(name) == before.end()) {
            changed << name;
        }
    }
    return changed;
}

// Makes a folder under `top` whose absolute path is `length` bytes long (ASCII names of at most
// 200 bytes, one in the other), for paths near the system's limit (PATH_MAX, 4096 bytes with its
// ending zero), and gives its path.
inline QString makeFolderOfPathLength(const QString& top, qsizetype length) {
    QString path = QFileInfo(top).absoluteFilePath();
    EXPECT_LT(path.size() + 2, length);
    while (path.size() + 2 <= length) {
        qsizetype name = std::min<qsizetype>(200, length - path.size() - 1);
        if (length - path.size() - 1 - name == 1) {
            --name; // leave room for a last name of two bytes at least: "/" and one letter
        }
        path += QLatin1Char('/') + QString(name, QLatin1Char('d'));
        EXPECT_TRUE(QDir().mkdir(path)) << path.size();
    }
    EXPECT_EQ(path.size(), length);
    return path;
}

} // namespace zephrune::testing
