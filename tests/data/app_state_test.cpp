/*
 * Tests of the application state over a temporary data folder: the fixture writes three port
 * records and reloads the port list, and each test then works on that state through the free
 * functions it exercises. Ports are activated by storing an index in the preferences and calling
 * activateStoredPort, so indices 1, 2 and 3 reach Brest, Dry and Orphan as the tests show. The
 * tests check which members loading sets and which it leaves, that a failed load keeps the port in
 * memory, how preferences are read and recoloured, and that removing a port touches only the files
 * until the list is reloaded.
 */
#include "data/app_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include "data/port_records.h"

namespace zephrune {
namespace {

// A data folder with two main ports in the built-in database, Brest with constituents and Dry
// without, and a subordinate port whose main port is missing.
class AppStateTest : public ::testing::Test {
protected:
    // Dry is a copy of Brest with its constituents emptied and only z0 set, so the two differ in
    // having harmonic data; Orphan names the main port "Nowhere", which is never written, so
    // activating it must fail.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_state.paths = DataPaths::under(m_dir.path());
        ASSERT_TRUE(QDir().mkpath(m_state.paths.portsFolder));

        PortData brest;
        brest.databaseName = "Zephrune";
        brest.name = "Brest";
        brest.standardZone = 1.0f;
        brest.constituents.z0 = 650.0f;
        brest.constituents.pairs[100] = {-3.0f, 10.0f}; // outside the ten, negative
        PortData dry = brest;
        dry.name = "Dry";
        dry.constituents = {};
        dry.constituents.z0 = 100.0f;
        PortData orphan = brest;
        orphan.name = "Orphan";
        orphan.referenceName = "Nowhere";
        orphan.referenceDatabaseName = "Zephrune";
        const QString& ports = m_state.paths.portsFolder;
        ASSERT_TRUE(WritePortRecords(ports, PortRecordKind::Main, brest).ok());
        ASSERT_TRUE(WritePortRecords(ports, PortRecordKind::Main, dry).ok());
        ASSERT_TRUE(WritePortRecords(ports, PortRecordKind::ForeignSubordinate, orphan).ok());
        // The list is read back from the three records just written, so the tests see them as the
        // files hold them, not as built in memory.
        ASSERT_TRUE(reloadPortList(m_state).ok());
        ASSERT_EQ(m_state.portList.count(), 3);
    }

    // The index goes through the preferences, narrowed to std::int16_t, so each activation takes
    // the same path as a stored preference; an index past the list, such as 9, is refused with
    // BadValue.
    Status activate(int index) {
        m_state.preferences.activePortIndex = static_cast<std::int16_t>(index);
        return activateStoredPort(m_state);
    }

