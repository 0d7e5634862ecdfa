#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

class QDialog;

// The red tint of night vision: how a colour or a picture drawn in fixed colours shows at night,
// for the windows, the message boxes and the help window alike.
namespace zephrune {

// A colour as it shows at night: a red of the colour's brightness as the eye sees it (299 red,
// 587 green and 114 blue parts in 1000; white a full red, black black), its transparency kept, so
// that a picture keeps its shapes.
QColor nightTint(const QColor& colour);

// `colour` as it shows in the scheme in force: tinted at night (`night`), as it is by day.
QColor tintedAtNight(bool night, const QColor& colour);

// A picture as it shows at night: each of its pixels tinted as `nightTint` does.
QImage nightTinted(const QImage& picture);

// An icon as it shows at night: each pixmap of it, whatever its size and mode, tinted as
// `nightTint` does when it is drawn.
QIcon nightTinted(const QIcon& icon);

// Gives every icon `dialog` shows its night tint: those of its buttons and labels now and, for a
// file or folder chooser of Qt's own, those of its lists (the folders, files and places it shows
// later). Called once, after the dialog has made its controls.
void tintDialogIcons(QDialog& dialog);

// The contrast of two colours as the eye sees it, 1 (none) to 21 (black on white): the ratio of
// their relative luminances, each plus 0.05 (WCAG 2).
double contrastRatio(const QColor& first, const QColor& second);

// A text of `text` drawn on a ground of `ground` in a day picture, as it shows at night on the
// ground's tint: a red that stands out of the ground's tint as much as the day's text stands out
// of the day's ground, or as near as a red can (the tint made lighter when it is lighter than the
// ground's, darker when it is darker).
QColor nightTextOn(const QColor& text, const QColor& ground);

} // namespace zephrune
