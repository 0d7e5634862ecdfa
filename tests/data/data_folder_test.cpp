#include "data/data_folder.h"
#include "support/files.h"
#include "support/kill_child.h"

#include "data/port_database.h"
#include "data/port_records.h"
#include "data/preferences.h"
#include "data/save_file.h"
#include "own_port.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <optional>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using testing::writeFile;

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file and folder under `folder`, by relative path, with the bytes of the files.
std::map<QString, QByteArray> sampleRootTree(const QString& folder) {
    std::map<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        tree[QDir(folder).relativeFilePath(path)] = readFile(path);
    }
    return tree;
}

TEST(DataFolder, CommandLineBeatsEnvironmentWhichBeatsTheStandardLocation) {
    EXPECT_EQ(chooseDataFolder("/a/b/", "/env", "/std"), "/a/b");
    EXPECT_EQ(chooseDataFolder("", "/env", "/std"), "/env");
    EXPECT_EQ(chooseDataFolder("", "  ", "/std/Zephrune"), "/std/Zephrune");
}

TEST(DataFolder, ARelativeDataFolderIsMadeAbsoluteFromTheWorkingDirectory) {
    const QString here = QDir::currentPath();
    EXPECT_EQ(chooseDataFolder("mydata", "/env", "/std"), here + "/mydata");
    EXPECT_EQ(chooseDataFolder("./mydata/", "", "/std"), here + "/mydata");
    EXPECT_EQ(chooseDataFolder("", "mydata", "/std"), here + "/mydata");
    EXPECT_EQ(chooseDataFolder("../mydata", "", "/std"), QDir::cleanPath(here + "/../mydata"));
}

TEST(DataFolder, AStoredRelativeTextIsReadInTheDataFolderOrAsAnEarlierVersionMeantIt) {
    // The data folder ".../w/mydata" holds Ports and "mydata/Kept"; an earlier version given
    // `--data-dir mydata` (or `../w/mydata`) stored "mydata/Ports" (or "../w/mydata/Ports").
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const DataPaths paths = DataPaths::under(root.filePath("w/mydata"));
    for (const char* folder : {"Ports", "Tidal Stream Maps"}) {
        ASSERT_TRUE(QDir().mkpath(paths.file(folder)));
    }
    const QString data = paths.dataFolder;
    const struct {
        const char* stored;
        QString read;
    } cases[] = {
        {"Ports", data + "/Ports"},        // as this version stores it
        {".", data},                       // the data folder itself
        {"mydata/Ports", data + "/Ports"}, // an earlier `--data-dir mydata`
        {"mydata", data},                  // its data folder itself
        {" mydata/Tidal Stream Maps ", data + "/Tidal Stream Maps"},
        {"w/mydata/Ports", data + "/Ports"},          // `--data-dir w/mydata`
        {"../w/mydata/Ports", data + "/Ports"},       // `--data-dir ../w/mydata`
        {"mydata/Gone", data + "/mydata/Gone"},       // no folder either way
        {"other/Ports", data + "/other/Ports"},       // not the data folder's name
        {"/media/stick/Ports", "/media/stick/Ports"}, // absolute: as stored
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderOfStoredText(paths, c.stored), c.read.toStdString()) << c.stored;
    }
    // A folder that the text names inside the data folder is always the one read.
    ASSERT_TRUE(QDir().mkpath(paths.file("mydata/Ports")));
    EXPECT_EQ(folderOfStoredText(paths, "mydata/Ports"), (data + "/mydata/Ports").toStdString());
    EXPECT_EQ(folderOfStoredText(paths, "mydata"), (data + "/mydata").toStdString());
}

