#include "engine/mercator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace zephrune {
namespace {

// The chart picture of the main window: 7566 x 5865 twips.
constexpr double kPw = 7566.0;
constexpr double kPh = 5865.0;

MapViewInput viewOf(ChartBounds b, double centreLat, double centreLon, double zoom = 1.0,
                    bool world = false) {
    MapViewInput in;
    in.bounds = b;
    in.ChartScale = ComputeMapScale(b);
    in.PictureWidth = kPw;
    in.PictureHeight = kPh;
    in.CentreLatitude = centreLat;
    in.CentreLongitude = centreLon;
    in.ChartZoom = zoom;
    in.IsWorldChart = world;
    return in;
}

// Mercator ordinate by the textbook form ln(tan(pi/4 + phi/2)), degrees in.
double textbookOrdinate(double degrees) {
    return std::log(std::tan(M_PI / 4.0 + degrees * M_PI / 360.0));
}

TEST(MercatorScale, WorkedCharts) {
    struct Case {
        ChartBounds b;
        double expected;
    };
    const Case cases[] = {
        // 100 * (20 / 30) / cos 50 deg
        {{60, 20, 40, -10}, 100.0 * (20.0 / 30.0) / std::cos(50.0 * M_PI / 180.0)},
        // spans 360 degrees: 2 * 100 * 160 / 360
        {{80, 180, -80, -180}, 2.0 * 100.0 * 160.0 / 360.0},
        // exactly 180 degrees of longitude: doubled
        {{10, 90, -10, -90}, 2.0 * 100.0 * 20.0 / 180.0},
        // 179.9 degrees: not doubled
        {{10, 90, -10, -89.9}, 100.0 * 20.0 / 179.9},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ComputeMapScale(c.b), c.expected, 1e-9) << c.b.North << " " << c.b.East;
    }
    EXPECT_NEAR(ComputeMapScale({60, 20, 40, -10}), 103.7, 0.05);
    EXPECT_NEAR(ComputeMapScale({80, 180, -80, -180}), 88.9, 0.05);
}

TEST(MercatorScale, OrdinateMatchesTextbookForm) {
    for (double lat : {-80.0, -45.0, -1.0, 0.0, 0.5, 30.0, 60.0, 84.0}) {
        EXPECT_NEAR(MercatorOrdinate(lat * kPi / 180.0), textbookOrdinate(lat), 1e-9) << lat;
    }
    EXPECT_EQ(MercatorOrdinate(0.0), 0.0);
}

TEST(MercatorTransform, LatitudeFiftyLiesBelowTheMiddleOfItsChart) {
    const MercatorTransform t = SetUpMercatorProjection(viewOf({60, 20, 40, -10}, 50, 5));
    // y(50) = ChartScale * (M(50) - M(60)) / (M(40) - M(60)), by hand about 57.3
    const double scale = ComputeMapScale({60, 20, 40, -10});
    const double expected = scale * (textbookOrdinate(50) - textbookOrdinate(60)) /
                            (textbookOrdinate(40) - textbookOrdinate(60));
    EXPECT_NEAR(t.MapY(50), expected, 1e-9);
    EXPECT_NEAR(t.MapY(50), 57.3, 0.1);
    EXPECT_GT(t.MapY(50), scale / 2.0);
    EXPECT_NEAR(t.MapY(60), 0.0, 1e-9);
    EXPECT_NEAR(t.MapY(40), scale, 1e-9);
    EXPECT_NEAR(t.MapX(20), 0.0, 1e-12);
    EXPECT_NEAR(t.MapX(-10), 100.0, 1e-12);
}

TEST(MercatorTransform, ZoomOneCoversThePicture) {
    const ChartBounds charts[] = {
        {60, 20, 40, -10}, {80, 180, -80, -180}, {52, 6, 42, -10}, {10, 90, -10, -90}};
    for (const ChartBounds& b : charts) {
        const MercatorTransform t = SetUpMercatorProjection(viewOf(b, 0, 0));
        const bool widthFits = t.Width == kPw && t.Height >= kPh;
        const bool heightFits = t.Height == kPh && t.Width >= kPw;
        EXPECT_TRUE(widthFits || heightFits) << b.North;
        EXPECT_NEAR(t.Height / t.Width, t.ChartScale / 100.0, 1e-12);
        EXPECT_DOUBLE_EQ(t.PixelsPerUnit, t.Width / 100.0);
    }
}

