#pragma once

#include "engine/language.h"

#include <QString>

// Short texts that windows of several areas show beside dates and heights: the month names, the
// caption of the display zone and the height unit written after a number.
namespace zephrune {

// "Janvier" .. "Décembre" / "January" .. "December" for the months 1 .. 12; empty otherwise.
QString monthName(int month, Language language);

// The display zone as the windows caption it: "U.T.C. + 01Heures 00Min" (French),
// "U.T.C. + 01 : 00" (English); "- " for a zone west of Greenwich; the minutes of a quarter-hour
// zone rounded half to even.
QString zoneCaption(float displayZone, Language language);

// The date of a Julian day in the display zone `displayZone` (hours), as `FormatDateTimeText`
// writes it (engine/texts.h): "lundi, 5 mars 2007" / "Monday March, 5 2007".
QString dateTextOf(double julianDay, float displayZone, Language language);

// " m", " ft", " fath" for the unit factors 1, 0.3048, 1.8288; empty for any other.
QString unitText(float heightUnitFactor);

} // namespace zephrune
