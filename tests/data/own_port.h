#pragma once

#include <string>

#include "engine/port_types.h"

namespace zephrune::test {

// A port of the user's own database, as the port form stores it: at 48.375 N 4.5 W, zone 1 h,
// Z0 4 m and M2 2.05 m. A main port names itself as `reference`; a subordinate port names its
// main port and carries a French high-water time correction of half an hour.
inline PortData ownPort(const std::string& name, const std::string& reference) {
    PortData port;
    port.databaseName = "Base de donnée personelle";
    port.name = name;
    port.referenceName = reference;
    port.referenceDatabaseName = port.databaseName;
    port.standardZone = 1.0f;
    port.latitude = 48.375f;
    port.longitude = 4.5f;
    port.constituents.z0 = 400.0f;
    port.constituents.pairs[38] = {2050.0f, 140.0f};
    port.french.hwTimeSpring = 0.5f;
    return port;
}

} // namespace zephrune::test
