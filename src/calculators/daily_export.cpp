/*
 * Builds the two exports of the daily tide graph: a text report as clipboard pieces and a composed
 * picture. The report takes one of two paths, chosen by `hasHarmonicData`: one walks the tide
 * events and the other walks the days of the period. Both write the title, each day's date, the
 * sky blocks got from the `DailySkyTexts` callback and the tide lines through one
 * `ExportPieceWriter`. The picture is laid out twice with the same `BlockWriter` and
 * `writeBlocks`: first on a 1x1 96-dpi probe to measure the title and the widest block line, which
 * size the image through `dailyPictureSizeTwips`, then on the image itself after the graph
 * callback has painted.
 */
#include "calculators/daily_export.h"

#include "engine/calendar.h"
#include "engine/event_line.h"
#include "engine/texts.h"
#include "engine/tide_event_list.h"
#include "ui/captions.h"
#include "ui/text_pair.h"
#include "ui/twips.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zephrune {

namespace {
namespace daily_export {

// Width of a rise or set text in the report, blanks added.
constexpr int kSkyTextWidth = 17;

// Each pair is picked with `.in(language)`. The report labels carry their own blanks and " : ", so
// the pieces are joined with no separator.
constexpr TextPair kWeekStarting = {"Semaine du ", "Week starting on "};
constexpr TextPair kSunTitle = {"Ephémérides du Soleil", "Ephemeris of the Sun"};
constexpr TextPair kMoonTitle = {"Ephémérides de la Lune", "Ephemeris of the Moon"};
constexpr TextPair kSunRise = {"Lever : ", "Sunrise : "};
constexpr TextPair kSunSet = {"Coucher : ", "Sunset : "};
constexpr TextPair kMoonRise = {"Lever : ", "Moonrise : "};
constexpr TextPair kMoonSet = {"Coucher : ", "Moonset : "};
constexpr TextPair kHighWater = {" P.M. : ", " H.W. : "};
constexpr TextPair kLowWater = {" B.M. : ", " L.W. : "};

// The picture's block texts.
constexpr TextPair kPictureMoonTitle = {"Ephémérides de la Lune :", "Ephemerides of the Moon :"};
constexpr TextPair kPictureSunTitle = {"Ephémérides du Soleil :", "Ephemerides of the Sun :"};
constexpr TextPair kPictureTideTitle = {"Marées du jour :", "Tides of the day"};
constexpr TextPair kPictureMoonRise = {"Lever", "Moonrise"};
constexpr TextPair kPictureMoonSet = {"Coucher", "Moonset"};
constexpr TextPair kPictureSunRise = {"Lever", "Sunrise"};
constexpr TextPair kPictureSunSet = {"Coucher", "Sunset"};
constexpr TextPair kPictureTransit = {"Transit", "Transit"};
constexpr TextPair kPictureAge = {"Age", "Age"};

// `leftJustified` pads with blanks up to 17 characters but never cuts, so a longer text is kept
// whole and only the line grows.
QString padded(const QString& text) {
    return text.leftJustified(kSkyTextWidth, QLatin1Char(' '));
}

// The title: port and zone, with the week's or month's line.
QString titleText(const DailyTextReportInputs& in) {
    // Both captions are trimmed, so blanks around them never reach the title.
    QString title = in.portName.trimmed() + QStringLiteral(" (") + in.zoneCaption.trimmed() +
                    QStringLiteral(")");
    // A day period adds no second line. The week line uses the date text of the first day, and the
    // month line uses the month and year of that same first day.
    if (in.period == DailyPeriod::Week) {
        title += QLatin1Char('\n') + kWeekStarting.in(in.language) +
                 dateTextOf(in.bounds.firstDay, in.displayZone, in.language);
    } else if (in.period == DailyPeriod::Month) {
        const CalendarState date = JulianDayToDate(in.bounds.firstDay);
        title += QLatin1Char('\n') + monthHeading(date.DateMonth, date.DateYear, in.language);
    }
    return title;
}

// The rise and set line of a body: label, rise text, two blanks, label, set text.
void writeRiseSet(ExportPieceWriter& out, const std::array<QString, 2>& texts,
                  const TextPair& riseLabel, const TextPair& setLabel, Language language) {
    // `texts[0]` is the rise and `texts[1]` the set, in the order the `DailySkyTexts` callback
    // returns them.
    out.bold(riseLabel.in(language));
    out.plain(padded(texts[0]) + QStringLiteral("  "));
    out.bold(setLabel.in(language));
    out.plain(padded(texts[1]));
}

// The sky blocks of one day: each block a line feed, its title, a line feed and its rise and set
// line.
void writeSkyBlocks(ExportPieceWriter& out, const DailyTextReportInputs& in,
                    const DailySkyTexts& sky, double midnight) {
    // Each block opens with a line feed, so it starts on its own line under the date. The Sun
    // always comes before the Moon.
    if (in.parts.sun) {
        out.plain(QStringLiteral("\n"));
        out.bold(kSunTitle.in(in.language));
        out.plain(QStringLiteral("\n"));
        writeRiseSet(out, sky(CelestialBody::Sun, midnight), kSunRise, kSunSet, in.language);
    }
    if (in.parts.moon) {
        out.plain(QStringLiteral("\n"));
        out.bold(kMoonTitle.in(in.language));
        out.plain(QStringLiteral("\n"));
        writeRiseSet(out, sky(CelestialBody::Moon, midnight), kMoonRise, kMoonSet, in.language);
    }
}

ExportPieces reportWithTide(const DailyTextReportInputs& in, const TideEventList& events,
                            const DailySkyTexts& sky) {
    ExportPieceWriter out;
    out.add(titleText(in), PieceSize::Title, true, true);
    QString previousDate;
    bool firstTaken = true;
    // The loop stops at the first event past the period, so no event after it is looked at. Events
    // before the period are skipped.
    for (const TideEvent& event : events) {
        // Each event under the day of its shown minute, as the daily list shows it.
        const double day = ShownDayOf(event.correctedTime);
        if (day > in.bounds.lastDay) {
            break;
        }
        if (day < in.bounds.firstDay) {
            continue;
        }
        const QString date = dateTextOf(day, in.displayZone, in.language);
        // Days are told apart by their date text, not by the day value. Only days that hold at
        // least one event in range get a heading.
        if (firstTaken || date != previousDate) {
            if (firstTaken) {
                // The first line feed after the title belongs to the title's span.
                out.add(QStringLiteral("\n"), PieceSize::Title, true, true);
                out.plain(QStringLiteral("\n"));
            } else {
                out.plain(QStringLiteral("\n\n"));
            }
            out.add(date, PieceSize::Body, true, true);
            writeSkyBlocks(out, in, sky, day);
            // This extra line feed, together with the line feed that opens each event line, leaves
            // one blank line between the heading (or sky blocks) and the first event.
            if (in.parts.tide) {
                out.plain(QStringLiteral("\n"));
            }
            previousDate = date;
            firstTaken = false;
        }
        // Without the tide part the events still drive the day headings, so only the sky blocks
        // are written under them.
        if (in.parts.tide) {
            out.plain(QStringLiteral("\n"));
            out.bold((event.isHigh ? kHighWater : kLowWater).in(in.language));
            out.plain(
                QString::fromStdString(FormatEventLine(event, in.heightUnitFactor, in.language)));
        }
    }
    return out.take();
}

// With no harmonic data the days are walked by date, and the event list is never read.
ExportPieces reportWithoutTide(const DailyTextReportInputs& in, const DailySkyTexts& sky) {
    ExportPieceWriter out;
    out.add(titleText(in), PieceSize::Title, true, true);
    // Only the first day unless the sky is asked for; then every day of the period (and not the
    // day after it).
    const double last = in.parts.sun || in.parts.moon ? in.bounds.lastDay : in.bounds.firstDay;
    // The 0.25 margin keeps the last day despite drift from repeated additions of 1.0, while still
    // excluding the day after. For example, first 2455000.5 and last 2455006.5 run the loop seven
    // times.
    for (double day = in.bounds.firstDay; day <= last + 0.25; day += 1.0) {
        // Unlike the event path, the first two line feeds here are plain, not in title format.
        out.plain(QStringLiteral("\n\n"));
        out.add(dateTextOf(day, in.displayZone, in.language), PieceSize::Body, true, true);
        writeSkyBlocks(out, in, sky, day);
        if (in.parts.tide) {
            out.plain(QStringLiteral("\n\n") + lowRangeText(in.heightUnitFactor, in.language));
        }
    }
    return out.take();
}

} // namespace daily_export
} // namespace

