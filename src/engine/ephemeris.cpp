#include "engine/ephemeris.h"

#include "engine/angles.h"
#include "engine/numeric.h"
#include "engine/texts.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace zephrune {

namespace {

constexpr double kRadiansPerDegree = kPi / 180.0;
double sind(double degrees) {
    return std::sin(degrees * kRadiansPerDegree);
}
double cosd(double degrees) {
    return std::cos(degrees * kRadiansPerDegree);
}

// The scans of a day: 208 s steps from 0 to 86400 s, then 1 s steps over +-209 s around the
// second found; the centre is kept inside the day.
constexpr int kCoarseStep = 208;
constexpr int kDaySeconds = 86400;
constexpr int kFineHalfWidth = 209;
constexpr int kFineCentreMax = kDaySeconds - kFineHalfWidth;

int clampFineCentre(int second) {
    return std::clamp(second, kFineHalfWidth, kFineCentreMax);
}

// Midnight at the start of the day of `julianDay` in `zone`, as date parts whose Julian day is
// universal time: the hour is minus the zone and the scans put the second of the day in
// DateSecond.
CalendarState dayStartParts(double julianDay, float zone) {
    CalendarState date = JulianDayToDate(julianDay);
    date.DateHour = -zone;
    date.DateMinute = 0;
    date.DateSecond = 0;
    return date;
}

// Upper transit: the instant where the local hour angle is nearest to 0 (cosine largest; of equal
// values the later one wins). `hourAngleAt` gives the local hour angle (degrees) at a
// universal-time Julian day.
template <typename HourAngleAt>
double findTransit(double displayedJulianDay, float displayZone, HourAngleAt hourAngleAt) {
    CalendarState date = dayStartParts(displayedJulianDay, displayZone);
    double bestCosine = cosd(hourAngleAt(DateToJulianDay(date)));
    int centre = kFineHalfWidth;
    for (int s = 0; s <= kDaySeconds; s += kCoarseStep) {
        date.DateSecond = s;
        const double cosine = cosd(hourAngleAt(DateToJulianDay(date)));
        if (cosine >= bestCosine) {
            bestCosine = cosine;
            centre = clampFineCentre(s);
        }
    }
    // The coarse best lies inside the fine window, so the fine scan always sets bestInstant.
    double bestInstant = 0.0;
    for (int s = centre - kFineHalfWidth; s <= centre + kFineHalfWidth; ++s) {
        date.DateSecond = s;
        const double instant = DateToJulianDay(date);
        const double cosine = cosd(hourAngleAt(instant));
        if (cosine >= bestCosine) {
            bestCosine = cosine;
            bestInstant = instant;
        }
    }
    return bestInstant + displayZone / 24.0;
}

int signOf(float x) {
    return x > 0.0f ? 1 : (x < 0.0f ? -1 : 0);
}

// Scan state of one rise or set search: the date parts, the last instant evaluated and its
// criterion.
template <typename CriterionAt> class RiseSetScan {
public:
    RiseSetScan(CalendarState dayStart, CriterionAt criterionAt)
        : m_dayStart(dayStart), m_date(dayStart), m_criterionAt(criterionAt) {}

    // Evaluates the criterion at a second of the day and returns its sign.
    int evaluate(int second) {
        m_date.DateSecond = second;
        m_instant = DateToJulianDay(m_date);
        m_criterion = m_criterionAt(m_instant);
        return signOf(m_criterion);
    }

    // The start of the day; a criterion of exactly 0 there moves the start 20 s earlier.
    float evaluateStart() {
        m_date = m_dayStart;
        evaluate(0);
        if (m_criterion == 0.0f) {
            evaluate(-20);
        }
        return m_criterion;
    }

    // Looks for the first change of sign away from `awayFrom` (-1: a rise, +1: a set): 208 s
    // steps over the day, then 1 s steps over +-209 s around the step where the change was seen
    // (or around the end of the day when none was). `sign` enters with the sign at the start of
    // the day. Returns whether either scan saw the change; instant() is then the first second
    // with the new sign (the last evaluation).
    bool search(int sign, int awayFrom) {
        bool found = false;
        int second = 0;
        for (second = 0; second <= kDaySeconds; second += kCoarseStep) {
            const int s = evaluate(second);
            if (sign * s < 1 && sign == awayFrom) {
                found = true;
                break;
            }
            sign = s;
        }
        const int centre = clampFineCentre(second);
        for (int fine = centre - kFineHalfWidth; fine <= centre + kFineHalfWidth; ++fine) {
            const int s = evaluate(fine);
            if (sign * s < 1 && sign == awayFrom) {
                found = true;
                break;
            }
            sign = s;
        }
        return found;
    }

    double instant() const { return m_instant; }

private:
    CalendarState m_dayStart;
    CalendarState m_date;
    CriterionAt m_criterionAt;
    double m_instant = 0.0;
    float m_criterion = 0.0f;
};

template <typename CriterionAt>
RiseSetTimes findRiseSet(double workingJulianDay, float startZone, float displayZone,
                         CriterionAt criterionAt) {
    RiseSetScan<CriterionAt> scan(dayStartParts(workingJulianDay, startZone), criterionAt);
    RiseSetTimes out;

    // Rise: a change away from "below" (-1). The fine scan counts too, so that a rise in the last
    // 80 s of the day (after the last coarse step at 86320 s) is reported.
    const float startCriterion = scan.evaluateStart();
    int sign = signOf(startCriterion);
    out.rise.status = startCriterion > 0.0f ? RiseSetStatus::NoRiseAboveHorizon
                                            : RiseSetStatus::NoRiseBelowHorizon;
    if (scan.search(sign, -1)) {
        out.rise = {RiseSetStatus::Found, scan.instant() + displayZone / 24.0};
    }

    // Set: a change away from "above" (+1), found the same way: a set in the last 80 s of the day
    // is reported too (it used to be shown as "no set").
    sign = signOf(scan.evaluateStart());
    out.set.status = RiseSetStatus::NoSet;
    if (scan.search(sign, +1)) {
        out.set = {RiseSetStatus::Found, scan.instant() + displayZone / 24.0};
    }
    return out;
}

} // namespace

