#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

// How a drawing differs from a reference drawing of the same size, pixel by pixel, for tests that
// compare two ways of drawing the same picture.
namespace zephrune::testing {

inline int largestChannelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// A pixel differs when one of its channels is more than 64 of 255 away (a quarter of the range: a
// shade of antialiasing, not another colour). An edge pixel of the reference has a neighbour (of
// the 8 around it) that differs from it so.
struct PictureDifference {
    int edgePixels = 0;       // edge pixels of the reference
    int differingOnEdge = 0;  // differing pixels on an edge of the reference
    int largestElsewhere = 0; // the largest channel difference off the edges, 0 .. 255
};

inline constexpr int kDifferingShade = 64;

inline PictureDifference pictureDifference(const QImage& picture, const QImage& reference) {
    PictureDifference d;
    const int w = std::min(picture.width(), reference.width());
    const int h = std::min(picture.height(), reference.height());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb r = reference.pixel(x, y);
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy) {
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    edge = nx >= 0 && ny >= 0 && nx < w && ny < h &&
                           largestChannelDifference(r, reference.pixel(nx, ny)) > kDifferingShade;
                }
            }
            const int diff = largestChannelDifference(r, picture.pixel(x, y));
            if (edge) {
                ++d.edgePixels;
                d.differingOnEdge += diff > kDifferingShade ? 1 : 0;
            } else {
                d.largestElsewhere = std::max(d.largestElsewhere, diff);
            }
        }
    }
    return d;
}

} // namespace zephrune::testing
