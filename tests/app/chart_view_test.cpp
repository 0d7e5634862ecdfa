#include "app/chart_view.h"

#include "chart_view_fixture.h"

#include "app/chart_control_window.h"
#include "app/qt_password_prompt.h"
#include "data/colour_scheme.h"
#include "data/fes_grids.h"
#include "data/port_database.h"
#include "data/preferences.h"
#include "engine/numeric.h"
#include "platform/help_key.h"
#include "platform/scripted_message_service.h"
#include "support/pictures_for_a_look.h"
#include "ui/scripted_services.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <cmath>
#include <functional>

namespace zephrune {
namespace {

using namespace chart_view_testing;

TEST_F(ChartViewTest, RegionalChartShowsCoastAndPortsWherePlaced) {
    ASSERT_TRUE(view->selectChart(2));
    ASSERT_EQ(view->size(), QSize(504, 391));
    const QImage image = view->renderImage();
    testing::keepForALook(image, QStringLiteral("chart_regional_fixture.png"));
    const ChartColours colours;

    // The requested centre (47 N, 3 W) shows in the middle of the picture; longitudes are linear:
    // the chart's 14 degrees span the picture's width (fitted by width: 100 / ChartScale < Pw/Ph).
    const MercatorTransform& t = *view->transform();
    const double pw = 504 * 15.0, ph = 391 * 15.0;
    const double w = t.Width;
    ASSERT_NEAR(w, pw, 1e-9);
    const QPointF brest = view->portPoint(0);
    EXPECT_NEAR(brest.x(), pw / 2 + (3.0 - 4.495) / 14.0 * w, 0.5);
    // Vertical spacing of two ports follows the Mercator ordinate.
    const double perOrdinate = t.Height / (ordinate(52) - ordinate(42));
    EXPECT_NEAR(view->portPoint(2).y() - brest.y(),
                (ordinate(48.383) - ordinate(44.66)) * perOrdinate, 0.5);
    // (the re-centring shifts the latitude linearly in map y: within a few pixels)
    EXPECT_NEAR(brest.y(), ph / 2 - (ordinate(48.383) - ordinate(47)) * perOrdinate, 45.0);

    // Listed: the three ports of the region; New York is outside, "Hidden" filtered out.
    EXPECT_EQ(view->listedFlags(), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_TRUE(colourAround(image, pixelOf(0), colours.ports[0])); // BuiltInMainPort
    EXPECT_TRUE(colourAround(image, pixelOf(1), colours.ports[3])); // Wxtide32SubordinatePort
    EXPECT_TRUE(colourAround(image, pixelOf(2), colours.ports[4])); // OwnMainPort
    // Coastline drawn through the middle of the Brittany segment; chart fill elsewhere.
    const PicturePoint a = t.Place(48.0, 4.8), b = t.Place(48.7, 4.2);
    // a quarter of the way along (the Brest dot covers the middle)
    const QPointF mid((3 * a.x + b.x) / 60.0, (3 * a.y + b.y) / 60.0);
    EXPECT_TRUE(colourAround(image, mid, colours.coastline, 1));
    EXPECT_TRUE(near(image.pixelColor(250, 150), colours.chartFill));
}

TEST_F(ChartViewTest, WorldChartHasNoCorrectionAndShowsFarPorts) {
    ASSERT_TRUE(view->selectChart(1));
    const QImage image = view->renderImage();
    testing::keepForALook(image, QStringLiteral("chart_world_fixture.png"));
    const MercatorTransform& t = *view->transform();
    // Fitted by width: 360 degrees over 504 pixels, the requested centre in the middle.
    ASSERT_NEAR(t.Width, 504 * 15.0, 1e-9);
    const QPointF ny = view->portPoint(3);
    EXPECT_NEAR(ny.x(), 504 * 15.0 / 2 + (0.23787 - 74.0) / 360.0 * t.Width, 0.5);
    EXPECT_TRUE(view->listedFlags()[3]);
    EXPECT_TRUE(colourAround(image, pixelOf(3), ChartColours().ports[0]));
    // The equator line of the world coastline passes through the picture middle's row (+-1 px).
    const PicturePoint eq = t.Place(0, 0);
    EXPECT_TRUE(colourAround(image, QPointF(eq.x / 15, eq.y / 15), ChartColours().coastline));
}

// A port beyond every chart of the index (Alert, 82.49 N, above the world chart's 80 N) is
// listed on the world chart only, so that it can be chosen; it has no dot and no click finds it.
TEST_F(ChartViewTest, APortOutsideEveryChartIsListedOnTheWorldChartOnly) {
    view->setPorts({
        {"Brest", 48.383, 4.495, 1, true, true, {}},
        {"Alert", 82.49, 62.35, 1, true, true, {}},
        {"Alert filtered", 82.49, 62.35, 1, true, false, {}},
        {"Southern Ocean", -60.0, 0.0, 1, true, true, {}}, // on the world chart only
    });
    struct Case {
        int chart;
        float zoom;
        std::vector<bool> listed;
        std::vector<bool> drawn;
    };
    const Case cases[] = {
        {1, 1.0f, {true, true, false, true}, {true, false, false, true}},
        // Zoomed on Brittany: the southern port is held by the world chart, so it waits for the
        // view to come back; Alert, held by no chart, stays in the list.
        {1, 40.0f, {true, true, false, false}, {true, false, false, false}},
        {2, 1.0f, {true, false, false, false}, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(view->selectChart(c.chart));
        if (c.zoom != 1.0f) {
            ASSERT_TRUE(WriteChartView(index(), c.chart, 48.383f, 4.495f, c.zoom).ok());
            ASSERT_TRUE(view->selectChart(c.chart));
        }
        EXPECT_EQ(view->showPorts({true, true, false, true}), c.listed) << c.chart;
        EXPECT_EQ(view->drawnFlags(), c.drawn) << c.chart;
    }
    // The ring of an active port without a dot is not drawn, and a click at the top edge of the
    // world chart, nearest to where Alert would be, does not pick it.
    ASSERT_TRUE(WriteChartView(index(), 1, 0.18416f, 0.23787f, 1.0f).ok());
    ASSERT_TRUE(view->selectChart(1));
    view->setActivePort(1);
    QSignalSpy picked(view.get(), &ChartView::portPicked);
    const PicturePoint top = view->transform()->Place(80.0, 62.35);
    QTest::mouseClick(view.get(), Qt::LeftButton, {},
                      QPoint(static_cast<int>(top.x / 15), static_cast<int>(top.y / 15) + 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picked.count() == 1; }, 5000));
    EXPECT_NE(picked.at(0).at(0).toInt(), 1);
}

// A chart shown whole draws less than its bounds: at 504 x 391 pixels the world chart's picture
// reaches about 76.4 degrees of its 80, and a chart of Svalbard (76 N to 81 N, 5 E to 30 E), whose
// Mercator height overflows the picture by a quarter, about 76.7 N to 80.5 N (worked by hand
// from the Mercator ordinates). A port between a chart's drawn edge and its bound is drawn by no
// chart, so the world chart lists it as it lists a port beyond every chart; a port that the
// regional chart draws waits for it as before.
TEST_F(ChartViewTest, APortBeyondWhatEveryChartDrawsIsListedOnTheWorldChart) {
    writeIndex(index(), {
                            {"Monde    ", 80, 180, -80, -180, 0.18416f, 0.23787f, 1},
                            {"Gascogne ", 52, 10, 42, -4, 47, 3, 1},
                            {"Plat     ", 50, 10, 50, -4, 50, 3, 1}, // damaged: N == S
                            {"Svalbard ", 81, -5, 76, -30, 78.5f, -17.5f, 1},
                        });
    view->setPorts({
        {"Brest", 48.383, 4.495, 1, true, true, {}},
        {"Greenland Sea", 78.0, 30.0, 1, true, true, {}},   // world bounds only, above its picture
        {"Ross Sea", -78.0, 166.0, 1, true, true, {}},      // the same below
        {"Ny-Alesund", 78.93, -11.93, 1, true, true, {}},   // drawn by the Svalbard chart
        {"North Svalbard", 80.8, -15.0, 1, true, true, {}}, // in its bounds, above its picture
        {"Greenland Sea filtered", 78.0, 30.0, 1, true, false, {}},
    });
    ASSERT_TRUE(view->selectChart(1));
    ASSERT_EQ(view->size(), QSize(504, 391));
    struct Case {
        int chart;
        float zoom;
        std::vector<bool> listed;
    };
    const Case cases[] = {
        {1, 1.0f, {true, true, true, false, true, false}},
        // Zoomed on Brittany: the ports that no chart draws stay in the list.
        {1, 40.0f, {true, true, true, false, true, false}},
        {2, 1.0f, {true, false, false, false, false, false}},
        {4, 1.0f, {false, false, false, true, false, false}},
    };
    for (const Case& c : cases) {
        if (c.zoom != 1.0f) {
            ASSERT_TRUE(WriteChartView(index(), c.chart, 48.383f, 4.495f, c.zoom).ok());
        }
        ASSERT_TRUE(view->selectChart(c.chart));
        EXPECT_EQ(view->showPorts({true, true, true, true, true, false}), c.listed)
            << c.chart << " x" << c.zoom;
        // Only the ports of the visible chart have a dot.
        const std::vector<bool> drawn = view->drawnFlags();
        EXPECT_FALSE(drawn[1] || drawn[2] || drawn[4]) << c.chart << " x" << c.zoom;
    }
    // The whole Svalbard chart draws Ny-Alesund and not North Svalbard.
    ASSERT_TRUE(view->selectChart(4));
    EXPECT_TRUE(view->drawnFlags()[3]);
    EXPECT_FALSE(view->drawnFlags()[4]);
}

TEST_F(ChartViewTest, ClickOnADotMakesThatPortActive) {
    ASSERT_TRUE(view->selectChart(2));
    QSignalSpy picked(view.get(), &ChartView::portPicked);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, pixelOf(1) + QPoint(1, 0));
    // The port is made active once the mouse handler has returned.
    EXPECT_EQ(picked.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picked.count() == 1; }, 5000));
    EXPECT_EQ(picked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(view->activePort(), 1);
    // The ring is drawn around the active port.
    const QImage image = view->renderImage();
    const double ring = (ActivePortRingRadius(*view->transform()) + 25) / 15.0;
    EXPECT_TRUE(
        colourAround(image, QPointF(pixelOf(1)) + QPointF(ring, 0), ChartColours().ports[3]));

    // A click far from every port still picks the nearest listed one (Arcachon, bottom right).
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(500, 385));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picked.count() == 2; }, 5000));
    EXPECT_EQ(picked.last().at(0).toInt(), 2);
}

