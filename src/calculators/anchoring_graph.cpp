/*
 * Computes the anchoring graph's depth scale, title and scale labels, then paints the graph in
 * twips: day bands with the clearance and draft zones, scale lines and labels, the title, and each
 * sample day's curve. The constructor derives the scale once from the inputs. xOf, yOf and dayBand
 * map instants and depths onto the plot, and instantAt and overPlot read pointer positions back.
 * anchoringDayBalloon and anchoringCrossHairText build the texts shown over the graph.
 */
#include "calculators/anchoring_graph.h"

#include "calculators/anchoring_texts.h"
#include "engine/numeric.h"
#include "engine/texts.h"
#include "ui/captions.h"
#include "ui/graph_parts.h"
#include "ui/window_look.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {

constexpr double kLabelFontPoints = 8.25;
constexpr double kTitleFontPoints = 8.25;

bool isWhole(double value) {
    return value == std::floor(value);
}

// Fractional values never count: 7.5 is not a multiple, while 10 (four steps of 2.5) is.
bool isMultipleOfFive(double value) {
    return isWhole(value) && static_cast<long>(value) % 5 == 0;
}

} // namespace

AnchoringScale anchoringGraphScale(double top) {
    AnchoringScale scale;
    scale.top = top;
    if (top < 10) {
        scale.step = 0.25;
    } else if (top < 20) {
        scale.step = 1;
    } else if (top < 50) {
        scale.step = 2.5;
    } else if (top < 100) {
        scale.step = 10;
    } else {
        scale.step = 20;
    }
    // The small epsilon keeps a top that is an exact multiple of the step from losing its last
    // line to rounding: top 30 with step 2.5 gives 12, so the lines run from 0 to 30.
    const int count = static_cast<int>(std::floor(top / scale.step + 1e-9));
    for (int k = 0; k <= count; ++k) {
        const double i = k * scale.step;
        // Steps of 0.25 are exact in binary, so the fraction comparisons are exact: top 3 gives 13
        // lines, with 0.5, 1.5 and 2.5 as HalfLine and 0, 1, 2 and 3 as major WholeLine.
        if (top < 10) {
            const double fraction = i - std::floor(i);
            if (fraction == 0.5) {
                scale.lines.push_back({i, ColourEntry::HalfLine, false});
            } else if (fraction != 0.0) {
                scale.lines.push_back({i, ColourEntry::QuarterLine, false});
            } else {
                scale.lines.push_back({i, ColourEntry::WholeLine, true});
            }
        } else if (top < 50) {
            // Tops from 10 to below 50 share this branch, whether the step is 1 or 2.5. A major
            // value gets two entries: a quarter line and a whole line drawn over it.
            scale.lines.push_back({i, ColourEntry::QuarterLine, false});
            if (isMultipleOfFive(i)) {
                scale.lines.push_back({i, ColourEntry::WholeLine, true});
            }
        } else if (top < 100) {
            scale.lines.push_back({i, ColourEntry::QuarterLine, false});
            scale.lines.push_back({i, ColourEntry::WholeLine, true});
        } else {
            scale.lines.push_back({i, ColourEntry::HalfLine, false});
            scale.lines.push_back({i, ColourEntry::WholeLine, true});
        }
    }
    return scale;
}

double anchoringGraphScaleTop(float tideMaxHeight, const AnchoringLevels& levels, float unit) {
    // Example in metres: tide maximum 6.2 and charted depth 3 give floor(9.2) + 1 = 10; draft 2
    // and clearance 0.5 give 3.5, so the top is 10.
    const double byTide = std::floor(tideMaxHeight + levels.chartedDepth / unit) + 1.0;
    const double byShip = levels.draft / unit + levels.clearance / unit + 1.0;
    return std::max(byTide, byShip);
}

QString anchoringScaleLabel(int value, float unit) {
    QString text = QString::number(value);
    // Each limit the value is under adds two blanks, so that smaller numbers line up: 5 gets six
    // blanks and 20 gets four.
    for (int limit : {10, 100, 1000}) {
        if (value < limit) {
            text.prepend(QStringLiteral("  "));
        }
    }
    if (unit != 0.3048f) {
        text.remove(0, 2);
    }
    return text + unitText(unit);
}