// A stored relative text is read only inside the data folder: resolved against the data folder's
// absolute path, its ".." steps taken, it must stay inside; else (and when no earlier version's
// reading places it inside) it is set aside, whether its folder exists or not.
TEST(DataFolder, AStoredRelativeTextThatLeadsOutOfTheDataFolderIsSetAside) {
    // ".../top/w/mydata" holds Ports; ".../top/outside" and ".../top/w/mydata2" exist beside it.
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const DataPaths paths = DataPaths::under(top.filePath("w/mydata"));
    for (const char* folder :
         {"w/mydata/Ports", "outside", "w/mydata2", "w/w/mydata/Tide Tables"}) {
        ASSERT_TRUE(QDir().mkpath(top.filePath(folder)));
    }
    const QString data = paths.dataFolder;
    const std::optional<std::string> setAside;
    const struct {
        const char* stored;
        std::optional<std::string> read;
    } cases[] = {
        {"../../outside", setAside},                // an existing folder out of the data folder
        {"../w/mydata/Tide Tables", setAside},      // an earlier `--data-dir ../w/mydata`, missing
        {"../../w/w/mydata/Tide Tables", setAside}, // the folder that text once led to
        {"Ports/../../../outside", setAside},
        {"..", setAside},
        {"../mydata2", setAside}, // a sibling whose name begins as the data folder's
        {"../w/mydata/Ports", (data + "/Ports").toStdString()}, // an earlier version's, found
        {"../mydata", data.toStdString()},                      // the data folder by its own name
        {"Ports/..", data.toStdString()},
        {"./Ports", (data + "/Ports").toStdString()},
        {"Gone/../Ports", (data + "/Ports").toStdString()},
        {"Gone", (data + "/Gone").toStdString()}, // missing, inside: read as it is
        {"/media/stick/Ports", "/media/stick/Ports"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderOfStoredText(paths, c.stored), c.read) << c.stored;
    }
}

TEST(DataFolder, FillCopiesWhatIsMissingAndNeverOverwritesTheUsersFiles) {
    QTemporaryDir shipped, user;
    writeFile(shipped.filePath("Ports/ListePorts.dat"), "shipped list");
    writeFile(shipped.filePath("CorrectionsTT.dat"), "shipped tt");
    writeFile(shipped.filePath("README.md"), "notes");
    writeFile(user.filePath("data/Ports/ListePorts.dat"), "the user's list");

    const QString target = user.filePath("data");
    const FillReport report = fillDataFolder(target, shipped.path());
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.copied, QStringList{"CorrectionsTT.dat"});
    EXPECT_EQ(readFile(target + "/Ports/ListePorts.dat"), "the user's list");
    EXPECT_EQ(readFile(target + "/CorrectionsTT.dat"), "shipped tt");
    EXPECT_FALSE(QFile::exists(target + "/README.md"));

    // A second fill has nothing left to do.
    EXPECT_TRUE(fillDataFolder(target, shipped.path()).copied.isEmpty());
}

TEST(DataFolder, CreatesAMissingFolderAndReportsOneThatCannotBeCreated) {
    QTemporaryDir shipped, user;
    writeFile(shipped.filePath("Cartes/Index atlas.dat"), "charts");
    const QString target = user.filePath("deep/new/folder");
    EXPECT_TRUE(fillDataFolder(target, shipped.path()).ok);
    EXPECT_EQ(readFile(target + "/Cartes/Index atlas.dat"), "charts");

    writeFile(user.filePath("a-file"), "x");
    const FillReport bad = fillDataFolder(user.filePath("a-file/sub"), shipped.path());
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.error.isEmpty());
}

TEST(DataFolder, AnEmptiedPortListIsCopiedAgainWithTheUsersOwnPorts) {
    QTemporaryDir shipped, user;
    const QString shippedPorts = shipped.filePath("Ports");
    ASSERT_TRUE(QDir().mkpath(shippedPorts));
    PortData builtIn = test::ownPort("Le Conquet", "Le Conquet");
    builtIn.databaseName = "Zephrune";
    builtIn.referenceDatabaseName = "Zephrune";
    ASSERT_TRUE(WritePortRecords(shippedPorts, PortRecordKind::Main, builtIn).ok());

    // The user's folder: the shipped port, two ports of the own database (one already listed),
    // then a port list emptied by a full disk.
    const QString target = user.filePath("data");
    ASSERT_TRUE(fillDataFolder(target, shipped.path()).ok);
    const QString ports = target + "/Ports";
    ASSERT_TRUE(WritePortRecords(ports, PortRecordKind::Main, test::ownPort("Anse", "Anse")).ok());
    ASSERT_TRUE(
        WritePortRecords(ports, PortRecordKind::FrenchSubordinate, test::ownPort("Baie", "Anse"))
            .ok());
    writeFile(ports + "/ListePorts.dat", "");

    const FillReport report = fillDataFolder(target, shipped.path());
    EXPECT_EQ(report.repaired, QStringList{"Ports/ListePorts.dat"});
    auto list = LoadPortList(ports);
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->list.count(), 3);
    EXPECT_EQ(list->list.at(1).name, "Le Conquet");
    EXPECT_EQ(list->list.at(2).name, "Anse");
    EXPECT_EQ(list->list.at(2).database, PortDatabaseId::Own);
    EXPECT_EQ(list->list.at(3).name, "Baie");
    EXPECT_EQ(list->list.at(3).kind, PortRecordKind::FrenchSubordinate);
    EXPECT_EQ(list->list.at(3).referenceName, "Anse");
    EXPECT_TRUE(LoadActivePort(ports, list->list.at(3)).ok());

    // Listed ports are not listed twice.
    EXPECT_EQ(*RelistOwnDatabasePorts(ports), 0);
}