// The legend's colour of a port: main and subordinate ports of databases 1 to 4 in turn.
QColor legendColour(const ChartPort& port) {
    const int row = 2 * (port.database - 1) + (port.mainPort ? 0 : 1);
    return ChartColours().ports[static_cast<std::size_t>(row)];
}

// Ports laid out on a grid of the picture, well apart, each at its own fraction of a pixel, in
// the eight colours of the legend in turn.
std::vector<ChartPort> gridPorts(const MercatorTransform& t, QSize picture) {
    std::vector<ChartPort> ports;
    int n = 0;
    for (int y = 30; y + 30 < picture.height(); y += 47) {
        for (int x = 30; x + 30 < picture.width(); x += 53) {
            const double fx = (n % 7) / 7.0 + 0.03, fy = (n % 5) / 5.0 + 0.07;
            const LatLon at = t.PictureToLatLon((x + fx) * 15.0, (y + fy) * 15.0);
            ports.push_back({QString("P%1").arg(n),
                             at.latitude,
                             at.longitude,
                             1 + (n % 8) / 2,
                             n % 2 == 0,
                             true,
                             {}});
            ++n;
        }
    }
    return ports;
}

// The chart with each drawn dot as a circle at its own place: a filled circle with a one-pixel
// outline, without smoothing, in twips.
QImage circlesWhereThePortsLie(ChartView& view, double radius) {
    ChartDisplaySettings settings = view.displaySettings();
    const ChartDisplaySettings kept = settings;
    settings.showPortsOnMap = false;
    view.setDisplaySettings(settings);
    QImage image = view.renderImage();
    view.setDisplaySettings(kept);
    QPainter painter(&image);
    painter.scale(1.0 / 15.0, 1.0 / 15.0);
    for (std::size_t i = 0; i < view.ports().size(); ++i) {
        if (!view.drawnFlags()[i]) {
            continue;
        }
        const ChartPort& p = view.ports()[i];
        const QColor colour = legendColour(p);
        painter.setPen(QPen(colour, 0));
        painter.setBrush(colour);
        painter.drawEllipse(view.portPoint(static_cast<int>(i)), radius, radius);
    }
    return image;
}

