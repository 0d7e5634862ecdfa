#pragma once

#include "engine/astronomy.h"
#include "engine/calendar.h"
#include "engine/language.h"

#include <array>
#include <span>
#include <string>

// Sun and moon data of a day: rise, set and transit times, the moon's age and phase, and the
// illuminated fraction of the moon's disc.
//
// Days are given as the Julian day of local midnight in the display zone (`displayedJulianDay`,
// a clock Julian day of that zone); times come back as Julian days of the display zone. Zones are
// hours east of Greenwich. Delta T (minutes) is computed once for the day by ComputeDeltaT and
// passed in.
namespace zephrune {

// ---- Transit -----------------------------------------------------------------------------------

// The moon's upper transit of the day: the instant whose local hour angle is nearest to 0, found
// by a scan of 208 s steps from local midnight to midnight + 86400 s and a 1 s scan over +-209 s
// around the best step; of equal values the later one wins. (The scans read most seconds from an
// interpolation with an error bound and evaluate the moon exactly wherever the bound leaves the
// answer open, so the result is that of an exact evaluation at every second.) On a day without an
// upper transit the instant found is at the very start or end of the day. Julian day of the display
// zone.
double FindMoonTransit(double displayedJulianDay, float displayZone, double deltaTMinutes,
                       const Observer& observer);

// The sun's upper transit (true noon), found the same way.
double FindSunTransit(double displayedJulianDay, float displayZone, double deltaTMinutes,
                      const Observer& observer);

// ---- Moon age and phases -------------------------------------------------------------------

// Principal phases, as the value of CurrentMoonPhase.
inline constexpr float kNewMoon = 0.0f;
inline constexpr float kFirstQuarter = 0.25f;
inline constexpr float kFullMoon = 0.5f;
inline constexpr float kLastQuarter = 0.75f;

// Instant in dynamical time (Julian ephemeris day) of the principal phase of lunation number k
// counted from the new moon of 1900 January: k whole for a new moon, + 0.25 first quarter, + 0.5
// full moon, + 0.75 last quarter. Mean phase with the periodic terms of Meeus, Astronomical
// Formulae for Calculators, chapter 32; accurate to a few minutes.
double ComputeMoonPhaseInstant(double k);

// The same phase in universal time, the instant shown: the dynamical instant less Delta T
// (minutes, about 69 s in 2026).
double ComputeMoonPhaseUniversalTime(double k, double deltaTMinutes);

struct MoonAge {
    float MoonAge = 0.0f;          // days since the last new moon, truncated to a tenth
    float CurrentMoonPhase = 0.0f; // latest principal phase reached: kNewMoon .. kLastQuarter
    double newMoonJulianDay = 0.0; // the new moon the age counts from
};

// The moon's age and latest principal phase at a universal-time instant, the phases taken in
// universal time with Delta T (minutes). The age counts from the last new moon at or before the
// instant: it restarts at 0 at each new moon (the lunation is searched backwards and forwards from
// an estimate made from the date, a few lunations at most); newMoonJulianDay is universal time.
// An instant that is not a number or lies beyond kMoonAgeJulianDayLimit days of the epoch gives
// the zero MoonAge (age 0, new moon).
inline constexpr double kMoonAgeJulianDayLimit = 1.0e7;
inline constexpr int kMoonAgeSearchSteps = 8;
MoonAge ComputeMoonAge(double workingJulianDay, double deltaTMinutes);

// The age shown: days truncated to a tenth (single precision): 5.37 gives 5.3, 12.75 gives 12.7.
float TruncateMoonAge(float age);

// "5,3 jours" / "5.3 days": the age with one decimal (0 gives "0,0 jours", 12.7 "12,7 jours").
std::string FormatMoonAgeText(float moonAge, Language language);

// "Nouvelle Lune" / "New Moon", "Premier quartier" / "First quarter", "Pleine Lune" / "Full Moon",
// "Dernier quartier" / "Last quarter" for the values 0, 0.25, 0.5, 0.75.
std::string MoonPhaseName(float currentMoonPhase, Language language);

// ---- The day's summary ---------------------------------------------------------------------

struct DailyEphemeris {
    DeltaTResult deltaT;          // Delta T of the day (at local midnight)
    double MoonTransitTime = 0.0; // Julian day of the display zone
    MoonAge age;                  // age and phase at the moon's transit
};

// Delta T of the day, the moon's transit, and the moon's age and phase at the transit.
DailyEphemeris ComputeDailyEphemeris(double displayedJulianDay, float displayZone,
                                     const Observer& observer,
                                     std::span<const TtCorrectionRecord> corrections);

// ---- Rise and set --------------------------------------------------------------------------

enum class CelestialBody { Sun, Moon };

enum class RiseSetStatus {
    Found,
    NoRiseBelowHorizon, // no rise; the body was below the horizon at the start of the day
    NoRiseAboveHorizon, // no rise; the body was above the horizon at the start of the day
    NoSet,              // no set
};

struct RiseSetEvent {
    RiseSetStatus status = RiseSetStatus::NoSet;
    double julianDay = 0.0; // when found: Julian day of the display zone, to the second
    bool found() const { return status == RiseSetStatus::Found; }
};

struct RiseSetTimes {
    RiseSetEvent rise;
    RiseSetEvent set;
};

// Sunrise and sunset of the day: the first whole second, counted from local midnight, at which
// the upper limb (refraction 34') crosses the horizon upwards, then downwards. The day is scanned
// in 208 s steps up to 86400 s and refined to the second around the change; a rise or set in the
// last 80 s of the day (after the last 208 s step) is found by the fine scan around the day's
// end. The fine scan takes its starting sign from its own first second, so a reported rise has
// the limb below the horizon the second before and at or above it at the second given (a set the
// other way round). Exactly as the transit, every sign is that of the exact criterion.
// `workingJulianDay` is any Julian day of the display zone inside the day (normally its midnight).
RiseSetTimes FindSunRiseSet(double workingJulianDay, float displayZone, double deltaTMinutes,
                            const Observer& observer);

// Moonrise and moonset, found the same way. The scan starts at midnight of `ephemerisZone` (the
// display zone while a port is active); times are still given in the display zone.
RiseSetTimes FindMoonRiseSet(double workingJulianDay, float ephemerisZone, float displayZone,
                             double deltaTMinutes, const Observer& observer);

// The status abbreviation of an event not found, with its leading blank:
//   sun:  no rise, below " S.S.H." / " S.B.H."; above " S.A.H." (both); no set " P.D.C." / "
//   N.S.S." moon: no rise, below " L.S.H." / " M.B.H."; above " L.A.H." / " M.A.H."; no set "
//   P.D.C." /
//         " N.M.S."
// Found gives an empty text.
std::string RiseSetStatusText(CelestialBody body, RiseSetStatus status, Language language);

// The rise or set text shown: the time to the tenth of a minute (FormatTimeTenthsText) when the
// event was found, else its status abbreviation.
std::string RiseSetText(CelestialBody body, const RiseSetEvent& event, Language language);

// Rise text and set text.
std::array<std::string, 2> RiseSetTexts(CelestialBody body, const RiseSetTimes& times,
                                        Language language);

// ---- Moon illumination ---------------------------------------------------------------------

struct MoonIllumination {
    float BrightLimbAngle = 0.0f;     // position angle of the bright limb, degrees (-90..270)
    float IlluminatedFraction = 0.0f; // of the disc, 0..1 to 0.001
    SunPosition sun;
    MoonPosition moon; // computed with the sun's longitude of the same instant
};

// The moon's illuminated fraction and bright-limb angle at a universal-time instant (Meeus,
// Astronomical Formulae, chapter 31).
MoonIllumination ComputeMoonIllumination(double workingJulianDay, double deltaTMinutes,
                                         const Observer& observer);

} // namespace zephrune
