/*
 * Tests the print settings store: a 36-byte little-endian record of page size, paper, orientation,
 * quality, duplex, printer index and four margins, with the printer's name in a one-line side file
 * beside it. WritePrintSettings checks the settings against the ranges ReadPrintSettings applies
 * and refuses with BadValue before touching the record. Reading gives no record for an absent,
 * empty or short file and creates nothing. EmptyPrintSettingsFile changes the record and side file
 * as one; tests pass a FileReplacer that fails, or has the process killed at a chosen point, and
 * check that the next start's fillDataFolder leaves both files old or both new.
 */
#include "data/print_settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "byte_writer.h"
#include "data/data_folder.h"
#include "data/save_file.h"
#include "support/files.h"
#include "support/kill_child.h"
#include "support/stopping_replacer.h"

#include <functional>
#include <map>
#include <string>

namespace zephrune {
namespace {

using test::ByteWriter;

// Record and side-file paths are placed in a fresh temporary folder for each test.
class PrintSettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_paths = PrintSettingsPaths::in(m_dir.path());
    }
    void write(const QString& path, const std::string& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // A4 portrait in twips: 16840 high and 11907 wide (about 297 by 210 mm at 56.7 twips per mm),
    // with margins of 567 (10 mm) twice, 2835 (50 mm) and 283.5 (5 mm).
    static PrintSettings a4Settings() {
        PrintSettings settings;
        settings.printerConfigured = true;
        settings.pageHeightTwips = 16840;
        settings.pageWidthTwips = 11907;
        settings.paperSizeCode = 9;
        settings.printQuality = -4;
        settings.manualDuplex = true;
        settings.printerIndex = 0;
        settings.printerName = QStringLiteral("PDF");
        settings.margins = {567.0F, 567.0F, 2835.0F, 283.5F};
        return settings;
    }

    QTemporaryDir m_dir;
    PrintSettingsPaths m_paths;
};

// The 36 bytes written by hand: -1, 16840, 11907, 9, 1, -4, -1, 0, then 567, 567, 2835 and 283.5
// as IEEE singles (0x440DC000, 0x440DC000, 0x45313000, 0x438DC000), all little-endian.
TEST_F(PrintSettingsFiles, AnA4RecordIsThe36BytesOfItsLayout) {
    ASSERT_TRUE(WritePrintSettings(m_paths, a4Settings()).ok());
    const QByteArray expected = QByteArray::fromHex("ffff"
                                                    "c8410000"
                                                    "832e0000"
                                                    "0900"
                                                    "0100"
                                                    "fcff"
                                                    "ffff"
                                                    "0000"
                                                    "00c00d44"
                                                    "00c00d44"
                                                    "00303145"
                                                    "00c08d43");
    EXPECT_EQ(read(m_paths.record), expected);
    // The printer name goes to its side file with a trailing line break, and reading takes it back
    // from there.
    EXPECT_EQ(read(m_paths.printer), QByteArray("PDF\n"));

    const auto back = ReadPrintSettings(m_paths);
    ASSERT_TRUE(back.ok());
    ASSERT_TRUE(back->has_value());
    PrintSettings expectedBack = a4Settings();
    expectedBack.printerConfigured = false; // the stored flag is never taken back
    EXPECT_EQ(**back, expectedBack);
}

// Whatever pageOrientation holds, here 2, offset 12 is written as 1; manualDuplex false writes 0
// in both bytes at 16 and 17.
TEST_F(PrintSettingsFiles, TheOrientationIsAlwaysWrittenPortrait) {
    PrintSettings settings = a4Settings();
    settings.pageOrientation = 2;
    settings.manualDuplex = false;
    ASSERT_TRUE(WritePrintSettings(m_paths, settings).ok());
    const QByteArray bytes = read(m_paths.record);
    ASSERT_EQ(bytes.size(), 36);
    EXPECT_EQ(bytes[12], 1);
    EXPECT_EQ(bytes[13], 0);
    EXPECT_EQ(bytes[16], 0); // single page: both bytes of the duplex flag 0
    EXPECT_EQ(bytes[17], 0);
}

TEST_F(PrintSettingsFiles, NoRecordInAnAbsentEmptyOrShortFile) {
    struct Case {
        const char* what;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"absent", std::nullopt},
        {"empty", std::string()},
        {"35 bytes", std::string(35, '\x01')},
    };
    // The record is removed before each case, so "absent" really has no file; a short file of 35
    // bytes, one under the record's size, reads as no record rather than an error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(m_paths.record);
        if (c.bytes) {
            write(m_paths.record, *c.bytes);
        }
        const auto read = ReadPrintSettings(m_paths);
        ASSERT_TRUE(read.ok());
        EXPECT_FALSE(read->has_value());
        EXPECT_EQ(QFile::exists(m_paths.record), c.bytes.has_value()); // reading creates nothing
    }
}

