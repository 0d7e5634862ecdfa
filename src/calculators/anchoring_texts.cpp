/*
 * Builds the anchoring calculator's texts from lengths in metres and a unit factor. Each list's
 * range in hundredths drives its item texts, item values, grid and range checks. One rounding,
 * anchoringReportLength, serves the depth title, the extreme lines and the list values.
 * anchoringResultTexts reads an AnchoringResult into its extreme lines, least initial depths, and
 * each kind's first change or whole-period sentence. anchoringDays walks calendar days from the
 * start's midnight, carrying each kind's above state through the events in list order, and
 * anchoringEventList turns those days into lines.
 */
#include "calculators/anchoring_texts.h"

#include "engine/calendar.h"
#include "engine/height_unit.h"
#include "engine/numeric.h"
#include "engine/texts.h"
#include "platform/message_service.h"
#include "ui/captions.h"
#include "ui/text_pair.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zephrune {

namespace {

// Integer part as the program takes it: the largest integer not above the value.
int intOf(double value) {
    // Floor rather than truncation matters for negative values: -10/0.3048 is -32.8, which gives
    // -33 and so a first item of -33 ft; truncation would give -32.
    return static_cast<int>(std::floor(value));
}

// Rounds half to even, so a top exactly halfway between two whole units goes to the even one.
int roundedInt(double value) {
    return static_cast<int>(roundHalfEven(value));
}

// Width of the integer part of a list's items, in digits.
int listWidth(AnchoringList list, float unit) {
    // The list's integer width sets how many two-blank pads an item gets; the return after the
    // switch covers a value outside the enum.
    switch (list) {
    case AnchoringList::ChartedDepth:
        return 3;
    case AnchoringList::InitialDepth:
        return heightUnitOf(unit) == HeightUnit::Feet ? 4 : 3;
    case AnchoringList::DraftOrClearance:
        return 2;
    }
    return 3;
}

QString timeTextOf(double instant, Language language) {
    return QString::fromStdString(FormatTimeText(instant, language));
}

// The date of an event, that of the day of its shown minute, so that it agrees with its time.
QString eventDateTextOf(double instant, Language language) {
    return dateTextOf(ShownDayOf(instant), 0.0f, language);
}

// Standing texts by kind, above (state 1) then at or below (state 0).
constexpr std::array<std::array<TextPair, 2>, 3> kStandingTexts = {{
    {{{"Pas de risque de talonnage", "Sufficient water clearance"},
      {"Risque de talonnage permanent", "Permanent risk of smelling the ground"}}},
    {{{"Navire toujours à flot", "The ship is always afloat"},
      {"Navire toujours échoué", "The ship is always aground"}}},
    {{{"Fonds toujours recouverts", "The ground is always awash"},
      {"Fonds toujours découverts", "The ground is always dry"}}},
}};

// Leader texts of the event list, by event code.
constexpr std::array<TextPair, 6> kListLeaders = {{
    {"Pied de pilote couvert à.......", "Sufficient water clearance from ....."},
    {"Risque de talonnage à.........", "Risk of smelling the ground from....."},
    {"Echouage à.........................", "Grounding at .................................."},
    {"Navire à flot à......................", "The ship is afloat at........................"},
    {"Fonds découverts à............", "The ground dries at ......................."},
    {"Fonds recouverts à.............", "The ground is awash from.............."},
}};

// First-change captions by event code, joiners by kind, whole-period sentences by kind and state.
constexpr std::array<TextPair, 6> kChangeCaptions = {{
    {"Fin du risque de talonnage", "End of the risk of smelling the ground"},
    {"Risque de talonnage", "Risk of smelling the ground"},
    {"Le navire sera échoué", "The ship will be aground"},
    {"le navire sera à flot", "The ship will be afloat"},
    {"Les fonds assèchent", "The ground dries on"},
    {"Les fonds sont recouverts", "The ground is awash on"},
}};
// Indexed by kind. The English joiner of the covered kind is a lone blank because its English
// captions already end in "on".
constexpr std::array<TextPair, 3> kChangeJoiners = {{
    {" à partir du ", " from "},
    {" le ", " on "},
    {" le ", " "},
}};
constexpr std::array<std::array<TextPair, 2>, 3> kWholePeriod = {{
    {{{"Aucun risque de talonnage durant toute la période de calcul",
       "The ship never smells the ground throughout the period of calculation"},
      {"Risque de talonnage durant toute la période de calcul",
       "The ship smells the ground throughout the period of calculation"}}},
    {{{"Le navire est à flot durant toute la période de calcul",
       "The ship is afloat throughout the period of calculation"},
      {"Le navire est échoué durant toute la période de calcul",
       "The ship is aground throughout the period of calculation"}}},
    {{{"Les fonds sont recouverts durant toute la période de calcul",
       "The ground is awash throughout the period of calculation"},
      {"Les fonds assèchent durant toute la période de calcul",
       "The ground is dry throughout the period of calculation"}}},
}};

// The standing a kind shows after an event of code `code` (true: the text of "above its level"):
// the clearance regained, afloat again and the ground covered; a loss, a grounding and drying
// leave the kind below its level until its next event.
bool aboveAfter(AnchoringEventCode code) {
    using C = AnchoringEventCode;
    // Every other code leaves the kind below its level; the calendar's standing texts use this
    // after each event.
    return code == C::ClearanceRegained || code == C::AfloatAgain || code == C::GroundCovered;
}

// The line of the greatest or least depth.
AnchoringResultLine extremeLine(float depth, double instant, double start, float unit, bool least,
                                Language language) {
    const bool french = language == Language::French;
    AnchoringResultLine line;
    line.first = french ? QStringLiteral("Le ") + eventDateTextOf(instant, language) +
                              QStringLiteral(" à ") + timeTextOf(instant, language)
                        : QStringLiteral("On ") + eventDateTextOf(instant, language) +
                              QStringLiteral(" ") + timeTextOf(instant, language);
    // Only an instant exactly equal to the start takes the present tense; any later instant takes
    // the future tense.
    const bool atStart = instant == start;
    // A depth of exactly 0 counts as dry ground, so it reads "dries 0.00" rather than as a true
    // depth.
    if (depth <= 0.0f) {
        if (french) {
            line.first += atStart ? QStringLiteral(" les fonds découvrent de ")
                                  : QStringLiteral(" les fonds découvriront de ");
        } else if (atStart) {
            // Only the least depth at the start drops "the" in English; the greatest depth keeps
            // it.
            line.first +=
                least ? QStringLiteral(" ground dries ") : QStringLiteral(" the ground dries ");
        } else {
            line.first += QStringLiteral(" the ground will dry ");
        }
        // The value is written without a sign, so the underline is what marks it as a drying
        // height.
        line.secondUnderlined = true;
    } else if (french) {
        line.first += atStart ? QStringLiteral(" la profondeur vraie est de ")
                              : QStringLiteral(" la profondeur vraie sera de ");
    } else {
        line.first += atStart ? QStringLiteral(" the true depth is ")
                              : QStringLiteral(" the true depth will be ");
    }
    // Written as the report writes it, rounded to the hundredth: the window and its export show
    // one depth alike.
    line.second = anchoringReportLength(depth, unit);
    return line;
}

} // namespace

