#pragma once

#include "calculators/daily_export.h"
#include "ui/window_services.h"

#include <QImage>
#include <QObject>

#include <functional>

class QDialog;

namespace zephrune {

struct AppState;
class ClipboardService;
class DailyGraphWindow;
class HelpService;

// The two export commands of the daily graph window, attached to its `Command6` (the text of the
// period) and `Command5` (the picture of the shown day), which it enables.
//
// Each first shows its choice dialog (`SelectionExportAnnuaire`, `SelectionExportGraphique`,
// owned by the window); a cancelled dialog leaves everything as it was. The text goes to the
// clipboard in the user's export format; the picture as an image. The report is built from what
// the window shows, read through its own accessors: its port, zone and date captions, its sky
// captions, the high and low waters of the day its list shows and its period of high and low
// waters, with the sun and moon rise and set of each day computed for the observer, in the zone
// and the unit the window shows (`DailyGraphWindow::shown`), never the program's of the moment. A
// window that has not followed a new port, zone, height unit or method yet follows it first
// (`DailyGraphWindow::followProgramChanges`), before the dialog; what changes while the dialog
// waits (the computer's zone crossing summer time) is not in the export, which is of one zone.
class DailyGraphExports : public QObject {
    Q_OBJECT
public:
    DailyGraphExports(DailyGraphWindow& window, AppState& state, WindowServices services);

    // Attaches the exports to a window once; later calls give the exports already attached.
    static DailyGraphExports* attach(DailyGraphWindow& window, AppState& state,
                                     const WindowServices& services);

    // `Command6` and `Command5`.
    void exportText();
    void exportPicture();

    // The report and the picture with the choices kept in the preferences.
    ExportPieces textReport() const;
    QImage picture() const;

private:
    DailyGraphWindow& m_window;
    AppState& m_state;
    WindowServices m_services;
};

} // namespace zephrune
