// A day of the month page shows four high and low waters; a day that has more is marked, and the
// page explains the mark. The days are counted here from the daily-tide window's list of the
// month, which lists every event: Thursday Island, January 2028, whose Friday 28th ends on a high
// water at 24:00 that the page's row has no room for.
//
// Every row of the page is numbered with its calendar day, in every month of the calendar, and on
// every output of the page: the printed year book and the tide-table pictures (which the viewer
// shows on the screen). October 1582 has 21 days: Thursday 4 October, the last day of the Julian
// calendar, is followed by Friday 15 October, the first of the Gregorian one. The days expected
// are the tests' own calendar's (support/civil_calendar.h).
#include "calculators/daily_graph_window.h"
#include "data/app_state.h"
#include "engine/calendar.h"
#include "engine/tide_table_layout.h"
#include "support/civil_calendar.h"
#include "support/picture_difference.h"
#include "support/program_as_shown.h"
#include "support/qstring_print.h"
#include "support/sanitizer_sweep.h"
#include "support/shipped_port.h"
#include "support/shown_now.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "support/tide_table_runs.h"
#include "tables/tide_table_page.h"
#include "ui/scripted_services.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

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

// The days of a month by the tests' own calendar: each one's weekday and day of the month.
std::vector<testing::CivilDate> civilDaysOfMonth(int year, int month) {
    std::vector<testing::CivilDate> days;
    for (long n = testing::dayNumberOfCivilDate(year, month, 1);; ++n) {
        const testing::CivilDate date = testing::civilDateOfDayNumber(n);
        if (date.month != month || date.year != year) {
            return days;
        }
        days.push_back(date);
    }
}

// The number a row shows for day `day` of the month: two digits, or one with a blank each side.
QString expectedNumberText(int day) {
    return day <= 9 ? QStringLiteral(" %1 ").arg(day) : QString::number(day);
}

// The first three letters of a weekday's name, as a row shows it.
QString expectedWeekdayText(int weekday, Language language) {
    return QString::fromStdString(testing::civilWeekdayName(weekday, language)).left(3);
}

// Every month of the calendar, from January 4700 BC to December AD 4700: the month has a row for
// each of its days in the order of their dates, each the day of the month of its date, and its
// weekday that date's. Only October 1582 has rows whose day is not their place (17 of them: its
// 15th to 31st on the rows 5 to 21). The page numbers its rows so, checked on every month of 1582
// and on every 997th month besides (a page's Moon cells cost some 40 ms a month).
TEST(MonthPageDays, EveryRowOfEveryMonthIsNumberedWithItsCalendarDay) {
    AppState state;
    testing::useTestPort(state, testing::TestPortKind::M2Only, 0.0f);
    state.activePort.hasHarmonicData = false; // no tide search: the days alone
    const ShownInputs shown = testing::shownNow(state);
    TideTablePageTexts texts;
    texts.language = Language::English;
    texts.weekdayLanguage = Language::English;
    int months = 0;
    int pages = 0;
    int renumbered = 0; // rows whose day is not their place
    const int monthCount = (kLastCalendarYear - kFirstCalendarYear + 1) * 12;
    for (int year = kFirstCalendarYear; year <= kLastCalendarYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int index = (year - kFirstCalendarYear) * 12 + month - 1;
            if (year != 1582 && !testing::inSweep(index, monthCount, 13)) {
                continue;
            }
            ++months;
            const std::vector<testing::CivilDate> days = civilDaysOfMonth(year, month);
            const double first =
                testing::midnightOfDayNumber(testing::dayNumberOfCivilDate(year, month, 1));
            // Any instant of the month gives it: its last noon here.
            const auto set = SetUpTideTableMonth(shown.sampling(), first + days.size() - 0.5);
            ASSERT_TRUE(set.ok()) << year << "-" << month;
            const TideTableMonth& m = *set;
            ASSERT_EQ(m.year, year);
            ASSERT_EQ(m.month, month);
            ASSERT_EQ(m.dayCount, static_cast<int>(days.size())) << year << "-" << month;
            ASSERT_EQ(m.firstDay, first) << year << "-" << month;
            for (int row = 1; row <= m.dayCount; ++row) {
                const testing::CivilDate& date = days[static_cast<std::size_t>(row - 1)];
                ASSERT_EQ(TableDayOfRow(m, row), date.day)
                    << year << "-" << month << " row " << row;
                ASSERT_EQ(QString::fromStdString(
                              TableWeekdayText(m.firstDay + (row - 1), Language::English)),
                          expectedWeekdayText(date.weekday, Language::English))
                    << year << "-" << month << " row " << row;
                renumbered += date.day != row;
            }
            EXPECT_EQ(TableDayOfRow(m, 0), 0);
            EXPECT_EQ(TableDayOfRow(m, m.dayCount + 1), 0);
            if (year != 1582 && index % 997 != 0) {
                continue;
            }
            ++pages;
            const auto page = TideTablePage::compose(state, shown, first,
                                                     TideTablePageLayout::forPicture(), texts);
            ASSERT_TRUE(page.ok()) << year << "-" << month;
            const TideTablePage& p = **page;
            ASSERT_EQ(p.month().dayCount, static_cast<int>(days.size()));
            for (int row = 1; row <= p.month().dayCount; ++row) {
                ASSERT_EQ(p.dayNumberText(row),
                          expectedNumberText(days[static_cast<std::size_t>(row - 1)].day))
                    << year << "-" << month << " row " << row;
            }
            EXPECT_TRUE(p.dayNumberText(0).isEmpty());
            EXPECT_TRUE(p.dayNumberText(p.month().dayCount + 1).isEmpty());
        }
    }
    EXPECT_GT(pages, 12);
    if (!testing::kUnderSanitizers) {
        EXPECT_EQ(months, monthCount);
        EXPECT_EQ(renumbered, 17);
    }
}

