// A copy of a data folder (a backup put back elsewhere, a folder carried to another machine) works
// on its own files: the folders the settings and the tide-observation record name inside the data
// folder are stored relative to it, and an absolute folder stored by an earlier version is still
// read as it was stored.
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/data_folder.h"
#include "data/preferences.h"

#include "data/atlas_tree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace zephrune {
namespace copied_data_folder_test {

using test::atlasRecord;
using test::treeOf;
using test::writeBytes;

// Copies every folder and file under `from` into `to`, as a file manager copies a folder.
bool copyTree(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) {
        return false;
    }
    const QDir source(from);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        const bool copied =
            it.fileInfo().isDir() ? QDir().mkpath(target) : QFile::copy(path, target);
        if (!copied) {
            return false;
        }
    }
    return true;
}

// The text of a folder field of the stored preferences (offset and width of the record's layout),
// trailing blanks removed.
QByteArray storedField(const DataPaths& paths, int offset, int width) {
    QFile file(preferencesPath(paths));
    if (!file.open(QIODevice::ReadOnly)) {
        return "<missing>";
    }
    QByteArray field = file.readAll().mid(offset, width);
    while (field.endsWith(' ')) {
        field.chop(1);
    }
    return field;
}

class CopiedDataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        m_original = DataPaths::under(m_root.filePath(QStringLiteral("Zephrune")));
        m_copy = DataPaths::under(m_root.filePath(QStringLiteral("Zephrune copy")));
        m_outside = m_root.filePath(QStringLiteral("Stick"));
        ASSERT_TRUE(QDir().mkpath(m_original.portsFolder));
        ASSERT_TRUE(QDir().mkpath(m_outside));
        ASSERT_TRUE(QDir().mkpath(gaugeFolder(m_original)));

        // The sample atlas root of the data folder, with two atlases.
        const QString atlasRoot = sampleAtlasRootPath(m_original);
        writeBytes(atlasCataloguePath(atlasRoot),
                   atlasRecord("Brest", "BREST") + atlasRecord("Houat", "PORT-TUDY"));
        for (const char* atlas : {"Brest", "Houat"}) {
            writeBytes(QDir(atlasRoot).filePath(QString::fromUtf8(atlas) + "/Carte 1.jpg"),
                       "chart");
        }
        writeBytes(m_original.portsFolder + "/ListePorts.dat", std::string(10, 'p'));

        PreferencesState settings = defaultPreferences(m_original);
        settings.streamAtlasDrive = "/";
        settings.streamAtlasFolder = atlasRoot.toStdString();
        settings.atlasImportDrive = "/";
        settings.atlasImportFolder = m_outside.toStdString();
        ASSERT_TRUE(SavePreferences(m_original, settings).ok());
        ASSERT_TRUE(
            SaveTideGaugeFolder(m_original, {m_original.dataFolder.toStdString(),
                                             gaugeFolder(m_original).toStdString(), "Le Palais"})
                .ok());
    }

    static QString gaugeFolder(const DataPaths& paths) {
        return paths.file(QString::fromUtf8("Marégraphes"));
    }

    QTemporaryDir m_root;
    DataPaths m_original;
    DataPaths m_copy;
    QString m_outside;
};

TEST_F(CopiedDataFolder, DeletingAnAtlasInTheCopyLeavesTheOriginalWhole) {
    ASSERT_TRUE(copyTree(m_original.dataFolder, m_copy.dataFolder));
    const auto before = treeOf(m_original.dataFolder);

    const auto settings = LoadPreferences(m_copy);
    ASSERT_TRUE(settings.ok());
    const QString root = QString::fromStdString(settings->streamAtlasFolder);
    EXPECT_EQ(root, sampleAtlasRootPath(m_copy));
    ASSERT_TRUE(deleteAtlas(root, QStringLiteral("Brest")).ok());

    EXPECT_EQ(treeOf(m_original.dataFolder), before);
    EXPECT_FALSE(QFileInfo::exists(sampleAtlasRootPath(m_copy) + "/Brest"));
    const auto copyAtlases = listAtlasCatalogue(sampleAtlasRootPath(m_copy));
    ASSERT_TRUE(copyAtlases.ok());
    ASSERT_EQ(copyAtlases->atlases.size(), 1U);
    EXPECT_EQ(copyAtlases->atlases[0].name, QStringLiteral("Houat"));
}