TEST_F(PrintSettingsFiles, TheStoredFlagIsNotTakenBackAndAZeroFlagRecordStillReads) {
    // The flag is 0 and the orientation field 2, yet the record reads: the flag is ignored and
    // orientation comes back 1. Printer index 4 is taken with no side file, so the name stays
    // empty.
    const std::string bytes = ByteWriter()
                                  .i16(0)
                                  .i32(16840)
                                  .i32(11907)
                                  .i16(9)
                                  .i16(2)
                                  .i16(-3)
                                  .i16(0)
                                  .i16(4)
                                  .f32(0.0F)
                                  .f32(0.0F)
                                  .f32(0.0F)
                                  .f32(0.0F)
                                  .bytes();
    write(m_paths.record, bytes);
    const auto read = ReadPrintSettings(m_paths);
    ASSERT_TRUE(read.ok() && read->has_value());
    EXPECT_FALSE((*read)->printerConfigured);
    EXPECT_EQ((*read)->printerIndex, 4);
    EXPECT_EQ((*read)->printQuality, -3);
    EXPECT_EQ((*read)->pageOrientation, 1);
    EXPECT_TRUE((*read)->printerName.isEmpty()); // no side file: the index alone
}

// Margins read from a file go through the same rule as the first-start check: 2835 twips
// (50 mm) passes; one margin below 0 or above 2835, or not a number, resets all four to 0.
TEST_F(PrintSettingsFiles, StoredMarginsOutsideTheirRangeResetAllFour) {
    // 3402 twips (60 mm) exceeds 2835, so all four margins become 0, the valid 567s included;
    // exactly 2835 passes unchanged.
    struct Case {
        std::array<float, 4> stored;
        std::array<float, 4> read;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{2835.0F, 2835.0F, 2835.0F, 2835.0F}, {2835.0F, 2835.0F, 2835.0F, 2835.0F}},
        {{567.0F, -1.0F, 567.0F, 567.0F}, {0, 0, 0, 0}},
        {{567.0F, 567.0F, 3402.0F, 567.0F}, {0, 0, 0, 0}}, // 60 mm
        {{567.0F, 567.0F, 567.0F, 2835.5F}, {0, 0, 0, 0}},
        {{567.0F, nan, 567.0F, 567.0F}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ByteWriter bytes;
        bytes.i16(-1).i32(16840).i32(11907).i16(9).i16(1).i16(-4).i16(0).i16(0);
        for (const float margin : c.stored) {
            bytes.f32(margin);
        }
        write(m_paths.record, bytes.bytes());
        const auto read = ReadPrintSettings(m_paths);
        ASSERT_TRUE(read.ok() && read->has_value());
        EXPECT_EQ((*read)->margins, c.read)
            << c.stored[0] << " " << c.stored[1] << " " << c.stored[2] << " " << c.stored[3];
        EXPECT_EQ(saneMargins(c.stored), c.read);
    }
}

TEST_F(PrintSettingsFiles, OtherFieldsOutOfRangeReadAsNone) {
    // Height -5 and width 900000 read as 0 and printer index -7 as -1, while the record itself is
    // still returned.
    const std::string bytes = ByteWriter()
                                  .i16(-1)
                                  .i32(-5)
                                  .i32(900000)
                                  .i16(9)
                                  .i16(1)
                                  .i16(-4)
                                  .i16(0)
                                  .i16(-7)
                                  .fill(0, 16)
                                  .bytes();
    write(m_paths.record, bytes);
    const auto read = ReadPrintSettings(m_paths);
    ASSERT_TRUE(read.ok() && read->has_value());
    EXPECT_EQ((*read)->pageHeightTwips, 0);
    EXPECT_EQ((*read)->pageWidthTwips, 0);
    EXPECT_EQ((*read)->printerIndex, -1);
}

TEST_F(PrintSettingsFiles, TheWriterRefusesWhatTheReaderWouldRefuse) {
    // Each copy breaks one rule: a negative margin, a margin over 2835, a width one over
    // kMaxPageTwips, a name with a line break, or a paper code of 70000, too large for its 16-bit
    // field. Each gives BadValue, and the valid record written before stays.
    std::vector<PrintSettings> refused(5, a4Settings());
    refused[0].margins[1] = -1.0F;
    refused[1].margins[3] = 3402.0F;
    refused[2].pageWidthTwips = kMaxPageTwips + 1;
    refused[3].printerName = QStringLiteral("two\nlines");
    refused[4].paperSizeCode = 70000;
    ASSERT_TRUE(WritePrintSettings(m_paths, a4Settings()).ok());
    const QByteArray before = read(m_paths.record);
    for (const PrintSettings& settings : refused) {
        const Status status = WritePrintSettings(m_paths, settings);
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(status.error(), ErrorCode::BadValue);
        EXPECT_EQ(read(m_paths.record), before);
    }
}

