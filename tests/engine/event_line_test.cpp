#include "engine/event_line.h"

#include <gtest/gtest.h>

#include <string>

namespace zephrune {
namespace {

// Midnight starting 21 June 2026 as a clock Julian day: 2000-01-01 00:00 is JD 2451544.5 and
// 9,668 days separate the two dates.
constexpr double kJune21 = 2461212.5;

TEST(EventLine, TimeHeightAndTheCoefficientOfAHighWater) {
    struct Case {
        bool isHigh;
        int minutes; // after midnight
        float height;
        std::int16_t coefficient;
        float unit;
        Language language;
        const char* line;
    };
    const Case cases[] = {
        {true, 6 * 60 + 57, 6.39f, 73, 1.0f, Language::French,
         "06 heures 57 : +  6,39  m : Coef  73"},
        {true, 6 * 60 + 57, 6.39f, 73, 1.0f, Language::English, "06 : 57 : +  6.39  m : Coef  73"},
        {true, 22 * 60 + 55, 12.34f, 101, 1.0f, Language::French,
         "22 heures 55 : +12,34  m : Coef 101"},
        // A high water without a coefficient, and a low water, whatever it holds, end at the
        // height.
        {true, 8 * 60 + 6, 4.57f, kNoCoefficient, 1.0f, Language::English, "08 : 06 : +  4.57  m"},
        {false, 13 * 60 + 5, -0.4f, 73, 0.3048f, Language::English, "13 : 05 :  -  0.40  ft"},
        {false, 0, 0.05f, kNoCoefficient, 1.8288f, Language::French,
         "00 heures 00 : +  0,05  fath"},
    };
    for (const Case& c : cases) {
        TideEvent event;
        event.isHigh = c.isHigh;
        event.correctedTime = kJune21 + c.minutes / 1440.0;
        event.correctedHeight = c.height;
        event.coefficient = c.coefficient;
        // The reference port's time and height are not the line's.
        event.time = kJune21 + 0.5;
        event.height = 99.0;
        EXPECT_EQ(FormatEventLine(event, c.unit, c.language), std::string(c.line)) << c.line;
    }
}

} // namespace
} // namespace zephrune