TEST_F(CopiedDataFolder, EachFolderInsideTheDataFolderIsStoredRelativeAndReadInTheCopy) {
    // Offsets and widths of the preferences record's folder fields; the stored text expected.
    const struct {
        const char* field;
        int offset;
        std::string PreferencesState::*setting;
        QByteArray stored; // as the record holds it
        QString inCopy;    // as the copy reads it
    } cases[] = {
        {"PortDirectoryDrive", 190, &PreferencesState::portDirectoryDrive, ".", m_copy.dataFolder},
        {"PortDirectoryFolder", 445, &PreferencesState::portDirectoryFolder, "Ports",
         m_copy.portsFolder},
        {"AtlasImportDrive", 724, &PreferencesState::atlasImportDrive, "/", "/"},
        {"AtlasImportFolder", 979, &PreferencesState::atlasImportFolder, m_outside.toUtf8(),
         m_outside},
        {"TideTablesDrive", 1234, &PreferencesState::tideTablesDrive, ".", m_copy.dataFolder},
        {"TideTablesPath", 1489, &PreferencesState::tideTablesPath, ".", m_copy.dataFolder},
        {"StreamAtlasDrive", 2122, &PreferencesState::streamAtlasDrive, "/", "/"},
        {"StreamAtlasFolder", 2377, &PreferencesState::streamAtlasFolder, "Tidal Stream Maps",
         m_copy.dataFolder + "/Tidal Stream Maps"},
    };
    ASSERT_TRUE(copyTree(m_original.dataFolder, m_copy.dataFolder));
    const auto copied = LoadPreferences(m_copy);
    ASSERT_TRUE(copied.ok());
    for (const auto& c : cases) {
        EXPECT_EQ(storedField(m_copy, c.offset, 255), c.stored) << c.field;
        EXPECT_EQ(QString::fromStdString((*copied).*(c.setting)), c.inCopy) << c.field;
    }
    // The original still reads its own folders.
    EXPECT_EQ(LoadPreferences(m_original)->portDirectoryFolder,
              m_original.portsFolder.toStdString());

    const auto gauge = LoadTideGaugeFolder(m_copy);
    ASSERT_TRUE(gauge.ok());
    EXPECT_EQ(*gauge, (TideGaugeFolder{m_copy.dataFolder.toStdString(),
                                       gaugeFolder(m_copy).toStdString(), "Le Palais"}));
    QFile record(tideGaugeFolderPath(m_copy));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QByteArray bytes = record.readAll();
    EXPECT_EQ(bytes.left(2), QByteArray(". "));
    EXPECT_EQ(bytes.mid(255, 12), QByteArray("Mar\xE9graphes ")); // Windows-1252
}

TEST_F(CopiedDataFolder, AnAbsoluteFolderStoredByAnEarlierVersionIsReadAsStored) {
    // A record of an earlier version: every folder absolute, those of the data folder included.
    QFile file(preferencesPath(m_original));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const QByteArray ports = m_original.portsFolder.toUtf8();
    const QByteArray atlases = "/home/marin/Cartes de courant";
    bytes.replace(445, 255, ports + QByteArray(255 - ports.size(), ' '));
    bytes.replace(2377, 255, atlases + QByteArray(255 - atlases.size(), ' '));
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), 2706);
    file.close();
    const QByteArray gaugePath = gaugeFolder(m_original).toLatin1(); // é is the same byte
    writeBytes(tideGaugeFolderPath(m_original), std::string(255, ' ') + gaugePath.toStdString() +
                                                    std::string(255 - gaugePath.size(), ' ') +
                                                    std::string(90, ' '));

    auto settings = LoadPreferences(m_original);
    ASSERT_TRUE(settings.ok());
    EXPECT_EQ(settings->portDirectoryFolder, m_original.portsFolder.toStdString());
    EXPECT_EQ(settings->streamAtlasFolder, atlases.toStdString());
    EXPECT_EQ(LoadTideGaugeFolder(m_original)->path, gaugeFolder(m_original).toStdString());

    // Written again, the folder of the data folder becomes relative; the other stays as it was.
    ASSERT_TRUE(SavePreferences(m_original, *settings).ok());
    EXPECT_EQ(storedField(m_original, 445, 255), QByteArray("Ports"));
    EXPECT_EQ(storedField(m_original, 2377, 255), atlases);
    EXPECT_EQ(*LoadPreferences(m_original), *settings);
}

