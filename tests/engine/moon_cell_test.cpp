#include "engine/moon_cell.h"

#include "engine/ephemeris.h"
#include "engine/numeric.h"
#include "support/test_days.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zephrune {
namespace {

using zephrune::testing::kMinute;

double utcDay(int year, int month, int day, int hour = 0, int minute = 0) {
    CalendarState date;
    date.DateYear = year;
    date.DateMonth = month;
    date.DateDay = day;
    date.DateHour = static_cast<float>(hour);
    date.DateMinute = minute;
    return DateToJulianDay(date);
}

// Brest, 48.383 N, 4.495 W (west positive).
const Observer kBrestObserver{static_cast<float>(48.383 * kRadiansPerDegree),
                              static_cast<float>(4.495 * kRadiansPerDegree)};

// An independent ephemeris for the transit: the low-precision formulas for the Moon's geocentric
// ecliptic longitude and latitude of The Astronomical Almanac (section D, "Low-precision
// formulas for the Moon's coordinates", stated accurate to 0.3 degree in longitude and 0.2 in
// latitude from 1950 to 2050), with the mean sidereal time of Meeus, Astronomical Algorithms,
// formula 12.4. A 0.3 degree error in right ascension moves the transit by about 1.3 minutes.
double lowPrecisionHourAngle(double julianDay, double westLongitudeDegrees) {
    const double t = (julianDay - 2451545.0) / 36525.0;
    const auto s = [](double degrees) { return std::sin(degrees * kRadiansPerDegree); };
    const double lambda = 218.32 + 481267.881 * t + 6.29 * s(135.0 + 477198.87 * t) -
                          1.27 * s(259.3 - 413335.36 * t) + 0.66 * s(235.7 + 890534.22 * t) +
                          0.21 * s(269.9 + 954397.74 * t) - 0.19 * s(357.5 + 35999.05 * t) -
                          0.11 * s(186.5 + 966404.03 * t);
    const double beta = 5.13 * s(93.3 + 483202.02 * t) + 0.28 * s(228.2 + 960400.89 * t) -
                        0.28 * s(318.3 + 6003.15 * t) - 0.17 * s(217.6 - 407332.21 * t);
    const double l = std::cos(beta * kRadiansPerDegree) * std::cos(lambda * kRadiansPerDegree);
    const double m =
        0.9175 * std::cos(beta * kRadiansPerDegree) * std::sin(lambda * kRadiansPerDegree) -
        0.3978 * std::sin(beta * kRadiansPerDegree);
    const double alpha = std::atan2(m, l) / kRadiansPerDegree;
    const double gmst = 280.46061837 + 360.98564736629 * (julianDay - 2451545.0);
    return std::remainder(gmst - westLongitudeDegrees - alpha, 360.0); // -180 .. 180
}

// The upper transit within [day, day + 1) of universal time: the sign change of the hour angle
// from negative to positive, by a one-minute scan then halving.
double lowPrecisionTransit(double day, double westLongitudeDegrees) {
    double previous = lowPrecisionHourAngle(day, westLongitudeDegrees);
    for (int n = 1; n <= 1440; ++n) {
        const double t = day + n * kMinute;
        const double h = lowPrecisionHourAngle(t, westLongitudeDegrees);
        if (previous < 0.0 && h >= 0.0 && h - previous < 10.0) {
            double a = t - kMinute;
            double b = t;
            for (int i = 0; i < 30; ++i) {
                const double mid = (a + b) / 2.0;
                (lowPrecisionHourAngle(mid, westLongitudeDegrees) < 0.0 ? a : b) = mid;
            }
            return (a + b) / 2.0;
        }
        previous = h;
    }
    return 0.0;
}

TEST(MoonCell, TransitsMatchAnIndependentEphemeris) {
    const std::vector<double> days = {utcDay(2024, 1, 11), utcDay(2024, 1, 18), utcDay(2024, 1, 29),
                                      utcDay(2024, 6, 15), utcDay(2026, 3, 10)};
    for (const double day : days) {
        const MoonCell cell = ComputeMoonCell(day, 0.0f, kBrestObserver, {});
        const double reference = lowPrecisionTransit(day, 4.495);
        ASSERT_GT(reference, 0.0) << day;
        EXPECT_NEAR(cell.transitTime, reference, 3.0 * kMinute) << day;
    }
    // In the display zone +1 the same instant reads an hour later.
    const MoonCell shifted = ComputeMoonCell(utcDay(2024, 6, 15), 1.0f, kBrestObserver, {});
    EXPECT_NEAR(shifted.transitTime - 1.0 / 24.0, lowPrecisionTransit(utcDay(2024, 6, 15), 4.495),
                3.0 * kMinute);
}

TEST(MoonCell, LitShareAtThePublishedPhases) {
    // Phases of the Moon, U.S. Naval Observatory (UT): new moon 2024-01-11 11:57, first quarter
    // 2024-01-18 03:53, full moon 2024-01-25 17:54, last quarter 2024-02-02 23:18. The quarters
    // are defined by the Moon's longitude, so the lit share is a half to within about 0.01.
    struct PhaseCase {
        double instant;
        double fraction;
        double tolerance;
    };
    const PhaseCase cases[] = {
        {utcDay(2024, 1, 11, 11, 57), 0.0, 0.005},
        {utcDay(2024, 1, 18, 3, 53), 0.5, 0.01},
        {utcDay(2024, 1, 25, 17, 54), 1.0, 0.005},
        {utcDay(2024, 2, 2, 23, 18), 0.5, 0.01},
    };
    for (const PhaseCase& c : cases) {
        const MoonIllumination moon =
            ComputeMoonIllumination(c.instant, 69.2 / 60.0, kBrestObserver);
        EXPECT_NEAR(moon.IlluminatedFraction, c.fraction, c.tolerance) << c.instant;
    }
    // Meeus, Astronomical Algorithms, example 48.a: 1992 April 12 at 0 h TD, k = 0.6786 and the
    // bright limb's position angle 285.0 degrees (given here in -90 .. 270).
    const double deltaT = 59.0 / 60.0;
    const MoonIllumination meeus =
        ComputeMoonIllumination(utcDay(1992, 4, 12) - deltaT / 1440.0, deltaT, kBrestObserver);
    EXPECT_NEAR(meeus.IlluminatedFraction, 0.6786, 0.003);
    EXPECT_NEAR(meeus.BrightLimbAngle, 285.0 - 360.0, 1.5);
}

TEST(MoonCell, SkyClassFollowsTheSunAtTheTransit) {
    struct SkyCase {
        double altitude;
        SkyClass sky;
    };
    const double sd = 0.27;
    const SkyCase cases[] = {{10.0, SkyClass::SunUp},
                             {0.28, SkyClass::SunUp},
                             {0.26, SkyClass::SunOnHorizon},
                             {-0.8, SkyClass::SunOnHorizon},
                             {-0.85, SkyClass::CivilTwilight},
                             {-6.0, SkyClass::NauticalTwilight},
                             {-11.9, SkyClass::NauticalTwilight},
                             {-12.0, SkyClass::AstronomicalTwilight},
                             {-17.9, SkyClass::AstronomicalTwilight},
                             {-18.0, SkyClass::Night}};
    for (const SkyCase& c : cases) {
        EXPECT_EQ(SkyClassOfSun(c.altitude, sd), c.sky) << c.altitude;
    }
    // A full moon in winter transits around midnight under a night sky; a new moon in June
    // transits around midday under a day sky.
    const MoonCell winterFull = ComputeMoonCell(utcDay(2024, 1, 25), 0.0f, kBrestObserver, {});
    EXPECT_EQ(winterFull.sky, SkyClass::Night);
    EXPECT_GT(winterFull.illuminatedFraction, 0.98f);
    const MoonCell summerNew = ComputeMoonCell(utcDay(2024, 6, 6), 0.0f, kBrestObserver, {});
    EXPECT_EQ(summerNew.sky, SkyClass::SunUp);
    EXPECT_LT(summerNew.illuminatedFraction, 0.02f);
}

} // namespace
} // namespace zephrune
