// The program's temporary copies of the files it replaces: their name, which no user gives a file,
// the clean-up that removes them and nothing else, and the system's cause of a failed write.
#include "data/save_file.h"

#include <cerrno>
#include <cstdio>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/change_journal.h"
#include "data/record_file.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/kill_child.h"
#include "support/private_tmpfs.h"
#include "support/qstring_print.h"

namespace zephrune {
namespace {

TEST(SaveFileNames, OnlyTheProgramsOwnCopiesAreKnownAsCopies) {
    struct Case {
        const char* fileName;
        const char* target; // empty: not a copy
    };
    const Case cases[] = {
        {".Mar2024.jpg.zephrune-Ab12Cd", "Mar2024.jpg"},
        {".Répertoire.dat.zephrune-000000", "Répertoire.dat"},
        {"..zephrune-change.zephrune-zzzzzz", ".zephrune-change"},
        {".a.zephrune-Ab12Cd", "a"},
        // Names a user gives files, and near misses of the program's own.
        {"x.jpg.backup", ""},
        {"Répertoire.dat.backup", ""},
        {"Table.abc123", ""},
        {"Mar2024.jpg.Ab12Cd", ""},
        {".Mar2024.jpg.Ab12Cd", ""},
        {"Mar2024.jpg.zephrune-Ab12Cd", ""},   // not hidden
        {".Mar2024.jpg.zephrune-Ab12C", ""},   // five characters
        {".Mar2024.jpg.zephrune-Ab12Cde", ""}, // seven
        {".Mar2024.jpg.zephrune-Ab12C!", ""},
        {".Mar2024.jpg.zephrune_Ab12Cd", ""},
        {".zephrune-Ab12Cd", ""}, // no name
        {"...zephrune-Ab12Cd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(targetOfTemporarySave(QString::fromUtf8(c.fileName)),
                  QString::fromUtf8(c.target));
    }
    EXPECT_EQ(temporarySaveName(QStringLiteral("Mar2024.jpg"), QStringLiteral("Ab12Cd")),
              QStringLiteral(".Mar2024.jpg.zephrune-Ab12Cd"));
    EXPECT_EQ(temporarySaveTemplate(QStringLiteral("/a/b/Répertoire.dat")),
              QStringLiteral("/a/b/.Répertoire.dat.zephrune-XXXXXX"));
}

// A save stopped between its write and its rename leaves its copy under the program's own name;
// the clean-up removes that copy, and every file of the user's stays, even one whose name is that
// of a table or a catalogue followed by a dot and six letters or digits.
TEST(SaveFileCleanUp, RemovesTheProgramsLeftoversAndNoFileOfTheUsers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    const auto path = [&folder](const char* name) {
        return folder + QLatin1Char('/') + QString::fromUtf8(name);
    };
    const QStringList users = {"Mar2024.jpg",
                               "x.jpg",
                               "x.jpg.backup",
                               "Répertoire.dat",
                               "Répertoire.dat.backup",
                               "Table",
                               "Table.abc123",
                               "Mar2024.jpg.Ab12Cd",
                               ".Mar2024.jpg.zephrune-Ab12C",
                               ".other.jpg.zephrune-Ab12Cd"};
    for (const QString& name : users) {
        testing::writeFile(folder + QLatin1Char('/') + name, "the user's");
    }
    EXPECT_TRUE(testing::killedInChild([&] {
        SaveFile file(path("Mar2024.jpg"));
        if (file.open() && file.write(QByteArray("half a pic"))) {
            testing::killSelf();
        }
    }));
    // An older version's copy of the journal: its name is one only the program gives.
    testing::writeFile(path(".zephrune-change.Ab12Cd"), "cut");

    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    ASSERT_EQ(before.size(), users.size() + 2);
    QStringList copies;
    for (const QString& name : before) {
        if (!users.contains(name)) {
            copies << name;
        }
    }
    ASSERT_EQ(copies.size(), 2);
    const QString leftover =
        copies.filter(QStringLiteral("zephrune-")).filter(QStringLiteral("Mar2024")).value(0);
    ASSERT_EQ(targetOfTemporarySave(leftover), QStringLiteral("Mar2024.jpg"))
        << leftover.toStdString();

    // The predicate accepts the base names of the user's files: only the names of the copies tell
    // them apart. A copy of a file that is not ours (".other.jpg...") stays.
    const QStringList ours = {"Mar2024.jpg", "x.jpg", "Répertoire.dat", "Table",
                              ".zephrune-change"};
    const QStringList removed = removeInterruptedSaves(
        folder, [&ours](const QString& name) { return ours.contains(name); });
    EXPECT_EQ(QSet<QString>(removed.begin(), removed.end()),
              (QSet<QString>{leftover, QStringLiteral(".zephrune-change.Ab12Cd")}));
    QStringList expected = users;
    expected.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

TEST(SaveFileCause, TheSystemsReasonIsKept) {
    struct Case {
        int errorNumber;
        SystemCause cause;
    };
    const Case cases[] = {
        {ENOSPC, SystemCause::DiskFull},     {EDQUOT, SystemCause::QuotaExceeded},
        {EFBIG, SystemCause::FileSizeLimit}, {EROFS, SystemCause::ReadOnly},
        {EACCES, SystemCause::AccessDenied}, {EPERM, SystemCause::NotPermitted},
        {ENOTDIR, SystemCause::NotAFolder},  {EIO, SystemCause::Unknown},
        {ENOENT, SystemCause::Unknown},      {EINVAL, SystemCause::Unknown},
        {0, SystemCause::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(systemCauseOf(c.errorNumber), c.cause) << c.errorNumber;
    }
}

// On a full disk (a file system of 16 KiB of the test's own) the replacement fails as no room;
// past the process's file-size limit (every byte written refused) as a file larger than the
// system allows: the process goes on, the failure names the file, and the old file stays with no
// copy beside it.
TEST(SaveFileCause, AFullDiskOrAFileSizeLimitIsToldAsSuchAndLeavesNothing) {
    struct Case {
        const char* what;
        bool fullDisk; // else a file-size limit of 0
        SystemCause cause;
    };
    const Case cases[] = {{"a full disk", true, SystemCause::DiskFull},
                          {"a file-size limit", false, SystemCause::FileSizeLimit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir plain;
        std::optional<testing::PrivateTmpfs> disk;
        if (c.fullDisk) {
            disk.emplace(16);
            if (!disk->ok()) {
                std::printf("passed over: a full disk: %s\n", disk->reason().c_str());
                continue;
            }
        }
        const QString folder = disk ? disk->path() : plain.path();
        const QString target = QDir(folder).filePath(QStringLiteral("Préférences.dat"));
        testing::writeFile(target, "old");
        Status written = success();
        {
            std::optional<testing::FileSizeLimit> limit;
            if (!c.fullDisk) {
                limit.emplace(0);
                ASSERT_TRUE(limit->active());
            }
            written = replaceFileAtomically(target, QByteArray(64 * 1024, 'n'));
        }
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error(), ErrorCode::FileUnwritable);
        EXPECT_EQ(written.cause(), c.cause);
        EXPECT_EQ(QString::fromStdString(written.detail()), target);
        EXPECT_EQ(testing::folderSnapshot(folder),
                  (std::map<QString, QByteArray>{{QStringLiteral("Préférences.dat"), "old"}}));
    }
}

// The one write probe of a folder (the atlas root, the tide-gauge folder): it makes, writes, syncs
// and removes a copy of its own, and leaves the folder as it was. The folder is probed as given: a
// folder whose name ends with a blank is that folder, not the one without the blank.
TEST(FolderWriteProbe, AcceptsAWritableFolderAndLeavesItAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString blankEnded = dir.filePath(QStringLiteral("Observation de la marée "));
    ASSERT_TRUE(QDir().mkpath(blankEnded));
    testing::writeFile(dir.filePath(QStringLiteral("write-test")), "the user's own file");
    testing::writeFile(dir.filePath(QStringLiteral("a file")), "not a folder");
    struct Case {
        QString folder;
        bool accepted;
    };
    const Case cases[] = {
        {dir.path(), true},
        {blankEnded, true},
        {dir.filePath(QStringLiteral("missing")), false},
        {dir.filePath(QStringLiteral("a file")), false},
        {QStringLiteral("  "), false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const auto before = testing::folderSnapshot(dir.path());
        const Status probed = checkFolderAcceptsWrites(c.folder);
        EXPECT_EQ(probed.ok(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(probed.error(), ErrorCode::FileUnwritable);
            EXPECT_EQ(QString::fromStdString(probed.detail()), c.folder);
        }
        EXPECT_EQ(testing::folderSnapshot(dir.path()), before);
        EXPECT_TRUE(
            QDir(blankEnded)
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }
}

// A folder past the file-size limit takes no file: the probe says so, with the cause, and leaves
// nothing.
TEST(FolderWriteProbe, AFileSizeLimitIsToldAsSuchAndLeavesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Status probed = success();
    {
        const testing::FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        probed = checkFolderAcceptsWrites(dir.path());
    }
    ASSERT_FALSE(probed.ok());
    EXPECT_EQ(probed.error(), ErrorCode::FileUnwritable);
    EXPECT_EQ(probed.cause(), SystemCause::FileSizeLimit);
    EXPECT_EQ(QString::fromStdString(probed.detail()), dir.path());
    EXPECT_TRUE(
        QDir(dir.path())
            .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// The names the program draws for its copies and its staging folders: six letters or digits for a
// copy; a given hidden prefix and eight hexadecimal digits for a folder, which nothing has yet.
TEST(SaveFileNames, DrawnNamesHaveTheirFormAndAreNew) {
    const QRegularExpression suffixForm(QStringLiteral("^[A-Za-z0-9]{6}$"));
    QSet<QString> suffixes;
    for (int i = 0; i < 50; ++i) {
        const QString suffix = randomSuffix();
        EXPECT_TRUE(suffixForm.match(suffix).hasMatch()) << suffix.toStdString();
        EXPECT_FALSE(
            targetOfTemporarySave(temporarySaveName(QStringLiteral("a.jpg"), suffix)).isEmpty());
        suffixes.insert(suffix);
    }
    EXPECT_GT(suffixes.size(), 45); // drawn, not fixed
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QRegularExpression hiddenForm(QStringLiteral("^\\.atlas-deleted-[0-9a-f]{8}$"));
    for (int i = 0; i < 20; ++i) {
        const QString path = freshHiddenPath(dir.path(), QStringLiteral(".atlas-deleted-"));
        EXPECT_EQ(QFileInfo(path).path(), dir.path());
        EXPECT_TRUE(hiddenForm.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path) || QFileInfo(path).isSymLink()) << path.toStdString();
        // Taken by a link that leads nowhere: never drawn again.
        ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), path));
    }
}

// A file reached through a link is replaced where it is, and keeps its permissions.
TEST(SaveFileReplace, KeepsTheLinkAndThePermissions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = dir.filePath(QStringLiteral("real.dat"));
    const QString link = dir.filePath(QStringLiteral("link.dat"));
    testing::writeFile(real, "old");
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(replaceFileAtomically(link, "new").ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new");
    // Owner, group and others (the "user" bits repeat the owner's for the user running the test).
    EXPECT_EQ(QFile::permissions(real) & QFile::Permissions(0xF0FF),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

} // namespace
} // namespace zephrune
