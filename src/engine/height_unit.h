#pragma once

#include <optional>

// The unit heights are shown in. The preferences keep it as the factor that turns metres into
// the unit (height in the unit = metres / factor); code that needs to know which unit it is asks
// `heightUnitOf` instead of comparing the factor.
namespace zephrune {

enum class HeightUnit { Metres, Feet, Fathoms };

// Metres in one unit: 1, 0.3048 (the international foot) and 1.8288 (six feet), as single
// precision values, exactly as stored in the preferences.
constexpr float heightUnitFactor(HeightUnit unit) {
    switch (unit) {
    case HeightUnit::Feet:
        return 0.3048f;
    case HeightUnit::Fathoms:
        return 1.8288f;
    case HeightUnit::Metres:
        break;
    }
    return 1.0f;
}

// The unit of a stored factor; nothing for a factor that is none of the three (a damaged or
// foreign preferences file), which callers show without a unit name.
constexpr std::optional<HeightUnit> heightUnitOf(float factor) {
    for (HeightUnit unit : {HeightUnit::Metres, HeightUnit::Feet, HeightUnit::Fathoms}) {
        if (factor == heightUnitFactor(unit)) {
            return unit;
        }
    }
    return std::nullopt;
}

} // namespace zephrune
