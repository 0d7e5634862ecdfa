// The port form's work record: loading a port of any database and kind, the constants of a
// reference port read from that port's own database, and the resolution of a reference.
#include "data/port_work_record.h"

#include "data/app_state.h"
#include "data/port_save.h"
#include "engine/port_entry_text.h"
#include "support/port_form_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// Each test starts from a fresh temporary folder with the data paths placed under it and the
// port-form fixture written through writePortFormFixture; tests then read ports through
// state.paths.portsFolder and state.portList.
class PortWorkRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test runs with paths under a folder
        // that could not be made.
        ASSERT_TRUE(dir.isValid());
        state.paths = DataPaths::under(dir.path());
        testing::writePortFormFixture(state);
    }
    // findPortNamed returning 0 counts as not found here; EXPECT rather than ASSERT reports the
    // missing name and still returns the entry at index 0, so the test goes on and fails at its
    // later expectations.
    const PortListEntry& entry(const char* name) const {
        const int index = findPortNamed(state.portList, name);
        EXPECT_NE(index, 0) << name;
        return state.portList.at(index);
    }

    QTemporaryDir dir;
    AppState state;
};

// The database table is checked both ways: each id gives its file word, and DatabaseIndexFromName
// maps that word back to the same id.
TEST_F(PortWorkRecordTest, OneMapOfTheFourDatabases) {
    const std::pair<PortDatabaseId, const char*> expected[] = {
        {PortDatabaseId::BuiltIn, "Zephrune"},
        {PortDatabaseId::Wxtide32, "Wxtide32"},
        {PortDatabaseId::Own, "Base de donn\xC3\xA9"
                              "e personelle"},
        {PortDatabaseId::Fourth, "Sievory"},
    };
    // Exactly four entries, so the loop below covers the whole table.
    ASSERT_EQ(portDatabases().size(), 4u);
    for (const auto& [id, word] : expected) {
        const PortDatabaseInfo* info = portDatabaseInfo(id);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->fileWord, word);
        EXPECT_EQ(DatabaseIndexFromName(info->fileWord), id);
    }
    // The fourth database is the one whose display name differs from its file word; Unknown has no
    // entry at all.
    EXPECT_EQ(portDatabaseInfo(PortDatabaseId::Fourth)->displayName, "Oremill");
    EXPECT_EQ(portDatabaseInfo(PortDatabaseId::Unknown), nullptr);
}

