/*
 * Builds one month page of the tide tables and draws it on any paint device. `compose` checks the
 * layout, sets up the month's high and low waters, and stores the layout, texts, output colours,
 * port name, zone, height unit, one Moon cell per day and the heading; the page is then handed out
 * as a pointer to const and never changes. The query methods (day numbers, tide texts, the mark
 * and its note) read that stored month. `paint` calls the same queries, so what they return is
 * what gets drawn.
 */
#include "tables/tide_table_page.h"

#include "data/app_state.h"
#include "data/tide_table_files.h"
#include "ui/moon_picture.h"
#include "ui/shown_inputs.h"
#include "ui/text_pair.h"
#include "ui/window_look.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace zephrune {

namespace {

constexpr double kTwipsPerInch = 1440.0;

// The mark of a day with more high and low waters than its row shows, and the page's note on it.
constexpr const char* kMoreTidesMark = "*";
constexpr TextPair kMoreTidesNote = {
    "* Ce jour compte plus de quatre pleines et basses mers : la page montre les quatre "
    "premières, la Courbe journalière les montre toutes.",
    "* This day has more than four high and low waters: the page shows the first four, the "
    "Daily tide graph shows them all."};

// "Arial" of `points` for a painter that maps twips (20 twips to a point).
QFont arial(int points, bool bold, bool underline = false) {
    // The painter's units are twips, so the pixel size is points × 20: a 10-point font is 200
    // twips high. The max keeps the size at 1 or more for zero or negative points.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, points * 20));
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Draws `text` with its top left at (x, y), twips.
void drawAt(QPainter& painter, double x, double y, const QString& text) {
    // drawText at a point places the baseline, so adding the ascent turns the given top into the
    // baseline. Metrics are taken on the painter's device, so under the twips scale they are in
    // twips.
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.drawText(QPointF(x, y + metrics.ascent()), text);
}

double widthOf(const QPainter& painter, const QString& text) {
    return QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(text);
}

double heightOf(const QPainter& painter) {
    return QFontMetricsF(painter.font(), painter.device()).height();
}

// Bold and underlined, and built the same way in `headingSetting` and in `paint`, so the fitted
// size matches the drawn one.
QFont headingFont(int points) {
    return arial(points, true, true);
}

} // namespace

Outcome<std::shared_ptr<const TideTablePage>>
TideTablePage::compose(AppState& state, const ShownInputs& shown, double pageStart,
                       const TideTablePageLayout& layout, const TideTablePageTexts& texts) {
    using Result = Outcome<std::shared_ptr<const TideTablePage>>;
    // A layout that does not fit fails with BadValue before any tide or Moon is computed.
    if (!layout.fits()) {
        return Result::failure(ErrorCode::BadValue);
    }
    const DaySamplingInputs& inputs = shown.sampling();
    Outcome<TideTableMonth> month = SetUpTideTableMonth(inputs, pageStart);
    // The month's failure (ListFull and the rest) is passed on with its detail unchanged.
    if (!month) {
        return Result::failure(month.error(), month.detail());
    }
    // The constructor is private, so the page is built with `new` here rather than through
    // make_shared.
    std::shared_ptr<TideTablePage> page(new TideTablePage());
    page->m_month = std::move(month).value();
    page->m_layout = layout;
    page->m_texts = texts;
    // The page leaves the screen (paper, PDF, a picture file): never in night colours.
    page->m_colours = outputColours(state.colours, state.preferences);
    page->m_portName = shown.portName();
    page->m_displayZone = inputs.displayZone;
    page->m_heightUnitFactor = inputs.heightUnitFactor;
    const Observer observer{shown.observerLatitude(), shown.observerLongitude()};
    const auto& corrections = deltaTCorrections(state);
    // m_moon[d] holds day firstDay + d, so `paint` reads m_moon[d - 1] for row d.
    page->m_moon.reserve(static_cast<std::size_t>(page->m_month.dayCount));
    for (int d = 0; d < page->m_month.dayCount; ++d) {
        page->m_moon.push_back(
            ComputeMoonCell(page->m_month.firstDay + d, inputs.displayZone, observer, corrections));
    }
    page->m_heading =
        qs(TableHeadingText(shown.port().name, page->m_month.month, page->m_month.year,
                            inputs.displayZone, texts.language, texts.fourDigitYear));
    // Once converted to a pointer to const, the page can no longer be altered by anyone holding
    // it.
    return Result(std::shared_ptr<const TideTablePage>(std::move(page)));
}

bool TideTablePage::lastDayHasTides() const {
    // Tests the month's `lastDay` directly rather than the last row.
    return TidesOfTableDay(*m_month.events, m_month.lastDay, m_month.hasHarmonicData).hasTides;
}

TableHeadingSetting TideTablePage::headingSetting(const QPaintDevice& device) const {
    // Metrics of a painter that maps twips, as `paint` sets it: the font's pixels are twips.
    const QPaintDevice* metricsDevice = &device;
    return FitTableHeading(
        m_heading.toStdString(), m_layout,
        [metricsDevice](const std::string& text, int points) {
            return QFontMetricsF(headingFont(points), metricsDevice)
                .horizontalAdvance(QString::fromStdString(text));
        },
        [metricsDevice](int points) {
            return QFontMetricsF(headingFont(points), metricsDevice).height();
        });
}

QString TideTablePage::dayNumberText(int day) const {
    const int dayOfMonth = TableDayOfRow(m_month, day);
    // TableDayOfRow returns 0 for a row outside the month, which gives the empty text.
    return dayOfMonth == 0 ? QString() : qs(TableDayNumberText(dayOfMonth));
}

std::vector<std::array<QString, 4>> TideTablePage::tideTextsOfDay(int day) const {
    std::vector<std::array<QString, 4>> texts;
    // Out-of-range days return an empty list without touching the event list.
    if (day < 1 || day > m_month.dayCount) {
        return texts;
    }
    const TideEventList& events = *m_month.events;
    // Row d is day firstDay + d − 1: row 1 is the month's first day.
    const TideTableDay tides =
        TidesOfTableDay(events, m_month.firstDay + (day - 1), m_month.hasHarmonicData);
    for (int n = 0; n < tides.count; ++n) {
        // `tides.events` holds indices into the month's event list; only the first `count` are
        // used.
        const TideEvent& e = events[tides.events[static_cast<std::size_t>(n)]];
        texts.push_back(
            {qs(TableKindText(e.isHigh, m_texts.language)),
             qs(TableTimeText(e.correctedTime, m_texts.language)),
             qs(TableHeightText(e.correctedHeight, m_heightUnitFactor, m_texts.language)),
             qs(TableCoefficientText(e.isHigh, e.coefficient))});
    }
    return texts;
}

bool TideTablePage::dayHasMoreTides(int day) const {
    if (day < 1 || day > m_month.dayCount) {
        return false;
    }
    return TidesOfTableDay(*m_month.events, m_month.firstDay + (day - 1), m_month.hasHarmonicData)
        .hasMoreThanShown();
}

QString TideTablePage::moreTidesNote() const {
    // Stops at the first marked day; a month without a marked day yields the empty note.
    for (int d = 1; d <= m_month.dayCount; ++d) {
        if (dayHasMoreTides(d)) {
            return kMoreTidesNote.in(m_texts.language);
        }
    }
    return {};
}

QString TideTablePage::fileBaseName() const {
    return tableBaseName(m_month.year, m_month.month, m_displayZone, m_portName);
}

void TideTablePage::paint(QPainter& painter, MoonPainter moonPainter) const {
    // A layout that does not fit, or a painter without a device, draws nothing.
    if (!m_layout.fits() || painter.device() == nullptr) {
        return;
    }
    // The save here and the restore at the end keep the scale, translation, font and pens from
    // reaching the caller.
    painter.save();
    painter.scale(painter.device()->logicalDpiX() / kTwipsPerInch,
                  painter.device()->logicalDpiY() / kTwipsPerInch);
    // Translated after scaling, so the origin is given in twips.
    painter.translate(m_layout.originX(), m_layout.originY());
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);

