#include "platform/colour_chooser.h"

#include <QColorDialog>

namespace zephrune {

QColor QtColourChooser::chooseColour(QWidget* parent, const QColor& start) {
    const QColor chosen = QColorDialog::getColor(start, parent);
    return chosen.isValid() ? chosen : start;
}

} // namespace zephrune