TEST(MercatorTransform, InverseUndoesForwardAndEquatorIsZero) {
    const MercatorTransform t =
        SetUpMercatorProjection(viewOf({60, 20, -30, -10}, 12.5, 3.25, 2.25));
    for (const LatLon p : {LatLon{47.5, 3.25}, LatLon{-20, 15}, LatLon{0, 0}, LatLon{59, -9}}) {
        const PicturePoint px = t.Place(p.latitude, p.longitude);
        const LatLon back = t.PictureToLatLon(px.x, px.y);
        EXPECT_NEAR(back.latitude, p.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, p.longitude, 1e-9);
    }
    // the map y equal to b is the equator
    EXPECT_EQ(t.MapToLatLon(50, t.ScaleB).latitude, 0.0);
    EXPECT_LT(t.ScaleA, 0.0);
}

TEST(MercatorTransform, FrameCornersFollowCentreAndZoom) {
    const MercatorTransform t = SetUpMercatorProjection(viewOf({60, 20, 40, -10}, 50, 5, 1.5));
    const PicturePoint nw = t.Place(60, 20);
    const PicturePoint se = t.Place(40, -10);
    EXPECT_NEAR(t.FrameLeft, nw.x, 1e-9);
    EXPECT_NEAR(t.FrameTop, nw.y, 1e-9);
    EXPECT_NEAR(t.FrameRight, se.x, 1e-9);
    EXPECT_NEAR(t.FrameBottom, se.y, 1e-9);
    EXPECT_NEAR(t.FrameRight - t.FrameLeft, 1.5 * t.Width, 1e-9);
    // the requested centre falls at (W/2, H/2)
    const PicturePoint c = t.Place(50, 5);
    EXPECT_NEAR(c.x, t.Width / 2.0, 1e-9);
    EXPECT_NEAR(c.y, t.Height / 2.0, 1e-9);
}

TEST(MercatorCentre, RequestedCentreShowsInTheMiddleOfThePicture) {
    struct Case {
        ChartBounds b;
        double lat, lon, zoom;
    };
    // A wide chart (H > Ph after fitting by width) and a tall one (W > Pw).
    const Case cases[] = {{{52, 6, 42, -10}, 47.5, 3.25, 3.375},
                          {{60, 20, 40, -10}, 50.0, 5.0, 2.25},
                          {{70, 40, 10, -50}, 30.0, 10.0, 1.5}};
    for (const Case& c : cases) {
        const MercatorTransform t = AdjustMapCentre(viewOf(c.b, c.lat, c.lon, c.zoom));
        const LatLon mid = t.PictureToLatLon(kPw / 2.0, kPh / 2.0);
        EXPECT_NEAR(mid.longitude, c.lon, 1e-4) << c.b.North;
        // the latitude shift is linear in map y, so it is close but not exact (Mercator spacing)
        EXPECT_NEAR(mid.latitude, c.lat, 0.2) << c.b.North;
        const MercatorTransform plain = SetUpMercatorProjection(viewOf(c.b, c.lat, c.lon, c.zoom));
        const LatLon plainMid = plain.PictureToLatLon(kPw / 2.0, kPh / 2.0);
        EXPECT_LE(std::fabs(mid.latitude - c.lat), std::fabs(plainMid.latitude - c.lat));
        // re-centring starts again from the requested centre: same result twice
        const MercatorTransform again = AdjustMapCentre(viewOf(c.b, c.lat, c.lon, c.zoom));
        EXPECT_EQ(again.CentreLatitude, t.CentreLatitude);
        EXPECT_EQ(again.CentreLongitude, t.CentreLongitude);
    }
}

