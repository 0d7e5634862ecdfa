/*
 * `chooseColour` is the single entry point. Once the program's end has begun, it logs the unasked
 * request and returns `start` without showing anything. Otherwise it defers to `askColour`, which
 * here runs QColorDialog as a counted nested loop.
 */
#include "platform/colour_chooser.h"

#include "platform/nested_loops.h"

#include <QColorDialog>
#include <QDialog>

namespace zephrune {

QColor ColourChooser::chooseColour(QWidget* parent, const QColor& start) {
    if (programEndBegun()) {
        logUnasked(QStringLiteral("a colour"));
        return start;
    }
    return askColour(parent, start);
}

QColor QtColourChooser::askColour(QWidget* parent, const QColor& start) {
    // As QColorDialog::getColor, its loop counted as a nested loop.
    QColorDialog dialog(start, parent);
    // A rejected dialog, like an invalid selection below, gives back `start` unchanged.
    if (runNestedDialog(dialog) != QDialog::Accepted) {
        return start;
    }
    const QColor chosen = dialog.selectedColor();
    return chosen.isValid() ? chosen : start;
}

} // namespace zephrune