// What a run of the year book or of the pictures is asked for: `count` months from `month` of
// `year`.
struct MonthRun {
    int year;
    int month;
    int count;
};

// The runs the outputs are tried with: the twelve months of 1582, the first month the tide tables
// list, Februaries of a Julian leap year, of a Gregorian one and of a Gregorian common year that is
// a Julian leap year, and the last month of the calendar.
const MonthRun kOutputRuns[] = {
    {1582, 1, 12}, {1, 1, 1}, {1500, 2, 1}, {1600, 2, 1}, {1700, 2, 1}, {4700, 12, 1},
};

// The months of a run, in order.
std::vector<std::pair<int, int>> monthsOf(const MonthRun& r) {
    std::vector<std::pair<int, int>> months;
    int year = r.year;
    int month = r.month;
    for (int n = 0; n < r.count; ++n) {
        months.emplace_back(year, month);
        year += month == 12 ? 1 : 0;
        month = month == 12 ? 1 : month + 1;
    }
    return months;
}

void chooseRun(QDialog& dialog, const MonthRun& r) {
    testing::chooseMonths(dialog, r.year, r.month, r.count);
}

// The printed year book: on every page, each weekday is followed by its day's number (the page
// draws a row's weekday, then its number), in the order of the dates.
TEST(MonthPageDays, TheYearBookPrintsEveryRowWithItsCalendarDay) {
    for (const MonthRun& r : kOutputRuns) {
        SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month));
        testing::as_shown::Program run(HeightUnit::Metres);
        run.scripted.runDialog =
            testing::printingYearBook([&](QDialog& dialog) { chooseRun(dialog, r); });
        run.window->menuEntry(QStringLiteral("LaMareeATable"))->trigger();
        const std::vector<std::pair<int, int>> months = monthsOf(r);
        const auto jobs = run.printer.sentJobs();
        ASSERT_EQ(jobs.size(), months.size());
        for (std::size_t m = 0; m < months.size(); ++m) {
            const auto [year, month] = months[m];
            SCOPED_TRACE(jobs[m]->settings.documentName.toStdString());
            QStringList expected;
            for (const testing::CivilDate& date : civilDaysOfMonth(year, month)) {
                expected << expectedWeekdayText(date.weekday, Language::French)
                         << expectedNumberText(date.day);
            }
            QStringList printed;
            for (const RecordedSheet& sheet : jobs[m]->sheets) {
                for (std::size_t t = 0; t + 1 < sheet.texts.size(); ++t) {
                    for (int weekday = 0; weekday < 7; ++weekday) {
                        if (sheet.texts[t].text == expectedWeekdayText(weekday, Language::French)) {
                            printed << sheet.texts[t].text << sheet.texts[t + 1].text;
                        }
                    }
                }
            }
            EXPECT_EQ(printed, expected);
        }
    }
}