DailySkyTexts engineSkyTexts(const Observer& observer, float displayZone,
                             std::span<const TtCorrectionRecord> corrections, Language language) {
    // The corrections are copied into a vector owned by the lambda, so the returned function does
    // not read the caller's span after this call returns.
    std::vector<TtCorrectionRecord> table(corrections.begin(), corrections.end());
    return [observer, displayZone, table = std::move(table), language](CelestialBody body,
                                                                       double midnight) {
        // Delta T is taken at the day's midnight moved to universal time. In zone +1 that is
        // midnight minus 1/24 of a day.
        const double deltaT = ComputeDeltaT(midnight - displayZone / 24.0, table).DeltaTMinutes;
        const RiseSetTimes times =
            body == CelestialBody::Sun
                ? FindSunRiseSet(midnight, displayZone, deltaT, observer)
                : FindMoonRiseSet(midnight, displayZone, displayZone, deltaT, observer);
        const auto texts = RiseSetTexts(body, times, language);
        return std::array<QString, 2>{QString::fromStdString(texts[0]),
                                      QString::fromStdString(texts[1])};
    };
}

ExportPieces BuildDailyTideReport(const DailyTextReportInputs& inputs, const TideEventList& events,
                                  const DailySkyTexts& sky) {
    // The path is chosen by `hasHarmonicData` alone: without it, `events` is ignored even when it
    // holds entries.
    return inputs.hasHarmonicData ? daily_export::reportWithTide(inputs, events, sky)
                                  : daily_export::reportWithoutTide(inputs, sky);
}

