/*
 * Tests the sounder settings files: a record file of two fixed-size records (the defaults, then
 * the current settings) and a side file with the current device path. Each test gets a fresh
 * temporary folder through the fixture, writes raw bytes with write() and builds the expected
 * bytes with record(). The tests cover the round trip, the fallbacks on a missing, short or
 * out-of-range file, the refusal of values the reader would reject, and a failed or killed write,
 * which must leave both files old or both new.
 */
#include "data/sounder_settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

class SounderSettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Both files live in the temporary folder, and neither exists when a test starts.
        m_paths = SounderSettingsPaths::in(m_dir.path());
    }
    void write(const QString& path, const std::string& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    QByteArray read(const QString& path) {
        QFile file(path);
        // The "<missing>" marker keeps an absent file apart from an empty one in comparisons.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static std::string record(std::int16_t port, std::int32_t baud, char parity,
                              std::int16_t dataBits, float stopBits) {
        // One record is a 16-bit port, a 32-bit baud rate, one parity character, 16-bit data bits
        // and 32-bit float stop bits: 2 + 4 + 1 + 2 + 4 = 13 bytes. The device path is not part of
        // it.
        return ByteWriter()
            .i16(port)
            .i32(baud)
            .text(std::string(1, parity), 1)
            .i16(dataBits)
            .f32(stopBits)
            .bytes();
    }

    QTemporaryDir m_dir;
    SounderSettingsPaths m_paths;
};

TEST_F(SounderSettingsFiles, TheTwoRecordsRoundTripIn26Bytes) {
    SounderSettingsFile file;
    file.defaults = {0, 4800, 'N', 8, 1.0F, {}};
    file.current = {3, 9600, 'E', 7, 1.5F, QStringLiteral("/dev/ttyUSB3")};
    ASSERT_TRUE(WriteSounderSettings(m_paths, file).ok());
    // Two records of 13 bytes each give the 26 bytes checked below.
    const std::string expected = record(0, 4800, 'N', 8, 1.0F) + record(3, 9600, 'E', 7, 1.5F);
    EXPECT_EQ(read(m_paths.record), QByteArray::fromStdString(expected));
    EXPECT_EQ(read(m_paths.record).size(), 26);
    // Only the current device is stored, followed by a newline. The defaults' device stays empty.
    EXPECT_EQ(read(m_paths.device), QByteArray("/dev/ttyUSB3\n"));
    const SounderSettingsFile back = ReadSounderSettings(m_paths);
    EXPECT_EQ(back.defaults, file.defaults);
    EXPECT_EQ(back.current, file.current);
}

TEST_F(SounderSettingsFiles, AMissingOrShortFileGivesTheDefaults) {
    const SounderSettings defaults{0, 4800, 'N', 8, 1.0F, {}};
    EXPECT_EQ(ReadSounderSettings(m_paths).current, defaults);
    EXPECT_EQ(ReadSounderSettings(m_paths).defaults, defaults);
    // The first 7 of 13 bytes are too few for record 1, so the built-in defaults come back.
    write(m_paths.record, record(0, 9600, 'N', 8, 1.0F).substr(0, 7));
    EXPECT_EQ(ReadSounderSettings(m_paths).current, defaults);
    // Record 1 alone: the current settings are the defaults it holds.
    write(m_paths.record, record(0, 9600, 'O', 7, 2.0F));
    const SounderSettingsFile one = ReadSounderSettings(m_paths);
    EXPECT_EQ(one.current.baudRate, 9600);
    EXPECT_EQ(one.current.parity, 'O');
    EXPECT_EQ(one.current.stopBits, 2.0F);
    // Reading never writes.
    EXPECT_EQ(read(m_paths.record).size(), 13);
}

TEST_F(SounderSettingsFiles, EachFieldOutsideTheValuesOfferedTakesItsDefault) {
    struct Case {
        std::string current;
        SounderSettings expected;
    };
    // Record 1 holds values other than the built-in defaults (2400, E, 7, 2). An out-of-range
    // field of the current record therefore visibly takes record 1's value: 57600 baud gives 2400,
    // 'X' gives 'E', 4 data bits give 7, 3 stop bits give 2, and port -1 gives 0.
    const std::string first = record(0, 2400, 'E', 7, 2.0F);
    const Case cases[] = {
        {record(5, 57600, 'N', 8, 1.0F), {5, 2400, 'N', 8, 1.0F, {}}},
        {record(5, 4800, 'X', 8, 1.0F), {5, 4800, 'E', 8, 1.0F, {}}},
        {record(5, 4800, 'N', 4, 1.0F), {5, 4800, 'N', 7, 1.0F, {}}}, // 4 data bits not offered
        {record(5, 4800, 'N', 8, 3.0F), {5, 4800, 'N', 8, 2.0F, {}}},
        {record(-1, 4800, 'N', 8, 1.0F), {0, 4800, 'N', 8, 1.0F, {}}},
    };
    for (const Case& c : cases) {
        write(m_paths.record, first + c.current);
        EXPECT_EQ(ReadSounderSettings(m_paths).current, c.expected);
    }
    // A damaged record 1 falls back on the built-in defaults.
    write(m_paths.record, record(0, 1, 'Z', 0, 0.0F));
    EXPECT_EQ(ReadSounderSettings(m_paths).defaults, (SounderSettings{0, 4800, 'N', 8, 1.0F, {}}));
}

