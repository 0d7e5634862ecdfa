#include "engine/ephemeris.h"
#include "engine/numeric.h"
#include "support/test_days.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zephrune {
namespace {

using zephrune::testing::kMinute;

// Julian day of a UTC date and time.
double utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    CalendarState date;
    date.DateYear = year;
    date.DateMonth = month;
    date.DateDay = day;
    date.DateHour = static_cast<float>(hour);
    date.DateMinute = minute;
    date.DateSecond = second;
    return DateToJulianDay(date);
}

// Brest, 48.383 N, 4.495 W (west positive). Delta T for 2026: 37 + 32.184 s.
const Observer kBrest{static_cast<float>(48.383 * kRadiansPerDegree),
                      static_cast<float>(4.495 * kRadiansPerDegree)};
constexpr double kDeltaT2026 = (37.0 + 32.184) / 60.0;

TEST(Ephemeris, BrestSunOnTheSolsticeMatchesTheAlmanac) {
    // Almanac (UTC): sunrise 04:16:38, transit 12:19:48, sunset 20:22:58.
    const double day = utc(2026, 6, 21);
    const RiseSetTimes sun = FindSunRiseSet(day, 0.0f, kDeltaT2026, kBrest);
    ASSERT_TRUE(sun.rise.found());
    ASSERT_TRUE(sun.set.found());
    EXPECT_NEAR(sun.rise.julianDay, utc(2026, 6, 21, 4, 16, 38), kMinute);
    EXPECT_NEAR(sun.set.julianDay, utc(2026, 6, 21, 20, 22, 58), kMinute);
    EXPECT_NEAR(FindSunTransit(day, 0.0f, kDeltaT2026, kBrest), utc(2026, 6, 21, 12, 19, 48),
                kMinute);
}

TEST(Ephemeris, BrestMoonOnTheSolsticeMatchesTheAlmanac) {
    // Almanac (UTC): moonrise 11:58:52, transit 18:09:07, no moonset that day (the moon sets on
    // 20 June at 23:50 and on 22 June at 00:05).
    const double day = utc(2026, 6, 21);
    const RiseSetTimes moon = FindMoonRiseSet(day, 0.0f, 0.0f, kDeltaT2026, kBrest);
    ASSERT_TRUE(moon.rise.found());
    EXPECT_NEAR(moon.rise.julianDay, utc(2026, 6, 21, 11, 58, 52), 2 * kMinute);
    EXPECT_EQ(moon.set.status, RiseSetStatus::NoSet);
    EXPECT_EQ(RiseSetTexts(CelestialBody::Moon, moon, Language::French)[1], " P.D.C.");
    EXPECT_EQ(RiseSetTexts(CelestialBody::Moon, moon, Language::English)[1], " N.M.S.");

    EXPECT_NEAR(FindMoonTransit(day, 0.0f, kDeltaT2026, kBrest), utc(2026, 6, 21, 18, 9, 7),
                2 * kMinute);
    const RiseSetTimes before = FindMoonRiseSet(day - 1, 0.0f, 0.0f, kDeltaT2026, kBrest);
    const RiseSetTimes after = FindMoonRiseSet(day + 1, 0.0f, 0.0f, kDeltaT2026, kBrest);
    ASSERT_TRUE(before.set.found());
    ASSERT_TRUE(after.set.found());
    EXPECT_NEAR(before.set.julianDay, utc(2026, 6, 20, 23, 50), 2 * kMinute);
    EXPECT_NEAR(after.set.julianDay, utc(2026, 6, 22, 0, 5), 2 * kMinute);
}

