// What a click on the chart chose is what its run does, whatever changes before the run comes: a
// left click makes the port under the press active (found again by its key), a right click's
// control window works on the position under the press; a port no longer listed, or a chart no
// longer shown, changes nothing.
#include "app/chart_view_fixture.h"
#include "support/chart_points.h"
#include "support/qstring_print.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace zephrune::chart_view_testing {
namespace {

// The fixture's ports, listed on the regional chart but New York (3) and Hidden (4, filtered).
enum Port { Brest, LaRochelle, Arcachon, NewYork, Hidden };

TEST_F(ChartViewTest, ALeftClickMakesThePortUnderThePressActiveWhateverChangesBeforeItsRun) {
    const std::vector<ChartPort> original = view->ports();
    std::vector<ChartPort> reversed(original.rbegin(), original.rend());
    std::vector<ChartPort> replaced = original;
    replaced[LaRochelle].name = "Les Sables";
    replaced[LaRochelle].key = key("Les Sables", 2); // another port where La Rochelle stood
    struct Case {
        const char* what;
        int chart;                              // shown at the press
        Port press;                             // the port under the press
        std::function<void(ChartView&)> change; // made before the run comes
        int expected; // the port then active (its index after the change); -1: Brest stays
        bool placeMapsElsewhere; // the press's place picks another port after the change
    };
    const Case cases[] = {
        {"nothing changes", 2, LaRochelle, [](ChartView&) {}, LaRochelle, false},
        {"the world chart chosen", 2, LaRochelle, [](ChartView& v) { v.selectChart(1); },
         LaRochelle, true},
        {"the ports given again in another order", 2, LaRochelle,
         [&reversed](ChartView& v) { v.setPorts(reversed); }, 3, false},
        {"the port filtered out", 2, LaRochelle,
         [](ChartView& v) {
             v.showPorts({true, false, true, true, false});
         },
         -1, true},
        {"another port in its place", 2, LaRochelle,
         [&replaced](ChartView& v) { v.setPorts(replaced); }, -1, true},
        {"a chart where it is not listed", 1, NewYork, [](ChartView& v) { v.selectChart(2); }, -1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->setPorts(original);
        ASSERT_TRUE(view->selectChart(c.chart));
        view->setActivePort(Brest);
        ASSERT_TRUE(view->drawnFlags()[c.press]);
        QSignalSpy picked(view.get(), &ChartView::portPicked);
        const QPoint press = pixelOf(c.press) + QPoint(1, 0);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, press);
        ASSERT_TRUE(view->leftClickPending());
        c.change(*view);
        if (c.placeMapsElsewhere) {
            const int there = testing::nearestDrawnPort(*view, press);
            ASSERT_GE(there, 0);
            ASSERT_NE(view->ports()[static_cast<std::size_t>(there)].name, original[c.press].name);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->leftClickPending(); }, 5000));
        QCoreApplication::processEvents();
        if (c.expected < 0) {
            EXPECT_EQ(picked.count(), 0);
            EXPECT_EQ(view->activePort(), Brest);
        } else {
            ASSERT_EQ(picked.count(), 1);
            EXPECT_EQ(picked.at(0).at(0).toInt(), c.expected);
            EXPECT_EQ(view->activePort(), c.expected);
            EXPECT_EQ(view->ports()[static_cast<std::size_t>(c.expected)].name,
                      original[c.press].name);
        }
    }
}

TEST_F(ChartViewTest, ARightClickWorksOnThePositionUnderThePressOnItsOwnChart) {
    struct Case {
        const char* what;
        std::function<void(ChartView&)> change; // made before the run comes
        bool opens;                             // the control window opens
        bool moved; // the press's place lies over another position when the run comes
    };
    const Case cases[] = {
        {"nothing changes", [](ChartView&) {}, true, false},
        {"the regional chart drawn again about another centre",
         [this](ChartView& v) {
             ASSERT_TRUE(WriteChartView(index(), 2, 45.0f, 2.0f, 1.5f).ok());
             ASSERT_TRUE(v.selectChart(2));
         },
         true, true},
        {"the world chart chosen", [](ChartView& v) { v.selectChart(1); }, false, true},
    };
    const MapChart regional = readChart(index(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteChartView(index(), 2, regional.CentreLatitude, regional.CentreLongitude,
                                   regional.ZoomFactor)
                        .ok());
        ASSERT_TRUE(view->selectChart(2));
        const MapChart before = readChart(index(), 2);
        const MapChart worldBefore = readChart(index(), 1);
        int opened = 0;
        answer = [&](ChartControlWindow& w) {
            ++opened;
            w.button(ChartCommand::Centre)->click();
        };
        // Between Brest and Arcachon, inside the regional chart.
        const QPoint press((pixelOf(Brest).x() + pixelOf(Arcachon).x()) / 2,
                           (pixelOf(Brest).y() + pixelOf(Arcachon).y()) / 2);
        const QPointF twips = QPointF(press) * kTwipsPerPixel;
        const LatLon underThePress = view->transform()->PictureToLatLon(twips.x(), twips.y());
        QTest::mouseClick(view.get(), Qt::RightButton, {}, press);
        ASSERT_TRUE(view->rightClickPending());
        c.change(*view);
        if (c.moved) {
            const LatLon now = view->transform()->PictureToLatLon(twips.x(), twips.y());
            ASSERT_GT(std::fabs(now.latitude - underThePress.latitude) +
                          std::fabs(now.longitude - underThePress.longitude),
                      0.5);
        }
        ASSERT_TRUE(rightClickRan());
        if (!c.opens) {
            EXPECT_EQ(opened, 0);
            EXPECT_EQ(readChart(index(), 2).CentreLatitude, before.CentreLatitude);
            EXPECT_EQ(readChart(index(), 1).CentreLatitude, worldBefore.CentreLatitude);
            EXPECT_EQ(readChart(index(), 1).CentreLongitude, worldBefore.CentreLongitude);
            continue;
        }
        ASSERT_EQ(opened, 1);
        // Centred where the press was on the chart as it stood then, kept single precision.
        const MapChart after = readChart(index(), 2);
        EXPECT_EQ(after.CentreLatitude, static_cast<float>(underThePress.latitude));
        EXPECT_EQ(after.CentreLongitude, static_cast<float>(underThePress.longitude));
    }
}

} // namespace
} // namespace zephrune::chart_view_testing
