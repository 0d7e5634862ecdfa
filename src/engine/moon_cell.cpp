#include "engine/moon_cell.h"

#include "engine/ephemeris.h"

namespace zephrune {

int SkyClassOfSun(double sunAltitude, double sunSemiDiameter) {
    if (sunAltitude > sunSemiDiameter) {
        return 21;
    }
    if (sunAltitude > -34.0 / 60.0 - sunSemiDiameter) {
        return 22;
    }
    if (sunAltitude > -6.0) {
        return 23;
    }
    if (sunAltitude > -12.0) {
        return 24;
    }
    if (sunAltitude > -18.0) {
        return 25;
    }
    return 26;
}

MoonCell ComputeMoonCell(double day, float displayZone, const Observer& observer,
                         std::span<const TtCorrectionRecord> corrections) {
    MoonCell cell;
    const double deltaT = ComputeDeltaT(day - displayZone / 24.0, corrections).DeltaTMinutes;
    cell.transitTime = FindMoonTransit(day, displayZone, deltaT, observer);
    const double universal = cell.transitTime - displayZone / 24.0;
    const SunPosition sun = ComputeSunPosition(universal, deltaT, observer);
    const MoonIllumination illumination = ComputeMoonIllumination(universal, deltaT, observer);
    cell.skyEntry = SkyClassOfSun(sun.BodyAltitude, sun.SemiDiameter);
    cell.illuminatedFraction = illumination.IlluminatedFraction;
    cell.brightLimbAngle = illumination.BrightLimbAngle;
    cell.moonAltitude = illumination.moon.BodyAltitude;
    cell.moonAzimuth = illumination.moon.BodyAzimuth;
    cell.latitude = observer.ObserverLatitude;
    return cell;
}

} // namespace zephrune
