#pragma once

// The descriptors this process has open on a file or folder, read from /proc/self/fd: what keeps a
// folder busy (a stick that holds it cannot be unmounted while one is open).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <climits>

#include <unistd.h>

namespace zephrune::testing {

// How many descriptors of this process are open on `path` (the same file or folder, links
// resolved).
inline int descriptorsOpenOn(const QString& path) {
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) {
        return 0;
    }
    int open = 0;
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& fd : fds) {
        char link[PATH_MAX + 1];
        const QByteArray name = QFile::encodeName(QStringLiteral("/proc/self/fd/") + fd);
        const ssize_t size = ::readlink(name.constData(), link, PATH_MAX);
        if (size > 0 && QFile::decodeName(QByteArray(link, static_cast<int>(size))) == target) {
            ++open;
        }
    }
    return open;
}

} // namespace zephrune::testing
