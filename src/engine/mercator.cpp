/*
 * Converts between latitude/longitude, map units and picture twips for a Mercator chart view, and
 * builds the window tests, coastline lines, symbol sizes, zoom limits, grid lookup and chart
 * choice on top of that conversion. SetUpMercatorProjection fills a MercatorTransform in a fixed
 * order: picture fit, vertical constants, centre, frame, then visible bounds. Every other function
 * only reads the result. AdjustMapCentre runs that setup twice, the second time with the centre
 * shifted by the offset the first one showed in the picture's middle. The helpers in the unnamed
 * namespace invert the member transforms and feed LimitesFenetres and the picture-to-latitude
 * path.
 */
#include "engine/mercator.h"

#include "engine/numeric.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace zephrune {

namespace {

// Returns 0 for 0, so a point on the equator or on the centre line gets no sign.
double sign(double v) {
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

double toRadians(double degrees) {
    return degrees * kPi / 180.0;
}

// Latitude of a map y (inverse of the vertical transform), degrees.
double latitudeOfMapY(const MercatorTransform& t, double mapY) {
    // Undoes MapY: ordinate is the Mercator value, and the sign comes from the side of ScaleB (map
    // y of the equator) the point lies on. Since ScaleA < 0, a point north of the equator has mapY
    // < ScaleB and s = +1. Example: mapY == ScaleB gives ordinate 0, e = 1, c = 1 and latitude 0.
    const double ordinate = (mapY - t.ScaleB) / t.ScaleA;
    const double s = sign(t.ScaleB - mapY);
    const double e = std::exp(ordinate);
    // c = 2e / (e^2 + 1) = 1 / cosh(ordinate) = cos(latitude); far beyond the chart e overflows
    // and c tends to 0 (the pole).
    const double c = std::isfinite(e) ? 2.0 * e / (e * e + 1.0) : 0.0;
    // c is 0 when exp overflowed to infinity or underflowed to 0, far past either pole; the point
    // is then put on the pole instead of dividing by c.
    if (c <= 0.0) {
        return s * 90.0;
    }
    // atan(sqrt(1 - c^2) / c) is the angle whose cosine is c, 0..90 degrees; the max keeps
    // rounding from taking the root of a negative.
    return s * std::atan(std::sqrt(std::max(0.0, 1.0 - c * c)) / c) * 180.0 / kPi;
}

double longitudeOfMapX(const MercatorTransform& t, double mapX) {
    // Inverse of MapX: map x 0 gives West and 100 gives East. Example: 50 on a chart from West 10
    // to East 0 gives 5.
    return mapX / 100.0 * (t.bounds.East - t.bounds.West) + t.bounds.West;
}

double mapXOfPictureX(const MercatorTransform& t, double px) {
    // Inverse of the x part of MapToPicture; it centres on Width / 2, the middle of the zoom-1
    // chart, not on PictureWidth / 2.
    return (px - t.Width / 2.0) / (t.ChartZoom * t.PixelsPerUnit) + t.CentreX;
}

double mapYOfPictureY(const MercatorTransform& t, double py) {
    return (py - t.Height / 2.0) / (t.ChartZoom * t.PixelsPerUnit) + t.CentreY;
}

// A chart spanning the 180-degree meridian: negative longitudes are tested + 360.
bool spans180(const ChartBounds& b) {
    // True when West >= 180 and East >= 0.
    return !(b.West < 180.0 || b.East < 0.0);
}

} // namespace

ChartDamage CheckChartRecord(const ChartBounds& b, double centreLatitude, double centreLongitude,
                             double zoom) {
    // The tests run in this order and the first failing one is reported, so a NaN North gives
    // NotFinite, not PoleEdge.
    for (double v : {b.North, b.West, b.South, b.East, centreLatitude, centreLongitude, zoom}) {
        if (!std::isfinite(v)) {
            return ChartDamage::NotFinite;
        }
    }
    if (b.North == b.South) {
        return ChartDamage::EmptyLatitude;
    }
    if (b.West == b.East) {
        return ChartDamage::EmptyLongitude;
    }
    if (std::fabs(b.North) >= 90.0 || std::fabs(b.South) >= 90.0) {
        return ChartDamage::PoleEdge;
    }
    if (!(zoom > 0.0)) {
        return ChartDamage::BadZoom;
    }
    return ChartDamage::None;
}

double ComputeMapScale(const ChartBounds& b) {
    // The assert holds only in builds without NDEBUG, so callers must have had ChartDamage::None
    // from CheckChartRecord.
    assert(b.North != b.South && b.West != b.East);
    double scale = 100.0 * std::fabs((b.North - b.South) / (b.West - b.East) /
                                     std::cos(0.017453292519943278 * (b.North + b.South) / 2.0));
    if (std::fabs(b.West - b.East) >= 180.0) {
        scale *= 2.0;
    }
    return scale;
}

double MercatorOrdinate(double phi) {
    const double secant = 1.0 / std::cos(phi);
    // ln(sec + |tan|) is the ordinate of |phi|, and sign(phi) restores the hemisphere. The max
    // keeps rounding from taking the root of a negative.
    return sign(phi) * std::log(secant + std::sqrt(std::max(0.0, secant * secant - 1.0)));
}

double MercatorTransform::MapX(double longitude) const {
    // Linear in longitude: West gives 0 and East gives 100. With West-positive longitudes, x grows
    // eastward when West > East.
    return (longitude - bounds.West) / (bounds.East - bounds.West) * 100.0;
}

double MercatorTransform::MapY(double latitude) const {
    // With ScaleA and ScaleB from SetUpMercatorProjection, the North edge gives 0 and the South
    // edge gives ChartScale.
    return ScaleA * MercatorOrdinate(toRadians(latitude)) + ScaleB;
}

PicturePoint MercatorTransform::MapToPicture(double mapX, double mapY) const {
    // The map point (CentreX, CentreY) lands at (Width / 2, Height / 2). Each map unit is
    // ChartZoom * PixelsPerUnit twips.
    return {Width / 2.0 + ChartZoom * PixelsPerUnit * (mapX - CentreX),
            Height / 2.0 + ChartZoom * PixelsPerUnit * (mapY - CentreY)};
}

PicturePoint MercatorTransform::Place(double latitude, double longitude) const {
    // Only East > 0 is tested here, not the spans180 rule, so any chart with a positive East takes
    // a negative longitude + 360. Example: East 5 and longitude -3 give 357.
    const double lon = (bounds.East > 0.0 && longitude < 0.0) ? longitude + 360.0 : longitude;
    return MapToPicture(MapX(lon), MapY(latitude));
}

LatLon MercatorTransform::MapToLatLon(double mapX, double mapY) const {
    return {latitudeOfMapY(*this, mapY), longitudeOfMapX(*this, mapX)};
}

LatLon MercatorTransform::PictureToLatLon(double px, double py) const {
    // Picture to map, then map to latitude and longitude, around the same Width / 2, Height / 2
    // origin as MapToPicture.
    return MapToLatLon(mapXOfPictureX(*this, px), mapYOfPictureY(*this, py));
}

VisibleBounds LimitesFenetres(const MercatorTransform& t) {
    VisibleBounds v;
    // Reads the picture edges 0 and PictureHeight / PictureWidth through the inverse, which needs
    // PixelsPerUnit, ScaleA, ScaleB and the centre already set.
    v.TopLatitude = static_cast<float>(latitudeOfMapY(t, mapYOfPictureY(t, 0.0)));
    v.BottomLatitude = static_cast<float>(latitudeOfMapY(t, mapYOfPictureY(t, t.PictureHeight)));
    v.LeftLongitude = static_cast<float>(longitudeOfMapX(t, mapXOfPictureX(t, 0.0)));
    v.RightLongitude = static_cast<float>(longitudeOfMapX(t, mapXOfPictureX(t, t.PictureWidth)));
    return v;
}

MercatorTransform SetUpMercatorProjection(const MapViewInput& in) {
    assert(in.PictureWidth > 0.0 && in.PictureHeight > 0.0 && in.ChartScale > 0.0);
    MercatorTransform t;
    t.bounds = in.bounds;
    t.ChartScale = in.ChartScale;
    t.PictureWidth = in.PictureWidth;
    t.PictureHeight = in.PictureHeight;
    t.ChartZoom = in.ChartZoom;
    t.CentreLatitude = in.CentreLatitude;
    t.CentreLongitude = in.CentreLongitude;

    // Fits the side that makes the chart cover the picture, the chart's height-to-width ratio
    // being ChartScale / 100. Example: Pw 9000, Ph 6000, ChartScale 80: 1.5 >= 1.25, so W = 9000
    // and H = 7200, overflowing the picture by 1200 twips vertically.
    if (in.PictureWidth / in.PictureHeight >= 100.0 / in.ChartScale) {
        t.Width = in.PictureWidth;
        t.Height = in.PictureWidth / 100.0 * in.ChartScale;
    } else {
        t.Height = in.PictureHeight;
        t.Width = in.PictureHeight / in.ChartScale * 100.0;
    }
    // The same in both branches, since H = W * ChartScale / 100; so H = PixelsPerUnit * ChartScale
    // too.
    t.PixelsPerUnit = t.Width / 100.0;

    const double mNorth = MercatorOrdinate(toRadians(in.bounds.North));
    const double mSouth = MercatorOrdinate(toRadians(in.bounds.South));
    // Chosen so that MapY(North) = 0 and MapY(South) = ChartScale. ScaleA is negative because
    // mSouth < mNorth.
    t.ScaleA = in.ChartScale / (mSouth - mNorth);
    t.ScaleB = -t.ScaleA * mNorth;

    // MapY and MapX read ScaleA, ScaleB and bounds, so those must be set first.
    t.CentreY = t.MapY(in.CentreLatitude);
    t.CentreX = t.MapX(in.CentreLongitude);

    const double step = t.ChartZoom * t.PixelsPerUnit;
    // The frame edges are the picture points of map x 0 and 100 and map y 0 and ChartScale. zoom *
    // Width equals step * 100.
    t.FrameLeft = t.Width / 2.0 - step * t.CentreX;
    t.FrameTop = t.Height / 2.0 - step * t.CentreY;
    t.FrameRight = t.FrameLeft + t.ChartZoom * t.Width;
    t.FrameBottom = t.FrameTop + t.ChartZoom * t.Height;

    // Last, because LimitesFenetres reads everything set above.
    t.visible = LimitesFenetres(t);
    return t;
}

MercatorTransform AdjustMapCentre(const MapViewInput& in) {
    // The work values are single precision, as the view has always kept them.
    const float requestedLatitude = static_cast<float>(in.CentreLatitude);
    const float requestedLongitude = static_cast<float>(in.CentreLongitude);

    const MercatorTransform first = SetUpMercatorProjection(in);
    // The first transform puts the requested centre at (W/2, H/2). What shows at the picture's
    // middle (Pw/2, Ph/2) is read back to measure the offset.
    const LatLon middle = first.PictureToLatLon(in.PictureWidth / 2.0, in.PictureHeight / 2.0);
    const float middleLatitude = static_cast<float>(middle.latitude);
    float middleLongitude = static_cast<float>(middle.longitude);
    // One step each way brings the middle longitude into -180..180 before the offset is taken.
    if (middleLongitude > 180.0f) {
        middleLongitude -= 360.0f;
    }
    if (middleLongitude < -180.0f) {
        middleLongitude += 360.0f;
    }

    const ChartBounds& b = in.bounds;
    // Shifts the centre by the offset between requested and shown. Example: requested 5 and middle
    // 7 give 5 + 5 - 7 = 3, so the next setup shows 5 in the middle.
    double lon = in.CentreLongitude + requestedLongitude - middleLongitude;
    // At most two turns are removed or added, then a value above 180 is taken - 360.
    for (int i = 0; i < 2; ++i) {
        if (lon > 360.0) {
            lon -= 360.0;
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (lon < 0.0) {
            lon += 360.0;
        }
    }
    if (lon > 180.0) {
        lon -= 360.0;
    }
    // On a regional chart, a longitude below both edges is taken on the far side of the 180-degree
    // meridian (+ 360).
    if (!in.IsWorldChart && lon < b.West && lon < b.East) {
        lon += 360.0;
    }

    // The latitude gets the same offset, with no wrapping.
    const double lat = in.CentreLatitude + requestedLatitude - middleLatitude;

    // Each rule takes 360 off the centre, by the signs of the chart's edges: both edges negative
    // with a positive centre, or a centre beyond West when West > 0.
    if (!in.IsWorldChart) {
        if (b.East < 0.0 && b.West < 0.0 && lon > 0.0) {
            lon -= 360.0;
        }
        if (b.East < 0.0 && b.West > 0.0 && lon > b.West) {
            lon -= 360.0;
        }
        if (b.East > 0.0 && b.West > 0.0 && lon > b.West) {
            lon -= 360.0;
        }
    }

    // The second setup starts from the input, not from the first transform, with only the centre
    // changed.
    MapViewInput moved = in;
    moved.CentreLatitude = lat;
    moved.CentreLongitude = lon;
    return SetUpMercatorProjection(moved);
}

bool ControlePointSurCarte(const MercatorTransform& t, double latitude, double longitude) {
    const ChartBounds& b = t.bounds;
    const VisibleBounds& v = t.visible;
    double lon = longitude;
    // Wraps by spans180 here, unlike Place, which tests only East > 0.
    if (spans180(b) && longitude < 0.0) {
        lon = longitude + 360.0;
    }
    // With West-positive longitudes the left and West bounds are the larger ones, so lon must be
    // <= both and >= right and East.
    return latitude <= v.TopLatitude && latitude <= b.North && latitude >= v.BottomLatitude &&
           latitude >= b.South && lon <= v.LeftLongitude && lon <= b.West &&
           lon >= v.RightLongitude && lon >= b.East;
}

std::vector<PictureLine> ProjectCoastline(const MercatorTransform& t,
                                          std::span<const CoastlineSegment> segments) {
    std::vector<PictureLine> lines;
    // At most one line per segment.
    lines.reserve(segments.size());
    const VisibleBounds& v = t.visible;
    const bool wrap = spans180(t.bounds);
    // A coastline is mostly a chain: a segment starts where the one before ended. That end, once
    // placed, is not placed again (the same numbers give the same point).
    const auto same = [](float a, float b) {
        // Compares bits, so only exactly equal floats chain, and 0.0 and -0.0 count as different.
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    // Set only after a line is pushed, so when chained is true lines.back() is this segment's
    // line.
    const CoastlineSegment* placedBefore = nullptr;
    for (const CoastlineSegment& s : segments) {
        // Only the first end is tested; the second end may lie anywhere.
        if (s.Latitude1 < v.BottomLatitude || s.Latitude1 > v.TopLatitude) {
            continue;
        }
        float lon1 = s.Longitude1;
        // The window test wraps by spans180. Place below wraps by East > 0 on its own, so it is
        // given the unwrapped longitude.
        if (wrap && lon1 < 0.0f) {
            lon1 += 360.0f;
        }
        if (lon1 < v.RightLongitude || lon1 > v.LeftLongitude) {
            continue;
        }
        const bool chained = placedBefore != nullptr &&
                             same(s.Latitude1, placedBefore->Latitude2) &&
                             same(s.Longitude1, placedBefore->Longitude2);
        // Reuses the previous line's end instead of placing the same point again.
        const PicturePoint from = chained ? lines.back().to : t.Place(s.Latitude1, s.Longitude1);
        lines.push_back({from, t.Place(s.Latitude2, s.Longitude2)});
        placedBefore = &s;
    }
    return lines;
}

double PortSymbolScale(const MercatorTransform& t) {
    // At most one step of 360 either way; for a chart with North > South, d is just N - S.
    // Example: N 50, S 40, zoom 2, H 7200 give 2 * 7200 / 10 = 1440.
    double d = t.bounds.North - t.bounds.South;
    if (d > 360.0) {
        d -= 360.0;
    }
    if (d < 0.0) {
        d += 360.0;
    }
    assert(d != 0.0);
    return t.ChartZoom * t.Height / d;
}

double PortDotRadius(const MercatorTransform& t) {
    const double r = PortSymbolScale(t);
    // r = 1 gives 0, and the radius grows with r up to the 100-twip cap.
    const double radius = (std::pow(r, 0.7) - std::pow(r, 0.2)) * 0.5;
    return radius > 100.0 ? 100.0 : radius;
}

double ActivePortRingRadius(const MercatorTransform& t) {
    const double r = PortSymbolScale(t);
    // Same growth as the dot, with factor 0.4 and a 120-twip base, and no cap.
    return (std::pow(r, 0.7) - std::pow(r, 0.2)) * 0.4 + 120.0;
}

bool ZoomInAllowed(const MercatorTransform& t) {
    const double z = t.ChartZoom;
    // Width and height of the chart at the current zoom (zoom * W and zoom * H), each grown by one
    // more 1.5 step.
    const double area = (z * t.PixelsPerUnit * 100.0) * (z * t.PixelsPerUnit * t.ChartScale) *
                        kZoomStep * kZoomStep;
    return !(area > kMaxChartAreaSquareTwips);
}

bool ZoomOutAllowed(const MercatorTransform& t) {
    // True only above zoom 1.
    return !(t.ChartZoom <= 1.0);
}

LatLon ResetCentre(const MercatorTransform& t) {
    // Map x 50 lies midway between West and East, and map y ChartScale / 2 lies midway in Mercator
    // ordinate.
    return t.MapToLatLon(50.0, t.ChartScale / 2.0);
}

bool PickStrictlyInsideChart(const ChartBounds& b, double latitude, double longitude) {
    // Every bound is exclusive and there is no + 360 rule, so a point on an edge is refused.
    // Example: W 10, E 0: longitude 5 passes, 10 does not.
    return !(longitude >= b.West || b.East >= longitude || latitude >= b.North ||
             b.South >= latitude);
}

float NormalisePickedLongitude(float longitudeWest) {
    // One step each way only: -30 gives 330 and 370 gives 10, but -400 gives -40.
    float lon = longitudeWest;
    if (lon < 0.0f) {
        lon += 360.0f;
    }
    if (lon > 360.0f) {
        lon -= 360.0f;
    }
    return lon;
}

FesGridPoint FesGridPointFor(float latitude, float longitudeWest) {
    FesGridPoint p;
    // The negated tests also reject NaN, whose comparisons are all false.
    if (!(std::fabs(latitude) <= 90.0f) || !(std::fabs(longitudeWest) <= 360.0f)) {
        return p; // not a number or off the earth: record 0, outside the grid
    }
    // Rounded to the nearest 1/8 degree; the West longitude is negated to East and brought into
    // 0..360. Example: 47.3 N, 4.5 W: 378.4 rounds to 378, so latitude 47.25; east -4.5 + 360
    // gives 355.5.
    p.FesGridLatitude = static_cast<float>(roundHalfEven(latitude * 8.0) / 8.0);
    float east = static_cast<float>(-roundHalfEven(longitudeWest * 8.0) / 8.0);
    if (east < 0.0f) {
        east += 360.0f;
    }
    p.FesGridLongitude = east;
    p.FesGridColumns = kFesGridColumns;
    // Row times 2881 plus column, 1-based. Example above: 2881 * 1098 + 355.5 * 8 + 1 = 3166183.
    const double record = static_cast<double>(kFesGridColumns) *
                              (static_cast<double>(p.FesGridLatitude) + 90.0) * 8.0 +
                          static_cast<double>(p.FesGridLongitude) * 8.0 + 1.0;
    p.FesRecordNumber = static_cast<std::int32_t>(roundHalfEven(record));
    return p;
}

bool ChartHoldsPoint(const ChartBounds& b, double latitude, double longitude) {
    // The same inclusive test as ControlePointSurCarte, without the visible window.
    const double lon = (spans180(b) && longitude < 0.0) ? longitude + 360.0 : longitude;
    return latitude <= b.North && latitude >= b.South && lon <= b.West && lon >= b.East;
}

ChartChoice ChooseChartForPort(std::span<const ChartChoiceEntry> charts, double latitude,
                               double longitude) {
    assert(!charts.empty());
    ChartChoice choice;
    choice.CurrentChartIndex = 0;
    // Scans from the last record down to record 2 (number n sits at index n - 1), so the
    // highest-numbered undamaged chart that holds the port wins. Chart 1 is never tested.
    for (int n = static_cast<int>(charts.size()); n >= 2; --n) {
        const ChartChoiceEntry& chart = charts[static_cast<std::size_t>(n - 1)];
        if (!chart.damaged && ChartHoldsPoint(chart.bounds, latitude, longitude)) {
            choice.CurrentChartIndex = n;
            choice.CentreLatitude = static_cast<float>(latitude);
            choice.CentreLongitude = static_cast<float>(longitude);
            choice.ZoomFactor = chart.ZoomFactor;
            break;
        }
    }
    // No regional chart held the port: chart 1 with its fixed centre at zoom 1.
    if (choice.CurrentChartIndex == 0) {
        choice.CurrentChartIndex = 1;
        choice.CentreLongitude = 0.23787f;
        choice.CentreLatitude = 0.18416f;
        choice.ZoomFactor = 1.0f;
    }
    // The + 360 check runs for both outcomes, on the chosen record's East. Example: East 5 and
    // centre longitude -3 give 357.
    const ChartBounds& chosen =
        charts[static_cast<std::size_t>(choice.CurrentChartIndex - 1)].bounds;
    if (chosen.East > choice.CentreLongitude) {
        choice.CentreLongitude += 360.0f;
    }
    return choice;
}

} // namespace zephrune
