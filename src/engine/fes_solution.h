#pragma once

#include "engine/mercator.h"
#include "engine/port_types.h"

#include <array>
#include <cstdint>

// A new main port from one node of the FES 2004 grids: the seven waves of the grid files, the
// constituent set they give, the node as a port position and the standard time of its longitude.
//
// Contract:
// - A grid node holds, for each wave, an amplitude in millimetres and a phase in degrees referred
//   to zone 0 (16-bit integers); kFesNoData (-9999) in either marks a node without data.
// - The node rule (nearest node, no interpolation) and the record number are FesGridPointFor
//   (engine/mercator.h); the files are read by data/fes_grids.h.
namespace zephrune {

inline constexpr std::int16_t kFesNoData = -9999;

// The seven waves in the order their files are read, with their place in the constituent order.
struct FesWave {
    const char* name;     // also the file name without ".dat"
    int constituentIndex; // position in ConstituentSet
};
inline constexpr std::array<FesWave, 7> kFesWaves = {{
    {"Q1", 8},
    {"O1", 10},
    {"K1", 18},
    {"N2", 33},
    {"M2", 38},
    {"S2", 45},
    {"M4", 67},
}};

struct FesWaveValue {
    std::int16_t amplitude = 0; // mm
    std::int16_t phase = 0;     // degrees, zone 0, may be negative

    friend bool operator==(const FesWaveValue&, const FesWaveValue&) = default;
};
// One node of the seven grids, in kFesWaves order.
using FesNodeValues = std::array<FesWaveValue, kFesWaves.size()>;

// True when no amplitude and no phase of the node is kFesNoData.
bool FesNodeComplete(const FesNodeValues& node);

// The constituent set of a node: every value 0 (Z0 too), then the seven waves at their places,
// amplitudes as read, phases as read with 360 added to a negative one (-35 gives 325). A
// kFesNoData value is kept as it is; the import refuses such a node before it gets here.
ConstituentSet FesConstituentSet(const FesNodeValues& node);

// A node as a port position: latitude (degrees North) and longitude in degrees West positive in
// -180 < value <= 180 (the node at 180 degrees East is 180 West).
struct FesNodePosition {
    float latitude = 0.0f;
    float longitudeWest = 0.0f;
};
FesNodePosition FesNodePositionOf(const FesGridPoint& node);

// Standard time, whole hours east of Greenwich, of a longitude (degrees West positive, -180..180):
// floor((7.5 - longitude) / 15). Zone 0 runs from 7.5 E (excluded) to 7.5 W (included); a
// longitude on a boundary belongs to the zone on its East side: 7.5 E gives +1, 22.5 W gives -1,
// 180 W gives -12 and 179 52.5' E gives +12.
int FesStandardZone(float longitudeWest);

} // namespace zephrune
