#pragma once

// A temporary folder for a test whose windows show its path (a path field, a folder caption): the
// test chooses the path's length, and the path is the same text but for its digits on every
// machine, whatever its temporary folder (TMPDIR) is, so that a window shows it whole, or cut, for
// the same reason everywhere.
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

namespace zephrune::testing {

class ShownPathFolder {
public:
    // "/tmp/zephrune-" and the digits of the process's number and of a count: no shorter.
    static constexpr qsizetype kShortestPath = 25;

    // A new empty folder, open to its owner only, at "/tmp/zephrune-" and the process's number and
    // a count of the folders it made, in as many digits as make `length` characters in all (at
    // least kShortestPath): "/tmp/zephrune-01234560001" for 25, the digits being of one width in
    // the fonts the windows use. /tmp is the temporary folder of every POSIX system; a test that
    // shows another path of its own makes it inside this one.
    explicit ShownPathFolder(qsizetype length = kShortestPath) {
        const QString root = QStringLiteral("/tmp/zephrune-");
        EXPECT_GE(length, kShortestPath);
        const int digits = static_cast<int>(std::max(length, kShortestPath) - root.size());
        static int made = 0;
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // A folder left by an earlier process of the same number is passed over.
        for (int attempt = 0; attempt < 1000 && m_path.isEmpty(); ++attempt) {
            const qlonglong number = qlonglong(::getpid()) * 10000 + (made++ % 10000);
            const QString path =
                root + QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
            if (QDir().mkdir(path, ownerOnly)) {
                m_path = path;
            }
        }
        EXPECT_FALSE(m_path.isEmpty()) << "no folder could be made under /tmp";
    }
    ShownPathFolder(const ShownPathFolder&) = delete;
    ShownPathFolder& operator=(const ShownPathFolder&) = delete;
    // The folder goes with all it holds.
    ~ShownPathFolder() {
        if (!m_path.isEmpty()) {
            QDir(m_path).removeRecursively();
        }
    }

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }

private:
    QString m_path;
};

} // namespace zephrune::testing
