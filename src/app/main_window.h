#pragma once

#include "app/main_window_texts.h"
#include "data/atlas_catalogue.h"
#include "data/data_folder.h"
#include "data/tide_gauge_scan.h"
#include "engine/calendar.h"
#include "engine/height_unit.h"
#include "engine/language.h"
#include "platform/help_topics.h"
#include "ports/port_lists.h"
#include "ui/commands.h"
#include "ui/shell_state.h"
#include "ui/window_registry.h"
#include "ui/window_services.h"
#include "ui/window_shell.h"

#include <QHash>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QRadioButton;
class QTextEdit;
class QTimer;

namespace zephrune {

struct AppState;
class MainWindowShell;
class RunAfterEvent;

// The program's main window `Ecran_Principal`. It lives for the whole run and its end is the
// end of the program:
// - `runLoadStep()` before the window is shown: tide-observation folder record, tooltip and
//   colour options, the language (asked for when "Language.dat" holds no valid code), the splash;
// - `activate()` each time the window becomes active (also called by the window's activation
//   event): folder scan when one is pending, clock, first-activation start-up, atlas menus;
// - the clock tick every 1000 ms (`clockTick()`), which writes the date and time in the title;
// - the exit chain (`shutdown()`, the close button, the "Quit" command, the system's request):
//   it begins the program's end (`beginProgramEnd`, platform/nested_loops.h, the one record of
//   it), from which no language switch, clock tick, activation or run after an event comes; the
//   help window is closed through its service, the dialogs, messages, clocks and choosers the
//   windows run are ended (`endNestedLoops`), then the windows are told that their owner goes
//   (`ownerClosing()`, unless Quit told them before the end began; it also comes from the
//   destructor when no exit chain ran), then `programEnded()` is emitted.
//
// It is the program's `WindowShell` (`shell()`): the window areas install their commands on it
// and follow the moments of the run through its signals. A menu command is disabled until its
// handler is installed.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppState& state, WindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up before the window is shown.
    void runLoadStep();
    // The activation step.
    void activate();
    // One clock tick (the 1000 ms timer runs it). A tick that arrives while one is running is
    // dropped.
    void clockTick();

    // Every caption, tooltip and list text in the current language; `SetMainWindowCaptions`.
    void retranslate();
    // The tooltips only, emptied when tooltips are off; `SetMainWindowToolTips`.
    void setMainWindowToolTips();

    // The language menu entries: start the switch chain (help window closed, then the switch
    // proper 100 ms later). Nothing happens while the controls are being filled.
    void requestLanguage(Language language);
    // The tooltip menu entries.
    void setToolTipsShown(bool shown);
    // `MainWindowShutdown` (Quit, the close box): warns while automatic recording runs (No: nothing
    // more); then, while the person who chose Quit is there and before the end begins, the
    // windows are told that their owner goes (`ownerClosing()`): they save what waits, and a save
    // that fails is told in a message box, in the current language; once every box is answered
    // the exit chain begins, and saves nothing again. Nothing when the end has begun, or while
    // Quit's saves run.
    void shutdown();
    // The system asks the program to end (a shutdown, a logout, Ctrl+C: SIGTERM, SIGHUP, SIGINT):
    // the exit chain begins at once, without the question about an automatic recording under
    // way, since nobody may be there to answer it; the windows save what waits (the recording's
    // lines are written) at the chain's end, and a failure is told on the log, never in a box.
    // A request while Quit's saves tell a failure ends that box (its Escape answer) and the end
    // goes on; the saves still to come tell their failures on the log. Nothing more when the end
    // has begun already.
    void endAtSystemRequest();