TEST(MercatorCentre, ChartAcross180KeepsItsCentreOnItsSide) {
    // West edge 200 (160 deg E), east edge 100 (100 deg W): spans the 180-degree meridian.
    const ChartBounds pacific{40, 200, -10, 100};
    const MercatorTransform t = AdjustMapCentre(viewOf(pacific, 15, 190, 1.5));
    EXPECT_GT(t.CentreLongitude, t.bounds.East);
    EXPECT_LT(t.CentreLongitude, t.bounds.West);
    const LatLon mid = t.PictureToLatLon(kPw / 2.0, kPh / 2.0);
    EXPECT_NEAR(mid.longitude, 190.0, 1e-3);
    // A port at 170 deg E (-170) is tested and placed as 190.
    EXPECT_TRUE(ControlePointSurCarte(t, 15, -170));
    const PicturePoint p = t.Place(15, -170);
    const PicturePoint q = t.Place(15, 190);
    EXPECT_DOUBLE_EQ(p.x, q.x);
    EXPECT_NEAR(p.x, kPw / 2.0, 1.0);
    // On a chart west of the meridian, -170 is tested as -170: outside.
    const MercatorTransform atlantic = AdjustMapCentre(viewOf({60, 70, 0, 0}, 30, 35));
    EXPECT_FALSE(ControlePointSurCarte(atlantic, 15, -170));
}

TEST(MercatorCentre, WorldChartTakesNo360Correction) {
    const ChartBounds world{80, 180, -80, -180};
    // Centre at 170 deg E: on a regional chart with both edges above it, +360 would apply;
    // the world chart keeps the centre in -180..180.
    const MercatorTransform t = AdjustMapCentre(viewOf(world, 0.18416, -170, 2.25, true));
    EXPECT_NEAR(t.CentreLongitude, -170.0, 0.01);
    EXPECT_GE(t.CentreLongitude, -180.0);
    EXPECT_LE(t.CentreLongitude, 180.0);
}

TEST(MercatorWindow, EdgesCountAsShown) {
    const ChartBounds b{60, 20, 40, -10};
    // Centred on a corner, the picture shows beyond the chart: the chart's own edges bound.
    const MercatorTransform t = SetUpMercatorProjection(viewOf(b, 60, 20));
    EXPECT_TRUE(ControlePointSurCarte(t, 60, 20));
    EXPECT_TRUE(ControlePointSurCarte(t, 59, 20));
    EXPECT_TRUE(ControlePointSurCarte(t, 60, 19));
    const MercatorTransform se = SetUpMercatorProjection(viewOf(b, 40, -10));
    EXPECT_TRUE(ControlePointSurCarte(se, 40, -10));
    EXPECT_FALSE(ControlePointSurCarte(t, 60.001, 5));
    EXPECT_FALSE(ControlePointSurCarte(t, 50, 20.001));
    // zoomed in: the visible window's own edges are inclusive
    const MercatorTransform z = SetUpMercatorProjection(viewOf(b, 50, 5, 3.375));
    EXPECT_TRUE(ControlePointSurCarte(z, z.visible.TopLatitude, 5));
    EXPECT_TRUE(ControlePointSurCarte(z, 50, z.visible.RightLongitude));
    EXPECT_FALSE(ControlePointSurCarte(z, 50, z.visible.RightLongitude - 0.01));
}

TEST(MercatorCoastline, OnlyFirstEndIsTestedAndEndsAcross180AreTrue) {
    const ChartBounds b{60, 20, 40, -10};
    const MercatorTransform t = SetUpMercatorProjection(viewOf(b, 50, 5, 2.25));
    const float inLat = 50, inLon = 5, outLat = 59.9f, outLon = 19.9f;
    ASSERT_FALSE(ControlePointSurCarte(t, outLat, outLon));
    const std::vector<CoastlineSegment> segments = {
        {inLon, inLat, outLon, outLat}, // first end inside: drawn whole
        {outLon, outLat, inLon, inLat}, // first end outside: not drawn
    };
    const std::vector<PictureLine> lines = ProjectCoastline(t, segments);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].to.x, t.Place(outLat, outLon).x, 1e-9);

    // Across the meridian on a chart with West 200 and East 100: 179 deg E (-179) and 179 deg W
    // (179) lie two degrees apart, not across the chart.
    const MercatorTransform p = SetUpMercatorProjection(viewOf({40, 200, -10, 100}, 15, 180));
    const std::vector<CoastlineSegment> cross = {{-179, 10, 179, 10}};
    const std::vector<PictureLine> crossed = ProjectCoastline(p, cross);
    ASSERT_EQ(crossed.size(), 1u);
    const double twoDegrees = 2.0 / 100.0 * 100.0 * p.PixelsPerUnit; // width 100 units = 100 deg
    EXPECT_NEAR(crossed[0].to.x - crossed[0].from.x, twoDegrees, 1e-6);
}

