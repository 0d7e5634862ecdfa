#pragma once

#include "engine/numeric.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Geometry of the world-chart view: a Mercator transform between latitude/longitude and picture
// coordinates, the re-centring that brings the requested centre into the middle of the picture,
// the visible bounds with their 360-degree rules, and the choice of a chart for a port.
//
// Units and signs: angles in degrees; latitudes North-positive; longitudes WEST-positive
// (4.5 is 4 deg 30' W, -120 is 120 deg E). A chart that spans the 180-degree meridian has its west
// edge written as more than 180 (240 for 120 deg E). Picture measures are in twips (15 twips to a
// pixel at 96 dpi); every constant below in twips is one of the chart picture's own.
//
// Map units: x runs from 0 at the chart's west edge to 100 at its east edge, linear in longitude;
// y runs from 0 at the north edge to ChartScale at the south edge, linear in the Mercator
// ordinate.
namespace zephrune {

// Bounds of a chart: top latitude, left (west) longitude, bottom latitude, right (east)
// longitude. West is normally the larger longitude.
struct ChartBounds {
    double North = 0.0;
    double West = 0.0;
    double South = 0.0;
    double East = 0.0;
};

// Why a chart record cannot be drawn. A record whose North equals its South or whose West equals
// its East would divide by zero in the scale and the transform; a pole as an edge has an
// infinite Mercator ordinate; a value that is not a finite number cannot be placed.
enum class ChartDamage {
    None,
    NotFinite,      // a bound, the centre or the zoom is NaN or infinite
    EmptyLatitude,  // North == South
    EmptyLongitude, // West == East
    PoleEdge,       // |North| >= 90 or |South| >= 90
    BadZoom,        // zoom not above 0
};

// Checks the bounds, centre and zoom a chart record holds before anything divides by them.
ChartDamage CheckChartRecord(const ChartBounds& bounds, double centreLatitude,
                             double centreLongitude, double zoom);

// Height of the chart in map units (its width is 100):
// 100 * |(N - S) / (W - E) / cos(0.017453292519943278 * (N + S) / 2)|, doubled when |W - E| >= 180.
// Precondition: CheckChartRecord gave ChartDamage::None.
double ComputeMapScale(const ChartBounds& bounds);

// Mercator ordinate of a latitude in RADIANS: sgn(phi) * ln(1/cos phi + sqrt(1/cos^2 phi - 1)),
// 0 on the equator.
double MercatorOrdinate(double latitudeRadians);

// What the view needs to set up its transform.
struct MapViewInput {
    ChartBounds bounds;
    double ChartScale = 0.0;      // ComputeMapScale(bounds)
    double PictureWidth = 0.0;    // Pw, twips
    double PictureHeight = 0.0;   // Ph, twips
    double CentreLatitude = 0.0;  // requested view centre
    double CentreLongitude = 0.0; // West-positive; may exceed 180
    double ChartZoom = 1.0;       // 1 fits the whole chart; a zoom step is x1.5
    bool IsWorldChart = false;    // chart 1: none of the 360-degree corrections of the centre apply
};

struct PicturePoint {
    double x = 0.0;
    double y = 0.0;
};

struct LatLon {
    double latitude = 0.0;
    double longitude = 0.0; // West-positive, not wrapped
};

// Latitudes and longitudes at the edges of the picture, stored single precision.
struct VisibleBounds {
    float TopLatitude = 0.0f;    // at py = 0
    float BottomLatitude = 0.0f; // at py = Ph
    float LeftLongitude = 0.0f;  // at px = 0
    float RightLongitude = 0.0f; // at px = Pw
};

// The transform of the moment. Built by SetUpMercatorProjection or AdjustMapCentre; the member
// functions only read it.
struct MercatorTransform {
    ChartBounds bounds;
    double ChartScale = 0.0;
    double PictureWidth = 0.0;  // Pw
    double PictureHeight = 0.0; // Ph
    double Width = 0.0;         // W: whole chart width at zoom 1, twips (>= Pw)
    double Height = 0.0;        // H: whole chart height at zoom 1, twips (>= Ph)
    double PixelsPerUnit = 0.0; // twips per map unit at zoom 1
    double ScaleA = 0.0;        // y = ScaleA * M(phi) + ScaleB; ScaleA < 0
    double ScaleB = 0.0;
    double CentreX = 0.0; // map coordinates of the view centre
    double CentreY = 0.0;
    double ChartZoom = 1.0;
    double CentreLatitude = 0.0;
    double CentreLongitude = 0.0;
    // Chart edges in picture coordinates at the current zoom.
    double FrameLeft = 0.0;
    double FrameTop = 0.0;
    double FrameRight = 0.0;
    double FrameBottom = 0.0;
    VisibleBounds visible;