// Each dot stands within half a pixel of its port's place with the size, colour and outline of a
// circle drawn there: it may differ from that circle only on its edge. No dot is lost, none has
// another port's colour, and a click on a dot picks its own port. On the world chart a dot is the
// smallest one; zoomed in it is larger.
TEST_F(ChartViewTest, EachDotLooksLikeItsCircleAndAClickOnItPicksItsPort) {
    struct Case {
        int chart;
        float zoom;
    };
    const Case cases[] = {{1, 1.0f}, {2, 1.0f}, {2, 4.0f}, {2, 40.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "chart " << c.chart << " zoom " << c.zoom);
        ASSERT_TRUE(WriteChartView(index(), c.chart, c.chart == 1 ? 0.18416f : 47.0f,
                                   c.chart == 1 ? 0.23787f : 3.0f, c.zoom)
                        .ok());
        ASSERT_TRUE(view->selectChart(c.chart));
        view->setPorts(gridPorts(*view->transform(), view->size()));
        const std::size_t count = view->ports().size();
        ASSERT_GE(count, 60u);
        ASSERT_EQ(view->drawnFlags(), std::vector<bool>(count, true));
        const double radius = std::max(PortDotRadius(*view->transform()), 15.0);
        const double r = radius / 15.0; // pixels
        ChartDisplaySettings noDots = view->displaySettings();
        noDots.showPortsOnMap = false;
        const ChartDisplaySettings withDots = view->displaySettings();
        view->setDisplaySettings(noDots);
        const QImage bare = view->renderImage();
        view->setDisplaySettings(withDots);
        const QImage circles = circlesWhereThePortsLie(*view, radius);
        const QImage dots = view->renderImage();

        std::vector<QPointF> centres;
        for (std::size_t i = 0; i < count; ++i) {
            centres.push_back(view->portPoint(static_cast<int>(i)) / 15.0);
        }
        // Every pixel that differs from the circles lies on a circle's edge.
        for (int y = 0; y < dots.height(); ++y) {
            for (int x = 0; x < dots.width(); ++x) {
                if (dots.pixel(x, y) == circles.pixel(x, y)) {
                    continue;
                }
                const QPointF mid(x + 0.5, y + 0.5);
                const bool onAnEdge = std::any_of(centres.begin(), centres.end(), [&](QPointF p) {
                    const double d = std::hypot(mid.x() - p.x(), mid.y() - p.y());
                    return d >= r - 1.5 && d <= r + 1.5;
                });
                ASSERT_TRUE(onAnEdge) << x << "," << y;
            }
        }
        // Per dot: its pixels (those that differ from the bare chart near it).
        const int box = static_cast<int>(std::ceil(r)) + 3;
        QSignalSpy picked(view.get(), &ChartView::portPicked);
        for (std::size_t i = 0; i < count; ++i) {
            const ChartPort& port = view->ports()[i];
            const QColor colour = legendColour(port);
            const QPointF centre = centres[i];
            int area = 0, circleArea = 0;
            QPointF sum(0, 0);
            for (int y = int(std::floor(centre.y())) - box; y <= int(centre.y()) + box; ++y) {
                for (int x = int(std::floor(centre.x())) - box; x <= int(centre.x()) + box; ++x) {
                    if (circles.pixel(x, y) != bare.pixel(x, y)) {
                        ++circleArea;
                    }
                    if (dots.pixel(x, y) == bare.pixel(x, y)) {
                        continue;
                    }
                    ++area;
                    sum += QPointF(x + 0.5, y + 0.5);
                    ASSERT_EQ(dots.pixelColor(x, y), colour) << i << " at " << x << "," << y;
                }
            }
            ASSERT_GT(area, 0) << "no dot for port " << i;
            const QPointF mean = sum / area;
            EXPECT_LE(std::abs(mean.x() - centre.x()), 0.5) << i;
            EXPECT_LE(std::abs(mean.y() - centre.y()), 0.5) << i;
            // As large as the circle but for a ring of edge pixels.
            EXPECT_LE(std::abs(area - circleArea), std::ceil(kTwoPi * r) + 2) << i;

            const QPoint onDot(int(std::floor(centre.x())), int(std::floor(centre.y())));
            ASSERT_EQ(dots.pixelColor(onDot), colour) << i;
            QTest::mouseClick(view.get(), Qt::LeftButton, {}, onDot);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return picked.count() == static_cast<int>(i) + 1; }, 5000));
            EXPECT_EQ(picked.last().at(0).toInt(), static_cast<int>(i));
        }
        view->setActivePort(-1);
    }
}

