/*
 * Tests ReadObservationPosition, which takes the latitude and longitude from header text that
 * ObservationHeaderBytes wrote. Both come back in decimal degrees, with north and west positive. A
 * value out of range is refused as BadValue with the field's name as detail, and a broken layout
 * as FileDamaged with no detail.
 */
#include "data/observation_position.h"

#include "data/observation_file.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// Writes a header with the given position and decodes it, as a station file is read. The other
// fields keep their defaults.
QString headerOf(int latDeg, int latMin, bool south, int lonDeg, int lonMin, bool east) {
    StationHeader h;
    h.name = QStringLiteral("Port-Tudy");
    h.latitudeDegrees = latDeg;
    h.latitudeMinutes = latMin;
    h.south = south;
    h.longitudeDegrees = lonDeg;
    h.longitudeMinutes = lonMin;
    h.east = east;
    const auto bytes = ObservationHeaderBytes(h);
    EXPECT_TRUE(bytes.ok());
    return decodeObservationText(*bytes);
}

TEST(ObservationPosition, ReadsTheHeadersTheProgramWrites) {
    struct Case {
        int latDeg, latMin;
        bool south;
        int lonDeg, lonMin;
        bool east;
        double latitude, longitudeWest;
    };
    // Minutes are sixtieths of a degree: 39' is 0.65, so 47° 39' N is 47.65. South and east give
    // negative values, such as -33.85 and -151.2.
    const Case cases[] = {
        {47, 39, false, 3, 27, false, 47.65, 3.45},
        {33, 51, true, 151, 12, true, -33.85, -151.2},
        {0, 0, false, 180, 0, false, 0.0, 180.0},
        {90, 0, true, 0, 30, true, -90.0, -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.latitude << " " << c.longitudeWest);
        const auto position = ReadObservationPosition(
            headerOf(c.latDeg, c.latMin, c.south, c.lonDeg, c.lonMin, c.east));
        ASSERT_TRUE(position.ok());
        EXPECT_NEAR(position->latitude, c.latitude, 1e-12);
        EXPECT_NEAR(position->longitudeWest, c.longitudeWest, 1e-12);
    }
}

// A header edited by hand: out-of-range values are refused by name, never turned into a position.
TEST(ObservationPosition, RefusesHandEditedValuesOutOfRange) {
    const QString header = headerOf(47, 39, false, 3, 27, false);
    struct Case {
        QString from, to;
        ErrorCode error;
        std::string detail;
    };
    // The degree sign here is the decoded character, since headerOf returns text. 90° 30' passes
    // the degree and minute checks but lies past the pole. "003 27" loses the degree and minute
    // signs, which makes it a layout fault.
    const Case cases[] = {
        {QStringLiteral("47° 39'"), QStringLiteral("91° 00'"), ErrorCode::BadValue, "latitude"},
        {QStringLiteral("47° 39'"), QStringLiteral("47° 60'"), ErrorCode::BadValue, "latitude"},
        {QStringLiteral("47° 39'"), QStringLiteral("90° 30'"), ErrorCode::BadValue, "latitude"},
        {QStringLiteral("47° 39'"), QStringLiteral("-4° 39'"), ErrorCode::BadValue, "latitude"},
        {QStringLiteral("003° 27'"), QStringLiteral("181° 00'"), ErrorCode::BadValue, "longitude"},
        {QStringLiteral("003° 27'"), QStringLiteral("003° 99'"), ErrorCode::BadValue, "longitude"},
        {QStringLiteral("003° 27'"), QStringLiteral("003 27"), ErrorCode::FileDamaged, ""},
        {QStringLiteral("Latitude  :"), QStringLiteral("Latitude :"), ErrorCode::FileDamaged, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to.toStdString());
        QString edited = header;
        edited.replace(c.from, c.to);
        const auto position = ReadObservationPosition(edited);
        ASSERT_FALSE(position.ok());
        EXPECT_EQ(position.error(), c.error);
        EXPECT_EQ(position.detail(), c.detail);
    }
}

} // namespace
} // namespace zephrune
