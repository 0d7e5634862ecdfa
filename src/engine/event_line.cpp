#include "engine/event_line.h"

#include "engine/texts.h"

namespace zephrune {

std::string FormatEventLine(const TideEvent& event, float heightUnitFactor, Language language) {
    std::string line = FormatTimeText(event.correctedTime, language) + " : " +
                       FormatHeightText(event.correctedHeight, heightUnitFactor, language);
    if (event.isHigh && event.coefficient != kNoCoefficient) {
        line += " : Coef " + FormatCoefficientText(event.coefficient);
    }
    return line;
}

std::vector<TideEvent> EventsListedOnDay(const TideEventList& list, double day) {
    std::vector<TideEvent> events;
    for (const TideEvent& event : list) {
        const double shownDay = ShownDayOf(event.correctedTime);
        if (shownDay > day) {
            break;
        }
        if (shownDay == day) {
            events.push_back(event);
        }
    }
    return events;
}

} // namespace zephrune