// Where the number of row `row` lies in the page picture: the lower half of the row's day label
// cell, in pixels (15 twips to a pixel), within the grid lines.
QRect numberCellOf(const TideTablePageLayout& l, int row) {
    const TableRect cell = l.cellOf(row, 0);
    const double left = (l.originX() + cell.x) / 15.0 + 2.0;
    const double top = (l.originY() + cell.y + cell.height / 2.0) / 15.0 + 2.0;
    return QRectF(left, top, cell.width / 15.0 - 4.0, cell.height / 2.0 / 15.0 - 4.0)
        .toAlignedRect();
}

// The numbers `days` of the rows of a month page alone, drawn where the page draws a row's number
// (centred in the day label column, in the lower half of the row, in bold Arial of round(14 s)
// points), in a white picture of `size` at 96 dpi.
QImage dayNumbersAlone(const std::vector<int>& days, QSize size) {
    const TideTablePageLayout l = TideTablePageLayout::forPicture();
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(1.0 / 15.0, 1.0 / 15.0);
    painter.translate(l.originX(), l.originY());
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(l.headingFontPoints() * 20);
    font.setBold(true);
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const double p = l.pitch();
    for (std::size_t n = 0; n < days.size(); ++n) {
        const int row = static_cast<int>(n) + 1;
        const QString number = expectedNumberText(days[n]);
        const double left =
            l.halfLeft(l.halfOfDay(row)) + (l.widths()[0] - metrics.horizontalAdvance(number)) / 2;
        const double top = p * l.rowOfDay(row) + (p / 2.0 - metrics.height()) / 2.0;
        painter.drawText(QPointF(left, top + metrics.ascent()), number);
    }
    painter.end();
    return image;
}

// The tide-table pictures: every row's number in the picture file is the drawing of its calendar
// day's number: fewer than one edge pixel in 20 differs (a JPEG's shades; none at quality 75),
// where the drawing of another number differs in more (one in 6 to nearly all).
TEST(MonthPageDays, ThePicturesShowEveryRowWithItsCalendarDay) {
    const TideTablePageLayout l = TideTablePageLayout::forPicture();
    for (const MonthRun& r : kOutputRuns) {
        SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month));
        testing::as_shown::Program run(HeightUnit::Metres);
        QTemporaryDir root;
        const QString tables = QDir(root.path()).filePath(QStringLiteral("Tide Tables"));
        ASSERT_TRUE(QDir().mkpath(tables));
        run.scripted.runDialog =
            testing::makingPictures(tables, [&](QDialog& dialog) { chooseRun(dialog, r); });
        run.window->menuEntry(QStringLiteral("CreationFichier"))->trigger();
        const std::vector<std::pair<int, int>> months = monthsOf(r);
        const QStringList names = QDir(tables).entryList(QDir::Files, QDir::Name);
        ASSERT_EQ(names.size(), static_cast<qsizetype>(months.size()));
        for (std::size_t m = 0; m < months.size(); ++m) {
            const auto [year, month] = months[m];
            SCOPED_TRACE(names[qsizetype(m)].toStdString());
            const QImage picture(QDir(tables).filePath(names[qsizetype(m)]));
            ASSERT_FALSE(picture.isNull());
            std::vector<int> days;
            std::vector<int> places; // each row's place in the month
            for (const testing::CivilDate& date : civilDaysOfMonth(year, month)) {
                days.push_back(date.day);
                places.push_back(static_cast<int>(places.size()) + 1);
            }
            const QImage expected =
                dayNumbersAlone(days, picture.size()).convertToFormat(picture.format());
            const QImage byPlace =
                dayNumbersAlone(places, picture.size()).convertToFormat(picture.format());
            for (int row = 1; row <= static_cast<int>(days.size()); ++row) {
                const QRect cell = numberCellOf(l, row);
                const testing::PictureDifference d =
                    testing::pictureDifference(picture.copy(cell), expected.copy(cell));
                ASSERT_GT(d.edgePixels, 0) << "row " << row;
                EXPECT_LE(d.differingOnEdge * 20, d.edgePixels)
                    << "row " << row << " (day " << days[std::size_t(row - 1)]
                    << "): " << d.differingOnEdge << " of " << d.edgePixels
                    << " edge pixels differ";
                if (days[std::size_t(row - 1)] != row) {
                    // The number of the row's place would be told from it.
                    const testing::PictureDifference other =
                        testing::pictureDifference(byPlace.copy(cell), expected.copy(cell));
                    EXPECT_GT(other.differingOnEdge * 20, other.edgePixels) << "row " << row;
                }
            }
        }
    }
}

} // namespace month_page_days_test
} // namespace
} // namespace zephrune
