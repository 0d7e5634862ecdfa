#pragma once

// A small port database for the port form's tests: one port of every kind, in every database,
// with references that cross databases.
//
//   database 1 "Zephrune":   main "Brest"; foreign subordinate "Le Conquet" of Brest
//   database 2 "Wxtide32":   main "Wx Main"; foreign subordinate "Wx Harbour" of "Own Main" (db 3)
//   database 3 (own):        main "Own Main"; French subordinate "Own Bay" of Brest (db 1)
//   database 4 "Sievory":    main "Fourth Main"
#include "data/app_state.h"
#include "data/port_database.h"
#include "data/preferences.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zephrune::testing {

inline PortData fixtureMainPort(const char* name, PortDatabaseId database, float z0, float m2,
                                float m2Phase, std::int16_t reliability, float zone) {
    PortData port;
    port.databaseName = std::string(databaseName(database));
    port.name = name;
    port.referenceName = name;
    port.referenceDatabaseName = port.databaseName;
    port.constituentZone = zone;
    port.standardZone = zone;
    port.latitude = 48.383f;
    port.longitude = 4.495f;
    port.reliability = reliability;
    port.constituents.z0 = z0;
    port.constituents.pairs[38] = {m2, m2Phase}; // M2
    port.constituents.pairs[0] = {30, 280};      // Sa
    port.constituents.pairs[100] = {5, 40};      // a constituent outside the ten
    return port;
}

inline PortData fixtureSubordinatePort(const char* name, PortDatabaseId database,
                                       const char* reference, PortDatabaseId referenceDatabase) {
    PortData port;
    port.databaseName = std::string(databaseName(database));
    port.name = name;
    port.referenceName = reference;
    port.referenceDatabaseName = std::string(databaseName(referenceDatabase));
    port.standardZone = 1.0f;
    port.latitude = -12.5f;
    port.longitude = -3.25f;
    port.foreign = {-75, -0.5f, 0.85f, 30, 0.1f, 1.2f};
    port.french = {1.5f, -0.5f, 0.3f, -0.2f, 0.25f, -1, 0.1f, 0};
    return port;
}

// Writes the database into `state.paths.portsFolder` (made anew here) with default preferences,
// and reads the port list into `state`.
inline void writePortFormFixture(AppState& state) {
    ASSERT_TRUE(QDir(state.paths.portsFolder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(state.paths.portsFolder));
    auto prefs = WriteDefaultPreferences(state.paths);
    ASSERT_TRUE(prefs.ok());
    state.preferences = *prefs;
    const QString& folder = state.paths.portsFolder;
    using Db = PortDatabaseId;
    using Kind = PortRecordKind;
    const auto write = [&folder](Kind kind, const PortData& port) {
        ASSERT_TRUE(WritePortRecords(folder, kind, port).ok()) << port.name;
    };
    write(Kind::Main, fixtureMainPort("Brest", Db::BuiltIn, 350, 2050, 123.6f, 0, 0));
    write(Kind::ForeignSubordinate,
          fixtureSubordinatePort("Le Conquet", Db::BuiltIn, "Brest", Db::BuiltIn));
    write(Kind::Main, fixtureMainPort("Wx Main", Db::Wxtide32, 3000, 10000, 10, 1, -5));
    write(Kind::ForeignSubordinate,
          fixtureSubordinatePort("Wx Harbour", Db::Wxtide32, "Own Main", Db::Own));
    write(Kind::Main, fixtureMainPort("Own Main", Db::Own, 150, 1000, -20, 2, 1));
    write(Kind::FrenchSubordinate,
          fixtureSubordinatePort("Own Bay", Db::Own, "Brest", Db::BuiltIn));
    write(Kind::Main, fixtureMainPort("Fourth Main", Db::Fourth, 250, 305, 200, 4, 2));
    ASSERT_TRUE(reloadPortList(state).ok());
    ASSERT_EQ(state.portList.count(), 7);
}

} // namespace zephrune::testing
