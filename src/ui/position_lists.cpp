/*
 * Fills the combo boxes of a position form with no entry chosen and no change signals emitted.
 * `fillListUnchosen` does the silent fill for any list. The degree and minute lists build their
 * entries from `degreeItemText` and `minuteItemText` and go through `position_lists::fill`, which
 * also lets typed digits pick an entry through `entryStartingWith`.
 */
#include "ui/position_lists.h"

#include "data/port_field_checks.h"
#include "engine/port_entry_text.h"
#include "ui/list_typing.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

namespace zephrune {

namespace {
namespace position_lists {

void fill(QComboBox* list, const QStringList& items, const QString& placeholder) {
    fillListUnchosen(list, items, placeholder);
    takeTypedText(list, TypedCharacters::Digits, entryStartingWith);
}

} // namespace position_lists
} // namespace

void fillListUnchosen(QComboBox* list, const QStringList& items, const QString& placeholder) {
    // Blocking keeps `clear`, `addItems` and the index change from emitting signals the form would
    // take as the user's choice.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(items);
    // Index -1 leaves no entry chosen, so the placeholder shows.
    list->setCurrentIndex(-1);
    list->setPlaceholderText(placeholder);
}

void fillDegreeList(QComboBox* list, DegreeRange range, const QString& placeholder) {
    // Bounds are inclusive: 91 entries, 0 to 90, for a latitude and 181, 0 to 180, for a
    // longitude.
    const int last = range == DegreeRange::Latitude ? 90 : 180;
    QStringList items;
    for (int d = 0; d <= last; ++d) {
        items << QString::fromStdString(degreeItemText(d));
    }
    position_lists::fill(list, items, placeholder);
}

void fillMinuteList(QComboBox* list, const QString& placeholder) {
    QStringList items;
    // Sixty entries, 0 to 59.
    for (int m = 0; m < 60; ++m) {
        items << QString::fromStdString(minuteItemText(m));
    }
    position_lists::fill(list, items, placeholder);
}

} // namespace zephrune
