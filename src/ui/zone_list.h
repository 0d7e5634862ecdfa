#pragma once

#include "engine/language.h"

#include <QStringList>
#include <QStringView>

class QComboBox;

// The list of time zones of the main window, the port form and the new tide-gauge station: 105
// entries in quarter hours from +13 h (entry 0) down to -13 h (entry 104); entry i stands for the
// zone (52 - i) / 4 hours, entry 52 for zone 0.
namespace zephrune {

inline constexpr int kZoneListSize = 105;
inline constexpr int kZoneListUtcEntry = 52;

// The 105 texts, "+13 Heures 00 Min" ... "+00 Heures 00 Min", "- 00 Heures 15 Min" ...
// "- 13 Heures 00 Min" ("Hours" in English).
QStringList timeZoneListTexts(Language language);

// A zone as the list and the port description write it, to the minute: "+14 Heures 00 Min",
// "+05 Hours 45 Min", "- 09 Hours 30 Min" (a zone below zero has "- " before its hours). Any
// zone, beyond the list's +-13 h included.
QString zoneText(double zone, Language language);

// The zone of an entry, hours.
float zoneOfZoneListEntry(int entry);

// The entry of a zone: 52 - 4 x zone rounded half to even. Real zones run from -12 h to +14 h
// (UTC+13:45 and UTC+14 exist); a zone beyond +-13 h gets the nearest end of the list (+14 h
// shows the +13 h entry), so the list always has an entry to show.
int zoneListEntryOfZone(double zone);

// Whether `entry` is the entry the list shows for `zone` (the nearest one when the zone lies
// beyond the list), so that selecting it keeps the zone as it is.
bool zoneListEntryStandsFor(int entry, double zone);

// A typed zone in the list's own form: a sign ("+" when none is typed before the hours), then
// the hours on two digits, a blank after "-" and none after "+", the rest as typed. A zone is
// typed as a mariner writes it: "-03", "-3", "- 03" all become "- 03"; "+5" and "5" "+05";
// "-0" "- 00". A text that starts with neither a sign nor a digit is given as it stands; one with
// more than two digits of hours gives an empty text.
QString zoneListFormOfTyped(QStringView typed);

// The entry of a zone list (the 105 texts of `timeZoneListTexts`) that a typed text chooses: the
// typed text is put in the list's form (`zoneListFormOfTyped`), then of the entries that begin
// with it (case ignored), the first one's hour is chosen, at its fewest minutes. "+01" and "1"
// choose "+01 Hours 00 Min" (not "+01 Hours 45 Min", the first in the list), "+01 Hours 3"
// "+01 Hours 30 Min", "-03", "-3" and "- 03" "- 03 Hours 00 Min", "-0" and "- 00"
// "- 00 Hours 15 Min". -1 when no entry begins with it or `items` is not a zone list.
int zoneEntryForTyped(const QStringList& items, QStringView typed);

// Typing in a zone list chooses its entry by `zoneEntryForTyped` (ui/list_typing.h).
void takeTypedZones(QComboBox* list);

} // namespace zephrune