    // Map x of a longitude, map y of a latitude.
    double MapX(double longitude) const;
    double MapY(double latitude) const;
    // Forward transform of a map point.
    PicturePoint MapToPicture(double mapX, double mapY) const;
    // Picture point of a port or a coastline point: its longitude is taken + 360 when the chart's
    // East is > 0 and the longitude is < 0, so a point across the 180-degree meridian lands on a
    // chart that spans it.
    PicturePoint Place(double latitude, double longitude) const;
    // Latitude and longitude of a map point and of a picture point (longitude not wrapped).
    LatLon MapToLatLon(double mapX, double mapY) const;
    LatLon PictureToLatLon(double px, double py) const;
};

// Fits the chart to the picture at zoom 1 (it covers the picture and overflows it in one
// direction), sets the vertical and horizontal transforms, the centre, the frame corners and
// the visible bounds, for the requested centre as given.
MercatorTransform SetUpMercatorProjection(const MapViewInput& input);

// Visible bounds of a transform: the inverse transform at the picture's edges.
VisibleBounds LimitesFenetres(const MercatorTransform& transform);

// Moves the centre so that the requested centre shows in the middle of the picture (the forward
// transform puts it at (W/2, H/2), which differs from (Pw/2, Ph/2) when the chart overflows the
// picture), with the 360-degree corrections of regional charts, and gives the transform for the
// moved centre. Starts from the requested centre every time, so two drawings of the same chart
// give the same picture.
MercatorTransform AdjustMapCentre(const MapViewInput& input);

// True when a point lies inside both the chart and the visible window (every bound inclusive).
// On a chart that spans the 180-degree meridian (West >= 180 and East >= 0) a longitude < 0 is
// tested + 360.
bool ControlePointSurCarte(const MercatorTransform& transform, double latitude, double longitude);

// ---- Coastline --------------------------------------------------------------------------------

// One coastline segment as held in memory: West-positive longitudes (the file's East-positive
// values negated), latitudes North-positive.
struct CoastlineSegment {
    float Longitude1 = 0.0f;
    float Latitude1 = 0.0f;
    float Longitude2 = 0.0f;
    float Latitude2 = 0.0f;
};

struct PictureLine {
    PicturePoint from;
    PicturePoint to;
};

// The segments to draw, in file order, as picture lines. A segment is drawn whole when its FIRST
// end lies in the visible window (latitude between bottom and top, longitude between right and
// left, bounds inclusive; + 360 on a chart with West >= 180, East >= 0 and a negative longitude);
// each end is then placed on its own (Place), so a segment across the 180-degree meridian joins
// its two true ends.
std::vector<PictureLine> ProjectCoastline(const MercatorTransform& transform,
                                          std::span<const CoastlineSegment> segments);

// ---- Port symbols -----------------------------------------------------------------------------

// r = zoom * H / d, with d = N - S brought into 0..360.
double PortSymbolScale(const MercatorTransform& transform);
// Radius of a port dot, twips: (r^0.7 - r^0.2) * 0.5, at most 100.
double PortDotRadius(const MercatorTransform& transform);
// Inner radius of the active-port ring, twips: (r^0.7 - r^0.2) * 0.4 + 120 (no upper limit). The
// ring is 50 twips wide outside it.
double ActivePortRingRadius(const MercatorTransform& transform);

// ---- Zoom and centring commands ---------------------------------------------------------------

inline constexpr double kZoomStep = 1.5;
// The largest chart drawn, in square twips: zoom in stops before the chart would cover more.
inline constexpr double kMaxChartAreaSquareTwips = 109899202270.0;

// Zoom in is allowed while the chart drawn one step larger covers at most kMaxChartAreaSquareTwips:
// (z * PPU * 100) * (z * PPU * ChartScale) * 1.5^2 <= limit.
bool ZoomInAllowed(const MercatorTransform& transform);
// Zoom out is allowed above zoom 1.
bool ZoomOutAllowed(const MercatorTransform& transform);

// Centre of the reset command: the latitude at the middle of the chart's Mercator height (map y =
// ChartScale / 2, not the mean of N and S) and the longitude (W + E) / 2.
LatLon ResetCentre(const MercatorTransform& transform);

// True when a picked point lies strictly inside the chart bounds (the FES 2004 import and the
// centring command need it).
bool PickStrictlyInsideChart(const ChartBounds& bounds, double latitude, double longitude);

// ---- FES 2004 grid ----------------------------------------------------------------------------

inline constexpr int kFesGridColumns = 2881; // 1/8-degree nodes from 0 to 360 deg East
inline constexpr int kFesGridRows = 1441;    // 1/8-degree nodes from -90 to +90
inline constexpr std::int32_t kFesGridRecordCount = kFesGridColumns * kFesGridRows;

// The grid node read for a picked position.
struct FesGridPoint {
    float FesGridLatitude = 0.0f;  // multiple of 1/8 degree
    float FesGridLongitude = 0.0f; // degrees EAST, 0..360, multiple of 1/8
    std::int32_t FesGridColumns = kFesGridColumns;
    std::int32_t FesRecordNumber = 0; // 1-based; may lie outside 1..kFesGridRecordCount
    bool insideGrid() const {
        return FesRecordNumber >= 1 && FesRecordNumber <= kFesGridRecordCount;
    }
};

// Brings a picked West-positive longitude into 0..360 (+ 360 when negative, then - 360 when
// above 360), single precision as the picked position is kept.
float NormalisePickedLongitude(float longitudeWest);

// Nearest grid node of a picked position (latitude, longitude West-positive in 0..360): each
// coordinate times 8 rounded half to even, so a position half way between two nodes goes to the
// even number of eighths; record number 2881 * 8 * (lat + 90) + 8 * lonEast + 1.
// A position on the earth is a latitude within +-90 degrees and a West longitude within +-360
// (the form gives -180..180, the chart 0..360); any other (not a number, off the earth, a
// longitude beyond one turn, which would address a node of another row) gives no node: record 0,
// outside the grid.
FesGridPoint FesGridPointFor(float latitude, float longitudeWest);

// ---- Choosing a chart for a port --------------------------------------------------------------

// What ChooseChartForPort needs of each chart record.
struct ChartChoiceEntry {
    ChartBounds bounds;
    float ZoomFactor = 1.0f;
    bool damaged = false; // a damaged record never holds a port
};

struct ChartChoice {
    int CurrentChartIndex = 1; // 1-based
    float CentreLatitude = 0.0f;
    float CentreLongitude = 0.0f; // may exceed 180 on a chart spanning the 180-degree meridian
    float ZoomFactor = 1.0f;
};

// True when a port lies in a chart's bounds (inclusive), longitude tested + 360 when negative on
// a chart with West >= 180 and East >= 0.
bool ChartHoldsPoint(const ChartBounds& bounds, double latitude, double longitude);

// Chooses the chart for a port: the regional chart of highest record number (charts are
// 1..charts.size(), chart 1 the world) that holds it, centred on the port with its stored zoom;
// else chart 1 centred on (0.18416, 0.23787) at zoom 1. The centre longitude takes + 360 when the
// chosen chart's East is greater than it. The caller writes centre and zoom into that record.
// Precondition: charts is not empty.
ChartChoice ChooseChartForPort(std::span<const ChartChoiceEntry> charts, double latitude,
                               double longitude);

} // namespace zephrune
