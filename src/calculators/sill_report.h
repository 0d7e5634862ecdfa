#pragma once

#include "calculators/clipboard_text_export.h"
#include "calculators/sill_results.h"
#include "engine/language.h"
#include "engine/sill_calculation.h"
#include "engine/tide_event_list.h"

#include <QString>

#include <vector>

// The text report of the sill and lock-gate calculator, as the pieces the clipboard receives.
namespace zephrune {

// One day of the report.
struct SillReportDay {
    SillDayResult result;            // its crossings, or the side of its water
    std::vector<TideEvent> extremes; // its corrected high and low waters (SillDayExtremes)
};

struct SillReportInputs {
    Language language = Language::French;
    QString portName;    // the port caption, trimmed here
    QString zoneCaption; // the zone caption ("U.T.C. + 01Heures 00Min"), trimmed here
    float heightUnitFactor = 1.0f;
    float displayZone = 0.0f;
    float sillHeightMetres = 0.0f; // the height the crossings were computed for
    SillResultStyle style = SillResultStyle::Sill;
    bool hasHarmonicData = true;
    // `SillExportOptions`: the day's high and low waters, the crossings (or the day's state).
    bool withExtremes = false;
    bool withCrossings = true;
    std::vector<SillReportDay> days; // every day of the period, in order
    // A port without harmonic constants: the side of its level (or corrected level).
    SillSide noTideSide = SillSide::Below;
};

// Months are headed from this many days on.
constexpr int kSillMonthHeadingDays = 8;

// The report. Title pieces (title size, bold): the port and zone captions joined by ", " and a
// line feed (underlined); "Seuil de " / "Sill drying height : "; the computed height
// (sillHeightValueText, underlined); the unit suffix and a line feed. Then, with harmonic
// constants, for each day: when the period has 8 days or more and the day starts the period or a
// new month, a line feed, the month's name and year and a line feed (title size, bold,
// underlined); a line feed, the day's date text and a line feed (body, bold, underlined); with
// the extremes, each as "P.M. : " / "H.W. : " or "B.M. : " / "L.W. : " in bold, then its time,
// " : ", its height and, for a high water with a coefficient, " : Coef " and the coefficient and
// a line feed, and a line feed in bold after them; with the crossings, each as its result text
// in bold then its time and a line feed, or for a day without crossing its state text and a line
// feed in bold. Without harmonic constants: after the title a line feed, "Marnage nul" / "No
// tide" and a line feed in bold, then a line feed and the state text of the level in bold.
ExportPieces BuildSillReport(const SillReportInputs& inputs);

} // namespace zephrune
