#include "ui/window_look.h"

#include <QFontMetricsF>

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
    widget->setAutoFillBackground(true);
}

void paintDialog(QWidget* dialog, const ColourTable& colours) {
    const QColor window = toQColor(colours[50]);
    const QColor text = toQColor(colours[52]);
    paintControl(dialog, window, text);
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
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

QFont windowFont(qreal points, bool bold, bool underline, const QString& family) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

void installFontSubstitutes() {
    if (QFont::substitutes(QStringLiteral("MS Sans Serif")).isEmpty()) {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
    }
    if (QFont::substitutes(QStringLiteral("Tahoma")).isEmpty()) {
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    }
}

void setFittedText(QLabel* label, const QString& text, qreal points) {
    QFont font = label->font();
    const qreal room = label->contentsRect().width() - 2.0 * label->margin() - 4.0;
    for (qreal size = points; size >= 6.5; size -= 0.25) {
        font.setPointSizeF(size);
        if (QFontMetricsF(font).horizontalAdvance(text) <= room) {
            break;
        }
    }
    label->setFont(font);
    label->setText(text);
}

void styleControl(QWidget* widget, QColor background, QColor text, bool bordered) {
    // A style sheet names a class of a namespace with "--" in place of "::"; a selector with "::"
    // matches nothing, and the widget would keep the look of its parent.
    const QString name = QString::fromLatin1(widget->metaObject()->className())
                             .replace(QStringLiteral("::"), QStringLiteral("--"));
    QString sheet = QStringLiteral("%1 { background-color: %2; color: %3; %4 }")
                        .arg(name, background.name(), text.name(),
                             bordered ? QStringLiteral("border: 1px solid #808080;") : QString());
    widget->setStyleSheet(sheet);
}

void paintCommand(QWidget* button, QColor background, QColor text) {
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid #808080;"
                       " padding: 0px; }"
                       "QPushButton:disabled { color: #8c8c8c; }"
                       "QPushButton:pressed { background-color: %3; }"
                       "QPushButton:focus { border: 1px solid %2; }")
            .arg(background.name(), text.name(), background.darker(115).name()));
}

} // namespace zephrune
