// Every reader of a file from outside, and of the program's own settings files, opens only a
// regular file and reads no more than a file of its kind may hold. A FIFO, a link to /dev/zero or
// an over-size file in its place is refused with the file named, at once: before the fix, the
// FIFO made the open wait for ever (the test then hits its timeout), the link read until memory
// ran out, and the over-size file was read whole.
#include "data/atlas_build.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/atlas_root_lock.h"
#include "data/chart_files.h"
#include "data/data_folder.h"
#include "data/delta_t_file.h"
#include "data/observation_file.h"
#include "data/port_database.h"
#include "data/port_directory.h"
#include "data/preferences.h"
#include "data/print_settings.h"
#include "data/record_file.h"
#include "data/sounder_settings.h"
#include "data/tide_gauge_scan.h"

#include "support/files.h"
#include "support/hostile_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace zephrune {
namespace {

using testing::Hostile;
using testing::makeHostileFile;

// One reader: the file it reads under a root folder, the size a file of its kind cannot reach,
// and the reader run on that root, giving its error (None when it read).
struct ReaderCase {
    const char* family;
    const char* reader;
    QString file; // relative to the root
    qint64 overSize;
    std::function<Status(const QString& root)> read;
    std::function<void(const QString& root)> prepare = {}; // the other files the reader needs
    ErrorCode overSizeError = ErrorCode::FileTooLarge;
};

template <typename T> Status statusOf(const Outcome<T>& outcome) {
    return outcome ? success() : Status::failure(outcome.error(), outcome.detail());
}

QString atlasFolder(const QString& root) {
    return root + QStringLiteral("/Cartes de courant/Iroise");
}

std::vector<ReaderCase> readerCases() {
    const auto portsFile = [](int i) {
        return QStringLiteral("Source/") + portDirectoryFileNames()[static_cast<std::size_t>(i)];
    };
    const auto tenFiles = [portsFile](const QString& root) {
        for (int i = 0; i < kPortDirectoryFileCount; ++i) {
            testing::writeFile(root + QLatin1Char('/') + portsFile(i), QByteArray());
        }
    };
    const qint64 big = qint64{1} << 30; // 1 GiB, sparse
    std::vector<ReaderCase> cases = {
        // ---- A directory-import source
        {"import source", "port list", portsFile(kPortDirectoryListFile),
         qint64{kMaxPortFileRecords} * PortListLayout::kSize + 1,
         [](const QString& root) { return statusOf(readPortDirectorySet(root + "/Source")); },
         tenFiles},
        {"import source", "main port records", portsFile(0),
         qint64{kMaxPortFileRecords} * MainPortLayout::kSize + 1,
         [](const QString& root) { return statusOf(readPortDirectorySet(root + "/Source")); },
         tenFiles},
        // ---- An atlas root or source
        // (an over-size catalogue lists its first 30 atlases, and is never written back)
        {"atlas root",
         "atlas catalogue",
         QString::fromUtf8("Cartes de courant/Répertoire.dat"),
         big,
         [](const QString& root) {
             return statusOf(readAtlasCatalogue(root + QStringLiteral("/Cartes de courant")));
         },
         {},
         ErrorCode::ListFull},
        {"atlas root", "chart catalogue",
         QString::fromUtf8("Cartes de courant/Iroise/Répertoire.dat"),
         qint64{kMaxChartsPerAtlas + 1} * ChartCatalogueLayout::kSize,
         [](const QString& root) { return statusOf(readChartCatalogue(atlasFolder(root))); }},
        {"atlas root", "linked view",
         QString::fromUtf8("Cartes de courant/Iroise/Cartes Liées.dat"),
         2 * LinkedZoomLayout::kSize,
         [](const QString& root) { return statusOf(readLinkedZoom(atlasFolder(root))); }},
        {"atlas root", "slot views",
         QString::fromUtf8("Cartes de courant/Iroise/Cartes Affichées.dat"),
         qint64{kMaxSlotViews + 1} * SlotZoomLayout::kSize,
         [](const QString& root) { return statusOf(readSlotViews(atlasFolder(root), 53)); }},
        {"atlas root", "wizard reference port",
         QStringLiteral("Cartes de courant/Dossier Temporaire/Harmoniques.dat"),
         2 * ReferencePortConstantsLayout::kSize,
         [](const QString& root) {
             return statusOf(
                 readReferencePortConstants(root + QStringLiteral("/Cartes de courant")));
         }},
        {"atlas root", "wizard charts",
         QString::fromUtf8("Cartes de courant/Dossier Temporaire/Répertoire Provisoire.dat"),
         qint64{kMaxWizardCharts + 1} * WizardChartLayout::kSize,
         [](const QString& root) {
             return statusOf(readWizardCharts(root + QStringLiteral("/Cartes de courant")));
         }},
        {"atlas root", "chart picture copied", QStringLiteral("Source/PM+ 0heures 00.jpg"),
         kMaxPictureFileBytes + 1,
         [](const QString& root) {
             return copyRegularFile(root + QStringLiteral("/Source/PM+ 0heures 00.jpg"),
                                    root + QStringLiteral("/copy.jpg"), kMaxPictureFileBytes);
         }},
        // ---- The tide-gauge folder
        {"tide-gauge folder", "observation file", QStringLiteral("Marees/Houat.txt"),
         kMaxObservationFileBytes + 1,
         [](const QString& root) {
             return statusOf(ReadObservationFile(root + QStringLiteral("/Marees/Houat.txt")));
         }},
        // ---- The program's own settings files
        {"settings", "preferences", QString::fromUtf8("Préférences.dat"),
         PreferencesLayout::kSize + 1,
         [](const QString& root) { return statusOf(LoadPreferences(DataPaths::under(root))); }},
        {"settings", "preferences at start", QString::fromUtf8("Préférences.dat"), big,
         [](const QString& root) {
             return statusOf(LoadPreferencesAtStartup(DataPaths::under(root)));
         }},
        {"settings", "language", QFileInfo(languagePath(DataPaths::under("/x"))).fileName(),
         LanguageLayout::kSize + 1,
         [](const QString& root) { return statusOf(LoadLanguage(DataPaths::under(root))); }},
        {"settings", "tide-gauge folder record",
         QFileInfo(tideGaugeFolderPath(DataPaths::under("/x"))).fileName(),
         TideGaugeFolderLayout::kSize + 1,
         [](const QString& root) { return statusOf(LoadTideGaugeFolder(DataPaths::under(root))); }},
        {"settings", "print settings", QFileInfo(PrintSettingsPaths::in("/x").record).fileName(),
         big,
         [](const QString& root) {
             return statusOf(ReadPrintSettings(PrintSettingsPaths::in(root)));
         }},
        {"settings", "port list", QStringLiteral("Ports/ListePorts.dat"),
         qint64{kMaxPortFileRecords + 1} * PortListLayout::kSize,
         [](const QString& root) {
             return statusOf(LoadPortList(root + QStringLiteral("/Ports")));
         }},
        {"settings", "chart index", QStringLiteral("Cartes/") + kChartIndexFileName,
         qint64{kMaxMapCharts + 1} * MapChartLayout::kSize,
         [](const QString& root) {
             return statusOf(
                 ReadChartIndex(root + QStringLiteral("/Cartes/") + kChartIndexFileName));
         }},
        {"settings", "coastline", QStringLiteral("Cartes/Coast_001.dat"),
         qint64{kMaxCoastlineSegments + 1} * CoastlineSegmentLayout::kSize,
         [](const QString& root) {
             return statusOf(ReadCoastline(root + QStringLiteral("/Cartes/Coast_001.dat")));
         }},
        {"settings", "TAI - UTC corrections", QString::fromUtf8(kDeltaTFileName),
         qint64{kMaxDeltaTRows + 1} * DeltaTCorrectionLayout::kSize,
         [](const QString& root) {
             return statusOf(ReadDeltaTCorrections(root + QLatin1Char('/') + kDeltaTFileName));
         }},
    };
    return cases;
}

TEST(HostileFiles, EveryReaderRefusesAFifoALinkToADeviceAndAnOverSizeFile) {
    for (const ReaderCase& c : readerCases()) {
        for (const Hostile kind : {Hostile::Fifo, Hostile::LinkToDevZero, Hostile::OverSize}) {
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString root = dir.path();
            if (c.prepare) {
                c.prepare(root);
            }
            const QString path = root + QLatin1Char('/') + c.file;
            makeHostileFile(path, kind, c.overSize);
            const Status read = c.read(root);
            const std::string what =
                std::string(c.family) + ", " + c.reader + ": " + testing::hostileName(kind);
            ASSERT_FALSE(read.ok()) << what;
            EXPECT_EQ(read.error(),
                      kind == Hostile::OverSize ? c.overSizeError : testing::expectedRefusal(kind))
                << what;
            // The message names the file.
            EXPECT_EQ(QFileInfo(QString::fromStdString(read.detail())).fileName(),
                      QFileInfo(path).fileName())
                << what;
        }
    }
}

TEST(HostileFiles, AFileAtTheLargestSizeOfItsKindIsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ListePorts.dat"));
    testing::writeFile(path, QByteArray(3 * PortListLayout::kSize + 5, ' '));
    // Three whole records and a partial one: the largest a file of three records may be.
    const auto content = readRecordFile(path, PortListLayout::kSize, 3);
    ASSERT_TRUE(content.ok());
    EXPECT_EQ(content->records.size(), 3u);
    EXPECT_EQ(content->tail.size(), 5u);
    testing::writeFile(path, QByteArray(4 * PortListLayout::kSize, ' '));
    EXPECT_EQ(readRecordFile(path, PortListLayout::kSize, 3).error(), ErrorCode::FileTooLarge);
    // A missing file and a folder keep their errors; a link to a regular file is followed.
    EXPECT_EQ(readWholeFile(dir.filePath(QStringLiteral("none")), 10).error(),
              ErrorCode::FileMissing);
    EXPECT_EQ(readWholeFile(dir.path(), 10).error(), ErrorCode::FileUnreadable);
    ASSERT_TRUE(QFile::link(path, dir.filePath(QStringLiteral("link"))));
    EXPECT_EQ(
        readWholeFile(dir.filePath(QStringLiteral("link")), 4 * PortListLayout::kSize)->size(),
        4 * PortListLayout::kSize);
}

TEST(HostileFiles, TheTideGaugeFolderScanPassesOverFifosAndDevices) {
    // Before the fix, the scan at every start waited for ever on the FIFO.
    QTemporaryDir dir;
    const QString header =
        QString::fromUtf8("Kelpwright ZaviDorud\n\nNom de la station : Houat\n\n"
                          "Latitude  :  47° 23' N\n\nLongitude : 002° 57' W\n\n"
                          "Date : jj/mm/aaaa\n\nUnités : mètres\n\n"
                          "UTC : +01h 00min\n\nNE PAS MODIFIER L'EN TETE !\n\n") +
        QString(54, QLatin1Char('+'));
    testing::writeFile(dir.filePath(QStringLiteral("Houat.txt")), header.toLatin1());
    makeHostileFile(dir.filePath(QStringLiteral("Fifo.txt")), Hostile::Fifo, 0);
    makeHostileFile(dir.filePath(QStringLiteral("Zero.txt")), Hostile::LinkToDevZero, 0);
    const TideGaugeScan scan = ScanTideGaugeFolder(QStringLiteral("/"), dir.path());
    EXPECT_TRUE(scan.folderReachable);
    EXPECT_EQ(scan.stations, QStringList{QStringLiteral("Houat")});
    EXPECT_FALSE(CheckTideGaugeHeaderFile(dir.filePath(QStringLiteral("Fifo.txt"))));
    EXPECT_EQ(stationFileState(dir.path(), QStringLiteral("Fifo")), StationFileState::NotStation);
}

TEST(HostileFiles, SideFilesOfTheSettingsThatAreNotPlainFilesAreLeftAside) {
    // The printer name and the sounder's device path, read beside their records: a FIFO or a
    // device there gives no name, at once.
    for (const Hostile kind : {Hostile::Fifo, Hostile::LinkToDevZero, Hostile::OverSize}) {
        QTemporaryDir dir;
        const PrintSettingsPaths print = PrintSettingsPaths::in(dir.path());
        PrintSettings settings = defaultPrintSettings();
        settings.printerName = QStringLiteral("PDF");
        ASSERT_TRUE(WritePrintSettings(print, settings).ok());
        makeHostileFile(print.printer, kind, qint64{1} << 30);
        const auto read = ReadPrintSettings(print);
        ASSERT_TRUE(read.ok()) << testing::hostileName(kind);
        ASSERT_TRUE(read->has_value());
        EXPECT_TRUE((*read)->printerName.isEmpty()) << testing::hostileName(kind);

        const SounderSettingsPaths sounder = SounderSettingsPaths::in(dir.path());
        makeHostileFile(sounder.record, kind, qint64{1} << 30);
        makeHostileFile(sounder.device, kind, qint64{1} << 30);
        const SounderSettingsFile file = ReadSounderSettings(sounder);
        EXPECT_TRUE(file.current.device.isEmpty()) << testing::hostileName(kind);
        EXPECT_EQ(file.defaults, SounderSettings{}) << testing::hostileName(kind);
    }
}

// The atlas root's lock opens only a folder: a FIFO, a link to a device or a file named as the
// root is neither waited on nor changed, and no lock is held on it (the root is then no folder,
// and nothing of it is recovered nor written).
TEST(HostileFiles, TheAtlasRootLockOpensOnlyAFolder) {
    for (const Hostile kind : {Hostile::Fifo, Hostile::LinkToDevZero, Hostile::OverSize}) {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Cartes de courant"));
        makeHostileFile(root, kind, qint64{1} << 20); // its size matters not: it is no folder
        const QString before = testing::entryPrint(root);
        AtlasRootLock lock;
        EXPECT_EQ(lock.hold(root), AtlasRootLock::Hold::Unavailable) << testing::hostileName(kind);
        EXPECT_FALSE(lock.holds(root)) << testing::hostileName(kind);
        EXPECT_EQ(testing::entryPrint(root), before) << testing::hostileName(kind);
        EXPECT_EQ(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Cartes de courant")})
            << testing::hostileName(kind);
    }
}

TEST(HostileFiles, APictureCopyIsBoundedAndLeavesNothingOnAFailure) {
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from.jpg"));
    const QString to = dir.filePath(QStringLiteral("to.jpg"));
    testing::writeFile(from, QByteArray("picture bytes"));
    ASSERT_TRUE(plainFileCopier()(from, to));
    EXPECT_EQ(readWholeFile(to, testing::kAnyTestFileBytes).value(), QByteArray("picture bytes"));
    // The target must be new; a copy never writes over a file.
    EXPECT_FALSE(plainFileCopier()(from, to));
    EXPECT_EQ(copyRegularFile(from, dir.filePath(QStringLiteral("small")), 5).error(),
              ErrorCode::FileTooLarge);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("small"))));
    makeHostileFile(from, Hostile::Fifo, 0);
    EXPECT_FALSE(plainFileCopier()(from, dir.filePath(QStringLiteral("fifo copy"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("fifo copy"))));
}

} // namespace
} // namespace zephrune
