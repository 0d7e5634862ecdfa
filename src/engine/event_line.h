#pragma once

#include "engine/language.h"
#include "engine/tide_event_list.h"

#include <string>
#include <vector>

// The line of a high or low water that the daily list, the text reports and the anchoring report
// give after the event's marker, and the events listed under a day.
namespace zephrune {

// The event's corrected time (FormatTimeText), " : ", its corrected height (FormatHeightText in
// the unit of `heightUnitFactor`) and, for a high water with a coefficient, " : Coef " and the
// coefficient (FormatCoefficientText): "08 heures 06 : +  4,57  m : Coef  95" /
// "08 : 06 : +  4.57  m : Coef  95". A low water, or a high water without a coefficient, ends
// after the height.
std::string FormatEventLine(const TideEvent& event, float heightUnitFactor, Language language);

// The events of `list` (in time order) listed under the display-zone day that starts at midnight
// `day`: those whose corrected time has its shown minute on that day (ShownDayOf, texts.h), in
// list order, the walk ending at the first one of a later day. 23:59:59.7 is the day's last event
// ("24 : 00"); an event at exactly `day` + 1 is the next day's first ("00 : 00").
std::vector<TideEvent> EventsListedOnDay(const TideEventList& list, double day);

} // namespace zephrune