AnchoringGraphTitle anchoringGraphTitle(float chartedDepth, float unit, Language language) {
    AnchoringGraphTitle title;
    if (language == Language::French) {
        title.caption = QStringLiteral("SONDE : ");
    } else {
        title.caption = chartedDepth >= 0.0f ? QStringLiteral("CHARTED DEPTH : ")
                                             : QStringLiteral("DRYING HEIGHT : ");
    }
    // Rounded as the charted-depth list and the report show it: the item -9.90 m reads 9.90 m.
    title.value = anchoringReportLength(chartedDepth, unit);
    // A charted depth of exactly 0 is underlined as well as a drying height.
    title.underlined = chartedDepth <= 0.0f;
    return title;
}

// m_scale is declared after m_inputs, so it is initialised from the inputs already moved in.
AnchoringGraph::AnchoringGraph(AnchoringGraphInputs inputs, const ColourTable& colours)
    : m_inputs(std::move(inputs)), m_colours(colours),
      m_scale(anchoringGraphScale(
          anchoringGraphScaleTop(m_inputs.tideMaxHeight, m_inputs.levels, m_inputs.unit))) {
    // Clamped only after the scale is built; xOf, instantAt and dayBand divide by days.
    m_inputs.days = std::max(1, m_inputs.days);
}

double AnchoringGraph::xOf(double instant) const {
    return (instant - m_inputs.start) / m_inputs.days * kPlotWidth;
}

int AnchoringGraph::yOf(double depth) const {
    // The top maps to kMargin and the bottom to kHeight - kMargin: with top 10, depth 5 gives 5 /
    // 10 x 3280 + 285 = 1925.
    const double y =
        (m_scale.top - depth) / (m_scale.top - m_scale.bottom) * (kHeight - 2 * kMargin) + kMargin;
    return static_cast<int>(roundHalfEven(y));
}

double AnchoringGraph::instantAt(double x) const {
    return m_inputs.start + x / kPlotWidth * m_inputs.days;
}

// The lower bound on y is strict and the upper one is the picture's bottom, so the strip below the
// plot counts as over it.
bool AnchoringGraph::overPlot(QPointF twips) {
    return twips.x() >= 0 && twips.x() <= kPlotWidth && twips.y() > kMargin && twips.y() < kHeight;
}

QRectF AnchoringGraph::dayBand(int n) const {
    // Julian days begin at noon, so the fraction of start - 0.5 is the time since midnight. With 3
    // days and a start at 06:00, frac is 0.25 and band 1 runs from -630 to 1890 twips. Band 0 lies
    // left of the plot, and band days + 1 runs past its right end.
    const double frac = (m_inputs.start - 0.5) - std::floor(m_inputs.start - 0.5);
    const double left = (n - 1 - frac) / m_inputs.days * kPlotWidth;
    const double right = (n - frac) / m_inputs.days * kPlotWidth;
    return QRectF(QPointF(left, kMargin), QPointF(right, kHeight - kMargin));
}

QColor AnchoringGraph::ground(bool night) {
    const QColor blue(45, 0, 150);
    return tintedAtNight(night, blue);
}

