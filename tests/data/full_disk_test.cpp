// Every writer of the data layer on a full disk. The disk is made full for real, without
// privileges: the process's file-size limit (RLIMIT_FSIZE) is lowered, so that the kernel refuses
// every byte written past it (EFBIG), as it refuses bytes on a full file system (ENOSPC). Each
// writer must then report the failure and leave every file of the folder byte for byte as it was,
// with no temporary file left beside them.
#include <csignal>
#include <functional>
#include <map>
#include <string>

#include <sys/resource.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/chart_files.h"
#include "data/data_folder.h"
#include "data/port_database.h"
#include "data/port_records.h"
#include "data/preferences.h"
#include "data/record_file.h"
#include "own_port.h"
#include "support/file_size_limit.h"

namespace zephrune {
namespace {

using testing::FileSizeLimit;

// Every file under `folder`, by relative path, with the SHA-256 of its bytes.
std::map<std::string, std::string> hashedSnapshot(const QString& folder) {
    std::map<std::string, std::string> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>";
        files[QDir(folder).relativeFilePath(path).toStdString()] =
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
    }
    return files;
}

// A data folder in which every writer has a file to replace: preferences with a password,
// language, observation folder, chart index, and two ports in the user's database (so that no
// writer's new file is empty: an empty file needs no room on any disk).
class FullDisk : public ::testing::Test {
public: // the writers of the table below reach the folder through the fixture
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_paths = DataPaths::under(m_dir.path());
        ASSERT_TRUE(QDir().mkpath(m_paths.portsFolder));
        ASSERT_TRUE(QDir().mkpath(m_paths.chartsFolder));
        PreferencesState prefs = defaultPreferences(m_paths);
        prefs.databasePassword = MakePasswordDigest(QStringLiteral("marée"));
        ASSERT_TRUE(SavePreferences(m_paths, prefs).ok());
        ASSERT_TRUE(SaveLanguage(m_paths, Language::French).ok());
        ASSERT_TRUE(SaveTideGaugeFolder(m_paths, {"/", "/obs", "Brest"}).ok());
        ASSERT_TRUE(
            replaceFileAtomically(chartIndexPath(), QByteArray(2 * MapChartLayout::kSize, '\1'))
                .ok());
        for (const char* name : {"Alpha", "Bravo"}) {
            ASSERT_TRUE(WritePortRecords(m_paths.portsFolder, PortRecordKind::Main,
                                         test::ownPort(name, name))
                            .ok());
        }
        auto list = LoadPortList(m_paths.portsFolder);
        ASSERT_TRUE(list.ok());
        ASSERT_EQ(list->list.count(), 2);
        m_alpha = list->list.at(1);
    }

    QString chartIndexPath() const {
        return m_paths.chartsFolder + QLatin1Char('/') + QString::fromUtf8(kChartIndexFileName);
    }

    QTemporaryDir m_dir;
    DataPaths m_paths;
    PortListEntry m_alpha;
};

TEST_F(FullDisk, EveryWriterReportsTheFailureAndKeepsThePreviousFiles) {
    struct Case {
        const char* writer;
        std::function<bool(FullDisk&)> write; // true when the writer reported success
    };
    const Case cases[] = {
        {"SavePreferences",
         [](FullDisk& f) {
             PreferencesState prefs = defaultPreferences(f.m_paths);
             prefs.searchRadiusMiles = 12.0f;
             return SavePreferences(f.m_paths, prefs).ok();
         }},
        {"WriteDefaultPreferences",
         [](FullDisk& f) { return WriteDefaultPreferences(f.m_paths).ok(); }},
        {"SaveLanguage",
         [](FullDisk& f) { return SaveLanguage(f.m_paths, Language::English).ok(); }},
        {"SaveTideGaugeFolder",
         [](FullDisk& f) {
             return SaveTideGaugeFolder(f.m_paths, {"/", "/x", "Roscoff"}).ok();
         }},
        {"WriteChartView",
         [](FullDisk& f) { return WriteChartView(f.chartIndexPath(), 2, 1, 2, 3).ok(); }},
        {"WritePortDisplayZone",
         [](FullDisk& f) {
             return WritePortDisplayZone(f.m_paths.portsFolder, f.m_alpha, 5.5f).ok();
         }},
        {"WriteSillSettings",
         [](FullDisk& f) {
             return WriteSillSettings(f.m_paths.portsFolder, 1, portKeyOf(f.m_alpha), 2.0f, 0.0f)
                 .ok();
         }},
        {"WritePortRecords",
         [](FullDisk& f) {
             return WritePortRecords(f.m_paths.portsFolder, PortRecordKind::Main,
                                     test::ownPort("Charlie", "Charlie"))
                 .ok();
         }},
        {"DeletePort",
         [](FullDisk& f) { return DeletePort(f.m_paths.portsFolder, f.m_alpha).ok(); }},
    };
    for (const Case& c : cases) {
        const auto before = hashedSnapshot(m_dir.path());
        bool reported = false;
        {
            const FileSizeLimit full(0);
            ASSERT_TRUE(full.active());
            reported = c.write(*this);
        }
        EXPECT_FALSE(reported) << c.writer;
        EXPECT_EQ(hashedSnapshot(m_dir.path()), before) << c.writer;
    }
}

TEST_F(FullDisk, SizeLimitFailsPartWayThroughAWriteToo) {
    // A disk that fills during the write, not before it: the first bytes reach the temporary file,
    // the rest do not.
    const auto before = hashedSnapshot(m_dir.path());
    Status saved = success();
    {
        const FileSizeLimit full(100);
        ASSERT_TRUE(full.active());
        saved = SavePreferences(m_paths, defaultPreferences(m_paths));
    }
    EXPECT_EQ(saved.error(), ErrorCode::FileUnwritable);
    EXPECT_EQ(hashedSnapshot(m_dir.path()), before);
}

TEST(FullDiskFill, AFailedCopyLeavesNoFileAndAnEmptiedCopyIsRepairedLater) {
    QTemporaryDir shipped, user;
    ASSERT_TRUE(QDir().mkpath(shipped.filePath("Ports")));
    ASSERT_TRUE(
        replaceFileAtomically(shipped.filePath("Ports/1Zephrune.dat"), QByteArray(3000, 'z')).ok());
    ASSERT_TRUE(replaceFileAtomically(shipped.filePath("Ports/3Zephrune.dat"), QByteArray()).ok());
    const QString target = user.filePath("data");

    FillReport full;
    {
        const FileSizeLimit limit(0);
        ASSERT_TRUE(limit.active());
        full = fillDataFolder(target, shipped.path());
    }
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(full.failed, QStringList{"Ports/1Zephrune.dat"});
    EXPECT_FALSE(QFile::exists(target + "/Ports/1Zephrune.dat"));

    // A copy committed empty on a full disk without a check is copied again; an empty shipped
    // file stays as the user has it.
    ASSERT_TRUE(replaceFileAtomically(target + "/Ports/1Zephrune.dat", QByteArray()).ok());
    const FillReport later = fillDataFolder(target, shipped.path());
    EXPECT_TRUE(later.ok);
    EXPECT_EQ(later.repaired, QStringList{"Ports/1Zephrune.dat"});
    EXPECT_TRUE(later.copied.isEmpty());
    EXPECT_EQ(hashedSnapshot(target), hashedSnapshot(shipped.path()));
}

} // namespace
} // namespace zephrune
