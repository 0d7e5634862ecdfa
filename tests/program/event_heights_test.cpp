// One event, one height: the month page of the tide tables and the daily-tide window's list write
// each high and low water with the same hundredths, those of the height as the program holds it
// (a float in the display unit), its exact value rounded half to even. The reference here reads
// the exact decimal expansion of each float and rounds it on its digits, without any binary
// arithmetic of the program's.
#include "calculators/daily_graph_window.h"
#include "data/app_state.h"
#include "engine/calendar.h"
#include "engine/height_unit.h"
#include "engine/numeric.h"
#include "engine/texts.h"
#include "engine/tide_table_layout.h"
#include "engine/tide_table_month.h"
#include "support/exact_hundredths.h"
#include "support/qstring_print.h"
#include "support/shipped_port.h"
#include "support/shown_now.h"
#include "support/test_days.h"
#include "tables/tide_table_page.h"
#include "ui/scripted_services.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zephrune {
namespace {
namespace event_heights_test {

// A height as a text writes it: its sign and its hundredths, whatever the layout ("+  4,57  m",
// " -  0.40  ft", " 04,56 m", "-00,30 m").
struct WrittenHeight {
    bool found = false;
    bool negative = false;
    long hundredths = 0;
};

WrittenHeight writtenHeight(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("([-+]?)\\s*(\\d+)[.,](\\d\\d)\\s+(m|ft|fath)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) {
        return {};
    }
    return {true, m.captured(1) == QStringLiteral("-"),
            m.captured(2).toLong() * 100 + m.captured(3).toLong()};
}

// What a height text must show for `height`: its sign and the reference hundredths.
void expectWritten(const QString& text, float height, const std::string& where) {
    const WrittenHeight written = writtenHeight(text);
    ASSERT_TRUE(written.found) << where << ": " << text.toStdString();
    EXPECT_EQ(written.hundredths, testing::exactHundredths(height))
        << where << ": " << text.toStdString() << " for " << height;
    EXPECT_EQ(written.negative, height < 0.0f) << where << ": " << text.toStdString();
}

struct Sheets {
    QTemporaryDir folder;
    ScriptedServices scripted;
    AppState state;
};

std::shared_ptr<const TideTablePage> monthPage(AppState& state, int year, int month,
                                               Language language) {
    TideTablePageTexts texts;
    texts.language = language;
    texts.weekdayLanguage = language;
    const auto page = TideTablePage::compose(state, testing::shownNow(state),
                                             testing::midnightOfDate(year, month, 1),
                                             TideTablePageLayout::forPicture(), texts);
    EXPECT_TRUE(page.ok());
    return page.ok() ? page.value() : nullptr;
}

// The daily window on `day`, listing the period `length` (1 day, 30 the month).
std::unique_ptr<DailyGraphWindow> dailyWindow(Sheets& s, double day, int length) {
    s.state.preferences.dailyPeriodLength = static_cast<std::int16_t>(length);
    s.state.dailyGraph.dailyGraphDate = day;
    auto daily = std::make_unique<DailyGraphWindow>(s.state, s.scripted.services());
    daily->askRebuild();
    daily->activate();
    return daily;
}

// The list lines of the daily window that show a high or low water.
QStringList eventLines(const DailyGraphWindow& daily) {
    QStringList lines;
    for (const QString& line : daily.listLines()) {
        if (writtenHeight(line).found) {
            lines << line;
        }
    }
    return lines;
}

// Three events at which the page and the daily list write the same hundredths: those of the exact
// value held (the texts as printed).
TEST(EventHeights, ThePageAndTheDailyListWriteTheSameHundredths) {
    struct Case {
        const char* port;
        int year;
        int month;
        int day;
        float unit;
        Language language;
        const char* time;  // as the page writes it
        const char* page;  // the page's height text
        const char* daily; // the daily list's height text
    };
    const Case cases[] = {
        {"Deal Pier", 2027, 2, 12, 1.0f, Language::English, "02 : 14", " 06.07 m", "+  6.07  m"},
        {"Luderitz", 2027, 3, 19, 0.3048f, Language::French, "19 h 31", " 01,25 ft", "+  1,25  ft"},
        {"Santa Cruz, Monterey Bay, California", 2027, 11, 2, 1.0f, Language::French, "19 h 22",
         "-00,09 m", " -  0,09  m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        Sheets s;
        ASSERT_NO_FATAL_FAILURE(
            testing::activateShippedPort(s.state, s.folder.path(), c.port, c.language));
        s.state.preferences.heightUnitFactor = c.unit;
        const auto page = monthPage(s.state, c.year, c.month, c.language);
        ASSERT_TRUE(page);
        QString pageHeight;
        for (const auto& texts : page->tideTextsOfDay(c.day)) {
            if (texts[1] == QString::fromUtf8(c.time)) {
                pageHeight = texts[2];
            }
        }
        EXPECT_EQ(pageHeight, QString::fromUtf8(c.page));

        const auto daily = dailyWindow(s, testing::midnightOfDate(c.year, c.month, c.day), 1);
        QString dailyLine;
        const QString time =
            QString::fromUtf8(c.time).replace(QStringLiteral(" h "), QStringLiteral(" heures "));
        for (const QString& line : eventLines(*daily)) {
            if (line.contains(time)) {
                dailyLine = line;
            }
        }
        EXPECT_TRUE(dailyLine.contains(QString::fromUtf8(c.daily))) << dailyLine.toStdString();
    }
}

// Every high and low water of 2027 at five shipped ports, in metres, feet and fathoms: the month
// page (its first four events of each day) and the daily window's month list (every event) write
// each height with the reference hundredths of the float they hold.
TEST(EventHeights, EveryEventOfAYearReadsItsExactHundredths) {
    const char* const ports[] = {"Deal Pier", "Luderitz", "Santa Cruz, Monterey Bay, California",
                                 "Brest", "Thursday Island"};
    const float units[] = {1.0f, 0.3048f, 1.8288f};
    int pageHeights = 0;
    int dailyHeights = 0;
    int onTheEdge = 0; // events whose single-precision product x 100 rounds otherwise
    for (const char* port : ports) {
        Sheets s;
        ASSERT_NO_FATAL_FAILURE(
            testing::activateShippedPort(s.state, s.folder.path(), port, Language::English));
        for (const float unit : units) {
            s.state.preferences.heightUnitFactor = unit;
            for (int month = 1; month <= 12; ++month) {
                const std::string where = std::string(port) + " " + std::to_string(unit) + " " +
                                          std::to_string(month) + "/2027";
                const auto page = monthPage(s.state, 2027, month, Language::English);
                ASSERT_TRUE(page) << where;
                const TideTableMonth& m = page->month();
                for (int d = 1; d <= m.dayCount; ++d) {
                    const TideTableDay row =
                        TidesOfTableDay(*m.events, m.firstDay + (d - 1), m.hasHarmonicData);
                    const auto texts = page->tideTextsOfDay(d);
                    ASSERT_EQ(static_cast<int>(texts.size()), row.count) << where << " " << d;
                    for (int n = 0; n < row.count; ++n) {
                        const float height =
                            (*m.events)[row.events[static_cast<std::size_t>(n)]].correctedHeight;
                        expectWritten(texts[static_cast<std::size_t>(n)][2], height,
                                      where + " day " + std::to_string(d));
                        ++pageHeights;
                        const float product = std::fabs(height) * 100.0f;
                        onTheEdge += static_cast<long>(roundHalfEven(product)) !=
                                     testing::exactHundredths(height);
                    }
                }

                const auto daily = dailyWindow(s, m.firstDay, 30);
                const DailyPeriodBounds bounds = daily->periodBounds();
                std::vector<float> listed;
                for (const TideEvent& e : daily->extremes()) {
                    const double day = ShownDayOf(e.correctedTime);
                    if (day >= bounds.firstDay && day <= bounds.lastDay) {
                        listed.push_back(e.correctedHeight);
                    }
                }
                const QStringList lines = eventLines(*daily);
                ASSERT_EQ(static_cast<std::size_t>(lines.size()), listed.size()) << where;
                for (std::size_t i = 0; i < listed.size(); ++i) {
                    expectWritten(lines[static_cast<int>(i)], listed[i], where);
                    ++dailyHeights;
                }
            }
        }
    }
    // Every event of the year is listed (five ports, three units, about 700 a port a year);
    // the page leaves out only the fifth and later events of a day.
    EXPECT_GT(dailyHeights, 3 * 5 * 650);
    EXPECT_GT(pageHeights, dailyHeights * 9 / 10);
    // The walk meets heights that the single-precision product rounds to the other hundredth.
    EXPECT_GT(onTheEdge, 0);
}

} // namespace event_heights_test
} // namespace
} // namespace zephrune
