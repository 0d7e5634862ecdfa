#pragma once

#include "platform/frame_place.h"

class QWidget;

namespace zephrune {

// Where a window of its own opens: centred on its owner's frame (on the available area when it has
// no owner), then moved so that all of it, title bar and borders included, lies on the available
// area of the owner's screen (the screen less its panels and task bars). A window larger than the
// area keeps its top left corner on it, so its title bar stays within reach. The geometry is
// `placedFrame` (platform/frame_place.h).
//
// Moves `window` there. Before its first showing the window manager's frame is not known yet: a
// title bar of the style's height and thin borders are allowed for (`frameSizeOf`).
void placeOverOwner(QWidget* window, const QWidget* owner);

// Where a window opens at a place of its own (its owner's top left corner, a clicked point):
// its frame's top left corner at `frameTopLeft` (screen pixels), moved no more than needed for all
// of the frame to lie on the available area of the owner's screen (the primary screen without an
// owner); a frame larger than the area keeps its top left corner on it (`fittedFrame`). Every
// window the program places goes through this function or `placeOverOwner`.
void placeFrameAt(QWidget* window, QPoint frameTopLeft, const QWidget* owner);

// The available area of the screen `owner`'s window stands on (the primary screen's without an
// owner); empty without any screen.
QRect availableAreaFor(const QWidget* owner);

} // namespace zephrune