AnchoringListRange anchoringListRange(AnchoringList list, float unit, float initialDepthTop) {
    AnchoringListRange range;
    switch (list) {
    case AnchoringList::ChartedDepth:
        // In metres this gives -1000 .. 10000 hundredths, (11000 / 5) + 1 = 2201 items. In
        // fathoms, floor(-5.47) = -6 and floor(54.68) = 54 give -600 .. 5400, 1201 items.
        range.first = 100 * intOf(-10.0 / unit);
        range.last = 100 * intOf(100.0 / unit);
        break;
    case AnchoringList::InitialDepth:
        range.first = 0;
        // The top is rounded to whole units before scaling, so 334.6 gives 33500 hundredths.
        range.last = 100 * roundedInt(initialDepthTop);
        break;
    case AnchoringList::DraftOrClearance: {
        // The last item is trimmed to a multiple of 5 so that it lies on the step grid from 0. In
        // feet, 3281 % 5 = 1 gives 3280 (32.80 ft, 657 items); in fathoms, 547 % 5 = 2 gives 545.
        const int top = roundedInt(1000.0 / unit);
        range.first = 0;
        range.last = top - top % 5;
        break;
    }
    }
    return range;
}

float initialDepthListTop(float unit, float tideMaxHeight) {
    return 100.0f / unit + tideMaxHeight + 1.0f;
}

QString hundredthsDigits(long n) {
    // The sign is dropped, and padding to three digits keeps a leading zero: 5 becomes "005" and
    // then "0.05".
    QString digits = QString::number(std::labs(n)).rightJustified(3, QLatin1Char('0'));
    digits.insert(digits.size() - 2, QLatin1Char('.'));
    return digits;
}

