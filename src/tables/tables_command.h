#pragma once

#include "tables/annual_print_state.h"
#include "tables/table_picture_window.h"
#include "tables/table_viewer_window.h"
#include "ui/window_services.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace zephrune {

struct AppState;
class WindowShell;

// The tide-table commands of the main window: `CreationFichier` shows the picture window
// `ImpressionFichierAnnuaire` modally (it is hidden, not unloaded, when closed, so its choices
// stay for the run; the secondary windows' unloading really unloads it), and
// `ConsutlationFichiersTables` shows the viewer `LectureFichierTable` modeless in its normal
// state, which lists its folder at every showing.
class TablesCommand : public QObject {
    Q_OBJECT
public:
    TablesCommand(AppState& state, WindowServices services, QWidget* owner);
    ~TablesCommand() override;

    void writePictures();
    void viewPictures();
    // Hides the picture window, or unloads it when `unload`; unloads the viewer.
    void closePictureWindow(bool unload);
    void closeViewer();

    TablePictureWindow* pictureWindow() const { return m_pictureWindow; }
    TableViewerWindow* viewer() const { return m_viewer; }

signals:
    // A page could not be finished: the calculation windows must close.
    void calculationFailed();

private:
    AppState& m_state;
    WindowServices m_services;
    QWidget* m_owner;
    AnnualPrintState m_run;
    QPointer<TablePictureWindow> m_pictureWindow;
    QPointer<TableViewerWindow> m_viewer;
};

// Installs both commands on the shell: the picture window needs an active port and closes with
// the calculation windows after a failed calculation; the viewer retranslates and recolours live
// and unloads with the secondary windows.
TablesCommand* installTables(WindowShell& shell, AppState& state, const WindowServices& services);

} // namespace zephrune
