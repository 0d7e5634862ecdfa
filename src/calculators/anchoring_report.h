#pragma once

#include "calculators/clipboard_text_export.h"
#include "engine/anchoring.h"
#include "engine/language.h"
#include "engine/outcome.h"
#include "engine/tide_event_list.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

// The anchoring report that the anchoring calculator puts on the clipboard: the inputs of the
// calculation, then by the ticked options the least initial depths, a summary of the period and a
// calendar of events day by day. It reads the results of the last calculation as they stand and
// computes only the high and low waters of each calendar day.
namespace zephrune {

// `AnchoringExportOptions`, true when ticked: 0 tide table, 1 clearance events, 2 afloat events,
// 3 covered events (the calendar); 4, 5, 6 least initial depths for clearance, afloat, covered;
// 7 minimum depth; 8 maximum depth; 9, 10, 11 first change of the clearance, afloat and covered
// state (the summary).
using AnchoringReportOptions = std::array<bool, 12>;

struct AnchoringReportInputs {
    Language language = Language::French;
    QString portName; // trimmed
    float displayZone = 0.0f;
    float heightUnitFactor = 1.0f;
    bool hasHarmonicData = true;
    bool asRichText = true; // the clipboard format; plain text signs the charted depth instead
    AnchoringReportOptions options{};
};

// The corrected high and low waters of a calendar day of the display zone (those whose shown minute
// lies on it), in time order: times of the display zone, heights in the display unit
// (CorrectedExtremesOfDay for the active port).
using AnchoringDayExtremes = std::function<Outcome<std::vector<TideEvent>>(double midnight)>;

// Told after each day of the calendar: the share of the days written, 0 .. 1.
using AnchoringReportProgress = std::function<void(double done)>;

// Lengths are written as the window writes them (anchoringReportLength, anchoring_texts.h).

// True when the report shows the progress panel: a calendar is written (an option 0 to 3 ticked)
// for a period of 6 days or more.
bool anchoringReportShowsProgress(int days, const AnchoringReportOptions& options);

// The report. Lines end with '\n'.
// - Header, always: the port name (title size, bold, underlined) and an empty line; "Période de
//   calcul :" / "Calculation Period :"; "Du " / "From " and the start, "Au " / "To " and the end
//   (date, time and zone); "Conditions initiales :" / "Initial Conditions :" with the initial
//   depth (a ground dry at the start, a depth of 0 or less, in the summary's words: "Profondeur :
//   les fonds découvrent de 0.53 m" / "Depth : ground dries 0.53 m"), the charted depth (underlined
//   when it is a drying height in rich text, signed in plain text), the draft and the clearance.
// - Least initial depths (options 4 to 6), the summary (options 7 to 11) with the extremes in the
//   present tense when they are at the start and the future tense otherwise, and the first change
//   of each kind or its whole-period sentence.
// - The calendar (options 0 to 3): from 6 days on a month heading on the first day and on each
//   first of a month; each day's date (bold, underlined), its high and low waters (option 0),
//   the standing text of each ticked kind that does not change that day, and a line per event of
//   a ticked kind. An event belongs to the day of its shown minute (ShownDayOf, engine/texts.h):
//   one at exactly midnight opens the new day at "00 : 00". The summary dates its instants the
//   same way. Events of unticked kinds still change the standing texts of later days.
// - A port without harmonic constants gets the header and the three standing texts of the start,
//   whatever the options.
ExportPieces BuildAnchoringReport(const AnchoringReportInputs& inputs,
                                  const AnchoringResult& result,
                                  const AnchoringDayExtremes& dayExtremes,
                                  const AnchoringReportProgress& progress = {});

} // namespace zephrune
