#include "data/data_folder.h"
#include "support/files.h"

#include "data/port_database.h"
#include "data/port_records.h"
#include "own_port.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using testing::writeFile;

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DataFolder, CommandLineBeatsEnvironmentWhichBeatsTheStandardLocation) {
    EXPECT_EQ(chooseDataFolder("/a/b/", "/env", "/std"), "/a/b");
    EXPECT_EQ(chooseDataFolder("", "/env", "/std"), "/env");
    EXPECT_EQ(chooseDataFolder("", "  ", "/std/Zephrune"), "/std/Zephrune");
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
