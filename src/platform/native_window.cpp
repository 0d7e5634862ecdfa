#include "platform/native_window.h"

#include <QWidget>
#include <QWindow>

#include <cassert>

namespace zephrune {

QWindow* nativeWindowOf(QWidget& window) {
    assert(window.isWindow());
    // As `show` does (QWidget::create, which this calls for a window): the window, and its
    // parent's when not made yet, no widget marked native.
    window.createWinId();
    return window.windowHandle();
}

} // namespace zephrune
