#pragma once

#include "engine/anchoring.h"
#include "engine/height_list.h"
#include "engine/language.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The texts of the anchoring calculator: the items of its four lists, the depth in its title, the
// result lines and the day-by-day event list. No widgets: the window shows what these give.
//
// Lengths are metres unless said otherwise; u is the display unit's factor, exactly one of 1
// (" m"), 0.3048 (" ft") and 1.8288 (" fath"). Instants are Julian days on the display zone's
// clock; every date and time text is that of the display zone.
namespace zephrune {

// The lists. Draft and clearance share one list.
enum class AnchoringList { ChartedDepth, InitialDepth, DraftOrClearance };

// The values of a list in hundredths of the display unit, by steps of 5 (1/20 unit):
// - charted depth: from 100 a to 100 Int(100/u), a = Int(-10/u): -10 .. 100 m (2,201 items),
//   -33 .. 328 ft (7,221), -6 .. 54 fath (1,201);
// - initial depth: from 0 to 100 x (initialDepthTop rounded, half to even);
// - draft and clearance: from 0 while at most 1000/u rounded: 0 .. 10 m (201), 0 .. 32.80 ft
//   (657), 0 .. 5.45 fath (110).
struct AnchoringListRange {
    int first = 0; // hundredths
    int last = 0;  // hundredths
    int count() const { return (last - first) / 5 + 1; }
};
AnchoringListRange anchoringListRange(AnchoringList list, float unit, float initialDepthTop = 0.0f);

// The highest value of the initial-depth list, display units: 100/u + tideMaxHeight + 1.
float initialDepthListTop(float unit, float tideMaxHeight);

// The text of the item of `hundredths`: the digits with a point before the last two, two blanks
// for each integer digit fewer than the list's width (3; 4 for the initial depth in feet; 2 for
// draft and clearance), a blank and the unit text; the depths get "+" (>= 0) or " -" in front,
// draft and clearance four blanks. "+    0.00  m", " -  10.00  m", "+      0.00  ft",
// "    10.00  m".
QString anchoringItemText(AnchoringList list, int hundredths, float unit);
QStringList anchoringListItems(AnchoringList list, float unit, float initialDepthTop = 0.0f);

// The list's items as a grid of heights (engine/height_list.h): rising by 5 hundredths.
HeightListGrid anchoringListGrid(AnchoringList list, float unit, float initialDepthTop = 0.0f);

// The value of item `index` in metres: (first/100 + index/20) x u.
float anchoringItemValue(AnchoringList list, int index, float unit, float initialDepthTop = 0.0f);

// The length format of the window and its report, N(v): v / u in the hundredths every height text
// shows (ShownHeightHundredths: v / u in single precision, its exact value x 100 rounded half to
// even, so 0.025 m, held as 0.0250000004, reads 0.03), written with a point and two decimals in
// both languages, without a sign, then the unit suffix: 1.8 m in metres "1.80 m", in feet "5.91
// ft"; -0.4 m "0.40 m". The result labels, the title, the graph and the report write every length
// so; where a length may be negative its text says so beside it: a depth of 0 or less in words
// ("ground dries"), the charted depth signed or underlined as a drying height.
QString anchoringReportLength(float metres, float unit);

// The text a list shows for a value (metres) that may lie between its items: the value rounded to
// the hundredth of the unit as the report and the graph title write it (anchoringReportLength),
// signed and laid out as the list's items. An item's value gives that item's text; a depth of
// 5.3433 m gives "+    5.34  m", 1.8288 m in feet "+      6.00  ft".
QString anchoringValueText(AnchoringList list, float metres, float unit);

// A charted depth brought into the list's range: the first or last item's value in `unit` when its
// index would lie outside the list in every unit (below -6 fathoms or above +100 m: no choice in
// any unit gives it). A depth within the list of another unit is kept, so that a change of unit
// never moves it: 99 m in fathoms lies past the last item, 54 fathoms, and is kept. A value that is
// not a number gives the first item.
struct ChartedDepthCheck {
    float metres = 0.0f;
    bool clamped = false;
};
ChartedDepthCheck checkChartedDepth(float metres, float unit);

// A draft or a clearance as the calculator takes it, whatever the unit: one that is not a number
// or below 0 reads 0, one above the last item in metres (10 m) reads 10 m. A value between (9.99 m
// in fathoms, past the last item 5.45 fathoms) is kept.
float anchoringDraftOrClearanceInRange(float metres);

// The message that goes with a clamped charted depth, naming the first and last items of the list
// ("-  10.00" and "+100.00") and the unit word.
QString chartedDepthRangeMessage(float unit, Language language);

// The depth of the title: tideHeight + chartedDepth, 0 when negative, rounded to the hundredth of
// the unit and written as the report writes a length (anchoringReportLength): "3.46 m" for 3.457 m,
// "0.00 m".
QString anchoringDepthText(float tideHeight, float chartedDepth, float unit);

// The window title: the plain title, the title with the current depth, or (minimised) a blank and
// the depth alone, so the task bar shows it.
QString anchoringWindowTitle(Language language);
QString anchoringDepthTitle(const QString& depthText, bool minimised, Language language);

// "1 jour", "3 jours" / "1 day", "3 days".
QString anchoringDurationText(int days, Language language);

// Trimmed and column number texts of the results: the digits of n with a point before the last
// two ("3.45"); the column text has two blanks for each integer digit fewer than three.
QString hundredthsDigits(long n);
QString hundredthsColumnText(long n);

// The standing text of a kind in a state (true: above its level).
QString anchoringStandingText(AnchoringKind kind, bool above, Language language);

// One result line: a caption followed by a value.
struct AnchoringResultLine {
    QString first;
    QString second;
    bool secondUnderlined = false;
    bool settled =
        false; // no event and the kind above its level all period (Text, else EmphasisedText)
};

// The result labels of a calculation. The date of an instant is that of the day of its shown
// minute, as the event list gives it. Depths are rounded to the hundredth of the unit and written
// as the report writes them (anchoringReportLength), so the window and its export agree.
struct AnchoringResultTexts {
    AnchoringResultLine maximum;                    // greatest depth and its instant
    AnchoringResultLine minimum;                    // least depth and its instant
    std::array<QString, 3> leastInitialDepths;      // clearance, afloat, covered: " 12.50 m"
    std::array<AnchoringResultLine, 3> firstChange; // clearance, afloat, covered
};
AnchoringResultTexts anchoringResultTexts(const AnchoringResult& result, float unit,
                                          Language language);

// The days of a period as the event list and the report's calendar walk them: every calendar day
// from the one holding the start to the one holding the end of the period. An event belongs to
// the day of its shown minute (ShownDayOf, engine/texts.h): 23:59:59.7 to its own day at
// "24 : 00", exactly midnight to the new day at "00 : 00". Events past the end of the period
// belong to no day.
struct AnchoringDay {
    double midnight = 0.0;
    // By kind (clearance, afloat, covered): above its level as the day begins, after the events of
    // the earlier days.
    std::array<bool, 3> aboveAtStart{};
    // By kind: true when the kind has an event that day.
    std::array<bool, 3> changes{};
    std::vector<AnchoringEvent> events; // the day's events, time order
};
std::vector<AnchoringDay> anchoringDays(const AnchoringResult& result);

// The day-by-day event list: for each day of anchoringDays, its date in upper case, the standing
// texts of the kinds without an event that day, an empty line when some kinds have events and
// others not, and a line per event (leader text and time). Days are separated by an empty line.
QStringList anchoringEventList(const AnchoringResult& result, Language language);

// The heading of a day in the event list: the date text of its midnight in upper case.
QString anchoringDayHeading(double midnight, Language language);

} // namespace zephrune