    const TideTablePageLayout& l = m_layout;
    const double p = l.pitch();
    const auto& w = l.widths();

    // Heading, its one or two lines centred on the line p/4 below the top of the page.
    {
        const TableHeadingSetting heading = headingSetting(*painter.device());
        painter.setFont(headingFont(heading.points));
        const double lineHeight = heightOf(painter);
        // The first line's top puts the block's middle on p/4: with p = 1200 and two lines of 300
        // twips, y = 300 − 300 = 0 and the lines fill 0 .. 600 around 300.
        double y = p / 4.0 - lineHeight * static_cast<double>(heading.lines.size()) / 2.0;
        for (const std::string& line : heading.lines) {
            const QString text = qs(line);
            drawAt(painter, (l.drawnWidth() - widthOf(painter, text)) / 2.0, y, text);
            y += lineHeight;
        }
    }

    for (int d = 1; d <= m_month.dayCount; ++d) {
        const double day = m_month.firstDay + (d - 1);
        const int half = l.halfOfDay(d);
        const int row = l.rowOfDay(d);
        // The left edge of the half (left or right) that holds day d.
        const double r = l.halfLeft(half);

        // Weekday over the upper half of the row, day number over the lower half.
        const QString weekday = qs(TableWeekdayText(day, m_texts.weekdayLanguage));
        painter.setFont(arial(l.weekdayFontPoints(), true));
        drawAt(painter, r + (w[0] - widthOf(painter, weekday)) / 2.0,
               p * row - (p / 2.0 + heightOf(painter)) / 2.0, weekday);
        const QString number = dayNumberText(d);
        painter.setFont(arial(l.headingFontPoints(), true));
        const double numberLeft = r + (w[0] - widthOf(painter, number)) / 2.0;
        const double numberTop = p * row + (p / 2.0 - heightOf(painter)) / 2.0;
        drawAt(painter, numberLeft, numberTop, number);
        if (dayHasMoreTides(d)) {
            // The mark just after the number's digits; the number keeps its place.
            qsizetype digitsEnd = number.size();
            // Trailing spaces of the number are skipped: for "7 " the mark goes at the width of
            // "7".
            while (digitsEnd > 0 && number[digitsEnd - 1] == QLatin1Char(' ')) {
                --digitsEnd;
            }
            drawAt(painter, numberLeft + widthOf(painter, number.left(digitsEnd)), numberTop,
                   QString::fromLatin1(kMoreTidesMark));
        }

        // Up to four high and low waters.
        painter.setFont(arial(l.tideFontPoints(), false));
        const std::vector<std::array<QString, 4>> tides = tideTextsOfDay(d);
        for (std::size_t n = 0; n < tides.size(); ++n) {
            const double y = l.tideTextTop(d, static_cast<int>(n) + 1);
            const std::array<QString, 4>& texts = tides[n];
            for (std::size_t c = 0; c < 4; ++c) {
                const int column = static_cast<int>(c) + 1;
                // w[0] is the day column, so text column c is centred in w[c + 1].
                drawAt(painter,
                       l.columnLeft(half, column) + (w[c + 1] - widthOf(painter, texts[c])) / 2.0,
                       y, texts[c]);
            }
        }

        // The Moon at its transit, in column 6.
        const MoonCell& moon = m_moon[static_cast<std::size_t>(d - 1)];
        const TableRect rect = l.cellOf(d, 5);
        moonPainter(painter, QRectF(rect.x, rect.y, rect.width, rect.height), moon, m_colours);
    }

    // The note on the mark, once, under the left half.
    if (const QString note = moreTidesNote(); !note.isEmpty()) {
        // Set again because the last day's Moon painter may have changed the font.
        painter.setFont(arial(l.tideFontPoints(), false));
        const TableRect area = l.noteArea();
        painter.drawText(QRectF(area.x, area.y, area.width, area.height),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, note);
    }

    // The grid, over the texts and the Moon cells.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen grid(Qt::black);
    grid.setWidthF(l.gridPenWidth());
    painter.setPen(grid);
    // The grid's lines depend on the month's day count, so short months get fewer rows.
    for (const TableLine& line : l.gridLines(m_month.dayCount)) {
        painter.drawLine(QPointF(line.x1, line.y1), QPointF(line.x2, line.y2));
    }
    painter.restore();
}

} // namespace zephrune