TEST_F(PrintSettingsFiles, EmptyingLeavesTheFilePresentWithNoRecord) {
    ASSERT_TRUE(WritePrintSettings(m_paths, a4Settings()).ok());
    // Emptying truncates the record to zero bytes but keeps the file, which then reads like an
    // empty file: no record.
    ASSERT_TRUE(EmptyPrintSettingsFile(m_paths).ok());
    EXPECT_TRUE(QFile::exists(m_paths.record));
    EXPECT_EQ(read(m_paths.record).size(), 0);
    const auto back = ReadPrintSettings(m_paths);
    ASSERT_TRUE(back.ok());
    EXPECT_FALSE(back->has_value());
}

// The record and the printer's side file are emptied as one: each replacement failing, or the
// process killed before, inside or after each of them. The next start (the data folder's fill)
// finds both files as they were or both emptied, and nothing else in the folder.
TEST_F(PrintSettingsFiles, EmptyingChangesTheRecordAndItsPrinterAsOne) {
    // Snapshot "after" is the folder once emptied and "before" once written; before holds exactly
    // the two files, and stateOf classifies the folder against both.
    ASSERT_TRUE(WritePrintSettings(m_paths, a4Settings()).ok());
    ASSERT_TRUE(EmptyPrintSettingsFile(m_paths).ok());
    const std::map<QString, QByteArray> after = testing::folderSnapshot(m_dir.path());
    ASSERT_TRUE(WritePrintSettings(m_paths, a4Settings()).ok());
    const std::map<QString, QByteArray> before = testing::folderSnapshot(m_dir.path());
    ASSERT_EQ(before.size(), 2u);
    ASSERT_NE(before, after);
    const auto stateOf = [&] {
        const std::map<QString, QByteArray> now = testing::folderSnapshot(m_dir.path());
        return now == before ? "old" : now == after ? "new" : "MIXED";
    };
    // Which replacement (1 the record, 2 the side file) and how: "fails", "killed before" its
    // start, "killed inside" (its copy half written), "killed after" it.
    for (int at = 1; at <= 2; ++at) {
        for (const std::string how : {"fails", "killed before", "killed inside", "killed after"}) {
            SCOPED_TRACE(how + " at replacement " + std::to_string(at));
            // The record is rewritten for each case, so every stop starts from the "before" state.
            ASSERT_TRUE(WritePrintSettings(m_paths, a4Settings()).ok());
            int calls = 0;
            const FileReplacer stopping = testing::stoppingReplacer(calls, at, how);
            if (how == "fails") {
                EXPECT_EQ(EmptyPrintSettingsFile(m_paths, stopping).error(),
                          ErrorCode::FileUnwritable);
                EXPECT_STREQ(stateOf(), "old");
                continue;
            }
            // The emptying runs in a child process that is killed at the chosen point;
            // fillDataFolder then runs on the folder, and the result must match one snapshot,
            // never a mix.
            EXPECT_TRUE(testing::killedInChild([&] { EmptyPrintSettingsFile(m_paths, stopping); }));
            fillDataFolder(m_dir.path(), {}); // as the program's next start does
            EXPECT_STRNE(stateOf(), "MIXED");
        }
    }
}

TEST_F(PrintSettingsFiles, AFailedReplaceLeavesTheFileAsItWas) {
    ASSERT_TRUE(WritePrintSettings(m_paths, a4Settings()).ok());
    const QByteArray before = read(m_paths.record);
    const FileReplacer failing = [](const QString& path, const QByteArray&) {
        return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
    };
    // With every replacement failing, both emptying and writing another paper code return
    // FileUnwritable, and the record keeps its earlier bytes.
    EXPECT_EQ(EmptyPrintSettingsFile(m_paths, failing).error(), ErrorCode::FileUnwritable);
    PrintSettings other = a4Settings();
    other.paperSizeCode = 1;
    EXPECT_EQ(WritePrintSettings(m_paths, other, failing).error(), ErrorCode::FileUnwritable);
    EXPECT_EQ(read(m_paths.record), before);
}

} // namespace
} // namespace zephrune
