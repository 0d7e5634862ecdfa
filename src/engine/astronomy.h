#pragma once

#include "engine/numeric.h"
// Apparent places of the sun and the moon for an observer on the earth, by the classical
// low-precision theories referred to the epoch 1900 (Meeus, Astronomical Formulae for
// Calculators): mean elements with equation of the centre and five perturbations for the sun; 50
// terms in longitude, 45 in latitude and 30 in parallax for the moon; nutation of 13 plus 9
// terms; annual aberration with the constant 20.49". Accuracy: about 0.01 degree for the sun and
// a few hundredths of a degree for the moon, ample for rise, set and transit times to a minute.
//
// Conventions: angles in degrees unless the name says radians; latitudes north positive,
// longitudes WEST positive; instants are universal-time Julian days, and Delta T (minutes, from
// ComputeDeltaT) turns them into dynamical time through the Julian centuries. The observer's
// height above sea level is 0 m.
namespace zephrune {

// Mean obliquity of the ecliptic, degrees, for T Julian centuries since 1900.0:
// 23.452294 - 0.0130125 T - 0.00000164 T^2 + 0.000000503 T^3.
double ComputeObliquity(double julianCenturies);

// Nutation in longitude and obliquity (degrees) with the five arguments it uses, in radians
// (not reduced): sun's and moon's mean longitudes L and L', mean anomalies M and M', node Omega.
struct Nutation {
    double NutationInLongitude = 0.0;
    double NutationInObliquity = 0.0;
    double SunMeanLongitude = 0.0;  // L, radians
    double MoonMeanLongitude = 0.0; // L', radians
    double SunMeanAnomaly = 0.0;    // M, radians
    double MoonMeanAnomaly = 0.0;   // M', radians
    double NodeLongitude = 0.0;     // Omega, radians
};
Nutation ComputeNutation(double julianCenturies);

// Sidereal time for a universal-time instant.
struct SiderealTime {
    double meanAtMidnightHours = 0.0; // Greenwich mean sidereal time at 0 h of the date, 0..24 h
    // Apparent sidereal time at the instant, degrees, reduced by ReduceDegrees (may be slightly
    // negative, down to -0.5).
    double apparentDegrees = 0.0;
    double MeanObliquity = 0.0; // at 0 h of the date
    Nutation nutation;          // at 0 h of the date
};
// The date's 0 h is the preceding midnight, or the next one when the instant lies within half a
// second of it (the elapsed time is then slightly negative). The equation of the equinoxes
// (nutation in longitude times cos of the mean obliquity) is taken at 0 h.
SiderealTime ComputeSiderealTime(double workingJulianDay, double deltaTMinutes);

// The observer's geocentric terms rho sin(phi') and rho cos(phi'), earth radii, for a geographic
// latitude in radians (earth flattening 1/298.257; height 0 m).
struct ObserverGeocentric {
    float ObserverRhoSinPhi = 0.0f;
    float ObserverRhoCosPhi = 1.0f;
};
ObserverGeocentric ComputeObserverGeocentric(float observerLatitude);

// Altitude (degrees) plus the astronomical refraction. Above 15 degrees:
// (58.276 tan z - 0.0824 tan^3 z)/3600 with z the zenith distance. At 15 degrees and below, in
// arc-minutes, (b + c ln(h + a))^2 with (a, b, c) = (-1.1, 4.401, -0.9603) above 4 degrees and
// (2.6, 7.5262, -2.2204) at 4 degrees and below; at or below -2.6 degrees the constant
// 7.5262^2/60, about 0.944 degree.
double CorrectRefraction(double altitude);

// Altitude plus the dip of the horizon, 0.0295 sqrt(height in metres) degrees (0 at sea level).
double CorrectHorizonDip(double altitude, double observerHeightMetres = 0.0);

// Altitude and azimuth (degrees; azimuth 0..360 from north through east) from a declination and
// an hour angle (degrees, west positive) at a latitude in radians. `azimuthDenominator` is
// sin(phi) cos(H) - cos(phi) tan(delta).
struct HorizontalCoordinates {
    double altitude = 0.0;
    double azimuth = 0.0;
    double azimuthDenominator = 0.0;
};
HorizontalCoordinates ToHorizontalCoordinates(double declination, double hourAngle,
                                              double latitudeRadians);

// Where the observer stands, radians, north and WEST positive (as stored with a port).
struct Observer {
    float ObserverLatitude = 0.0f;
    float ObserverLongitude = 0.0f;
};

// What the sun and the moon computations have in common.
struct BodyPosition {
    double JulianCenturies = 0.0; // T of the instant, Delta T included
    double MeanObliquity = 0.0;   // degrees, at 0 h of the date (as the sidereal time left it)
    double NutationInLongitude = 0.0;
    double NutationInObliquity = 0.0;
    double siderealTimeHours = 0.0;   // mean sidereal time at 0 h of the date, hours
    double siderealTimeDegrees = 0.0; // apparent sidereal time at the instant, degrees
    double BodyRightAscension = 0.0;  // apparent geocentric, 0..360
    double BodyDeclination = 0.0;     // apparent geocentric
    double GreenwichHourAngle = 0.0;  // sidereal time minus right ascension, 0..360
    double LocalHourAngle = 0.0;      // Greenwich hour angle minus west longitude, 0..360
    double GeocentricAltitude = 0.0;  // no parallax, no refraction
    double GeocentricAzimuth = 0.0;
    double BodyAltitude = 0.0; // topocentric, with refraction and dip
    double BodyAzimuth = 0.0;  // topocentric, 0..360 from north through east
    float SemiDiameter = 0.0f;
    float HorizontalParallax = 0.0f; // equatorial horizontal parallax
    // Topocentric altitude before refraction + 34' + semi-diameter: negative while the upper
    // limb is below the horizon; its change of sign marks a rise or a set.
    float RiseSetCriterion = 0.0f;
    float ObserverRhoSinPhi = 0.0f;
    float ObserverRhoCosPhi = 0.0f;
    // The nutation's arguments at 0 h of the date, degrees reduced by ReduceDegrees.
    double MoonMeanLongitude = 0.0;
    double SunMeanAnomaly = 0.0;
    double MoonMeanAnomaly = 0.0;
    double NodeLongitude = 0.0;
};

struct SunPosition : BodyPosition {
    double SunTrueLongitude = 0.0;
    double SunTrueAnomaly = 0.0;
    double SunDistance = 0.0; // radius vector, astronomical units
    double EarthOrbitEccentricity = 0.0;
    // True longitude with the planetary and lunar perturbations; the moon's aberration uses it.
    double SunApparentLongitude = 0.0;
};

struct MoonPosition : BodyPosition {
    double MoonLongitude = 0.0; // geocentric ecliptic longitude, reduced (may be slightly < 0)
    double MoonLatitude = 0.0;
    double MoonElongation = 0.0;         // D, degrees reduced
    double MoonArgumentOfLatitude = 0.0; // F, degrees reduced
};

// The sun for a universal-time instant.
SunPosition ComputeSunPosition(double workingJulianDay, double deltaTMinutes,
                               const Observer& observer);

// The moon for a universal-time instant. `sunApparentLongitude` (degrees) enters the moon's
// aberration only; the sun's longitude of any instant of the same day changes the place by less
// than one arc-minute.
MoonPosition ComputeMoonPosition(double workingJulianDay, double deltaTMinutes,
                                 const Observer& observer, double sunApparentLongitude);

} // namespace zephrune