QString hundredthsColumnText(long n) {
    const QString digits = hundredthsDigits(n);
    // The point and the two decimals take three characters, so "3.45" has one integer digit and
    // gets four blanks.
    const int integerDigits = static_cast<int>(digits.size()) - 3;
    return QString(2 * std::max(0, 3 - integerDigits), QLatin1Char(' ')) + digits;
}

QString anchoringItemText(AnchoringList list, int hundredths, float unit) {
    const QString digits = hundredthsDigits(hundredths);
    const int integerDigits = static_cast<int>(digits.size()) - 3;
    const int width = listWidth(list, unit);
    // Two blanks stand in for each missing digit so that the items line up in a column whatever
    // their size.
    QString text = QString(2 * std::max(0, width - integerDigits), QLatin1Char(' ')) + digits +
                   QLatin1Char(' ') + unitText(unit);
    if (list == AnchoringList::DraftOrClearance) {
        return QStringLiteral("    ") + text;
    }
    // Zero counts as positive and shows "+"; only the depth lists get a sign.
    return (hundredths >= 0 ? QStringLiteral("+") : QStringLiteral(" -")) + text;
}

QStringList anchoringListItems(AnchoringList list, float unit, float initialDepthTop) {
    const AnchoringListRange range = anchoringListRange(list, unit, initialDepthTop);
    QStringList items;
    items.reserve(range.count());
    // Each range spans a multiple of 5 hundredths, so the loop reaches `last` exactly and yields
    // range.count() items.
    for (int v = range.first; v <= range.last; v += 5) {
        items << anchoringItemText(list, v, unit);
    }
    return items;
}

HeightListGrid anchoringListGrid(AnchoringList list, float unit, float initialDepthTop) {
    const AnchoringListRange range = anchoringListRange(list, unit, initialDepthTop);
    HeightListGrid grid;
    grid.first = range.first;
    grid.last = range.last;
    grid.step = 5;
    return grid;
}

float anchoringItemValue(AnchoringList list, int index, float unit, float initialDepthTop) {
    const AnchoringListRange range = anchoringListRange(list, unit, initialDepthTop);
    // Each step is 5 hundredths, so index / 20 is in whole units. Charted-depth index 1000 in
    // metres is (-10 + 50) x 1 = 40 m.
    return static_cast<float>((range.first / 100.0 + index / 20.0) * unit);
}

QString anchoringReportLength(float metres, float unit) {
    // The hundredths are split by integer division: 1.8 m in feet is 5.9055 ft, which gives 591
    // and then "5" "." "91".
    const long n = static_cast<long>(ShownHeightHundredths(metres / unit));
    return QString::number(n / 100) + QLatin1Char('.') +
           QString::number(n % 100).rightJustified(2, QLatin1Char('0')) + unitText(unit);
}

QString anchoringValueText(AnchoringList list, float metres, float unit) {
    // The rounding of anchoringReportLength, with the sign of the value.
    return anchoringItemText(list, static_cast<int>(ShownSignedHundredths(metres, unit)), unit);
}

ChartedDepthCheck checkChartedDepth(float metres, float unit) {
    // The item index a depth would have in a unit's list, in double precision (no overflow).
    const auto indexIn = [metres](float u) {
        const AnchoringListRange range = anchoringListRange(AnchoringList::ChartedDepth, u);
        return roundHalfEven((double(metres) - range.first / 100.0 * u) / u * 20.0);
    };
    const auto inside = [&indexIn](float u) {
        const double index = indexIn(u);
        return index >= 0.0 &&
               index <= anchoringListRange(AnchoringList::ChartedDepth, u).count() - 1.0;
    };
    // A depth is kept when it falls inside any one of the three units' lists, so switching units
    // never moves it: 99 m is past the last fathom item but inside the metre list.
    if (inside(heightUnitFactor(HeightUnit::Metres)) ||
        inside(heightUnitFactor(HeightUnit::Feet)) ||
        inside(heightUnitFactor(HeightUnit::Fathoms))) {
        return {metres, false};
    }
    const int count = anchoringListRange(AnchoringList::ChartedDepth, unit).count();
    // NaN fails both comparisons in `inside` and so arrives here, where it gives the first item. A
    // value outside every list has a positive index only when it lies past the end, since -6
    // fathoms is below all three lists' first items.
    const bool above = !std::isnan(metres) && indexIn(unit) > 0.0;
    return {anchoringItemValue(AnchoringList::ChartedDepth, above ? count - 1 : 0, unit), true};
}

