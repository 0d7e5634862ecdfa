/*
 * Colours dialog windows and their controls from the colour table by overwriting palette roles,
 * and takes the default role from push buttons. Each function acts once, on the widgets that exist
 * at the call.
 */
#include "app/dialog_look.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace zephrune {

QColor toQColor(Colour colour) {
    return QColor(redOf(colour), greenOf(colour), blueOf(colour));
}

Colour fromQColor(const QColor& colour) {
    return rgb(colour.red(), colour.green(), colour.blue());
}

// Without a text colour, the three text roles keep what the palette already held.
void paintControl(QWidget* widget, const QColor& background, std::optional<QColor> text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Button, background);
    if (text) {
        palette.setColor(QPalette::WindowText, *text);
        palette.setColor(QPalette::Text, *text);
        palette.setColor(QPalette::ButtonText, *text);
    }
    widget->setPalette(palette);
    // Without auto-fill, the widget would not paint its Window role.
    widget->setAutoFillBackground(true);
}

void paintDialog(QWidget* dialog, const ColourTable& colours) {
    const QColor window = toQColor(colours[50]);
    const QColor text = toQColor(colours[52]);
    paintControl(dialog, window, text);
    // findChildren searches the whole widget tree, so controls inside nested frames are painted
    // too, check boxes included.
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        paintControl(button, window, text);
    }
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        paintControl(label, window, text);
    }
    for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
        paintControl(field, toQColor(colours[53]), text);
    }
}

void clearDefaultButtons(QWidget* dialog) {
    // Both flags are cleared because a dialog makes each push button auto-default, which turns the
    // focused one into the default for Enter.
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

} // namespace zephrune
