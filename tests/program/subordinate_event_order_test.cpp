// A subordinate port whose corrections bring a low water before the high water it followed at its
// main port, across midnight: Eagle Point, Galveston Bay (shipped Wxtide32 database), high waters
// 5 h 34 min and low waters 2 h 38 min after Galveston Pier 21. On Thursday 7 January 2027 the main
// port's high water of 18:27 and low water of 21:08 become Friday 00:01 and Thursday 23:46. The
// month page, the daily tide window's list of the day, and the lists that the water-height export,
// the sill report and the anchoring report read all give Thursday both low waters, in time order,
// as a direct harmonic sum at Galveston Pier 21 with the published differences gives them.
#include "calculators/daily_graph_window.h"
#include "data/app_state.h"
#include "engine/calendar.h"
#include "engine/height_table.h"
#include "engine/sill_calculation.h"
#include "engine/texts.h"
#include "engine/tide_table_layout.h"
#include "support/direct_harmonic_sum.h"
#include "support/qstring_print.h"
#include "support/shipped_port.h"
#include "support/shown_now.h"
#include "support/test_days.h"
#include "tables/tide_table_page.h"
#include "ui/scripted_services.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zephrune {
namespace {
namespace subordinate_event_order_test {

// The published time differences of Eagle Point on Galveston Pier 21, minutes.
constexpr double kHighWaterMinutes = 334.0;
constexpr double kLowWaterMinutes = 158.0;

struct Tide {
    bool isHigh = false;
    double time = 0.0; // display zone
};

// The extremes of the direct harmonic sum at the main port between `from` and `to` (a reading
// every minute, then a golden-section search between the neighbouring minutes), each moved by its
// published time difference, in time order.
std::vector<Tide> referenceTides(const ExtremesInputs& main, double from, double to) {
    const auto height = [&main](double t) { return testing::directHeightMm(main, t); };
    std::vector<Tide> tides;
    const double minute = 1.0 / 1440.0;
    double previous = height(from);
    double current = height(from + minute);
    for (double t = from + minute; t + minute < to; t += minute) {
        const double next = height(t + minute);
        const bool high = current > previous && current >= next;
        const bool low = current < previous && current <= next;
        if (high || low) {
            const double sign = high ? -1.0 : 1.0;
            double a = t - minute;
            double b = t + minute;
            const double g = (std::sqrt(5.0) - 1.0) / 2.0;
            for (int i = 0; i < 40; ++i) {
                const double x1 = b - g * (b - a);
                const double x2 = a + g * (b - a);
                if (sign * height(x1) < sign * height(x2)) {
                    b = x2;
                } else {
                    a = x1;
                }
            }
            const double at = 0.5 * (a + b);
            tides.push_back({high, at + (high ? kHighWaterMinutes : kLowWaterMinutes) * minute});
        }
        previous = current;
        current = next;
    }
    std::sort(tides.begin(), tides.end(),
              [](const Tide& x, const Tide& y) { return x.time < y.time; });
    return tides;
}

// "L.W. 23:46" of an event, as kind and shown minute.
std::string eventText(bool isHigh, double time) {
    return std::string(isHigh ? "H.W. " : "L.W. ") + FormatTimeText(time, Language::English);
}

std::vector<std::string> textsOf(const std::vector<TideEvent>& events) {
    std::vector<std::string> texts;
    for (const TideEvent& e : events) {
        texts.push_back(eventText(e.isHigh, e.correctedTime));
    }
    return texts;
}

TEST(SubordinateEventOrder, EaglePointsLowWaterBeforeMidnightIsInEveryListOfItsDay) {
    QTemporaryDir folder;
    ScriptedServices scripted;
    AppState state;
    ASSERT_NO_FATAL_FAILURE(testing::activateShippedPort(
        state, folder.path(), "Eagle Point, Galveston Bay, Texas (sub)", Language::English));
    const PortData& port = state.activePort.port;
    ASSERT_EQ(port.referenceName, "Galveston Pier 21, Galveston Channel, Texas");
    ASSERT_EQ(port.foreign.hwTimeMinutes, kHighWaterMinutes);
    ASSERT_EQ(port.foreign.lwTimeMinutes, kLowWaterMinutes);
    const DaySamplingInputs inputs = activePortSamplingInputs(state);
    const double thursday = testing::midnightOfDate(2027, 1, 7);

    // The reference: Thursday's tides and Friday's first, from the direct sum. Its minutes may
    // differ from the program's by a few (the program's curve interpolates each species through
    // the day); the kinds and days may not.
    const std::vector<Tide> reference =
        referenceTides(searchInputsOf(inputs), thursday - 0.5, thursday + 1.5);
    std::vector<Tide> referenceThursday;
    for (const Tide& tide : reference) {
        if (ShownDayOf(tide.time) == thursday) {
            referenceThursday.push_back(tide);
        }
    }
    ASSERT_EQ(referenceThursday.size(), 2u);
    EXPECT_FALSE(referenceThursday[0].isHigh);
    EXPECT_FALSE(referenceThursday[1].isHigh);
    EXPECT_NEAR((referenceThursday[1].time - thursday) * 1440.0, 23 * 60 + 46, 5.0);

    // The month page's row of the 7th, and its row of the 9th, which read
    // "H.W. 00 : 25 ... L.W. 00 : 10" while the list was in the main port's order.
    TideTablePageTexts texts;
    texts.language = Language::English;
    texts.weekdayLanguage = Language::English;
    const auto page =
        TideTablePage::compose(state, testing::shownNow(state), testing::midnightOfDate(2027, 1, 1),
                               TideTablePageLayout::forPicture(), texts);
    ASSERT_TRUE(page.ok());
    std::vector<std::string> pageThursday;
    for (const auto& cells : (*page)->tideTextsOfDay(7)) {
        pageThursday.push_back((cells[0] + QLatin1Char(' ') + cells[1]).toStdString());
    }
    EXPECT_EQ(pageThursday, (std::vector<std::string>{"L.W. 12 : 15", "L.W. 23 : 46"}));
    ASSERT_EQ(pageThursday.size(), referenceThursday.size());
    std::vector<std::string> pageSaturday;
    for (const auto& cells : (*page)->tideTextsOfDay(9)) {
        pageSaturday.push_back((cells[0] + QLatin1Char(' ') + cells[1]).toStdString());
    }
    ASSERT_GE(pageSaturday.size(), 2u);
    EXPECT_EQ(pageSaturday[0], "L.W. 00 : 10");
    EXPECT_EQ(pageSaturday[1], "H.W. 00 : 25");

    // The daily tide window's list of the day.
    state.preferences.dailyPeriodLength = 1;
    state.dailyGraph.dailyGraphDate = thursday;
    DailyGraphWindow daily(state, scripted.services());
    daily.askRebuild();
    daily.activate();
    std::vector<std::string> listed;
    for (const QString& line : daily.listLines()) {
        const QString bare = line.trimmed();
        if (bare.startsWith(QStringLiteral("H.W.")) || bare.startsWith(QStringLiteral("L.W."))) {
            listed.push_back(bare.left(12).toStdString());
        }
    }
    EXPECT_EQ(listed, pageThursday);
    EXPECT_EQ(textsOf(daily.chosenDayEvents()), pageThursday); // the picture's tide block

    // The lists the water-height export (and the anchoring report) and the sill report read.
    const auto heightExport = CorrectedExtremesOfDay(inputs, thursday);
    ASSERT_TRUE(heightExport.ok());
    EXPECT_EQ(textsOf(*heightExport), pageThursday);
    const auto sillReport = SillDayExtremes(inputs, thursday);
    ASSERT_TRUE(sillReport.ok());
    EXPECT_EQ(textsOf(*sillReport), pageThursday);
}

} // namespace subordinate_event_order_test
} // namespace
} // namespace zephrune
