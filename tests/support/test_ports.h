#pragma once

// Ports made in the tests, with tides known by construction.
#include "data/app_state.h"
#include "engine/port_types.h"

#include <numbers>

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

// Makes `state` hold one main port in its list, "Grand Marnage", active: Z0 3 m and, with
// `withTide`, M2 2.5 m alone (a large range, 0.5 .. 5.5 m); without, a level sea at 3 m.
inline void useGrandMarnage(AppState& state, bool withTide = true) {
    PortListEntry entry;
    entry.name = "Grand Marnage";
    entry.kind = PortRecordKind::Main;
    entry.listPosition = 1;
    state.portList.entries = {entry};
    state.preferences.activePortIndex = 1;
    PortData port;
    port.name = entry.name;
    port.referenceName = entry.name;
    TenConstituentTable ten;
    ten.meanLevel = 300.0f;
    ten.amplitudes[4] = withTide ? 2500.0f : 0.0f;
    port.tenTable = ten;
    port.constituents = setFromTenTable(ten);
    state.activePort.port = port;
    state.activePort.hasHarmonicData = withTide;
}

} // namespace zephrune::testing
