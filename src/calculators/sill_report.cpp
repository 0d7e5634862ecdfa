/*
 * Builds the sill report as an ordered list of clipboard pieces written through one
 * ExportPieceWriter. The title always comes first. A port without harmonic data gets a no-tide
 * notice and its level's state. Otherwise each day gets an optional month heading, its date line,
 * and, as the options ask, its extremes and its crossings or state. `take()` hands the finished
 * pieces to the caller.
 */
#include "calculators/sill_report.h"

#include "engine/calendar.h"
#include "engine/event_line.h"
#include "engine/texts.h"
#include "ui/captions.h"
#include "ui/text_pair.h"

namespace zephrune {

namespace {
namespace sill_report {

constexpr TextPair kSillOf = {"Seuil de ", "Sill drying height : "};
constexpr TextPair kNoTide = {"Marnage nul", "No tide"};
constexpr TextPair kHighWater = {"P.M. : ", "H.W. : "};
constexpr TextPair kLowWater = {"B.M. : ", "L.W. : "};

const QString kLineFeed = QStringLiteral("\n");

void writeTitle(ExportPieceWriter& out, const SillReportInputs& in) {
    // The two flags are bold and underline. Only the captions line and the height value are
    // underlined in the title.
    out.add(in.portName.trimmed() + QStringLiteral(", ") + in.zoneCaption.trimmed() + kLineFeed,
            PieceSize::Title, true, true);
    out.add(kSillOf.in(in.language), PieceSize::Title, true, false);
    out.add(sillHeightValueText(in.sillHeightMetres, in.heightUnitFactor, in.language),
            PieceSize::Title, true, true);
    out.add(unitText(in.heightUnitFactor) + kLineFeed, PieceSize::Title, true, false);
}

void writeExtremes(ExportPieceWriter& out, const SillReportInputs& in,
                   const std::vector<TideEvent>& extremes) {
    for (const TideEvent& event : extremes) {
        out.bold((event.isHigh ? kHighWater : kLowWater).in(in.language));
        out.plain(QString::fromStdString(FormatEventLine(event, in.heightUnitFactor, in.language)) +
                  kLineFeed);
    }
    // One bold line feed closes the day's extremes, even when the list is empty.
    out.bold(kLineFeed);
}

void writeCrossings(ExportPieceWriter& out, const SillReportInputs& in, const SillDayResult& day) {
    // A day without crossings gets a single line stating which side of the sill its water stays.
    if (day.crossings.empty()) {
        out.bold(sillStateText(in.style, day.side, in.language) + kLineFeed);
        return;
    }
    for (const SillCrossing& crossing : day.crossings) {
        out.bold(sillText(in.style, crossing.rising ? SillText::Rising : SillText::Falling,
                          in.language));
        out.plain(sillCrossingTimeText(crossing, in.language) + kLineFeed);
    }
}

} // namespace sill_report
} // namespace

ExportPieces BuildSillReport(const SillReportInputs& in) {
    ExportPieceWriter out;
    sill_report::writeTitle(out, in);
    if (!in.hasHarmonicData) {
        out.bold(sill_report::kLineFeed + sill_report::kNoTide.in(in.language) +
                 sill_report::kLineFeed);
        // Without harmonic data, no day is listed; the report ends with the state of the port's
        // level.
        out.bold(sill_report::kLineFeed + sillStateText(in.style, in.noTideSide, in.language));
        return out.take();
    }
    // Example: a 7-day period has no month headings; an 8-day period has them.
    const bool monthHeadings = static_cast<int>(in.days.size()) >= kSillMonthHeadingDays;
    // Starting at 0 gives the first day its heading, as the header describes. After that, only a
    // change of month adds one.
    int previousMonth = 0;
    for (const SillReportDay& day : in.days) {
        const CalendarState date = JulianDayToDate(day.result.midnight);
        if (monthHeadings && date.DateMonth != previousMonth) {
            out.add(sill_report::kLineFeed +
                        monthHeading(date.DateMonth, date.DateYear, in.language) +
                        sill_report::kLineFeed,
                    PieceSize::Title, true, true);
        }
        previousMonth = date.DateMonth;
        out.add(
            sill_report::kLineFeed +
                QString::fromStdString(
                    FormatDateTimeText(day.result.midnight, in.displayZone, in.language).dateText) +
                sill_report::kLineFeed,
            PieceSize::Body, true, true);
        if (in.withExtremes) {
            sill_report::writeExtremes(out, in, day.extremes);
        }
        if (in.withCrossings) {
            sill_report::writeCrossings(out, in, day.result);
        }
    }
    return out.take();
}

} // namespace zephrune
