// One event, one time: the month page of the tide tables shows each high and low water at the
// minute the daily-tide window's list shows it. The dates are those where a page that dropped the
// seconds showed a minute earlier than the list: Brest on 13 and 24 December 2026, Bremerton
// (Puget Sound) on 10 and 21 January 2027, both from the shipped port databases.
#include "calculators/daily_graph_window.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/port_save.h"
#include "data/preferences.h"
#include "engine/calendar.h"
#include "engine/tide_table_layout.h"
#include "ports/prediction_method.h"
#include "support/shipped_port.h"
#include "support/shown_now.h"
#include "support/test_days.h"
#include "tables/tide_table_page.h"
#include "ui/scripted_services.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace zephrune {
namespace {

// "hh:mm" of every time of `texts` written as hours, `separator` and minutes.
QStringList timesIn(const QStringList& texts, const QString& separator) {
    const QRegularExpression time(QStringLiteral("(\\d\\d)") +
                                  QRegularExpression::escape(separator) +
                                  QStringLiteral("(\\d\\d)"));
    QStringList times;
    for (const QString& text : texts) {
        const QRegularExpressionMatch m = time.match(text);
        if (m.hasMatch()) {
            times << m.captured(1) + QLatin1Char(':') + m.captured(2);
        }
    }
    return times;
}

// The minute an event at `t` is shown at, counted here from its seconds: the seconds of the
// day, rounded half to even, and a minute more when the seconds of the minute are above 30.
QString expectedTime(double t, double day) {
    const double seconds = (t - day) * 86400.0;
    long minute = static_cast<long>(std::floor(seconds / 60.0));
    const double rest = seconds - 60.0 * static_cast<double>(minute);
    if (std::nearbyint(rest) > 30.0) {
        ++minute;
    }
    return QStringLiteral("%1:%2")
        .arg(minute / 60, 2, 10, QLatin1Char('0'))
        .arg(minute % 60, 2, 10, QLatin1Char('0'));
}

TEST(EventTimes, TheMonthPageShowsTheTimesOfTheDailyList) {
    struct Case {
        const char* port;
        int year;
        int month;
        std::vector<int> days;
    };
    const Case cases[] = {
        {"Brest", 2026, 12, {13, 24}},
        {"Bremerton, Sinclair Inlet, Port Orchard, Puget Sound, Washington", 2027, 1, {10, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        QTemporaryDir folder;
        ScriptedServices scripted;
        AppState state;
        ASSERT_NO_FATAL_FAILURE(
            testing::activateShippedPort(state, folder.path(), c.port, Language::French));

        TideTablePageTexts texts;
        const auto page = TideTablePage::compose(state, testing::shownNow(state),
                                                 testing::midnightOfDate(c.year, c.month, 1),
                                                 TideTablePageLayout::forPicture(), texts);
        ASSERT_TRUE(page.ok());
        int rounded = 0; // events whose seconds moved them into the next minute
        for (const int d : c.days) {
            const double day = testing::midnightOfDate(c.year, c.month, d);
            QStringList pageTexts;
            for (const auto& event : (*page)->tideTextsOfDay(d)) {
                pageTexts << event[1];
            }
            const QStringList pageTimes = timesIn(pageTexts, QStringLiteral(" h "));

            state.preferences.dailyPeriodLength = 1;
            state.dailyGraph.dailyGraphDate = day;
            DailyGraphWindow daily(state, scripted.services());
            daily.askRebuild();
            daily.activate();
            const QStringList dailyTimes = timesIn(daily.listLines(), QStringLiteral(" heures "));

            ASSERT_FALSE(pageTimes.isEmpty()) << d;
            EXPECT_EQ(pageTimes, dailyTimes) << "day " << d;

            // Both show the minute counted from the event's own time.
            QStringList expected;
            const TideEventList& events = *(*page)->month().events;
            for (const TideEvent& event : events) {
                if (event.correctedTime >= day && event.correctedTime < day + 1.0) {
                    expected << expectedTime(event.correctedTime, day);
                    const double seconds = (event.correctedTime - day) * 86400.0;
                    rounded += std::nearbyint(seconds - 60.0 * std::floor(seconds / 60.0)) > 30.0;
                }
            }
            EXPECT_EQ(pageTimes, expected) << "day " << d;
        }
        EXPECT_GT(rounded, 0); // the dates hold events the seconds move
    }
}

} // namespace
} // namespace zephrune
