#pragma once

#include "data/observation_file.h"
#include "data/observation_position.h"
#include "engine/harmonic_fit.h"
#include "ui/shown_inputs.h"
#include "ui/window_services.h"
#include "ui/window_shell.h"

#include <QDialog>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace zephrune {

struct AppState;
class HelpKey;
class RunAfterEvent;

// What the window read of the chosen station's file: the header, the position and the
// observations, parsed from the text the box holds.
struct AnalysisInput {
    ObservationHeaderInfo header;
    ObservationPosition position;
    std::vector<ObservedHeight> heights;
    // The lines after the header that are not valid observations: how many, and the first of them
    // (1-based line of the text; 0 when there is none).
    int refusedCount = 0;
    int firstRefusedLine = 0;
};

// Why the text of the box gives no analysis input.
enum class AnalysisInputProblem { Header, Latitude, Longitude };

// Parses a station file's text (LF line ends): its header, its position and every observation
// line after it (refused lines are left out, counted apart).
std::variant<AnalysisInput, AnalysisInputProblem> ParseAnalysisInput(const QString& text);

// `Extractateur`: derives the constants of a port from the observations of one tide-gauge station.
// The list (`List1`) holds the stations of the tide-gauge folder; choosing one shows its file in
// the box (`RichTextBox1`, editable, never saved) and counts its observations (`Label1`); lines
// that are not valid observations are left out, and the user is told how many and which is the
// first, as the recording window tells it. The run
// (`Command2`) fits the method in use: the simplified one asks first whether to fit Sa, and offers
// to start again without Sa when its amplitude is implausible; the extended one fits all 116
// constituents away from the event loop, the count showing its progress. A result opens the
// new-port form with the station's name, position and zone and the fitted constants (the
// analysed-port opener of the shell); the window then closes. Cancel (`Command3`) and Escape close
// it outside a run.
class AnalysisWindow : public QDialog {
    Q_OBJECT
public:
    AnalysisWindow(AppState& state, const WindowServices& services,
                   WindowShell::AnalysedPortOpener openPort, QWidget* parent = nullptr);

    void retranslate();

    // Lists the stations and chooses the stored current one (the first activation).
    void fillStations();
    // Reads the file of the station at `row` of the list into the box and counts it. A station
    // clicked or reached with the arrow keys is read at once, and what is to be told of its file
    // is told once the list's event is handled (`stationChoicePending` until then).
    void chooseStation(int row);
    bool stationChoicePending() const;
    // Counts the box's text again and gives what it read; nothing (and the header message) when its
    // header cannot be read. Lines left out are told, unless the same were told last.
    std::optional<AnalysisInput> countObservations();
    // The run (Command2).
    void runAnalysis();

    int observationCount() const { return m_count; }
    bool running() const { return m_running; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void loadFromState();
    // The window's follow step, as the modal window opens: the method its fit uses and the unit
    // its question names the annual term's amplitude in.
    void followProgram(const FollowStep& step);
    void tell(const QString& text, int helpTopic);
    // The fit of the method in use, away from the event loop; the count shows the progress.
    std::optional<Outcome<ConstituentSet>> fitInBackground(const AnalysisInput& input,
                                                           bool extended, bool withSa);
    void showCount(int count);
    // Tells the messages that wait, in order.
    void tellUntold();

    AppState& m_state;
    WindowServices m_services;
    WindowShell::AnalysedPortOpener m_openPort;
    HelpKey* m_helpKey = nullptr;
    RunAfterEvent* m_stationChoice = nullptr; // the messages of a station chosen in the list, told
    // While a station chosen in the list is read, its messages wait here to be told.
    bool m_holdingTells = false;
    std::vector<std::pair<QString, int>> m_untold;
    ShownInputs m_shown;
    bool m_activated = false;
    bool m_running = false;
    int m_count = 0;
    // The lines left out that were told last (count, first line), for the text now in the box.
    std::pair<int, int> m_toldRefused{0, 0};

    QFrame* m_fileFrame = nullptr;
    QFrame* m_resultFrame = nullptr;
    QFrame* m_countFrame = nullptr;
    QFrame* m_stationFrame = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_countHeadingLabel = nullptr;
    QLabel* m_stationHeadingLabel = nullptr;
    QListWidget* m_stationList = nullptr;
    QPlainTextEdit* m_fileField = nullptr;
    QPushButton* m_runButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    // Makes the follow step and runs `followProgram` with it, wherever the window follows.
    Follower<AnalysisWindow> m_follower;
};

// Installs the harmonic-analysis command (`Exztractor`): the window, modal over the main window.
void installHarmonicAnalysis(WindowShell& shell, AppState& state, const WindowServices& services);

} // namespace zephrune
