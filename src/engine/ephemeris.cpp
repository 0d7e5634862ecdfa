#include "engine/ephemeris.h"

#include "engine/angles.h"
#include "engine/numeric.h"
#include "engine/texts.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace zephrune {

namespace {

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

int signOf(float x) {
    return x > 0.0f ? 1 : (x < 0.0f ? -1 : 0);
}

// What a day scan reads of a body at one universal-time instant.
struct BodySample {
    float criterion = 0.0f;    // rise-and-set criterion, degrees (its sign: above or below)
    float semiDiameter = 0.0f; // degrees; the criterion is the altitude + 34' + this
    double hourAngle = 0.0;    // local hour angle, degrees, 0..360
};

// The Lagrange basis of the quintic through six nodes at t = -2 .. 3, in powers of t:
// kQuinticBasis[k][m] is the coefficient of t^m in the polynomial that is 1 at node k - 2 and 0 at
// the others.
using QuinticBasis = std::array<std::array<double, 6>, 6>;
constexpr QuinticBasis makeQuinticBasis() {
    QuinticBasis basis{};
    for (int k = 0; k < 6; ++k) {
        std::array<double, 6> poly{1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        int degree = 0;
        for (int j = 0; j < 6; ++j) {
            if (j == k) {
                continue;
            }
            // poly *= (t - (j - 2)) / (k - j)
            const double root = j - 2;
            const double scale = 1.0 / (k - j);
            for (int m = degree + 1; m >= 0; --m) {
                const double shifted = m > 0 ? poly[m - 1] : 0.0;
                poly[m] = (shifted - root * poly[m]) * scale;
            }
            ++degree;
        }
        basis[k] = poly;
    }
    return basis;
}
constexpr QuinticBasis kQuinticBasis = makeQuinticBasis();

// The seconds of one day read by the transit and rise-and-set scans, and what the body is at each.
//
// A scan asks, at up to 1,700 seconds of the day, only for the sign of the criterion or for the
// second whose hour angle has the largest cosine. The sine of the altitude, the semi-diameter and
// the hour angle are smooth over a day, so a DayScan evaluates the body exactly every hour, from
// 4 h before the day to 4 h after it, and reads each second from the quintic through the six
// nearest hourly values, with a bound on its error: a twentieth of the largest sixth difference
// of the values around it (the quintic's own error is at most 0.005 of it) plus a floor for the
// single-precision rounding of the criterion and for the steps of a few hundred-thousandths of a
// degree that the sidereal time makes at 0 h UT, where its date changes. A sign or a best second
// that the bound leaves open is settled by an exact evaluation at that second, so the answers are
// those of exact evaluations at every second; a day costs 33 exact evaluations and a few more
// around each event, instead of some 1,700 per search.
template <typename SampleAt> class DayScan {
public:
    DayScan(CalendarState dayStart, SampleAt sampleAt) : m_date(dayStart), m_sampleAt(sampleAt) {
        Nodes sineAltitude{};
        Nodes offset{};
        Nodes hourAngle{};
        for (int i = 0; i < kNodeCount; ++i) {
            const BodySample node = exact(kFirstNode + i * kNodeSpacing);
            offset[i] = 34.0 / 60.0 + node.semiDiameter;
            sineAltitude[i] = std::sin((node.criterion - offset[i]) * kRadiansPerDegree);
            // Unwrapped: the hour angle grows by about 15 degrees from one node to the next.
            hourAngle[i] =
                i == 0 ? node.hourAngle
                       : node.hourAngle -
                             360.0 * std::round((node.hourAngle - hourAngle[i - 1]) / 360.0);
        }
        for (int i = kFirstInterval; i <= kLastInterval; ++i) {
            Interval& interval = m_intervals[i];
            interval.sineAltitude = quinticOf(sineAltitude, i);
            interval.hourAngle = quinticOf(hourAngle, i);
            interval.hourAngleBound = boundOf(hourAngle, i) + kHourAngleFloor;
            interval.sineAltitudeBound = boundOf(sineAltitude, i) + kSineFloor;
            // The criterion is above 0 when the sine of the altitude is above -sin(offset): the
            // thresholds for the largest and the smallest offset over the interval.
            const double offsetBound = boundOf(offset, i) + kOffsetFloor;
            const double lowest = std::min(offset[i], offset[i + 1]) - offsetBound;
            const double highest = std::max(offset[i], offset[i + 1]) + offsetBound;
            interval.aboveThreshold = -std::sin(lowest * kRadiansPerDegree);
            interval.belowThreshold = -std::sin(highest * kRadiansPerDegree);
        }
    }

    // The universal-time instant of a second of the day (the day-start parts with DateSecond).
    double instantOf(int second) {
        m_date.DateSecond = second;
        return DateToJulianDay(m_date);
    }

    BodySample exact(int second) { return m_sampleAt(instantOf(second)); }

    // The sign of the criterion at a second (-1, 0 or 1), as the exact value gives it.
    int criterionSign(int second) {
        const Place place = placeOf(second);
        const Interval& interval = m_intervals[place.interval];
        const double z = evaluate(interval.sineAltitude, place.t);
        if (z - interval.sineAltitudeBound > interval.aboveThreshold) {
            return 1;
        }
        if (z + interval.sineAltitudeBound < interval.belowThreshold) {
            return -1;
        }
        return signOf(exact(second).criterion);
    }

    // Of the seconds first, first + step, ..., last: the latest whose exact hour angle has the
    // largest cosine.
    int latestHighestCosine(int first, int last, int step) {
        struct Candidate {
            double high; // upper bound of the exact cosine
            int second;
        };
        std::array<Candidate, kMaxScanLength> candidates{};
        int count = 0;
        double floor = -2.0; // the largest lower bound of an exact cosine
        for (int second = first; second <= last && count < kMaxScanLength; second += step) {
            const Place place = placeOf(second);
            const Interval& interval = m_intervals[place.interval];
            const double radians = evaluate(interval.hourAngle, place.t) * kRadiansPerDegree;
            const double bound = interval.hourAngleBound * kRadiansPerDegree;
            // |cos(x + d) - cos x| <= |sin x| |d| + d^2 / 2, and a little for rounding.
            const double error = std::fabs(std::sin(radians)) * bound + bound * bound / 2 + 1e-12;
            const double cosine = std::cos(radians);
            floor = std::max(floor, cosine - error);
            candidates[count++] = {cosine + error, second};
        }
        double best = -2.0;
        int bestSecond = first;
        for (int i = 0; i < count; ++i) {
            if (candidates[i].high < floor) {
                continue;
            }
            const double cosine = CosDegrees(exact(candidates[i].second).hourAngle);
            if (cosine >= best) {
                best = cosine;
                bestSecond = candidates[i].second;
            }
        }
        return bestSecond;
    }

private:
    static constexpr int kNodeSpacing = 3600; // seconds
    static constexpr int kFirstNode = -4 * kNodeSpacing;
    static constexpr int kNodeCount = (kDaySeconds - 2 * kFirstNode) / kNodeSpacing + 1; // 33
    // Interval i lies between nodes i and i + 1; its quintic reads nodes i - 2 .. i + 3 and its
    // bound the sixth differences centred on nodes i and i + 1.
    static constexpr int kFirstInterval = 3;
    static constexpr int kLastInterval = kNodeCount - 5;
    // The longer of the two scans: the fine one (419 seconds; the coarse one reads 416 steps).
    static constexpr int kMaxScanLength =
        std::max(2 * kFineHalfWidth + 1, kDaySeconds / kCoarseStep + 1);
    static constexpr double kSineFloor = 5e-6;      // sine of the altitude
    static constexpr double kOffsetFloor = 2e-5;    // degrees
    static constexpr double kHourAngleFloor = 2e-4; // degrees
    using Nodes = std::array<double, kNodeCount>;
    using Quintic = std::array<double, 6>; // coefficients of t^0 .. t^5

    struct Interval {
        Quintic sineAltitude{};
        Quintic hourAngle{};
        double sineAltitudeBound = 0.0;
        double hourAngleBound = 0.0;
        double aboveThreshold = 0.0;
        double belowThreshold = 0.0;
    };

    struct Place {
        int interval;
        double t; // 0 <= t < 1 inside the interval
    };

    static Quintic quinticOf(const Nodes& f, int i) {
        Quintic q{};
        for (int k = 0; k < 6; ++k) {
            for (int m = 0; m < 6; ++m) {
                q[m] += f[i - 2 + k] * kQuinticBasis[k][m];
            }
        }
        return q;
    }

    static double evaluate(const Quintic& q, double t) {
        return q[0] + t * (q[1] + t * (q[2] + t * (q[3] + t * (q[4] + t * q[5]))));
    }

    static double sixthDifference(const Nodes& f, int j) {
        return f[j - 3] - 6.0 * f[j - 2] + 15.0 * f[j - 1] - 20.0 * f[j] + 15.0 * f[j + 1] -
               6.0 * f[j + 2] + f[j + 3];
    }

    // A twentieth of the larger sixth difference around interval i.
    static double boundOf(const Nodes& f, int i) {
        return 0.05 *
               std::max(std::fabs(sixthDifference(f, i)), std::fabs(sixthDifference(f, i + 1)));
    }

    // The interval of a second of the day (-20 to 86400) and its place in it.
    static Place placeOf(int second) {
        const double x = static_cast<double>(second - kFirstNode) / kNodeSpacing;
        const int i = std::clamp(static_cast<int>(std::floor(x)), kFirstInterval, kLastInterval);
        return {i, x - i};
    }

    CalendarState m_date;
    SampleAt m_sampleAt;
    std::array<Interval, kNodeCount> m_intervals{};
};

// Upper transit: the instant where the local hour angle is nearest to 0 (cosine largest; of equal
// values the later one wins), first among the 208 s steps of the day, then among the seconds
// within 209 s of the best step.
template <typename SampleAt>
double findTransit(double displayedJulianDay, float displayZone, SampleAt sampleAt) {
    DayScan<SampleAt> scan(dayStartParts(displayedJulianDay, displayZone), sampleAt);
    const int step = scan.latestHighestCosine(0, kDaySeconds, kCoarseStep);
    const int centre = clampFineCentre(step);
    const int best = scan.latestHighestCosine(centre - kFineHalfWidth, centre + kFineHalfWidth, 1);
    return scan.instantOf(best) + displayZone / 24.0;
}

// Where a rise or set search stopped: whether it saw the change, and the last second it read
// (the first second with the new sign when it saw the change).
struct SearchStop {
    bool found = false;
    int second = 0;
};

// Looks for the first change of sign away from `awayFrom` (-1: a rise, +1: a set): 208 s steps
// over the day, then 1 s steps over +-209 s around the step where the change was seen (or around
// the end of the day when none was). `sign` enters with the sign at the start of the day; the
// fine pass takes its entering sign from its own first second, so that a change it did not see
// happen (a body that crossed the other way between that second and the last step) is not taken
// for one.
template <typename SampleAt>
SearchStop searchChange(DayScan<SampleAt>& scan, int sign, int awayFrom) {
    SearchStop stop;
    int second = 0;
    for (second = 0; second <= kDaySeconds; second += kCoarseStep) {
        stop.second = second;
        const int s = scan.criterionSign(second);
        if (sign * s < 1 && sign == awayFrom) {
            stop.found = true;
            break;
        }
        sign = s;
    }
    const int centre = clampFineCentre(second);
    stop.second = centre - kFineHalfWidth;
    sign = scan.criterionSign(stop.second);
    for (int fine = centre - kFineHalfWidth + 1; fine <= centre + kFineHalfWidth; ++fine) {
        stop.second = fine;
        const int s = scan.criterionSign(fine);
        if (sign * s < 1 && sign == awayFrom) {
            stop.found = true;
            break;
        }
        sign = s;
    }
    return stop;
}

// The criterion at the start of the day; exactly 0 there moves the start 20 s earlier.
template <typename SampleAt> float startCriterion(DayScan<SampleAt>& scan) {
    const float atMidnight = scan.exact(0).criterion;
    return atMidnight == 0.0f ? scan.exact(-20).criterion : atMidnight;
}

template <typename SampleAt>
RiseSetTimes findRiseSet(double workingJulianDay, float startZone, float displayZone,
                         SampleAt sampleAt) {
    DayScan<SampleAt> scan(dayStartParts(workingJulianDay, startZone), sampleAt);
    RiseSetTimes out;
    const float start = startCriterion(scan);

    // Rise: a change away from "below" (-1). The fine pass counts too, so that a rise in the last
    // 80 s of the day (after the last coarse step at 86320 s) is reported.
    out.rise.status =
        start > 0.0f ? RiseSetStatus::NoRiseAboveHorizon : RiseSetStatus::NoRiseBelowHorizon;
    const SearchStop rise = searchChange(scan, signOf(start), -1);
    if (rise.found) {
        out.rise = {RiseSetStatus::Found, scan.instantOf(rise.second) + displayZone / 24.0};
    }

    // Set: a change away from "above" (+1), found the same way.
    out.set.status = RiseSetStatus::NoSet;
    const SearchStop set = searchChange(scan, signOf(start), +1);
    if (set.found) {
        out.set = {RiseSetStatus::Found, scan.instantOf(set.second) + displayZone / 24.0};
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
        const MoonPosition p = ComputeMoonPosition(instant, deltaTMinutes, observer, sunLongitude);
        return BodySample{p.RiseSetCriterion, p.SemiDiameter, p.LocalHourAngle};
    });
}

double FindSunTransit(double displayedJulianDay, float displayZone, double deltaTMinutes,
                      const Observer& observer) {
    return findTransit(displayedJulianDay, displayZone, [&](double instant) {
        const SunPosition p = ComputeSunPosition(instant, deltaTMinutes, observer);
        return BodySample{p.RiseSetCriterion, p.SemiDiameter, p.LocalHourAngle};
    });
}

double ComputeMoonPhaseInstant(double k) {
    const double t = k / 1236.85;
    const double t2 = t * t;
    const double t3 = t2 * t;
    double j = 2415020.75933 + 29.53058868 * k + 0.0001178 * t2 - 0.000000155 * t3 +
               0.00033 * SinDegrees(166.56 + 132.87 * t - 0.009173 * t2);
    const double m =
        ReduceDegreesPositive(359.2242 + 29.10535608 * k - 0.0000333 * t2 - 0.00000347 * t3);
    const double mp =
        ReduceDegreesPositive(306.0253 + 385.81691806 * k + 0.0107306 * t2 + 0.00001236 * t3);
    const double f =
        ReduceDegreesPositive(21.2964 + 390.67050646 * k - 0.0016528 * t2 - 0.00000239 * t3);
    const double phase = k - std::floor(k);
    const bool quarter = phase == 0.25 || phase == 0.75;
    if (!quarter) {
        j += (0.1734 - 0.000393 * t) * SinDegrees(m) + 0.0021 * SinDegrees(2 * m) -
             0.4068 * SinDegrees(mp) + 0.0161 * SinDegrees(2 * mp) - 0.0004 * SinDegrees(3 * mp) +
             0.0104 * SinDegrees(2 * f) - 0.0051 * SinDegrees(m + mp) -
             0.0074 * SinDegrees(m - mp) + 0.0004 * SinDegrees(2 * f + m) -
             0.0004 * SinDegrees(2 * f - m) - 0.0006 * SinDegrees(2 * f + mp) +
             0.0010 * SinDegrees(2 * f - mp) + 0.0005 * SinDegrees(m + 2 * mp);
        return j;
    }
    j += (0.1721 - 0.0004 * t) * SinDegrees(m) + 0.0021 * SinDegrees(2 * m) -
         0.6280 * SinDegrees(mp) + 0.0089 * SinDegrees(2 * mp) - 0.0004 * SinDegrees(3 * mp) +
         0.0079 * SinDegrees(2 * f) - 0.0119 * SinDegrees(m + mp) - 0.0047 * SinDegrees(m - mp) +
         0.0003 * SinDegrees(2 * f + m) - 0.0004 * SinDegrees(2 * f - m) -
         0.0006 * SinDegrees(2 * f + mp) + 0.0021 * SinDegrees(2 * f - mp) +
         0.0003 * SinDegrees(m + 2 * mp) + 0.0004 * SinDegrees(m - 2 * mp) -
         0.0003 * SinDegrees(2 * m + mp);
    const double extra = 0.0028 - 0.0004 * CosDegrees(m) + 0.0003 * CosDegrees(mp);
    return phase == 0.25 ? j + extra : j - extra;
}

double ComputeMoonPhaseUniversalTime(double k, double deltaTMinutes) {
    return ComputeMoonPhaseInstant(k) - deltaTMinutes / 1440.0;
}

MoonAge ComputeMoonAge(double workingJulianDay, double deltaTMinutes) {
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
    double newMoon = ComputeMoonPhaseUniversalTime(k, deltaTMinutes);
    // The estimate is within one lunation of the answer; each search is bounded all the same.
    for (int step = 0; step < kMoonAgeSearchSteps && workingJulianDay - newMoon < 0.0; ++step) {
        k -= 1.0;
        newMoon = ComputeMoonPhaseUniversalTime(k, deltaTMinutes);
    }
    // Forward as well: when the estimate starts a lunation early, the age would otherwise count
    // from the previous new moon (29.8 days and "last quarter" just after a new moon).
    for (int step = 0; step < kMoonAgeSearchSteps; ++step) {
        const double next = ComputeMoonPhaseUniversalTime(k + 1.0, deltaTMinutes);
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
        if (ComputeMoonPhaseUniversalTime(k + phase, deltaTMinutes) > workingJulianDay) {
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
    if (!(moonAge >= 0.0f && moonAge < 100.0f)) {
        return language == Language::French ? "-- jours" : "-- days"; // not an age of the moon
    }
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
    out.age = ComputeMoonAge(out.MoonTransitTime - displayZone / 24.0, out.deltaT.DeltaTMinutes);
    return out;
}

RiseSetTimes FindSunRiseSet(double workingJulianDay, float displayZone, double deltaTMinutes,
                            const Observer& observer) {
    return findRiseSet(workingJulianDay, displayZone, displayZone, [&](double instant) {
        const SunPosition p = ComputeSunPosition(instant, deltaTMinutes, observer);
        return BodySample{p.RiseSetCriterion, p.SemiDiameter, p.LocalHourAngle};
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
        const MoonPosition p = ComputeMoonPosition(instant, deltaTMinutes, observer, sunLongitude);
        return BodySample{p.RiseSetCriterion, p.SemiDiameter, p.LocalHourAngle};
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
    const double q = CosDegrees(delta) * SinDegrees(delta0) -
                     SinDegrees(delta) * CosDegrees(delta0) * CosDegrees(alpha0 - alpha);
    double chi = std::atan(CosDegrees(delta0) * SinDegrees(alpha0 - alpha) / q);
    if (q < 0.0) {
        chi += kPi;
    }
    out.BrightLimbAngle = static_cast<float>(chi * kDegreesPerRadian);

    // Geocentric elongation, then the phase angle and the illuminated fraction.
    const double c = CosDegrees(out.moon.MoonLatitude) *
                     CosDegrees(out.moon.MoonLongitude - out.sun.SunApparentLongitude);
    double psi = std::atan(std::sqrt(1.0 - c * c) / c);
    if (c < 0.0) {
        psi += kPi;
    }
    if (psi > kPi) {
        psi -= kTwoPi;
    } else if (psi < -kPi) {
        psi += kTwoPi;
    }
    psi *= kDegreesPerRadian;
    const double i = 180.0 - psi -
                     0.1468 * (1.0 - 0.0549 * SinDegrees(out.sun.MoonMeanAnomaly)) /
                         (1.0 - 0.0167 * SinDegrees(out.sun.SunMeanAnomaly)) * SinDegrees(psi);
    const float k = static_cast<float>((1.0 + CosDegrees(i)) / 2.0);
    out.IlluminatedFraction = static_cast<float>(roundHalfEven(1000.0 * k) / 1000.0);
    return out;
}

} // namespace zephrune
