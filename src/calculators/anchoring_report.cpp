/*
 * Builds the anchoring report as a sequence of text pieces, rich or plain. A header with the
 * period and the ship's levels always comes first. When harmonic data exist, the least initial
 * depths, the summary and a day-by-day calendar follow, each only if one of its options is ticked.
 * ReportWriter appends pieces in call order to one ExportPieceWriter, so BuildAnchoringReport's
 * call sequence is the report's order. Option indices: 0 is the tide table, 1 to 3 the calendar
 * events of each kind, 4 to 6 the least depths, 7 to 11 the summary lines.
 */
#include "calculators/anchoring_report.h"

#include "calculators/anchoring_texts.h"
#include "engine/calendar.h"
#include "engine/event_line.h"
#include "engine/numeric.h"
#include "engine/texts.h"
#include "ui/captions.h"
#include "ui/text_pair.h"

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {

// Leader texts of the calendar, by event code.
constexpr std::array<TextPair, 6> kCalendarLeaders = {{
    {"Pied de pilote couvert à ", "Sufficient water clearance from "},
    {"Risque de talonnage à ", "Risk of smelling the ground from "},
    {"Echouage à ", "Grounding at "},
    {"Navire à flot à ", "The ship is afloat from "},
    {"Fonds découverts à ", "The ship is high and dry from "},
    {"Fonds recouverts à ", "The ground is awash from "},
}};

// The summary's change texts by event code, its joiners by kind, and the whole-period sentences
// by kind, above its level then at or below it.
constexpr std::array<TextPair, 6> kSummaryChanges = {{
    {"Fin du risque de talonnage", "Sufficient water clearance"},
    {"Risque de talonnage", "Risk of smelling the ground"},
    {"Echouage", "The ship will be aground"},
    {"Le navire sera à flot", "The ship will be afloat"},
    {"Les fonds assèchent", "Ground dries"},
    {"Les fonds seront recouverts", "Ground is awash"},
}};
// Indexed by kind, as kSummaryWholePeriod and kLeastCaptions are; the summary's option 9 + kind
// selects it.
constexpr std::array<TextPair, 3> kSummaryJoiners = {{
    {" à partir du ", " from "},
    {" le ", " on "},
    {" à partir du ", " from "},
}};
// The second index is 0 when the state at the start is above the kind's level, 1 otherwise.
constexpr std::array<std::array<TextPair, 2>, 3> kSummaryWholePeriod = {{
    {{{"Aucun risque de talonnage durant toute la période de calcul.",
       "Sufficient water clearance throughout the calculation period."},
      {"Risque de talonnage durant toute la période de calcul.",
       "Permanent risk of smelling the ground throughout the calculation period."}}},
    {{{"Le navire sera à flot durant toute la période de calcul.",
       "The ship is afloat throughout the calculation period."},
      {"Le navire sera échoué durant toute la période de calcul.",
       "The ship is aground throughout the calculation period."}}},
    {{{"Les fonds seront recouverts durant toute la période de calcul.",
       "The ground is awash throughout the calculation period."},
      {"Les fonds assèchent durant toute la période de calcul.",
       "The ground is dry throughout the calculation period."}}},
}};

// The summary's options 7 to 11: heading lines.
constexpr std::array<TextPair, 5> kSummaryHeadings = {{
    {"Profondeur minimale pour la période de calcul : ",
     "Minimum depth throughout the calculation period : "},
    {"Profondeur maximale pour la période de calcul : ",
     "Maximum depth throughout the calculation period : "},
    {"Risque de talonnage : ", "Risk of smelling the ground : "},
    {"Echouage : ", "Grounding : "},
    {"Assèchement des fonds : ", "High and dry : "},
}};

// A depth of 0 or less at the start: the ground is dry by the length that follows.
constexpr TextPair kGroundDriesAtStart = {"les fonds découvrent de ", "ground dries "};

// Same order as the least depths in leastInitialDepths and as options 4 to 6.
constexpr std::array<TextPair, 3> kLeastCaptions = {{
    {"Pour ne pas talonner : ", "To avoid any risk of smelling the ground : "},
    {"Pour ne pas échouer : ", "To avoid any risk of grounding : "},
    {"Pour ne pas assécher : ", "To avoid any risk of being high and dry : "},
}};

// Holds references to the inputs and the result, so it lives only within one BuildAnchoringReport
// call.
class ReportWriter {
public:
    ReportWriter(const AnchoringReportInputs& inputs, const AnchoringResult& result)
        : m_in(inputs), m_result(result), m_french(inputs.language == Language::French) {}

    ExportPieces take() { return m_writer.take(); }

    // Every section goes through here; a piece's size and bold mark it as a title, label or value.
    void add(const QString& text, PieceSize size, bool bold, bool underline = false) {
        m_writer.add(text, size, bold, underline);
    }
    void title(QString text) { add(std::move(text), PieceSize::Title, true); }
    void label(QString text) { add(std::move(text), PieceSize::Body, true); }
    void value(QString text) { add(std::move(text), PieceSize::Body, false); }

    QString tr(const TextPair& pair) const { return pair.in(m_in.language); }
    // Converts metres to display units through anchoringReportLength, the same rounding the graph
    // title uses.
    QString length(float metres) const {
        return anchoringReportLength(metres, m_in.heightUnitFactor);
    }
    // The date of a day's midnight, or of an event: the day of its shown minute, so that it
    // agrees with its time.
    QString date(double instant) const {
        return QString::fromStdString(
            FormatDateTimeText(ShownDayOf(instant), 0.0f, m_in.language).dateText);
    }
    QString time(double instant) const {
        return QString::fromStdString(FormatTimeText(instant, m_in.language));
    }
    // Unlike date and time, this passes the display zone.
    QString dateTime(double instant) const {
        return QString::fromStdString(
            FormatDateTimeText(instant, m_in.displayZone, m_in.language).dateTimeText);
    }

    void header() {
        add(m_in.portName + QStringLiteral("\n\n"), PieceSize::Title, true, true);
        title(tr({"Période de calcul :\n", "Calculation Period :\n"}));
        label(tr({"Du ", "From "}));
        value(dateTime(m_result.start) + QLatin1Char('\n'));
        label(tr({"Au ", "To "}));
        // One day past m_result.end, matching the calendar's progress, which counts end - start +
        // 1 days.
        value(dateTime(m_result.end + 1.0) + QLatin1Char('\n'));
        title(tr({"\nConditions initiales :\n", "\nInitial Conditions :\n"}));
        label(tr({"Profondeur : ", "Depth : "}));
        value(startDepth() + QLatin1Char('\n'));
        label(tr({"Sonde : ", "Charted Depth : "}));
        const float charted = m_result.levels.chartedDepth;
        if (m_in.asRichText) {
            // A drying height is underlined, as charts show it, and keeps its sign: the plain
            // text that goes to the clipboard beside the rich text has no underline.
            add((charted < 0.0f ? QStringLiteral("-") : QString()) + length(charted) +
                    QLatin1Char('\n'),
                PieceSize::Body, false, charted < 0.0f);
        } else {
            // Here a sign always precedes the length: + for a charted depth, 0 included, and - for
            // a drying height.
            value((charted >= 0.0f ? QStringLiteral("+") : QStringLiteral("-")) + length(charted) +
                  QLatin1Char('\n'));
        }
        label(tr({"Tirant d'eau : ", "Draft : "}));
        value(length(m_result.levels.draft) + QLatin1Char('\n'));
        label(tr({"Pied de pilote : ", "Minimum Underwater Clearance : "}));
        value(length(m_result.levels.clearance) + QStringLiteral("\n\n"));
    }

    void leastInitialDepths() {
        const AnchoringReportOptions& o = m_in.options;
        // Options 4 to 6 pick the least depths for clearance, afloat and covered; with none
        // ticked, the section is left out, title included.
        if (!o[4] && !o[5] && !o[6]) {
            return;
        }
        title(tr({"Profondeur initiale minimale : \n", "Minimum Initial Depth : \n"}));
        const std::array<float, 3> least = {m_result.leastInitialDepths.clearance,
                                            m_result.leastInitialDepths.afloat,
                                            m_result.leastInitialDepths.covered};
        for (std::size_t i = 0; i < 3; ++i) {
            // Index i pairs caption, value and option 4 + i.
            if (o[4 + i]) {
                label(tr(kLeastCaptions[i]));
                value(length(least[i]) + QLatin1Char('\n'));
            }
        }
        // A title-sized blank line closes the section.
        title(QStringLiteral("\n"));
    }

    // The depth at the start, a ground dry then (a depth of 0 or less) told as the summary tells
    // it at the start: "les fonds découvrent de 0.53 m" / "ground dries 0.53 m".
    QString startDepth() const {
        const float depth = m_result.initialDepth;
        // A depth above 0 reads plainly; at exactly 0 the dry-ground prefix is used too.
        return (depth > 0.0f ? QString() : tr(kGroundDriesAtStart)) + length(depth);
    }

    QString extremeLine(float depth, double instant) const {
        // Only an extreme at the exact start instant is told in the present tense; later ones use
        // the future.
        const bool atStart = instant == m_result.start;
        QString line =
            m_french ? QStringLiteral("Le ") + date(instant) + QStringLiteral(" à ") + time(instant)
                     : QStringLiteral("On ") + date(instant) + QLatin1Char(' ') + time(instant);
        // A depth of 0 or less is told as the ground drying.
        if (depth > 0.0f) {
            line += atStart ? tr({", la profondeur vraie est de ", ", The true depth is "})
                            : tr({", la profondeur vraie sera de ", ", The true depth will be "});
        } else {
            line += atStart ? QStringLiteral(", ") + tr(kGroundDriesAtStart)
                            : tr({", les fonds découvriront de ", ", ground will dry "});
        }
        return line + length(depth) + QLatin1Char('\n');
    }

    QString firstChangeLine(std::size_t kind) const {
        // Takes the first event of this kind in the result's event order. With none, the state
        // never changes, and the start state picks the whole-period sentence: kind 1 above at the
        // start gives "The ship is afloat throughout the calculation period."
        const auto found = std::find_if(
            m_result.events.begin(), m_result.events.end(), [kind](const AnchoringEvent& e) {
                return static_cast<std::size_t>(anchoringKindOf(e.code)) == kind;
            });
        if (found == m_result.events.end()) {
            const bool above = m_result.startStates.of(static_cast<AnchoringKind>(kind));
            return tr(kSummaryWholePeriod[kind][above ? 0 : 1]) + QLatin1Char('\n');
        }
        // The sentence joins the change text of the event's code, the joiner of its kind, then the
        // event's date and time and a full stop.
        return tr(kSummaryChanges[static_cast<std::size_t>(found->code)]) +
               tr(kSummaryJoiners[kind]) + date(found->time) +
               (m_french ? QStringLiteral(" à ") : QStringLiteral(" ")) + time(found->time) +
               QStringLiteral(".\n");
    }

    void summary() {
        const AnchoringReportOptions& o = m_in.options;
        // Options 7 to 11 are the last five; with none ticked, the section is left out.
        if (std::none_of(o.begin() + 7, o.end(), [](bool ticked) { return ticked; })) {
            return;
        }
        title(tr({"Synthèse des calculs : \n", "Summary of calculations : \n"}));
        for (std::size_t option = 7; option <= 11; ++option) {
            if (!o[option]) {
                continue;
            }
            label(tr(kSummaryHeadings[option - 7]) + QLatin1Char('\n'));
            if (option == 7) {
                value(extremeLine(m_result.minDepth, m_result.minDepthTime));
            } else if (option == 8) {
                value(extremeLine(m_result.maxDepth, m_result.maxDepthTime));
            } else {
                // Options 9, 10 and 11 give kinds 0, 1 and 2.
                value(firstChangeLine(option - 9));
            }
        }
        title(QStringLiteral("\n"));
    }

    void calendar(const AnchoringDayExtremes& dayExtremes,
                  const AnchoringReportProgress& progress) {
        const AnchoringReportOptions& o = m_in.options;
        if (!o[0] && !o[1] && !o[2] && !o[3]) {
            return;
        }
        // Month headings appear only from six days on, the same threshold
        // anchoringReportShowsProgress uses.
        const bool longPeriod = m_result.days >= 6;
        const double start = m_result.start;
        const double end = m_result.end;
        // 0 matches no month, so the first day always gets a heading.
        int savedMonth = 0;
        for (const AnchoringDay& day : anchoringDays(m_result)) {
            if (longPeriod) {
                const CalendarState date = JulianDayToDate(day.midnight);
                if (date.DateMonth != savedMonth) {
                    savedMonth = date.DateMonth;
                    title(monthHeading(date.DateMonth, date.DateYear, m_in.language) +
                          QStringLiteral("\n\n"));
                }
            }
            // Each day's date heading is bold and underlined.
            add(this->date(day.midnight) + QStringLiteral("\n\n"), PieceSize::Body, true, true);
            if (o[0]) {
                tideTable(dayExtremes, day.midnight);
            }
            bool standingWritten = false;
            for (std::size_t kind = 0; kind < 3; ++kind) {
                // A kind with no change that day gets one standing sentence from its state at the
                // day's start, provided its option 1 + kind is ticked.
                if (!day.changes[kind] && o[1 + kind]) {
                    label(anchoringStandingText(static_cast<AnchoringKind>(kind),
                                                day.aboveAtStart[kind], m_in.language) +
                          QLatin1Char('\n'));
                    standingWritten = true;
                }
            }
            if (standingWritten) {
                label(QStringLiteral("\n"));
            }
            // Events are listed in the day's order, each with its leader by event code and its
            // time.
            for (const AnchoringEvent& event : day.events) {
                const auto kind = static_cast<std::size_t>(anchoringKindOf(event.code));
                if (o[1 + kind]) {
                    label(tr(kCalendarLeaders[static_cast<std::size_t>(event.code)]));
                    value(time(event.time) + QLatin1Char('\n'));
                }
            }
            // The blank line follows any day with events, even when its options hid all of them.
            if (!day.events.empty()) {
                label(QStringLiteral("\n"));
            }
            if (progress) {
                // Fraction of days done: with start 0 and end 9, the day at midnight 2 reports (2
                // + 1) / 10 = 0.3.
                progress(std::clamp((day.midnight - start + 1.0) / (end - start + 1.0), 0.0, 1.0));
            }
        }
    }

    void tideTable(const AnchoringDayExtremes& dayExtremes, double day) {
        // Without a callback, or when it fails for the day, no tide lines are written, but the
        // blank line still is.
        if (dayExtremes) {
            const Outcome<std::vector<TideEvent>> extremes = dayExtremes(day);
            if (extremes) {
                for (const TideEvent& e : *extremes) {
                    // Each extreme is labelled high or low water by isHigh, then gets its line
                    // from FormatEventLine in the report's unit.
                    label(e.isHigh ? tr({"P.M. : ", "H.W. : "}) : tr({"B.M. : ", "L.W. : "}));
                    value(QString::fromStdString(
                              FormatEventLine(e, m_in.heightUnitFactor, m_in.language)) +
                          QLatin1Char('\n'));
                }
            }
        }
        label(QStringLiteral("\n"));
    }

    // Used without harmonic data: one line per kind, giving the state at the start for each of the
    // three kinds.
    void standingTexts() {
        for (std::size_t kind = 0; kind < 3; ++kind) {
            label(anchoringStandingText(static_cast<AnchoringKind>(kind),
                                        m_result.startStates.of(static_cast<AnchoringKind>(kind)),
                                        m_in.language) +
                  QLatin1Char('\n'));
        }
    }

private:
    const AnchoringReportInputs& m_in;
    const AnchoringResult& m_result;
    bool m_french;
    ExportPieceWriter m_writer;
};

} // namespace

// True only when the calendar is long enough to carry month headings and has at least one of its
// options 0 to 3 ticked.
bool anchoringReportShowsProgress(int days, const AnchoringReportOptions& options) {
    return days >= 6 && (options[0] || options[1] || options[2] || options[3]);
}

ExportPieces BuildAnchoringReport(const AnchoringReportInputs& inputs,
                                  const AnchoringResult& result,
                                  const AnchoringDayExtremes& dayExtremes,
                                  const AnchoringReportProgress& progress) {
    ReportWriter writer(inputs, result);
    writer.header();
    // Without harmonic data, the report stops after the header and the start states, and the
    // sections below are skipped.
    if (!inputs.hasHarmonicData) {
        writer.standingTexts();
        return writer.take();
    }
    writer.leastInitialDepths();
    writer.summary();
    writer.calendar(dayExtremes, progress);
    return writer.take();
}

} // namespace zephrune
