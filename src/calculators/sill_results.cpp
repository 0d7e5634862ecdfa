/*
 * Builds the sill and lock-gate result texts and the sill height list from computed day results
 * and heights. The result list, its line lookup and the balloon all go through sillText, which
 * picks the gate or sill table by style and the row by the SillText value. Heights go from metres
 * to display units by dividing by heightUnitFactor. List entries are made from whole hundredths
 * counted down from the top, so an entry's index, the grid and its height all follow from the
 * entry count alone.
 */
#include "calculators/sill_results.h"

#include "engine/height_unit.h"
#include "engine/numeric.h"
#include "engine/port_types.h"
#include "engine/texts.h"
#include "ui/text_pair.h"

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {

// `ResultTexts` 0 .. 3 by style; the blanks inside are part of the texts.
constexpr TextPair kGateTexts[] = {
    {"Porte ouverte", "Gate open"},
    {"Porte fermée", "Gate closed"},
    {"Porte ouverte à : ", "Gate open at   : "},
    {"Porte fermée à  : ", "Gate closed at : "},
};
// Rows are indexed by the SillText value, so both tables must keep the enum's order: state above,
// state below, rising, falling.
constexpr TextPair kSillTexts[] = {
    {"Seuil couvert", "Sill covered"},
    {"Seuil découvert", "Sill dries"},
    {"Seuil couvert à   : ", "Sill covered at : "},
    {"Seuil découvert à : ", "Sill dries at   : "},
};

// Any unit heightUnitOf reports other than feet or fathoms gets the metre suffix. Each suffix
// starts with a blank, which gives the two blanks before the unit in list entries.
QString unitSuffix(float heightUnitFactor) {
    if (heightUnitOf(heightUnitFactor) == HeightUnit::Feet) {
        return QStringLiteral(" ft");
    }
    if (heightUnitOf(heightUnitFactor) == HeightUnit::Fathoms) {
        return QStringLiteral(" fath");
    }
    return QStringLiteral(" m");
}

} // namespace

SillResultStyle sillResultStyleOf(float stored) {
    // Only an exact 0 is the gate style; a NaN compares unequal and reads as sill.
    return stored == 0.0f ? SillResultStyle::Gate : SillResultStyle::Sill;
}

float storedSillResultStyle(SillResultStyle style) {
    return style == SillResultStyle::Gate ? 0.0f : 1.0f;
}

QString sillText(SillResultStyle style, SillText which, Language language) {
    const TextPair* table = style == SillResultStyle::Gate ? kGateTexts : kSillTexts;
    return table[static_cast<int>(which)].in(language);
}

QString sillStateText(SillResultStyle style, SillSide side, Language language) {
    return sillText(style, side == SillSide::Above ? SillText::StateAbove : SillText::StateBelow,
                    language);
}

QString sillCrossingTimeText(const SillCrossing& crossing, Language language) {
    return QString::fromStdString(FormatTimeText(crossing.instant, language));
}

QStringList sillDayLines(const SillDayResult& day, SillResultStyle style, Language language) {
    QStringList lines;
    for (const SillCrossing& crossing : day.crossings) {
        // One line per crossing in the order the day holds them: the label, whose blanks align the
        // colons, followed by the time.
        lines << sillText(style, crossing.rising ? SillText::Rising : SillText::Falling, language) +
                     sillCrossingTimeText(crossing, language);
    }
    // A day without crossings gets exactly one line, its state text.
    if (lines.isEmpty()) {
        lines << sillStateText(style, day.side, language);
    }
    return lines;
}

QString sillDateLine(double day, float displayZone, Language language) {
    return QString::fromStdString(FormatDateTimeText(day, displayZone, language).dateText)
        .toUpper();
}

QStringList SillResultLines(const std::vector<SillDayResult>& days, SillResultStyle style,
                            float displayZone, Language language) {
    QStringList lines;
    for (const SillDayResult& day : days) {
        // Days are separated by one empty line, with none before the first or after the last.
        if (!lines.isEmpty()) {
            lines << QString();
        }
        lines << sillDateLine(day.midnight, displayZone, language);
        lines << sillDayLines(day, style, language);
    }
    return lines;
}

int sillListLineOfDay(const QStringList& lines, double day, float displayZone, Language language) {
    const QString wanted = sillDateLine(day, displayZone, language).trimmed();
    // The search runs from the end, so when several lines match, the one nearest the bottom is
    // returned.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].trimmed() == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QString sillBalloonText(const SillDayResult& day, SillResultStyle style, float displayZone,
                        Language language) {
    QString text = QStringLiteral("  ") + sillDateLine(day.midnight, displayZone, language) +
                   QStringLiteral("  \n\n");
    // Two trailing blanks on a state line, four on crossing lines.
    if (day.crossings.empty()) {
        text += QStringLiteral("  ") + sillStateText(style, day.side, language) +
                QStringLiteral("  \n");
    }
    for (const QString& line :
         day.crossings.empty() ? QStringList() : sillDayLines(day, style, language)) {
        text += QStringLiteral("  ") + line + QStringLiteral("    \n");
    }
    return text;
}

