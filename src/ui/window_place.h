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

} // namespace zephrune
