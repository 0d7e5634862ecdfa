#pragma once

#include "engine/outcome.h"

#include <QString>

// The position written in the header of an observation file, for the port that the harmonic
// analysis makes of the station.
namespace zephrune {

// Degrees, North and West positive (the port records' convention).
struct ObservationPosition {
    double latitude = 0.0;
    double longitudeWest = 0.0;
};

// Reads "Latitude  :  DD° MM' N|S" and "Longitude : DDD° MMM' W|E" of a header (decoded text,
// letter case ignored): the degrees and the minutes are the leading numbers of the texts before
// "°" and before "'", the hemisphere the letter after "'". FileDamaged when a label or a mark is
// missing; BadValue (detail "latitude" or "longitude") when a hand-edited value is out of range:
// degrees above 90 (latitude) or 180 (longitude), minutes not below 60, a position beyond the
// pole or the antimeridian, or a value that is negative or not a number.
Outcome<ObservationPosition> ReadObservationPosition(const QString& text);

} // namespace zephrune
