/*
 * Makes the standard controls that a window places by object name and rectangle, and sets their
 * tooltips in one language. Frames, labels and buttons are thin wrappers over addControl. A scroll
 * bar also takes keyboard focus and gets an event filter, parented to the bar, that maps
 * navigation keys to moves of the thumb.
 */
#include "ui/controls.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace zephrune {

void ToolTipSetter::operator()(QWidget* control, const TextPair& tip) const {
    // While tooltips are hidden, the tip is set to an empty string, which clears any tip set
    // earlier.
    control->setToolTip(m_shown ? tip.in(m_language) : QString());
}

QFrame* addFrame(QWidget* parent, const QString& name, const QRect& place) {
    auto* frame = addControl<QFrame>(parent, name, place);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

QLabel* addLabel(QWidget* parent, const QString& name, const QRect& place) {
    return addControl<QLabel>(parent, name, place);
}

QLabel* addLabel(QWidget* parent, const QString& name, const QRect& place, const QFont& font,
                 Qt::Alignment alignment) {
    auto* label = addControl<QLabel>(parent, name, place);
    label->setFont(font);
    label->setAlignment(alignment);
    return label;
}

QLabel* addNumberedLabel(QWidget* parent, int number, const QRect& place, const QFont& font,
                         Qt::Alignment alignment) {
    // Number 3, for example, gives the object name "Label3".
    return addLabel(parent, QStringLiteral("Label%1").arg(number), place, font, alignment);
}

QPushButton* addCommand(QWidget* parent, const QString& name, const QRect& place) {
    return addControl<QPushButton>(parent, name, place);
}

namespace {

// The keys of a scroll bar move its thumb the way they point, whichever end holds the maximum:
// Left and Up one step towards the left or top end, Right and Down one step towards the other,
// Page Up and Page Down a page, Home and End to the ends.
class ScrollBarKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* bar = qobject_cast<QScrollBar*>(watched);
        // Events other than key presses, and objects that are not scroll bars, pass through to
        // normal handling.
        if (bar == nullptr || event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key held with Ctrl, Alt or Shift is left to the bar's own handling.
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) != 0) {
            return false;
        }
        // +1 when the right or bottom end holds the maximum.
        const int forward = bar->invertedAppearance() ? -1 : 1;
        // On an inverted bar the maximum sits at the left or top, so the ends swap: Home goes to
        // the maximum and End to the minimum.
        const int farEnd = forward > 0 ? bar->maximum() : bar->minimum();
        const int nearEnd = forward > 0 ? bar->minimum() : bar->maximum();
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            // QScrollBar::setValue clamps to the bar's range, so a step past an end stops there;
            // returning true keeps the bar from handling the key again.
            bar->setValue(bar->value() - forward * bar->singleStep());
            return true;
        case Qt::Key_Right:
        case Qt::Key_Down:
            bar->setValue(bar->value() + forward * bar->singleStep());
            return true;
        case Qt::Key_PageUp:
            bar->setValue(bar->value() - forward * bar->pageStep());
            return true;
        case Qt::Key_PageDown:
            bar->setValue(bar->value() + forward * bar->pageStep());
            return true;
        case Qt::Key_Home:
            bar->setValue(nearEnd);
            return true;
        case Qt::Key_End:
            bar->setValue(farEnd);
            return true;
        default:
            return false;
        }
    }
};

} // namespace

QScrollBar* addScrollBar(QWidget* parent, const QString& name, const QRect& place,
                         Qt::Orientation orientation) {
    auto* bar = addControl<QScrollBar>(parent, name, place);
    bar->setOrientation(orientation);
    bar->setFocusPolicy(Qt::StrongFocus);
    // The filter's parent is the bar, so it is deleted together with the bar.
    bar->installEventFilter(new ScrollBarKeys(bar));
    return bar;
}

} // namespace zephrune