float anchoringDraftOrClearanceInRange(float metres) {
    // std::clamp would return NaN unchanged, since every comparison with NaN is false; hence the
    // explicit test.
    if (std::isnan(metres)) {
        return 0.0f;
    }
    // The upper bound is always the last metre item, 10 m, computed with u = 1 whatever the
    // display unit.
    return std::clamp(
        metres, 0.0f,
        anchoringItemValue(AnchoringList::DraftOrClearance,
                           anchoringListRange(AnchoringList::DraftOrClearance, 1.0f).count() - 1,
                           1.0f));
}

QString chartedDepthRangeMessage(float unit, Language language) {
    const AnchoringListRange range = anchoringListRange(AnchoringList::ChartedDepth, unit);
    const QString suffix = unitText(unit);
    // Removes the unit suffix and the leading blanks only, so the inner padding stays: "-  10.00".
    const auto bare = [&](int v) {
        QString text = anchoringItemText(AnchoringList::ChartedDepth, v, unit);
        text.chop(suffix.size());
        return text.trimmed();
    };
    const bool french = language == Language::French;
    QString word;
    // A factor matching none of the three units leaves the unit word empty.
    if (heightUnitOf(unit) == HeightUnit::Metres) {
        word = french ? QStringLiteral("mètres") : QStringLiteral("meters");
    } else if (heightUnitOf(unit) == HeightUnit::Feet) {
        word = french ? QStringLiteral("pieds") : QStringLiteral("feet");
    } else if (heightUnitOf(unit) == HeightUnit::Fathoms) {
        word = french ? QStringLiteral("brasses") : QStringLiteral("fathoms");
    }
    if (french) {
        return QStringLiteral("Ce logiciel ne peut calculer l'évolution de la profondeur que pour "
                              "des sondes comprises entre ") +
               bare(range.first) + QStringLiteral(" et ") + bare(range.last) + QLatin1Char(' ') +
               word +
               QStringLiteral(".\n\nLa profondeur sera donc arbitrairement fixée pour satisfaire "
                              "cette condition.");
    }
    return QStringLiteral("This software can predict the true depth only when the charted depth "
                          "is between ") +
           bare(range.first) + QStringLiteral(" and ") + bare(range.last) + QLatin1Char(' ') +
           word +
           QStringLiteral(".\n\nThe depth will be arbitrarily set to meet this requirement.");
}

QString anchoringDepthText(float tideHeight, float chartedDepth, float unit) {
    // Rounded to the hundredth as the result labels and the report write a depth.
    return anchoringReportLength(std::max(0.0f, tideHeight + chartedDepth), unit);
}

QString anchoringWindowTitle(Language language) {
    return programWindowTitle(language == Language::French
                                  ? QStringLiteral("Problème de mouillage et d'échouage.")
                                  : QStringLiteral("Anchoring and Beaching."));
}

QString anchoringDepthTitle(const QString& depthText, bool minimised, Language language) {
    if (minimised) {
        return QLatin1Char(' ') + depthText;
    }
    return anchoringWindowTitle(language) +
           (language == Language::French ? QStringLiteral(" Profondeur actuelle : ")
                                         : QStringLiteral(" Current depth : ")) +
           depthText;
}

QString anchoringDurationText(int days, Language language) {
    // Only exactly 1 takes the singular; 0 takes the plural.
    const bool one = days == 1;
    if (language == Language::French) {
        return QString::number(days) + (one ? QStringLiteral(" jour") : QStringLiteral(" jours"));
    }
    return QString::number(days) + (one ? QStringLiteral(" day") : QStringLiteral(" days"));
}

QString anchoringStandingText(AnchoringKind kind, bool above, Language language) {
    return kStandingTexts[static_cast<std::size_t>(kind)][above ? 0 : 1].in(language);
}

