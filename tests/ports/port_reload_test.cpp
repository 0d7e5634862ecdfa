/*
 * Checks which port ReloadPortsAfterChange leaves active after the ports' files change on disk.
 * Each test builds a three-port directory in a temporary folder and makes one port active through
 * the stored preference index. It then alters the files by removing or appending records and
 * passes in the key that activePortKey took before the change. The returned index, the active port
 * in memory and the index read back from the preferences file must agree, with 0 meaning no port
 * is active.
 */
#include "ports/port_reload.h"

#include "data/app_state.h"
#include "data/port_database.h"
#include "data/preferences.h"
#include "support/test_ports.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using zephrune::testing::kOwnDatabaseName;

// The record names itself as its reference in the same database, and z0 and the fifth constituent
// pair get fixed values that are identical for every port built here.
PortData mainPort(const char* name, const char* database) {
    PortData port;
    port.databaseName = database;
    port.name = name;
    port.referenceName = name;
    port.referenceDatabaseName = database;
    port.constituents.z0 = 400.0f;
    port.constituents.pairs[4] = {1500.0f, 120.0f};
    return port;
}

// Brest and Dry in the built-in database, Cherbourg in the user's own.
class PortReloadTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder with default preferences written to it. The ports
    // are appended in order, so the list reads 1 Brest, 2 Dry, 3 Cherbourg, and index 0 stands for
    // no port.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state.paths = DataPaths::under(dir.path());
        ASSERT_TRUE(QDir().mkpath(state.paths.portsFolder));
        auto prefs = WriteDefaultPreferences(state.paths);
        ASSERT_TRUE(prefs.ok());
        state.preferences = *prefs;
        add("Brest", "Zephrune");
        add("Dry", "Zephrune");
        add("Cherbourg", kOwnDatabaseName);
        ASSERT_TRUE(reloadPortList(state).ok());
    }
    void add(const char* name, const char* database) {
        ASSERT_TRUE(WritePortRecords(state.paths.portsFolder, PortRecordKind::Main,
                                     mainPort(name, database))
                        .ok());
    }
    void remove(int index) { ASSERT_TRUE(removePortFromFiles(state, index).ok()); }
    // The port to activate is passed to activateStoredPort only through
    // state.preferences.activePortIndex, so the index is set there first.
    void activate(int index) {
        state.preferences.activePortIndex = static_cast<std::int16_t>(index);
        ASSERT_TRUE(activateStoredPort(state).ok());
    }
    // Reads the preferences back from disk, so the tests see what ReloadPortsAfterChange stored
    // rather than the copy held in memory.
    int storedActiveIndex() const { return LoadPreferences(state.paths)->activePortIndex; }

    QTemporaryDir dir;
    AppState state;
};

TEST_F(PortReloadTest, AfterADeletionNoPortIsActive) {
    activate(2);
    const auto before = activePortKey(state);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->name, "Dry");
    remove(2);
    const auto reloaded = ReloadPortsAfterChange(state, PortDirectoryChange::Deleted, before);
    ASSERT_TRUE(reloaded.ok());
    EXPECT_EQ(*reloaded, 0); // not Cherbourg, the last port of the list
    EXPECT_EQ(state.portList.count(), 2);
    EXPECT_FALSE(state.hasActivePort());
    EXPECT_EQ(storedActiveIndex(), 0);
}

// Deleting another port keeps the active port active at its new place in the list.
TEST_F(PortReloadTest, AfterDeletingAnotherPortTheActivePortStaysActive) {
    activate(3);
    const auto before = activePortKey(state);
    // Removing Brest at index 1 moves Cherbourg from 3 to 2, so the key, not the old index, must
    // find it.
    remove(1);
    const auto reloaded = ReloadPortsAfterChange(state, PortDirectoryChange::Deleted, before);
    ASSERT_TRUE(reloaded.ok());
    EXPECT_EQ(*reloaded, 2);
    EXPECT_EQ(state.activePort.port.name, "Cherbourg");
    EXPECT_EQ(storedActiveIndex(), 2);
}

TEST_F(PortReloadTest, AfterAnImportThePreviousPortStaysActiveWhereverItNowStands) {
    activate(1);
    const auto before = activePortKey(state);
    // The imported directory: Brest moved behind two other ports, a new last port.
    remove(1);
    add("Arcachon", kOwnDatabaseName);
    add("Brest", "Zephrune");
    add("Zierikzee", kOwnDatabaseName);
    const auto reloaded = ReloadPortsAfterChange(state, PortDirectoryChange::Imported, before);
    ASSERT_TRUE(reloaded.ok());
    ASSERT_EQ(state.portList.count(), 5);
    EXPECT_EQ(*reloaded, 4);
    EXPECT_EQ(state.portList.at(4).name, "Brest");
    EXPECT_EQ(state.activePort.port.name, "Brest");
    EXPECT_EQ(storedActiveIndex(), 4);
}

TEST_F(PortReloadTest, AfterAnImportWithoutThePreviousPortNoneIsActive) {
    activate(1);
    const auto before = activePortKey(state);
    // The imported directory holds a Brest, but of another database.
    remove(1);
    // A port with the same name but another database does not match the key, so nothing is made
    // active.
    add("Brest", kOwnDatabaseName);
    const auto reloaded = ReloadPortsAfterChange(state, PortDirectoryChange::Imported, before);
    ASSERT_TRUE(reloaded.ok());
    EXPECT_EQ(*reloaded, 0);
    EXPECT_EQ(storedActiveIndex(), 0);

    // No port was active before the import: none after it either.
    const auto none = ReloadPortsAfterChange(state, PortDirectoryChange::Imported, std::nullopt);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(*none, 0);
}

TEST_F(PortReloadTest, AfterASaveTheSavedPortIsActive) {
    activate(1);
    // Concarneau is appended as the fourth port, and with Saved it becomes active even though the
    // key passed in is Brest's.
    add("Concarneau", kOwnDatabaseName);
    const auto reloaded =
        ReloadPortsAfterChange(state, PortDirectoryChange::Saved, activePortKey(state));
    ASSERT_TRUE(reloaded.ok());
    EXPECT_EQ(*reloaded, 4);
    EXPECT_EQ(state.activePort.port.name, "Concarneau");
    EXPECT_EQ(storedActiveIndex(), 4);
}

} // namespace
} // namespace zephrune