double FindMoonTransit(double displayedJulianDay, float displayZone, double deltaTMinutes,
                       const Observer& observer) {
    const double dayStart = DateToJulianDay(dayStartParts(displayedJulianDay, displayZone));
    const double sunLongitude =
        ComputeSunPosition(dayStart, deltaTMinutes, observer).SunApparentLongitude;
    return findTransit(displayedJulianDay, displayZone, [&](double instant) {
        return ComputeMoonPosition(instant, deltaTMinutes, observer, sunLongitude).LocalHourAngle;
    });
}

double FindSunTransit(double displayedJulianDay, float displayZone, double deltaTMinutes,
                      const Observer& observer) {
    return findTransit(displayedJulianDay, displayZone, [&](double instant) {
        return ComputeSunPosition(instant, deltaTMinutes, observer).LocalHourAngle;
    });
}

double ComputeMoonPhaseInstant(double k) {
    const double t = k / 1236.85;
    const double t2 = t * t;
    const double t3 = t2 * t;
    double j = 2415020.75933 + 29.53058868 * k + 0.0001178 * t2 - 0.000000155 * t3 +
               0.00033 * sind(166.56 + 132.87 * t - 0.009173 * t2);
    const double m =
        ReduceDegreesPositive(359.2242 + 29.10535608 * k - 0.0000333 * t2 - 0.00000347 * t3);
    const double mp =
        ReduceDegreesPositive(306.0253 + 385.81691806 * k + 0.0107306 * t2 + 0.00001236 * t3);
    const double f =
        ReduceDegreesPositive(21.2964 + 390.67050646 * k - 0.0016528 * t2 - 0.00000239 * t3);
    const double phase = k - std::floor(k);
    const bool quarter = phase == 0.25 || phase == 0.75;
    if (!quarter) {
        j += (0.1734 - 0.000393 * t) * sind(m) + 0.0021 * sind(2 * m) - 0.4068 * sind(mp) +
             0.0161 * sind(2 * mp) - 0.0004 * sind(3 * mp) + 0.0104 * sind(2 * f) -
             0.0051 * sind(m + mp) - 0.0074 * sind(m - mp) + 0.0004 * sind(2 * f + m) -
             0.0004 * sind(2 * f - m) - 0.0006 * sind(2 * f + mp) + 0.0010 * sind(2 * f - mp) +
             0.0005 * sind(m + 2 * mp);
        return j;
    }
    j += (0.1721 - 0.0004 * t) * sind(m) + 0.0021 * sind(2 * m) - 0.6280 * sind(mp) +
         0.0089 * sind(2 * mp) - 0.0004 * sind(3 * mp) + 0.0079 * sind(2 * f) -
         0.0119 * sind(m + mp) - 0.0047 * sind(m - mp) + 0.0003 * sind(2 * f + m) -
         0.0004 * sind(2 * f - m) - 0.0006 * sind(2 * f + mp) + 0.0021 * sind(2 * f - mp) +
         0.0003 * sind(m + 2 * mp) + 0.0004 * sind(m - 2 * mp) - 0.0003 * sind(2 * m + mp);
    const double extra = 0.0028 - 0.0004 * cosd(m) + 0.0003 * cosd(mp);
    return phase == 0.25 ? j + extra : j - extra;
}

