#pragma once

#include "engine/language.h"
#include "ui/text_pair.h"

#include <QFont>
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QWidget;

// The makers of a window's controls. Every control is found by its object name (tests use
// `findChild` with the same name) and placed by its rectangle in twips, converted once by
// `twipsRect` (ui/twips.h): `addLabel(frame, "Label3", twipsRect(120, 240, 1455, 255))`.
namespace zephrune {

// A control of type `Widget`, child of `parent`, named `name`, at `place` (pixels of the parent).
template <typename Widget>
Widget* addControl(QWidget* parent, const QString& name, const QRect& place) {
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    widget->setGeometry(place);
    return widget;
}

// A frame with the styled panel shape.
QFrame* addFrame(QWidget* parent, const QString& name, const QRect& place);

// A label that keeps the font of its parent.
QLabel* addLabel(QWidget* parent, const QString& name, const QRect& place);
// A label in `font` with its text aligned as `alignment`.
QLabel* addLabel(QWidget* parent, const QString& name, const QRect& place, const QFont& font,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// The label the form numbers `number` (object name "Label<number>"), as `addLabel` with a font.
QLabel* addNumberedLabel(QWidget* parent, int number, const QRect& place, const QFont& font,
                         Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// A command button; it keeps the font of its parent.
QPushButton* addCommand(QWidget* parent, const QString& name, const QRect& place);

// A scroll bar that stands as a control of its own: it takes the focus by Tab and by click, and
// its keys move the thumb the way they point, whichever end holds the maximum: Left and Up one
// step towards the left or top end, Right and Down one step the other way, Page Up and Page Down
// a page, Home and End to the left or top end and to the other.
QScrollBar* addScrollBar(QWidget* parent, const QString& name, const QRect& place,
                         Qt::Orientation orientation);

// Sets the tooltips of a window's controls in one language while tooltips are shown, and clears
// them while they are not: `const ToolTipSetter tip(language, shown); tip(m_analyseButton,
// kAnalyseTip);`.
class ToolTipSetter {
public:
    ToolTipSetter(Language language, bool shown) : m_language(language), m_shown(shown) {}

    void operator()(QWidget* control, const TextPair& tip) const;

private:
    Language m_language;
    bool m_shown;
};

} // namespace zephrune