TEST(Ephemeris, RiseAndSetInTheLastSecondsOfTheDayAreReported) {
    // In a zone of +3.6 h the Brest sunset of 21 June 2026 (20:22:58 UT) falls at 23:58:58 on
    // the clock, after the last 208 s step of the day (23:58:40); in a zone of -4.29 h the
    // sunrise of 21 June (04:16:38 UT) falls at 23:59:14 on the 20th.
    const RiseSetTimes evening = FindSunRiseSet(utc(2026, 6, 21), 3.6f, kDeltaT2026, kBrest);
    ASSERT_TRUE(evening.set.found());
    EXPECT_NEAR(evening.set.julianDay, utc(2026, 6, 21, 23, 58, 58), kMinute);
    const RiseSetTimes morning = FindSunRiseSet(utc(2026, 6, 20), -4.29f, kDeltaT2026, kBrest);
    ASSERT_TRUE(morning.rise.found());
    EXPECT_NEAR(morning.rise.julianDay, utc(2026, 6, 20, 23, 59, 14), kMinute);
}

TEST(Ephemeris, DayWithoutAMoonTransitGivesAnEndOfTheDay) {
    // Full moon on 29 June 2026 at 23:57 UT: the moon, opposite the sun, crosses the meridian of
    // Brest near the sun's lower transit (about 00:20 UT on 30 June); a lunar day lasts about
    // 24 h 50 min, so the transit before falls late on 28 June and 29 June has none. The hour
    // angle is then nearest to 0 at the end of that day.
    const double transit = FindMoonTransit(utc(2026, 6, 29), 0.0f, kDeltaT2026, kBrest);
    EXPECT_NEAR(transit, utc(2026, 6, 30), 1.0 / 86400.0);
    EXPECT_NEAR(FindMoonTransit(utc(2026, 6, 30), 0.0f, kDeltaT2026, kBrest),
                utc(2026, 6, 30, 0, 20), 10 * kMinute);
}

TEST(Ephemeris, TimesFollowTheDisplayZone) {
    // The same solstice day shown in UTC+2: the day starts at 22:00 UT on 20 June and the times
    // are two hours later on the clock.
    const double day = utc(2026, 6, 21);
    const RiseSetTimes sun = FindSunRiseSet(day, 2.0f, kDeltaT2026, kBrest);
    ASSERT_TRUE(sun.rise.found());
    EXPECT_NEAR(sun.rise.julianDay, utc(2026, 6, 21, 6, 16, 38), kMinute);
    EXPECT_EQ(RiseSetTexts(CelestialBody::Sun, sun, Language::English)[0].substr(0, 5), "06 : ");
    const DailyEphemeris daily = ComputeDailyEphemeris(day, 2.0f, kBrest, {});
    EXPECT_NEAR(daily.MoonTransitTime, utc(2026, 6, 21, 20, 9, 7), 2 * kMinute);
}

// The moon's rise-and-set criterion at a display-zone instant, with the sun's longitude of the
// day's start as FindMoonRiseSet takes it.
float moonCriterion(double displayInstant, double dayStart, float zone, const Observer& where) {
    const double sunLongitude =
        ComputeSunPosition(dayStart - zone / 24.0, kDeltaT2026, where).SunApparentLongitude;
    return ComputeMoonPosition(displayInstant - zone / 24.0, kDeltaT2026, where, sunLongitude)
        .RiseSetCriterion;
}