MoonAge ComputeMoonAge(double workingJulianDay) {
    // An instant no calendar holds (not a number, or pushed millions of days away by a damaged
    // zone) has no lunation to search for: the searches below would never end.
    if (!std::isfinite(workingJulianDay) || std::fabs(workingJulianDay) > kMoonAgeJulianDayLimit) {
        return MoonAge{};
    }
    const CalendarState date = JulianDayToDate(workingJulianDay);
    // Estimate of the lunation from the date (single precision, as always computed); it may be
    // one lunation early or late near a new moon, which the two loops below mend.
    const float estimate = static_cast<float>(std::floor(
        (date.DateYear + (date.DateMonth - 1) / 12.0 + (date.DateDay - 1) / 365.25 - 1900.0) *
        12.3685));
    double k = estimate;
    double newMoon = ComputeMoonPhaseInstant(k);
    // The estimate is within one lunation of the answer; each search is bounded all the same.
    for (int step = 0; step < kMoonAgeSearchSteps && workingJulianDay - newMoon < 0.0; ++step) {
        k -= 1.0;
        newMoon = ComputeMoonPhaseInstant(k);
    }
    // Forward as well: when the estimate starts a lunation early, the age would otherwise count
    // from the previous new moon (29.8 days and "last quarter" just after a new moon).
    for (int step = 0; step < kMoonAgeSearchSteps; ++step) {
        const double next = ComputeMoonPhaseInstant(k + 1.0);
        if (next > workingJulianDay) {
            break;
        }
        k += 1.0;
        newMoon = next;
    }

    MoonAge out;
    out.newMoonJulianDay = newMoon;
    out.MoonAge = TruncateMoonAge(static_cast<float>(workingJulianDay - newMoon));
    out.CurrentMoonPhase = kNewMoon;
    for (const float phase : {kFirstQuarter, kFullMoon, kLastQuarter}) {
        if (ComputeMoonPhaseInstant(k + phase) > workingJulianDay) {
            break;
        }
        out.CurrentMoonPhase = phase;
    }
    return out;
}

float TruncateMoonAge(float age) {
    return static_cast<float>(std::trunc(10.0f * age) / 10.0);
}

std::string FormatMoonAgeText(float moonAge, Language language) {
    const long tenths = static_cast<long>(roundHalfEven(moonAge * 10.0));
    std::string digits = std::to_string(tenths);
    if (tenths < 10) {
        digits = "0" + digits;
    }
    if (tenths < 100) {
        digits = " " + digits;
    }
    std::string text =
        digits.substr(0, 2) + (language == Language::French ? "," : ".") + digits.substr(2, 1);
    text.erase(0, text.find_first_not_of(' '));
    return text + (language == Language::French ? " jours" : " days");
}

std::string MoonPhaseName(float currentMoonPhase, Language language) {
    const bool french = language == Language::French;
    if (currentMoonPhase == kFirstQuarter) {
        return french ? "Premier quartier" : "First quarter";
    }
    if (currentMoonPhase == kFullMoon) {
        return french ? "Pleine Lune" : "Full Moon";
    }
    if (currentMoonPhase == kLastQuarter) {
        return french ? "Dernier quartier" : "Last quarter";
    }
    return french ? "Nouvelle Lune" : "New Moon";
}

DailyEphemeris ComputeDailyEphemeris(double displayedJulianDay, float displayZone,
                                     const Observer& observer,
                                     std::span<const TtCorrectionRecord> corrections) {
    DailyEphemeris out;
    out.deltaT = ComputeDeltaT(displayedJulianDay - displayZone / 24.0, corrections);
    out.MoonTransitTime =
        FindMoonTransit(displayedJulianDay, displayZone, out.deltaT.DeltaTMinutes, observer);
    out.age = ComputeMoonAge(out.MoonTransitTime - displayZone / 24.0);
    return out;
}

