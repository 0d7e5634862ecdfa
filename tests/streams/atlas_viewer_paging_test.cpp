// The atlas viewer's page and chart steps on atlases of several kinds (the shipped hourly sample,
// a half-hourly one, charts every 3 h whose slots overlap): a page step moves six slots in slot
// order, across the ends of the computed period too.
#include "atlas_viewer_fixture.h"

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
// enlarged view leaves with the page and keeps its chart on a chart step. A page step used to be
// cut short at the end of the period (one press in about forty on an hourly atlas).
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

} // namespace viewer_paging_test
} // namespace zephrune