TEST(Ephemeris, PolarMoonRisesAndSetsNearTheEndOfTheDayAreTrue) {
    // Tromso, 69.65 N, 18.96 E. The moon rises in the last minutes of the day, between the last
    // 208 s step and the end of the day: the fine pass must not take the sign of that last step
    // for the sign of its own first second, which is on the other side of the event. In zone
    // +5.9 h on 22 September 2026 the moon rises at 23:54:17 and does not set that day (a set
    // at 23:53:02 was reported, with the moon below the horizon); in zone +2.5 h on 11 August it
    // is up all day until it sets at 23:55:53 (a rise at 23:53:02 was reported).
    const Observer tromso{static_cast<float>(69.6496 * kRadiansPerDegree),
                          static_cast<float>(-18.9560 * kRadiansPerDegree)};
    struct Case {
        double day;
        float zone;
        RiseSetStatus rise;
        RiseSetStatus set;
    };
    const Case cases[] = {
        {utc(2026, 9, 22), 5.9f, RiseSetStatus::Found, RiseSetStatus::NoSet},
        {utc(2026, 8, 11), 2.5f, RiseSetStatus::NoRiseAboveHorizon, RiseSetStatus::Found},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const RiseSetTimes moon = FindMoonRiseSet(c.day, c.zone, c.zone, kDeltaT2026, tromso);
        EXPECT_EQ(moon.rise.status, c.rise);
        EXPECT_EQ(moon.set.status, c.set);
        // A reported event is a change of the criterion's sign at the second given.
        constexpr double kSecond = 1.0 / 86400.0;
        if (moon.rise.found()) {
            EXPECT_LT(moonCriterion(moon.rise.julianDay - kSecond, c.day, c.zone, tromso), 0.0f);
            EXPECT_GE(moonCriterion(moon.rise.julianDay, c.day, c.zone, tromso), 0.0f);
            EXPECT_GT(moon.rise.julianDay, c.day + (23 * 60 + 53) * kMinute);
        }
        if (moon.set.found()) {
            EXPECT_GT(moonCriterion(moon.set.julianDay - kSecond, c.day, c.zone, tromso), 0.0f);
            EXPECT_LE(moonCriterion(moon.set.julianDay, c.day, c.zone, tromso), 0.0f);
            EXPECT_GT(moon.set.julianDay, c.day + (23 * 60 + 53) * kMinute);
        }
    }
}