    // The shell the window areas install themselves on.
    WindowShell& shell();
    // The desktop's session manager asks the program to save before a logout: the windows save
    // what the end would save of them (`WindowShell::sessionSaveRequested`) and go on as they
    // were; nothing is asked, a failure is told on the log as at an end the system asked for.
    // Nothing once the end has begun (the exit chain saves).
    void saveAtSessionRequest();
    // The display has gone (the X server ended): no event loop runs again and nobody can be
    // asked. The end begins, and the windows save at once what the end saves of them (a failure
    // told on the log); nothing is closed or shown. Nothing more once the windows were told.
    void endWithoutDisplay();
    // Installs the handler of a menu command and enables its entry (see `WindowShell`).
    void setCommand(CommandId id, std::function<void()> handler);
    // The commands of the active port (`CommandInfo::needsActivePort`): enabled (each single
    // command only once its handler is installed) while a port is active, disabled otherwise;
    // then the shell's `portActivityChanged` is emitted.
    void setPortActive(bool active);
    // Gives every control of the window its colours from the colour table again (after the day
    // and night switch).
    void applyColours();
    // The menu entry (command or heading) of that object name, or nullptr.
    QAction* menuEntry(const QString& name) const;
    // Whether the menu entry of that object name (an item of an atlas menu with its index) has a
    // handler installed.
    bool hasCommandHandler(const QString& name) const { return m_commands.contains(name); }
    // Puts a widget in the chart area (`Picture1`), filling it.
    void setChartView(QWidget* view);
    // The controls of the port lists, the chart list and the zone choice, for the port lists
    // that work on them.
    const PortLists::Widgets& portListControls() const { return m_portListControls; }

    // The records of the main window that other windows read.
    ShellState& shellState() { return m_shell; }
    const ShellState& shellState() const { return m_shell; }
    // The last tide-observation folder scan.
    const TideGaugeScan& lastTideGaugeScan() const { return m_lastScan; }
    // The exit chain has reached its last step (the windows told and closed): the end has begun
    // and none of the chain's steps is still to come.
    bool programEnding() const;
    bool fillingControls() const { return m_fillingControls; }
    // Whether the first activation has run.
    bool started() const { return m_started; }
    // Marks the tide-observation folder to be scanned at the next activation.
    void requestTideGaugeRescan() { m_shell.tideGaugeRescanPending = true; }

    // The windows that close on recovery and on the day and night and language switches.
    WindowRegistry& windows() { return m_windows; }

    // The entries from the menu bar down to `entry` (a command or a heading), the menu bar's
    // first and `entry` last; empty when `entry` is in no menu of the window.
    std::vector<QAction*> menuPathTo(QAction* entry) const;
    // Closes the open menus, the deepest first.
    static void closeMenus();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Gives Qt's own surfaces (scroll bars, selections, message boxes and their icons, tooltips,
    // the help window) the scheme in force, as soon as the scheme is read and after each switch.
    void applySchemeToServices();
    friend class MainWindowShell;

    void buildUi();
    void enablePortCommands(bool active);
    void buildMenus();
    void connectSignals();
    void loadFromState();

    void readLanguage();
    void runSplash();
    void centreOnScreen();
    void demarrage();
    void rescanObservationFolder();
    void refreshAtlasMenus();
    void tellAtlasCatalogueProblem(const QString& root,
                                   const Outcome<AtlasCatalogueListing>& listing);
    void setArrayCommand(CommandId id, std::function<void(int, const QString&)> handler);
    // The guarded heading `heading` opened while access needs the password: posts the question,
    // asked once every menu is closed; granted, the menus open again down to the heading.
    void askAccessForHeading(QMenu* heading);
    // The exit chain begins (`beginProgramEnd`): runs after an event, the clock and a language
    // switch still to come stop.
    void beginEnd();
    // Opens the menu bar's menus down to `heading`, which opens too.
    void openMenuPath(QMenu* heading);
    void updateLanguageMarks();
    void updateToolTipMarks();
    void updatePrintMenus();
    void fillDataSourceList();
    void fillChartList();
    void fillZoneList();
    void fillRadiusList();
    void updateCountLabels();
    void onZoneListSelected(int entry);
    void closeHelpBeforeExit();
    void endProgram();
    // Emits the shell's `ownerClosing` once: at Quit before the end begins, at the end of the exit
    // chain, or in the destructor.
    void announceOwnerClosing();
    void closeHelpBeforeLanguageSwitch();
    void applyRequestedLanguage();
    void showAbout();
    void setHeightUnit(HeightUnit unit);
    void markHeightUnit(HeightUnit unit);
    QAction* addCommand(QMenu* menu, const QString& name);
    // The control of `role` in the caption and tooltip tables.
    QWidget* textedControl(MainControl role) const;
    SystemClockReading readComputerClock() const;