// Every line joins the true places of its own two ends, whether or not its segment starts where
// a drawn one ended: a chain, a chain across a segment left out, a start a hair away from the end
// before or on its latitude only, and the two zeros (0 and -0 place alike but are different
// numbers). Segments are longitude (East-positive), latitude, longitude, latitude.
TEST(MercatorCoastline, EachLineJoinsThePlacesOfItsOwnEnds) {
    const ChartBounds b{60, 20, 40, -10};
    const MercatorTransform t = SetUpMercatorProjection(viewOf(b, 50, 5, 1));
    const float hair = std::nextafter(52.0f, 53.0f);
    const std::vector<CoastlineSegment> segments = {
        {5, 45, 6, 46},         // drawn
        {6, 46, 7, 48},         // chained to the one before
        {19.9f, 59.95f, 8, 48}, // first end outside: left out
        {7, 48, 0.0f, 50},      // chained across the one left out
        {-0.0f, 50, 3, 52},     // starts at -0 where the one before ended at +0
        {3, hair, 2, 55},       // a hair north of the end before (52.000004)
        {2, 55, 2, 55},         // a point
        {2, 55, 1, 45},         // chained to a point
        {1.5f, 45, 6, 42},      // same latitude as the end before, another longitude
    };
    ASSERT_FALSE(ControlePointSurCarte(t, 59.95, 19.9));
    const std::vector<PictureLine> lines = ProjectCoastline(t, segments);
    const std::vector<std::size_t> drawn = {0, 1, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(lines.size(), drawn.size());
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        const CoastlineSegment& s = segments[drawn[k]];
        // Heights on the picture follow the textbook Mercator ordinate of each end.
        const double perOrdinate = t.Height / (textbookOrdinate(60) - textbookOrdinate(40));
        const PicturePoint from = t.Place(s.Latitude1, s.Longitude1);
        const PicturePoint to = t.Place(s.Latitude2, s.Longitude2);
        EXPECT_EQ(lines[k].from.x, from.x) << k;
        EXPECT_EQ(lines[k].from.y, from.y) << k;
        EXPECT_EQ(lines[k].to.x, to.x) << k;
        EXPECT_EQ(lines[k].to.y, to.y) << k;
        EXPECT_NEAR(lines[k].to.y - lines[k].from.y,
                    -(textbookOrdinate(s.Latitude2) - textbookOrdinate(s.Latitude1)) * perOrdinate,
                    1e-6)
            << k;
    }
}

TEST(MercatorSymbols, DotRadiusIsCappedRingIsNot) {
    const ChartBounds b{52, 6, 42, -10};
    const MercatorTransform one = SetUpMercatorProjection(viewOf(b, 47, -2, 1));
    const double r = one.Height / 10.0;
    EXPECT_NEAR(PortDotRadius(one), (std::pow(r, 0.7) - std::pow(r, 0.2)) * 0.5, 1e-9);
    EXPECT_NEAR(ActivePortRingRadius(one), (std::pow(r, 0.7) - std::pow(r, 0.2)) * 0.4 + 120, 1e-9);
    const MercatorTransform big = SetUpMercatorProjection(viewOf(b, 47, -2, 38.44));
    EXPECT_EQ(PortDotRadius(big), 100.0);
    EXPECT_GT(ActivePortRingRadius(big), 220.0);
}

TEST(ChartControl, ZoomLimits) {
    const ChartBounds b{52, 6, 42, -10};
    const MercatorTransform one = SetUpMercatorProjection(viewOf(b, 47, -2, 1));
    EXPECT_FALSE(ZoomOutAllowed(one));
    EXPECT_TRUE(ZoomInAllowed(one));
    const MercatorTransform next = SetUpMercatorProjection(viewOf(b, 47, -2, 1.5));
    EXPECT_TRUE(ZoomOutAllowed(next));
    EXPECT_EQ(1.5 / 1.5, 1.0);

    // Zoom in stops once (1.5 z W)(1.5 z H) would exceed 109,899,202,270 square twips.
    const double areaAtOne = one.Width * one.Height;
    const double limitZoom = std::sqrt(109899202270.0 / areaAtOne) / 1.5;
    const MercatorTransform below = SetUpMercatorProjection(viewOf(b, 47, -2, limitZoom * 0.999));
    const MercatorTransform above = SetUpMercatorProjection(viewOf(b, 47, -2, limitZoom * 1.001));
    EXPECT_TRUE(ZoomInAllowed(below));
    EXPECT_FALSE(ZoomInAllowed(above));
}

