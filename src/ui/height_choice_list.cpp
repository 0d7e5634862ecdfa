#include "ui/height_choice_list.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace zephrune {

HeightChoiceList::HeightChoiceList(QComboBox* box) : m_box(box) {}

void HeightChoiceList::fill(const QStringList& items, const HeightListGrid& grid) {
    const QSignalBlocker blocker(m_box);
    m_ownRow = -1;
    m_valueText = nullptr;
    m_box->clear();
    m_box->addItems(items);
    m_grid = grid;
}

void HeightChoiceList::dropOwnRow() {
    if (m_ownRow >= 0) {
        const QSignalBlocker blocker(m_box);
        m_box->removeItem(m_ownRow);
        m_ownRow = -1;
    }
}

void HeightChoiceList::showHeight(float metres, float unitFactor, const ValueText& valueText) {
    dropOwnRow();
    m_unitFactor = unitFactor;
    m_valueText = valueText;
    if (m_box->count() == 0) {
        return;
    }
    const QSignalBlocker blocker(m_box);
    const HeightListPlace place = PlaceHeightInList(m_grid, metres, unitFactor);
    const QString text = valueText(metres, unitFactor);
    int row = place.row;
    if (!place.between && m_box->itemText(place.item) != text) {
        // Shown finer than the hundredth, as no item is (a sill scroll-bar step).
        row = OwnRowBeside(m_grid, place.item, metres, unitFactor);
    } else if (!place.between) {
        m_box->setCurrentIndex(place.item);
        return;
    }
    m_box->insertItem(row, text);
    m_ownRow = row;
    m_box->setCurrentIndex(row);
}

bool HeightChoiceList::itemShowsHeight(int item, float metres) const {
    if (!m_valueText) {
        return false;
    }
    const HeightListPlace place = PlaceHeightInList(m_grid, metres, m_unitFactor);
    return !place.between && place.item == item &&
           m_box->itemText(item) == m_valueText(metres, m_unitFactor);
}

std::optional<int> HeightChoiceList::chosenItem(int row, float heldMetres) {
    if (row == m_ownRow) {
        return std::nullopt;
    }
    const int item = m_ownRow >= 0 && row > m_ownRow ? row - 1 : row;
    dropOwnRow();
    const QSignalBlocker blocker(m_box);
    m_box->setCurrentIndex(item);
    if (itemShowsHeight(item, heldMetres)) {
        return std::nullopt; // the line of the height held: it stays, to the bit
    }
    return item;
}

} // namespace zephrune
