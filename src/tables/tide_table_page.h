#pragma once

#include "data/colour_scheme.h"
#include "engine/language.h"
#include "engine/moon_cell.h"
#include "engine/outcome.h"
#include "engine/tide_table_layout.h"
#include "engine/tide_table_month.h"
#include "ui/moon_picture.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;

// The month page of the tide tables: the heading (port, month, year, zone), the day rows with
// weekday and day number, up to four high and low waters with time, height and coefficient, the
// Moon at its transit, and the grid over them. A day with more high and low waters than its row
// shows has its number marked, and a note under the left half says where to read them all. One
// drawing routine serves the printer, the picture files and the screen: `paint` draws on any paint
// device, in twips scaled by the device's resolution.
namespace zephrune {

struct AppState;
class ShownInputs;

// How a page is worded.
struct TideTablePageTexts {
    Language language = Language::French; // heading, kinds, times, heights
    Language weekdayLanguage = Language::French;
    bool fourDigitYear = false; // the picture target writes the year in four digits
};

class TideTablePage {
public:
    // The month of the port `shown` holds, holding `pageStart` (midnight in the shown zone), laid
    // out by `layout`: its high and low waters and the Moon of each day, in the zone and unit and
    // by the method `shown` holds, headed with its name; `state` gives only the colours and the
    // Delta T corrections. Fails as the period search does (ListFull), or BadValue for a layout
    // that does not fit.
    static Outcome<std::shared_ptr<const TideTablePage>>
    compose(AppState& state, const ShownInputs& shown, double pageStart,
            const TideTablePageLayout& layout, const TideTablePageTexts& texts);

    const TideTableMonth& month() const { return m_month; }
    const TideTablePageLayout& layout() const { return m_layout; }
    const std::vector<MoonCell>& moonCells() const { return m_moon; }
    // The last day of the month has at least one high or low water (always true for a port
    // without harmonic data); a page whose last day has none is not finished.
    bool lastDayHasTides() const;
    QString headingText() const { return m_heading; }
    // The heading as `paint` sets it on `device`: its size and its one or two lines, fitted on the
    // page's width and heading band (FitTableHeading).
    TableHeadingSetting headingSetting(const QPaintDevice& device) const;
    // The days are the month's rows, 1 .. the month's days, in the order of their dates; a row's
    // day of the month is TableDayOfRow (October 1582 goes from its 4th to its 15th).
    // The day number drawn on row `day`: its day of the month (TableDayNumberText); empty for any
    // other `day`.
    QString dayNumberText(int day) const;
    // The texts of the high and low waters of day `day` (1 .. the month's days) as drawn, at most
    // four: kind, time, height and coefficient.
    std::vector<std::array<QString, 4>> tideTextsOfDay(int day) const;
    // Day `day` (1 .. the month's days) has more high and low waters than the four its row shows
    // (a double high or low water, a shallow-water port): its day number carries the mark "*",
    // and the page explains the mark once, in its note. False for any other `day`.
    bool dayHasMoreTides(int day) const;
    // The note under the left half of a page that marks a day, in the page's language: the mark,
    // what it means and where to read every tide of the day. Empty when no day is marked.
    QString moreTidesNote() const;
    // The 118-character base name of the page's picture file.
    QString fileBaseName() const;

    // How a Moon cell is painted into its rectangle: `paintMoon`, or another drawing of the same
    // Moon to compare the page with.
    using MoonPainter = void (*)(QPainter&, const QRectF&, const MoonCell&, const ColourTable&);

    // Draws the page on `painter`'s device, the twips of the layout mapped by the device's
    // logical resolution (1440 twips to an inch), each Moon cell by `moonPainter`. Nothing else
    // of the painter's state survives.
    void paint(QPainter& painter, MoonPainter moonPainter = paintMoon) const;

private:
    TideTablePage() = default;

    TideTableMonth m_month;
    TideTablePageLayout m_layout;
    TideTablePageTexts m_texts;
    std::vector<MoonCell> m_moon;
    ColourTable m_colours;
    QString m_portName;
    QString m_heading;
    float m_displayZone = 0.0f;
    float m_heightUnitFactor = 1.0f;
};

} // namespace zephrune
