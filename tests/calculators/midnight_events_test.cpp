#include "calculators/anchoring_report.h"
#include "calculators/anchoring_texts.h"
#include "calculators/daily_export.h"
#include "calculators/daily_tide_list.h"
#include "calculators/height_table_export.h"
#include "calculators/height_table_texts.h"
#include "calculators/sill_report.h"
#include "calculators/sill_results.h"
#include "engine/texts.h"
#include "engine/tide_table_month.h"
#include "support/qstring_print.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// An event just before, at and just after midnight, at a station of zone -9 on the night from
// Sunday 4 to Monday 5 April 2027: every list that groups events under dates gives it on one day
// only, with the date and the minute of the printed month page.
namespace zephrune {
namespace {
namespace midnight_events_test {

// Clock Julian days of the display zone. 5 April 2027 at 0 h is JD 2461500.5: 9,956 days after
// 1 January 2000 at 0 h (JD 2451544.5), a Monday since (2461500.5 + 0.5) mod 7 = 0.
constexpr double kSunday = 2461499.5;
constexpr double kMonday = 2461500.5;
constexpr double kSecond = 1.0 / 86400.0;
constexpr float kZone = -9.0f;
const QString kSundayDate = QStringLiteral("Sunday April, 4 2027");
const QString kMondayDate = QStringLiteral("Monday April, 5 2027");

struct Case {
    const char* name;
    double instant;
    double day;       // the day the month page lists it on
    const char* time; // its minute there, "07 : 05" as every English text writes it
};
const Case kCases[] = {
    {"23:59:59.7", kMonday - 0.3 * kSecond, kSunday, "24 : 00"},
    // 0.05 ms before midnight (the nearest instant is 40 microseconds before it): shown at the
    // new day's minute, so listed on the new day.
    {"23:59:59.99995", kMonday - 0.05e-3 * kSecond, kMonday, "00 : 00"},
    {"00:00:00.0", kMonday, kMonday, "00 : 00"},
    {"00:00:00.3", kMonday + 0.3 * kSecond, kMonday, "00 : 00"},
};

QString dateOf(double day) {
    return day == kSunday ? kSundayDate : kMondayDate;
}

// A high water of 4.57 m without coefficient at `instant`, alone in its list.
TideEventList highWaterAt(double instant) {
    TideEvent event;
    event.isHigh = true;
    event.time = event.correctedTime = instant;
    event.height = event.correctedHeight = 4.57f;
    TideEventList list;
    list.insert(0, event);
    return list;
}

// Where a list shows an event: the line that holds `marker`, and the date line above it (a line
// that reads one of the two dates, trimmed, without a leading "-", in any case).
struct Listing {
    QString date;
    QString line;
    friend bool operator==(const Listing&, const Listing&) = default;
};
std::ostream& operator<<(std::ostream& out, const Listing& listing) {
    return out << '{' << listing.date.toStdString() << ", " << listing.line.toStdString() << '}';
}

std::vector<Listing> listingsOf(const QStringList& lines, const QString& marker) {
    std::vector<Listing> found;
    QString date;
    for (const QString& line : lines) {
        QString bare = line.trimmed();
        if (bare.startsWith(QLatin1Char('-'))) {
            bare.remove(0, 1);
        }
        if (bare.compare(kSundayDate, Qt::CaseInsensitive) == 0) {
            date = kSundayDate;
        } else if (bare.compare(kMondayDate, Qt::CaseInsensitive) == 0) {
            date = kMondayDate;
        } else if (line.contains(marker)) {
            found.push_back({date, line.trimmed()});
        }
    }
    return found;
}

std::vector<Listing> listingsOf(const ExportPieces& pieces, const QString& marker) {
    return listingsOf(reportText(pieces).split(QLatin1Char('\n')), marker);
}

TEST(MidnightEvents, EveryListDatesAnEventOnTheDayAndAtTheMinuteOfTheMonthPage) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const TideEventList list = highWaterAt(c.instant);
        const QString date = dateOf(c.day);
        const QString time = QString::fromLatin1(c.time);
        const double otherDay = c.day == kSunday ? kMonday : kSunday;

        // The printed month page, the reference: the day's row holds it, at that minute.
        ASSERT_EQ(TidesOfTableDay(list, c.day, true).count, 1);
        ASSERT_EQ(TidesOfTableDay(list, otherDay, true).count, 0);
        ASSERT_EQ(TableTimeText(c.instant, Language::English), c.time);

        // The daily list of each day and its text export over both days.
        const std::vector<Listing> highWater = {
            {date, QStringLiteral("H.W. ") + time + QStringLiteral(" : +  4.57  m")}};
        const std::vector<Listing> reported = {
            {date, QStringLiteral("H.W. : ") + time + QStringLiteral(" : +  4.57  m")}};
        EXPECT_EQ(listingsOf(
                      FillDailyTideList(list, {c.day, c.day}, c.day, 1.0f, Language::English).lines,
                      QStringLiteral("H.W.")),
                  highWater);
        EXPECT_TRUE(listingsOf(FillDailyTideList(list, {otherDay, otherDay}, otherDay, 1.0f,
                                                 Language::English)
                                   .lines,
                               QStringLiteral("H.W."))
                        .empty());
        DailyTextReportInputs daily;
        daily.language = Language::English;
        daily.bounds = {kSunday, kMonday};
        daily.displayZone = kZone;
        daily.parts.sun = true;
        std::vector<double> skyDays;
        const DailySkyTexts sky = [&skyDays](CelestialBody, double midnight) {
            skyDays.push_back(midnight);
            return std::array<QString, 2>{QStringLiteral("06 : 00.0"), QStringLiteral("18 : 00.0")};
        };
        EXPECT_EQ(listingsOf(BuildDailyTideReport(daily, list, sky), QStringLiteral("H.W.")),
                  reported);
        EXPECT_EQ(skyDays, std::vector<double>{c.day}); // the sun of the day it is listed on