// The chart as the window shows it, at its place inside another widget, is the chart's own
// picture; on a picture of twice as many pixels each dot is the circle drawn where it lies.
TEST_F(ChartViewTest, DotsOnTheScreenAndOnAFinerPicture) {
    ASSERT_TRUE(view->selectChart(2));
    view->setPorts(gridPorts(*view->transform(), view->size()));
    const QImage own = view->renderImage();

    QWidget frame;
    frame.resize(view->width() + 60, view->height() + 40);
    ChartView inFrame(
        paths, scripted.services(), [] { return true; }, &frame);
    inFrame.move(37, 23);
    inFrame.setPorts(view->ports());
    ASSERT_TRUE(inFrame.selectChart(2));
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    const QImage shown = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(QRect(QPoint(37, 23), view->size())), own);

    const double radius = std::max(PortDotRadius(*view->transform()), 15.0);
    const auto finer = [&](bool dotsOn) {
        ChartDisplaySettings settings = view->displaySettings();
        settings.showPortsOnMap = dotsOn;
        view->setDisplaySettings(settings);
        QImage image(view->size() * 2, QImage::Format_RGB32);
        image.setDevicePixelRatio(2.0);
        QPainter painter(&image);
        view->paint(painter);
        return image;
    };
    QImage circles = finer(false);
    {
        QPainter painter(&circles);
        painter.scale(1.0 / 15.0, 1.0 / 15.0);
        for (std::size_t i = 0; i < view->ports().size(); ++i) {
            const ChartPort& p = view->ports()[i];
            const QColor colour = legendColour(p);
            painter.setPen(QPen(colour, 0));
            painter.setBrush(colour);
            painter.drawEllipse(view->portPoint(static_cast<int>(i)), radius, radius);
        }
    }
    EXPECT_EQ(finer(true), circles);
}

