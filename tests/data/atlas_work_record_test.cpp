// The atlas wizard's work folder is cleaned by its record alone: a name goes only while the file
// there is the very file the record lists under it. Records the program did not write, files of
// the user's bearing the names the wizard gives, and copies the user put in place of the
// program's all stay, and are named among what was kept.
#include "data/atlas_work_record.h"

#include "data/atlas_build.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/atlas_tree.h"
#include "data/atlas_wizard_work.h"
#include "support/hostile_files.h"
#include "support/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace zephrune {
namespace {

using test::shapeOf;
using test::treeOf;
using test::writeBytes;

class AtlasWorkRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_top.isValid());
        m_root = m_top.filePath(QStringLiteral("Cartes de courant"));
        m_work = atlasWorkFolderPath(m_root);
        QDir().mkpath(m_root);
    }
    // The listed atlas "Brest" of two charts, "PM+ 1heures 00.jpg" ("one") and "PM- 2heures
    // 30.jpg" ("two").
    void makeBrest() const {
        const QString atlas = m_root + "/Brest";
        writeBytes(atlas + "/PM+ 1heures 00.jpg", "one");
        writeBytes(atlas + "/PM- 2heures 30.jpg", "two");
        ASSERT_TRUE(writeChartCatalogue(
            atlas, {ChartCatalogueEntry{1.0f, {1, 2, 3, 4}, "PM+ 1heures 00.jpg"},
                    ChartCatalogueEntry{-2.5f, {5, 6, 7, 8}, "PM- 2heures 30.jpg"}}));
        ASSERT_TRUE(writeAtlasCatalogue(m_root, {{"Brest", "Brest"}}));
    }
    QString inWork(const QString& name) const { return m_work + QLatin1Char('/') + name; }
    QString record() const { return inWork(QLatin1String(kAtlasEditCopiesName)); }
    // A record line listing the file that bears `name` now, as the program writes it.
    std::string lineOf(const QString& name) const {
        const auto id = plainFileIdentity(inWork(name));
        EXPECT_TRUE(id.has_value()) << name.toStdString();
        return name.toStdString() + "\t" + std::to_string(id->device) + "\t" +
               std::to_string(id->inode) + "\t" + std::to_string(id->size) + "\t" +
               std::to_string(id->modified) + "\n";
    }

    QTemporaryDir m_top;
    QString m_root;
    QString m_work;
};

const QString kPort = QStringLiteral("Harmoniques.dat");
const QString kCharts = QString::fromUtf8("Répertoire Provisoire.dat");

// Files of the user's bearing the names of the two work files, with no record or with one that
// does not list them, are neither removed by the clean-up nor replaced by the wizard: both
// wizards refuse to start, naming the file, and the clean-up names them among what it kept.
TEST_F(AtlasWorkRecordTest, TheUsersFilesOfTheWorkFilesNamesStay) {
    makeBrest();
    for (const bool withRecord : {false, true}) {
        SCOPED_TRACE(withRecord ? "a record that does not list them" : "no record");
        writeBytes(inWork(kPort), "my port");
        writeBytes(inWork(kCharts), "my list");
        if (withRecord) {
            ASSERT_TRUE(writeAtlasWorkRecord(m_work, {{{kPort, std::nullopt}}}));
        }
        EXPECT_TRUE(removeAtlasWork(m_root));
        EXPECT_EQ(atlasWorkLeftovers(m_root), (QStringList{kPort, kCharts}));
        const auto before = treeOf(m_top.path());
        for (const Status& started :
             {startNewAtlasWork(m_root), startAtlasEditWork(m_root, "Brest")}) {
            EXPECT_EQ(started.error(), ErrorCode::FileInTheWay);
            EXPECT_EQ(QString::fromStdString(started.detail()), inWork(kCharts));
        }
        // Nor does a write of the wizard's take a name it did not give.
        EXPECT_EQ(writeReferencePortConstants(m_root, {}).error(), ErrorCode::FileInTheWay);
        EXPECT_EQ(writeWizardCharts(m_root, {}).error(), ErrorCode::FileInTheWay);
        EXPECT_EQ(treeOf(m_top.path()), before);
        EXPECT_EQ(recoverAtlasRoot(m_root, true).keptInWork, (QStringList{kPort, kCharts}));
        EXPECT_EQ(treeOf(m_top.path()), before);
        QDir(m_work).removeRecursively();
    }
}