        // The height table's export with each day's high and low waters.
        HeightTable table;
        table.start = kSunday + 0.5;
        table.hours = 24;
        table.heights.assign(24 * 60 + 1, 3.0f);
        HeightReportInputs heights;
        heights.language = Language::English;
        heights.displayZone = kZone;
        heights.increment = 360;
        heights.withExtremes = true;
        const auto extremesOfDay = [&list](double day) -> Outcome<std::vector<TideEvent>> {
            return EventsListedOnDay(list, day);
        };
        const Outcome<ExportPieces> heightReport =
            BuildHeightTableReport(heights, table, extremesOfDay);
        ASSERT_TRUE(heightReport.ok());
        EXPECT_EQ(listingsOf(*heightReport, QStringLiteral("H.W.")), reported);

        // The sill: a crossing at the instant, its list and its report with the high waters.
        SillRun run;
        run.sampled = true;
        run.initialSide = SillSide::Below;
        run.crossings = {{c.instant, true}};
        const std::vector<SillDayResult> sillDays = SillResultsByDay(run, kSunday, 2);
        const std::vector<Listing> covered = {{date, QStringLiteral("Sill covered at : ") + time}};
        EXPECT_EQ(
            listingsOf(SillResultLines(sillDays, SillResultStyle::Sill, kZone, Language::English),
                       QStringLiteral("covered at")),
            covered);
        SillReportInputs sill;
        sill.language = Language::English;
        sill.displayZone = kZone;
        sill.withExtremes = true;
        for (const SillDayResult& day : sillDays) {
            sill.days.push_back({day, EventsListedOnDay(list, day.midnight)});
        }
        const ExportPieces sillReport = BuildSillReport(sill);
        EXPECT_EQ(listingsOf(sillReport, QStringLiteral("covered at")), covered);
        EXPECT_EQ(listingsOf(sillReport, QStringLiteral("H.W.")), reported);

        // Anchoring from Sunday 18:00 for a day: the clearance lost and the greatest depth at the
        // instant, in the event list, the result labels and the report.
        AnchoringResult anchoring;
        anchoring.start = kSunday + 0.75;
        anchoring.end = anchoring.start;
        anchoring.levels = {1.0f, 1.8f, 1.0f};
        anchoring.startTideHeight = 3.0f;
        anchoring.initialDepth = 4.0f;
        anchoring.startStates = AnchoringStartStates(3.0f, anchoring.levels);
        anchoring.maxDepth = 5.5f;
        anchoring.maxDepthTime = c.instant;
        anchoring.minDepth = 2.5f;
        anchoring.minDepthTime = kMonday + 0.5;
        anchoring.events = {{c.instant, AnchoringEventCode::ClearanceLost}};
        const QString listLeader = QStringLiteral("Risk of smelling the ground from.....");
        EXPECT_EQ(listingsOf(anchoringEventList(anchoring, Language::English), listLeader),
                  (std::vector<Listing>{{date, listLeader + time}}));
        const AnchoringResultTexts labels =
            anchoringResultTexts(anchoring, 1.0f, Language::English);
        EXPECT_EQ(labels.firstChange[0].second,
                  QStringLiteral(" from ") + date + QLatin1Char(' ') + time);
        EXPECT_TRUE(labels.maximum.first.startsWith(QStringLiteral("On ") + date +
                                                    QLatin1Char(' ') + time +
                                                    QStringLiteral(" the true depth")))
            << labels.maximum.first.toStdString();

        AnchoringReportInputs report;
        report.language = Language::English;
        report.portName = QStringLiteral("YOUNG BAY");
        report.displayZone = kZone;
        report.options = {true,  true,  false, false, false, false,
                          false, false, true,  true,  false, false};
        const ExportPieces anchoringReport = BuildAnchoringReport(report, anchoring, extremesOfDay);
        const QString calendarLeader = QStringLiteral("Risk of smelling the ground from ");
        EXPECT_EQ(listingsOf(anchoringReport, calendarLeader + time),
                  (std::vector<Listing>{{date, calendarLeader + time}}));
        EXPECT_EQ(listingsOf(anchoringReport, QStringLiteral("H.W.")), reported);
        const QString text = reportText(anchoringReport);
        EXPECT_TRUE(
            text.contains(calendarLeader + date + QLatin1Char(' ') + time + QStringLiteral(".\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("On ") + date + QLatin1Char(' ') + time +
                                  QStringLiteral(", The true depth will be 5.50 m")))
            << text.toStdString();
    }
}

// The height list's values: the one at midnight opens the new day, as its date line and its time
// "00 : 00" both say.
TEST(MidnightEvents, TheHeightListPutsTheValueAtMidnightUnderTheNewDay) {
    HeightTable table;
    table.start = kMonday - 2.0 / 24.0; // Sunday 22:00
    table.hours = 4;
    table.heights.assign(4 * 60 + 1, 3.0f);
    const QStringList lines = FillHeightList(table, 60, 1.0f, Language::English);
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], kSundayDate.toUpper());
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("23 : 00  : "))) << lines[3].toStdString();
    EXPECT_EQ(lines[5], kMondayDate.toUpper());
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("00 : 00  : "))) << lines[7].toStdString();
}

} // namespace midnight_events_test
} // namespace
} // namespace zephrune
