#pragma once

#include "engine/height_list.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;

// A drop-down list of heights that shows a height the window holds (engine/height_list.h): the
// items every 5 hundredths of the display unit, rising or falling, and, when the height shown lies
// between two items, one row of its own in its place, selected, showing the height as the list's
// value text writes it. Showing a height never changes it: a change of unit fills the items again
// and shows the same height in the new unit.
//
// The list gives the height its row shows, in the unit it shows (takeChoice): the unit it was
// filled in, whatever the unit of the day has become since, so that a choice that reaches a window
// before it has followed a change of unit (the wheel over an inactive window) is read as the user
// saw it. Choosing the row of its own, or the item that shows the height shown (-1.00 m in fathoms
// shows on the item "-0.55"), gives that height to the bit. The anchoring calculator's depth,
// draft and clearance lists and the sill calculator's height list use it.
namespace zephrune {

class HeightChoiceList {
public:
    // The text a list gives a height (metres) in a unit, laid out as its items.
    using ValueText = std::function<QString(float metres, float unitFactor)>;
    // The height (metres) of item `item` of the list's grid in the unit of `unitFactor`.
    using ItemHeight = std::function<float(int item, float unitFactor)>;

    // `box` is owned by its window and outlives this object.
    explicit HeightChoiceList(QComboBox* box);

    // The items of `grid` in the unit of `unitFactor` (metres per unit), their texts in `items`
    // (one per item); drops the row of its own.
    void fill(const QStringList& items, const HeightListGrid& grid, float unitFactor);

    // Shows `metres` in the list's unit: selects the item whose text is the one `valueText` gives
    // for it, or gives the height a row of its own with that text, placed in the list's order,
    // and selects it. The box's signals are blocked meanwhile: nothing is chosen.
    void showHeight(float metres, const ValueText& valueText);

    // Takes the user's choice of `row`: the row of its own goes, unless it was chosen, and the
    // chosen item becomes the current one (the box's signals blocked). Gives the height (metres)
    // chosen: the height shown, to the bit, for the row of its own and for the item whose text the
    // last showHeight's `valueText` gives for it; `itemHeight(item, unitFactor())` for any other.
    float takeChoice(int row, const ItemHeight& itemHeight);

    void dropOwnRow();
    int ownRow() const { return m_ownRow; } // -1 when none
    const HeightListGrid& grid() const { return m_grid; }
    // The unit (metres per unit) the items show; 0 before the first fill.
    float unitFactor() const { return m_unitFactor; }

private:
    bool itemShowsShownHeight(int item) const;

    QComboBox* m_box;
    HeightListGrid m_grid;
    float m_unitFactor = 0.0f;
    int m_ownRow = -1;
    // The height and the value text of the last showHeight since the list was filled (no text
    // before).
    float m_shownMetres = 0.0f;
    ValueText m_valueText;
};

} // namespace zephrune
