#include "engine/astronomy.h"
#include "engine/numeric.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrune {
namespace {

TEST(Refraction, LowAndHighAltitudeFormulas) {
    struct Case {
        double altitude;
        double refraction; // degrees, hand-computed from the formulas
    };
    const Case cases[] = {
        {-2.6, 7.5262 * 7.5262 / 60.0},  // at -2.6 and below: the constant, about 0.944
        {-10.0, 7.5262 * 7.5262 / 60.0}, //
        {0.0, 0.486825},                 // (7.5262 - 2.2204 ln 2.6)^2 / 60
        {15.0, 0.058506},                // exactly 15: still the low-altitude formula (a = -1.1)
        {45.0, 0.016165},                // tangent formula: (58.276 - 0.0824) / 3600
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.altitude);
        EXPECT_NEAR(CorrectRefraction(c.altitude) - c.altitude, c.refraction, 2e-5);
    }
    EXPECT_DOUBLE_EQ(CorrectHorizonDip(12.5), 12.5);
}

TEST(HorizontalCoordinates, BodyOnTheMeridian) {
    const double latitude = 48.0 * kRadiansPerDegree;
    const HorizontalCoordinates south = ToHorizontalCoordinates(10.0, 0.0, latitude);
    EXPECT_NEAR(south.azimuth, 180.0, 1e-9);
    EXPECT_NEAR(south.altitude, 52.0, 1e-9);
    const HorizontalCoordinates north = ToHorizontalCoordinates(60.0, 0.0, latitude);
    EXPECT_NEAR(north.azimuth, 0.0, 1e-9);
    EXPECT_NEAR(north.altitude, 78.0, 1e-9);
    // Six hours west of the meridian on the equator: due west, on the horizon.
    const HorizontalCoordinates west = ToHorizontalCoordinates(0.0, 90.0, latitude);
    EXPECT_NEAR(west.azimuth, 270.0, 1e-9);
    EXPECT_NEAR(west.altitude, 0.0, 1e-9);
}

TEST(SiderealTime, GreenwichSiderealTimeAtMidnight) {
    // Meeus, Astronomical Algorithms, example 12.a: 1987 April 10, 0 h UT: mean sidereal time
    // 13h 10m 46.3668s, apparent 13h 10m 46.1351s.
    const SiderealTime st = ComputeSiderealTime(2446895.5, 0.0);
    EXPECT_NEAR(st.meanAtMidnightHours, 13.0 + 10.0 / 60 + 46.3668 / 3600, 0.3 / 3600);
    EXPECT_NEAR(st.apparentDegrees, (13.0 + 10.0 / 60 + 46.1351 / 3600) * 15.0, 0.3 / 240);
    // Half a second before midnight the next date's 0 h is used: same mean value.
    const SiderealTime late = ComputeSiderealTime(2446896.5 - 0.4 / 86400.0, 0.0);
    const SiderealTime next = ComputeSiderealTime(2446896.5, 0.0);
    EXPECT_DOUBLE_EQ(late.meanAtMidnightHours, next.meanAtMidnightHours);
    EXPECT_NEAR(late.apparentDegrees, next.apparentDegrees - 0.4 * 15.0 / 3600 * 1.0027379, 1e-7);
}

TEST(SunPosition, ApparentPlaceMatchesThePublishedExample) {
    // Meeus, Astronomical Algorithms, example 25.a: 1992 October 13, 0 h TD: apparent right
    // ascension 198.38083, declination -7.78507 degrees, radius vector 0.99766 AU.
    const SunPosition sun = ComputeSunPosition(2448908.5, 0.0, Observer{});
    EXPECT_NEAR(sun.BodyRightAscension, 198.38083, 0.01);
    EXPECT_NEAR(sun.BodyDeclination, -7.78507, 0.01);
    EXPECT_NEAR(sun.SunDistance, 0.99766, 0.0001);
    EXPECT_NEAR(sun.SemiDiameter, 959.63 / 0.99766 / 3600.0, 0.0005);
}

TEST(MoonPosition, ApparentPlaceMatchesThePublishedExample) {
    // Meeus, Astronomical Algorithms, example 47.a: 1992 April 12, 0 h TD: apparent right
    // ascension 134.688470, declination 13.768368, equatorial horizontal parallax 0.991990.
    const double jd = 2448724.5;
    const SunPosition sun = ComputeSunPosition(jd, 0.0, Observer{});
    const MoonPosition moon = ComputeMoonPosition(jd, 0.0, Observer{}, sun.SunApparentLongitude);
    EXPECT_NEAR(moon.BodyRightAscension, 134.688470, 0.02);
    EXPECT_NEAR(moon.BodyDeclination, 13.768368, 0.02);
    EXPECT_NEAR(moon.HorizontalParallax, 0.991990, 0.0005);
    EXPECT_NEAR(moon.MoonLatitude, -3.229126, 0.01);
}

TEST(MoonPosition, TopocentricParallaxLowersTheMoon) {
    // Seen from the surface the moon stands lower than seen from the centre by about its
    // horizontal parallax times the cosine of its altitude (Brest, 2026-06-21 18:00 UT).
    const Observer brest{static_cast<float>(48.383 * kRadiansPerDegree),
                         static_cast<float>(4.495 * kRadiansPerDegree)};
    const MoonPosition moon = ComputeMoonPosition(2461213.25, 69.184 / 60.0, brest, 90.0);
    // Undo the refraction (above 15 degrees: the tangent formula) to compare.
    const double refraction = CorrectRefraction(moon.GeocentricAltitude) - moon.GeocentricAltitude;
    const double drop = moon.GeocentricAltitude - (moon.BodyAltitude - refraction);
    EXPECT_NEAR(drop,
                moon.HorizontalParallax * std::cos(moon.GeocentricAltitude * kRadiansPerDegree),
                0.02);
    EXPECT_NEAR(moon.SemiDiameter, 0.2725f * moon.HorizontalParallax, 1e-6);
}

} // namespace
} // namespace zephrune