// ---- The picture --------------------------------------------------------------------------------

namespace {
namespace daily_export {

// `kGraphWidth` is also the x of the block column, which starts where the graph ends.
constexpr int kGraphWidth = 8175;  // `Picture8`, twips
constexpr int kGraphHeight = 7695; // twips
constexpr int kTitleBand = 400;
constexpr int kBlockWidth = 3200;
// Room kept right of the widest line of a block column wider than kBlockWidth.
constexpr int kBlockMargin = 150;
constexpr int kTitleMargin = 300;
constexpr int kTitleTop = 100;
constexpr int kBlocksTop = 600;
// At 15 twips to a pixel, 1,100 twips put each value about 73 pixels right of its label's left
// edge.
constexpr int kValueOffset = 1100;
// 96 dpi in dots per metre, so that point sizes give the screen's pixel sizes.
constexpr int kDotsPerMetre96 = 3780;

QFont titleFont() {
    // The SansSerif style hint gives a fallback face where Arial is not installed.
    QFont font(QStringLiteral("Arial"), 10);
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setUnderline(true);
    return font;
}

QFont blockFont(bool bold, bool underline) {
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

QString titleOf(const DailyPictureInputs& in) {
    return in.portName.trimmed() + QLatin1Char(' ') + in.dateCaption.trimmed() + QLatin1Char(' ') +
           in.zoneCaption.trimmed();
}

// Writes the blocks line by line from y 600 at x = the graph's width, in twips converted to the
// picture's pixels; without a painter, only measures the widest line.
class BlockWriter {
public:
    // With a null painter the writer only measures. The device is still needed because font
    // metrics depend on its resolution, and the probe and the picture share the same 96 dpi, so
    // measured and drawn widths agree.
    BlockWriter(QPainter* painter, QPaintDevice& device) : m_painter(painter), m_device(device) {}

    // A line: a label in `labelFont` at the left of the block and, when given, a regular value
    // 1,100 twips to its right.
    void line(const QString& label, const QFont& labelFont, const QString& value = QString()) {
        // The label font's metrics set both the baseline and the line advance, even on a line
        // whose value uses the regular font.
        const QFontMetrics labelMetrics(labelFont, &m_device);
        const double left = twipsToPixels(kGraphWidth);
        const double valueLeft = twipsToPixels(kGraphWidth + kValueOffset);
        // Widths are measured from the block's left edge. A value extends a line to the value
        // offset plus the value's own advance.
        m_widest = std::max(m_widest, double(labelMetrics.horizontalAdvance(label)));
        if (m_painter != nullptr) {
            m_painter->setFont(labelFont);
            // `m_y` is the top of the line, so the baseline is `m_y` plus the ascent.
            m_painter->drawText(QPointF(left, m_y + labelMetrics.ascent()), label);
        }
        if (!value.isEmpty()) {
            const QFont valueFont = blockFont(false, false);
            m_widest =
                std::max(m_widest, valueLeft - left +
                                       QFontMetrics(valueFont, &m_device).horizontalAdvance(value));
            if (m_painter != nullptr) {
                m_painter->setFont(valueFont);
                m_painter->drawText(QPointF(valueLeft, m_y + labelMetrics.ascent()), value);
            }
        }
        m_y += labelMetrics.height();
    }
    // An empty line advances by the height of the regular 8-point font.
    void empty() { m_y += QFontMetrics(blockFont(false, false), &m_device).height(); }

    // The widest line written, pixels from the block's left edge.
    double widest() const { return m_widest; }

private:
    QPainter* m_painter;
    QPaintDevice& m_device;
    double m_y = twipsToPixels(kBlocksTop);
    double m_widest = 0.0;
};

// The moon, sun and tide blocks asked for, in that order.
void writeBlocks(BlockWriter& blocks, const DailyPictureInputs& in) {
    const Language language = in.language;
    const QFont heading = blockFont(true, true);
    const QFont label = blockFont(true, false);
    if (in.parts.moon) {
        blocks.line(kPictureMoonTitle.in(language), heading);
        blocks.empty();
        blocks.line(kPictureMoonRise.in(language), label, in.moonrise);
        blocks.line(kPictureMoonSet.in(language), label, in.moonset);
        blocks.line(kPictureTransit.in(language), label, in.moonTransit);
        blocks.line(kPictureAge.in(language), label, in.moonAge);
        blocks.line(in.moonPhase, label);
        blocks.empty();
    }
    if (in.parts.sun) {
        blocks.line(kPictureSunTitle.in(language), heading);
        blocks.empty();
        blocks.line(kPictureSunRise.in(language), label, in.sunrise);
        blocks.line(kPictureSunSet.in(language), label, in.sunset);
        blocks.empty();
    }
    if (in.parts.tide) {
        blocks.line(kPictureTideTitle.in(language), heading);
        blocks.empty();
        for (const QString& line : in.tideLines) {
            blocks.line(line, blockFont(false, false));
        }
    }
}

} // namespace daily_export
} // namespace

QStringList shownDayTideLines(const QStringList& lines, int dateLine) {
    QStringList out;
    for (int i = std::max(0, dateLine + 2); i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty()) {
            break;
        }
        out.append(line);
    }
    return out;
}