// A subordinate's own database and its reference database may differ: the second database's
// subordinate refers to a main port of the user's own database, and the own database's French
// subordinate refers to Brest in the built-in one. z0 follows the reference, so "Le Conquet"
// reports Brest's 350.
TEST_F(PortWorkRecordTest, EveryKindOfPortOfEachDatabaseLoads) {
    struct Case {
        const char* name;
        PortRecordKind kind;
        PortDatabaseId database;
        PortDatabaseId referenceDatabase;
        float z0; // of its own, or of its main port
        std::int16_t reliability;
    };
    const Case cases[] = {
        {"Brest", PortRecordKind::Main, PortDatabaseId::BuiltIn, PortDatabaseId::BuiltIn, 350, 0},
        {"Le Conquet", PortRecordKind::ForeignSubordinate, PortDatabaseId::BuiltIn,
         PortDatabaseId::BuiltIn, 350, 0},
        {"Wx Main", PortRecordKind::Main, PortDatabaseId::Wxtide32, PortDatabaseId::Wxtide32, 3000,
         1},
        {"Wx Harbour", PortRecordKind::ForeignSubordinate, PortDatabaseId::Wxtide32,
         PortDatabaseId::Own, 150, 2},
        {"Own Main", PortRecordKind::Main, PortDatabaseId::Own, PortDatabaseId::Own, 150, 2},
        {"Own Bay", PortRecordKind::FrenchSubordinate, PortDatabaseId::Own, PortDatabaseId::BuiltIn,
         350, 0},
        {"Fourth Main", PortRecordKind::Main, PortDatabaseId::Fourth, PortDatabaseId::Fourth, 250,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto loaded = LoadEditedPort(state.paths.portsFolder, entry(c.name));
        ASSERT_TRUE(loaded.ok()) << loaded.detail();
        EXPECT_EQ(loaded->kind, c.kind);
        EXPECT_EQ(loaded->database, c.database);
        EXPECT_EQ(loaded->referenceDatabase, c.referenceDatabase);
        EXPECT_EQ(loaded->port.name, c.name);
        EXPECT_EQ(loaded->port.tenTable.meanLevel, c.z0);
        EXPECT_EQ(loaded->port.reliability, c.reliability);
        // Only the correction set matching the kind may hold values: a main port keeps both sets
        // default-constructed, and each subordinate kind fills its own set and leaves the other
        // empty.
        switch (c.kind) {
        case PortRecordKind::Main:
            EXPECT_EQ(loaded->port.foreign, ForeignCorrectionSet{});
            EXPECT_EQ(loaded->port.french, FrenchCorrectionSet{});
            // Every main case expects amplitude 5 at pair 100, so the constituent array must be
            // read at least that far for each database.
            EXPECT_EQ(loaded->port.constituents.pairs[100].amplitude, 5);
            break;
        case PortRecordKind::ForeignSubordinate:
            EXPECT_EQ(loaded->port.foreign.hwTimeMinutes, -75);
            EXPECT_EQ(loaded->port.french, FrenchCorrectionSet{});
            break;
        case PortRecordKind::FrenchSubordinate:
            EXPECT_EQ(loaded->port.french.hwTimeSpring, 1.5f);
            EXPECT_EQ(loaded->port.foreign, ForeignCorrectionSet{});
            break;
        }
    }
}

// Reference constants are read from the database the reference lives in, not from the
// subordinate's own database: name, mean level 150, reliability 2 and zone 1.0 all belong to the
// own-database main port.
TEST_F(PortWorkRecordTest, ReferenceConstantsComeFromTheReferencesOwnDatabase) {
    // "Wx Harbour" lies in the Wxtide32 database; its main port "Own Main" in the user's own.
    const auto viaSubordinate =
        LoadReferenceConstants(state.paths.portsFolder, entry("Wx Harbour"));
    ASSERT_TRUE(viaSubordinate.ok()) << viaSubordinate.detail();
    EXPECT_EQ(viaSubordinate->name, "Own Main");
    EXPECT_EQ(viaSubordinate->tenTable.meanLevel, 150);
    EXPECT_EQ(viaSubordinate->reliability, 2);
    EXPECT_EQ(viaSubordinate->constituentZone, 1.0f);
    // A main port gives its own constants, in any database, the fourth included.
    const auto fourth = LoadReferenceConstants(state.paths.portsFolder, entry("Fourth Main"));
    ASSERT_TRUE(fourth.ok()) << fourth.detail();
    EXPECT_EQ(fourth->tenTable.amplitudes[4], 305); // M2
    // "Own Bay" (own database) names Brest of the built-in database.
    const auto ownBay = LoadReferenceConstants(state.paths.portsFolder, entry("Own Bay"));
    ASSERT_TRUE(ownBay.ok());
    EXPECT_EQ(ownBay->name, "Brest");
}

// resolveReference trims surrounding spaces and follows a subordinate to its main port and that
// port's database; a main port resolves to itself, and an unknown name or one differing only in
// case gives nullopt.
TEST_F(PortWorkRecordTest, AReferenceResolvesToItsMainPortAndDatabase) {
    EXPECT_EQ(resolveReference(state.portList, "  Wx Harbour "),
              (ResolvedReference{"Own Main", PortDatabaseId::Own}));
    EXPECT_EQ(resolveReference(state.portList, "Brest"),
              (ResolvedReference{"Brest", PortDatabaseId::BuiltIn}));
    EXPECT_EQ(resolveReference(state.portList, "Nowhere"), std::nullopt);
    EXPECT_EQ(resolveReference(state.portList, "brest"), std::nullopt); // case counts
}

// The sampled fields span position, zone, ten table and French corrections: each holds the marker
// isUnsetEntry tests for, reliability holds kReliabilityUnset, and the constituent set is empty.
TEST_F(PortWorkRecordTest, AClearedRecordHoldsNothing) {
    const PortWorkRecord record = clearedWorkRecord();
    EXPECT_TRUE(isUnsetEntry(record.port.latitude));
    EXPECT_TRUE(isUnsetEntry(record.port.standardZone));
    EXPECT_TRUE(isUnsetEntry(record.port.tenTable.amplitudes[9]));
    EXPECT_TRUE(isUnsetEntry(record.port.french.lwHeightNeap));
    EXPECT_EQ(record.port.reliability, kReliabilityUnset);
    EXPECT_EQ(record.port.constituents, ConstituentSet{});
}

} // namespace
} // namespace zephrune
