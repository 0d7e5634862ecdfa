#pragma once

#include "engine/language.h"
#include "engine/port_types.h"
#include "platform/rtf_writer.h"

#include <QString>
#include <QStringList>

// The description of the active port shown above the chart (`RichTextBox1`) and the constants
// listing of its constituent set put on the clipboard when a port of the extended method becomes
// active. Both texts are fixed to the character, in French and in English.
namespace zephrune {

class ClipboardService;

enum class PositionAxis { Latitude, Longitude };

// A position in degrees (latitude North positive, longitude West positive) as degrees, minutes
// and tenths of a minute with a decimal comma in both languages: " 47° 23,4' N", "005° 30,0' E".
// The latitude's degrees take two digits after a blank, the longitude's three. The hemisphere is
// N (or W) for 0 and above. Tenths of a minute are rounded half to even; 60,0' carries into the
// degrees.
QString positionText(float degrees, PositionAxis axis);

// The database's display name: "Zephrune", "Wxtide32", "Base de donnée personnelle" (French) or
// "Owner's data base" (English), "Oremill"; empty for an unknown database.
QString databaseDisplayName(PortDatabaseId database, Language language);

// "N.C." (French) or "N.A." (English) for -1, "+++", "++", "+", "-" for 0 to 3, "FES 2004" for 4;
// empty for any other code.
QString reliabilityText(int reliability, Language language);

// The six lines of the description of a port of the port list, without line ends: name, zone
// (`zoneText`, the entry the zone list shows), latitude, longitude, main port or the main port it
// is attached to, and database with reliability.
QStringList portDescriptionLines(const PortListEntry& port, const QString& zoneText,
                                 Language language);

// The description's lines fitted to `columns` characters: a line that is longer breaks at its last
// blanks before the limit (or at the limit where a word is longer), and its continuation lines
// start under the value, after the label's " : ". Lines that fit are kept as they are.
QStringList wrapDescriptionLines(const QStringList& lines, int columns);

// The description box's text with no active port: two line feeds and "PAS DE PORT SELECTIONNE"
// or "NO STATION SELECTED", indented.
QString noPortDescriptionText(Language language);

// A stored single as the listing writes it: the shortest decimal form that reads back as the
// same single (at most 9 significant digits), a point as separator, no zero before the point
// (".5", "-.25"), "0" for zero; exponent form ("1.5E-07", "1E+07") below 1E-5 and from 1E+7 on.
QString listingValueText(float value);

// The 233 lines of the constants listing, without line ends: "Zo       : " and Z0 (cm), then
// per constituent in the constituent order its amplitude line "A<name>" (mm) and phase line
// "G<name>" (degrees), the letter and name padded to 9 characters and followed by ": ". The
// phase of SSa is labelled "GSSA".
QStringList constantsListingLines(const ConstituentSet& constituents);

// The listing as a report: every line followed by a line feed, in Courier New at 8.25 points.
RichReport constantsListingReport(const ConstituentSet& constituents);

// `CopyConstituentsToClipboard`: replaces the clipboard's content with the listing as rich text,
// HTML and plain text.
void CopyConstituentsToClipboard(const ConstituentSet& constituents, ClipboardService& clipboard);

} // namespace zephrune
