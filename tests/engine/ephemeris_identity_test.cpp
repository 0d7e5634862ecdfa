// Every day of three years at six places, from the tropics to both polar circles: the sun and
// moon of the day (transit, age and phase, rise and set of both bodies) equal, to the second,
// those of the scans written out plainly below, which evaluate the sun or the moon exactly at
// every second they read. Each reported rise or set is also checked against the exact criterion:
// below (above) the horizon the second before, at or above (below) it at the second given.
#include "engine/ephemeris.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace zephrune {
namespace {

constexpr double kDeg = kPi / 180.0;
constexpr int kStep = 208;      // the coarse step, seconds
constexpr int kHalfWidth = 209; // half the fine window, seconds
constexpr int kDay = 86400;

struct Exact {
    float criterion;
    double hourAngle;
};
using ExactAt = std::function<Exact(double)>;

// The day's second `second` from the midnight of `julianDay` in `zone`, universal time.
double instantOf(double julianDay, float zone, int second) {
    // The hour is set to minus the zone, so second 0 is the zone's midnight in universal time. For
    // example, zone 1.0 gives hour -1, an hour before the date's universal midnight.
    CalendarState date = JulianDayToDate(julianDay);
    date.DateHour = -zone;
    date.DateMinute = 0;
    date.DateSecond = second;
    return DateToJulianDay(date);
}

// A criterion of exactly zero gives 0, so the searches below treat a zero as a change of sign.
int signOf(float x) {
    return x > 0.0f ? 1 : (x < 0.0f ? -1 : 0);
}

// The fine window is kept inside the day. For example, 86320 clamps to 86191, giving the window
// 85982 to 86400.
int clampCentre(int second) {
    return std::clamp(second, kHalfWidth, kDay - kHalfWidth);
}

// The coarse pass picks the step whose hour-angle cosine is largest, meaning the hour angle
// nearest 0; with >= a tie goes to the later step. The fine pass then rescans every second of the
// window around that step. Because the coarse best is carried over, the fine pass can only keep
// seconds at least as good.
double plainTransit(double day, float zone, const ExactAt& at) {
    const auto cosine = [&](int s) {
        return std::cos(at(instantOf(day, zone, s)).hourAngle * kDeg);
    };
    // Second 0 seeds the best value; coarse samples stop at 86320, the last multiple of 208 in the
    // day.
    double best = cosine(0);
    int centre = kHalfWidth;
    for (int s = 0; s <= kDay; s += kStep) {
        const double c = cosine(s);
        if (c >= best) {
            best = c;
            centre = clampCentre(s);
        }
    }
    int bestSecond = 0;
    for (int s = centre - kHalfWidth; s <= centre + kHalfWidth; ++s) {
        const double c = cosine(s);
        if (c >= best) {
            best = c;
            bestSecond = s;
        }
    }
    // Adding the zone turns the universal instant into a time on the display clock, the form the
    // ephemeris returns.
    return instantOf(day, zone, bestSecond) + zone / 24.0;
}

struct PlainEvent {
    bool found = false;
    int second = 0;
};

// A change is found when the previous sign times the new one is below 1 and the previous sign
// equals awayFrom. With awayFrom -1 that means leaving below the horizon (a rise); with +1 it
// means leaving above (a set).
PlainEvent plainSearch(double day, float zone, const ExactAt& at, int sign, int awayFrom) {
    const auto signAt = [&](int s) { return signOf(at(instantOf(day, zone, s)).criterion); };
    PlainEvent event;
    int second = 0;
    for (second = 0; second <= kDay; second += kStep) {
        const int s = signAt(second);
        if (sign * s < 1 && sign == awayFrom) {
            event.found = true;
            break;
        }
        sign = s;
    }
    // When the coarse loop finds nothing, it ends at second 86528, which clamps to 86191. The fine
    // pass then still covers the last 418 seconds, after the final step at 86320.
    const int centre = clampCentre(second);
    // The fine pass takes its starting sign from its own first second, not from the coarse step,
    // which may lie on the other side of the event.
    sign = signAt(centre - kHalfWidth);
    event.second = centre - kHalfWidth;
    for (int s = centre - kHalfWidth + 1; s <= centre + kHalfWidth; ++s) {
        // The reported second is the first one at the new sign.
        event.second = s;
        const int now = signAt(s);
        if (sign * now < 1 && sign == awayFrom) {
            event.found = true;
            break;
        }
        sign = now;
    }
    return event;
}

RiseSetTimes plainRiseSet(double day, float zone, const ExactAt& at) {
    // If midnight lies exactly on the horizon, the sign 20 seconds earlier decides whether the day
    // starts above or below it.
    float start = at(instantOf(day, zone, 0)).criterion;
    if (start == 0.0f) {
        start = at(instantOf(day, zone, -20)).criterion;
    }
    RiseSetTimes out;
    // These no-event statuses stay in place unless a search finds the event.
    out.rise.status =
        start > 0.0f ? RiseSetStatus::NoRiseAboveHorizon : RiseSetStatus::NoRiseBelowHorizon;
    out.set.status = RiseSetStatus::NoSet;
    for (const int awayFrom : {-1, +1}) {
        const PlainEvent e = plainSearch(day, zone, at, signOf(start), awayFrom);
        if (!e.found) {
            continue;
        }
        RiseSetEvent& event = awayFrom < 0 ? out.rise : out.set;
        // Each search starts from the day's opening sign, so each finds the first event of its
        // kind.
        event = {RiseSetStatus::Found, instantOf(day, zone, e.second) + zone / 24.0};
        // The exact criterion changes sign at the second given.
        const float before = at(instantOf(day, zone, e.second - 1)).criterion;
        const float now = at(instantOf(day, zone, e.second)).criterion;
        if (awayFrom < 0) {
            EXPECT_TRUE(before < 0.0f && now >= 0.0f) << "rise at second " << e.second;
        } else {
            EXPECT_TRUE(before > 0.0f && now <= 0.0f) << "set at second " << e.second;
        }
    }
    return out;
}

struct Place {
    const char* name;
    double latitude;      // degrees north
    double westLongitude; // degrees west
    float zone;           // hours east
};

const Place kPlaces[] = {
    {"Longyearbyen", 78.2232, -15.6267, 1.0f},
    {"Tromso", 69.6496, -18.9560, 5.9f},
    {"Brest", 48.383, 4.495, 1.0f},
    {"Singapore", 1.29, -103.85, 8.0f},
    {"Cape Horn", -55.98, 67.27, -3.0f},
    {"McMurdo", -77.846, -166.676, 12.75f},
};

struct Case {
    Place place;
    int year;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.place.name << " " << c.year;
}

class SunAndMoonOfEveryDay : public ::testing::TestWithParam<Case> {};

// Times must be equal exactly, with no tolerance.
void expectSameEvent(const RiseSetEvent& fast, const RiseSetEvent& plain, const char* what) {
    EXPECT_EQ(fast.status, plain.status) << what;
    EXPECT_EQ(fast.julianDay, plain.julianDay) << what;
}

TEST_P(SunAndMoonOfEveryDay, EqualThePlainScansToTheSecond) {
    const Case& c = GetParam();
    // Latitude and west-positive longitude go into the observer as float radians.
    const Observer observer{static_cast<float>(c.place.latitude * kDeg),
                            static_cast<float>(c.place.westLongitude * kDeg)};
    const float zone = c.place.zone;
    CalendarState january;
    january.DateYear = c.year;
    january.DateMonth = 1;
    january.DateDay = 1;
    const double first = DateToJulianDay(january);
    // 365 days cover each whole year, since none of the three years is a leap year.
    for (int d = 0; d < 365; ++d) {
        const double day = first + d;
        SCOPED_TRACE(std::string(c.place.name) + " day " + std::to_string(d));
        const DailyEphemeris daily = ComputeDailyEphemeris(day, zone, observer, {});
        const double dt = daily.deltaT.DeltaTMinutes;
        const double dayStart = instantOf(day, zone, 0);
        // The sun's longitude is fixed at the day's start for every moon evaluation that day.
        const double sunLongitude = ComputeSunPosition(dayStart, dt, observer).SunApparentLongitude;
        const ExactAt moonAt = [&](double instant) {
            const MoonPosition p = ComputeMoonPosition(instant, dt, observer, sunLongitude);
            return Exact{p.RiseSetCriterion, p.LocalHourAngle};
        };
        const ExactAt sunAt = [&](double instant) {
            const SunPosition p = ComputeSunPosition(instant, dt, observer);
            return Exact{p.RiseSetCriterion, p.LocalHourAngle};
        };

        const double transit = plainTransit(day, zone, moonAt);
        // This is a fatal check because the age below is derived from this transit.
        ASSERT_EQ(daily.MoonTransitTime, transit);
        // Subtracting the zone returns the transit to universal time for the age.
        const MoonAge age = ComputeMoonAge(transit - zone / 24.0, dt);
        EXPECT_EQ(daily.age.MoonAge, age.MoonAge);
        EXPECT_EQ(daily.age.CurrentMoonPhase, age.CurrentMoonPhase);

        const RiseSetTimes moon = FindMoonRiseSet(day, zone, zone, dt, observer);
        const RiseSetTimes plainMoon = plainRiseSet(day, zone, moonAt);
        expectSameEvent(moon.rise, plainMoon.rise, "moonrise");
        expectSameEvent(moon.set, plainMoon.set, "moonset");

        const RiseSetTimes sun = FindSunRiseSet(day, zone, dt, observer);
        const RiseSetTimes plainSun = plainRiseSet(day, zone, sunAt);
        expectSameEvent(sun.rise, plainSun.rise, "sunrise");
        expectSameEvent(sun.set, plainSun.set, "sunset");
        // The sun transit is checked only every 16th day, since each plain transit scan costs over
        // 800 evaluations.
        if (d % 16 == 0) {
            EXPECT_EQ(FindSunTransit(day, zone, dt, observer), plainTransit(day, zone, sunAt));
        }
        // Stops the day loop once an ASSERT has failed.
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Yields 18 cases: 6 places times 3 years.
std::vector<Case> everyPlaceAndYear() {
    std::vector<Case> cases;
    for (const Place& place : kPlaces) {
        for (int year : {2025, 2026, 2027}) {
            cases.push_back({place, year});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SixPlacesThreeYears, SunAndMoonOfEveryDay,
                         ::testing::ValuesIn(everyPlaceAndYear()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.place.name;
                             // Spaces are removed because test names must be identifiers, e.g.
                             // CapeHorn2026.
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name + std::to_string(info.param.year);
                         });

} // namespace
} // namespace zephrune
