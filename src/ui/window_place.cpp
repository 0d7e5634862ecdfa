#include "ui/window_place.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace zephrune {

void placeOverOwner(QWidget* window, const QWidget* owner) {
    const QWidget* ownerWindow = owner != nullptr ? owner->window() : nullptr;
    QScreen* screen = ownerWindow != nullptr && ownerWindow->screen() != nullptr
                          ? ownerWindow->screen()
                          : QApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QSize frame = frameSizeOf(window);
    const QRect ownerFrame =
        ownerWindow != nullptr && ownerWindow->isVisible() ? ownerWindow->frameGeometry() : QRect();
    const QRect placed = placedFrame(frame, ownerFrame, screen->availableGeometry());
    window->move(placed.topLeft());
}

} // namespace zephrune
