#pragma once

#include "engine/language.h"

#include <QString>

// The choices shared by the two tide-table runs (the printed year book and the picture files):
// the entries of their year list, the text of their month count, their zone label, and the first
// day of a month.
namespace zephrune {

// The years of the year list run from this one down to 1 (entry i is year 4700 - i).
inline constexpr int kAnnualFirstListedYear = 4700;

// A year list entry: four blanks and the digits, two more blanks for each digit a year below
// 1000 lacks ("    2026", "      999").
QString annualYearEntry(int year);

// " 1 mois", "12 mois"; " 1 month", " 2 months": a blank in front below 10.
QString annualMonthsText(int count, Language language);

// " U.T.C. + 01Heures 00Min" (French), " U.T.C. + 01 : 00" (English).
QString annualZoneLabel(float zone, Language language);

// The Julian day of the first day of `month` of `year` at midnight.
double firstDayOfMonth(int year, int month);

// The first day of the month `months` months after the month holding `day`.
double firstDayMonthsLater(double day, int months);

} // namespace zephrune