TEST_F(ChartViewTest, RingWithoutDotsAndNoRingForAnUnlistedPort) {
    ASSERT_TRUE(view->selectChart(2));
    const QColor wx = ChartColours().ports[3]; // La Rochelle: subordinate port of database 2
    const double ring = (ActivePortRingRadius(*view->transform()) + 25) / 15.0;
    ChartDisplaySettings noDots;
    noDots.showPortsOnMap = false;
    view->setDisplaySettings(noDots);
    view->setActivePort(1);
    QImage image = view->renderImage();
    EXPECT_FALSE(colourAround(image, pixelOf(1), wx));                            // no dot
    EXPECT_TRUE(colourAround(image, QPointF(pixelOf(1)) + QPointF(0, ring), wx)); // the ring
    // New York is not on this chart: no ring anywhere, nothing drawn in its colour.
    view->setActivePort(3);
    image = view->renderImage();
    const PicturePoint ny = view->transform()->Place(40.7, 74.0);
    EXPECT_FALSE(colourAround(image, QPointF(ny.x / 15, ny.y / 15), ChartColours().ports[0], 3));
    EXPECT_FALSE(colourAround(image, QPointF(pixelOf(1)) + QPointF(0, ring), wx));
}

TEST_F(ChartViewTest, DraggingTheLegendMovesItAndAsksForSaving) {
    ASSERT_TRUE(view->selectChart(2));
    ChartDisplaySettings settings;
    settings.showLegend = true;
    settings.legendPosition = QPointF(300, 300);
    view->setDisplaySettings(settings);
    QSignalSpy saved(view.get(), &ChartView::displaySettingsChanged);
    QSignalSpy picked(view.get(), &ChartView::portPicked);

    const QPoint grab(40, 40); // inside the box (20..301, 20..165 pixels)
    QTest::mousePress(view.get(), Qt::LeftButton, {}, grab);
    QTest::mouseMove(view.get(), grab + QPoint(30, 20));
    QTest::mouseMove(view.get(), grab + QPoint(60, 50));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, grab + QPoint(60, 50));
    // The place is saved once the mouse handler has returned.
    EXPECT_EQ(saved.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.count() >= 1; }, 5000));
    EXPECT_EQ(picked.count(), 0); // a press in the legend picks no port
    EXPECT_NEAR(view->displaySettings().legendPosition.x(), 300 + 60 * 15, 1e-3);
    EXPECT_NEAR(view->displaySettings().legendPosition.y(), 300 + 50 * 15, 1e-3);
    EXPECT_GE(saved.count(), 1);

    // Against the right edge the move ends and the box stays inside.
    const QPointF before = view->displaySettings().legendPosition;
    const QPoint inside = (before / 15).toPoint() + QPoint(10, 10);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, inside);
    QTest::mouseMove(view.get(), inside + QPoint(400, 0));
    QTest::mouseMove(view.get(), inside + QPoint(-20, 0));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, inside + QPoint(-20, 0));
    EXPECT_EQ(view->displaySettings().legendPosition, before);
    const QImage image = view->renderImage();
    testing::keepForALook(image, QStringLiteral("chart_legend_fixture.png"));
}

