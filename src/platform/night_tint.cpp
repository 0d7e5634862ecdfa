#include "platform/night_tint.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLabel>
#include <QPixmap>

#include <memory>

#include <cmath>

namespace zephrune {

namespace {

int brightness(int red, int green, int blue) {
    return (299 * red + 587 * green + 114 * blue) / 1000;
}

// A channel of 0 to 255 as linear light, 0 to 1 (the sRGB transfer curve).
double linear(int channel) {
    const double c = channel / 255.0;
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

QIcon nightTinted(const QIcon& icon) {
    if (icon.isNull()) {
        return icon;
    }
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty()) {
        sizes = {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }
    QIcon tinted;
    for (const QIcon::Mode mode :
         {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (const QSize& size : sizes) {
            const QPixmap shown = icon.pixmap(size, mode);
            if (!shown.isNull()) {
                QPixmap red = QPixmap::fromImage(nightTinted(shown.toImage()));
                red.setDevicePixelRatio(shown.devicePixelRatio());
                tinted.addPixmap(red, mode);
            }
        }
    }
    return tinted;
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
        auto* holder = new NightFileIconsHolder(chooser);
        chooser->setIconProvider(&holder->icons);
    }
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        button->setIcon(nightTinted(button->icon()));
    }
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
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

QColor nightTextOn(const QColor& text, const QColor& ground) {
    const double wanted = contrastRatio(text, ground);
    const QColor groundTint = nightTint(ground);
    QColor shown = nightTint(text);
    const int step = shown.red() >= groundTint.red() ? 1 : -1;
    while (contrastRatio(shown, groundTint) < wanted && shown.red() + step >= 0 &&
           shown.red() + step <= 255) {
        shown.setRed(shown.red() + step);
    }
    return shown;
}

} // namespace zephrune