void AnchoringGraph::paint(QPainter& painter, const QRectF& target) const {
    beginTwipsPicture(painter, target, kWidth, kHeight);
    // The colours of the drawing's own, tinted red at night.
    const bool night = m_inputs.night;
    const auto shown = [night](const QColor& colour) { return tintedAtNight(night, colour); };
    painter.fillRect(QRectF(0, 0, kWidth, kHeight), ground(night));

    // Day bands with the zones below draft plus clearance and below the draft.
    const double unit = m_inputs.unit;
    const int yClearance = yOf(m_inputs.levels.draft / unit + m_inputs.levels.clearance / unit);
    const int yDraft = yOf(m_inputs.levels.draft / unit);
    const double bottom = kHeight - kMargin;
    // Bands alternate by parity. The red draft zone is painted after the green one, so only the
    // part between the draft and draft plus clearance stays green.
    for (int n = 0; n <= m_inputs.days + 1; ++n) {
        const QRectF band = dayBand(n);
        const bool even = n % 2 == 0;
        painter.fillRect(
            band,
            toQColor(m_colours[even ? ColourEntry::GraphBand : ColourEntry::GraphBandStrong]));
        painter.fillRect(QRectF(QPointF(band.left(), yClearance), QPointF(band.right(), bottom)),
                         shown(even ? QColor(75, 133, 75) : QColor(50, 150, 50)));
        painter.fillRect(QRectF(QPointF(band.left(), yDraft), QPointF(band.right(), bottom)),
                         shown(even ? QColor(150, 75, 75) : QColor(183, 50, 50)));
    }
    // Repainting the scale strip hides the last band's overrun past the plot.
    painter.fillRect(QRectF(QPointF(kPlotWidth, 0), QPointF(kWidth, kHeight)), ground(night));
    // A dark strip runs from the plot's bottom down to 150 twips above the picture's bottom.
    painter.fillRect(QRectF(QPointF(0, bottom), QPointF(kPlotWidth, kHeight - 150)),
                     shown(QColor(45, 0, 0)));

    // The scale.
    painter.setFont(twipsFont(QStringLiteral("MS Sans Serif"), kLabelFontPoints));
    for (const AnchoringScaleLine& line : m_scale.lines) {
        QPen pen(toQColor(m_colours[line.colourEntry]));
        // A cosmetic pen stays one pixel wide whatever the twips-to-pixel scaling.
        pen.setCosmetic(true);
        painter.setPen(pen);
        const int y = yOf(line.value);
        painter.drawLine(QPointF(0, y), QPointF(kPlotWidth + (line.major ? 60 : 0), y));
        if (line.major && line.value >= 0 && line.value <= m_scale.top) {
            // The label box starts 165 twips above its line (180 against kMargin 285, less 60),
            // inside the right-hand strip.
            const double labelY =
                roundHalfEven(180 + (m_scale.top - line.value) / (m_scale.top - m_scale.bottom) *
                                        (kHeight - 2 * kMargin));
            painter.setPen(toQColor(m_colours[ColourEntry::ScaleText]));
            painter.drawText(QRectF(kWidth - 635, labelY - 60, 635, 250),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                             anchoringScaleLabel(static_cast<int>(line.value), m_inputs.unit));
        }
    }

    // The title.
    const AnchoringGraphTitle title =
        anchoringGraphTitle(m_inputs.levels.chartedDepth, m_inputs.unit, m_inputs.language);
    QFont bold = twipsFont(QStringLiteral("MS Sans Serif"), kTitleFontPoints);
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(toQColor(m_colours[ColourEntry::ScaleText]));
    const double captionWidth = QFontMetricsF(bold).horizontalAdvance(title.caption);
    painter.drawText(QRectF(100, 50, captionWidth + 10, 250),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, title.caption);
    QFont value = bold;
    value.setUnderline(title.underlined);
    painter.setFont(value);
    // The value is drawn just after the caption in its own font, so only the value is underlined.
    painter.drawText(QRectF(100 + captionWidth, 50, 2000, 250),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, title.value);

    // The curve of each sample day, a dry ground drawn at depth 0; days are not joined.
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen curvePen(toQColor(m_colours[m_inputs.curveEntry]));
    curvePen.setWidthF(2 * 15.0); // two pixels, in twips
    painter.setPen(curvePen);
    for (const AnchoringCurveDay& day : m_inputs.curve) {
        QPainterPath path;
        for (std::size_t i = 0; i < day.points.size(); ++i) {
            const QPointF point(xOf(day.points[i].instant), yOf(day.points[i].depth));
            if (i == 0) {
                path.moveTo(point);
            } else {
                path.lineTo(point);
            }
        }
        painter.drawPath(path);
    }
    painter.restore();
}

// Example: the list "Mon 1", "06:00 HW", "Tue 2", with heading "Mon 1" and next "Tue 2", gives a
// line feed, then "    Mon 1    " and "    06:00 HW    ", each ending in a line feed. The heading
// line itself is kept; the next heading is not.
QString anchoringDayBalloon(const QStringList& eventList, const QString& heading,
                            const QString& nextHeading) {
    QString text = QStringLiteral("\n");
    const QString wanted = heading.trimmed();
    const QString next = nextHeading.trimmed();
    bool inDay = false;
    for (const QString& line : eventList) {
        const QString trimmed = line.trimmed();
        if (!inDay) {
            inDay = trimmed == wanted;
            if (!inDay) {
                continue;
            }
        } else if (trimmed == next) {
            break;
        }
        text += QStringLiteral("    ") + trimmed + QStringLiteral("    \n");
    }
    return text;
}

QString anchoringCrossHairText(double instant, const QString& depthText, Language language) {
    const DateTimeTexts texts = FormatDateTimeText(instant, 0.0f, language);
    return QStringLiteral("\n  ") + QString::fromStdString(texts.dateText) + QLatin1Char(' ') +
           QString::fromStdString(texts.shortTimeText) + QLatin1Char('\n') +
           (language == Language::French ? QStringLiteral("  Profondeur : ")
                                         : QStringLiteral("  True depth : ")) +
           depthText;
}

} // namespace zephrune