// A port list deleted from a folder in use (not a first start) is treated as an emptied one: the
// shipped list comes back with the user's own ports listed in it, and the report says so.
TEST(DataFolder, AMissingPortListIsCopiedAgainWithTheUsersOwnPorts) {
    QTemporaryDir shipped, user;
    const QString shippedPorts = shipped.filePath("Ports");
    ASSERT_TRUE(QDir().mkpath(shippedPorts));
    PortData builtIn = test::ownPort("Le Conquet", "Le Conquet");
    builtIn.databaseName = "Zephrune";
    builtIn.referenceDatabaseName = "Zephrune";
    ASSERT_TRUE(WritePortRecords(shippedPorts, PortRecordKind::Main, builtIn).ok());

    const QString target = user.filePath("data");
    const FillReport first = fillDataFolder(target, shipped.path());
    EXPECT_TRUE(first.restored.isEmpty()); // a first start copies the list, nothing to say
    const QString ports = target + "/Ports";
    ASSERT_TRUE(WritePortRecords(ports, PortRecordKind::Main, test::ownPort("Anse", "Anse")).ok());
    ASSERT_TRUE(QFile::remove(ports + "/ListePorts.dat"));

    const FillReport report = fillDataFolder(target, shipped.path());
    EXPECT_EQ(report.restored, QStringList{"Ports/ListePorts.dat"});
    EXPECT_TRUE(report.copied.isEmpty());
    auto list = LoadPortList(ports);
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->list.count(), 2);
    EXPECT_EQ(list->list.at(1).name, "Le Conquet");
    EXPECT_EQ(list->list.at(2).name, "Anse");
    EXPECT_TRUE(LoadActivePort(ports, list->list.at(2)).ok());
}

