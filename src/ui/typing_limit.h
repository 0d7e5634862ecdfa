#pragma once

class QLineEdit;

// The typed-length limit of a text box: the user cannot make the box's text longer than `limit`
// characters, by typing, pasting, dropping or an input method, while a text the program puts
// into the box (setText) is kept whole however long it is. QLineEdit::setMaxLength cannot serve:
// it also cuts the program's own texts (an overflow mark, a value wider than the typed format).
//
// Over a longer text the program has put there, the user may delete (the text gets shorter) or
// replace characters one for one, but never add: an edit that would leave the text longer than
// the limit and longer than it was is refused whole, and the box keeps its text.
namespace zephrune {

// Gives `box` its limit (a positive number of characters, counted in UTF-16 units as QLineEdit
// counts them). A second call replaces the first.
void limitTyping(QLineEdit* box, int limit);

// The limit given by limitTyping, or 0 when the box has none.
int typingLimit(const QLineEdit* box);

} // namespace zephrune
