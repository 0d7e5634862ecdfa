#pragma once

// A data folder of a test's own on a file system of a given kind: the disk the temporary folders
// are on, a tmpfs, or an image of a FAT or exFAT medium (a USB stick: no hard links), made with
// mkfs.vfat or mkfs.exfat and mounted through FUSE (fusefat; exfat-fuse on a loop device), in a
// private mount namespace of the calling thread (support/private_mounts.h). Where a kind cannot be
// made here (no tool, no right to mount, no loop device), `reason()` says why.
#include "support/private_mounts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace zephrune::testing {

enum class FileSystemKind { Disk, Tmpfs, FatImage, ExfatImage };

inline const char* nameOf(FileSystemKind kind) {
    switch (kind) {
    case FileSystemKind::Disk:
        return "Disk";
    case FileSystemKind::Tmpfs:
        return "Tmpfs";
    case FileSystemKind::FatImage:
        return "FatImage";
    case FileSystemKind::ExfatImage:
        return "ExfatImage";
    }
    return "?";
}

class FolderOnFileSystem {
public:
    explicit FolderOnFileSystem(FileSystemKind kind) {
        if (!m_top.isValid()) {
            m_reason = "no temporary folder";
            return;
        }
        const QString place = m_top.filePath(QStringLiteral("mounted"));
        QDir().mkpath(place);
        switch (kind) {
        case FileSystemKind::Disk:
            m_ok = true;
            m_folder = m_top.filePath(QStringLiteral("data"));
            break;
        case FileSystemKind::Tmpfs:
            m_ok = mounted(m_mounts.tmpfs(place, 64 * 1024));
            break;
        case FileSystemKind::FatImage:
            m_ok = image("mkfs.vfat") && mounted(m_mounts.fuse({tool("fusefat"), "-f", "-o", "rw+",
                                                                m_image, QFile::encodeName(place)},
                                                               place, "fusefat"));
            break;
        case FileSystemKind::ExfatImage:
            m_ok = image("mkfs.exfat") && loop() &&
                   mounted(m_mounts.fuse(
                       {tool("mount.exfat-fuse"), "-d", m_loop, QFile::encodeName(place)}, place,
                       "exfat-fuse"));
            break;
        }
        if (m_ok && kind != FileSystemKind::Disk) {
            m_folder = place + QStringLiteral("/data");
        }
        m_ok = m_ok && QDir().mkpath(m_folder);
    }
    ~FolderOnFileSystem() {
        m_mounts.unmountAll();
        if (!m_loop.isEmpty()) {
            QProcess::execute(QStringLiteral("losetup"),
                              {QStringLiteral("-d"), QString::fromLocal8Bit(m_loop)});
        }
    }
    FolderOnFileSystem(const FolderOnFileSystem&) = delete;
    FolderOnFileSystem& operator=(const FolderOnFileSystem&) = delete;

    bool ok() const { return m_ok; }
    const std::string& reason() const { return m_reason; }
    // The data folder, an empty one on that file system.
    const QString& folder() const { return m_folder; }
    // A folder of the test's own on the disk, for the program's temporary files.
    QString top() const { return m_top.path(); }

private:
    static QByteArray tool(const char* name) {
        return QFile::encodeName(QStandardPaths::findExecutable(QString::fromLatin1(name)));
    }

    bool mounted(bool done) {
        if (!done) {
            m_reason = m_mounts.reason();
        }
        return done;
    }

    // A 64 MiB image made by `maker`.
    bool image(const char* maker) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(maker));
        if (program.isEmpty()) {
            m_reason = std::string(maker) + " is not installed (scripts/install-deps installs it)";
            return false;
        }
        const QString path = m_top.filePath(QStringLiteral("medium.img"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(64 * 1024 * 1024)) {
            m_reason = "no room for an image";
            return false;
        }
        file.close();
        QProcess make;
        make.start(program, {path});
        if (!make.waitForFinished(30000) || make.exitCode() != 0) {
            m_reason = std::string(maker) +
                       " failed: " + make.readAllStandardError().trimmed().toStdString();
            return false;
        }
        m_image = QFile::encodeName(path);
        return true;
    }

    // The image on a loop device of its own.
    bool loop() {
        QProcess attach;
        attach.start(QStringLiteral("losetup"),
                     {QStringLiteral("-f"), QStringLiteral("--show"), QFile::decodeName(m_image)});
        if (!attach.waitForFinished(30000) || attach.exitCode() != 0) {
            m_reason = "no loop device can be had here: " +
                       attach.readAllStandardError().trimmed().toStdString();
            return false;
        }
        m_loop = attach.readAllStandardOutput().trimmed();
        return !m_loop.isEmpty();
    }

    QTemporaryDir m_top;
    PrivateMounts m_mounts;
    bool m_ok = false;
    std::string m_reason;
    QString m_folder;
    QByteArray m_image;
    QByteArray m_loop;
};

} // namespace zephrune::testing
