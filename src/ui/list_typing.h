#pragma once

#include <QStringList>
#include <QStringView>

#include <functional>

class QComboBox;

namespace zephrune {

// The texts of a list's entries, in order.
QStringList itemsOf(const QComboBox* list);

// Which entry of a list's `items` a typed text chooses; -1 when none.
using TypedChoice = std::function<int(const QStringList& items, QStringView typed)>;

// Which typed characters a list takes: digits only, or any printable character.
enum class TypedCharacters { Digits, Any };

// Typing in a drop-down list, closed or open: the characters typed within the keyboard interval
// add up ("4" then "8" is "48"), and `choose` tells which entry they choose. When the text so far
// chooses nothing, the last character alone starts a new search; when that chooses nothing either,
// the key keeps its usual meaning (Space opens the list). A closed list's choice is the
// user's (its `activated` handlers run); in the open list the entry is only highlighted until
// Enter. Keys with Ctrl or Alt, and characters the list does not take, keep their usual meaning.
// The typing belongs to the list and goes away with it; a second call on one list changes nothing.
void takeTypedText(QComboBox* list, TypedCharacters characters, TypedChoice choose);

} // namespace zephrune
