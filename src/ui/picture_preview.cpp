/*
 * Paints one picture, or the `m_source` part of it, onto the `m_paint` rectangle of the box, both
 * kept in twips and turned into pixels only for drawing. A tinted copy for night vision is made
 * lazily at the first night painting and thrown away whenever the picture changes. The mouse
 * handlers convert pixels to twips and use `onChart` both for the pointer and for presses. A press
 * is not emitted from its handler: it is posted with the picture's name and paint rectangle, and
 * the run emits `pressed` only if both still match and a picture is still shown.
 */
#include "ui/picture_preview.h"

#include "platform/night_tint.h"
#include "ui/run_after_event.h"
#include "ui/twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace zephrune {

namespace {

// A float so that conversions keep fractions of a pixel: with 15 twips to a pixel, 50 twips give
// about 3.33 pixels.
constexpr float kTwips = static_cast<float>(kTwipsPerPixel);

QRectF pixelsOf(const PreviewRect& rect) {
    return {rect.left / kTwips, rect.top / kTwips, rect.width / kTwips, rect.height / kTwips};
}

} // namespace

PicturePreview::PicturePreview(QWidget* parent)
    : QWidget(parent), m_background(0, 128, 128), m_pressTold(new RunAfterEvent(this)) {
    // Tracking is needed so that `mouseMoveEvent` arrives without a button held, which keeps the
    // cross pointer up to date.
    setMouseTracking(true);
}

float PicturePreview::boxWidth() const {
    return static_cast<float>(width()) * kTwips;
}

float PicturePreview::boxHeight() const {
    return static_cast<float>(height()) * kTwips;
}

void PicturePreview::setBackground(const QColor& colour) {
    m_background = colour;
    update();
}

void PicturePreview::setNight(bool night) {
    m_night = night;
    update();
}

void PicturePreview::showPicture(const QImage& picture, const QString& name,
                                 const PreviewRect& source, const PreviewRect& paint) {
    m_picture = picture;
    // A null picture gets an empty name, so `pictureName` reports no picture.
    m_name = picture.isNull() ? QString() : name;
    // The tinted copy belongs to the former picture; the next night painting tints the new one.
    m_nightPicture = QImage();
    m_source = source;
    m_paint = paint;
    update();
}

void PicturePreview::clearPicture() {
    m_picture = QImage();
    m_name.clear();
    m_nightPicture = QImage();
    // Clearing also drops the corner dots and the cross pointer, which belonged to the former
    // picture.
    m_paint = {};
    m_upperLeft.reset();
    m_lowerRight.reset();
    unsetCursor();
    update();
}

void PicturePreview::setCornerDots(std::optional<CropPoint> upperLeft,
                                   std::optional<CropPoint> lowerRight) {
    m_upperLeft = upperLeft;
    m_lowerRight = lowerRight;
    update();
}

bool PicturePreview::onChart(float x, float y) const {
    return hasPicture() && m_paint.contains(x, y);
}

void PicturePreview::press(float x, float y, Qt::MouseButton button) {
    // A direct call off the chart, or with no picture, emits nothing, like a mouse press there.
    if (onChart(x, y)) {
        emit pressed(x, y, button);
    }
}

bool PicturePreview::pressPending() const {
    return m_pressTold->pending();
}

void PicturePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (m_picture.isNull()) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The tint is computed once per picture; `setNight` does not drop it, so switching back and
    // forth reuses the copy.
    if (m_night && m_nightPicture.isNull()) {
        m_nightPicture = nightTinted(m_picture);
    }
    // Source and target are both turned from twips into pixels, and drawImage scales the one onto
    // the other.
    painter.drawImage(pixelsOf(m_paint), m_night ? m_nightPicture : m_picture, pixelsOf(m_source));
    // Dots of 50 twips' radius (step 3's corners): red upper-left, green lower-right.
    const float radius = 50.0f / kTwips;
    auto dot = [&](const std::optional<CropPoint>& point, const QColor& dayColour) {
        const QColor colour = tintedAtNight(m_night, dayColour);
        if (point) {
            painter.setPen(colour);
            painter.setBrush(colour);
            painter.drawEllipse(QPointF(point->x / kTwips, point->y / kTwips), radius, radius);
        }
    };
    dot(m_upperLeft, QColor(kUpperLeftCornerColour));
    dot(m_lowerRight, QColor(kLowerRightCornerColour));
}

void PicturePreview::mouseMoveEvent(QMouseEvent* event) {
    // Pixels become twips: at 15 twips to a pixel, a press at (10, 4) pixels is (150, 60) twips.
    const QPointF at = event->position() * kTwips;
    if (onChart(static_cast<float>(at.x()), static_cast<float>(at.y()))) {
        setCursor(Qt::CrossCursor);
    } else {
        unsetCursor();
    }
}

void PicturePreview::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position() * kTwips;
    const float x = static_cast<float>(at.x());
    const float y = static_cast<float>(at.y());
    if (!onChart(x, y)) {
        return;
    }
    // The press names the picture it was made on and where that was painted; the point is a place
    // on that painting.
    const Qt::MouseButton button = event->button();
    m_pressTold->post([this, x, y, button, name = m_name, paint = m_paint] {
        // Example: a press on chart A, then a key in the same batch shows chart B; the names
        // differ, so nothing is told.
        if (hasPicture() && m_name == name && m_paint == paint) {
            press(x, y, button);
        }
    });
}

} // namespace zephrune
