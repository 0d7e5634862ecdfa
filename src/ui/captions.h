#pragma once

#include "engine/language.h"

#include <QString>

// Short texts that windows of several areas show beside dates and heights: the month names, the
// caption of the display zone and the height unit written after a number.
namespace zephrune {

// "Janvier" .. "Décembre" / "January" .. "December" for the months 1 .. 12; empty otherwise.
QString monthName(int month, Language language);

// A month heading: the month's name and its year as every date writes it (YearText,
// engine/texts.h), `year` astronomical: "Janvier 2027" / "January 2027", "Janvier 4700 av. J.C." /
// "January 4700 B.C." for the astronomical year -4699. Every heading of a month writes it so.
QString monthHeading(int month, int year, Language language);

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
