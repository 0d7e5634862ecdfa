/*
 * Places windows within the available area of the screen that the owner's window is on, or the
 * primary screen when there is no owner or screen. The positions themselves come from
 * `placedFrame` and `fittedFrame`, given the window's frame size.
 */
#include "ui/window_place.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace zephrune {

QRect availableAreaFor(const QWidget* owner) {
    const QWidget* ownerWindow = owner != nullptr ? owner->window() : nullptr;
    QScreen* screen = ownerWindow != nullptr && ownerWindow->screen() != nullptr
                          ? ownerWindow->screen()
                          : QApplication::primaryScreen();
    // With no screen at all the area is empty, which both placing functions check.
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void placeOverOwner(QWidget* window, const QWidget* owner) {
    const QRect available = availableAreaFor(owner);
    // With no area to fit into, the window stays where it is.
    if (available.isEmpty()) {
        return;
    }
    const QWidget* ownerWindow = owner != nullptr ? owner->window() : nullptr;
    const QSize frame = frameSizeOf(window);
    const QRect ownerFrame =
        ownerWindow != nullptr && ownerWindow->isVisible() ? ownerWindow->frameGeometry() : QRect();
    const QRect placed = placedFrame(frame, ownerFrame, available);
    window->move(placed.topLeft());
}

void placeFrameAt(QWidget* window, QPoint frameTopLeft, const QWidget* owner) {
    const QRect available = availableAreaFor(owner);
    if (available.isEmpty()) {
        // With no area to fit into, the point is used as given.
        window->move(frameTopLeft);
        return;
    }
    window->move(fittedFrame(QRect(frameTopLeft, frameSizeOf(window)), available).topLeft());
}

} // namespace zephrune
