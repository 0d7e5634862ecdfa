#include "data/data_folder.h"
#include "support/files.h"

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

TEST(DataFolder, PathsJoinWithSlashesAndKeepAccents) {
    const DataPaths paths = DataPaths::under("/home/u/Zephrune/");
    EXPECT_EQ(paths.portsFolder, "/home/u/Zephrune/Ports");
    EXPECT_EQ(paths.chartsFolder, "/home/u/Zephrune/Cartes");
    EXPECT_EQ(paths.file(QString::fromUtf8("Préférences.dat")),
              QString::fromUtf8("/home/u/Zephrune/Préférences.dat"));
}

} // namespace
} // namespace zephrune