TEST_F(ChartViewTest, PointerNearAPortShowsItsName) {
    ASSERT_TRUE(view->selectChart(2));
    auto* label = view->findChild<QLabel*>("Label9");
    ASSERT_NE(label, nullptr);
    QTest::mouseMove(view.get(), pixelOf(0));
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->text().startsWith("Brest  48° 22,9' N  004° 29,"));
    EXPECT_TRUE(view->toolTip().isEmpty());
    // 20 pixels (300 twips) away: hidden.
    QTest::mouseMove(view.get(), pixelOf(0) + QPoint(0, 20));
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(view->toolTip().isEmpty());
    // Names switched off: never shown.
    ChartDisplaySettings off;
    off.showPortNamesOnHover = false;
    view->setDisplaySettings(off);
    QTest::mouseMove(view.get(), pixelOf(0));
    EXPECT_FALSE(label->isVisible());
}

// The chart owns its hint: while it shows none (a port's name is up), the picture frame it lies
// in shows none either, so that no hint covers the name.
TEST_F(ChartViewTest, NoHintFromTheFrameAroundWhileAPortNameShows) {
    QWidget frame;
    frame.setToolTip(QStringLiteral("frame hint"));
    frame.resize(view->size());
    view->setParent(&frame);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(view->selectChart(2));
    QTest::mouseMove(view.get(), pixelOf(0));
    ASSERT_TRUE(view->toolTip().isEmpty());
    QHelpEvent help(QEvent::ToolTip, pixelOf(0), view->mapToGlobal(pixelOf(0)));
    QApplication::sendEvent(view.get(), &help);
    const bool frameHintShown = QToolTip::isVisible() && QToolTip::text() == "frame hint";
    QToolTip::hideText();
    view->setParent(nullptr); // the fixture owns the view
    EXPECT_FALSE(frameHintShown);
}

