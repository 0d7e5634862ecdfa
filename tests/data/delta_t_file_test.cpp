/*
 * Tests reading the TAI − UTC correction file, a run of 16-byte little-endian records each holding
 * two doubles (year, then seconds), and how ComputeDeltaT uses the table it gives. `record` builds
 * one such record and the local `writeFile` puts raw bytes under the file's fixed name in a
 * temporary folder. The tests cover a trailing partial record, a missing file, an empty file, rows
 * that make the file damaged, and the shipped file itself.
 */
#include "data/delta_t_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace zephrune {
namespace {

// Copies each double's bits into a quint64 with memcpy, then stores them little-endian: the year
// in bytes 0–7 and the seconds in bytes 8–15.
QByteArray record(double year, double seconds) {
    QByteArray bytes(16, '\0');
    quint64 bits = 0;
    std::memcpy(&bits, &year, sizeof bits);
    qToLittleEndian<quint64>(bits, bytes.data());
    std::memcpy(&bits, &seconds, sizeof bits);
    qToLittleEndian<quint64>(bits, bytes.data() + 8);
    return bytes;
}

// Every call writes to the same name in `dir` and overwrites it, so the damaged-file loop reuses
// one path; a failed open only fails the test, and the path is still returned.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(kDeltaTFileName);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

TEST(DeltaTFile, ReadsWholeRecordsAndIgnoresATrailingPart) {
    QTemporaryDir dir;
    // Two records are 32 bytes and the 7 extra bytes make up no third record, so the table holds
    // exactly 2 entries.
    const QString path =
        writeFile(dir, record(1972.0, 10.0) + record(2017.0007, 37.0) + QByteArray(7, 'x'));
    const auto table = ReadDeltaTCorrections(path);
    ASSERT_TRUE(table.ok());
    ASSERT_EQ(table->size(), 2u);
    EXPECT_DOUBLE_EQ((*table)[1].Year, 2017.0007);
    EXPECT_DOUBLE_EQ((*table)[1].TaiMinusUtcSeconds, 37.0);
}

TEST(DeltaTFile, MissingFileIsReportedAndNotCreated) {
    QTemporaryDir dir;
    const QString path = dir.filePath(kDeltaTFileName);
    const auto table = ReadDeltaTCorrections(path);
    ASSERT_FALSE(table.ok());
    EXPECT_EQ(table.error(), ErrorCode::FileMissing);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(DeltaTFile, EmptyFileMakesDeltaTFallBackInsteadOfKeepingAStaleValue) {
    QTemporaryDir dir;
    const auto table = ReadDeltaTCorrections(writeFile(dir, {}));
    ASSERT_TRUE(table.ok());
    EXPECT_TRUE(table->empty());
    // 2010: no record applies; the result is a fresh estimate flagged as such.
    const DeltaTResult r = ComputeDeltaT(2415020.0 + 110.0 * 365.25, *table);
    // With an empty table no record covers the date, so the result comes from the fallback
    // estimate, here 65.18 s.
    EXPECT_TRUE(r.fellBack());
    EXPECT_NEAR(r.DeltaTMinutes * 60.0, 65.18, 0.01);
}

TEST(DeltaTFile, ARowNoTableHoldsMarksTheFileDamaged) {
    const double nan = std::nan("");
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"NaN year", record(1972.0, 10.0) + record(nan, 11.0)},
        {"NaN seconds", record(1972.0, nan)},
        {"infinite seconds", record(1972.0, HUGE_VAL)},
        {"year 1e300", record(1e300, 10.0)},
        {"negative seconds", record(1972.0, -1.0)},
        {"years out of order", record(1972.0, 10.0) + record(1972.0, 11.0)},
        {"the bytes of a text file", QByteArray(32, 'a')},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = writeFile(dir, c.bytes);
        const auto table = ReadDeltaTCorrections(path);
        EXPECT_EQ(table.error(), ErrorCode::FileDamaged) << c.what;
        // The error's detail is the damaged file's path, so a message can name that file.
        EXPECT_EQ(table.detail(), path.toStdString()) << c.what;
    }
    // Handing a folder's path to the reader is reported as unreadable, not as missing or damaged.
    EXPECT_EQ(ReadDeltaTCorrections(dir.path()).error(), ErrorCode::FileUnreadable); // a folder
}

TEST(DeltaTFile, ShippedFileHoldsTheCurrentLeapSeconds) {
    const auto table =
        ReadDeltaTCorrections(QString(ZEPHRUNE_SOURCE_DATA_DIR) + "/" + kDeltaTFileName);
    ASSERT_TRUE(table.ok());
    ASSERT_FALSE(table->empty());
    // Years must strictly increase; the "years out of order" case shows that two equal years
    // already mark a file damaged.
    for (std::size_t i = 1; i < table->size(); ++i) {
        EXPECT_LT((*table)[i - 1].Year, (*table)[i].Year);
    }
    // TAI - UTC is 37 s since 2017-01-01 (IERS Bulletin C): Delta T for 2026 is 69.184 s.
    const DeltaTResult r = ComputeDeltaT(2461212.5, *table); // 2026-06-21 0 h
    // Delta T here is 37 s of TAI − UTC plus the fixed 32.184 s of TT − TAI, which gives 69.184 s.
    EXPECT_EQ(r.source, DeltaTSource::Corrections);
    EXPECT_NEAR(r.DeltaTMinutes * 60.0, 69.184, 1e-9);
}

} // namespace
} // namespace zephrune
