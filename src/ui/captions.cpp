/*
 * Builds the short texts windows show beside dates and heights: month names and headings from a
 * fixed two-language table, the display-zone caption from a zone in hours, and the unit suffix
 * from a height-unit factor. The functions are independent of one another, and each returns an
 * empty string for input it does not recognise, such as a month outside 1 .. 12 or an unknown unit
 * factor.
 */
#include "ui/captions.h"

#include "engine/height_unit.h"
#include "engine/numeric.h"
#include "engine/texts.h"
#include "ui/text_pair.h"

#include <array>
#include <cmath>

namespace zephrune {

namespace {

// Row 0 is January, so month number m is read from row m - 1.
constexpr std::array<TextPair, 12> kMonths = {{
    {"Janvier", "January"},
    {"Février", "February"},
    {"Mars", "March"},
    {"Avril", "April"},
    {"Mai", "May"},
    {"Juin", "June"},
    {"Juillet", "July"},
    {"Août", "August"},
    {"Septembre", "September"},
    {"Octobre", "October"},
    {"Novembre", "November"},
    {"Décembre", "December"},
}};

} // namespace

QString monthName(int month, Language language) {
    // Keeps the index inside the table; a month of 0 or 13 would otherwise read outside the array.
    if (month < 1 || month > 12) {
        return QString();
    }
    return kMonths[static_cast<std::size_t>(month - 1)].in(language);
}

QString monthHeading(int month, int year, Language language) {
    return monthName(month, language) + QLatin1Char(' ') +
           QString::fromStdString(YearText(year, language));
}

QString zoneCaption(float displayZone, Language language) {
    // The sign is written separately, so hours and minutes come from the magnitude; a zone of -5.5
    // gives hours 5 and minutes roundHalfEven(0.5 * 60) = 30, captioned "U.T.C. - 05 : 30" in
    // English.
    const double magnitude = std::fabs(static_cast<double>(displayZone));
    int hours = static_cast<int>(std::floor(magnitude));
    int minutes = static_cast<int>(roundHalfEven((magnitude - hours) * 60.0));
    // A fraction close to one hour can round to 60 minutes: for a zone of 1.999, the minutes round
    // from 59.94 to 60. This carries them into the hours, so the caption reads 02 : 00.
    if (minutes == 60) {
        ++hours;
        minutes = 0;
    }
    // A zone of exactly 0 is written with "+ ".
    const QString sign = displayZone < 0.0f ? QStringLiteral("- ") : QStringLiteral("+ ");
    const QString hh = QStringLiteral("%1").arg(hours, 2, 10, QLatin1Char('0'));
    const QString mm = QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0'));
    if (language == Language::French) {
        return QStringLiteral("U.T.C. ") + sign + hh + QStringLiteral("Heures ") + mm +
               QStringLiteral("Min");
    }
    return QStringLiteral("U.T.C. ") + sign + hh + QStringLiteral(" : ") + mm;
}

QString unitText(float heightUnitFactor) {
    const std::optional<HeightUnit> unit = heightUnitOf(heightUnitFactor);
    // A factor that matches no known unit gets no suffix rather than a guessed one.
    if (!unit) {
        return QString();
    }
    switch (*unit) {
    case HeightUnit::Feet:
        return QStringLiteral(" ft");
    case HeightUnit::Fathoms:
        return QStringLiteral(" fath");
    case HeightUnit::Metres:
        // Metres leaves the switch so that the return below serves both metres and the end of the
        // switch.
        break;
    }
    return QStringLiteral(" m");
}

QString dateTextOf(double julianDay, float displayZone, Language language) {
    return QString::fromStdString(FormatDateTimeText(julianDay, displayZone, language).dateText);
}

} // namespace zephrune