// The name shows within 127 twips of a port's centre, not at 128 (positions below a pixel).
TEST_F(ChartViewTest, NameShowsWithin127TwipsNotAt128) {
    ASSERT_TRUE(view->selectChart(2));
    auto* label = view->findChild<QLabel*>("Label9");
    const auto moveTo = [&](QPointF twips) {
        const QPointF local = twips / 15.0;
        QMouseEvent move(QEvent::MouseMove, local, view->mapToGlobal(local), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &move);
    };
    const QPointF brest = view->portPoint(0);
    moveTo(brest + QPointF(0, 127));
    EXPECT_TRUE(label->isVisible());
    moveTo(brest + QPointF(0, 128));
    EXPECT_FALSE(label->isVisible());
}

TEST_F(ChartViewTest, PlainClickWithLegendShownSavesSettings) {
    ASSERT_TRUE(view->selectChart(2));
    ChartDisplaySettings settings;
    settings.showLegend = true;
    view->setDisplaySettings(settings);
    QSignalSpy saved(view.get(), &ChartView::displaySettingsChanged);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(400, 300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->leftClickPending(); }, 5000));
    EXPECT_EQ(saved.count(), 1);
    settings.showLegend = false;
    view->setDisplaySettings(settings);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(400, 300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->leftClickPending(); }, 5000));
    EXPECT_EQ(saved.count(), 1);
}

TEST(PortLabel, TextOfPositions) {
    EXPECT_EQ(portLabelText(" Port ", 47.5, 3.25), QString("Port  47° 30,0' N  003° 15,0' W"));
    EXPECT_EQ(portLabelText("Zero", 0, 0), QString("Zero  00° 00,0'     000° 00,0'     "));
    EXPECT_EQ(portLabelText("Sud", -33.75, -151.125), QString("Sud  33° 45,0' S  151° 07,5' E "));
    // tenths of minutes are cut, not rounded: 0.999 degree is 59.94 minutes
    EXPECT_EQ(portLabelText("Cut", 5.999, 0), QString("Cut  05° 59,9' N  000° 00,0'     "));
}

TEST_F(ChartViewTest, UnlockGestureAsksForThePasswordWhenOneIsSet) {
    ASSERT_TRUE(view->selectChart(2));
    QSignalSpy unlock(view.get(), &ChartView::unlockToggled);
    bool controlOpened = false;
    answer = [&](ChartControlWindow&) { controlOpened = true; };

    access.stored = MakePasswordDigest("Abc");
    prompt.queue(QString("abc")); // case counts
    QTest::mouseClick(view.get(), Qt::RightButton, Qt::ControlModifier | Qt::AltModifier,
                      QPoint(100, 100));
    ASSERT_TRUE(rightClickRan());
    EXPECT_EQ(unlock.count(), 0);
    prompt.queue(QString("Abc"));
    QTest::mouseClick(view.get(), Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier,
                      QPoint(100, 100));
    ASSERT_TRUE(rightClickRan());
    EXPECT_EQ(unlock.count(), 1);
    // Granted for the rest of the run: no more question.
    QTest::mouseClick(view.get(), Qt::RightButton, Qt::ControlModifier | Qt::AltModifier,
                      QPoint(100, 100));
    ASSERT_TRUE(rightClickRan());
    EXPECT_EQ(unlock.count(), 2);
    EXPECT_EQ(prompt.asked(), 2);
    EXPECT_FALSE(controlOpened);
    // Ctrl+Alt+Shift is an ordinary right click.
    QTest::mouseClick(view.get(), Qt::RightButton,
                      Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, QPoint(100, 100));
    ASSERT_TRUE(rightClickRan());
    EXPECT_TRUE(controlOpened);
    EXPECT_EQ(unlock.count(), 2);
}