AnchoringResultTexts anchoringResultTexts(const AnchoringResult& result, float unit,
                                          Language language) {
    AnchoringResultTexts texts;
    // The `least` flag changes only the English wording of a dry ground at the start.
    texts.maximum =
        extremeLine(result.maxDepth, result.maxDepthTime, result.start, unit, false, language);
    texts.minimum =
        extremeLine(result.minDepth, result.minDepthTime, result.start, unit, true, language);
    const std::array<float, 3> least = {result.leastInitialDepths.clearance,
                                        result.leastInitialDepths.afloat,
                                        result.leastInitialDepths.covered};
    for (std::size_t i = 0; i < least.size(); ++i) {
        // The value is turned into display units before rounding; 12.5 m gives 1250, which the
        // column text pads to three integer digits.
        const long n = static_cast<long>(ShownHeightHundredths(least[i] / unit));
        texts.leastInitialDepths[i] = QLatin1Char(' ') + hundredthsColumnText(n) + unitText(unit);
    }
    for (std::size_t kind = 0; kind < 3; ++kind) {
        AnchoringResultLine& line = texts.firstChange[kind];
        // Takes the earliest event of the kind in list order, the same order anchoringDays walks
        // as time order.
        const auto found = std::find_if(result.events.begin(), result.events.end(),
                                        [kind](const AnchoringEvent& e) {
                                            return std::size_t(anchoringKindOf(e.code)) == kind;
                                        });
        if (found != result.events.end()) {
            // The caption follows the event code rather than the kind, so it tells which way the
            // first change goes, such as regained versus lost clearance.
            line.first = kChangeCaptions[static_cast<std::size_t>(found->code)].in(language);
            const bool french = language == Language::French;
            line.second = kChangeJoiners[kind].in(language) +
                          eventDateTextOf(found->time, language) +
                          (french ? QStringLiteral(" à ") : QStringLiteral(" ")) +
                          timeTextOf(found->time, language);
            continue;
        }
        // With no event, the start state holds for the whole period; `settled` is set only when
        // that state is above the level.
        const bool above = result.startStates.of(static_cast<AnchoringKind>(kind));
        line.first = kWholePeriod[kind][above ? 0 : 1].in(language);
        line.settled = above;
    }
    return texts;
}

QString anchoringDayHeading(double midnight, Language language) {
    return dateTextOf(midnight, 0.0f, language).toUpper();
}

std::vector<AnchoringDay> anchoringDays(const AnchoringResult& result) {
    std::vector<AnchoringDay> days;
    std::array<bool, 3> above{};
    for (std::size_t kind = 0; kind < 3; ++kind) {
        above[kind] = result.startStates.of(static_cast<AnchoringKind>(kind));
    }
    const std::vector<AnchoringEvent>& events = result.events;
    // An event later than one day after the end stops the walk.
    const double periodEnd = result.end + 1.0;
    const double lastDay = std::floor(result.end + 0.5) + 0.5;
    std::size_t k = 0;
    for (double day = midnightOf(result.start); day <= lastDay; day += 1.0) {
        // The day is added before its events are read, so a day cut short by the return below
        // keeps only the events read so far.
        AnchoringDay& listed = days.emplace_back();
        listed.midnight = day;
        // Copied before the day's events are applied, so it holds the state carried over from
        // earlier days.
        listed.aboveAtStart = above;
        // `k` carries over from one day to the next, so each event is visited once. An event whose
        // shown day falls before the first midnight lands in the first day.
        for (; k < events.size() && ShownDayOf(events[k].time) <= day; ++k) {
            if (events[k].time > periodEnd) {
                return days;
            }
            const auto kind = static_cast<std::size_t>(anchoringKindOf(events[k].code));
            listed.changes[kind] = true;
            above[kind] = aboveAfter(events[k].code);
            listed.events.push_back(events[k]);
        }
    }
    return days;
}

QStringList anchoringEventList(const AnchoringResult& result, Language language) {
    QStringList lines;
    for (const AnchoringDay& day : anchoringDays(result)) {
        // The empty line goes between days, never before the first one.
        if (!lines.isEmpty()) {
            lines << QString();
        }
        lines << anchoringDayHeading(day.midnight, language);
        int changed = 0;
        for (std::size_t kind = 0; kind < 3; ++kind) {
            if (day.changes[kind]) {
                ++changed;
            } else {
                lines << anchoringStandingText(static_cast<AnchoringKind>(kind),
                                               day.aboveAtStart[kind], language);
            }
        }
        // The separator appears only on a day with both standing texts and event lines: with all
        // three kinds changed there are no standing texts, and with none changed there are no
        // events.
        if (changed > 0 && changed < 3) {
            lines << QString();
        }
        for (const AnchoringEvent& event : day.events) {
            // The leader is picked by event code; its trailing dots lead straight into the time.
            lines << kListLeaders[static_cast<std::size_t>(event.code)].in(language) +
                         timeTextOf(event.time, language);
        }
    }
    return lines;
}

} // namespace zephrune
