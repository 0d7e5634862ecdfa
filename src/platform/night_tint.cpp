/*
 * Turns colours, pictures and icons into a red whose strength is the colour's brightness, and
 * picks night text reds that keep the day's contrast. `nightTint` is the one mapping:
 * `nightTinted` applies it to each pixel of an image, `NightIconEngine` applies it to every pixmap
 * an icon yields at the moment it is drawn, and `tintDialogIcons` applies it to a dialog's
 * buttons, labels and, for a file chooser, its icon provider. `contrastRatio` and `nightTextOn`
 * measure colours by sRGB relative luminance rather than by the integer brightness used for
 * tinting.
 */
#include "platform/night_tint.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <memory>
#include <utility>

#include <cmath>

namespace zephrune {

namespace {

// Integer weights in thousandths, truncated: white (255,255,255) gives 1000*255/1000 = 255; pure
// blue gives 114*255/1000 = 29.
int brightness(int red, int green, int blue) {
    return (299 * red + 587 * green + 114 * blue) / 1000;
}

// A channel of 0 to 255 as linear light, 0 to 1 (the sRGB transfer curve).
double linear(int channel) {
    const double c = channel / 255.0;
    // Below the 0.04045 knee the curve is a straight line; above it, a power of 2.4 on the offset
    // value.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

} // namespace

QColor nightTint(const QColor& colour) {
    return QColor(brightness(colour.red(), colour.green(), colour.blue()), 0, 0, colour.alpha());
}

QColor tintedAtNight(bool night, const QColor& colour) {
    return night ? nightTint(colour) : colour;
}

QImage nightTinted(const QImage& picture) {
    // ARGB32 holds each pixel as one unpremultiplied QRgb, so a scan line can be read as a QRgb
    // array and alpha kept untouched.
    QImage tinted = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < tinted.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < tinted.width(); ++x) {
            const QRgb c = line[x];
            line[x] = qRgba(brightness(qRed(c), qGreen(c), qBlue(c)), 0, 0, qAlpha(c));
        }
    }
    return tinted;
}

namespace {

// An icon drawn tinted: each pixmap asked for is the original's, tinted when it is drawn (on the
// thread that draws it, never before).
class NightIconEngine : public QIconEngine {
public:
    explicit NightIconEngine(QIcon icon) : m_icon(std::move(icon)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return tinted(m_icon.pixmap(size, mode, state));
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // The scale is passed on so a high-density request gets the original's pixmap for that
        // scale before tinting.
        return tinted(m_icon.pixmap(size, scale, mode, state));
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // A painter without a device draws at a ratio of 1.
        const qreal ratio =
            painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, tinted(m_icon.pixmap(rect.size(), ratio, mode, state)));
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_icon.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return m_icon.availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new NightIconEngine(m_icon); }

private:
    static QPixmap tinted(const QPixmap& shown) {
        // A null pixmap, such as one for a size or mode the icon lacks, is returned as is.
        if (shown.isNull()) {
            return shown;
        }
        QPixmap red = QPixmap::fromImage(nightTinted(shown.toImage()));
        // Keeps the device pixel ratio so a high-density pixmap still draws at its logical size.
        red.setDevicePixelRatio(shown.devicePixelRatio());
        return red;
    }

    QIcon m_icon;
};

} // namespace

QIcon nightTinted(const QIcon& icon) {
    // A null icon stays null, so `isNull()` checks on the result still hold.
    return icon.isNull() ? icon : QIcon(new NightIconEngine(icon));
}

namespace {

// The icons of a chooser's lists, tinted.
class NightFileIcons : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return nightTinted(QFileIconProvider::icon(type)); }
    QIcon icon(const QFileInfo& info) const override {
        return nightTinted(QFileIconProvider::icon(info));
    }
};

// Keeps the chooser's icon provider as long as the chooser lives.
class NightFileIconsHolder : public QObject {
public:
    explicit NightFileIconsHolder(QObject* owner) : QObject(owner) {}
    NightFileIcons icons;
};

} // namespace

void tintDialogIcons(QDialog& dialog) {
    if (auto* chooser = qobject_cast<QFileDialog*>(&dialog)) {
        // The holder is a child of the chooser and is deleted with it, so the provider outlives
        // the chooser's use of it.
        auto* holder = new NightFileIconsHolder(chooser);
        chooser->setIconProvider(&holder->icons);
    }
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        button->setIcon(nightTinted(button->icon()));
    }
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        // Labels showing text only have a null pixmap and are skipped.
        const QPixmap shown = label->pixmap();
        if (!shown.isNull()) {
            QPixmap red = QPixmap::fromImage(nightTinted(shown.toImage()));
            red.setDevicePixelRatio(shown.devicePixelRatio());
            label->setPixmap(red);
        }
    }
}

double contrastRatio(const QColor& first, const QColor& second) {
    const double a = luminance(first) + 0.05;
    const double b = luminance(second) + 0.05;
    return a > b ? a / b : b / a;
}

// Example: white text on black wants 21; the red starts at 255 and steps up, but 256 is out of
// range, so 255 is returned at a ratio of about 5.25.
QColor nightTextOn(const QColor& text, const QColor& ground) {
    const double wanted = contrastRatio(text, ground);
    const QColor groundTint = nightTint(ground);
    QColor shown = nightTint(text);
    // Moves the red away from the ground's tint; a tie with the ground steps upward.
    const int step = shown.red() >= groundTint.red() ? 1 : -1;
    while (contrastRatio(shown, groundTint) < wanted && shown.red() + step >= 0 &&
           shown.red() + step <= 255) {
        shown.setRed(shown.red() + step);
    }
    return shown;
}

} // namespace zephrune