// ---- The sill height
// -----------------------------------------------------------------------------

QStringList SillHeightListEntries(float heightUnitFactor, float scaleTop) {
    // For example, a factor of 0.3048 gives 20 / 0.3048 ≈ 65.6, rounded to 66, so feet lists start
    // at 66.00.
    const int baseTop = static_cast<int>(roundHalfEven(20.0 / heightUnitFactor));
    // A negative scale top counts as 0, and a fractional one rounds up: 21.3 becomes 22.
    const int top = std::max(baseTop, static_cast<int>(std::ceil(std::max(scaleTop, 0.0f))));
    const QString suffix = unitSuffix(heightUnitFactor);
    QStringList entries;
    // From top × 100 down to 0 hundredths in steps of 5 there are top × 20 + 1 entries.
    entries.reserve(top * 20 + 1);
    // Counting in integer hundredths keeps the 0.05 steps exact, with no float drift.
    for (int v = top * 100; v >= 0; v -= 5) {
        // For example, v = 235 gives "2.35" and v = 5 gives "0.05".
        const QString value =
            QStringLiteral("%1.%2").arg(v / 100).arg(v % 100, 2, 10, QLatin1Char('0'));
        // Below 1000 hundredths (under 10 units), an extra blank plus right-justifying to 5 turns
        // "2.35" into "  2.35". Then " " and " m" give "  2.35  m", while "20.00" becomes "20.00
        // m".
        entries << (v < 1000 ? QStringLiteral(" ") : QString()) + value.rightJustified(5) +
                       QLatin1Char(' ') + suffix;
    }
    return entries;
}

HeightListGrid sillHeightListGrid(int count) {
    HeightListGrid grid;
    // The first grid value is the top entry in hundredths: 401 entries give 2000. A count of 0
    // gives 0.
    grid.first = 5L * std::max(count - 1, 0);
    grid.last = 0;
    grid.step = 5;
    return grid;
}

float sillHeightOfListEntry(int count, int index, float heightUnitFactor) {
    // Index 0 is the top. With 401 entries, index 0 is 400 / 20 = 20 units, and index 400 is 0.
    return static_cast<float>((count - 1 - index) / 20.0 * heightUnitFactor);
}

float clampedSillHeight(float sillHeightMetres, float scaleTop, float heightUnitFactor) {
    // Infinities as well as NaN read 0, so +inf does not clamp to the top.
    if (!std::isfinite(sillHeightMetres)) {
        return 0.0f;
    }
    // The upper bound is in metres, scaleTop units × factor. A negative scale top makes it 0.
    return std::clamp(sillHeightMetres, 0.0f, std::max(scaleTop, 0.0f) * heightUnitFactor);
}

QString sillHeightValueText(float sillHeightMetres, float heightUnitFactor, Language language) {
    const double value = static_cast<double>(sillHeightMetres) / heightUnitFactor;
    const double hundredths = value * 100.0;
    // The 1e-3 tolerance absorbs float error. 2.35 stays at two decimals, while 2.005 gives 200.5
    // hundredths, off by 0.5, so it shows three: "2.005".
    const int decimals = std::fabs(hundredths - roundHalfEven(hundredths)) < 1e-3 ? 2 : 3;
    QString text = QString::number(roundHalfEven(value, decimals), 'f', decimals);
    if (language == Language::French) {
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return text;
}

QString sillHeightEntryText(float sillHeightMetres, float heightUnitFactor) {
    const QString value =
        sillHeightValueText(sillHeightMetres, heightUnitFactor, Language::English);
    // In the English text, a point at index 1 means a single digit before it, i.e. under 10 units,
    // which gets the same two leading blanks as the list entries.
    return (value.indexOf(QLatin1Char('.')) == 1 ? QStringLiteral("  ") : QString()) + value +
           QLatin1Char(' ') + unitSuffix(heightUnitFactor);
}

SillSettings sillSettingsOf(const PortListEntry& entry) {
    SillSettings settings;
    // Negative heights, NaN and infinities all read 0.
    settings.heightMetres =
        std::isfinite(entry.sillHeight) ? std::max(entry.sillHeight, 0.0f) : 0.0f;
    settings.style = sillResultStyleOf(entry.sillStyle);
    return settings;
}

} // namespace zephrune
