// The atlas viewer's page and chart steps on atlases of several kinds (the shipped hourly sample,
// a half-hourly one, charts every 3 h whose slots overlap): a page step moves six slots in slot
// order, across the ends of the computed period too, and no step shows a date the calendar does
// not take.
#include "atlas_viewer_fixture.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zephrune {
namespace viewer_paging_test {

// The same chart at the same minute: two builds of the period find a slot within seconds.
bool sameSlot(const ChartSlot& a, const ChartSlot& b) {
    return a.chart == b.chart && std::abs(a.time - b.time) * 1440.0 < 1.0;
}

// The index of `slot` in `line`, by the test's own comparison; -1 when they do not hold it.
int indexOf(const std::vector<ChartSlot>& line, const ChartSlot& slot) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (sameSlot(line[i], slot)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The calendar's first and last instants as Julian days (the viewer reads them in its zone):
// - 1 January 4700 BC (astronomical year -4699), Julian calendar, 00:00: Julian day 0 is the noon
//   of 1 January 4713 BC, and the thirteen Julian years 4713 to 4701 BC, four of them leap years
//   (4713, 4709, 4705, 4701 BC), hold 13 x 365 + 4 = 4749 days: -0.5 + 4749.
constexpr double kCalendarStart = 4748.5;
// - the end of 31 December 4700, Gregorian: the midnight that begins 1 January 4701, from Qt's own
//   proleptic Gregorian day numbers.
double calendarEnd() {
    return static_cast<double>(QDate(4701, 1, 1).toJulianDay()) - 0.5;
}

// Whether a slot's caption shows a minute the calendar takes: the caption shows the minute of the
// slot, seconds above 30 going to the next one.
bool showsADateBeforeTheEnd(const ChartSlot& slot) {
    return (calendarEnd() - slot.time) * 86400.0 >= 30.0 - 0.01;
}
bool showsADateFromTheStart(const ChartSlot& slot) {
    return (slot.time - kCalendarStart) * 86400.0 > -30.0 + 0.01;
}

// An atlas of the sample's pictures for `port`, charts at `offsets` hours from high water (none:
// the sample as shipped), shown in zone `zone`.
struct AtlasKind {
    const char* name;
    const char* port;
    std::vector<float> offsets;
    float zone;
};

std::vector<float> offsetsFrom(float first, float last, float step) {
    std::vector<float> offsets;
    for (float h = first; h <= last; h += step) {
        offsets.push_back(h);
    }
    return offsets;
}

const AtlasKind kSample{"the sample, hourly", "Brest", {}, 2.0f};
const AtlasKind kHalfHourly{"Brest half-hourly", "Brest", offsetsFrom(-6.0f, 6.0f, 0.5f), 1.0f};
const AtlasKind kThreeHourly{"Pensacola every 3 h", "Pensacola, Florida",
                             offsetsFrom(-12.0f, 12.0f, 3.0f), -6.0f};
const AtlasKind kFiveCharts{"Pensacola HW-6 to HW+6 by 3 h", "Pensacola, Florida",
                            offsetsFrom(-6.0f, 6.0f, 3.0f), -5.0f};

class AtlasPagingTest : public AtlasViewerTest {
protected:
    // Makes the atlas and opens the viewer on it at `start` (a Julian day in the atlas's zone),
    // chosen on the clock.
    void open(const AtlasKind& atlas, double start) {
        const auto sample =
            readChartCatalogue(kData + QStringLiteral("/Tidal Stream Maps/") + kAtlas);
        ASSERT_TRUE(sample.ok());
        std::vector<ChartCatalogueEntry> charts = *sample;
        if (!atlas.offsets.empty()) {
            charts.clear();
            for (std::size_t i = 0; i < atlas.offsets.size(); ++i) {
                ChartCatalogueEntry chart = (*sample)[i % sample->size()];
                chart.hoursFromHighWater = atlas.offsets[i];
                charts.push_back(chart);
            }
        }
        ASSERT_TRUE(writeAtlasCatalogue(m_root, {{kAtlas, QString::fromLatin1(atlas.port)}}).ok());
        ASSERT_TRUE(writeChartCatalogue(folder(), charts).ok());
        m_viewer.reset();
        m_state.preferences.streamSavedDisplayZone = atlas.zone;
        m_clockRunner = [start](double, float, QWidget*) { return std::optional<double>(start); };
        AtlasViewerWindow& v = viewer();
        ASSERT_TRUE(v.openAtlas(kAtlas));
        ASSERT_EQ(v.displayZone(), atlas.zone);
        v.chooseDate();
        ASSERT_TRUE(v.isShowingAtlas());
    }
    std::vector<ChartSlot> page() {
        const auto& line = viewer().chartSlots();
        const auto first = line.begin() + viewer().pageFirstSlot();
        return {first, first + kSlotsPerPage};
    }
    ChartSlot slotAt(int position) {
        return viewer().chartSlots()[static_cast<std::size_t>(viewer().pageFirstSlot() + position)];
    }
    // How many slots the last step moved the page, in slot order: from the page `before` to the
    // page on show.
    int movedFrom(const std::vector<ChartSlot>& before) {
        const int at = indexOf(viewer().chartSlots(), before.front());
        EXPECT_GE(at, 0) << "the page left was lost";
        return viewer().pageFirstSlot() - at;
    }
};

// Page after page, on and back, each page step followed by a chart step with the enlarged view
// open, until the period has been computed again three times: each page step shows the six slots
// that follow (or precede) the page left, in slot order, the period's end crossed or not; the
// enlarged view leaves with the page and keeps its chart on a chart step. A page step that meets
// the end of the period is not cut short there (one press in about forty on an hourly atlas meets
// it).
TEST_F(AtlasPagingTest, APageStepMovesSixSlotsInSlotOrderAcrossThePeriodsEnds) {
    struct Case {
        AtlasKind atlas;
        double start; // in the atlas's zone
    };
    const std::vector<Case> cases{
        {kSample, 2461212.5 + 9.0 / 24.0},      // 21 Jun 2026 09:00
        {kHalfHourly, 2461500.5 + 17.5 / 24.0}, // 5 Apr 2027 17:30
        {kThreeHourly, 2461348.5 + 6.0 / 24.0}, // 4 Nov 2026 06:00, slots overlapping
        {kFiveCharts, 2461539.5 + 14.0 / 24.0}, // 14 May 2027 14:00, slots overlapping
    };
    constexpr int kPeriodChanges = 3;
    for (const Case& c : cases) {
        for (const int direction : {1, -1}) {
            SCOPED_TRACE(std::string(c.atlas.name) + (direction > 0 ? ", on" : ", back"));
            open(c.atlas, c.start);
            AtlasViewerWindow& v = viewer();
            std::set<std::pair<int, long long>> seen;
            const auto unseen = [&seen](const ChartSlot& slot) {
                return seen.insert({slot.chart, std::llround(slot.time * 1440.0)}).second;
            };
            int periodChanges = 0;
            for (int press = 0; periodChanges < kPeriodChanges; ++press) {
                SCOPED_TRACE("press " + std::to_string(press));
                ASSERT_LT(press, 400) << "the period was not computed again";
                const ChartSlot periodFront = v.chartSlots().front();

                const std::vector<ChartSlot> before = page();
                v.showEnlarged(direction > 0 ? 5 : 0);
                v.pageBy(6 * direction);
                ASSERT_TRUE(v.isShowingAtlas());
                const int first = v.pageFirstSlot();
                const auto& line = v.chartSlots();
                ASSERT_GE(first - (direction > 0 ? kSlotsPerPage : 0), 0);
                ASSERT_LE(first + (direction > 0 ? 0 : kSlotsPerPage) + kSlotsPerPage,
                          static_cast<int>(line.size()));
                for (int p = 0; p < kSlotsPerPage; ++p) {
                    const int left = first + p - direction * kSlotsPerPage;
                    EXPECT_TRUE(sameSlot(line[static_cast<std::size_t>(left)],
                                         before[static_cast<std::size_t>(p)]))
                        << "position " << p << " of the page left is not " << direction * 6
                        << " slots away";
                    EXPECT_TRUE(unseen(slotAt(p))) << "position " << p << " shown before";
                }
                EXPECT_EQ(v.enlargedPosition(), -1);

                const int enlarged = direction > 0 ? 3 : 2;
                v.showEnlarged(enlarged);
                const ChartSlot enlargedSlot = slotAt(enlarged);
                const std::vector<ChartSlot> pageBefore = page();
                v.pageBy(direction);
                EXPECT_EQ(movedFrom(pageBefore), direction);
                EXPECT_EQ(v.enlargedPosition(), enlarged - direction);
                EXPECT_TRUE(sameSlot(slotAt(enlarged - direction), enlargedSlot));
                EXPECT_TRUE(unseen(slotAt(direction > 0 ? kSlotsPerPage - 1 : 0)));
                v.hideEnlarged();

                if (!sameSlot(v.chartSlots().front(), periodFront)) {
                    ++periodChanges;
                }
            }
        }
    }
}

// From the last days of 31 December 4700 on and the first days of 4700 BC (the calendar's
// first year) back, page or chart steps move whole steps while the page they show keeps within
// the calendar's dates, then as far as those dates allow, then no more; a step the other way
// moves a whole step again. The enlarged view keeps its chart while it stays on the page. The
// dates are those of the viewer's zone, whatever it is. A date chosen at a limit shows the page
// nearest it within the calendar, and no step goes further.
TEST_F(AtlasPagingTest, StepsStopAtTheCalendarsLimits) {
    struct Case {
        AtlasKind atlas;
        double start; // in the atlas's zone
        int step;
        bool atTheLimit = false; // the page of the start is the last one within the limit
    };
    const double end = calendarEnd();
    const std::vector<Case> cases{
        {kSample, end - 16.0, 6}, // from 16 Dec 4700 00:00
        {kSample, end - 2.3, 1},  // from 29 Dec 4700 16:48
        {kThreeHourly, end - 16.0 + 5.0 / 24.0, 6},
        {kThreeHourly, end - 2.6, 1},
        {kSample, kCalendarStart + 16.0, -6},
        {kSample, kCalendarStart + 2.5, -1},
        {kThreeHourly, kCalendarStart + 15.2, -6},
        {kFiveCharts, kCalendarStart + 2.1, -1},
        {kSample, end - 1.0 / 24.0, 6, true},             // 31 Dec 4700 23:00
        {kSample, kCalendarStart + 0.5 / 24.0, -1, true}, // 1 Jan 4700 BC 00:30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.atlas.name) + ", step " + std::to_string(c.step) + " from " +
                     std::to_string(c.start));
        open(c.atlas, c.start);
        AtlasViewerWindow& v = viewer();
        const auto withinTheCalendar = [&c](const ChartSlot& slot) {
            return c.step > 0 ? showsADateBeforeTheEnd(slot) : showsADateFromTheStart(slot);
        };
        bool cut = false; // a step moved less than a whole step
        int press = 0;
        for (;; ++press) {
            SCOPED_TRACE("press " + std::to_string(press));
            ASSERT_LT(press, 1000) << "the calendar's limit was never reached";
            const std::vector<ChartSlot> before = page();
            const int enlarged = c.step > 0 ? kSlotsPerPage - 1 : 0;
            v.showEnlarged(enlarged);
            const ChartSlot enlargedSlot = slotAt(enlarged);
            v.pageBy(c.step);
            ASSERT_TRUE(v.isShowingAtlas());
            const int moved = movedFrom(before);
            const int kept = enlarged - moved;
            if (kept >= 0 && kept < kSlotsPerPage) {
                EXPECT_EQ(v.enlargedPosition(), kept);
                EXPECT_TRUE(sameSlot(slotAt(kept), enlargedSlot));
            } else {
                EXPECT_EQ(v.enlargedPosition(), -1);
            }
            v.hideEnlarged();
            if (moved == 0) {
                break;
            }
            for (int p = 0; p < kSlotsPerPage; ++p) {
                EXPECT_TRUE(withinTheCalendar(slotAt(p))) << "position " << p;
            }
            EXPECT_FALSE(cut) << "a step moved after a cut step";
            if (moved != c.step) {
                EXPECT_LT(moved * c.step, c.step * c.step);
                EXPECT_GT(moved * c.step, 0);
                cut = true;
            }
        }
        EXPECT_EQ(press == 0, c.atTheLimit);
        // No further: the next slot is past the limit; pressing again changes nothing.
        const auto& line = v.chartSlots();
        const int next = v.pageFirstSlot() + (c.step > 0 ? kSlotsPerPage : -1);
        ASSERT_GE(next, 0);
        ASSERT_LT(next, static_cast<int>(line.size()));
        EXPECT_FALSE(withinTheCalendar(line[static_cast<std::size_t>(next)]));
        if (c.step > 0) {
            for (int p = 0; p < kSlotsPerPage; ++p) {
                EXPECT_FALSE(v.captionOf(p).contains(QStringLiteral("4701"))) << p;
            }
        }
        const std::vector<ChartSlot> last = page();
        v.pageBy(c.step);
        EXPECT_EQ(movedFrom(last), 0);
        // The other way, a whole step.
        v.pageBy(-c.step);
        EXPECT_EQ(movedFrom(last), -c.step);
    }
}

// A date chosen on the first or the last day the calendar takes, at its first and last hours and
// minutes, on atlases of every kind and zone: the first page shows six slots whose captions all
// keep within the calendar's dates (none of 1 January 4701, none before 1 January 4700 BC), and it
// is the page of the date moved no further than it must: at the end, the slot after the page is
// past the end (or the page holds the date); at the start, the slot before it is before the start
// (or the page holds the date). The same holds once the zone changes (the period computed again
// around the date in the new zone) and on the page of the current date.
TEST_F(AtlasPagingTest, TheFirstPageOfADateKeepsWithinTheCalendar) {
    const double end = calendarEnd();
    struct Edge {
        const char* name;
        double start; // in the atlas's zone
    };
    const std::vector<Edge> edges{
        {"1 Jan 4700 BC 00:00", kCalendarStart},
        {"1 Jan 4700 BC 00:30", kCalendarStart + 0.5 / 24.0},
        {"1 Jan 4700 BC 05:00", kCalendarStart + 5.0 / 24.0},
        {"1 Jan 4700 BC 23:59", kCalendarStart + 1439.0 / 1440.0},
        {"31 Dec 4700 00:00", end - 1.0},
        {"31 Dec 4700 19:00", end - 5.0 / 24.0},
        {"31 Dec 4700 23:00", end - 1.0 / 24.0},
        {"31 Dec 4700 23:59", end - 1.0 / 1440.0},
    };
    const auto keepsWithin = [this](const char* what) {
        SCOPED_TRACE(what);
        const auto& line = viewer().chartSlots();
        const int first = viewer().pageFirstSlot();
        ASSERT_GE(first, 0);
        ASSERT_LE(first + kSlotsPerPage, static_cast<int>(line.size()));
        for (int p = 0; p < kSlotsPerPage; ++p) {
            const ChartSlot slot = slotAt(p);
            EXPECT_TRUE(showsADateBeforeTheEnd(slot) && showsADateFromTheStart(slot))
                << "position " << p << ": " << viewer().captionOf(p).toStdString();
            EXPECT_FALSE(viewer().captionOf(p).contains(QStringLiteral("4701")));
        }
    };
    for (const AtlasKind& atlas : {kSample, kHalfHourly, kThreeHourly, kFiveCharts}) {
        for (const Edge& edge : edges) {
            SCOPED_TRACE(std::string(atlas.name) + ", " + edge.name);
            open(atlas, edge.start);
            AtlasViewerWindow& v = viewer();
            keepsWithin("the date chosen");
            // Moved no further than it must: the neighbouring slot on the side of the limit lies
            // past it, unless the page still holds the date.
            const auto& line = v.chartSlots();
            const int first = v.pageFirstSlot();
            const bool holdsTheDate = line[static_cast<std::size_t>(first)].time <= edge.start &&
                                      (first + kSlotsPerPage >= static_cast<int>(line.size()) ||
                                       edge.start < line[static_cast<std::size_t>(first + 1)].time);
            if (!holdsTheDate) {
                if (edge.start > end - 2.0) {
                    ASSERT_LT(first + kSlotsPerPage, static_cast<int>(line.size()));
                    EXPECT_FALSE(showsADateBeforeTheEnd(
                        line[static_cast<std::size_t>(first + kSlotsPerPage)]));
                } else {
                    ASSERT_GT(first, 0);
                    EXPECT_FALSE(showsADateFromTheStart(line[static_cast<std::size_t>(first - 1)]));
                }
            }
            // Another zone, half a day away: the same instant, its period computed again.
            const int entry =
                zoneListEntryOfZone(atlas.zone > 0.0f ? atlas.zone - 12.0f : atlas.zone + 12.0f);
            v.chooseZoneEntry(entry);
            ASSERT_TRUE(v.isShowingAtlas());
            keepsWithin("another zone");
        }
    }
    // The current date at the calendar's limits, in universal time (the viewer's zone 0): the
    // clock set from the Julian day (the Unix epoch is Julian day 2440587.5).
    for (const double now : {end - 0.5 / 24.0, kCalendarStart + 0.5 / 24.0}) {
        SCOPED_TRACE(std::to_string(now));
        m_services.clock.setUtc(QDateTime::fromMSecsSinceEpoch(
            std::llround((now - 2440587.5) * 86400000.0), QTimeZone::utc()));
        m_viewer.reset();
        m_state.preferences.streamSavedDisplayZone = 0.0f;
        AtlasViewerWindow& v = viewer();
        ASSERT_TRUE(v.openAtlas(kAtlas));
        ASSERT_TRUE(v.isShowingAtlas());
        keepsWithin("opened on the current date");
        v.showCurrentDate();
        keepsWithin("the current date");
    }
}

} // namespace viewer_paging_test
} // namespace zephrune