TEST(MoonPhases, June2026MatchesTheAlmanac) {
    // Almanac (UTC): last quarter 8 June 10:00, new moon 15 June 02:54, first quarter 21 June
    // 21:56, full moon 29 June 23:57.
    struct Case {
        float phase;
        double instant;
    };
    const Case cases[] = {
        {kLastQuarter, utc(2026, 6, 8, 10, 0)},
        {kNewMoon, utc(2026, 6, 15, 2, 54)},
        {kFirstQuarter, utc(2026, 6, 21, 21, 56)},
        {kFullMoon, utc(2026, 6, 29, 23, 57)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        // 15 minutes after the phase it is the current one; 15 minutes before, it is not yet.
        EXPECT_EQ(ComputeMoonAge(c.instant + 15 * kMinute, kDeltaT2026).CurrentMoonPhase, c.phase);
        EXPECT_NE(ComputeMoonAge(c.instant - 15 * kMinute, kDeltaT2026).CurrentMoonPhase, c.phase);
    }
    // The lunation number of the June 2026 new moon, counted from January 1900.
    for (const auto& c : cases) {
        const double k = 1564.0 + (c.phase == kLastQuarter ? -0.25 : c.phase);
        EXPECT_NEAR(ComputeMoonPhaseInstant(k), c.instant, 10 * kMinute);
    }
}

TEST(MoonPhases, AreInUniversalTime) {
    // The phase series gives dynamical time: Meeus, Astronomical Algorithms, example 49.a, the
    // new moon of February 1977 at JDE 2443192.65118 (18 February, 3h37m40s TD), within the few
    // minutes of this shorter series; Delta T was about 48 s then.
    EXPECT_NEAR(ComputeMoonPhaseInstant(954.0), 2443192.65118, 3 * kMinute);
    EXPECT_DOUBLE_EQ(ComputeMoonPhaseUniversalTime(954.0, 48.0 / 60.0),
                     ComputeMoonPhaseInstant(954.0) - 48.0 / 86400.0);

    // Between a phase in universal time and the same reading of dynamical time (69 s later in
    // 2026) the phase has been reached: the age and phase shown count from the universal time.
    const double deltaTDays = kDeltaT2026 / 1440.0;
    struct Case {
        double k;
        float phase;
    };
    for (const Case& c : {Case{1564.0, kNewMoon}, Case{1564.25, kFirstQuarter},
                          Case{1564.5, kFullMoon}, Case{1564.75, kLastQuarter}}) {
        SCOPED_TRACE(c.k);
        const double universal = ComputeMoonPhaseUniversalTime(c.k, kDeltaT2026);
        EXPECT_NEAR(ComputeMoonPhaseInstant(c.k) - universal, deltaTDays, 1e-9);
        EXPECT_EQ(ComputeMoonAge(universal + deltaTDays / 2, kDeltaT2026).CurrentMoonPhase,
                  c.phase);
        EXPECT_NE(ComputeMoonAge(universal - deltaTDays / 2, kDeltaT2026).CurrentMoonPhase,
                  c.phase);
    }
    const double newMoon = ComputeMoonPhaseUniversalTime(1564.0, kDeltaT2026);
    const MoonAge justAfter = ComputeMoonAge(newMoon + deltaTDays / 2, kDeltaT2026);
    EXPECT_EQ(justAfter.MoonAge, 0.0f);
    EXPECT_EQ(justAfter.newMoonJulianDay, newMoon);
}

TEST(MoonAge, RestartsAtZeroJustAfterANewMoon) {
    struct Case {
        const char* what;
        double instant;
    };
    // Instants shortly after new moons where the estimate from the date starts one lunation
    // early: the annular eclipse new moon of 2027-02-06 (about 16:00 UT), and the June 2026 one.
    const Case cases[] = {
        {"2027-02-06 18:00", utc(2027, 2, 6, 18)},
        {"2026-06-15 03:30", utc(2026, 6, 15, 3, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MoonAge age = ComputeMoonAge(c.instant, kDeltaT2026);
        EXPECT_LT(age.MoonAge, 1.0f);
        EXPECT_GE(age.MoonAge, 0.0f);
        EXPECT_EQ(age.CurrentMoonPhase, kNewMoon);
        EXPECT_EQ(MoonPhaseName(age.CurrentMoonPhase, Language::English), "New Moon");
        EXPECT_EQ(MoonPhaseName(age.CurrentMoonPhase, Language::French), "Nouvelle Lune");
    }
    // Just before that new moon the age is near the end of the lunation, in the last quarter.
    const MoonAge before = ComputeMoonAge(utc(2027, 2, 6, 12), kDeltaT2026);
    EXPECT_GT(before.MoonAge, 29.0f);
    EXPECT_EQ(before.CurrentMoonPhase, kLastQuarter);
}

TEST(MoonAge, AgeTexts) {
    struct Case {
        float age;
        const char* french;
        const char* english;
    };
    const Case cases[] = {
        {5.37f, "5,3 jours", "5.3 days"},
        {0.04f, "0,0 jours", "0.0 days"},
        {12.75f, "12,7 jours", "12.7 days"},
        {29.83f, "29,8 jours", "29.8 days"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        const float moonAge = TruncateMoonAge(c.age);
        EXPECT_EQ(FormatMoonAgeText(moonAge, Language::French), c.french);
        EXPECT_EQ(FormatMoonAgeText(moonAge, Language::English), c.english);
    }
    // At the transit of 21 June 2026 (18:09 UT) the moon is 6.6 days old (new moon 15 June
    // 02:54), before the first quarter of 21:56.
    const DailyEphemeris daily = ComputeDailyEphemeris(utc(2026, 6, 21), 0.0f, kBrest, {});
    EXPECT_EQ(FormatMoonAgeText(daily.age.MoonAge, Language::English), "6.6 days");
    EXPECT_EQ(daily.age.CurrentMoonPhase, kNewMoon);
}

TEST(RiseSetStatus, PolarNightAndMidnightSun) {
    // Longyearbyen, 78.22 N, 15.63 E (west positive: -15.63).
    const Observer svalbard{static_cast<float>(78.22 * kRadiansPerDegree),
                            static_cast<float>(-15.63 * kRadiansPerDegree)};
    const RiseSetTimes night = FindSunRiseSet(utc(2026, 12, 21), 1.0f, kDeltaT2026, svalbard);
    const RiseSetTimes summer = FindSunRiseSet(utc(2026, 6, 21), 2.0f, kDeltaT2026, svalbard);
    struct Case {
        const RiseSetTimes& times;
        Language language;
        const char* rise;
        const char* set;
    };
    const Case cases[] = {
        {night, Language::French, " S.S.H.", " P.D.C."},
        {night, Language::English, " S.B.H.", " N.S.S."},
        {summer, Language::French, " S.A.H.", " P.D.C."},
        {summer, Language::English, " S.A.H.", " N.S.S."},
    };
    for (const auto& c : cases) {
        const auto texts = RiseSetTexts(CelestialBody::Sun, c.times, c.language);
        EXPECT_EQ(texts[0], c.rise);
        EXPECT_EQ(texts[1], c.set);
    }
}

TEST(RiseSetStatus, MoonUpAtMidnightWithoutRise) {
    // Brest, 5 June 2026: the moon rose late on the 4th and rises again just after midnight on
    // the 6th, so the 5th has no moonrise while the moon is up at its start.
    const double day = utc(2026, 6, 5);
    const RiseSetTimes moon = FindMoonRiseSet(day, 0.0f, 0.0f, kDeltaT2026, kBrest);
    EXPECT_EQ(moon.rise.status, RiseSetStatus::NoRiseAboveHorizon);
    EXPECT_EQ(RiseSetText(CelestialBody::Moon, moon.rise, Language::French), " L.A.H.");
    EXPECT_EQ(RiseSetText(CelestialBody::Moon, moon.rise, Language::English), " M.A.H.");
    const RiseSetTimes before = FindMoonRiseSet(day - 1, 0.0f, 0.0f, kDeltaT2026, kBrest);
    const RiseSetTimes after = FindMoonRiseSet(day + 1, 0.0f, 0.0f, kDeltaT2026, kBrest);
    ASSERT_TRUE(before.rise.found());
    ASSERT_TRUE(after.rise.found());
    EXPECT_GT(before.rise.julianDay, day - 1.0 / 24.0);
    EXPECT_LT(after.rise.julianDay, day + 1.0 + 1.0 / 24.0);
    // The other status texts of the moon.
    EXPECT_EQ(
        RiseSetStatusText(CelestialBody::Moon, RiseSetStatus::NoRiseBelowHorizon, Language::French),
        " L.S.H.");
    EXPECT_EQ(RiseSetStatusText(CelestialBody::Moon, RiseSetStatus::NoRiseBelowHorizon,
                                Language::English),
              " M.B.H.");
}

TEST(MoonIllumination, FractionAtTheQuartersAndFullMoon) {
    struct Case {
        double instant;
        float fraction;
        float tolerance;
    };
    const Case cases[] = {
        {utc(2026, 6, 21, 21, 56), 0.5f, 0.02f}, // first quarter
        {utc(2026, 6, 29, 23, 57), 1.0f, 0.01f}, // full moon
        {utc(2026, 6, 15, 2, 54), 0.0f, 0.01f},  // new moon
    };
    for (const auto& c : cases) {
        const MoonIllumination m = ComputeMoonIllumination(c.instant, kDeltaT2026, kBrest);
        EXPECT_NEAR(m.IlluminatedFraction, c.fraction, c.tolerance);
    }
    // Waxing moon in the evening: the bright limb faces the setting sun, to the west (position
    // angle about 270 degrees or, equivalently, -90).
    const MoonIllumination waxing =
        ComputeMoonIllumination(utc(2026, 6, 21, 21, 56), kDeltaT2026, kBrest);
    const double westward = std::fmod(waxing.BrightLimbAngle + 360.0, 360.0);
    EXPECT_GT(westward, 225.0);
    EXPECT_LT(westward, 315.0);
}

TEST(MoonAgeText, NotANumberOrHugeIsShownAsDashes) {
    for (const float age : {std::numeric_limits<float>::quiet_NaN(), 1.0e30f, -3.0f}) {
        EXPECT_EQ(FormatMoonAgeText(age, Language::French), "-- jours");
        EXPECT_EQ(FormatMoonAgeText(age, Language::English), "-- days");
    }
}

} // namespace
} // namespace zephrune