// The sample atlas root is installed at the first start only. Once installed (or in a data folder
// in use since an earlier edition, which installed it then), what the user removed of it, the
// sample atlas or the whole root, stays removed at every later start; the user's own atlases in
// it are never touched. A first copy cut short is completed at the next start.
TEST(DataFolder, TheSampleAtlasIsInstalledAtTheFirstStartOnly) {
    QTemporaryDir shipped;
    const QString sampleFolder = QStringLiteral("Tidal Stream Maps/Brest (sample)");
    writeFile(shipped.filePath("Tidal Stream Maps/Répertoire.dat"), "catalogue");
    writeFile(shipped.filePath(sampleFolder + "/HW+ 0hours 00min.jpg"), "chart 0");
    writeFile(shipped.filePath(sampleFolder + "/Répertoire.dat"), "charts");
    writeFile(shipped.filePath("CorrectionsTT.dat"), "shipped tt");
    const QStringList sampleFiles = {"Tidal Stream Maps/Brest (sample)/HW+ 0hours 00min.jpg",
                                     "Tidal Stream Maps/Brest (sample)/Répertoire.dat",
                                     "Tidal Stream Maps/Répertoire.dat"};
    const auto copiedOfSample = [](const FillReport& report) {
        QStringList copied = report.copied.filter(QStringLiteral("Tidal Stream Maps/"));
        copied.sort();
        return copied;
    };

    struct Case {
        const char* what;
        std::function<void(const DataPaths&)> beforeNextStart;
    };
    const Case cases[] = {
        {"sample atlas deleted",
         [](const DataPaths& paths) {
             QDir(sampleAtlasRootPath(paths) + "/Brest (sample)").removeRecursively();
             writeFile(sampleAtlasRootPath(paths) + "/Répertoire.dat", "catalogue without it");
         }},
        {"whole root deleted",
         [](const DataPaths& paths) { QDir(sampleAtlasRootPath(paths)).removeRecursively(); }},
        {"everything of the root deleted but the user's own atlas",
         [](const DataPaths& paths) {
             QDir(sampleAtlasRootPath(paths) + "/Brest (sample)").removeRecursively();
             QFile::remove(sampleAtlasRootPath(paths) + "/Répertoire.dat");
             writeFile(sampleAtlasRootPath(paths) + "/Iroise/Répertoire.dat", "own");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir user;
        const DataPaths paths = DataPaths::under(user.path());
        writeFile(user.filePath("instance.lock"), "held"); // the start's lock is there first
        const FillReport first = fillDataFolder(user.path(), shipped.path());
        ASSERT_TRUE(first.ok);
        EXPECT_EQ(copiedOfSample(first), sampleFiles);
        EXPECT_TRUE(QFileInfo::exists(sampleAtlasMarkerPath(paths)));

        c.beforeNextStart(paths);
        const auto before = sampleRootTree(sampleAtlasRootPath(paths));
        for (int start = 0; start < 2; ++start) {
            const FillReport next = fillDataFolder(user.path(), shipped.path());
            EXPECT_TRUE(next.ok);
            EXPECT_TRUE(next.copied.isEmpty()) << next.copied.join(", ").toStdString();
            EXPECT_EQ(sampleRootTree(sampleAtlasRootPath(paths)), before);
        }
    }

    // Data folders in use since an earlier edition, which knew no marker: their sample was
    // installed at their own first start; they get the marker and no file of it.
    for (const bool rootKept : {true, false}) {
        SCOPED_TRACE(rootKept ? "earlier edition, root kept" : "earlier edition, root deleted");
        QTemporaryDir user;
        const DataPaths paths = DataPaths::under(user.path());
        writeFile(preferencesPath(paths), "settings");
        if (rootKept) {
            writeFile(sampleAtlasRootPath(paths) + "/Répertoire.dat", "catalogue without it");
        }
        const FillReport report = fillDataFolder(user.path(), shipped.path());
        EXPECT_TRUE(report.ok);
        EXPECT_EQ(report.copied, QStringList{"CorrectionsTT.dat"});
        EXPECT_TRUE(QFileInfo::exists(sampleAtlasMarkerPath(paths)));
        EXPECT_EQ(QFileInfo::exists(sampleAtlasRootPath(paths)), rootKept);
    }

    // A first copy that fails (a file stands where the root folder goes) is not marked: the next
    // start copies the sample, then marks it.
    QTemporaryDir user;
    const DataPaths paths = DataPaths::under(user.path());
    writeFile(sampleAtlasRootPath(paths), "in the way");
    const FillReport cut = fillDataFolder(user.path(), shipped.path());
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.failed.size(), 3);
    EXPECT_FALSE(QFileInfo::exists(sampleAtlasMarkerPath(paths)));
    ASSERT_TRUE(QFile::remove(sampleAtlasRootPath(paths)));
    const FillReport completed = fillDataFolder(user.path(), shipped.path());
    EXPECT_TRUE(completed.ok);
    EXPECT_EQ(copiedOfSample(completed), sampleFiles);
    EXPECT_TRUE(QFileInfo::exists(sampleAtlasMarkerPath(paths)));
}

// A first start stopped at any point of the sample's copy: the next start leaves the sample root
// whole (as shipped) and marked, never a part of it, and nothing of the copy behind.
TEST(DataFolder, AFirstStartStoppedWhileCopyingTheSampleLeavesItWholeAfterTheNextStart) {
    QTemporaryDir shipped;
    const QString sampleFolder = QStringLiteral("Tidal Stream Maps/Brest (sample)");
    writeFile(shipped.filePath("Tidal Stream Maps/Répertoire.dat"), "catalogue");
    for (int k = 0; k < 4; ++k) {
        writeFile(shipped.filePath(sampleFolder + QStringLiteral("/HW+ %1hours 00min.jpg").arg(k)),
                  QByteArray(4096, static_cast<char>('a' + k)));
    }
    writeFile(shipped.filePath(sampleFolder + "/Répertoire.dat"), "charts");
    const auto shippedSample = sampleRootTree(shipped.filePath("Tidal Stream Maps"));
    struct Point {
        FillStep step;
        int count; // stopped at the count-th time the step is told
    };
    const Point points[] = {
        {FillStep::SampleFileStaged, 1}, {FillStep::SampleFileStaged, 3},
        {FillStep::SampleFileStaged, 6}, {FillStep::SampleStaged, 1},
        {FillStep::SampleMoved, 1},
    };
    for (const Point& point : points) {
        SCOPED_TRACE(static_cast<int>(point.step) * 10 + point.count);
        QTemporaryDir user;
        const DataPaths paths = DataPaths::under(user.path());
        ASSERT_TRUE(testing::killedInChild([&] {
            int told = 0;
            fillDataFolder(user.path(), shipped.path(), [&](FillStep step, const QString&) {
                if (step == point.step && ++told == point.count) {
                    testing::killSelf();
                }
            });
        }));
        // Never a part of the sample under its name.
        const auto stopped = sampleRootTree(sampleAtlasRootPath(paths));
        EXPECT_TRUE(stopped.empty() || stopped == shippedSample);
        fillDataFolder(user.path(), shipped.path());
        EXPECT_EQ(sampleRootTree(sampleAtlasRootPath(paths)), shippedSample);
        EXPECT_TRUE(QFileInfo::exists(sampleAtlasMarkerPath(paths)));
        EXPECT_FALSE(QFileInfo::exists(sampleAtlasStagingPath(paths)));
    }
}

// The program's copies that stopped writes left in the data folder, Ports and Cartes go at start;
// a user's file that only looks like one stays (another file's copy, a name not hidden, a suffix
// of another length).
TEST(DataFolder, TheStartRemovesTheCopiesStoppedWritesLeftAndNothingElse) {
    QTemporaryDir shipped, user;
    writeFile(shipped.filePath("Cartes/Coast_001.dat"), "coast");
    const DataPaths paths = DataPaths::under(user.path());
    const QStringList leftovers = {
        QString::fromUtf8(".Préférences.dat.zephrune-a1B2c3"),
        ".Language.dat.zephrune-000000",
        ".write-test.zephrune-k7L8m9", // the probe of the lock's look at its holder
        QString::fromUtf8(".Paramètres d'impression.printer.zephrune-Zz9Yy8"),
        ".Ports/.ListePorts.dat.zephrune-q1w2e3",
        QString::fromUtf8("Ports/.1Base de donnée personelle.dat.zephrune-r4t5y6"),
        "Ports/.3Zephrune.dat.zephrune-u7i8o9",
        "Cartes/.Index atlas.dat.zephrune-p0a1s2",
        "Cartes/.Coast_001.dat.zephrune-d3f4g5",
    };
    const QStringList lookAlikes = {
        ".notes.txt.zephrune-a1b2c3",        // not a file the program writes
        "Ports/.write-test.zephrune-k7L8m9", // the lock probes the data folder alone
        QString::fromUtf8("Préférences.dat.zephrune-a1b2c3"), // not hidden
        ".Language.dat.zephrune-a1b2c",                       // five characters
        ".Language.dat.zephrune-a1b2c3d",                     // seven
        "Ports/.ListePorts.txt.zephrune-a1b2c3",
        "Cartes/.Coast_999.dat.zephrune-a1b2c3", // no such coastline shipped
    };
    for (const QString& name : leftovers + lookAlikes) {
        writeFile(user.filePath(name), "bytes");
    }
    const FillReport report = fillDataFolder(user.path(), shipped.path());
    QStringList removed = report.interruptedSaves;
    removed.sort();
    QStringList expected = leftovers;
    expected.removeAll(".Ports/.ListePorts.dat.zephrune-q1w2e3"); // no folder the program writes
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const QString& name : expected) {
        EXPECT_FALSE(QFileInfo::exists(user.filePath(name))) << name.toStdString();
    }
    for (const QString& name : lookAlikes + QStringList{".Ports/.ListePorts.dat.zephrune-q1w2e3"}) {
        EXPECT_TRUE(QFileInfo::exists(user.filePath(name))) << name.toStdString();
    }
    EXPECT_TRUE(removeInterruptedDataFolderSaves(paths, shipped.path()).isEmpty());
}