TEST_F(ChartViewTest, DamagedChartIsToldAndNotDrawn) {
    ASSERT_TRUE(view->selectChart(2));
    EXPECT_FALSE(view->selectChart(3));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_TRUE(messages.requests()[0].text.contains("damaged"));
    EXPECT_EQ(view->currentChartIndex(), 2); // the chart shown stays
    EXPECT_FALSE(view->selectChart(9));
    EXPECT_EQ(messages.requests().size(), 2u);
}

TEST_F(ChartViewTest, ChooseChartForPortWritesTheChosenRecord) {
    EXPECT_EQ(view->pickChartForPort(0), 2); // Brest: the regional chart
    const MapChart chart = readChart(index(), 2);
    EXPECT_EQ(chart.CentreLatitude, 48.383f);
    EXPECT_EQ(chart.CentreLongitude, 4.495f);
    EXPECT_EQ(view->pickChartForPort(3), 1); // New York: the world chart
    const MapChart world = readChart(index(), 1);
    EXPECT_EQ(world.CentreLatitude, 0.18416f);
    EXPECT_EQ(world.CentreLongitude, 0.23787f);
    EXPECT_EQ(world.ZoomFactor, 1.0f);
}

TEST(ChartAdapters, PortListColoursAndSettings) {
    PortList list;
    PortListEntry a;
    a.name = "Main";
    a.latitude = 48.5f;
    a.longitude = -4.25f;
    a.database = PortDatabaseId::Wxtide32;
    a.kind = PortRecordKind::Main;
    PortListEntry b = a;
    b.name = "Sub";
    b.database = PortDatabaseId::Own;
    b.kind = PortRecordKind::FrenchSubordinate;
    b.listed = false;
    list.entries = {a, b};
    const std::vector<ChartPort> ports = chartPortsFrom(list);
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].name, QString("Main"));
    EXPECT_EQ(ports[0].longitude, -4.25);
    EXPECT_EQ(ports[0].database, 2);
    EXPECT_TRUE(ports[0].mainPort);
    EXPECT_FALSE(ports[1].mainPort);
    EXPECT_FALSE(ports[1].included);

    ColourTable table;
    table[ColourEntry::ChartPicture] = rgb(0, 50, 0);
    table[ColourEntry::Wxtide32SubordinatePort] = rgb(1, 2, 3); // subordinate ports of database 2
    table[ColourEntry::Coastline] = rgb(0, 0, 64);
    const ChartColours colours = chartColoursFrom(table);
    EXPECT_EQ(colours.background, QColor(0, 50, 0));
    EXPECT_EQ(colours.ports[3], QColor(1, 2, 3));
    EXPECT_EQ(colours.coastline, QColor(0, 0, 64));

    PreferencesState prefs;
    ChartDisplaySettings s = chartSettingsFrom(prefs);
    s.showLegend = true;
    s.legendPosition = QPointF(1200, 900);
    storeChartSettings(s, prefs);
    EXPECT_TRUE(prefs.showLegend);
    EXPECT_EQ(prefs.legendPosition[0], 1200.0f);
    EXPECT_EQ(prefs.legendPosition[1], 900.0f);
}

} // namespace
} // namespace zephrune
