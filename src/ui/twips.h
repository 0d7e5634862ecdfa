#pragma once

#include <QRect>

// Window geometry is designed in twips; the screen works in pixels at 96 dpi, 15 twips to a
// pixel. Every conversion goes through these two helpers.
namespace zephrune {

inline constexpr int kTwipsPerPixel = 15;

// The background a window leaves right of and below its framed panels (5 px), so that no panel's
// border lies against the window manager's frame.
inline constexpr int kWindowMarginTwips = 75;

// Pixels of a length in twips, rounded to the nearest pixel (halves away from zero).
constexpr int twipsToPixels(int twips) {
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

// The pixel rectangle of a place given in twips: left, top, width and height.
constexpr QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

} // namespace zephrune
