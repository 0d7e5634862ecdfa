#pragma once

#include "engine/height_list.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;

// A drop-down list of heights that shows a height the window holds (engine/height_list.h): the
// items every 5 hundredths of the display unit, rising or falling, and, when the height held lies
// between two items, one row of its own in its place, selected, showing the height as the list's
// value text writes it. Showing a height never changes it: a change of unit fills the items again
// and shows the same height in the new unit. Only the user's choice of another value gives a new
// height (chosenItem): choosing the row of its own, or the item that shows the height held (-1.00 m
// in fathoms shows on the item "-0.55"), keeps the height to the bit. The anchoring calculator's
// depth, draft and clearance lists and the sill calculator's height list use it.
namespace zephrune {

class HeightChoiceList {
public:
    // The text a list gives a height (metres) in a unit, laid out as its items.
    using ValueText = std::function<QString(float metres, float unitFactor)>;

    // `box` is owned by its window and outlives this object.
    explicit HeightChoiceList(QComboBox* box);

    // The items of `grid`, their texts in `items` (one per item); drops the row of its own.
    void fill(const QStringList& items, const HeightListGrid& grid);

    // Shows `metres` in the unit of `unitFactor`: selects the item whose text is `valueText` gives
    // for it, or gives the height a row of its own with that text, placed in the list's order,
    // and selects it. The box's signals are blocked meanwhile: nothing is chosen.
    void showHeight(float metres, float unitFactor, const ValueText& valueText);

    // The item the user chose at `row`, or nothing when it stands for `heldMetres`, the height the
    // window holds now (which stays): the row of its own, or the item whose text is the one that
    // the last showHeight's `valueText` gives for that height in the list's unit. The row of its
    // own goes and the item stays selected.
    std::optional<int> chosenItem(int row, float heldMetres);

    void dropOwnRow();
    int ownRow() const { return m_ownRow; } // -1 when none
    const HeightListGrid& grid() const { return m_grid; }

private:
    bool itemShowsHeight(int item, float metres) const;

    QComboBox* m_box;
    HeightListGrid m_grid;
    int m_ownRow = -1;
    // The unit and the value text of the last showHeight since the list was filled (no text
    // before).
    float m_unitFactor = 1.0f;
    ValueText m_valueText;
};

} // namespace zephrune
