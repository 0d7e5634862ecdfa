#pragma once

#include "engine/language.h"
#include "engine/port_types.h"

#include <QString>

// The captions that describe the active port in the calculators' windows: its kind and its type
// of tide (the zone caption is `zoneCaption`, calculators/picker_support.h).
namespace zephrune {

// "Port de référence" / "Main station" and "Port rattaché à:" / "Subordinated to :".
QString mainStationText(Language language);
QString subordinatedText(Language language);

// The type of tide from the form factor (K1 + O1) / (M2 + S2) of the ten constituents (1000 when
// M2 + S2 is 0), the last bound that holds: diurnal; below 3 mixed; below 1.5 mixed
// semidiurnal; below 0.25 semidiurnal. A table whose amplitudes sum to 0 gives the low-range
// text of the unit ("Marnage inférieur à 50 cm.").
QString tideTypeText(const TenConstituentTable& table, float heightUnitFactor, Language language);

} // namespace zephrune
