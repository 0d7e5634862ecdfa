#pragma once

#include "observations/recording_controller.h"
#include "ui/shown_inputs.h"
#include "ui/window_services.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace zephrune {

struct AppState;
struct ShellState;

// Shows the dialog of the tide-gauge sounder offset over `owner`; true when the user saved an
// offset (the preferences then hold it). Nothing when no such dialog is installed.
using TideGaugeOffsetEditor = std::function<bool(QWidget* owner)>;

// `MaregrapheAutomatique`: automatic water-height recording. The user picks a station
// (`Combo1`, the stations of the folder whose file has a valid header) and starts the recording
// (`Command1`); from then on the window ticks every 6 s (`Timer1`) and, at most every 30
// minutes, reads one depth, adds the tide-gauge sounder offset and appends the height to the
// station's file (RecordingController). `RichTextBox1` shows the file as it grows. The window is
// modeless; it stays open through the language and day and night switches. `Command2` minimises
// it; `Command3` and the close box ask first while a recording runs. `ShellState::
// monitoringActive` is true exactly while a recording runs.
class RecordingWindow : public QWidget {
    Q_OBJECT
public:
    RecordingWindow(AppState& state, ShellState& shell, const WindowServices& services,
                    DepthSource& depths, TideGaugeOffsetEditor editOffset,
                    QWidget* parent = nullptr, ObservationWriter write = writeAndSync);

    void retranslate();
    void applyColours();

    // The activation step: captions, and the station list rebuilt unless a recording runs.
    void activate();
    // The choice of a station in the list (Combo1 Click).
    void chooseStation(int index);
    // Command1: starts a recording when none runs, else stops it.
    void startOrStop();
    // Timer1, callable from tests.
    void recordingTick();
    // The owner goes (the end of the program): a running recording stops as `Command1` stops it,
    // after one last attempt to write the lines kept after a failed write; nothing is asked.
    // The window itself neither closes nor touches the shell's records when it is destroyed.
    void stopAtExit();
    // The session manager's save request: an observation held back by a failed write is written
    // now, as the end would write it, and the recording goes on.
    void saveWhatWaits();

    bool recording() const { return m_controller.running(); }
    const RecordingController& controller() const { return m_controller; }

signals:
    // The station or the folder's files changed: the main window lists them again.
    void rescanRequested();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void startRecording();
    void stopRecording();
    void showText();
    int ask(const QString& title, const QString& text, int icon, int buttons, int topic);
    // The same box with the program's title.
    int ask(const QString& text, int icon, int buttons, int topic);
    bool editOffset();
    QString stationPath(const QString& name) const;
    // Whether the station list shows the stations of the tide-gauge folder in use. When it does
    // not (the folder changed since the list was filled, and the window has not been activated
    // since), the window follows the folder first (`activate`) and the choice or command that
    // came is dropped: a station is never taken by its name into a folder it was not listed from.
    bool listFollowsFolder();
    // The window's follow step: the tide-gauge folder the station list is filled from, and beside
    // it the program's unit, in which the offset questions name the offset.
    void followProgram(const FollowStep& step);
    QString offsetQuestion(int which, const QString& station) const;

    AppState& m_state;
    ShellState& m_shell;
    WindowServices m_services;
    TideGaugeOffsetEditor m_editOffset;
    RecordingController m_controller;
    QString m_stationName;  // MonitoredStationName
    QString m_listedFolder; // the tide-gauge folder path the station list was filled from
    ShownInputs m_shown;    // the unit of the offset questions, taken with the folder
    qsizetype m_shownLength = 0;
    bool m_inTick = false;
    bool m_writeFailureTold = false;
    bool m_changeTold = false;
    bool m_closingAtLimit = false;

    QFrame* m_stationFrame = nullptr;
    QFrame* m_fileFrame = nullptr;
    QFrame* m_buttonFrame = nullptr;
    QLabel* m_stationHeadingLabel = nullptr;
    QLabel* m_fileHeadingLabel = nullptr;
    QComboBox* m_stationBox = nullptr;
    QPlainTextEdit* m_fileField = nullptr;
    QPushButton* m_startStopButton = nullptr;
    QPushButton* m_minimiseButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QTimer* m_tickTimer = nullptr;
    // Makes the follow step and runs `followProgram` with it, wherever the window follows.
    Follower<RecordingWindow> m_follower;
};

} // namespace zephrune
