#pragma once

#include "engine/language.h"
#include "engine/tide_event_list.h"

#include <string>

// The line of a high or low water that the daily list, the text reports and the anchoring report
// give after the event's marker. (The events listed under a day: EventsListedOnDay, texts.h.)
namespace zephrune {

// The event's corrected time (FormatTimeText), " : ", its corrected height (FormatHeightText in
// the unit of `heightUnitFactor`) and, for a high water with a coefficient, " : Coef " and the
// coefficient (FormatCoefficientText): "08 heures 06 : +  4,57  m : Coef  95" /
// "08 : 06 : +  4.57  m : Coef  95". A low water, or a high water without a coefficient, ends
// after the height.
std::string FormatEventLine(const TideEvent& event, float heightUnitFactor, Language language);

} // namespace zephrune
