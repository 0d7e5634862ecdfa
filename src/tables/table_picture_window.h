#pragma once

#include "platform/help_topics.h"
#include "tables/annual_print_state.h"
#include "ui/shown_inputs.h"
#include "ui/window_services.h"

#include <QDialog>
#include <QImage>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace zephrune {

struct AppState;
class HelpKey;
class MonthRange;
class TideTablePage;

// `ImpressionFichierAnnuaire`: writes the monthly tide tables of the active port as pictures,
// one JPEG per month, for 1 to 12 consecutive months, into a folder of tide-table pictures
// (a folder whose name ends with "Tide Tables" or "Tables de marée"). Each month page is drawn
// into a picture of 10,300 x 17,000 twips in memory and converted to JPEG by the window
// `Conversion`, which writes the JPEG whole and renames it into place (no bitmap or other
// intermediate file is written in the folder); the folder and the name of the last picture
// written are kept in the preferences, where the viewer finds them.
class TablePictureWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = kHelpTopicTideTablePictures;

    TablePictureWindow(AppState& state, AnnualPrintState& run, WindowServices services,
                       QWidget* parent = nullptr);
    ~TablePictureWindow() override;

    // What Activate does: texts, the window follows the program (`followProgram`), the lists set
    // to the start month.
    void activate();
    // The window follows the program now (its follow step, `followProgram`): the shell's zone
    // changed while the window waits.
    void follow() { m_follower.follow(); }
    void retranslate();
    void applyColours();

    // The folder the pictures go to (what the folder chooser sets).
    QString folder() const { return m_folder; }
    // Opens `path` as the target folder; false (and a message) when it does not exist or its path
    // does not fit the preferences' 255 characters.
    bool setFolder(const QString& path);

    // `Command1`: writes the months. `Command3`: makes the tide-table folder in the open folder.
    void writePictures();
    void createTablesFolder();

    // The page picture of one month, white, at 96 dpi (15 twips to a pixel).
    static QImage renderPicture(const TideTablePage& page);
    // The same drawn into `picture`, which is made the page picture's size and format when it is
    // not: a run of months draws each into the same memory.
    static void renderPicture(const TideTablePage& page, QImage& picture);

signals:
    // A page could not be finished (its last day had no high or low water): the run stopped.
    void calculationFailed();

private:
    // The window's follow step: the active port, its display zone, the unit and the method, those
    // the pictures are made for, taken and shown in the port and zone labels; again at once when
    // the zone changes while the window waits (the computer's zone at a change of summer time).
    // While the pictures are written, nothing is followed: every month of the run, its picture and
    // its file name, is made for the port and in the zone the labels showed when the run began,
    // whatever the clock changes while a month's conversion runs.
    void followProgram(const FollowStep& step);
    void buildUi();
    void connectSignals();
    void loadFromState();
    void chooseFolder();
    void tell(const QString& text, int icon);
    bool writeMonth(const ShownInputs& shown, double pageStart, QString* failure);

    AppState& m_state;
    AnnualPrintState& m_run;
    WindowServices m_services;
    HelpKey* m_helpKey = nullptr;
    QString m_folder;
    // What the labels show and the pictures are made for.
    ShownInputs m_shown;
    bool m_writing = false;
    // The page picture, drawn again for each month (a fresh picture of 3 MB a month costs more
    // than its drawing).
    QImage m_pagePicture;

    QFrame* m_runFrame = nullptr;
    QLabel* m_portLabel = nullptr;
    QLabel* m_zoneLabel = nullptr;
    QLabel* m_startCaptionLabel = nullptr;
    QLabel* m_countCaptionLabel = nullptr;
    QLabel* m_progressLabel = nullptr;
    QLabel* m_folderCaptionLabel = nullptr;
    QLabel* m_pathCaptionLabel = nullptr;
    QLabel* m_pathLabel = nullptr;
    MonthRange* m_range = nullptr;
    QPushButton* m_chooseFolderButton = nullptr;
    QPushButton* m_writeButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_newFolderButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    // Makes the follow step and runs `followProgram` with it, wherever the window follows.
    Follower<TablePictureWindow> m_follower;
};

} // namespace zephrune