TEST_F(SounderSettingsFiles, AWriteTheReaderWouldRefuseIsRefused) {
    SounderSettingsFile file;
    file.current.dataBits = 4;
    EXPECT_EQ(WriteSounderSettings(m_paths, file).error(), ErrorCode::BadValue);
    file.current.dataBits = 8;
    file.current.device = QString(300, QLatin1Char('x'));
    EXPECT_EQ(WriteSounderSettings(m_paths, file).error(), ErrorCode::BadValue);
    // Neither refused write created the record file.
    EXPECT_EQ(read(m_paths.record), QByteArray("<missing>"));
    // A failed replacement leaves the old file.
    file.current.device = QStringLiteral("/dev/ttyS0");
    ASSERT_TRUE(WriteSounderSettings(m_paths, file).ok());
    const QByteArray before = read(m_paths.record);
    file.current.baudRate = 38400;
    // This replacer fails on every call, so the write reports FileUnwritable and the record keeps
    // the bytes written before.
    const FileReplacer failing = [](const QString& path, const QByteArray&) {
        return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
    };
    EXPECT_EQ(WriteSounderSettings(m_paths, file, failing).error(), ErrorCode::FileUnwritable);
    EXPECT_EQ(read(m_paths.record), before);
}

// The record and the side file change as one: two settings (38 400 baud on a new device over
// 4800 on the old one), each replacement failing, or the process killed before, inside or after
// each of them. The next start (the data folder's fill) finds both files old or both new, and
// nothing else in the folder.
TEST_F(SounderSettingsFiles, TheRecordAndItsDeviceChangeAsOne) {
    SounderSettingsFile older;
    older.current = {0, 4800, 'N', 8, 1.0F, QStringLiteral("/dev/ttyS0")};
    SounderSettingsFile newer;
    newer.current = {3, 38400, 'E', 7, 2.0F, QStringLiteral("/dev/ttyUSB3")};
    ASSERT_TRUE(WriteSounderSettings(m_paths, newer).ok());
    // The folder is snapshotted once with the newer settings, then written back to the older ones.
    // The "old" snapshot holds exactly the record and the side file.
    const std::map<QString, QByteArray> after = testing::folderSnapshot(m_dir.path());
    ASSERT_TRUE(WriteSounderSettings(m_paths, older).ok());
    const std::map<QString, QByteArray> before = testing::folderSnapshot(m_dir.path());
    ASSERT_EQ(before.size(), 2u);
    const auto stateOf = [&] {
        const std::map<QString, QByteArray> now = testing::folderSnapshot(m_dir.path());
        return now == before ? "old" : now == after ? "new" : "MIXED";
    };
    // Which replacement (1 the record, 2 the side file) and how: "fails", "killed before" its
    // start, "killed inside" (its copy half written), "killed after" it.
    for (int at = 1; at <= 2; ++at) {
        for (const std::string how : {"fails", "killed before", "killed inside", "killed after"}) {
            SCOPED_TRACE(how + " at replacement " + std::to_string(at));
            ASSERT_TRUE(WriteSounderSettings(m_paths, older).ok());
            int calls = 0;
            // The replacer counts its calls in `calls` and, at replacement `at`, fails or stops
            // the process as `how` says.
            const FileReplacer stopping = testing::stoppingReplacer(calls, at, how);
            if (how == "fails") {
                EXPECT_EQ(WriteSounderSettings(m_paths, newer, stopping).error(),
                          ErrorCode::FileUnwritable);
                EXPECT_STREQ(stateOf(), "old");
                continue;
            }
            // The write runs in a child process that is killed at the chosen point, so the test
            // process survives to inspect the folder.
            EXPECT_TRUE(
                testing::killedInChild([&] { WriteSounderSettings(m_paths, newer, stopping); }));
            // The start-up fill runs first so that the folder is checked as the program would find
            // it after a restart, not as the kill left it.
            fillDataFolder(m_dir.path(), {}); // as the program's next start does
            const char* state = stateOf();
            EXPECT_STRNE(state, "MIXED");
            // Whatever state the folder is in, the reader must return one whole setting, never a
            // mix of the two.
            const SounderSettings read = ReadSounderSettings(m_paths).current;
            EXPECT_TRUE(read == older.current || read == newer.current)
                << read.baudRate << " baud on " << read.device.toStdString();
        }
    }
}

TEST(SounderSettings, TextsAndPortNumbers) {
    // Stop bits print without a fractional part when they are whole (1.0 gives "1", 1.5 gives
    // "1.5"), and the port number is not part of the text.
    EXPECT_EQ(SounderSettingsText({7, 4800, 'N', 8, 1.0F, {}}), "4800,N,8,1");
    EXPECT_EQ(SounderSettingsText({7, 4800, 'N', 8, 1.5F, {}}), "4800,N,8,1.5");
    EXPECT_EQ(SounderSettingsText({7, 9600, 'E', 7, 2.0F, {}}), "9600,E,7,2");
    // The number is taken from the digits that end the path: ttyUSB3 gives 3 and pts/12 gives 12.
    // A path with no ending digits, or ttyUSB999, gives 0.
    EXPECT_EQ(SounderPortNumberOf(QStringLiteral("/dev/ttyUSB3")), 3);
    EXPECT_EQ(SounderPortNumberOf(QStringLiteral("/dev/ttyS0")), 0);
    EXPECT_EQ(SounderPortNumberOf(QStringLiteral("/dev/pts/12")), 12);
    EXPECT_EQ(SounderPortNumberOf(QStringLiteral("/dev/rfcomm")), 0);
    EXPECT_EQ(SounderPortNumberOf(QStringLiteral("/dev/ttyUSB999")), 0);
}

} // namespace
} // namespace zephrune
