#pragma once

// The left mouse button on a widget, as the user presses it, moves with it held and releases it
// (on a graph whose readout follows the pointer while the button is held).
#include <QApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

namespace zephrune::testing {

// `at` is in `widget`'s own coordinates.
inline void pressLeftButton(QWidget* widget, QPointF at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

inline void moveWithLeftButton(QWidget* widget, QPointF at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

inline void releaseLeftButton(QWidget* widget, QPointF at) {
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace zephrune::testing
