#include "ui/moon_picture.h"

#include "engine/numeric.h"
#include "support/moon_chords.h"
#include "support/picture_difference.h"
#include "ui/window_look.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zephrune {
namespace {

ColourTable dayColours() {
    ColourTable colours{};
    ApplyColourScheme(colours, 0.0f);
    return colours;
}

QImage drawn(const QSize& size, const MoonCell& moon, bool byChords) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const ColourTable colours = dayColours();
    if (byChords) {
        testing::paintMoonByChords(painter, QRectF(QPointF(0, 0), QSizeF(size)), moon, colours);
    } else {
        paintMoon(painter, QRectF(QPointF(0, 0), QSizeF(size)), moon, colours);
    }
    return image;
}

// A moon seen due south from 48 degrees North at 30 degrees of altitude: the picture's up is the
// zenith and the bright limb lies in the direction of its position angle.
MoonCell southernMoon(float fraction, float limbAngle) {
    MoonCell moon;
    moon.moonAltitude = 30.0;
    moon.moonAzimuth = 180.0;
    moon.latitude = 48.0 * kPi / 180.0;
    moon.illuminatedFraction = fraction;
    moon.brightLimbAngle = limbAngle;
    moon.sky = SkyClass::NauticalTwilight;
    return moon;
}

// The filled lit part covers what the chords covered: over the phases and directions, at the
// sizes the program draws (the picture page's cell at 96 dpi, the daily graph's picture, the
// printed A4 cell at 600 dpi), the pictures differ only along the edges of the reference, where
// the shape's antialiased edge shades a pixel that tens of overlapping chord ends made solid, or
// the reverse. Such pixels are fewer than half the disc's circumference in pixels (the largest
// seen, 104 of 277 on the daily graph's half moon whose terminator runs along a pixel row; about
// a fifth on most); away from the edges nothing differs by more than 8 of 255.
TEST(MoonPicture, TheFilledLitPartLooksAsTheChords) {
    const QSize sizes[] = {QSize(64, 64), QSize(105, 97), QSize(348, 350)};
    const float fractions[] = {0.001f, 0.03f, 0.25f, 0.5f, 0.75f, 0.97f, 1.0f};
    const float angles[] = {0.0f, 37.0f, 90.0f, 200.0f, 300.0f};
    for (const QSize& size : sizes) {
        const double circumference = kTwoPi * size.height() / 2.2;
        for (const float k : fractions) {
            for (const float angle : angles) {
                const MoonCell moon = southernMoon(k, angle);
                const testing::PictureDifference d =
                    testing::pictureDifference(drawn(size, moon, false), drawn(size, moon, true));
                EXPECT_LE(d.largestElsewhere, 8) << size.width() << " " << k << " " << angle;
                EXPECT_LT(d.differingOnEdge, circumference / 2.0)
                    << size.width() << " " << k << " " << angle;
            }
        }
    }
}

// The lit part covers the fraction k of the disc (the terminator's half ellipse has the half
// axis |1 - 2k| R, so the lit area is pi R^2 / 2 - (1 - 2k) pi R^2 / 2 = k pi R^2), on the side
// of the bright limb: with o = 0 the lit half is the upper half of the picture, with o = pi / 2
// the left half.
TEST(MoonPicture, TheLitPartCoversTheFractionOnTheSideOfTheLimb) {
    struct Case {
        double k;
        double o;
        QPointF litPoint;  // in radii from the centre, y down
        QPointF darkPoint; // idem; (0, 0) when there is none to check
    };
    const Case cases[] = {
        {0.5, 0.0, {0.0, -0.5}, {0.0, 0.5}},
        {0.5, kPi / 2.0, {-0.5, 0.0}, {0.5, 0.0}},
        {0.25, 0.0, {0.0, -0.9}, {0.0, -0.2}},
        {0.75, kPi / 2.0, {0.2, 0.0}, {0.9, 0.0}},
        {0.1, 1.0, {-0.95 * std::sin(1.0), -0.95 * std::cos(1.0)}, {0.0, 0.0}},
        {1.0, 2.5, {0.9, 0.0}, {0.0, 0.0}},
    };
    const double radius = 100.0;
    const QPointF centre(200.0, 150.0);
    for (const Case& c : cases) {
        const QPainterPath lit = moonLitPath(centre, radius, c.k, c.o);
        int inside = 0;
        int disc = 0;
        for (double y = -radius + 0.5; y < radius; y += 1.0) {
            for (double x = -radius + 0.5; x < radius; x += 1.0) {
                if (x * x + y * y < radius * radius) {
                    ++disc;
                    inside += lit.contains(centre + QPointF(x, y)) ? 1 : 0;
                }
            }
        }
        EXPECT_NEAR(static_cast<double>(inside) / disc, c.k, 0.005) << c.k << " " << c.o;
        EXPECT_TRUE(lit.contains(centre + radius * c.litPoint)) << c.k << " " << c.o;
        if (!c.darkPoint.isNull()) {
            EXPECT_FALSE(lit.contains(centre + radius * c.darkPoint)) << c.k << " " << c.o;
        }
    }
}

// The Moon is a handful of drawing commands whatever its phase, not one per chord.
TEST(MoonPicture, IsAFewDrawingCommands) {
    for (const float k : {0.25f, 0.5f, 1.0f}) {
        QPicture picture;
        QPainter painter(&picture);
        paintMoon(painter, QRectF(0, 0, 348, 350), southernMoon(k, 37.0f), dayColours());
        painter.end();
        EXPECT_LT(picture.size(), 2048u) << k;
    }
}

} // namespace
} // namespace zephrune