TEST_F(CopiedDataFolder, ARelativeFolderStoredByAnEarlierVersionIsReadAsItMeantIt) {
    // A record of an earlier version started as `zephrune --data-dir Zephrune` from the folder
    // above: every folder of the data folder stored as given, relative to that working directory.
    QFile file(preferencesPath(m_original));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const auto put = [&bytes](int offset, const QByteArray& text) {
        bytes.replace(offset, 255, text + QByteArray(255 - text.size(), ' '));
    };
    put(190, "Zephrune");
    put(445, "Zephrune/Ports");
    put(1234, "Zephrune");
    put(1489, "Zephrune");
    put(2377, "Zephrune/Tidal Stream Maps");
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), 2706);
    file.close();
    writeBytes(tideGaugeFolderPath(m_original),
               (QByteArray("Zephrune") + QByteArray(247, ' ') + "Zephrune/Mar\xE9graphes" +
                QByteArray(255 - 20, ' ') + QByteArray(90, ' '))
                   .toStdString());

    // This start's working directory is another: the data folder alone says what was meant.
    const auto settings = LoadPreferences(m_original);
    ASSERT_TRUE(settings.ok());
    EXPECT_EQ(settings->portDirectoryDrive, m_original.dataFolder.toStdString());
    EXPECT_EQ(settings->portDirectoryFolder, m_original.portsFolder.toStdString());
    EXPECT_EQ(settings->tideTablesPath, m_original.dataFolder.toStdString());
    EXPECT_EQ(settings->streamAtlasFolder, sampleAtlasRootPath(m_original).toStdString());
    const auto gauge = LoadTideGaugeFolder(m_original);
    ASSERT_TRUE(gauge.ok());
    EXPECT_EQ(gauge->drive, m_original.dataFolder.toStdString());
    EXPECT_EQ(gauge->path, gaugeFolder(m_original).toStdString());

    // Written again, each is stored as this version stores it, and read back the same.
    ASSERT_TRUE(SavePreferences(m_original, *settings).ok());
    EXPECT_EQ(storedField(m_original, 445, 255), QByteArray("Ports"));
    EXPECT_EQ(storedField(m_original, 2377, 255), QByteArray("Tidal Stream Maps"));
    EXPECT_EQ(storedField(m_original, 1489, 255), QByteArray("."));
    EXPECT_EQ(*LoadPreferences(m_original), *settings);
}

TEST(CopiedDataFolderLimits, AFolderThatFitsStoredRelativeIsWrittenAndReadBack) {
    // A data folder whose path alone takes 240 characters: the folders inside it are longer than
    // their 255-byte fields, but fit them stored relative.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString deep =
        root.path() + QLatin1Char('/') + QString(239 - root.path().size(), QLatin1Char('d'));
    const DataPaths paths = DataPaths::under(deep);
    ASSERT_EQ(paths.dataFolder.size(), 240);
    const QString gauge = paths.file(QString(40, QLatin1Char('g')));
    ASSERT_TRUE(QDir().mkpath(gauge));
    const TideGaugeFolder folder{"/", gauge.toStdString(), "Houat"};
    EXPECT_TRUE(fitsTideGaugeFolderRecord(paths, folder));
    ASSERT_TRUE(SaveTideGaugeFolder(paths, folder).ok());
    const auto read = LoadTideGaugeFolder(paths);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, folder);
    // What was read is written again as it was.
    EXPECT_TRUE(SaveTideGaugeFolder(paths, *read).ok());

    // A folder outside the data folder is held to the field as it is.
    const TideGaugeFolder outside{"/", deep.toStdString() + "x/" + std::string(40, 'g'), ""};
    EXPECT_FALSE(fitsTideGaugeFolderRecord(paths, outside));
    EXPECT_EQ(SaveTideGaugeFolder(paths, outside).error(), ErrorCode::BadValue);

    PreferencesState settings = defaultPreferences(paths);
    settings.streamAtlasFolder = paths.file(QString(30, QLatin1Char('a'))).toStdString();
    ASSERT_TRUE(SavePreferences(paths, settings).ok());
    EXPECT_EQ(*LoadPreferences(paths), settings);
}

} // namespace copied_data_folder_test
} // namespace zephrune
