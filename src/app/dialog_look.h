#pragma once

#include "data/colour_scheme.h"

#include <QColor>

#include <optional>

class QAbstractButton;
class QWidget;

// Colours and fonts the program's dialog windows share: every window takes its colours from the
// colour table when it is built.
namespace zephrune {

// A colour of the colour table (red + 256 green + 65536 blue) as a QColor, and back.
QColor toQColor(Colour colour);
Colour fromQColor(const QColor& colour);

// Gives `widget` a background (window and base roles) and, when given, a text colour (window
// text, text and button text roles).
void paintControl(QWidget* widget, const QColor& background,
                  std::optional<QColor> text = std::nullopt);

// The dialogs' usual colours: the window and its buttons and labels on entry 50 with text in
// entry 52, entry fields on entry 53.
void paintDialog(QWidget* dialog, const ColourTable& colours);

// Buttons that never act on Enter pressed elsewhere in the dialog: each window decides what Enter
// does in its own fields.
void clearDefaultButtons(QWidget* dialog);

} // namespace zephrune
