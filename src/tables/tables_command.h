#pragma once

#include "tables/annual_print_state.h"
#include "tables/month_page_printer.h"
#include "tables/table_picture_window.h"
#include "tables/table_viewer_window.h"
#include "tables/year_book_window.h"
#include "ui/window_services.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace zephrune {

struct AppState;
class PrinterBackend;
class WindowShell;

// The tide-table commands of the main window: `LaMareeATable` shows the year-book window
// `ImpressionAnnuaire` modally, `CreationFichier` shows the picture window
// `ImpressionFichierAnnuaire` modally (it is hidden, not unloaded, when closed, so its choices
// stay for the run; the secondary windows' unloading really unloads it), and
// `ConsutlationFichiersTables` shows the viewer `LectureFichierTable` modeless in its normal
// state, which lists its folder at every showing. The year-book and picture windows share their
// start month and count; like the picture window, the year-book window is hidden when closed.
class TablesCommand : public QObject {
    Q_OBJECT
public:
    TablesCommand(AppState& state, WindowServices services, PrinterBackend& printer,
                  QWidget* owner);
    ~TablesCommand() override;

    // The print set-up the year book prints with, and what the printing offers after a refusal
    // (the margins, the printer test). Without a source the book prints on the default printer,
    // A4 without margins, single page.
    void setPrintSetupSource(YearBookWindow::SetupSource source) {
        m_setupSource = std::move(source);
    }
    void setPrintHooks(MonthPagePrinter::Hooks hooks) { m_hooks = std::move(hooks); }

    void printBook();
    void writePictures();
    void viewPictures();
    // Hides the picture window, or unloads it when `unload`; unloads the viewer.
    void closePictureWindow(bool unload);
    // Hides the year-book window, or unloads it when `unload`.
    void closeBookWindow(bool unload);
    void closeViewer();
    // The year-book or picture window on show follows the program again (its port and zone labels
    // with it), unless its run is under way.
    void showZoneAgain();

    YearBookWindow* bookWindow() const { return m_bookWindow; }
    TablePictureWindow* pictureWindow() const { return m_pictureWindow; }
    TableViewerWindow* viewer() const { return m_viewer; }

signals:
    // A page could not be finished: the calculation windows must close.
    void calculationFailed();

private:
    AppState& m_state;
    WindowServices m_services;
    PrinterBackend& m_printer;
    QWidget* m_owner;
    AnnualPrintState m_run;
    YearBookWindow::SetupSource m_setupSource;
    MonthPagePrinter::Hooks m_hooks;
    QPointer<YearBookWindow> m_bookWindow;
    QPointer<TablePictureWindow> m_pictureWindow;
    QPointer<TableViewerWindow> m_viewer;
};

// Installs the three commands on the shell: the year-book and picture windows need an active port
// and close with the calculation windows after a failed calculation; the viewer retranslates and
// recolours live and unloads with the secondary windows; the year-book and picture windows show
// a new zone at once (`commonZoneChanged`). The year book prints on `printer`.
TablesCommand* installTables(WindowShell& shell, AppState& state, const WindowServices& services,
                             PrinterBackend& printer);

} // namespace zephrune
