#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Where a top-level window's frame (title bar and borders included) stands on the screen: the
// geometry shared by the kit's window placement (ui/window_place.h) and the help window.
namespace zephrune {

// The frame rectangle of a window of frame size `frame`, for an owner frame `owner` (an empty
// rectangle: none) on an `available` area (the screen less its panels and task bars), all in screen
// pixels: centred on the owner (on the area without one), then moved so that all of it lies on the
// area. A frame larger than the area keeps its top left corner on it, so its title bar stays within
// reach.
QRect placedFrame(QSize frame, const QRect& owner, const QRect& available);

// The frame rectangle `frame` moved as little as needed for all of it to lie on the `available`
// area; a frame larger than the area (in a direction) keeps its top (left) edge on it, so its
// title bar stays within reach. Screen pixels.
QRect fittedFrame(const QRect& frame, const QRect& available);

// The size of `window`'s frame. Before its first showing the window manager's frame is not known
// yet (nor where no window manager draws one): a title bar of the style's height and thin borders
// are allowed for.
QSize frameSizeOf(const QWidget* window);

} // namespace zephrune