// The copy of a damaged preferences file is written through the program's temporary copy like
// every settings file: a start stopped while writing it (here the second copy, the first standing
// there already) leaves that temporary copy, which the next start removes, and nothing else.
TEST(DataFolder, TheStartRemovesWhatAStoppedCopyOfDamagedPreferencesLeft) {
    QTemporaryDir shipped, user;
    const DataPaths paths = DataPaths::under(user.path());
    QStringList copies;
    for (int number = 1; number <= 9; ++number) {
        copies << paths.file(damagedPreferencesCopyName(number));
    }
    ASSERT_EQ(copies.size(), 9);
    EXPECT_EQ(QFileInfo(copies[0]).fileName(), QString::fromUtf8("Préférences.dat.endommage"));
    EXPECT_EQ(QFileInfo(copies[8]).fileName(), QString::fromUtf8("Préférences.dat.endommage9"));
    writeFile(preferencesPath(paths), "damaged");
    writeFile(copies[0], "an earlier damaged file");
    EXPECT_TRUE(testing::killedInChild([&] {
        SaveFile copy(copies[1]);
        if (copy.open() && copy.write(QByteArray("dam"))) {
            testing::killSelf();
        }
        _exit(3);
    }));
    const QStringList left =
        QDir(user.path()).entryList({QStringLiteral(".*.zephrune-*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(targetOfTemporarySave(left.front()), QFileInfo(copies[1]).fileName());

    const FillReport report = fillDataFolder(user.path(), shipped.path());
    EXPECT_EQ(report.interruptedSaves, left);
    EXPECT_EQ(QDir(user.path())
                  .entryList({QString::fromUtf8("*Préférences*")}, QDir::Files | QDir::Hidden),
              QStringList({QString::fromUtf8("Préférences.dat"),
                           QString::fromUtf8("Préférences.dat.endommage")}));
    EXPECT_EQ(readFile(copies[0]), "an earlier damaged file");
    EXPECT_EQ(readFile(preferencesPath(paths)), "damaged");
}

// Each record file with a whole number of records, then one byte more or fewer: only those cut
// short are named. Sizes: time corrections 16, chart index 161, coastlines 16, port records by
// kind.
TEST(DataFolder, RecordFilesCutShortAreNamed) {
    QTemporaryDir dir;
    const DataPaths paths = DataPaths::under(dir.path());
    const struct {
        QString relative;
        qsizetype recordSize;
        bool cut;
    } files[] = {
        {"CorrectionsTT.dat", 16, true},
        {"Cartes/Index atlas.dat", 161, false},
        {"Cartes/Coast_001.dat", 16, true},
        {"Cartes/Coast_002.dat", 16, false},
        {"Cartes/GSHHG-LICENSE.txt", 16, true}, // not a record file
        {"Ports/1Zephrune.dat", portRecordSize(PortRecordKind::Main), true},
        {QString::fromUtf8("Ports/3Base de donnée personelle.dat"),
         portRecordSize(PortRecordKind::FrenchSubordinate), true},
        {"Ports/2Sievory.dat", portRecordSize(PortRecordKind::ForeignSubordinate), false},
        {"Ports/ListePorts.dat", 261, true}, // told as it is read
    };
    for (const auto& f : files) {
        writeFile(dir.filePath(f.relative),
                  QByteArray(3 * f.recordSize + (f.cut ? (f.recordSize > 100 ? -1 : 5) : 0), 'x'));
    }
    EXPECT_EQ(FindCutShortRecordFiles(paths),
              QStringList({"CorrectionsTT.dat", "Cartes/Coast_001.dat", "Ports/1Zephrune.dat",
                           QString::fromUtf8("Ports/3Base de donnée personelle.dat")}));
    EXPECT_TRUE(FindCutShortRecordFiles(DataPaths::under(dir.filePath("none"))).isEmpty());
}

TEST(DataFolder, PathsJoinWithSlashesAndKeepAccents) {
    const DataPaths paths = DataPaths::under("/home/u/Zephrune/");
    EXPECT_EQ(paths.portsFolder, "/home/u/Zephrune/Ports");
    EXPECT_EQ(paths.chartsFolder, "/home/u/Zephrune/Cartes");
    EXPECT_EQ(paths.file(QString::fromUtf8("Préférences.dat")),
              QString::fromUtf8("/home/u/Zephrune/Préférences.dat"));
}

} // namespace
} // namespace zephrune
