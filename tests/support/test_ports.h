#pragma once

// Ports made in the tests, with tides known by construction.
#include "data/app_state.h"
#include "data/port_records.h"
#include "engine/port_types.h"

#include <numbers>
#include <string>

namespace zephrune::testing {

// The name of the user's own port database, as its records spell it.
inline constexpr const char* kOwnDatabaseName = "Base de donn\xC3\xA9"
                                                "e personelle";

enum class TestPortKind {
    // Z0 2 m, M2 1.5 m: two high waters of 3.5 m and two low waters of 0.5 m a lunar day.
    M2Only,
    // Z0 2.5 m and no constituent: a level sea.
    ConstantOnly,
    // High waters 1 h later and 0.5 m higher, low waters 30 min later, than a main port
    // "Diurnal Main" whose tide is K1 alone (one high and one low water a day).
    Subordinate,
};

// Makes `state` hold one port in its list, active, of `kind`, at Brest's place (48.383 N,
// 4.495 W), with its constituents in UTC and its times shown in `displayZone`.
inline void useTestPort(AppState& state, TestPortKind kind, float displayZone = 0.0f) {
    const bool subordinate = kind == TestPortKind::Subordinate;
    PortListEntry entry;
    entry.name = subordinate ? "Anse du Test" : "Testport";
    entry.database = PortDatabaseId::BuiltIn;
    entry.referenceDatabase = PortDatabaseId::BuiltIn;
    entry.kind = subordinate ? PortRecordKind::ForeignSubordinate : PortRecordKind::Main;
    entry.listPosition = 1;
    state.portList.entries = {entry};
    state.preferences.activePortIndex = 1;

    PortData port;
    port.name = entry.name;
    port.referenceName = subordinate ? "Diurnal Main" : entry.name;
    port.constituentZone = 0.0f;
    port.displayZone = displayZone;
    port.latitude = 48.383f;
    port.longitude = 4.495f;
    TenConstituentTable ten;
    switch (kind) {
    case TestPortKind::M2Only:
        ten.meanLevel = 200.0f;
        ten.amplitudes[4] = 1500.0f;
        break;
    case TestPortKind::ConstantOnly:
        ten.meanLevel = 250.0f;
        break;
    case TestPortKind::Subordinate:
        ten.meanLevel = 200.0f;
        ten.amplitudes[1] = 1000.0f;
        port.foreign.hwTimeMinutes = 60.0f;
        port.foreign.hwHeightOffset = 0.5f;
        port.foreign.lwTimeMinutes = 30.0f;
        break;
    }
    port.tenTable = ten;
    port.constituents = setFromTenTable(ten);
    state.activePort.port = port;
    state.activePort.hasHarmonicData = kind != TestPortKind::ConstantOnly;
    constexpr double kDegree = std::numbers::pi / 180.0;
    state.activePort.observerLatitude = static_cast<float>(48.383 * kDegree);
    state.activePort.observerLongitude = static_cast<float>(4.495 * kDegree);
}

// A main port whose tide is M2 alone, phase 0 in UTC: its high waters are Z0 + f M2 and its low
// waters Z0 - f M2, f the node factor of M2. By default "Grand Marnage": Z0 3 m and M2 2.5 m, a
// large range (0.5 .. 5.5 m).
struct M2Port {
    const char* name = "Grand Marnage";
    PortDatabaseId database = PortDatabaseId::Unknown; // its own, and its reference's
    float meanLevel = 3.0f;                            // Z0, metres
    float m2 = 2.5f;      // M2's amplitude, metres; 0: a level sea at Z0, without harmonic data
    bool atBrest = false; // at Brest's place (48.383 N, 4.495 W); else at 0 N 0 E
};

// Makes `state` hold one main port in its list, `port`, active.
// The bytes of a port list of two ports as the sill calculator's tests keep it on disk: "Autre",
// then the test port, both of the database "Zephrune", with no sill.
inline std::string sillPortListBytes() {
    std::string list;
    for (const char* name : {"Autre", "Testport"}) {
        PortListRecord record;
        record.portName = name;
        record.databaseName = "Zephrune";
        record.referencePortName = name;
        record.referenceDatabaseName = "Zephrune";
        record.recordKind = 1;
        record.sillHeight = 0.0f;
        record.sillResultStyle = 1.0f;
        list += *encodePortListRecord(record);
    }
    return list;
}

inline void useM2Port(AppState& state, const M2Port& port = {}) {
    PortListEntry entry;
    entry.name = port.name;
    entry.database = port.database;
    entry.referenceDatabase = port.database;
    entry.kind = PortRecordKind::Main;
    entry.listPosition = 1;
    state.portList.entries = {entry};
    state.preferences.activePortIndex = 1;
    PortData data;
    data.name = entry.name;
    data.referenceName = entry.name;
    TenConstituentTable ten;
    ten.meanLevel = port.meanLevel * 100.0f;
    ten.amplitudes[4] = port.m2 * 1000.0f;
    data.tenTable = ten;
    data.constituents = setFromTenTable(ten);
    if (port.atBrest) {
        data.latitude = 48.383f;
        data.longitude = 4.495f;
        constexpr double kDegree = std::numbers::pi / 180.0;
        state.activePort.observerLatitude = static_cast<float>(48.383 * kDegree);
        state.activePort.observerLongitude = static_cast<float>(4.495 * kDegree);
    }
    state.activePort.port = data;
    state.activePort.hasHarmonicData = port.m2 != 0.0f;
}

} // namespace zephrune::testing
