/*
 * Keeps a combo box of height items in step with a height held elsewhere: fill loads the item
 * texts with the grid and unit they stand for, showHeight selects the matching item or inserts one
 * extra row for a height no item shows, and takeChoice turns a chosen row back into metres. While
 * the extra row exists, m_ownRow holds its index and rows after it are one past their grid item,
 * so dropOwnRow must run before rows and items line up again. Every change to the box is made with
 * its signals blocked.
 */
#include "ui/height_choice_list.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace zephrune {

HeightChoiceList::HeightChoiceList(QComboBox* box) : m_box(box) {}

void HeightChoiceList::fill(const QStringList& items, const HeightListGrid& grid,
                            float unitFactor) {
    const QSignalBlocker blocker(m_box);
    // clear() already removes the extra row, so only the index is forgotten; the empty text makes
    // itemShowsShownHeight false until the next showHeight.
    m_ownRow = -1;
    m_valueText = nullptr;
    m_box->clear();
    m_box->addItems(items);
    m_grid = grid;
    m_unitFactor = unitFactor;
}

void HeightChoiceList::dropOwnRow() {
    if (m_ownRow >= 0) {
        const QSignalBlocker blocker(m_box);
        m_box->removeItem(m_ownRow);
        m_ownRow = -1;
    }
}

void HeightChoiceList::showHeight(float metres, const ValueText& valueText) {
    dropOwnRow();
    m_shownMetres = metres;
    m_valueText = valueText;
    // An empty box gets no row, but the height and text are still kept for takeChoice.
    if (m_box->count() == 0) {
        return;
    }
    const QSignalBlocker blocker(m_box);
    const HeightListPlace place = PlaceHeightInList(m_grid, metres, m_unitFactor);
    const QString text = valueText(metres, m_unitFactor);
    int row = place.row;
    if (!place.between && m_box->itemText(place.item) != text) {
        // Shown finer than the hundredth, as no item is (a sill scroll-bar step).
        row = OwnRowBeside(m_grid, place.item, metres, m_unitFactor);
    } else if (!place.between) {
        m_box->setCurrentIndex(place.item);
        return;
    }
    m_box->insertItem(row, text);
    m_ownRow = row;
    m_box->setCurrentIndex(row);
}

bool HeightChoiceList::itemShowsShownHeight(int item) const {
    if (!m_valueText) {
        return false;
    }
    const HeightListPlace place = PlaceHeightInList(m_grid, m_shownMetres, m_unitFactor);
    return !place.between && place.item == item &&
           m_box->itemText(item) == m_valueText(m_shownMetres, m_unitFactor);
}

float HeightChoiceList::takeChoice(int row, const ItemHeight& itemHeight) {
    if (row == m_ownRow) {
        return m_shownMetres;
    }
    // Rows below the extra row are shifted by one: with the extra row at 3, row 5 is item 4, while
    // row 2 stays item 2.
    const int item = m_ownRow >= 0 && row > m_ownRow ? row - 1 : row;
    dropOwnRow();
    const QSignalBlocker blocker(m_box);
    m_box->setCurrentIndex(item);
    if (itemShowsShownHeight(item)) {
        return m_shownMetres; // the line of the height shown: it stays, to the bit
    }
    return itemHeight(item, m_unitFactor);
}

} // namespace zephrune
