// Records whose bytes were damaged: the readers refuse them by name instead of handing the values
// on, and a name read from a file cannot lead out of its folder.
#include <cmath>
#include <cstring>
#include <limits>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/chart_files.h"
#include "data/port_database.h"
#include "data/record_file.h"
#include "own_port.h"
#include "support/files.h"

namespace zephrune {
namespace {

QByteArray f32(float value) {
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4); // little-endian machine, as the files are
    return bytes;
}

// A Ports folder with a main port (Alpha) and a French subordinate port of it (Bravo).
class DamagedPortRecords : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_ports = m_dir.path();
        ASSERT_TRUE(
            WritePortRecords(m_ports, PortRecordKind::Main, test::ownPort("Alpha", "Alpha")).ok());
        ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::FrenchSubordinate,
                                     test::ownPort("Bravo", "Alpha"))
                        .ok());
    }

    // Overwrites bytes of a record file in place.
    void patch(PortRecordKind kind, int offset, const QByteArray& bytes) {
        QFile file(portRecordPath(m_ports, kind, PortDatabaseId::Own));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(offset));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    PortListEntry entry(int index) const {
        auto list = LoadPortList(m_ports);
        EXPECT_TRUE(list.ok());
        return list->list.at(index);
    }

    QTemporaryDir m_dir;
    QString m_ports;
};

TEST_F(DamagedPortRecords, ARecordWithAValueOutsideItsLimitsIsRefusedNamingItsFile) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const QByteArray nanZones = f32(nan) + f32(nan) + f32(nan);
    struct Case {
        const char* what;
        PortRecordKind file;
        int offset;
        QByteArray bytes;
        int entry; // 1 Alpha, 2 Bravo
        const char* named;
    };
    const Case cases[] = {
        // The three zones of the main record: the crash of the title clock at every start.
        {"NaN zones", PortRecordKind::Main, 29, nanZones, 1, "1Base de donnée personelle.dat"},
        {"zone of 1e30 h", PortRecordKind::Main, 33, f32(1.0e30f), 1,
         "1Base de donnée personelle.dat"},
        {"latitude 95", PortRecordKind::Main, 1067, f32(95.0f), 1,
         "1Base de donnée personelle.dat"},
        {"NaN constituent phase", PortRecordKind::Main, 41 + 4 * 78, f32(nan), 1,
         "1Base de donnée personelle.dat"},
        // A subordinate port's correction times: the crash of the daily list.
        {"NaN correction time", PortRecordKind::FrenchSubordinate, 254, f32(nan), 2,
         "3Base de donnée personelle.dat"},
        // The main port's constants, read for its subordinate port, name the main file.
        {"subordinate of a damaged main port", PortRecordKind::Main, 29, f32(nan), 2,
         "1Base de donnée personelle.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = portRecordPath(m_ports, c.file, PortDatabaseId::Own);
        const auto before = readWholeFile(path, testing::kAnyTestFileBytes);
        ASSERT_TRUE(before.ok());
        patch(c.file, c.offset, c.bytes);
        const auto loaded = LoadActivePort(m_ports, entry(c.entry));
        EXPECT_EQ(loaded.error(), ErrorCode::BadValue);
        EXPECT_EQ(loaded.detail(), c.named);
        ASSERT_TRUE(replaceFileAtomically(path, *before).ok()); // undamaged for the next case
        EXPECT_TRUE(LoadActivePort(m_ports, entry(c.entry)).ok());
    }
}

TEST(DamagedCharts, ACoastlineNameCannotLeaveTheChartsFolder) {
    struct Case {
        const char* stored;
        bool plain;
    };
    const Case cases[] = {
        {"Coast_001", true},  {"Coast 1  ", true}, {"../secret", false},
        {"..", false},        {"a/b", false},      {"..\\..\\x", false},
        {"         ", false}, {".", false},        {"/etc/pass", false},
    };
    for (const Case& c : cases) {
        MapChart chart;
        chart.coastlineFileName = QString::fromLatin1(c.stored);
        const QString path = coastlineFilePath("/data/Cartes", chart);
        if (c.plain) {
            EXPECT_EQ(path, QStringLiteral("/data/Cartes/%1.dat").arg(c.stored)) << c.stored;
        } else {
            EXPECT_TRUE(path.isEmpty()) << c.stored;
        }
    }
    MapChart nul;
    nul.coastlineFileName = QString(QStringLiteral("Coast")) + QChar(0) + QStringLiteral("/../x");
    EXPECT_TRUE(coastlineFilePath("/data/Cartes", nul).isEmpty());
    EXPECT_EQ(ReadCoastline(QString()).error(), ErrorCode::FileMissing);
}

TEST(DamagedCharts, ACoastlineWithAPointOffTheEarthIsRefusedWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Coast.dat");
    const QByteArray good = f32(-4.5f) + f32(48.0f) + f32(-4.6f) + f32(48.1f);
    ASSERT_TRUE(replaceFileAtomically(path, good + good).ok());
    ASSERT_TRUE(ReadCoastline(path).ok());
    EXPECT_EQ(ReadCoastline(path)->size(), 2u);
    for (const QByteArray& bad :
         {f32(std::numeric_limits<float>::quiet_NaN()) + f32(48.0f) + f32(0) + f32(0),
          f32(0) + f32(91.0f) + f32(0) + f32(0), f32(0) + f32(0) + f32(1.0e20f) + f32(0)}) {
        ASSERT_TRUE(replaceFileAtomically(path, good + bad).ok());
        const auto read = ReadCoastline(path);
        EXPECT_EQ(read.error(), ErrorCode::FileDamaged);
        EXPECT_EQ(read.detail(), path.toStdString());
    }
}

// Segments that all start where they end draw nothing: a blanked file, or one overwritten with a
// repeated value, is no coastline. One segment with a length is enough.
TEST(DamagedCharts, ACoastlineOfPointsOnlyIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Coast.dat");
    const QByteArray point = f32(-4.5f) + f32(48.0f) + f32(-4.5f) + f32(48.0f);
    const QByteArray line = f32(-4.5f) + f32(48.0f) + f32(-4.6f) + f32(48.1f);
    for (const QByteArray& bad : {QByteArray(16 * 40, '\0'), point.repeated(3)}) {
        ASSERT_TRUE(replaceFileAtomically(path, bad).ok());
        EXPECT_EQ(ReadCoastline(path).error(), ErrorCode::FileDamaged);
    }
    ASSERT_TRUE(replaceFileAtomically(path, point + line + QByteArray(16, '\0')).ok());
    ASSERT_TRUE(ReadCoastline(path).ok());
    EXPECT_EQ(ReadCoastline(path)->size(), 3u);
}

} // namespace
} // namespace zephrune
