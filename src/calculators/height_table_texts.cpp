/*
 * Formats the texts of the water-height window: unit words, height values, list and date lines,
 * duration and increment captions, the title and the start, and the readout and balloon texts over
 * the graph. `FillHeightList` builds the list from the table, grouping values by their shown day,
 * and `heightListLineOfDate` finds a date line in such a list. Both height formatters round
 * through ShownHeightHundredths, so one height shows the same digits in the list, the export and
 * the readout. Each text pair holds French first and English second.
 */
#include "calculators/height_table_texts.h"

#include "engine/calendar.h"
#include "engine/height_unit.h"
#include "engine/numeric.h"
#include "engine/texts.h"
#include "ui/captions.h"
#include "ui/text_pair.h"

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {

struct UnitWords {
    TextPair singular;
    TextPair plural;
};

constexpr UnitWords kMetreWords = {{" mètre", " meter"}, {" mètres", " meters"}};
constexpr UnitWords kFootWords = {{" pied", " foot"}, {" pieds", " feet"}};
constexpr UnitWords kFathomWords = {{" brasse", " fathom"}, {" brasses", " fathoms"}};

constexpr TextPair kDay = {" jour et ", " day and "};
constexpr TextPair kDays = {" jours et ", " days and "};
constexpr TextPair kHour = {" heure", " hour"};
constexpr TextPair kHours = {" heures", " hours"};
constexpr TextPair kAnd = {"et ", "and "};
constexpr TextPair kMinute = {" minute", " minute"};
constexpr TextPair kMinutes = {" minutes", " minutes"};
constexpr TextPair kWaterHeight = {"  Hauteur d'eau  : ", "  Water height  : "};
constexpr TextPair kUnavailable = {"indisponible", "unavailable"};

} // namespace

QString heightUnitWord(float height, float heightUnitFactor, Language language) {
    // A factor that heightUnitOf does not recognise gives an empty word, so the value text ends
    // after its hundredths.
    const std::optional<HeightUnit> unit = heightUnitOf(heightUnitFactor);
    if (!unit) {
        return QString();
    }
    // Metres are used for any recognised unit that is neither feet nor fathoms.
    const UnitWords* words = &kMetreWords;
    if (*unit == HeightUnit::Feet) {
        words = &kFootWords;
    } else if (*unit == HeightUnit::Fathoms) {
        words = &kFathomWords;
    }
    // The test uses the raw height: 1.0 and -0.42 take " mètre", while 1.5 takes " mètres".
    return (std::fabs(height) <= 1.0f ? words->singular : words->plural).in(language);
}

QString heightValueText(float height, float heightUnitFactor, Language language, QChar separator) {
    // The hundredths every height text shows (ShownHeightHundredths): the list, its export and
    // the high and low waters written beside them give one height the same digits.
    const double hundredths = ShownHeightHundredths(height);
    // Whole units and hundredths are split from the rounded hundredths: 5.23 gives 523, so whole
    // is 5 and rest is 23.
    const double whole = basicInt(hundredths / 100.0);
    const int rest = static_cast<int>(hundredths - whole * 100.0);
    // Blanks are prepended to the sign field so that whole parts of up to three digits line up: 5
    // gives "   5,23" and 123 gives " 123,45".
    QString text = height < 0.0f ? QStringLiteral("-") : QStringLiteral(" ");
    if (whole < 10.0) {
        text.prepend(QLatin1Char(' '));
    }
    if (whole < 100.0) {
        text.prepend(QLatin1Char(' '));
    }
    text += QString::number(whole, 'f', 0) + separator +
            QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
    return text + heightUnitWord(height, heightUnitFactor, language);
}

QString heightListLine(double instant, float height, float heightUnitFactor, Language language) {
    // The comma is fixed here in both languages, unlike the export, which passes its own
    // separator.
    return QString::fromStdString(FormatTimeText(instant, language)) + QStringLiteral("  : ") +
           heightValueText(height, heightUnitFactor, language, QLatin1Char(','));
}

QString heightDateLine(double instant, Language language) {
    // The instant is already in the display zone, so the date is formatted with zone 0 at that
    // day's midnight.
    return dateTextOf(midnightOf(instant), 0.0f, language).toUpper();
}

