#pragma once

#include "engine/day_sampling.h"
#include "engine/extremes.h"
#include "engine/language.h"
#include "engine/outcome.h"
#include "engine/tide_event_list.h"

#include <array>
#include <memory>
#include <string>

// One month of tide tables for a port: the month's days, its high and low waters, the rows of
// each day and the texts of the month page.
//
// Contract:
// - Days are Julian days of midnight in the display zone (fraction .5). A high or low water
//   belongs to the day of its shown minute (ShownDayOf, texts.h), as in every other list: the day
//   D when its corrected time t satisfies D <= t < D + 1, read 0.1 ms later as the times shown
//   are. A tide exactly at midnight is listed on the day it starts, never twice; one less than
//   0.1 ms before midnight opens the new day at "00 : 00".
// - Heights are in the display unit; times are Julian days of the display zone.
// - Nothing is kept between calls.
namespace zephrune {

// The most high and low waters a day row shows.
constexpr int kTidesPerTableDay = 4;

// The month of a page and its high and low waters.
struct TideTableMonth {
    double firstDay = 0.0; // day 1 at midnight
    double lastDay = 0.0;  // the last day at midnight
    int year = 0;
    int month = 1; // 1..12
    int dayCount = 0;
    SearchDays searchDays; // a day beyond each end of the month, in the constituent zone
    bool hasHarmonicData = false;
    // The period search with the subordinate corrections; empty for a port without harmonic data.
    std::unique_ptr<TideEventList> events;
};

// The month holding `dayInMonth` (any instant of it, display zone): first and last day, the
// search window, then the period search of the high and low waters with the corrections of a
// subordinate port. A port without harmonic data gets an empty list. Failures of the search
// (ListFull) are passed on.
Outcome<TideTableMonth> SetUpTideTableMonth(const DaySamplingInputs& inputs, double dayInMonth);

// The day of the month of row `row` (1 .. dayCount) of `month`: the calendar day of its date,
// firstDay + row - 1. The row itself in every month but October 1582, whose Thursday 4 (the
// Julian calendar's last day) is followed by Friday 15 (the Gregorian calendar's first): its 21
// rows are the days 1 to 4, then 15 to 31. 0 for a row outside the month.
int TableDayOfRow(const TideTableMonth& month, int row);

// The high and low waters of one day row.
struct TideTableDay {
    std::array<int, kTidesPerTableDay> events{}; // indexes into the month's list
    int count = 0;                               // shown, at most kTidesPerTableDay
    int total = 0; // the day's high and low waters, shown or not (0 without harmonic data)
    // The day has at least one high or low water (true for a port without harmonic data, whose
    // rows show no tides by design).
    bool hasTides = false;
    // The day has more high and low waters than its row shows: its row is marked.
    bool hasMoreThanShown() const { return total > count; }
};

// The events of `list` whose corrected time has its shown day (ShownDayOf, texts.h) at `day`, in
// list order, the first four; `total` counts them all.
TideTableDay TidesOfTableDay(const TideEventList& list, double day, bool hasHarmonicData);

// ---- Texts of the page -------------------------------------------------------------------------

// "P.M." / "B.M." in French, "H.W." / "L.W." in English.
std::string TableKindText(bool isHigh, Language language);

// The hours and minutes of a high or low water at its shown minute (ShownMinuteOf, texts.h, as
// every window shows it): "07 h 05" (French), "07 : 05"; 23:59:45 gives "24 h 00".
std::string TableTimeText(double time, Language language);

// The height to the hundredth (ShownHeightHundredths, texts.h, as every height text): a blank (or
// "-" below zero), at least two whole digits, the separator ("," French, "." English), two
// decimals, a blank and the unit ("m", "ft", "fath" for the factors 1, 0.3048, 1.8288 compared in
// single precision; nothing for another factor): " 04,56 m", "-00,30 m", " 04.56 m". Heights of
// 100 units and more keep all their whole digits (" 123,45 ft"). A height that is not a number
// gives "?".
std::string TableHeightText(float height, float heightUnitFactor, Language language);

// The coefficient of a high water as digits; empty for a low water or kNoCoefficient.
std::string TableCoefficientText(bool isHigh, int coefficient);

// The parts of a zone (hours east of Greenwich, a multiple of a quarter hour): "+ " or "- "
// (zero is "+ "), the whole hours and the minutes in two digits each.
struct TableZoneParts {
    std::string sign;
    std::string hours;
    std::string minutes;
};
TableZoneParts TableZonePartsOf(float zone);

// "U.T.C.+ 01Heures 00" (French), "U.T.C.+ 01 : 00" (English).
std::string TableZoneText(float zone, Language language);
// The zone as the file names write it, whatever the language: "U.T.C.- 03Heures 30".
std::string TableFileZoneText(float zone);

// Month names: French in lower case ("janvier" .. "décembre"), English capitalised ("January" ..
// "December"). `month` 1..12; anything else gives "".
std::string TableMonthName(int month, Language language);

// The heading: upper case of (port, "; ", month name, " ", year), a blank and the zone text. The
// year is written in four digits (zeros in front) when `fourDigitYear`.
std::string TableHeadingText(const std::string& portName, int month, int year, float zone,
                             Language language, bool fourDigitYear);

// The first three letters of the weekday name of a day: "lun" .. / "Mon" ..
std::string TableWeekdayText(double day, Language language);

// The day number of a day of the month (TableDayOfRow); days 1 to 9 with a blank on each side
// (" 9 ").
std::string TableDayNumberText(int day);

// Upper case of a UTF-8 text of Windows-1252 characters (accented letters included); other
// characters are kept.
std::string UpperCaseText(const std::string& text);

} // namespace zephrune
