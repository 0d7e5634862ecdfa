#pragma once

#include "calculators/clipboard_text_export.h"
#include "engine/height_table.h"
#include "engine/language.h"
#include "engine/outcome.h"
#include "engine/tide_event_list.h"

#include <QString>

#include <functional>
#include <vector>

// The text report of a height table, as the pieces the clipboard receives.
namespace zephrune {

struct HeightReportInputs {
    Language language = Language::French;
    QString portName; // trimmed in the report
    float displayZone = 0.0f;
    float heightUnitFactor = 1.0f;
    int increment = 15; // minutes, at least 1
    // Each day's high and low waters under its date (`HeightExportWithExtremes`).
    bool withExtremes = false;
    // A port without harmonic constants has no high and low waters to list.
    bool hasHarmonicData = true;
};

// The high and low waters listed under the display-zone day that starts at midnight `day` (those
// whose shown minute lies on that day), corrected, in order (CorrectedExtremesOfDay for the active
// port).
using HeightReportExtremes = std::function<Outcome<std::vector<TideEvent>>(double day)>;
// Told after each value line: minutes of the table written so far and in all (both reach the
// total at the end).
using HeightReportProgress = std::function<void(int written, int total)>;

// The report, pieces in order (T title size, B body size; "\n" ends a line):
//  1 port name, "\n\n" (T, bold, underlined); 2 "Période de calcul :" / "Calculation period :",
//  "\n" (T, bold); 3 "Du " / "From " (B, bold); 4 date and time text of the start with its zone,
//  "\n"; 5 "Au " / "To " (bold); 6 the same of the end, start + hours/24, "\n"; 7 "Pas " /
//  "Increment " (bold); 8 the increment text, "\n\n"; 9 "\n", the start day's upper-case date,
//  "\n\n" (bold, underlined); with extremes, under each day's date: 10 "P.M. : " / "H.W. : " or
//  "B.M. : " / "L.W. : " (bold) and 11 time, " : ", height and for a high water with a
//  coefficient " : Coef " and the coefficient, "\n", per extreme, then 12 "\n"; 13 "\n\n", the
//  upper-case date, "\n\n" (bold, underlined) before the first value of each later day (the day
//  of its shown minute, ShownDayOf in engine/texts.h); 14 the value's time text and "  : "
//  (bold); 15 its height as the list writes it but with the decimal comma in French and the point
//  in English, "\n". Values at the minutes of the list (k = 0, increment, .. below hours x 60).
//  Pieces of one format that follow each other are joined.
// Fails as `extremes` does; no report is then given.
Outcome<ExportPieces> BuildHeightTableReport(const HeightReportInputs& inputs,
                                             const HeightTable& table,
                                             const HeightReportExtremes& extremes,
                                             const HeightReportProgress& progress = {});

} // namespace zephrune
