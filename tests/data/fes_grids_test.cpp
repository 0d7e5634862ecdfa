#include "data/fes_grids.h"

#include "byte_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zephrune {
namespace {

using test::ByteWriter;

const FesWave& waveNamed(std::string_view name) {
    for (const FesWave& wave : kFesWaves) {
        if (name == wave.name) {
            return wave;
        }
    }
    ADD_FAILURE() << name;
    return kFesWaves[0];
}

// Seven sparse grid files of the full size in a temporary folder (zeros: amplitude 0 and phase 0
// are data), with a few nodes written by hand.
class FesGridTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString ports() const { return dir.path(); }
    QString wave(const char* name) const { return fesGridFile(ports(), waveNamed(name)); }
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(fesGridFolder(ports())));
        for (const FesWave& w : kFesWaves) {
            QFile f(fesGridFile(ports(), w));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(kFesGridFileSize));
        }
    }
    void setNode(const char* w, std::int32_t record, std::int16_t amp, std::int16_t phase) {
        QFile f(wave(w));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(std::int64_t{record - 1} * 4));
        const std::string bytes = ByteWriter().i16(amp).i16(phase).bytes();
        ASSERT_EQ(f.write(bytes.data(), 4), 4);
    }
};

// A grid value that no port may hold (a phase of 20,000 degrees, beyond the +-10,000 of a port's
// phases) is refused, naming the wave's file; nothing is imported.
TEST_F(FesGridTest, AValueOutsideThePortLimitsIsRefused) {
    const FesGridPoint node = FesGridPointFor(47.5f, NormalisePickedLongitude(3.25f));
    setNode("K1", node.FesRecordNumber, 120, 20000);
    const Outcome<FesImport> imported = ImportFesNode(ports(), 47.5f, 3.25f);
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error(), ErrorCode::BadValue);
    EXPECT_EQ(QString::fromStdString(imported.detail()), wave("K1"));
    setNode("K1", node.FesRecordNumber, 120, 200);
    EXPECT_TRUE(ImportFesNode(ports(), 47.5f, 3.25f).ok());
}

TEST_F(FesGridTest, FilesAreNamedAfterTheirWaves) {
    EXPECT_EQ(fesGridFile("/d/Ports", waveNamed("M2")), QStringLiteral("/d/Ports/FES 2004/M2.dat"));
    EXPECT_EQ(kFesGridFileSize, 2881LL * 1441 * 4);
}

// The node of 47 30' N 3 15' W is record 3,171,955 of every file; its seven pairs come back in
// file order, little-endian, negative values kept.
TEST_F(FesGridTest, ReadsTheSevenWavesOfANode) {
    const FesGridPoint node = FesGridPointFor(47.5f, NormalisePickedLongitude(3.25f));
    ASSERT_EQ(node.FesRecordNumber, 3171955);
    const struct {
        const char* wave;
        std::int16_t amplitude, phase;
    } values[] = {{"Q1", 21, 260},  {"O1", 66, 321},  {"K1", 70, 75},  {"N2", 300, -35},
                  {"M2", 1234, 97}, {"S2", 520, 140}, {"M4", 41, -170}};
    for (const auto& v : values) {
        setNode(v.wave, node.FesRecordNumber, v.amplitude, v.phase);
    }
    setNode("M2", node.FesRecordNumber + 1, 999, 9); // the next node is not read
    const Outcome<FesNodeValues> read = ReadFesNode(ports(), node);
    ASSERT_TRUE(read);
    for (std::size_t i = 0; i < kFesWaves.size(); ++i) {
        EXPECT_STREQ(kFesWaves[i].name, values[i].wave);
        EXPECT_EQ((*read)[i].amplitude, values[i].amplitude) << values[i].wave;
        EXPECT_EQ((*read)[i].phase, values[i].phase) << values[i].wave;
    }
    EXPECT_TRUE(FesNodeHoldsData(ports(), node));
}

TEST_F(FesGridTest, CommandNeedsSevenWholeFilesAndDataAtTheNode) {
    const FesGridPoint brest = FesGridPointFor(48.375f, NormalisePickedLongitude(4.5f));
    EXPECT_TRUE(FesGridsValid(ports()));
    EXPECT_TRUE(FesNodeHoldsData(ports(), brest));
    EXPECT_TRUE(FesNodeHoldsData(ports(), FesGridPointFor(-90, 0))); // record 1
    EXPECT_TRUE(FesNodeHoldsData(ports(), FesGridPointFor(90, 359.875f)));

    // -9999 in one wave, amplitude or phase, is a node without data.
    setNode("M4", brest.FesRecordNumber, 12, kFesNoData);
    EXPECT_FALSE(FesNodeHoldsData(ports(), brest));
    setNode("M4", brest.FesRecordNumber, 12, 40);
    setNode("Q1", brest.FesRecordNumber, kFesNoData, 40);
    EXPECT_FALSE(FesNodeHoldsData(ports(), brest));
    const Outcome<FesNodeValues> read = ReadFesNode(ports(), brest);
    ASSERT_TRUE(read); // read as it stands
    EXPECT_FALSE(FesNodeComplete(*read));
    setNode("Q1", brest.FesRecordNumber, 5, 40);
    EXPECT_TRUE(FesNodeHoldsData(ports(), brest));

    // A node outside the grid is no data, never zeros.
    EXPECT_FALSE(FesNodeHoldsData(ports(), FesGridPointFor(90.5f, 0)));
    FesGridPoint beyond = brest;
    beyond.FesRecordNumber = kFesGridRecordCount + 1;
    EXPECT_FALSE(FesNodeHoldsData(ports(), beyond));
    EXPECT_EQ(ReadFesNode(ports(), beyond).error(), ErrorCode::RecordNotFound);
}

