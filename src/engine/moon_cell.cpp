/*
 * Fills one day's moon cell. Delta T is taken at the day's midnight, then the moon's transit in
 * display-zone time, then at that instant the sun's altitude for the sky class and the moon's
 * illumination and place.
 */
#include "engine/moon_cell.h"

#include "engine/ephemeris.h"

namespace zephrune {

SkyClass SkyClassOfSun(double sunAltitude, double sunSemiDiameter) {
    if (sunAltitude > sunSemiDiameter) {
        return SkyClass::SunUp;
    }
    // The tests run from high to low, so each class covers the band just below the one before.
    if (sunAltitude > -34.0 / 60.0 - sunSemiDiameter) {
        return SkyClass::SunOnHorizon;
    }
    if (sunAltitude > -6.0) {
        return SkyClass::CivilTwilight;
    }
    if (sunAltitude > -12.0) {
        return SkyClass::NauticalTwilight;
    }
    if (sunAltitude > -18.0) {
        return SkyClass::AstronomicalTwilight;
    }
    return SkyClass::Night;
}

MoonCell ComputeMoonCell(double day, float displayZone, const Observer& observer,
                         std::span<const TtCorrectionRecord> corrections) {
    MoonCell cell;
    // The zone is in hours, so zone / 24 turns the zone-time midnight into universal time.
    const double deltaT = ComputeDeltaT(day - displayZone / 24.0, corrections).DeltaTMinutes;
    cell.transitTime = FindMoonTransit(day, displayZone, deltaT, observer);
    // The sun and illumination take universal time, so the zone offset is taken off the transit
    // again.
    const double universal = cell.transitTime - displayZone / 24.0;
    const SunPosition sun = ComputeSunPosition(universal, deltaT, observer);
    const MoonIllumination illumination = ComputeMoonIllumination(universal, deltaT, observer);
    cell.sky = SkyClassOfSun(sun.BodyAltitude, sun.SemiDiameter);
    cell.illuminatedFraction = illumination.IlluminatedFraction;
    cell.brightLimbAngle = illumination.BrightLimbAngle;
    cell.moonAltitude = illumination.moon.BodyAltitude;
    cell.moonAzimuth = illumination.moon.BodyAzimuth;
    cell.latitude = observer.ObserverLatitude;
    return cell;
}

} // namespace zephrune
