// Makes the sample tidal-stream atlas shipped in data/: 13 synthetic chart pictures, one an hour
// from 6 hours before to 6 hours after high water at Brest, drawn here (a made-up coastline and
// current arrows, not taken from any publication), with the chart catalogue and the atlas
// catalogue that name them.
//
// Usage: zephrune_sample_atlas <atlas root folder>
//   writes <root>/Répertoire.dat (the one sample atlas) and <root>/<atlas name>/ with its charts.
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

using namespace zephrune;

constexpr int kWidth = 780; // pixels: the proportions of a slot box of the viewer
constexpr int kHeight = 675;
constexpr int kTwipsPerPixel = 15;
constexpr const char* kAtlasName = "Brest (sample)";
constexpr const char* kReferencePort = "Brest";

// The made-up coastline: land along the north and east edges with a bay and an island.
QPolygonF mainland() {
    return QPolygonF({{0, 0},
                      {780, 0},
                      {780, 675},
                      {640, 675},
                      {610, 560},
                      {650, 470},
                      {590, 400},
                      {520, 380},
                      {470, 300},
                      {380, 260},
                      {300, 290},
                      {220, 230},
                      {150, 250},
                      {90, 190},
                      {0, 200}});
}

QPolygonF island() {
    return QPolygonF({{230, 470}, {290, 440}, {330, 470}, {310, 520}, {250, 525}});
}

// The stream at a point of the sea `hours` from high water: a rotary stream, turning 30 degrees
// an hour, strongest in the channel south of the mainland, its strength following the semidiurnal
// tide (half a turn of its phase every 6.21 hours). Knots and degrees from east.
struct Stream {
    double knots;
    double degrees;
};

Stream streamAt(double x, double y, double hours) {
    const double phase = hours * std::numbers::pi / 6.21;
    const double channel = std::exp(-std::pow((y - 380.0) / 160.0, 2.0));
    const double knots = (0.4 + 2.2 * channel) * (0.35 + 0.65 * std::fabs(std::cos(phase)));
    const double degrees = 180.0 + 30.0 * hours + 0.02 * x;
    return {knots, degrees};
}

void drawArrow(QPainter& p, QPointF from, Stream s) {
    const double length = 14.0 + 16.0 * s.knots;
    const double a = s.degrees * std::numbers::pi / 180.0;
    const QPointF to = from + QPointF(std::cos(a) * length, -std::sin(a) * length);
    p.drawLine(from, to);
    const double head = 7.0;
    for (const double side : {2.6, -2.6}) {
        p.drawLine(to, to + QPointF(std::cos(a + side) * head, -std::sin(a + side) * head));
    }
    p.drawText(from + QPointF(-8.0, 14.0), QString::number(s.knots, 'f', 1));
}

QImage drawChart(int hours) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(190, 220, 245));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 70, 40), 2));
    p.setBrush(QColor(235, 220, 170));
    p.drawPolygon(mainland());
    p.drawPolygon(island());

    QFont small(QStringLiteral("DejaVu Sans"), 8);
    p.setFont(small);
    p.setPen(QPen(QColor(170, 20, 20), 2));
    const QPainterPath land = [] {
        QPainterPath path;
        path.addPolygon(mainland());
        path.addPolygon(island());
        return path;
    }();
    for (int y = 60; y < kHeight; y += 70) {
        for (int x = 40; x < kWidth; x += 80) {
            const QPointF at(x, y);
            if (!land.contains(at)) {
                drawArrow(p, at, streamAt(x, y, hours));
            }
        }
    }

    p.setPen(Qt::black);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRect(QRectF(10, 10, 330, 74));
    QFont title(QStringLiteral("DejaVu Sans"), 16, QFont::Bold);
    p.setFont(title);
    const QString sign = hours < 0 ? QStringLiteral("-") : QStringLiteral("+");
    p.drawText(QPointF(20, 40),
               QStringLiteral("HW %1%2 h  /  PM %1%2 h").arg(sign).arg(std::abs(hours)));
    p.setFont(small);
    p.drawText(QPointF(20, 60), QStringLiteral("Brest - synthetic sample, knots"));
    p.drawText(QPointF(20, 76), QStringLiteral("Not for navigation / Ne pas utiliser en mer"));
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: zephrune_sample_atlas <atlas root folder>\n";
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(root)) {
        err << "cannot create " << root << "\n";
        return 1;
    }
    const Outcome<QString> folder = atlasFolderPath(root, QString::fromLatin1(kAtlasName));
    if (!folder.ok() || !QDir().mkpath(*folder)) {
        err << "cannot make the atlas folder\n";
        return 1;
    }
    std::vector<ChartCatalogueEntry> charts;
    for (int hours = -6; hours <= 6; ++hours) {
        ChartCatalogueEntry chart;
        chart.hoursFromHighWater = static_cast<float>(hours);
        chart.crop = {0.0f, static_cast<float>(kWidth * kTwipsPerPixel), 0.0f,
                      static_cast<float>(kHeight * kTwipsPerPixel)};
        chart.fileName = streamChartFileName(hours, Language::English, ChartNamePad::Blank);
        QImageWriter writer(*folder + QLatin1Char('/') + chart.fileName, "jpeg");
        writer.setQuality(75);
        if (!writer.write(drawChart(hours))) {
            err << "cannot write " << chart.fileName << ": " << writer.errorString() << "\n";
            return 1;
        }
        charts.push_back(chart);
    }
    if (!writeChartCatalogue(*folder, charts).ok()) {
        err << "cannot write the chart catalogue\n";
        return 1;
    }
    const AtlasCatalogueEntry atlas{QString::fromLatin1(kAtlasName),
                                    QString::fromLatin1(kReferencePort)};
    if (!writeAtlasCatalogue(root, {atlas}).ok()) {
        err << "cannot write the atlas catalogue\n";
        return 1;
    }
    std::printf("%d charts written to %s\n", static_cast<int>(charts.size()),
                folder->toLocal8Bit().constData());
    return 0;
}