QStringList FillHeightList(const HeightTable& table, int increment, float heightUnitFactor,
                           Language language) {
    const int step = std::max(1, increment);
    QStringList lines;
    double currentDay = ShownDayOf(table.start);
    // The list opens with the start day's date line and a blank line " ".
    lines << heightDateLine(currentDay, language) << QStringLiteral(" ");
    const int size = static_cast<int>(table.heights.size());
    // These are the same bounds as the export: minutes below hours x 60 and within the vector's
    // size.
    for (int k = 0; k < table.minutes() && k < size; k += step) {
        const double t = table.instantOf(k);
        const double day = ShownDayOf(t);
        if (day != currentDay) {
            currentDay = day;
            // Three lines (a blank, the date and a blank) come before the first value of each
            // later day.
            lines << QStringLiteral(" ") << heightDateLine(day, language) << QStringLiteral(" ");
        }
        lines << heightListLine(t, table.heights[static_cast<std::size_t>(k)], heightUnitFactor,
                                language);
    }
    return lines;
}

int heightListLineOfDate(const QStringList& lines, const QString& dateLine) {
    // Both sides are trimmed so that padding does not matter; the first match wins, and -1 means
    // no line matched.
    const QString wanted = dateLine.trimmed();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == wanted) {
            return i;
        }
    }
    return -1;
}

QString heightDurationText(int hours, Language language) {
    // For example, 30 hours gives 1 day and 6 hours, "1 jour et 6 heures"; the plural is used only
    // above 1, so 0 and 1 both take the singular.
    const int days = hours / 24;
    const int rest = hours - 24 * days;
    return QString::number(days) + (days > 1 ? kDays : kDay).in(language) + QString::number(rest) +
           (rest > 1 ? kHours : kHour).in(language);
}

QString heightIncrementText(int minutes, Language language) {
    // For example, 75 minutes gives 1 hour and 15 minutes, "1 heure et 15 minutes", with the same
    // rule for singular and plural.
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    return QString::number(hours) + (hours > 1 ? kHours : kHour).in(language) + QLatin1Char(' ') +
           kAnd.in(language) + QString::number(rest) + (rest > 1 ? kMinutes : kMinute).in(language);
}

QString heightPortTitle(const QString& portName, float displayZone, Language language) {
    // Three blanks separate the trimmed name from the zone caption.
    return portName.trimmed() + QStringLiteral("   ") + zoneCaption(displayZone, language);
}

QString heightStartText(double start, Language language) {
    // Zone 0 is used because the start is already a display-zone instant.
    return dateTextOf(start, 0.0f, language) + QLatin1Char(' ') +
           QString::fromStdString(FormatTimeText(start, language));
}

QString heightReadoutValue(const Outcome<float>& metres, float heightUnitFactor,
                           Language language) {
    // A failed computation reads "indisponible" / "unavailable", and its error is not shown.
    if (!metres) {
        return kUnavailable.in(language);
    }
    const float height = *metres;
    // The height in the display unit as the list holds it, and its hundredths as every height
    // text shows them.
    const double hundredths = ShownHeightHundredths(height / heightUnitFactor);
    // The hundredths are split by integer division, and the sign comes separately from the height
    // in metres.
    const long long whole = static_cast<long long>(hundredths) / 100;
    const int rest = static_cast<int>(static_cast<long long>(hundredths) % 100);
    // A point is used in both languages here, unlike the height list.
    return (height >= 0.0f ? QStringLiteral("+ ") : QStringLiteral(" - ")) +
           QString::number(whole) + QLatin1Char('.') +
           QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0')) + unitText(heightUnitFactor);
}

QString heightBalloonDate(double instant, Language language) {
    // Two blanks pad each side of the date inside the balloon.
    return QStringLiteral("  ") + heightDateLine(instant, language) + QStringLiteral("  ");
}

QString heightBalloonReadout(double instant, const Outcome<float>& metres, float heightUnitFactor,
                             Language language) {
    // Zone 0 is used again: the date in upper case and the short time, then a line feed before the
    // height label and its value.
    const DateTimeTexts texts = FormatDateTimeText(instant, 0.0f, language);
    return QStringLiteral("  ") + QString::fromStdString(texts.dateText).toUpper() +
           QStringLiteral("  ") + QString::fromStdString(texts.shortTimeText) +
           QStringLiteral("  ") + QLatin1Char('\n') + kWaterHeight.in(language) +
           heightReadoutValue(metres, heightUnitFactor, language);
}

} // namespace zephrune
