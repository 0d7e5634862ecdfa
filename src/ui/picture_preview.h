#pragma once

#include "engine/atlas_wizard_preview.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

// The preview box of the picture browser (ui/picture_browser.h; `Picture2` of the atlas import and
// the atlas wizard's pages): one picture, or a part of it, painted onto a rectangle given in twips
// of the box, with the crop corners as dots when asked. The cross pointer shows over the painted
// chart; a press there is told by `pressed`, in twips of the box, once the mouse handler has
// returned (the pages open their zoom menu on it), and a press elsewhere is ignored. A press
// carries the picture pressed, by the name its window gave it, and where it was painted: when the
// press is told, another picture shown by then (a chart chosen by a key in the same batch), or the
// same one painted elsewhere, makes it tell nothing, so a press never acts on a picture it was not
// made on.
namespace zephrune {

// The colours of the crop corners, in the preview and on the corner dialog's buttons: red the
// upper-left corner, green the lower-right one.
inline constexpr QRgb kUpperLeftCornerColour = qRgb(255, 0, 0);
inline constexpr QRgb kLowerRightCornerColour = qRgb(0, 255, 0);
// The dots of the corner dialog's upper-left and lower-right buttons.
inline constexpr QRgb kCornerDotColours[2] = {kUpperLeftCornerColour, kLowerRightCornerColour};

class RunAfterEvent;

class PicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(QWidget* parent = nullptr);

    // The box's size in twips.
    float boxWidth() const;
    float boxHeight() const;

    void setBackground(const QColor& colour);
    // Night vision on or off: the picture and the corner dots tinted red (`nightTint`).
    void setNight(bool night);
    // Shows `source` (twips of the picture, 15 to a pixel) of `picture` on `paint` (twips of the
    // box). `name` says which picture it is, in its window's words (its file; a chart's situation
    // and file): the identity a press on it carries. A null picture clears the box.
    void showPicture(const QImage& picture, const QString& name, const PreviewRect& source,
                     const PreviewRect& paint);
    void clearPicture();
    // The corner dots, at points of the box in twips (nothing: no dot).
    void setCornerDots(std::optional<CropPoint> upperLeft, std::optional<CropPoint> lowerRight);

    const PreviewRect& paintRect() const { return m_paint; }
    // The name of the picture shown; empty when none is.
    const QString& pictureName() const { return m_name; }
    bool hasPicture() const { return !m_picture.isNull(); }
    // Whether a press at (x, y) twips of the box falls on the painted chart (bounds included).
    bool onChart(float x, float y) const;

    // A press on the chart shown now, told at once; callable from tests. The mouse's press is
    // told this way once its handler has returned, if the picture it was made on is still shown,
    // painted where it was.
    void press(float x, float y, Qt::MouseButton button);
    // Whether a mouse press waits for the event loop to be told by `pressed`.
    bool pressPending() const;

signals:
    void pressed(float x, float y, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    QString m_name;        // which picture m_picture is, as its window names it
    QImage m_nightPicture; // m_picture tinted, made at the first painting at night
    bool m_night = false;
    PreviewRect m_source;
    PreviewRect m_paint;
    QColor m_background;
    std::optional<CropPoint> m_upperLeft;
    std::optional<CropPoint> m_lowerRight;
    RunAfterEvent* m_pressTold = nullptr; // a mouse press, told once the handler has returned
};

// The natural size of a picture in twips (15 to a pixel): the unit of the crop rectangles.
inline float pictureWidthTwips(const QImage& picture) {
    return static_cast<float>(picture.width()) * 15.0f;
}
inline float pictureHeightTwips(const QImage& picture) {
    return static_cast<float>(picture.height()) * 15.0f;
}

} // namespace zephrune