// One check for the chart window and the port form: the first missing file is FileMissing, the
// first file of another size FileDamaged, each naming the file.
TEST_F(FesGridTest, MissingOrWrongSizeFilesAreNamed) {
    const FesGridPoint point = FesGridPointFor(0, 0);
    struct Case {
        const char* wave;
        std::int64_t size; // -1: removed; -2: a folder in its place
        ErrorCode error;
    };
    for (const Case& c :
         {Case{"S2", kFesGridFileSize - 4, ErrorCode::FileDamaged},
          Case{"Q1", kFesGridFileSize + 4, ErrorCode::FileDamaged},
          Case{"M4", 0, ErrorCode::FileDamaged}, Case{"K1", -1, ErrorCode::FileMissing},
          Case{"O1", -2, ErrorCode::FileMissing}}) {
        const QString path = wave(c.wave);
        if (c.size >= 0) {
            QFile f(path);
            ASSERT_TRUE(f.resize(c.size));
        } else {
            ASSERT_TRUE(QFile::remove(path));
            if (c.size == -2) {
                ASSERT_TRUE(QDir().mkpath(path));
            }
        }
        const Status check = CheckFesGrids(ports());
        EXPECT_EQ(check.error(), c.error) << c.wave;
        EXPECT_EQ(check.detail(), path.toStdString());
        EXPECT_FALSE(FesGridsValid(ports()));
        EXPECT_EQ(ReadFesNode(ports(), point).error(), c.error);
        EXPECT_FALSE(FesNodeHoldsData(ports(), point));

        // Put back.
        if (c.size == -2) {
            ASSERT_TRUE(QDir(path).removeRecursively());
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(kFesGridFileSize));
        f.close();
        ASSERT_TRUE(FesGridsValid(ports())) << c.wave;
    }
}

// A position is snapped to its node; the port gets the node's position, the standard time of its
// longitude and the seven waves (a negative phase made positive); a node without data in one
// wave imports nothing.
TEST_F(FesGridTest, ImportsTheNodeNearestToAPosition) {
    const std::int32_t record = 3171955; // 47 30' N 3 15' W
    const struct {
        const char* wave;
        std::int16_t amplitude, phase;
    } values[] = {{"Q1", 21, 260},   {"O1", 66, 321},  {"K1", 70, 75},  {"N2", 300, 99},
                  {"M2", 1234, -35}, {"S2", 520, 140}, {"M4", 41, -170}};
    for (const auto& v : values) {
        setNode(v.wave, record, v.amplitude, v.phase);
    }
    const Outcome<FesImport> imported =
        ImportFesNode(ports(), 47.0f + 29.0f / 60, 3.0f + 16.0f / 60);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->node.FesRecordNumber, record);
    EXPECT_EQ(imported->position.latitude, 47.5f);
    EXPECT_EQ(imported->position.longitudeWest, 3.25f);
    EXPECT_EQ(imported->standardZone, 0);
    const ConstituentSet& set = imported->constituents;
    EXPECT_EQ(set.z0, 0.0f);
    EXPECT_EQ(set.pairs[38], (ConstituentPair{1234.0f, 325.0f})); // M2, -35 -> 325
    EXPECT_EQ(set.pairs[8], (ConstituentPair{21.0f, 260.0f}));    // Q1
    EXPECT_EQ(set.pairs[67], (ConstituentPair{41.0f, 190.0f}));   // M4
    EXPECT_EQ(set.pairs[0], (ConstituentPair{}));                 // Sa not in the grids

    // The node at 180 degrees: 180 W and standard time -12, from either side.
    for (float west : {180.0f, -180.0f, 179.99f}) {
        const Outcome<FesImport> dateLine = ImportFesNode(ports(), 0.0f, west);
        ASSERT_TRUE(dateLine) << west;
        EXPECT_EQ(dateLine->position.longitudeWest, 180.0f) << west;
        EXPECT_EQ(dateLine->standardZone, -12) << west;
    }

    setNode("S2", record, 520, kFesNoData);
    const Outcome<FesImport> noData = ImportFesNode(ports(), 47.5f, 3.25f);
    EXPECT_EQ(noData.error(), ErrorCode::RecordNotFound);
    EXPECT_EQ(noData.detail(), "3171955");
}

} // namespace
} // namespace zephrune