TEST(ChartControl, ResetCentreIsMiddleOfMercatorHeight) {
    const ChartBounds b{60, 20, 40, -10};
    const MercatorTransform t = SetUpMercatorProjection(viewOf(b, 55, 12, 2.25));
    const LatLon c = ResetCentre(t);
    EXPECT_NEAR(c.longitude, (20.0 + -10.0) / 2.0, 1e-12);
    // the latitude whose ordinate is the mean of M(60) and M(40), by hand about 50.6, not 50
    const double meanOrdinate = (textbookOrdinate(60) + textbookOrdinate(40)) / 2.0;
    const double expected = (2.0 * std::atan(std::exp(meanOrdinate)) - M_PI / 2.0) * 180.0 / M_PI;
    EXPECT_NEAR(c.latitude, expected, 1e-9);
    EXPECT_GT(c.latitude, 50.0);
}

TEST(ChartControl, PickInsideChartIsStrict) {
    const ChartBounds b{60, 20, 40, -10};
    EXPECT_TRUE(PickStrictlyInsideChart(b, 50, 5));
    EXPECT_FALSE(PickStrictlyInsideChart(b, 60, 5));
    EXPECT_FALSE(PickStrictlyInsideChart(b, 40, 5));
    EXPECT_FALSE(PickStrictlyInsideChart(b, 50, 20));
    EXPECT_FALSE(PickStrictlyInsideChart(b, 50, -10));
    EXPECT_FALSE(PickStrictlyInsideChart(b, 65, 5));
}

TEST(FesGrid, GridPointOfPickedPosition) {
    struct Case {
        float lat, lonWest;
        float gridLat, gridLonEast;
    };
    const Case cases[] = {
        {47.0f, 4.5f, 47.0f, 355.5f},            // 4 deg 30' W -> 355.5 E
        {47.0f, -3.0f, 47.0f, 3.0f},             // 3 deg E: brought to 357, read at 3 E
        {10.0f + 1.0f / 16, 0.0f, 10.0f, 0.0f},  // half way: even number of eighths (80)
        {10.0f + 3.0f / 16, 0.0f, 10.25f, 0.0f}, // half way: 81.5 -> 82 eighths
        {-90.0f, 0.0f, -90.0f, 0.0f},
        {0.0f, 359.99f, 0.0f, 0.0f},   // rounds to 360 W = 0 E
        {0.0f, 1.0f / 16, 0.0f, 0.0f}, // half an eighth West: 0 eighths (even)
    };
    for (const Case& c : cases) {
        const float lon = NormalisePickedLongitude(c.lonWest);
        const FesGridPoint p = FesGridPointFor(c.lat, lon);
        EXPECT_EQ(p.FesGridLatitude, c.gridLat) << c.lat << " " << c.lonWest;
        EXPECT_EQ(p.FesGridLongitude, c.gridLonEast) << c.lat << " " << c.lonWest;
        EXPECT_EQ(p.FesGridColumns, 2881);
        const std::int32_t expected =
            static_cast<std::int32_t>(2881 * 8 * (c.gridLat + 90.0) + 8 * c.gridLonEast + 1);
        EXPECT_EQ(p.FesRecordNumber, expected);
    }
    EXPECT_EQ(NormalisePickedLongitude(-3.0f), 357.0f);
    EXPECT_EQ(FesGridPointFor(-90.0f, 0.0f).FesRecordNumber, 1);
    // the last node: latitude 90, longitude 360 E does not exist (0 E is used), 359.875 E does
    EXPECT_EQ(FesGridPointFor(90.0f, 0.125f).FesRecordNumber, 2881 * 1441 - 1);
    EXPECT_TRUE(FesGridPointFor(90.0f, 0.125f).insideGrid());
    EXPECT_FALSE(FesGridPointFor(90.2f, 0.0f).insideGrid());
}

