/*
 * Parses the latitude and longitude in an observation file's header into signed decimal degrees.
 * ReadObservationPosition finds each labelled angle with readAngle and checks it with inRange. It
 * then applies the hemisphere sign. A missing label or mark gives FileDamaged, and an out-of-range
 * value gives BadValue.
 */
#include "data/observation_position.h"

#include "engine/numeric.h"

#include <cmath>
#include <string>

namespace zephrune {

namespace {

// Trims the text and hands it to basicVal as UTF-8; a result that is not finite is caught later by
// inRange.
double leadingNumber(const QString& text) {
    const std::string utf8 = text.trimmed().toStdString();
    return basicVal(utf8);
}

// One parsed angle before range checks and sign: degrees, minutes and the hemisphere letter as
// written.
struct Angle {
    double degrees = 0.0;
    double minutes = 0.0;
    QString letter;
};

// From just past `label`: the degrees before "°", the minutes before "'", then the letter after.
std::optional<Angle> readAngle(const QString& text, const QString& label) {
    // Only the first match counts, and the label must match its blanks exactly: "Latitude  :"
    // needs both spaces.
    const qsizetype at = text.indexOf(label, 0, Qt::CaseInsensitive);
    if (at < 0) {
        return std::nullopt;
    }
    const qsizetype start = at + label.size();
    const qsizetype degreeMark = text.indexOf(QChar(0x00B0), start);
    if (degreeMark < 0) {
        return std::nullopt;
    }
    const qsizetype minuteMark = text.indexOf(QLatin1Char('\''), degreeMark + 1);
    if (minuteMark < 0) {
        return std::nullopt;
    }
    Angle angle;
    angle.degrees = leadingNumber(text.mid(start, degreeMark - start));
    angle.minutes = leadingNumber(text.mid(degreeMark + 1, minuteMark - degreeMark - 1));
    // Takes up to two characters after the minute mark, trimmed and upper-cased, so " n" becomes
    // "N".
    angle.letter = text.mid(minuteMark + 1, 2).trimmed().toUpper();
    return angle;
}

// Finiteness is tested first so that a NaN fails every bound. The sum test refuses a position past
// the limit: 90° 30' is 90.5, above 90, while 90° 0' passes.
bool inRange(const Angle& a, double maxDegrees) {
    const bool finite = std::isfinite(a.degrees) && std::isfinite(a.minutes);
    return finite && a.degrees >= 0.0 && a.degrees <= maxDegrees && a.minutes >= 0.0 &&
           a.minutes < 60.0 && a.degrees + a.minutes / 60.0 <= maxDegrees;
}

} // namespace

Outcome<ObservationPosition> ReadObservationPosition(const QString& text) {
    const auto latitude = readAngle(text, QStringLiteral("Latitude  :"));
    const auto longitude = readAngle(text, QStringLiteral("Longitude :"));
    if (!latitude || !longitude) {
        return Outcome<ObservationPosition>::failure(ErrorCode::FileDamaged);
    }
    if (!inRange(*latitude, 90.0)) {
        return Outcome<ObservationPosition>::failure(ErrorCode::BadValue, "latitude");
    }
    if (!inRange(*longitude, 180.0)) {
        return Outcome<ObservationPosition>::failure(ErrorCode::BadValue, "longitude");
    }
    ObservationPosition position;
    // Any letter other than "S" (or "E") counts as North (or West). For example, 48° 30' N gives
    // 48.5 and 4° 30' E gives -4.5.
    const double latitudeSign = latitude->letter == QLatin1String("S") ? -1.0 : 1.0;
    const double longitudeSign = longitude->letter == QLatin1String("E") ? -1.0 : 1.0;
    position.latitude = latitudeSign * (latitude->degrees + latitude->minutes / 60.0);
    position.longitudeWest = longitudeSign * (longitude->degrees + longitude->minutes / 60.0);
    return position;
}

} // namespace zephrune
