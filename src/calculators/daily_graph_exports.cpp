#include "calculators/daily_graph_exports.h"

#include "ui/wait_cursor.h"

#include "calculators/daily_graph_window.h"
#include "calculators/export_options_dialogs.h"
#include "data/app_state.h"
#include "platform/clipboard_service.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace zephrune {

namespace {

constexpr const char* kObjectName = "DailyGraphExports";

// Captions of the window read by the exports.
constexpr int kPortLabel = 1;
constexpr int kDateLabel = 2;
constexpr int kZoneLabel = 21;
constexpr int kMoonAgeLabel = 4;
constexpr int kMoonTransitLabel = 6;
constexpr int kMoonPhaseLabel = 7;
constexpr int kSunriseLabel = 15;
constexpr int kSunsetLabel = 16;
constexpr int kMoonriseLabel = 17;
constexpr int kMoonsetLabel = 18;

} // namespace

DailyGraphExports::DailyGraphExports(DailyGraphWindow& window, AppState& state,
                                     WindowServices services)
    : QObject(&window), m_window(window), m_state(state), m_services(std::move(services)) {
    setObjectName(QString::fromLatin1(kObjectName));
    if (auto* command = window.findChild<QPushButton*>(QStringLiteral("Command5"))) {
        command->setEnabled(true);
        connect(command, &QPushButton::clicked, this, &DailyGraphExports::exportPicture);
    }
    if (auto* command = window.findChild<QPushButton*>(QStringLiteral("Command6"))) {
        command->setEnabled(true);
        connect(command, &QPushButton::clicked, this, &DailyGraphExports::exportText);
    }
}

DailyGraphExports* DailyGraphExports::attach(DailyGraphWindow& window, AppState& state,
                                             const WindowServices& services) {
    if (auto* existing = window.findChild<DailyGraphExports*>(QString::fromLatin1(kObjectName),
                                                              Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new DailyGraphExports(window, state, services);
}

QString DailyGraphExports::caption(int label) const {
    const auto* found = m_window.findChild<QLabel*>(QStringLiteral("Label%1").arg(label));
    return found != nullptr ? found->text().trimmed() : QString();
}

ExportPieces DailyGraphExports::textReport() const {
    const PreferencesState& preferences = m_state.preferences;
    const ActivePortState& active = m_state.activePort;
    DailyTextReportInputs in;
    in.language = m_state.language;
    in.portName = caption(kPortLabel);
    in.zoneCaption = caption(kZoneLabel);
    in.period = m_window.period();
    in.bounds = m_window.periodBounds();
    in.displayZone = active.port.displayZone;
    in.heightUnitFactor = preferences.heightUnitFactor;
    in.hasHarmonicData = active.hasHarmonicData;
    in.parts = {preferences.dailyTextExportOptions[0], preferences.dailyTextExportOptions[1],
                preferences.dailyTextExportOptions[2]};

    const std::vector<TtCorrectionRecord>& corrections = deltaTCorrections(m_state);
    const Observer observer{active.observerLatitude, active.observerLongitude};
    return BuildDailyTideReport(
        in, m_window.extremes(),
        engineSkyTexts(observer, in.displayZone, corrections, m_state.language));
}

QImage DailyGraphExports::picture() const {
    const auto& options = m_state.preferences.dailyGraphExportOptions;
    DailyPictureInputs in;
    in.language = m_state.language;
    in.portName = caption(kPortLabel);
    in.dateCaption = caption(kDateLabel);
    in.zoneCaption = caption(kZoneLabel);
    in.parts = {options[0] == -1, options[1] == -1, options[2] == -1, options[3] == -1};
    in.sunrise = caption(kSunriseLabel);
    in.sunset = caption(kSunsetLabel);
    in.moonrise = caption(kMoonriseLabel);
    in.moonset = caption(kMoonsetLabel);
    in.moonTransit = caption(kMoonTransitLabel);
    in.moonAge = caption(kMoonAgeLabel);
    in.moonPhase = caption(kMoonPhaseLabel);

    // The shown day's lines: after the date line of the day the list shows (in the day period
    // the list's first line) and the blank line under it.
    const QStringList& lines = m_window.listLines();
    int dateLine = 0;
    if (m_window.period() != DailyPeriod::Day) {
        const auto* list = m_window.findChild<QListWidget*>(QStringLiteral("List1"));
        const int row = list != nullptr ? list->currentRow() : -1;
        dateLine = row >= 0 ? dateLineAtOrAbove(lines, row) : 0;
    }
    in.tideLines = shownDayTideLines(lines, dateLine);

    const DailyGraphDrawing* drawing = m_window.drawing();
    const bool light = in.parts.lightBackground;
    const ColourTable colours = m_state.colours;
    return ComposeDailyGraphPicture(
        in, [drawing, light, colours](QPainter& painter, const QRectF& target) {
            if (drawing == nullptr) {
                return;
            }
            if (light) {
                DailyGraphDrawing(drawing->inputs(), lightBackgroundColours(colours))
                    .paint(painter, target);
            } else {
                painter.fillRect(target, QColor(redOf(colours[ColourEntry::GraphBackground]),
                                                greenOf(colours[ColourEntry::GraphBackground]),
                                                blueOf(colours[ColourEntry::GraphBackground])));
                drawing->paint(painter, target);
            }
        });
}

void DailyGraphExports::exportText() {
    ExportChoiceDialog dialog(ExportChoiceKind::DailyText, m_state, m_services.help, &m_window);
    m_services.run(dialog);
    if (!dialog.confirmed()) {
        return;
    }
    const WaitCursor busy;
    publishTextReport(m_services.clipboard, textReport(),
                      clipboardTextFormatOf(m_state.preferences));
}

void DailyGraphExports::exportPicture() {
    ExportChoiceDialog dialog(ExportChoiceKind::DailyGraph, m_state, m_services.help, &m_window);
    m_services.run(dialog);
    if (!dialog.confirmed()) {
        return;
    }
    const WaitCursor busy;
    m_services.clipboard.setImage(picture());
}

} // namespace zephrune
