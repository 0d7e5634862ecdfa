/*
 * Joins an event's corrected time and height into one text line, adding the coefficient only for a
 * high water that has one.
 */
#include "engine/event_line.h"

#include "engine/texts.h"

namespace zephrune {

std::string FormatEventLine(const TideEvent& event, float heightUnitFactor, Language language) {
    std::string line = FormatTimeText(event.correctedTime, language) + " : " +
                       FormatHeightText(event.correctedHeight, heightUnitFactor, language);
    // Low waters can carry a coefficient too, but the line never shows it.
    if (event.isHigh && event.coefficient != kNoCoefficient) {
        line += " : Coef " + FormatCoefficientText(event.coefficient);
    }
    return line;
}

} // namespace zephrune
