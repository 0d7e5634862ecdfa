#pragma once

#include "engine/language.h"

#include <QString>

// The choices shared by the two tide-table runs (the printed year book and the picture files):
// their port and zone labels and the first day of a month. Their month range is the kit's
// `MonthRange`.
namespace zephrune {

struct AppState;
class ShownInputs;

// The port label of either run: the shown port as the port list names it now, trimmed; empty when
// it shows none or the port is no longer listed.
QString annualPortLabel(const ShownInputs& shown, const AppState& state);

// " U.T.C. + 01Heures 00Min" (French), " U.T.C. + 01 : 00" (English).
QString annualZoneLabel(float zone, Language language);

// The Julian day of the first day of `month` of `year` at midnight.
double firstDayOfMonth(int year, int month);

// The first day of the month `months` months after the month holding `day`.
double firstDayMonthsLater(double day, int months);

} // namespace zephrune
