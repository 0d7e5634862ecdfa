#pragma once

#include <QString>
#include <QStringList>

class QFontMetrics;

namespace zephrune {

// How a message box breaks its text into lines. The texts come as paragraphs separated by line
// ends (LF, CR LF or a lone CR, as the messages were written), often with blanks in front that
// set them off or centre them on one line.
//
// - Each paragraph is broken at blanks into lines of at most `width` pixels in `metrics`; a line
//   never begins with a blank. A word wider than `width` stands alone on its line.
// - The blanks in front of a paragraph stay when the paragraph fits on one line with them, or
//   when they take at most a quarter of `width` (a first-line indent); otherwise they are dropped,
//   so that they never push the words onto more lines.
// - Some blanks never break: the one before a lone ":", ";", "!", "?", "»" or "%", the one after a
//   lone "«", and those around the ":" of a time written "07 : 00" (a number, a blank, ":", a
//   blank, a number), so that "HW+07 : 00" stays whole; those after a sign that ends a word or
//   stands alone before hours ("HW- 07 : 30", "HW - 07 : 30", "PM+ 7heures 00"); and those
//   between hours, "heures" (or "heure", "h") and minutes ("07 heures 00", "13 h 33").
// - A paragraph of blanks only is an empty line.
QStringList messageLines(const QString& text, const QFontMetrics& metrics, int width);

// The width a message box gives its text: its widest paragraph on one line (leading blanks
// included), at most `maxWidth` pixels.
int messageTextWidth(const QString& text, const QFontMetrics& metrics, int maxWidth);

} // namespace zephrune