    AppState& m_state;
    ShellState m_shell;
    WindowServices m_services;
    WindowRegistry m_windows;
    std::unique_ptr<WindowShell> m_shellSide;

    QHash<QString, QAction*> m_menuEntries;
    QHash<QString, std::function<void()>> m_commands;
    std::function<bool()> m_accessCheck;

    QWidget* m_central = nullptr;
    QTextEdit* m_portDescriptionField = nullptr;
    QFrame* m_chartPicture = nullptr;
    QComboBox* m_chartBox = nullptr;
    QComboBox* m_zoneBox = nullptr;
    QComboBox* m_radiusBox = nullptr;
    QListWidget* m_portList = nullptr;
    QListWidget* m_sourceList = nullptr;
    QListWidget* m_nearbyList = nullptr;
    QListWidget* m_tideGaugeStationList = nullptr;
    QCheckBox* m_commonZoneCheck = nullptr;
    QCheckBox* m_computerZoneCheck = nullptr;
    QLabel* m_nearbyCountLabel = nullptr;
    QLabel* m_copyTitleLabel = nullptr;
    QLabel* m_portCountLabel = nullptr;
    QList<QFrame*> m_frames;
    QList<QLabel*> m_labels;
    QList<QRadioButton*> m_options;
    QFrame* m_legendPicture = nullptr;
    QLabel* m_chartPortLabel = nullptr;   // `Label9`: the port's name over the chart
    QFrame* m_atlasWorkPicture = nullptr; // `Picture3`: the atlas commands' working panel
    QFrame* m_copyPanelPicture = nullptr; // `Picture4`: the atlas commands' copy progress
    QLabel* m_copyMessageLabel = nullptr; // `Label2`: its message
    QFrame* m_copyTrackPicture = nullptr; // `Picture5`: its progress track
    PortLists::Widgets m_portListControls;
    // The controls of the caption and tooltip tables, by role (index: MainControl).
    std::array<QWidget*, kMainControlCount> m_textedControls{};

    QTimer* m_clockTimer = nullptr;             // clock, 1000 ms
    QTimer* m_exitEndTimer = nullptr;           // exit: ends the program
    QTimer* m_languageHelpCloseTimer = nullptr; // language switch: closes the help window
    QTimer* m_languageSwitchTimer = nullptr;    // language switch: the switch proper
    QTimer* m_exitHelpCloseTimer = nullptr;     // exit: closes the help window

    TideGaugeScan m_lastScan;
    // The atlas catalogue problem last told (its path and what was wrong), so that the menus,
    // refilled at every activation, tell it once; empty while the catalogue reads well.
    QString m_atlasCatalogueProblemTold;
    std::optional<Language> m_requestedLanguage;
    bool m_languageWaitsForModal = false; // the switch waits for a modal window to close
    bool m_portActive = false;
    bool m_loaded = false;
    bool m_started = false;
    bool m_fillingControls = false;
    bool m_endWaitsForLoops = false; // the chain's last step waits for the nested loops to end
    bool m_ownerClosingAnnounced = false;
    bool m_inClockTick = false;
    bool m_inActivation = false;
    RunAfterEvent* m_headingQuestion = nullptr; // a guarded heading's question, posted or shown
    double m_lastClockZone = kNoClockZoneYet;
    static constexpr double kNoClockZoneYet = 123456.0;
    static constexpr int kHelpTopic = kHelpTopicMainWindow; // help topic of the main window (F1)
};

} // namespace zephrune
