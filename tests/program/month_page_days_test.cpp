// A day of the month page shows four high and low waters; a day that has more is marked, and the
// page explains the mark. The days are counted here from the daily-tide window's list of the
// month, which lists every event: Thursday Island, January 2028, whose Friday 28th ends on a high
// water at 24:00 that the page's row has no room for.
#include "calculators/daily_graph_window.h"
#include "data/app_state.h"
#include "engine/calendar.h"
#include "engine/tide_table_layout.h"
#include "support/qstring_print.h"
#include "support/shipped_port.h"
#include "support/shown_now.h"
#include "support/test_days.h"
#include "tables/tide_table_page.h"
#include "ui/scripted_services.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace zephrune {
namespace {
namespace month_page_days_test {

TEST(MonthPageDays, ADayWithMoreTidesThanItsRowIsMarkedAndExplained) {
    struct Case {
        Language language;
        const char* lastTide; // the daily list's line of the 28th's fifth tide
        const char* noteStart;
    };
    const Case cases[] = {
        {Language::English, "H.W. 24 : 00 : +  1.35  m", "* This day has more than four"},
        {Language::French, "P.M. 24 heures 00 : +  1,35  m", "* Ce jour compte plus de quatre"},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        ScriptedServices scripted;
        AppState state;
        ASSERT_NO_FATAL_FAILURE(
            testing::activateShippedPort(state, folder.path(), "Thursday Island", c.language));

        // The daily window's month: the tides listed under each date line.
        state.preferences.dailyPeriodLength = 30;
        state.dailyGraph.dailyGraphDate = testing::midnightOfDate(2028, 1, 1);
        DailyGraphWindow daily(state, scripted.services());
        daily.askRebuild();
        daily.activate();
        std::map<int, QStringList> listed; // day of the month -> its tide lines
        int day = 0;
        for (const QString& line : daily.listLines()) {
            if (line.startsWith(QLatin1Char('-'))) {
                ++day; // a date line; the month lists every day in order
            } else if (line.contains(QLatin1String(" : ")) && day > 0) {
                listed[day] << line.trimmed();
            }
        }
        ASSERT_EQ(day, 31);
        ASSERT_EQ(listed[28].size(), 5);
        EXPECT_EQ(listed[28].last(), QString::fromUtf8(c.lastTide));

        TideTablePageTexts texts;
        texts.language = c.language;
        texts.weekdayLanguage = c.language;
        const auto page = TideTablePage::compose(state, testing::shownNow(state),
                                                 testing::midnightOfDate(2028, 1, 1),
                                                 TideTablePageLayout::forPicture(), texts);
        ASSERT_TRUE(page.ok());
        int marked = 0;
        for (int d = 1; d <= 31; ++d) {
            const int tides = static_cast<int>(listed[d].size());
            EXPECT_EQ((*page)->dayHasMoreTides(d), tides > 4) << d;
            EXPECT_EQ(static_cast<int>((*page)->tideTextsOfDay(d).size()), std::min(tides, 4)) << d;
            marked += tides > 4;
        }
        EXPECT_EQ(marked, 1); // the 28th, the only day of the month with five
        EXPECT_TRUE((*page)->moreTidesNote().startsWith(QString::fromUtf8(c.noteStart)))
            << (*page)->moreTidesNote().toStdString();
    }
}

} // namespace month_page_days_test
} // namespace
} // namespace zephrune
