/*
 * Computes screen rectangles for top-level window frames. placedFrame centres a frame, then
 * fittedFrame clamps it onto the available area. frameSizeOf supplies the size, estimating it when
 * no real frame is known.
 */
#include "platform/frame_place.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace zephrune {

namespace {

// Borders a window manager draws around a window, pixels, allowed for before the first showing.
constexpr int kFrameBorder = 4;

} // namespace

QRect placedFrame(QSize frame, const QRect& owner, const QRect& available) {
    const QPoint centre = owner.isEmpty() ? available.center() : owner.center();
    const QPoint topLeft(centre.x() - frame.width() / 2, centre.y() - frame.height() / 2);
    return fittedFrame(QRect(topLeft, frame), available);
}

QRect fittedFrame(const QRect& frame, const QRect& available) {
    // min pulls the right edge inside the area, then max wins for the left edge. On an area from 0
    // to 1919, a frame at x 1800, 400 wide, gets 1520. A frame 2000 wide gets max(-80, 0) = 0.
    const int x =
        std::max(std::min(frame.x(), available.right() + 1 - frame.width()), available.left());
    const int y =
        std::max(std::min(frame.y(), available.bottom() + 1 - frame.height()), available.top());
    return {QPoint(x, y), frame.size()};
}

QSize frameSizeOf(const QWidget* window) {
    const QSize frame = window->frameGeometry().size();
    // The reported frame counts only for a created window whose frame differs from its inner size.
    if (window->testAttribute(Qt::WA_WState_Created) && frame != window->size()) {
        return frame;
    }
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return window->size() + QSize(2 * kFrameBorder, title + 2 * kFrameBorder);
}

} // namespace zephrune
