/*
 * Computes apparent places of the sun and the moon and turns them into horizontal coordinates for
 * an observer. For each body, mean elements and series give an ecliptic place, which becomes right
 * ascension and declination. applyApparentPlace then corrects that place for nutation and
 * aberration. applyHorizontalPart takes the sidereal time from ComputeSiderealTime, the observer's
 * parallax from ComputeObserverGeocentric and ToHorizontalCoordinates, then applies
 * CorrectRefraction and CorrectHorizonDip. ComputeMoonPosition needs the sun's apparent longitude,
 * so the sun is computed first, and each position must already hold its horizontal parallax and
 * semi-diameter when the horizontal part reads them.
 */
#include "engine/astronomy.h"

#include "engine/angles.h"
#include "engine/calendar.h"

#include <cmath>

namespace zephrune {

namespace {

double toDegrees(double radians) {
    return radians * kDegreesPerRadian;
}
// Arc sine in radians written as atan(x / sqrt(1 - x^2)); +-1 gives +-pi/2.
double arcSin(double x) {
    return std::atan(x / std::sqrt(1.0 - x * x));
}

// One term of a lunar series: coefficient x factor x sin or cos of (d D + m M + m' M' + f F).
// `eccentricityPower` is the power of E (0, 1 or 2) in the factor.
struct LunarTerm {
    // Integer multipliers of D, M, M' and F, in that order; sumSeries multiplies each by the
    // matching argument in degrees.
    signed char d, m, mp, f;
    double coefficient;
    int eccentricityPower;
};

// Longitude, degrees (sines).
constexpr LunarTerm kLongitudeTerms[] = {
    {0, 0, 1, 0, 6.28875, 0},    {2, 0, -1, 0, 1.274018, 0},  {2, 0, 0, 0, 0.658309, 0},
    {0, 0, 2, 0, 0.213616, 0},   {0, 1, 0, 0, -0.185596, 1},  {0, 0, 0, 2, -0.114336, 0},
    {2, 0, -2, 0, 0.058793, 0},  {2, -1, -1, 0, 0.057212, 1}, {2, 0, 1, 0, 0.05332, 0},
    {2, -1, 0, 0, 0.045874, 1},  {0, -1, 1, 0, 0.041024, 1},  {1, 0, 0, 0, -0.034718, 0},
    {0, 1, 1, 0, -0.030465, 1},  {2, 0, 0, -2, 0.015326, 0},  {0, 0, 1, 2, -0.012528, 0},
    {0, 0, -1, 2, -0.01098, 0},  {4, 0, -1, 0, 0.010674, 0},  {0, 0, 3, 0, 0.010034, 0},
    {4, 0, -2, 0, 0.008548, 0},  {2, 1, -1, 0, -0.00791, 1},  {2, 1, 0, 0, -0.006783, 1},
    {-1, 0, 1, 0, 0.005162, 0},  {1, 1, 0, 0, 0.005, 1},      {2, -1, 1, 0, 0.004049, 1},
    {2, 0, 2, 0, 0.003996, 0},   {4, 0, 0, 0, 0.003862, 0},   {2, 0, -3, 0, 0.003665, 0},
    {0, -1, 2, 0, 0.002695, 1},  {-2, 0, 1, -2, 0.002602, 0}, {2, -1, -2, 0, 0.002396, 1},
    {1, 0, 1, 0, -0.002349, 0},  {2, -2, 0, 0, 0.002249, 2},  {0, 1, 2, 0, -0.002125, 1},
    {0, 2, 0, 0, -0.002079, 2},  {2, -2, -1, 0, 0.002059, 2}, {2, 0, 1, -2, -0.001773, 0},
    {2, 0, 0, 2, -0.001595, 0},  {4, -1, -1, 0, 0.00122, 1},  {0, 0, 2, 2, -0.00111, 0},
    {-3, 0, 1, 0, 0.000892, 0},  {2, 1, 1, 0, -0.000811, 1},  {4, -1, -2, 0, 0.000761, 1},
    {0, -2, 1, 0, 0.000717, 2},  {-2, -2, 1, 0, 0.000704, 2}, {2, 1, -2, 0, 0.000693, 1},
    {2, -1, 0, -2, 0.000598, 1}, {4, 0, 1, 0, 0.00055, 0},    {0, 0, 4, 0, 0.000538, 0},
    {4, -1, 0, 0, 0.000521, 1},  {-1, 0, 2, 0, 0.000486, 0},
};

// Latitude, degrees (sines).
constexpr LunarTerm kLatitudeTerms[] = {
    {0, 0, 0, 1, 5.128189, 0},   {0, 0, 1, 1, 0.280606, 0},    {0, 0, 1, -1, 0.277693, 0},
    {2, 0, 0, -1, 0.173238, 0},  {2, 0, -1, 1, 0.055413, 0},   {2, 0, -1, -1, 0.046272, 0},
    {2, 0, 0, 1, 0.032573, 0},   {0, 0, 2, 1, 0.017198, 0},    {2, 0, 1, -1, 0.009267, 0},
    {0, 0, 2, -1, 0.008823, 0},  {2, -1, 0, -1, 0.008247, 1},  {2, 0, -2, -1, 0.004323, 0},
    {2, 0, 1, 1, 0.0042, 0},     {-2, -1, 0, 1, 0.003372, 1},  {2, -1, -1, 1, 0.002472, 1},
    {2, -1, 0, 1, 0.002222, 1},  {2, -1, -1, -1, 0.002072, 1}, {0, -1, 1, 1, 0.001877, 1},
    {4, 0, -1, -1, 0.001828, 0}, {0, 1, 0, 1, -0.001803, 1},   {0, 0, 0, 3, -0.00175, 0},
    {0, -1, 1, -1, 0.00157, 1},  {1, 0, 0, 1, -0.001487, 0},   {0, 1, 1, 1, -0.001481, 1},
    {0, -1, -1, 1, 0.001417, 1}, {0, -1, 0, 1, 0.00135, 1},    {-1, 0, 0, 1, 0.00133, 0},
    {0, 0, 3, 1, 0.001106, 0},   {4, 0, 0, -1, 0.00102, 0},    {4, 0, -1, 1, 0.000833, 0},
    {0, 0, 1, -3, 0.000781, 0},  {4, 0, -2, 1, 0.00067, 0},    {2, 0, 0, -3, 0.000606, 0},
    {2, 0, 2, -1, 0.000597, 0},  {2, -1, 1, -1, 0.000492, 1},  {-2, 0, 2, -1, 0.00045, 0},
    {0, 0, 3, -1, 0.000439, 0},  {2, 0, 2, 1, 0.000423, 0},    {2, 0, -3, -1, 0.000422, 0},
    {2, 1, -1, 1, -0.000367, 1}, {2, 1, 0, 1, -0.000353, 1},   {4, 0, 0, 1, 0.000331, 0},
    {2, -1, 1, 1, 0.000317, 1},  {2, -2, 0, -1, 0.000306, 2},  {0, 0, 1, 3, -0.000283, 0},
};

// Horizontal parallax, degrees (cosines), added to 0.950724.
constexpr LunarTerm kParallaxTerms[] = {
    {0, 0, 1, 0, 0.051818, 0},   {2, 0, -1, 0, 0.009531, 0},  {2, 0, 0, 0, 0.007843, 0},
    {0, 0, 2, 0, 0.002824, 0},   {2, 0, 1, 0, 0.000857, 0},   {2, -1, 0, 0, 0.000533, 1},
    {2, -1, -1, 0, 0.000401, 1}, {0, -1, 1, 0, 0.00032, 1},   {1, 0, 0, 0, -0.000271, 0},
    {0, 1, 1, 0, -0.000264, 1},  {0, 0, -1, 2, -0.000198, 0}, {0, 0, 3, 0, 0.000173, 0},
    {4, 0, -1, 0, 0.000167, 0},  {0, 1, 0, 0, -0.000111, 1},  {4, 0, -2, 0, 0.000103, 0},
    {-2, 0, 2, 0, -0.000084, 0}, {2, 1, 0, 0, -0.000083, 1},  {2, 0, 2, 0, 0.000079, 0},
    {4, 0, 0, 0, 0.000072, 0},   {2, -1, 1, 0, 0.000064, 1},  {2, 1, -1, 0, -0.000063, 1},
    {1, 1, 0, 0, 0.000041, 1},   {0, -1, 2, 0, 0.000035, 1},  {-2, 0, 3, 0, -0.000033, 0},
    {1, 0, 1, 0, -0.00003, 0},   {-2, 0, 0, 2, -0.000029, 0}, {0, 1, 2, 0, -0.000029, 1},
    {2, -2, 0, 0, 0.000026, 2},  {-2, 0, 1, 2, -0.000023, 0}, {4, -1, -1, 0, 0.000019, 1},
};

// The corrected lunar arguments in degrees, not reduced, with e the eccentricity factor E: 1 at T
// = 0, falling by 0.002495 per century.
struct LunarArguments {
    double d, m, mp, f, e;
};

// Sums every term of a table. For example {2, -1, -1, 0, 0.057212, 1} adds 0.057212 × E × sin(2D -
// M - M'); the angle need not be reduced, since SinDegrees and CosDegrees accept any value.
template <std::size_t N>
double sumSeries(const LunarTerm (&terms)[N], const LunarArguments& a, bool cosine) {
    double sum = 0.0;
    for (const LunarTerm& t : terms) {
        const double angle = t.d * a.d + t.m * a.m + t.mp * a.mp + t.f * a.f;
        // Power 0, the only other value in the tables, leaves the factor at 1.
        double factor = 1.0;
        if (t.eccentricityPower == 1) {
            factor = a.e;
        } else if (t.eccentricityPower == 2) {
            factor = a.e * a.e;
        }
        sum += t.coefficient * factor * (cosine ? CosDegrees(angle) : SinDegrees(angle));
    }
    return sum;
}

// Nutation and aberration corrections to a mean geocentric place (alpha, delta, degrees), with the
// sun's longitude for the aberration. The result is brought once into 0..360.
void applyApparentPlace(double& alpha, double& delta, double meanObliquity, const Nutation& n,
                        double sunLongitude) {
    // All quantities are degrees; dPsi and dEps arrive from ComputeNutation already divided by
    // 3600.
    const double eps = meanObliquity;
    const double dPsi = n.NutationInLongitude;
    const double dEps = n.NutationInObliquity;
    // First-order nutation shifts in right ascension and declination, computed from the
    // uncorrected place.
    const double dAlpha1 =
        (CosDegrees(eps) + SinDegrees(eps) * SinDegrees(alpha) * TanDegrees(delta)) * dPsi -
        CosDegrees(alpha) * TanDegrees(delta) * dEps;
    const double dDelta1 = SinDegrees(eps) * CosDegrees(alpha) * dPsi + SinDegrees(alpha) * dEps;
    // The aberration constant, 20.49 arc-seconds in degrees; its negative sign enters both
    // aberration shifts directly.
    const double kappa = -20.49 / 3600.0;
    // The right-ascension shift is divided by cos(delta), so it grows as the declination
    // approaches ±90 degrees.
    const double dAlpha2 = kappa *
                           (CosDegrees(alpha) * CosDegrees(sunLongitude) * CosDegrees(eps) +
                            SinDegrees(alpha) * SinDegrees(sunLongitude)) /
                           CosDegrees(delta);
    const double dDelta2 =
        kappa * (CosDegrees(sunLongitude) * CosDegrees(eps) *
                     (TanDegrees(eps) * CosDegrees(delta) - SinDegrees(alpha) * SinDegrees(delta)) +
                 CosDegrees(alpha) * SinDegrees(delta) * SinDegrees(sunLongitude));
    // Both pairs of shifts come from the same uncorrected alpha and delta, so the nutation shift
    // does not feed the aberration formulas.
    alpha += dAlpha1 + dAlpha2;
    delta += dDelta1 + dDelta2;
    // The sun's alpha arrives in 0..360 and the moon's between -90 and 270, so with shifts of
    // seconds of arc one correction of 360 suffices.
    if (alpha > 360.0) {
        alpha -= 360.0;
    } else if (alpha < 0.0) {
        alpha += 360.0;
    }
}

// The horizontal part common to both bodies: hour angles, geocentric and topocentric altitude
// and azimuth, the rise-and-set criterion. `alpha` and `delta` are the apparent geocentric place.
void applyHorizontalPart(BodyPosition& p, double workingJulianDay, double deltaTMinutes,
                         const Observer& observer, double alpha, double delta) {
    // Sidereal time, obliquity and nutation here refer to the date's 0 h, so the values stored in
    // the position differ slightly from those used for the place at the instant.
    const SiderealTime st = ComputeSiderealTime(workingJulianDay, deltaTMinutes);
    p.siderealTimeHours = st.meanAtMidnightHours;
    p.siderealTimeDegrees = st.apparentDegrees;
    p.MeanObliquity = st.MeanObliquity;
    p.NutationInLongitude = st.nutation.NutationInLongitude;
    p.NutationInObliquity = st.nutation.NutationInObliquity;
    const double theta = st.apparentDegrees;
    const double latitude = observer.ObserverLatitude;
    // Only the longitude becomes degrees for the hour angles; the latitude stays in radians, as
    // ToHorizontalCoordinates and ComputeObserverGeocentric expect.
    const double westLongitude = toDegrees(observer.ObserverLongitude);

    p.GreenwichHourAngle = theta - alpha;
    if (p.GreenwichHourAngle < 0.0) {
        p.GreenwichHourAngle += 360.0;
    }
    if (p.GreenwichHourAngle > 360.0) {
        p.GreenwichHourAngle -= 360.0;
    }
    // With longitudes west positive, subtracting gives the local hour angle: at longitude 30 west,
    // a Greenwich hour angle of 100 gives 70.
    const double hourAngle = p.GreenwichHourAngle - westLongitude;
    const HorizontalCoordinates geocentric = ToHorizontalCoordinates(delta, hourAngle, latitude);
    p.GeocentricAltitude = geocentric.altitude;
    p.GeocentricAzimuth = geocentric.azimuth;

    // Parallax in right ascension and the topocentric declination (Meeus, chapter 37).
    const ObserverGeocentric terms = ComputeObserverGeocentric(observer.ObserverLatitude);
    p.ObserverRhoSinPhi = terms.ObserverRhoSinPhi;
    p.ObserverRhoCosPhi = terms.ObserverRhoCosPhi;
    // HorizontalParallax is read, not computed, so the caller must set it before this call.
    const double sinParallax = SinDegrees(p.HorizontalParallax);
    const double denominator =
        CosDegrees(delta) - terms.ObserverRhoCosPhi * sinParallax * CosDegrees(hourAngle);
    // dAlpha stays in radians: std::cos takes it directly below, and toDegrees converts it only
    // for the right ascension.
    const double dAlpha =
        std::atan(-terms.ObserverRhoCosPhi * sinParallax * SinDegrees(hourAngle) / denominator);
    const double topocentricDelta =
        toDegrees(std::atan((SinDegrees(delta) - terms.ObserverRhoSinPhi * sinParallax) *
                            std::cos(dAlpha) / denominator));
    const double topocentricAlpha = alpha + toDegrees(dAlpha);
    // The topocentric hour angle is rebuilt from theta and the shifted right ascension and is not
    // wrapped, since only its trigonometric functions are used.
    const double topocentricHourAngle = theta - topocentricAlpha - westLongitude;
    const HorizontalCoordinates topocentric =
        ToHorizontalCoordinates(topocentricDelta, topocentricHourAngle, latitude);
    p.BodyAltitude = topocentric.altitude;
    p.BodyAzimuth = topocentric.azimuth;
    // The dip of the horizon would be added here too; it is 0 at sea level.
    p.RiseSetCriterion = static_cast<float>(p.BodyAltitude + 34.0 / 60.0 + p.SemiDiameter);

    // The stored declination is the geocentric apparent one; the topocentric declination enters
    // only the altitude and azimuth.
    p.BodyDeclination = delta;
    p.LocalHourAngle = p.GreenwichHourAngle - westLongitude;
    // Refraction and dip come after RiseSetCriterion is taken, so the criterion uses the
    // unrefracted altitude and allows for refraction through its fixed 34 arc-minutes.
    p.BodyAltitude = CorrectHorizonDip(CorrectRefraction(p.BodyAltitude));

    // Adds or removes a single turn only.
    const auto wrap = [](double& a) {
        if (a > 360.0) {
            a -= 360.0;
        } else if (a < 0.0) {
            a += 360.0;
        }
    };
    wrap(p.BodyAzimuth);
    wrap(p.LocalHourAngle);
    wrap(p.GeocentricAzimuth);

    // The nutation's arguments at 0 h of the date, in degrees.
    p.MoonMeanLongitude = ReduceDegrees(toDegrees(st.nutation.MoonMeanLongitude));
    p.SunMeanAnomaly = ReduceDegrees(toDegrees(st.nutation.SunMeanAnomaly));
    p.MoonMeanAnomaly = ReduceDegrees(toDegrees(st.nutation.MoonMeanAnomaly));
    p.NodeLongitude = ReduceDegrees(toDegrees(st.nutation.NodeLongitude));
}

} // namespace

// Example: T = 1 gives 23.452294 - 0.0130125 - 0.00000164 + 0.000000503, about 23.43928 degrees.
double ComputeObliquity(double t) {
    return 23.452294 - 0.0130125 * t - 0.00000164 * t * t + 0.000000503 * t * t * t;
}

Nutation ComputeNutation(double t) {
    Nutation n;
    const double t2 = t * t;
    // Each mean argument is a degree polynomial converted straight to radians without reduction;
    // std::sin and std::cos accept the large values.
    n.SunMeanLongitude = (279.6967 + 36000.7689 * t + 0.000303 * t2) * kRadiansPerDegree;
    n.MoonMeanLongitude = (270.4342 + 481267.8831 * t - 0.001133 * t2) * kRadiansPerDegree;
    n.SunMeanAnomaly = (358.4758 + 35999.0498 * t - 0.000150 * t2) * kRadiansPerDegree;
    n.MoonMeanAnomaly = (296.1046 + 477198.8491 * t + 0.009192 * t2) * kRadiansPerDegree;
    n.NodeLongitude = (259.1833 - 1934.1420 * t + 0.002078 * t2) * kRadiansPerDegree;
    const double l = n.SunMeanLongitude;
    const double lp = n.MoonMeanLongitude;
    const double m = n.SunMeanAnomaly;
    const double mp = n.MoonMeanAnomaly;
    const double om = n.NodeLongitude;

    // The series coefficients are arc-seconds and their arguments radians; the totals become
    // degrees only at the end.
    double dPsi = -(17.2327 + 0.01737 * t) * std::sin(om);
    dPsi += -(1.2729 + 0.00013 * t) * std::sin(2 * l);
    dPsi += 0.2088 * std::sin(2 * om);
    dPsi += -0.2037 * std::sin(2 * lp);
    dPsi += (0.1261 - 0.00031 * t) * std::sin(m);
    dPsi += 0.0675 * std::sin(mp);
    dPsi += -(0.0497 - 0.00012 * t) * std::sin(2 * l + m);
    dPsi += -0.0342 * std::sin(2 * lp - om);
    dPsi += -0.0261 * std::sin(2 * lp + mp);
    dPsi += 0.0214 * std::sin(2 * l - m);
    dPsi += -0.0149 * std::sin(2 * l - 2 * lp + mp);
    dPsi += 0.0124 * std::sin(2 * l - om);
    dPsi += 0.0114 * std::sin(2 * lp - mp);

    double dEps = (9.21 + 0.00091 * t) * std::cos(om);
    dEps += (0.5522 - 0.00029 * t) * std::cos(2 * l);
    dEps += -0.0904 * std::cos(2 * om);
    dEps += 0.0884 * std::cos(2 * lp);
    dEps += 0.0216 * std::cos(2 * l + m);
    dEps += 0.0183 * std::cos(2 * lp - om);
    dEps += 0.0113 * std::cos(2 * lp + mp);
    dEps += -0.0093 * std::cos(2 * l - m);
    dEps += -0.0066 * std::cos(2 * l - om);

    n.NutationInLongitude = dPsi / 3600.0;
    n.NutationInObliquity = dEps / 3600.0;
    return n;
}

SiderealTime ComputeSiderealTime(double workingJulianDay, double deltaTMinutes) {
    const double jd = workingJulianDay;
    // Julian days start at noon, so adding 0.5 makes this the part of a day elapsed since the
    // preceding 0 h.
    const double fraction = jd + 0.5 - std::floor(jd + 0.5);
    // Example: jd = 2451545.499999 gives fraction 0.999999, above the threshold, so jd0 = 2451545
    // - 0.5 + 1 = 2451545.5 and jd - jd0 is slightly negative.
    const double nextDay = fraction > 0.999994212962963 ? 1.0 : 0.0;
    const double jd0 = std::floor(jd + 0.5) - 0.5 + nextDay;

    SiderealTime out;
    // T is taken at 0 h, so the obliquity and the nutation are those of the date's midnight.
    const double t = ComputeJulianCenturies(jd0, deltaTMinutes);
    out.MeanObliquity = ComputeObliquity(t);
    out.nutation = ComputeNutation(t);
    // Greenwich mean sidereal time at 0 h, revolutions (Meeus, Astronomical Formulae, ch. 7).
    const double revolutions = 0.276919398 + 100.0021359 * t + 0.000001075 * t * t;
    // Only the fractional revolution is kept, times 24, which gives 0..24 hours.
    out.meanAtMidnightHours = (revolutions - std::floor(revolutions)) * 24.0;
    // The elapsed universal time is scaled by 1.002737908 sidereal per solar unit and added to the
    // sidereal time at 0 h.
    const double hours = out.meanAtMidnightHours + (jd - jd0) * 24.0 * 1.002737908;
    // Hours times 15 give degrees; adding nutation in longitude times cos(obliquity) turns mean
    // into apparent sidereal time.
    out.apparentDegrees = ReduceDegrees(hours * 15.0 + out.nutation.NutationInLongitude *
                                                           CosDegrees(out.MeanObliquity));
    return out;
}

ObserverGeocentric ComputeObserverGeocentric(float observerLatitude) {
    const double phi = observerLatitude;
    const double heightMetres = 0.0;
    // u is the reduced latitude; 0.99664719 equals 1 - 1/298.257, the flattening the header
    // states.
    const double u = std::atan(0.99664719 * std::tan(phi));
    ObserverGeocentric out;
    // With heightMetres fixed at 0 the height terms vanish, leaving 0.99664719 sin u and cos u.
    out.ObserverRhoSinPhi =
        static_cast<float>(0.99664719 * std::sin(u) + heightMetres / 6378140.0 * std::sin(phi));
    out.ObserverRhoCosPhi =
        static_cast<float>(std::cos(u) + heightMetres / 6378140.0 * std::cos(phi));
    return out;
}

double CorrectRefraction(double altitude) {
    const double h = altitude;
    double refraction = 0.0;
    // Example: at h = 45, tan z = 1, so the refraction is (58.276 - 0.0824)/3600, about 0.0162
    // degree.
    if (h > 15.0) {
        const double tz = TanDegrees(90.0 - h);
        refraction = (58.276 * tz - 0.0824 * tz * tz * tz) / 3600.0;
    } else {
        double a = 2.6, b = 7.5262, c = -2.2204;
        if (h > 4.0) {
            a = -1.1;
            b = 4.401;
            c = -0.9603;
        }
        // The logarithm needs h + a > 0. Example: at h = 0, a = 2.6, so b + c ln 2.6 ≈ 5.405 and
        // the refraction is 29.21/60, about 0.487 degree.
        if (h + a > 0.0) {
            const double root = b + c * std::log(h + a);
            refraction = root * root / 60.0;
        } else {
            refraction = b * b / 60.0;
        }
    }
    return h + refraction;
}

double CorrectHorizonDip(double altitude, double observerHeightMetres) {
    return altitude + 0.0295 * std::sqrt(observerHeightMetres);
}

HorizontalCoordinates ToHorizontalCoordinates(double declination, double hourAngle,
                                              double latitudeRadians) {
    const double phi = latitudeRadians;
    HorizontalCoordinates out;
    // s is the sine of the altitude; arcSin returns radians, so toDegrees follows.
    const double s = SinDegrees(declination) * std::sin(phi) +
                     CosDegrees(declination) * std::cos(phi) * CosDegrees(hourAngle);
    out.altitude = toDegrees(arcSin(s));
    out.azimuthDenominator =
        std::sin(phi) * CosDegrees(hourAngle) - std::cos(phi) * TanDegrees(declination);
    // atan alone spans only a half turn; adding pi for a negative denominator picks the quadrant,
    // and subtracting pi moves the count from south to north.
    double a = std::atan(SinDegrees(hourAngle) / out.azimuthDenominator);
    if (out.azimuthDenominator < 0.0) {
        a += kPi;
    }
    // Example: H = 0, declination 10, latitude 50 degrees: the denominator is about 0.766 - 0.113
    // > 0, a = 0 - pi, then adding 2pi gives 180 degrees, due south.
    a -= kPi;
    if (a < 0.0) {
        a += kTwoPi;
    }
    out.azimuth = toDegrees(a);
    return out;
}

SunPosition ComputeSunPosition(double workingJulianDay, double deltaTMinutes,
                               const Observer& observer) {
    SunPosition p;
    // T includes Delta T, so the elements are in dynamical time; the sidereal time later uses its
    // own T at 0 h.
    const double t = ComputeJulianCenturies(workingJulianDay, deltaTMinutes);
    const double t2 = t * t;
    p.JulianCenturies = t;

    // Mean elements and equation of the centre (Meeus, Astronomical Formulae, chapter 18).
    const double l0 = ReduceDegrees(279.69668 + 36000.76892 * t + 0.0003025 * t2);
    const double m =
        ReduceDegrees(358.47583 + 35999.04975 * t - 0.000150 * t2 - 0.0000033 * t2 * t);
    const double e = 0.01675104 - 0.0000418 * t - 0.000000126 * t2;
    p.EarthOrbitEccentricity = e;
    const double c = (1.919460 - 0.004789 * t - 0.000014 * t2) * SinDegrees(m) +
                     (0.020094 - 0.000100 * t) * SinDegrees(2.0 * m) +
                     0.000293 * SinDegrees(3.0 * m);
    p.SunTrueLongitude = ReduceDegrees(l0 + c);
    p.SunTrueAnomaly = ReduceDegrees(m + c);
    // The radius vector in astronomical units from the ellipse equation, with semi-major axis
    // 1.0000002.
    double r = 1.0000002 * (1.0 - e * e) / (1.0 + e * CosDegrees(p.SunTrueAnomaly));

    // Perturbations by Venus, Jupiter and the moon, and the long-period term.
    const double p1 = 153.23 + 22518.7541 * t;
    const double p2 = 216.57 + 45037.5082 * t;
    const double p3 = 312.69 + 32964.3577 * t;
    const double p4 = 350.74 + 445267.1142 * t - 0.00144 * t2;
    const double p5 = 231.19 + 20.20 * t;
    const double p6 = 353.40 + 65928.7155 * t;
    // lambda carries the perturbations, each at most 0.002 degree, and is not reduced again.
    const double lambda = p.SunTrueLongitude + 0.00134 * CosDegrees(p1) + 0.00154 * CosDegrees(p2) +
                          0.00200 * CosDegrees(p3) + 0.00179 * SinDegrees(p4) +
                          0.00178 * SinDegrees(p5);
    p.SunApparentLongitude = lambda;
    r += 0.00000543 * SinDegrees(p1) + 0.00001575 * SinDegrees(p2) + 0.00001627 * SinDegrees(p3) +
         0.00003076 * CosDegrees(p4) + 0.00000927 * SinDegrees(p6);
    p.SunDistance = r;

    const double eps = ComputeObliquity(t);
    // Example: lambda = 120 gives atan(0.917 × -1.732), about -57.8 degrees; cos(lambda) < 0 adds
    // 180, giving 122.2.
    double alpha = toDegrees(std::atan(CosDegrees(eps) * TanDegrees(lambda)));
    if (CosDegrees(lambda) < 0.0) {
        alpha += 180.0;
    }
    alpha = ReduceDegreesPositive(alpha);
    double delta = toDegrees(arcSin(SinDegrees(eps) * SinDegrees(lambda)));

    // Both values fall as 1/r; the parallax is 8.794 arc-seconds divided by r, converted to
    // degrees.
    p.SemiDiameter = static_cast<float>(std::fabs(toDegrees(arcSin(0.0046524726 / r))));
    p.HorizontalParallax = static_cast<float>(8.794 / r / 3600.0);

    // Nutation here is taken at the instant's T, unlike the 0 h nutation that applyHorizontalPart
    // stores.
    const Nutation nutation = ComputeNutation(t);
    // The sun passes its own apparent longitude as the sun longitude in its aberration.
    applyApparentPlace(alpha, delta, eps, nutation, lambda);
    p.BodyRightAscension = alpha;
    applyHorizontalPart(p, workingJulianDay, deltaTMinutes, observer, alpha, delta);
    return p;
}

MoonPosition ComputeMoonPosition(double workingJulianDay, double deltaTMinutes,
                                 const Observer& observer, double sunApparentLongitude) {
    MoonPosition p;
    const double t = ComputeJulianCenturies(workingJulianDay, deltaTMinutes);
    const double t2 = t * t;
    const double t3 = t2 * t;
    p.JulianCenturies = t;

    // Mean elements (Meeus, Astronomical Formulae, chapter 30).
    double lp = 270.434164 + 481267.8831 * t - 0.001133 * t2 + 0.0000019 * t3;
    double m = 358.475833 + 35999.0498 * t - 0.000150 * t2 - 0.0000033 * t3;
    double mp = 296.104608 + 477198.8491 * t + 0.009192 * t2 + 0.0000144 * t3;
    double d = 350.737486 + 445267.1142 * t - 0.001436 * t2 + 0.0000019 * t3;
    double f = 11.250889 + 483202.0251 * t - 0.003211 * t2 - 0.0000003 * t3;
    const double om = 259.183275 - 1934.1420 * t + 0.002078 * t2 + 0.0000022 * t3;

    // Periodic corrections to the mean elements in degrees, applied before any series so that
    // every term uses the corrected arguments.
    const double s1 = SinDegrees(51.2 + 20.2 * t);
    lp += 0.000233 * s1;
    m -= 0.001778 * s1;
    mp += 0.000817 * s1;
    d += 0.002011 * s1;
    const double s2 = 0.003964 * SinDegrees(346.560 + 132.870 * t - 0.0091731 * t2);
    lp += s2;
    mp += s2;
    d += s2;
    f += s2;
    const double s3 = SinDegrees(om);
    lp += 0.001964 * s3;
    mp += 0.002541 * s3;
    d += 0.001964 * s3;
    f -= 0.024691 * s3;
    f -= 0.004328 * SinDegrees(om + 275.05 - 2.30 * t);

    const LunarArguments args{d, m, mp, f, 1.0 - 0.002495 * t - 0.00000752 * t2};
    // Longitude adds the series to the mean L', while latitude is the series alone.
    const double lambda = ReduceDegrees(lp + sumSeries(kLongitudeTerms, args, false));
    const double beta = ReduceDegrees(sumSeries(kLatitudeTerms, args, false));
    p.MoonLongitude = lambda;
    p.MoonLatitude = beta;
    // The parallax series adds cosines to 0.950724 degrees; ReduceDegreesPositive leaves such a
    // small positive value unchanged.
    p.HorizontalParallax =
        static_cast<float>(ReduceDegreesPositive(0.950724 + sumSeries(kParallaxTerms, args, true)));
    // The semi-diameter is a fixed 0.2725 of the parallax, so both scale together with the moon's
    // distance.
    p.SemiDiameter = std::fabs(0.2725f * p.HorizontalParallax);

    const double eps = ComputeObliquity(t);
    double delta = toDegrees(arcSin(SinDegrees(beta) * CosDegrees(eps) +
                                    CosDegrees(beta) * SinDegrees(eps) * SinDegrees(lambda)));
    // Quadrant fix as for the sun, but unreduced: alpha may lie between -90 and 270 until
    // applyApparentPlace wraps it.
    double alpha = toDegrees(
        std::atan((SinDegrees(lambda) * CosDegrees(eps) - TanDegrees(beta) * SinDegrees(eps)) /
                  CosDegrees(lambda)));
    if (CosDegrees(lambda) < 0.0) {
        alpha += 180.0;
    }

    const Nutation nutation = ComputeNutation(t);
    applyApparentPlace(alpha, delta, eps, nutation, sunApparentLongitude);
    p.BodyRightAscension = alpha;
    applyHorizontalPart(p, workingJulianDay, deltaTMinutes, observer, alpha, delta);
    // d and f still hold the corrected, unreduced arguments from above; they are reduced only here
    // for storage.
    p.MoonElongation = ReduceDegrees(d);
    p.MoonArgumentOfLatitude = ReduceDegrees(f);
    return p;
}

} // namespace zephrune
