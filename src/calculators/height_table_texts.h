#pragma once

#include "engine/height_table.h"
#include "engine/language.h"
#include "engine/outcome.h"

#include <QChar>
#include <QString>
#include <QStringList>

// The texts of the water-height window: its height list, its captions, and the readout over its
// graph. Instants are display-zone Julian days (clock readings), heights of the table are in the
// display unit, readout heights in metres.
namespace zephrune {

// " mètre" / " mètres", " pied" / " pieds", " brasse" / " brasses" (English " meter" /
// " meters", " foot" / " feet", " fathom" / " fathoms") for the unit factors 1, 0.3048 and 1.8288:
// the singular for |h| <= 1, the plural above. Any other factor has no unit word.
QString heightUnitWord(float height, float heightUnitFactor, Language language);

// A height of the table: the sign field ("-" below 0, else a blank, with a blank more in front
// below 10 and another below 100 units), the whole units, `separator`, two digits of hundredths,
// and the unit word: "   5,23 mètres", "  -0,42 mètre", " 123,45 feet". The value is rounded to
// the hundredth as every height text rounds it (ShownHeightHundredths): 2.9568 reads 2,96, like
// a high water of that height.
QString heightValueText(float height, float heightUnitFactor, Language language, QChar separator);

// A value line of the list: the time text of `instant` ("07 heures 05" / "07 : 05"), "  : " and
// the height with the decimal comma in both languages: «07 heures 05  :    5,23 mètres».
QString heightListLine(double instant, float height, float heightUnitFactor, Language language);

// The date line of a day: its date text in upper case, "DIMANCHE, 21 JUIN 2026".
QString heightDateLine(double instant, Language language);

// The height list: the upper-case date of the start's day and " ", then for the minutes k = 0,
// increment, 2 x increment, .. below hours x 60 (the instant at the very end is not listed) one
// value line each, three lines " ", the new day's date, " " before the first value of each later
// day. A value belongs to the day of its shown minute (ShownDayOf, engine/texts.h), so a value at
// midnight reads "00 heures 00" under the new day. `increment` is taken as at least 1 minute.
QStringList FillHeightList(const HeightTable& table, int increment, float heightUnitFactor,
                           Language language);

// The index of the line equal to `dateLine` once both are trimmed, the topmost such line; -1 when
// none.
int heightListLineOfDate(const QStringList& lines, const QString& dateLine);

// The duration: "1 jour et 6 heures", "0 jour et 1 heure", "10 jours et 0 heure" (English
// "1 day and 6 hours").
QString heightDurationText(int hours, Language language);

// The increment: "0 heure et 15 minutes", "1 heure et 0 minute", "2 heures et 30 minutes"
// (English "0 hour and 15 minutes").
QString heightIncrementText(int minutes, Language language);

// The title band: the port's name without blanks around it, three blanks and the zone caption,
// «BREST   U.T.C. + 01Heures 00Min».
QString heightPortTitle(const QString& portName, float displayZone, Language language);

// The start: date text, a blank and time text of the start instant.
QString heightStartText(double start, Language language);

// The readout's height: metres / heightUnitFactor in single precision, in the hundredths every
// height text shows (ShownHeightHundredths, engine/texts.h), with a point in both languages, "+ "
// in front of a height at or above 0 and " - " below, and the unit suffix: "+ 5.23 m", " - 0.40
// ft". A height that could not be computed reads "indisponible" / "unavailable".
QString heightReadoutValue(const Outcome<float>& metres, float heightUnitFactor, Language language);

// The balloon over the graph: while pressed without moving, "  " + the upper-case date + "  ";
// while dragging, "  " + date + "  " + "14:05" + "  ", a line feed and "  Hauteur d'eau  : " /
// "  Water height  : " followed by the readout's height.
QString heightBalloonDate(double instant, Language language);
QString heightBalloonReadout(double instant, const Outcome<float>& metres, float heightUnitFactor,
                             Language language);

} // namespace zephrune
