#pragma once

#include "calculators/clipboard_text_export.h"
#include "calculators/daily_tide_list.h"
#include "data/colour_scheme.h"
#include "engine/calendar.h"
#include "engine/ephemeris.h"
#include "engine/language.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <span>

class QPainter;

// The two exports of the daily tide graph: the text report of the shown period (high and low
// waters with coefficients, optionally the sun and moon rise and set of each day) and the picture
// (title, graph, optional moon, sun and tide blocks).
namespace zephrune {

class TideEventList;

// What the text report holds (`DailyTextExportOptions`).
struct DailyTextParts {
    bool sun = false;
    bool moon = false;
    bool tide = true;
};

// Rise and set texts of the Sun or the Moon for the calendar day that starts at `midnight` (a
// Julian day of the display zone): a time to the tenth of a minute or a status abbreviation.
using DailySkyTexts = std::function<std::array<QString, 2>(CelestialBody body, double midnight)>;

// The sky texts computed by the engine for an observer, in the display zone (Delta T of each day
// at its midnight).
DailySkyTexts engineSkyTexts(const Observer& observer, float displayZone,
                             std::span<const TtCorrectionRecord> corrections, Language language);

struct DailyTextReportInputs {
    Language language = Language::French;
    QString portName;    // the port name caption, trimmed
    QString zoneCaption; // the time-zone caption, trimmed: "U.T.C. + 01Heures 00Min"
    DailyPeriod period = DailyPeriod::Day;
    DailyPeriodBounds bounds; // first and last day of the period, midnights of the display zone
    float displayZone = 0.0f;
    float heightUnitFactor = 1.0f;
    bool hasHarmonicData = true;
    DailyTextParts parts;
};

// The report of the period, as the pieces the clipboard receives.
//
// Title (title size, bold, underlined): "<port> (<zone>)", then for the week a second line
// "Semaine du " / "Week starting on " and the Monday's date text, for the month the month's name
// and year ("Décembre 2009"), and the first line feed of the body. Then, with harmonic data,
// every event whose shown minute (ShownDayOf, engine/texts.h) lies on a day of the period, in
// order: the date text of that day (body, bold, underlined) after two line feeds when it differs
// from the previous event's; below it the sun and moon blocks ("Ephémérides du Soleil" /
// "Ephemeris of the Sun" in bold, then "Lever : " / "Sunrise : " in bold, the rise text padded
// with blanks to 17 characters, two blanks, "Coucher : " / "Sunset : " in bold and the set text
// padded to 17; the Moon the same with "Ephémérides de la Lune", "Moonrise : ", "Moonset : ");
// then each event on a line of its own: the marker " P.M. : " / " B.M. : " (" H.W. : " /
// " L.W. : ") in bold, the time, " : ", the height and, for a high water with a coefficient,
// " : Coef " and the coefficient. Line feeds between pieces are body size, neither bold nor
// underlined.
//
// Without harmonic data: the title alone in title format, then the first day (only that day
// when neither the sun nor the moon is asked, else every day of the period) with its date text,
// the sun and moon blocks asked for and, with the tide part, the low-range text of the unit.
ExportPieces BuildDailyTideReport(const DailyTextReportInputs& inputs, const TideEventList& events,
                                  const DailySkyTexts& sky);

// ---- The picture --------------------------------------------------------------------------------

// What the picture holds (`DailyGraphExportOptions`, -1 meaning yes in the preferences).
struct DailyPictureParts {
    bool sun = true;
    bool moon = true;
    bool tide = true;
    bool lightBackground = true;
};

struct DailyPictureInputs {
    Language language = Language::French;
    QString portName;    // trimmed captions of the window
    QString dateCaption; // the shown day's date text
    QString zoneCaption;
    DailyPictureParts parts;
    // The captions of the window's sky frame.
    QString sunrise, sunset, moonrise, moonset, moonTransit, moonAge, moonPhase;
    // The high and low waters of the shown day, one trimmed line each (see `shownDayTideLines`).
    QStringList tideLines;
};

// The lines of the list `lines` that follow the date line `dateLine` of the shown day and the
// blank line under it, each trimmed, up to the first line that is empty once trimmed.
QStringList shownDayTideLines(const QStringList& lines, int dateLine);

// Paints the graph, 8,175 x 7,695 twips, into `target` (pixels).
using DailyGraphPainter = std::function<void(QPainter& painter, const QRectF& target)>;

// The picture, composed in twips at 15 twips to a pixel (96 dpi):
// - height 7,695 + 400 twips (the graph under a 400-twip title band);
// - width 8,175 twips, 3,200 more when the sun, moon or tide block is asked (the widest line of
//   the blocks + 150 when it would not fit: a long tide line, "P.M. 08 heures 06 : +123,45  ft :
//   Coef 112", is never cut); widened to the title's width + 300 when the title would not fit;
// - the title "<port> <date> <zone>" in Arial 10, bold, underlined, RGB(0, 0, 150), centred at
//   y 100; the graph at (0, 400); the blocks at x 8,175 from y 600 in 8-point type: the Moon
//   ("Ephémérides de la Lune :" with rise, set, transit, age and the phase in bold), the Sun
//   ("Ephémérides du Soleil :" with rise and set), the tide ("Marées du jour :" and the lines),
//   each value on its label's line 1,100 twips right of the label.
// White background.
QImage ComposeDailyGraphPicture(const DailyPictureInputs& inputs, const DailyGraphPainter& graph);

// The picture's size in twips for the given widths (twips) of the title and of the widest line of
// the blocks (from the block column's left edge).
QSize dailyPictureSizeTwips(const DailyPictureParts& parts, int titleWidthTwips,
                            int blocksWidthTwips = 0);

// The colours of the graph on a light background, for printing: white background without the
// day bands, blue grid lines (whole units RGB(0, 0, 255), halves RGB(100, 100, 255), quarters
// RGB(200, 200, 255)), labels in RGB(30, 30, 150). The other entries are kept.
ColourTable lightBackgroundColours(const ColourTable& colours);

} // namespace zephrune