TEST(ChooseChart, HigherRecordWinsFallbackIsWorld) {
    std::vector<ChartChoiceEntry> charts = {
        {{80, 180, -80, -180}, 1.0f, false}, // 1: world
        {{60, 20, 40, -10}, 2.25f, false},   // 2: western Europe
        {{52, 6, 42, -10}, 3.375f, false},   // 3: France, inside chart 2
        {{40, 200, -10, 100}, 1.5f, false},  // 4: across the 180-degree meridian
    };
    // In charts 2 and 3: the higher record wins, keeps its zoom, centre becomes the port.
    ChartChoice c = ChooseChartForPort(charts, 47.5, 3.25);
    EXPECT_EQ(c.CurrentChartIndex, 3);
    EXPECT_EQ(c.ZoomFactor, 3.375f);
    EXPECT_EQ(c.CentreLatitude, 47.5f);
    EXPECT_EQ(c.CentreLongitude, 3.25f);
    // Only in chart 2.
    EXPECT_EQ(ChooseChartForPort(charts, 58, 3.25).CurrentChartIndex, 2);
    // At 170 deg E: chart 4, centre longitude stored as 190.
    c = ChooseChartForPort(charts, 15, -170);
    EXPECT_EQ(c.CurrentChartIndex, 4);
    EXPECT_FLOAT_EQ(c.CentreLongitude, 190.0f);
    // In no regional chart: the world chart with its fixed centre and zoom 1.
    c = ChooseChartForPort(charts, -60, 60);
    EXPECT_EQ(c.CurrentChartIndex, 1);
    EXPECT_EQ(c.CentreLatitude, 0.18416f);
    EXPECT_EQ(c.CentreLongitude, 0.23787f);
    EXPECT_EQ(c.ZoomFactor, 1.0f);
    // A damaged chart never holds a port.
    charts[2].damaged = true;
    EXPECT_EQ(ChooseChartForPort(charts, 47.5, 3.25).CurrentChartIndex, 2);
}

TEST(ChartRecordCheck, DegenerateRecordsAreDamaged) {
    EXPECT_EQ(CheckChartRecord({60, 20, 40, -10}, 50, 5, 1), ChartDamage::None);
    EXPECT_EQ(CheckChartRecord({50, 20, 50, -10}, 50, 5, 1), ChartDamage::EmptyLatitude);
    EXPECT_EQ(CheckChartRecord({60, 20, 40, 20}, 50, 5, 1), ChartDamage::EmptyLongitude);
    EXPECT_EQ(CheckChartRecord({90, 20, 40, -10}, 50, 5, 1), ChartDamage::PoleEdge);
    EXPECT_EQ(CheckChartRecord({60, 20, 40, -10}, NAN, 5, 1), ChartDamage::NotFinite);
    EXPECT_EQ(CheckChartRecord({60, 20, 40, -10}, 50, 5, 0), ChartDamage::BadZoom);
}

// A position that is not a number or lies off the earth gives no grid node (record 0) instead of
// converting it to an integer.
TEST(FesGridPointFor, NotANumberGivesNoNode) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [latitude, longitude] :
         {std::pair{nan, 3.0f}, std::pair{47.0f, nan}, std::pair{1.0e30f, 3.0f},
          std::pair{47.0f, -1.0e30f}}) {
        const FesGridPoint point = FesGridPointFor(latitude, longitude);
        EXPECT_EQ(point.FesRecordNumber, 0);
        EXPECT_FALSE(point.insideGrid());
    }
}

// The ends of the accepted range and a step past them. A West longitude beyond one turn gives no
// node (675 degrees East would read column 5400, a node of another row, whose position gives a
// standard time of +21 h). In range, each end is the node the fold of the position gives: 360 W is
// 0 E (column 0), 360 E is column 2880.
TEST(FesGridPointFor, APositionBeyondOneTurnGivesNoNode) {
    struct Case {
        float latitude;
        float longitudeWest;
        std::int32_t record; // 0: no node
    };
    const Case cases[] = {
        {0.0f, 360.0f, 2881 * 8 * 90 + 1},
        {0.0f, -360.0f, 2881 * 8 * 90 + 2880 + 1},
        {0.0f, 360.125f, 0},
        {0.0f, -360.125f, 0},
        {0.0f, -675.0f, 0},
        {47.5f, 500.0f, 0},
        {0.0f, 720.0f, 0},
        {-90.0f, -360.0f, 2880 + 1},
    };
    for (const Case& c : cases) {
        const FesGridPoint point = FesGridPointFor(c.latitude, c.longitudeWest);
        EXPECT_EQ(point.FesRecordNumber, c.record) << c.latitude << " " << c.longitudeWest;
        EXPECT_EQ(point.insideGrid(), c.record != 0) << c.latitude << " " << c.longitudeWest;
    }
}

} // namespace
} // namespace zephrune
