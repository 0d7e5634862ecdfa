#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace zephrune {

// The degree and minute lists of a position, in the port form and the new tide-gauge station:
// the entries of `degreeItemText` and `minuteItemText` (engine/port_entry_text.h), no entry
// chosen, `placeholder` shown until one is. Typed digits choose an entry (ui/list_typing.h): the
// first whose number begins with them, "4" then "8" within the keyboard interval choosing 48.
// Filling a list again keeps one typing.
enum class DegreeRange { Latitude, Longitude }; // 0 to 90, 0 to 180 degrees

void fillDegreeList(QComboBox* list, DegreeRange range, const QString& placeholder);
void fillMinuteList(QComboBox* list, const QString& placeholder); // 0 to 59 minutes

// Any list of a position form (the hemispheres, the zones, the reliability): `items`, no entry
// chosen, `placeholder` shown until one is, without a signal of the change.
void fillListUnchosen(QComboBox* list, const QStringList& items, const QString& placeholder);

} // namespace zephrune
