#pragma once

#include "ui/window_services.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace zephrune {

struct AppState;
class DriveList;

// `CreationCheminMaregraphes`: chooses or creates the tide-gauge folder, the folder of the
// station files. The drive list `Drive1` (ui/drive_list.h) holds the drives; the folder list `Dir1`
// the open folder with its parents and its sub-folders (a double click or Enter opens one);
// `Label7` the open folder. Select (`Command3`) accepts a folder whose path ends with "Observation
// de la marée" or "Tide Gauge Observations"; New (`Command1`) creates the sub-folder of the program
// language's name in the open folder (never inside the data folder). Either first makes sure
// files can be written there (a unique temporary file, no file of the user touched), then stores
// the folder in "DossierMarégraphes.dat" and accepts the dialog; `rescanRequested()` then tells
// the caller to list the stations again. Cancel (`Command2`), Escape and the close box change
// nothing.
class TideGaugeFolderWindow : public QDialog {
    Q_OBJECT
public:
    TideGaugeFolderWindow(AppState& state, const WindowServices& services,
                          QWidget* parent = nullptr);

    void retranslate();

    // The folder the list shows open.
    QString openFolder() const { return m_openFolder; }
    // Opens a folder in the lists; false (nothing changes) when it cannot be listed.
    bool openFolderPath(const QString& path);
    // A drive chosen in the drive list, or a folder typed there (Drive1 Change): opened, else
    // told as not ready.
    void chooseDrive(const QString& drive);

    // The buttons, callable from tests.
    void selectFolder();
    void createFolder();

    // A folder was stored: the stations must be listed again.
    bool rescanRequested() const { return m_rescan; }

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void loadFromState();
    void fillFolders();
    // The folder Select acts on: the highlighted entry of the list, else the open folder.
    QString chosenFolder() const;
    // Stores `folder` and accepts the dialog; a message and false when it cannot be stored.
    bool store(const QString& folder);
    void tell(const QString& text, int icon);
    void tellDriveNotReady(const QString& drive);

    AppState& m_state;
    WindowServices m_services;
    QString m_openFolder;
    bool m_rescan = false;

    QFrame* m_driveFrame = nullptr;
    QFrame* m_folderFrame = nullptr;
    QFrame* m_pathFrame = nullptr;
    QLabel* m_driveHeadingLabel = nullptr;
    QLabel* m_folderHeadingLabel = nullptr;
    QLabel* m_pathLabel = nullptr;
    QLabel* m_pathHeadingLabel = nullptr;
    DriveList* m_driveList = nullptr;
    QComboBox* m_driveBox = nullptr; // the drive list's box
    QListWidget* m_folderList = nullptr;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_selectButton = nullptr;
};

// The folder names the tide-gauge folder must end with.
QString tideGaugeFolderName(bool french);
// Whether `path` may be chosen as the tide-gauge folder by its name: it ends with either
// language's name, letter case counting.
bool isTideGaugeFolderName(const QString& path);

} // namespace zephrune
