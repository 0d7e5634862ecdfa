/*
 * Builds the clipboard report of a height table as formatted pieces: a header with the port name,
 * the calculation period and the increment, then a date line and value lines for the table's
 * minutes at the increment. When asked, each day's high and low waters follow its date line. The
 * day grouping and the value bounds follow the same rules as `FillHeightList`. A failing extremes
 * callback aborts the whole report, and `progress` is told after each value line and once more at
 * the end.
 */
#include "calculators/height_table_export.h"

#include "calculators/height_table_texts.h"
#include "engine/event_line.h"
#include "engine/texts.h"
#include "ui/captions.h"
#include "ui/text_pair.h"

#include <algorithm>

namespace zephrune {

namespace {
namespace height_table_export {

// Each pair holds the French text first and the English second; `in(language)` picks one of them.
constexpr TextPair kPeriod = {"Période de calcul :", "Calculation period :"};
constexpr TextPair kFrom = {"Du ", "From "};
constexpr TextPair kTo = {"Au ", "To "};
constexpr TextPair kIncrement = {"Pas ", "Increment "};
constexpr TextPair kHighWater = {"P.M. : ", "H.W. : "};
constexpr TextPair kLowWater = {"B.M. : ", "L.W. : "};

const QString kLine = QStringLiteral("\n");

// The date and time text of `instant` in `zone`, as FormatDateTimeText formats it.
QString dateTimeTextOf(double instant, float zone, Language language) {
    return QString::fromStdString(FormatDateTimeText(instant, zone, language).dateTimeText);
}

// Pieces 10 to 12: the day's high and low waters.
Status writeExtremes(ExportPieceWriter& out, const HeightReportInputs& in,
                     const HeightReportExtremes& extremes, double day) {
    // No extremes are written, not even the closing blank line, when they are not asked for, when
    // the port has no harmonic constants, or when no callback was given (an empty std::function
    // tests false).
    if (!in.withExtremes || !in.hasHarmonicData || !extremes) {
        return success();
    }
    const Outcome<std::vector<TideEvent>> events = extremes(day);
    // The callback's error and detail pass up unchanged, and BuildHeightTableReport then returns
    // no pieces at all.
    if (!events) {
        return Status::failure(events.error(), events.detail());
    }
    for (const TideEvent& event : *events) {
        out.bold((event.isHigh ? kHighWater : kLowWater).in(in.language));
        out.plain(QString::fromStdString(FormatEventLine(event, in.heightUnitFactor, in.language)) +
                  kLine);
    }
    // A blank line separates the day's extremes from its first value line.
    out.plain(kLine);
    return success();
}

} // namespace height_table_export
} // namespace

Outcome<ExportPieces> BuildHeightTableReport(const HeightReportInputs& in, const HeightTable& table,
                                             const HeightReportExtremes& extremes,
                                             const HeightReportProgress& progress) {
    const Language language = in.language;
    // The decimal comma is used in French and the point in English, whereas the on-screen list
    // writes a comma in both languages.
    const QChar separator = language == Language::French ? QLatin1Char(',') : QLatin1Char('.');
    ExportPieceWriter out;
    out.add(in.portName.trimmed() + height_table_export::kLine + height_table_export::kLine,
            PieceSize::Title, true, true);
    out.add(height_table_export::kPeriod.in(language) + height_table_export::kLine,
            PieceSize::Title, true, false);
    out.bold(height_table_export::kFrom.in(language));
    out.plain(height_table_export::dateTimeTextOf(table.start, in.displayZone, language) +
              height_table_export::kLine);
    out.bold(height_table_export::kTo.in(language));
    // The end is start + hours/24 days; for example, 36 hours gives start + 1.5.
    out.plain(height_table_export::dateTimeTextOf(table.start + table.hours / 24.0, in.displayZone,
                                                  language) +
              height_table_export::kLine);
    out.bold(height_table_export::kIncrement.in(language));
    out.plain(heightIncrementText(in.increment, language).trimmed() + height_table_export::kLine +
              height_table_export::kLine);

    // The first date line is the day of the start's shown minute, whichever day the raw start
    // falls on.
    double currentDay = ShownDayOf(table.start);
    out.add(height_table_export::kLine + heightDateLine(currentDay, language) +
                height_table_export::kLine + height_table_export::kLine,
            PieceSize::Body, true, true);
    // The start day's extremes come right under its date line, before its first value.
    if (Status written = height_table_export::writeExtremes(out, in, extremes, currentDay);
        !written) {
        return Outcome<ExportPieces>::failure(written.error(), written.detail());
    }

    // With a step of at least 1 the loop always advances; an increment of 0 writes every minute.
    const int step = std::max(1, in.increment);
    const int total = table.minutes();
    const int size = static_cast<int>(table.heights.size());
    // The loop stops below hours x 60 and also at the end of `heights`, so a short vector ends the
    // report early; for 24 hours at 15 minutes, k runs 0 .. 1425, which gives 96 lines, and minute
    // 1440 is not written.
    for (int k = 0; k < total && k < size; k += step) {
        const double t = table.instantOf(k);
        const double day = ShownDayOf(t);
        // A date line appears only when a value's shown day differs from the last one written, so
        // a day on which no value falls gets no date line.
        if (day != currentDay) {
            currentDay = day;
            out.add(height_table_export::kLine + height_table_export::kLine +
                        heightDateLine(day, language) + height_table_export::kLine +
                        height_table_export::kLine,
                    PieceSize::Body, true, true);
            if (Status written = height_table_export::writeExtremes(out, in, extremes, day);
                !written) {
                return Outcome<ExportPieces>::failure(written.error(), written.detail());
            }
        }
        out.bold(QString::fromStdString(FormatTimeText(t, language)) + QStringLiteral("  : "));
        out.plain(heightValueText(table.heights[static_cast<std::size_t>(k)], in.heightUnitFactor,
                                  language, separator) +
                  height_table_export::kLine);
        // `k` is the minute of the line just written, not the number of lines written.
        if (progress) {
            progress(k, total);
        }
    }
    // This last call makes both numbers reach `total` even though the last k written lies below
    // it.
    if (progress) {
        progress(total, total);
    }
    return out.take();
}

} // namespace zephrune
