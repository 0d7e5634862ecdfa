// An old atlas converted to JPEG charts is one change: its long preparation (every bitmap
// converted in a folder of its own) is abandoned at the program's end, and only its publication
// (the new folder put in the atlas's place) is whole. A process killed at any point of it, then
// the next start (recoverAtlasRoot), leaves the old atlas or the new one, and nothing else; the
// end asked during the preparation leaves the old atlas, during the publication the new one.
#include "data/atlas_build.h"
#include "data/atlas_files.h"
#include "files/end_gate.h"
#include "support/files.h"
#include "support/kill_child.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zephrune {
namespace atlas_conversion_change_test {
namespace {

using Tree = std::map<QString, QByteArray>;

// The three bitmaps of the old atlas, then the user's notes kept in its folder.
constexpr int kBitmaps = 3;

class AtlasConversionChange : public ::testing::Test {
protected:
    void SetUp() override {
        forgetEndGate();
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.filePath(QStringLiteral("Atlases"));
        m_folder = m_root + QStringLiteral("/Iroise");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        std::vector<ChartCatalogueEntry> charts;
        for (int k = 0; k < kBitmaps; ++k) {
            const QString name = QStringLiteral("PM+%1heures.bmp").arg(k);
            QFile bitmap(m_folder + QLatin1Char('/') + name);
            ASSERT_TRUE(bitmap.open(QIODevice::WriteOnly));
            bitmap.write("BM picture " + QByteArray::number(k));
            charts.push_back({static_cast<float>(k), {0.0f, 600.0f, 0.0f, 450.0f}, name});
        }
        ASSERT_TRUE(writeChartCatalogue(m_folder, charts).ok());
        QFile notes(m_folder + QStringLiteral("/notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("the user's notes");
        notes.close();
        m_before = snapshot();
        ASSERT_TRUE(convertOldAtlas(m_folder, seams({})).ok());
        m_after = snapshot();
        ASSERT_NE(m_after, m_before);
        restore();
    }
    void TearDown() override { forgetEndGate(); }

    // The seams of the conversion, `at` called at each of its points: "converting k",
    // "converted k" (k from 1), "publishing", and "change <step> <file>" at each step of the
    // journalled change.
    static AtlasConversionSeams seams(const std::function<void(const std::string&)>& at) {
        AtlasConversionSeams seams;
        // The pictures' coding is the converter's (platform/jpeg_converter.h): here a JPEG is a
        // file made from its bitmap's bytes.
        seams.convert = [](const QString& from, const QString& to) {
            QFile bitmap(from);
            QFile jpeg(to);
            return bitmap.open(QIODevice::ReadOnly) && jpeg.open(QIODevice::WriteOnly) &&
                   jpeg.write("JPEG of " + bitmap.readAll()) > 0;
        };
        auto converting = std::make_shared<int>(0);
        auto converted = std::make_shared<int>(0);
        seams.converting = [at, converting](const QString&) {
            if (at) {
                at("converting " + std::to_string(++*converting));
            }
        };
        seams.converted = [at, converted](const QString&, const QString&) {
            if (at) {
                at("converted " + std::to_string(++*converted));
            }
        };
        seams.publishing = [at] {
            if (at) {
                at("publishing");
            }
        };
        seams.observe = [at](ChangeStep step, int file) {
            if (at) {
                at("change " + std::to_string(static_cast<int>(step)) + " " + std::to_string(file));
            }
        };
        return seams;
    }

    // Every point a whole run passes.
    std::vector<std::string> points() {
        std::vector<std::string> seen;
        restore();
        EXPECT_TRUE(
            convertOldAtlas(m_folder, seams([&seen](const std::string& p) { seen.push_back(p); }))
                .ok());
        restore();
        return seen;
    }

    // The root: every file with its bytes, and every folder (hidden ones included).
    Tree snapshot() const {
        return testing::treeSnapshot(m_root, testing::TreeDetail::FilesAndFolders);
    }

    void restore() {
        QDir(m_root).removeRecursively();
        QDir().mkpath(m_root);
        for (const auto& [name, bytes] : m_before) {
            const QString path = m_root + QLatin1Char('/') + name;
            if (bytes == "<folder>") {
                QDir().mkpath(path);
                continue;
            }
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
    }

    std::string state() const {
        const Tree now = snapshot();
        return now == m_before ? "old" : now == m_after ? "new" : "MIXED";
    }

    QTemporaryDir m_dir;
    QString m_root;
    QString m_folder;
    Tree m_before;
    Tree m_after;
};

TEST_F(AtlasConversionChange, TheNewAtlasNamesItsJpegsAndKeepsTheUsersFiles) {
    const Tree converted = m_after;
    EXPECT_EQ(converted.at(QStringLiteral("Iroise/notes.txt")), "the user's notes");
    for (int k = 0; k < kBitmaps; ++k) {
        EXPECT_EQ(converted.count(QStringLiteral("Iroise/PM+%1heures.jpg").arg(k)), 1u);
        EXPECT_EQ(converted.count(QStringLiteral("Iroise/PM+%1heures.bmp").arg(k)), 0u);
    }
    // The folder, its charts, its catalogue and the notes: nothing else in the root.
    EXPECT_EQ(converted.size(), static_cast<std::size_t>(kBitmaps + 3));
    restore();
    const auto charts = readChartCatalogue(m_folder);
    ASSERT_TRUE(charts.ok());
    ASSERT_TRUE(convertOldAtlas(m_folder, seams({})).ok());
    const auto after = readChartCatalogue(m_folder);
    ASSERT_TRUE(after.ok());
    ASSERT_EQ(after->size(), charts->size());
    for (std::size_t i = 0; i < after->size(); ++i) {
        EXPECT_EQ((*after)[i].fileName, convertedChartName((*charts)[i].fileName));
        EXPECT_EQ((*after)[i].crop, (*charts)[i].crop);
    }
}

// Killed at every point of the run, the next start finds the old atlas or the new one; from the
// publication's commit on, the new one.
TEST_F(AtlasConversionChange, KilledAnywhereTheNextStartFindsTheOldAtlasOrTheNew) {
    const std::vector<std::string> all = points();
    // The preparation's points, then at least the change's journal opened, committed, the two
    // folders moved and the journal closed.
    ASSERT_GE(all.size(), 2u * kBitmaps + 1 + 5);
    std::map<std::string, int> states;
    bool committed = false;
    for (const std::string& point : all) {
        SCOPED_TRACE("killed at " + point);
        restore();
        committed = committed ||
                    point == "change " +
                                 std::to_string(static_cast<int>(ChangeStep::JournalCommitted)) +
                                 " -1";
        EXPECT_TRUE(testing::killedInChild([&] {
            convertOldAtlas(m_folder, seams([&point](const std::string& p) {
                                if (p == point) {
                                    testing::killSelf();
                                }
                            }));
        }));
        recoverAtlasRoot(m_root, true); // as the program's next start does
        const std::string now = state();
        EXPECT_EQ(now, committed ? "new" : "old");
        ++states[now];
    }
    EXPECT_GT(states["old"], 0);
    EXPECT_GT(states["new"], 0);
}

// The end asked at each point: during the preparation the conversion is abandoned, the atlas as it
// was and ProgramEnding told; once the publication began it goes on, whole.
TEST_F(AtlasConversionChange, TheEndAskedAbandonsThePreparationAndWaitsForThePublication) {
    for (const std::string& point : points()) {
        SCOPED_TRACE("the end asked at " + point);
        restore();
        forgetEndGate();
        const AtlasConversionResult result =
            convertOldAtlas(m_folder, seams([&point](const std::string& p) {
                                if (p == point) {
                                    noteEndAsked(); // as a signal's handler marks it
                                }
                            }));
        forgetEndGate();
        if (point.rfind("change ", 0) == 0) {
            EXPECT_TRUE(result.ok());
            EXPECT_EQ(state(), "new");
        } else {
            EXPECT_EQ(result.error, AtlasConversionError::ProgramEnding);
            EXPECT_EQ(state(), "old");
        }
    }
    // Asked before: nothing done.
    restore();
    noteEndAsked();
    EXPECT_EQ(convertOldAtlas(m_folder, seams({})).error, AtlasConversionError::ProgramEnding);
    forgetEndGate();
    EXPECT_EQ(state(), "old");
}

// A chart that cannot be converted, or a file of the atlas that cannot be copied: the atlas as it
// was, and nothing else in the root.
TEST_F(AtlasConversionChange, AFailureLeavesTheAtlasAsItWas) {
    for (int failing = 1; failing <= kBitmaps + 1; ++failing) {
        SCOPED_TRACE("failing at " + std::to_string(failing));
        restore();
        AtlasConversionSeams failingSeams = seams({});
        auto calls = std::make_shared<int>(0);
        const JpegWriter convert = failingSeams.convert;
        failingSeams.convert = [=](const QString& from, const QString& to) {
            return ++*calls != failing && convert(from, to);
        };
        failingSeams.copy = [](const QString&, const QString&) { return false; };
        const AtlasConversionResult result = convertOldAtlas(m_folder, failingSeams);
        EXPECT_EQ(result.error, failing <= kBitmaps ? AtlasConversionError::ConversionFailed
                                                    : AtlasConversionError::CopyFailed);
        EXPECT_EQ(state(), "old");
    }
}

} // namespace
} // namespace atlas_conversion_change_test
} // namespace zephrune
