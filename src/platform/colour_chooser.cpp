#include "platform/colour_chooser.h"

#include "platform/nested_loops.h"

#include <QColorDialog>
#include <QDialog>

namespace zephrune {

QColor QtColourChooser::chooseColour(QWidget* parent, const QColor& start) {
    // As QColorDialog::getColor, its loop counted as a nested loop.
    QColorDialog dialog(start, parent);
    const NestedLoop loop(&dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return start;
    }
    const QColor chosen = dialog.selectedColor();
    return chosen.isValid() ? chosen : start;
}

} // namespace zephrune
