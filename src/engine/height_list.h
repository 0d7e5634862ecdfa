#pragma once

// The rule of a list of heights that holds a value the user set: the list's items are heights
// every `step` hundredths of the display unit, from `first` (item 0) to `last`, in rising or
// falling order; the value is held in metres exactly as the user set it and is shown as every
// height text shows a height (ShownHeightHundredths, engine/texts.h). A value whose shown
// hundredths are an item's is shown by that item; any other lies between two items (or beyond the
// ends) and gets a row of its own, in its place. A change of unit only changes what is shown:
// nothing here writes a value.
namespace zephrune {

struct HeightListGrid {
    long first = 0; // hundredths of the display unit of item 0
    long last = 0;  // hundredths of the last item: above `first` (rising) or below it (falling)
    long step = 5;  // hundredths between two items, above 0
    bool falling() const { return last < first; }
    int count() const;                 // items in the list
    long hundredthsOf(int item) const; // the hundredths of item `item` (0 .. count - 1)
};

// The signed hundredths a height text shows for `metres` in the unit of factor `unitFactor`
// (metres per unit): ShownHeightHundredths(metres / unitFactor), negative below 0. 1.8288 m in
// feet gives 600, in metres 183; -0.4 m in metres -40. A value that is not finite gives 0, one
// beyond a million units a million units (the texts of such values read "?").
long ShownSignedHundredths(float metres, float unitFactor);

// Where a list shows `metres`:
// - `item`: the item nearest to its shown hundredths (halves to the item of lower index), within
//   the list;
// - `between`: true when no item shows those hundredths (the value needs a row of its own);
// - `row`: the row that shows the value, counted in the list with that own row when `between`
//   (before the first item whose hundredths lie past the value's in the list's order).
struct HeightListPlace {
    int item = 0;
    bool between = false;
    int row = 0;
};
HeightListPlace PlaceHeightInList(const HeightListGrid& grid, float metres, float unitFactor);

// The row a value's own row takes beside `item` when the list shows it with a text of its own
// that no item has (a value shown finer than the hundredth): before `item` when the value lies on
// the side of the list's start, after it otherwise. `metres` is compared with the item's height
// (hundredths x unitFactor / 100) in double precision.
int OwnRowBeside(const HeightListGrid& grid, int item, float metres, float unitFactor);

} // namespace zephrune