// Worked example: with a block asked for and a block width of 3,300, the margin makes 3,450, which
// is more than 3,200, so the width is 11,625. A title of 12,000 then widens it to 12,300. The
// height is always 8,095.
QSize dailyPictureSizeTwips(const DailyPictureParts& parts, int titleWidthTwips,
                            int blocksWidthTwips) {
    int width = daily_export::kGraphWidth;
    if (parts.sun || parts.moon || parts.tide) {
        width += std::max(daily_export::kBlockWidth, blocksWidthTwips + daily_export::kBlockMargin);
    }
    if (titleWidthTwips + daily_export::kTitleMargin >= width) {
        width = titleWidthTwips + daily_export::kTitleMargin;
    }
    return QSize(width, daily_export::kGraphHeight + daily_export::kTitleBand);
}

QImage ComposeDailyGraphPicture(const DailyPictureInputs& in, const DailyGraphPainter& graph) {
    const QString title = daily_export::titleOf(in);
    // The title's width in twips, measured at 96 dpi.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(daily_export::kDotsPerMetre96);
    probe.setDotsPerMeterY(daily_export::kDotsPerMetre96);
    const QFontMetrics titleMetrics(daily_export::titleFont(), &probe);
    const int titleWidth = titleMetrics.horizontalAdvance(title) * kTwipsPerPixel;
    daily_export::BlockWriter measure(nullptr, probe);
    daily_export::writeBlocks(measure, in);
    // Rounding the pixel width up keeps a fractional width from losing its last pixel before the
    // conversion to twips.
    const auto blocksWidth = static_cast<int>(std::ceil(measure.widest())) * kTwipsPerPixel;
    const QSize twips = dailyPictureSizeTwips(in.parts, titleWidth, blocksWidth);

    QImage picture(twipsToPixels(twips.width()), twipsToPixels(twips.height()),
                   QImage::Format_RGB32);
    picture.setDotsPerMeterX(daily_export::kDotsPerMetre96);
    picture.setDotsPerMeterY(daily_export::kDotsPerMetre96);
    picture.fill(Qt::white);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(daily_export::titleFont());
    painter.setPen(QColor(0, 0, 150));
    // The title is centred from twips. For a width of 12,300 and a title of 12,000, it starts 150
    // twips, or 10 pixels, from the left edge.
    const double titleX = (twips.width() - titleWidth) / 2.0 / kTwipsPerPixel;
    painter.drawText(
        QPointF(titleX, twipsToPixels(daily_export::kTitleTop) + titleMetrics.ascent()), title);

    // An empty graph callback leaves the graph area white.
    if (graph) {
        graph(painter, QRectF(0, twipsToPixels(daily_export::kTitleBand),
                              twipsToPixels(daily_export::kGraphWidth),
                              twipsToPixels(daily_export::kGraphHeight)));
    }

    painter.setPen(Qt::black);
    // The blocks are drawn with the same writer and sequence that measured them, so the drawn
    // lines fit the computed width.
    daily_export::BlockWriter blocks(&painter, picture);
    daily_export::writeBlocks(blocks, in);
    painter.end();
    return picture;
}

// The table is copied and only seven entries change. The band entries are set to the background
// white, which makes the day bands disappear.
ColourTable lightBackgroundColours(const ColourTable& colours) {
    ColourTable out = colours;
    out[ColourEntry::GraphBackground] = rgb(255, 255, 255); // background and label boxes
    out[ColourEntry::GraphBand] = rgb(255, 255, 255);       // no day bands
    out[ColourEntry::GraphBandStrong] = rgb(255, 255, 255);
    out[ColourEntry::QuarterLine] = rgb(200, 200, 255); // quarter units
    out[ColourEntry::HalfLine] = rgb(100, 100, 255);    // half units
    out[ColourEntry::WholeLine] = rgb(0, 0, 255);       // whole units and hours
    out[ColourEntry::ScaleText] = rgb(30, 30, 150);     // label text
    return out;
}

} // namespace zephrune