RiseSetTimes FindSunRiseSet(double workingJulianDay, float displayZone, double deltaTMinutes,
                            const Observer& observer) {
    return findRiseSet(workingJulianDay, displayZone, displayZone, [&](double instant) {
        return ComputeSunPosition(instant, deltaTMinutes, observer).RiseSetCriterion;
    });
}

RiseSetTimes FindMoonRiseSet(double workingJulianDay, float ephemerisZone, float displayZone,
                             double deltaTMinutes, const Observer& observer) {
    // The moon's aberration takes the sun's longitude at the start of the day: within a day it
    // moves the moon by less than 0.1".
    const double dayStart = DateToJulianDay(dayStartParts(workingJulianDay, ephemerisZone));
    const double sunLongitude =
        ComputeSunPosition(dayStart, deltaTMinutes, observer).SunApparentLongitude;
    return findRiseSet(workingJulianDay, ephemerisZone, displayZone, [&](double instant) {
        return ComputeMoonPosition(instant, deltaTMinutes, observer, sunLongitude).RiseSetCriterion;
    });
}

std::string RiseSetStatusText(CelestialBody body, RiseSetStatus status, Language language) {
    const bool french = language == Language::French;
    const bool sun = body == CelestialBody::Sun;
    switch (status) {
    case RiseSetStatus::Found:
        return {};
    case RiseSetStatus::NoRiseBelowHorizon:
        if (sun) {
            return french ? " S.S.H." : " S.B.H.";
        }
        return french ? " L.S.H." : " M.B.H.";
    case RiseSetStatus::NoRiseAboveHorizon:
        if (sun) {
            return " S.A.H.";
        }
        return french ? " L.A.H." : " M.A.H.";
    case RiseSetStatus::NoSet:
        if (french) {
            return " P.D.C.";
        }
        return sun ? " N.S.S." : " N.M.S.";
    }
    return {};
}

std::string RiseSetText(CelestialBody body, const RiseSetEvent& event, Language language) {
    if (event.found()) {
        return FormatTimeTenthsText(event.julianDay, language);
    }
    return RiseSetStatusText(body, event.status, language);
}

std::array<std::string, 2> RiseSetTexts(CelestialBody body, const RiseSetTimes& times,
                                        Language language) {
    return {RiseSetText(body, times.rise, language), RiseSetText(body, times.set, language)};
}

MoonIllumination ComputeMoonIllumination(double workingJulianDay, double deltaTMinutes,
                                         const Observer& observer) {
    MoonIllumination out;
    out.sun = ComputeSunPosition(workingJulianDay, deltaTMinutes, observer);
    out.moon = ComputeMoonPosition(workingJulianDay, deltaTMinutes, observer,
                                   out.sun.SunApparentLongitude);
    const double delta = out.moon.BodyDeclination;
    const double alpha = out.moon.BodyRightAscension;
    const double delta0 = out.sun.BodyDeclination;
    const double alpha0 = out.sun.BodyRightAscension;

    // Position angle of the bright limb.
    const double q = cosd(delta) * sind(delta0) - sind(delta) * cosd(delta0) * cosd(alpha0 - alpha);
    double chi = std::atan(cosd(delta0) * sind(alpha0 - alpha) / q);
    if (q < 0.0) {
        chi += kPi;
    }
    out.BrightLimbAngle = static_cast<float>(chi * kDegreesPerRadian);

    // Geocentric elongation, then the phase angle and the illuminated fraction.
    const double c =
        cosd(out.moon.MoonLatitude) * cosd(out.moon.MoonLongitude - out.sun.SunApparentLongitude);
    double psi = std::atan(std::sqrt(1.0 - c * c) / c);
    if (c < 0.0) {
        psi += kPi;
    }
    if (psi > kPi) {
        psi -= 2.0 * kPi;
    } else if (psi < -kPi) {
        psi += 2.0 * kPi;
    }
    psi *= kDegreesPerRadian;
    const double i = 180.0 - psi -
                     0.1468 * (1.0 - 0.0549 * sind(out.sun.MoonMeanAnomaly)) /
                         (1.0 - 0.0167 * sind(out.sun.SunMeanAnomaly)) * sind(psi);
    const float k = static_cast<float>((1.0 + cosd(i)) / 2.0);
    out.IlluminatedFraction = static_cast<float>(roundHalfEven(1000.0 * k) / 1000.0);
    return out;
}

} // namespace zephrune
