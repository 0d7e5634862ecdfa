/*
 * Adds the text and picture exports to the daily graph window. attach creates a DailyGraphExports
 * as a direct child of the window, so Qt deletes it with the window, and later calls return that
 * same object. The constructor enables both buttons and connects them. Each command first makes
 * the window follow program changes, then runs its choice dialog, then builds the report or
 * picture from the window's accessors and the stored preferences, and hands the result to the
 * clipboard under a wait cursor.
 */
#include "calculators/daily_graph_exports.h"

#include "ui/wait_cursor.h"

#include "calculators/daily_graph_window.h"
#include "calculators/export_options_dialogs.h"
#include "data/app_state.h"
#include "platform/clipboard_service.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPushButton>

namespace zephrune {

namespace {

constexpr const char* kObjectName = "DailyGraphExports";

} // namespace

DailyGraphExports::DailyGraphExports(DailyGraphWindow& window, AppState& state,
                                     WindowServices services)
    : QObject(&window), m_window(window), m_state(state), m_services(std::move(services)) {
    setObjectName(QString::fromLatin1(kObjectName));
    QPushButton* pictureCommand = window.graphExportButton();
    pictureCommand->setEnabled(true);
    connect(pictureCommand, &QPushButton::clicked, this, &DailyGraphExports::exportPicture);
    QPushButton* textCommand = window.textExportButton();
    textCommand->setEnabled(true);
    connect(textCommand, &QPushButton::clicked, this, &DailyGraphExports::exportText);
}

DailyGraphExports* DailyGraphExports::attach(DailyGraphWindow& window, AppState& state,
                                             const WindowServices& services) {
    // Matches any DailyGraphExports directly under the window, whatever its object name, so each
    // window gets one set of exports.
    if (auto* existing =
            window.findChild<DailyGraphExports*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new DailyGraphExports(window, state, services);
}

ExportPieces DailyGraphExports::textReport() const {
    const PreferencesState& preferences = m_state.preferences;
    // The zone, unit and observer the window shows, whatever the program holds now.
    const ShownInputs& shown = m_window.shown();
    DailyTextReportInputs in;
    in.language = m_state.language;
    const DailyGraphCaptions captions = m_window.captions();
    in.portName = captions.portName;
    in.zoneCaption = captions.zone;
    in.period = m_window.period();
    in.bounds = m_window.periodBounds();
    in.displayZone = shown.zone();
    in.heightUnitFactor = shown.unit();
    in.hasHarmonicData = shown.hasHarmonicData();
    // The three stored text options give the report's parts, in order.
    in.parts = {preferences.dailyTextExportOptions[0], preferences.dailyTextExportOptions[1],
                preferences.dailyTextExportOptions[2]};

    const std::vector<TtCorrectionRecord>& corrections = deltaTCorrections(m_state);
    const Observer observer{shown.observerLatitude(), shown.observerLongitude()};
    return BuildDailyTideReport(
        in, m_window.extremes(),
        engineSkyTexts(observer, in.displayZone, corrections, m_state.language));
}

QImage DailyGraphExports::picture() const {
    const auto& options = m_state.preferences.dailyGraphExportOptions;
    DailyPictureInputs in;
    in.language = m_state.language;
    const DailyGraphCaptions captions = m_window.captions();
    in.portName = captions.portName;
    in.dateCaption = captions.date;
    in.zoneCaption = captions.zone;
    // A part is on only when its stored option equals -1; any other value leaves it off.
    in.parts = {options[0] == -1, options[1] == -1, options[2] == -1, options[3] == -1};
    in.sunrise = captions.sunrise;
    in.sunset = captions.sunset;
    in.moonrise = captions.moonrise;
    in.moonset = captions.moonset;
    in.moonTransit = captions.moonTransit;
    in.moonAge = captions.moonAge;
    in.moonPhase = captions.moonPhase;

    // The high and low waters of the day the list shows, each as its list line.
    for (const TideEvent& event : m_window.chosenDayEvents()) {
        in.tideLines.append(
            dailyTideListLine(event, m_window.shown().unit(), m_state.language).trimmed());
    }

    const DailyGraphDrawing* drawing = m_window.drawing();
    const bool light = in.parts.lightBackground;
    // The picture leaves the screen (the clipboard): never in night colours.
    const ColourTable colours = outputColours(m_state.colours, m_state.preferences);
    return ComposeDailyGraphPicture(
        in, [drawing, light, colours](QPainter& painter, const QRectF& target) {
            // Without a drawing, the callback paints nothing into the graph's target.
            if (drawing == nullptr) {
                return;
            }
            // A light background redraws the graph from the same inputs with light colours.
            // Otherwise the target is first filled with the background colour, and the graph is
            // drawn over it in the output colours.
            if (light) {
                DailyGraphDrawing(drawing->inputs(), lightBackgroundColours(colours))
                    .paint(painter, target);
            } else {
                painter.fillRect(target, QColor(redOf(colours[ColourEntry::GraphBackground]),
                                                greenOf(colours[ColourEntry::GraphBackground]),
                                                blueOf(colours[ColourEntry::GraphBackground])));
                DailyGraphDrawing(drawing->inputs(), colours).paint(painter, target);
            }
        });
}

void DailyGraphExports::exportText() {
    // The export is of what the window shows once it has followed the program-wide changes.
    if (!m_window.followProgramChanges()) {
        return;
    }
    ExportChoiceDialog dialog(ExportChoiceKind::DailyText, m_state, m_services.help, &m_window);
    m_services.run(dialog);
    // A cancelled dialog returns before anything reaches the clipboard.
    if (!dialog.confirmed()) {
        return;
    }
    // The wait cursor stays on while the report is built and published.
    const WaitCursor busy;
    publishTextReport(m_services.clipboard, textReport(),
                      clipboardTextFormatOf(m_state.preferences));
}

void DailyGraphExports::exportPicture() {
    // The export is of what the window shows once it has followed the program-wide changes.
    if (!m_window.followProgramChanges()) {
        return;
    }
    ExportChoiceDialog dialog(ExportChoiceKind::DailyGraph, m_state, m_services.help, &m_window);
    m_services.run(dialog);
    if (!dialog.confirmed()) {
        return;
    }
    const WaitCursor busy;
    m_services.clipboard.setImage(picture());
}

} // namespace zephrune