    QTemporaryDir m_dir;
    AppState m_state;
};

TEST_F(AppStateTest, LoadingSetsItsMembersOnly) {
    // The method and constituent count are set before loading so that the later checks can show
    // loading does not overwrite them.
    m_state.predictionMethod = PredictionMethod::Extended;
    m_state.activePort.constituentCount = 21;
    ASSERT_TRUE(activate(1).ok());
    EXPECT_EQ(m_state.activePort.port.name, "Brest");
    EXPECT_TRUE(m_state.activePort.hasHarmonicData); // one negative amplitude is data
    EXPECT_EQ(m_state.activePort.port.displayZone, 1.0f);
    // The one change noted: a port loaded.
    EXPECT_EQ(m_state.inputChanges.latest(), 1u);
    EXPECT_EQ(m_state.inputChanges.latestOf(InputChange::PortLoaded), 1u);
    EXPECT_EQ(m_state.predictionMethod, PredictionMethod::Extended);
    EXPECT_EQ(m_state.activePort.constituentCount, 21);
    EXPECT_EQ(m_state.activePortIndex(), 1);

    ASSERT_TRUE(activate(2).ok());
    EXPECT_FALSE(m_state.activePort.hasHarmonicData);
}

TEST_F(AppStateTest, KeptCommonZoneOverridesThePortsZone) {
    m_state.preferences.keepDisplayZone = true;
    m_state.preferences.savedDisplayZone = 5.5f;
    ASSERT_TRUE(activate(1).ok());
    EXPECT_EQ(m_state.activePort.port.displayZone, 5.5f);
}

// Each of three failures (missing main port, damaged record file, index out of range) must leave
// the already loaded Brest and its harmonic flag in memory, and note no input change.
TEST_F(AppStateTest, FailedLoadLeavesThePreviousPortIntact) {
    ASSERT_TRUE(activate(1).ok());
    const ActivePortState before = m_state.activePort;
    const std::uint64_t noted = m_state.inputChanges.latest();

    const Status missingMain = activate(3);
    EXPECT_EQ(missingMain.error(), ErrorCode::RecordNotFound);
    EXPECT_EQ(missingMain.detail(), "Nowhere");
    EXPECT_EQ(m_state.activePort.port, before.port);
    EXPECT_EQ(m_state.activePort.hasHarmonicData, before.hasHarmonicData);
    EXPECT_EQ(m_state.inputChanges.latest(), noted);

    // A damaged record file: the port's record was cut short.
    QFile file(
        portRecordPath(m_state.paths.portsFolder, PortRecordKind::Main, PortDatabaseId::BuiltIn));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The cut file is then read through activate(2); only the port held in memory is compared
    // afterwards.
    ASSERT_TRUE(file.resize(1073 + 500));
    file.close();
    EXPECT_EQ(activate(2).error(), ErrorCode::FileDamaged);
    EXPECT_EQ(m_state.activePort.port, before.port);

    EXPECT_EQ(activate(9).error(), ErrorCode::BadValue);
    EXPECT_EQ(m_state.activePort.port, before.port);
}

// All ten amplitudes are zero while the phases and mean level are set, so no data is found; a
// single negative amplitude (-0.5) is then enough to count as data.
TEST_F(AppStateTest, SimplifiedCheckLooksAtTheTenAmplitudesOnly) {
    ASSERT_TRUE(activate(1).ok());
    PortData& port = m_state.activePort.port;
    port.tenTable = {};
    port.tenTable.phases = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    port.tenTable.meanLevel = 500.0f;
    updateHarmonicDataFlag(m_state);
    EXPECT_FALSE(m_state.activePort.hasHarmonicData);
    port.tenTable.amplitudes[9] = -0.5f;
    updateHarmonicDataFlag(m_state);
    EXPECT_TRUE(m_state.activePort.hasHarmonicData);
}

// With the night scheme saved (1.0), the user's colour is shown through nightPortMark both after
// reading and after recolouring; switching the scheme to 0 shows the raw colour.
TEST_F(AppStateTest, PreferencesFillTheUserColours) {
    PreferencesState prefs = defaultPreferences(m_state.paths);
    prefs.portColours[0] = rgb(1, 2, 3);
    prefs.dayNightScheme = 1.0f;
    ASSERT_TRUE(SavePreferences(m_state.paths, prefs).ok());
    ASSERT_TRUE(readPreferencesInto(m_state).ok());
    EXPECT_EQ(m_state.preferences.portColours[0], rgb(1, 2, 3));
    EXPECT_EQ(m_state.colours[ColourEntry::BuiltInMainPort],
              nightPortMark(rgb(1, 2, 3))); // shown through the night scheme
    ASSERT_TRUE(recolourForScheme(m_state));
    EXPECT_EQ(m_state.colours[ColourEntry::WindowBackground], rgb(200, 0, 0));
    EXPECT_EQ(m_state.colours[ColourEntry::BuiltInMainPort], nightPortMark(rgb(1, 2, 3)));
    m_state.preferences.dayNightScheme = 0.0f;
    ASSERT_TRUE(recolourForScheme(m_state));
    EXPECT_EQ(m_state.colours[ColourEntry::BuiltInMainPort], rgb(1, 2, 3));
}

// The start reads the preferences through readPreferencesInto: a first start (no file) writes the
// first-start record and takes its settings; an empty file (a write cut short) is damaged, is left
// as it is, and changes nothing in memory.
TEST_F(AppStateTest, TheStartReadsThePreferencesAsAFirstStartWritesThem) {
    struct Case {
        const char* what;
        std::optional<QByteArray> file; // the preferences file before the start, none when absent
        ErrorCode error;
    };
    const Case cases[] = {
        {"no file: a first start", std::nullopt, ErrorCode::None},
        {"an empty file", QByteArray(), ErrorCode::FileDamaged},
    };
    const QString path = preferencesPath(m_state.paths);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first so that the case without a file really starts with none; the empty-file
        // case then writes zero bytes.
        QFile::remove(path);
        if (c.file) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(*c.file), c.file->size());
        }
        // Preferences and colours are set to known values, with one user colour applied, so that
        // any change the read makes shows in either of them.
        m_state.preferences = defaultPreferences(m_state.paths);
        m_state.preferences.portColours[0] = rgb(1, 2, 3);
        applyUserColours(m_state.colours, m_state.preferences);
        const PreferencesState before = m_state.preferences;
        const ColourTable coloursBefore = m_state.colours;

        const Status read = readPreferencesInto(m_state);
        EXPECT_EQ(read.error(), c.error);
        if (c.error == ErrorCode::None) {
            EXPECT_TRUE(QFileInfo(path).size() > 0) << "the first-start record is written";
            EXPECT_EQ(m_state.preferences, defaultPreferences(m_state.paths));
            EXPECT_NE(m_state.colours[ColourEntry::BuiltInMainPort], rgb(1, 2, 3));
        } else {
            EXPECT_EQ(QFileInfo(path).size(), c.file->size()) << "the file is left as it is";
            EXPECT_EQ(m_state.preferences, before);
            EXPECT_EQ(m_state.colours, coloursBefore);
        }
    }
}

// Removing index 2 (Dry) edits the files only; after reloadPortList the list has two entries and
// Orphan moves up to index 2.
TEST_F(AppStateTest, DeletionByIndexLeavesTheListInMemory) {
    auto report = removePortFromFiles(m_state, 2);
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report->listEntriesRemoved, 1);
    EXPECT_EQ(m_state.portList.count(), 3); // until the caller reloads
    ASSERT_TRUE(reloadPortList(m_state).ok());
    EXPECT_EQ(m_state.portList.count(), 2);
    EXPECT_EQ(m_state.portList.at(2).name, "Orphan");
}

} // namespace
} // namespace zephrune
