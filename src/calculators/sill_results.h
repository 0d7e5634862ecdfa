#pragma once

#include "engine/height_list.h"
#include "engine/language.h"
#include "engine/sill_calculation.h"

#include <QString>
#include <QStringList>

#include <vector>

// The texts of the sill and lock-gate calculator: the result texts of each style, the lines of
// the result list, the graph's balloon, the sill height list and the sill settings of a port.
// Days are display-zone midnights; instants display-zone Julian days.
namespace zephrune {

struct PortListEntry;

// `SillResultStyle`: how the results speak.
enum class SillResultStyle {
    Gate = 0, // a lock gate opens and closes
    Sill = 1, // a sill is covered and dries
};

// The stored style (0 gate, anything else sill), as the port list holds it.
SillResultStyle sillResultStyleOf(float stored);
float storedSillResultStyle(SillResultStyle style);

// The four result texts of a style (`ResultTexts` 0 .. 3).
enum class SillText {
    StateAbove, // "Porte ouverte" / "Seuil couvert"
    StateBelow, // "Porte fermée" / "Seuil découvert"
    Rising,     // "Porte ouverte à : " / "Seuil couvert à   : " (blanks included)
    Falling,    // "Porte fermée à  : " / "Seuil découvert à : "
};
QString sillText(SillResultStyle style, SillText which, Language language);

// The state text of the water's side.
QString sillStateText(SillResultStyle style, SillSide side, Language language);

// The time of a crossing at its shown minute: "08 heures 06" / "08 : 06". A crossing at midnight
// is listed under the day it opens (SillResultsByDay) and reads "00 heures 00" / "00 : 00".
QString sillCrossingTimeText(const SillCrossing& crossing, Language language);

// A day's crossing or state lines: the result text and time of each crossing, or the state text
// of a day without crossing.
QStringList sillDayLines(const SillDayResult& day, SillResultStyle style, Language language);

// The date line of a day: its date text in upper case ("DIMANCHE 21 JUIN 2026").
QString sillDateLine(double day, float displayZone, Language language);

// The result list: for each day an empty line (not before the first), its date line and its
// crossing or state lines.
QStringList SillResultLines(const std::vector<SillDayResult>& days, SillResultStyle style,
                            float displayZone, Language language);

// The line of the list to select for a day: searching from the last line upwards, the first line
// that equals the day's date line once trimmed; -1 when none does.
int sillListLineOfDay(const QStringList& lines, double day, float displayZone, Language language);

// The balloon of a day over the graph, lines separated by line feeds: "  " + the date line +
// "  ", an empty line, then "  " + text + time + four blanks for each crossing, or "  " + the
// state text + "  ", and a final line feed.
QString sillBalloonText(const SillDayResult& day, SillResultStyle style, float displayZone,
                        Language language);

// ---- The sill height
// -----------------------------------------------------------------------------

// The sill height list, from the top down in steps of 0.05 display units to 0: from the larger
// of CInt(20 / u) and the graph scale's top `scaleTop` (display units), so that the list covers
// the port's whole range in every unit. Entries such as "20.00  m", "  2.35  m", "66.00  ft",
// "  0.05  fath" (the separator is "." in both languages).
QStringList SillHeightListEntries(float heightUnitFactor, float scaleTop);

// The entries of a list of `count` entries as a grid of heights (engine/height_list.h): falling by
// 5 hundredths to 0.
HeightListGrid sillHeightListGrid(int count);

// The height (metres) of entry `index` of a list of `count` entries: (count - 1 - index) / 20
// display units.
float sillHeightOfListEntry(int count, int index, float heightUnitFactor);
// The text the height list shows for a height (metres), laid out as its entries: the value as
// sillHeightValueText writes it in English, with two blanks in front below 10 units, one blank and
// the unit suffix. An entry's height gives that entry's text ("  2.35  m"); a height between two
// entries gives its own text ("  2.06  m", "  6.053  ft").
QString sillHeightEntryText(float sillHeightMetres, float heightUnitFactor);

// The sill height brought into 0 .. scaleTop x u metres; a value that is not a number reads 0.
float clampedSillHeight(float sillHeightMetres, float scaleTop, float heightUnitFactor);

// The sill height as computed, in the display unit: two decimals, three when the height is not a
// whole hundredth (the scroll bar's steps of 1/200 m), decimal comma in French: "2,00", "2,005".
QString sillHeightValueText(float sillHeightMetres, float heightUnitFactor, Language language);

// The sill settings of a port list entry as the calculator uses them: a height that is not a
// number, or below 0, reads 0; any style other than 0 reads as the sill style.
struct SillSettings {
    float heightMetres = 0.0f;
    SillResultStyle style = SillResultStyle::Sill;
};
SillSettings sillSettingsOf(const PortListEntry& entry);

} // namespace zephrune