// Records the program did not write, or whose files are no longer there: the pictures they name
// stay, whatever the record says, and so do the work files of the user's. What the program's names
// prove its own (the temporary copies) goes.
TEST_F(AtlasWorkRecordTest, AHostileRecordTakesNoFileOfTheUsers) {
    makeBrest();
    const QString picture = QStringLiteral("PM+ 1heures 00.jpg");
    const QString copy = QStringLiteral(".PM+ 1heures 00.jpg.zephrune-a1b2c3");
    struct Case {
        const char* what;
        std::function<std::string()> record; // made once the user's files are there
        bool recordStays;                    // unreadable: it stays with every file
        bool copyGoes;                       // the temporary copy, a name only the program gives
    };
    const std::string v2 = "Zephrune atlas work files 2\n";
    const Case cases[] = {
        {"an earlier record saying the renames began, the copy absent",
         [&] {
             return "Zephrune atlas edit copies 1\nrenaming\n" + copy.toStdString() + "\t" +
                    picture.toStdString() + "\n";
         },
         false, false},
        {"an earlier record still copying, the copy there",
         [&] {
             writeBytes(inWork(copy), "one");
             return "Zephrune atlas edit copies 1\ncopying\n" + copy.toStdString() + "\t" +
                    picture.toStdString() + "\n";
         },
         false, true},
        {"a record listing the picture without its file",
         [&] { return v2 + picture.toStdString() + "\n"; }, false, false},
        {"a record listing another file under the picture's name",
         [&] {
             std::string line = lineOf(QStringLiteral("notes.txt"));
             return v2 + picture.toStdString() + line.substr(line.find('\t'));
         },
         false, false},
        {"a record listing the work files' names with other files",
         [&] {
             std::string line = lineOf(QStringLiteral("notes.txt"));
             const std::string identity = line.substr(line.find('\t'));
             return v2 + kPort.toStdString() + identity + kCharts.toStdString() + identity;
         },
         false, false},
        {"a record listing the picture as it was before the user rewrote it",
         [&] {
             const std::string line = lineOf(picture);
             writeBytes(inWork(picture), "one, retouched");
             return v2 + line;
         },
         false, false},
        {"a record naming a path", [&] { return v2 + "../Brest/" + picture.toStdString() + "\n"; },
         true, false},
        {"a record with a fifth number",
         [&] { return v2 + picture.toStdString() + "\t1\t2\t3\t4\t5\n"; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(inWork(picture), "one");
        writeBytes(inWork(kPort), "my port");
        writeBytes(inWork(kCharts), "my list");
        writeBytes(inWork(QStringLiteral("notes.txt")), "mine");
        writeBytes(record(), c.record());
        auto expected = treeOf(m_work);
        if (c.copyGoes) {
            expected.erase(copy);
        }
        if (!c.recordStays) {
            expected.erase(QLatin1String(kAtlasEditCopiesName));
        }
        EXPECT_TRUE(removeAtlasWork(m_root));
        EXPECT_EQ(treeOf(m_work), expected);
        QStringList kept;
        for (const auto& [name, bytes] : expected) {
            kept << name;
        }
        kept.sort(Qt::CaseInsensitive);
        EXPECT_EQ(atlasWorkLeftovers(m_root), kept);
        QDir(m_work).removeRecursively();
    }
}

// A copy of the edit's that the user replaced after the edit stopped (a file of the user's put in
// its place, even with the same bytes, or the copy itself rewritten) stays and is named; the copy
// still the program's goes, and so do the work file and the record.
TEST_F(AtlasWorkRecordTest, ACopyTheUserReplacedAfterAStoppedEditStays) {
    makeBrest();
    const QString first = QStringLiteral("PM+ 1heures 00.jpg");
    struct Case {
        const char* what;
        std::function<void()> replace;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"another file of the same bytes",
         [&] {
             ASSERT_TRUE(QFile::remove(inWork(first)));
             writeBytes(inWork(first), "one");
         },
         "one"},
        {"the copy rewritten in place",
         [&] {
             QFile file(inWork(first));
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write(" and more");
         },
         "one and more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(startAtlasEditWork(m_root, "Brest").ok());
        c.replace();
        EXPECT_TRUE(removeAtlasWork(m_root));
        EXPECT_EQ(atlasWorkLeftovers(m_root), QStringList{first});
        EXPECT_EQ(treeOf(m_work)[first], c.bytes);
        QDir(m_work).removeRecursively();
    }
}

// The wizard's own files go, each as the record lists it, after any number of writes of the work
// files; a work file the user put in place of the wizard's while it worked is not replaced.
TEST_F(AtlasWorkRecordTest, TheWizardsOwnFilesGoAfterEveryRewrite) {
    makeBrest();
    ASSERT_TRUE(startAtlasEditWork(m_root, "Brest").ok());
    for (int write = 0; write < 3; ++write) {
        ASSERT_TRUE(writeReferencePortConstants(m_root, {}));
        ASSERT_TRUE(writeWizardCharts(m_root, std::vector<WizardChart>(write)));
    }
    const auto reading = readAtlasWorkRecord(m_work);
    ASSERT_EQ(reading.state, AtlasWorkRecordReading::State::Read);
    // The two charts, and each work file with its last two files at most.
    EXPECT_LE(reading.record.entries.size(), 6u);
    // The user puts a file of their own in place of the chart work file.
    ASSERT_TRUE(QFile::remove(inWork(kCharts)));
    writeBytes(inWork(kCharts), "my list");
    EXPECT_EQ(writeWizardCharts(m_root, {}).error(), ErrorCode::FileInTheWay);
    EXPECT_TRUE(removeAtlasWork(m_root));
    EXPECT_EQ(atlasWorkLeftovers(m_root), QStringList{kCharts});
    EXPECT_EQ(treeOf(m_work)[kCharts], QByteArray("my list"));
    ASSERT_TRUE(QFile::remove(inWork(kCharts)));
    // Without it, everything of the wizard's goes, and the folder with it.
    ASSERT_TRUE(startAtlasEditWork(m_root, "Brest").ok());
    ASSERT_TRUE(writeReferencePortConstants(m_root, {}));
    EXPECT_TRUE(removeAtlasWork(m_root));
    EXPECT_FALSE(QFileInfo::exists(m_work));
}

// What the wizard cannot prove its own and that would keep it from starting is set aside, never
// deleted nor changed: a record it cannot read (a link, a FIFO, a file too large, names of paths),
// its own work files and copies after the folder was copied away and back (each a new file), the
// user's files of its names. Each takes the first free kept name of the program's, the next when
// one is taken; both wizards then start, and their clean-ups leave the files set aside alone.
TEST_F(AtlasWorkRecordTest, WhatKeepsTheWizardFromStartingIsSetAsideUnderAFreeName) {
    makeBrest();
    const QStringList charts{QStringLiteral("PM+ 1heures 00.jpg"),
                             QStringLiteral("PM- 2heures 30.jpg")};
    const QString recordName = QLatin1String(kAtlasEditCopiesName);
    const std::string v2 = "Zephrune atlas work files 2\n";
    // Every file of the work folder made again with its bytes: a new file under each name, as a
    // copy of the folder brought back gives.
    const auto copiedAwayAndBack = [&] {
        for (const auto& [name, bytes] : shapeOf(m_work)) {
            ASSERT_TRUE(QFile::remove(inWork(name)));
            writeBytes(inWork(name), bytes.toStdString());
        }
    };
    struct Case {
        const char* what;
        std::function<void()> make;
        bool edit; // the edit's work (its charts' names) is started, else a new atlas's
    };
    const Case cases[] = {
        {"a record that is a FIFO",
         [&] { testing::makeHostileFile(record(), testing::Hostile::Fifo, 0); }, false},
        {"a record that is a link to /dev/zero",
         [&] { testing::makeHostileFile(record(), testing::Hostile::LinkToDevZero, 0); }, true},
        {"a record too large",
         [&] {
             testing::makeHostileFile(record(), testing::Hostile::OverSize, 1024 * 1024,
                                      "Zephrune");
         },
         false},
        {"a record naming a path with ..",
         [&] { writeBytes(record(), v2 + "../Brest/" + charts[0].toStdString() + "\n"); }, true},
        {"a record naming a path with /",
         [&] { writeBytes(record(), v2 + "sub/" + kPort.toStdString() + "\n"); }, false},
        {"the new atlas's work files copied away and back",
         [&] {
             ASSERT_TRUE(startNewAtlasWork(m_root).ok());
             ASSERT_TRUE(writeReferencePortConstants(m_root, {}));
             ASSERT_TRUE(writeWizardCharts(m_root, {}));
             copiedAwayAndBack();
         },
         false},
        {"the edit's work copied away and back",
         [&] {
             ASSERT_TRUE(startAtlasEditWork(m_root, "Brest").ok());
             ASSERT_TRUE(writeReferencePortConstants(m_root, {}));
             copiedAwayAndBack();
         },
         true},
        {"the user's files of the work files' names, their first kept names taken",
         [&] {
             writeBytes(inWork(kPort), "my port");
             writeBytes(inWork(kCharts), "my list");
             writeBytes(inWork(keptFileName(kPort, 1)), "kept before");
             writeBytes(inWork(keptFileName(kPort, 2)), "kept before, again");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const auto before = shapeOf(m_work);
        const AtlasWorkSetAside aside =
            setAsideAtlasWorkInTheWay(m_root, c.edit ? charts : QStringList{});
        EXPECT_TRUE(aside.status.ok());
        EXPECT_FALSE(aside.files.empty());
        // Nothing lost nor changed: each thing is there under its name or under the kept name
        // told, with a kept name of the program's, the first one free.
        auto after = shapeOf(m_work);
        for (const SetAsideFile& file : aside.files) {
            EXPECT_EQ(file.folder, m_work);
            EXPECT_TRUE(before.count(file.formerName)) << file.formerName.toStdString();
            EXPECT_FALSE(after.count(file.formerName)) << file.formerName.toStdString();
            EXPECT_FALSE(before.count(file.keptName)) << file.keptName.toStdString();
            EXPECT_TRUE(file.keptName.contains(QLatin1String(".zephrune-kept-")));
            EXPECT_FALSE(file.keptName.startsWith(QLatin1Char('.')));
            const int number = file.keptName.section(QLatin1Char('-'), -1).toInt();
            for (int n = 1; n < number; ++n) {
                EXPECT_TRUE(before.count(keptFileName(file.formerName, n)))
                    << file.keptName.toStdString();
            }
            EXPECT_EQ(after[file.keptName], before.at(file.formerName))
                << file.keptName.toStdString();
            after[file.formerName] = after[file.keptName];
            after.erase(file.keptName);
        }
        // What the wizard proved its own could go; nothing else did.
        for (const auto& [name, bytes] : after) {
            EXPECT_EQ(bytes, before.at(name)) << name.toStdString();
        }
        // The wizard now starts, new or edit, and its clean-up keeps what was set aside.
        const auto kept = shapeOf(m_work);
        const Status started =
            c.edit ? startAtlasEditWork(m_root, "Brest") : startNewAtlasWork(m_root);
        EXPECT_TRUE(started.ok()) << started.detail();
        EXPECT_TRUE(removeAtlasWork(m_root));
        EXPECT_EQ(shapeOf(m_work), kept);
        QDir(m_work).removeRecursively();
    }
}

// When every kept name of a file is taken, nothing is renamed over one: the start is refused,
// naming the file, and every file stays as it was.
TEST_F(AtlasWorkRecordTest, AFileWithEveryKeptNameTakenStaysAndIsNamed) {
    writeBytes(inWork(kPort), "my port");
    for (int n = 1; n <= kMaxKeptFileNumber; ++n) {
        writeBytes(inWork(keptFileName(kPort, n)), std::to_string(n));
    }
    const auto before = shapeOf(m_work);
    const AtlasWorkSetAside aside = setAsideAtlasWorkInTheWay(m_root);
    EXPECT_EQ(aside.status.error(), ErrorCode::FileInTheWay);
    EXPECT_EQ(QString::fromStdString(aside.status.detail()), inWork(kPort));
    EXPECT_TRUE(aside.files.empty());
    EXPECT_EQ(shapeOf(m_work), before);
}

} // namespace
} // namespace zephrune
