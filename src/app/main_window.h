#pragma once

#include "app/shell_state.h"
#include "data/data_folder.h"
#include "data/tide_gauge_scan.h"
#include "engine/calendar.h"
#include "engine/language.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <optional>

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
class Clock;
class HelpService;
class MessageService;

// Shows a modal dialog and returns its result. The program passes `QDialog::exec`; tests pass a
// function that answers the dialog (clicks its button) and returns.
using DialogRunner = std::function<int(QDialog&)>;

// The outside services the main window works with.
struct MainWindowServices {
    MessageService& messages;
    HelpService& help;
    const Clock& clock;
    DialogRunner runDialog;
};

// The program's main window `Ecran_Principal`. It lives for the whole run and its end is the
// end of the program:
// - `runLoadStep()` before the window is shown: tide-observation folder record, tooltip and
//   colour options, the language (asked for when "Language.dat" holds no valid code), the splash;
// - `activate()` each time the window becomes active (also called by the window's activation
//   event): folder scan when one is pending, clock, first-activation start-up, atlas menus;
// - the clock tick every 1000 ms (`clockTick()`), which writes the date and time in the title;
// - the exit chain (`shutdown()`, the close button, the "Quit" command): the help window is
//   closed through its service, then `programEnded()` is emitted.
//
// Menu commands whose windows belong to other parts of the program are present but disabled
// until a handler is registered with `setCommand`.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppState& state, MainWindowServices services, QWidget* parent = nullptr);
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
    // `MainWindowShutdown`: warns while automatic recording runs, then starts the exit chain.
    void shutdown();

    // Registers the handler of a menu command and enables it.
    void setCommand(const QString& name, std::function<void()> handler);
    // The calculation menus of the active port ("TheDay", "Problos", "Seuil", "Mouillage",
    // "LaMareeATable", "CreationFichier"): enabled (each command only once its handler is
    // registered) while a port is active, disabled otherwise.
    void setCalculationMenusEnabled(bool enabled);
    // Runs before every registered command with its name; a command runs only when it gives true
    // (the access check of the guarded commands).
    void setCommandGuard(std::function<bool(const QString&)> guard) {
        m_commandGuard = std::move(guard);
    }
    // Gives every control of the window its colours from the colour table again (after the day
    // and night switch).
    void applyColours();
    // The menu entry (command or heading) of that object name, or nullptr.
    QAction* menuEntry(const QString& name) const;
    // Puts a widget in the chart area (`Picture1`), filling it.
    void setChartView(QWidget* view);

    // The records of the main window that other windows read.
    ShellState& shellState() { return m_shell; }
    const ShellState& shellState() const { return m_shell; }
    // The last tide-observation folder scan.
    const TideGaugeScan& lastTideGaugeScan() const { return m_lastScan; }
    bool programEnding() const { return m_programEnding; }
    bool fillingControls() const { return m_fillingControls; }
    // Whether the first activation has run.
    bool started() const { return m_started; }
    // Where a preferences file that cannot be read is copied before the run goes on with the
    // first-start settings.
    static QString damagedPreferencesCopyPath(const DataPaths& paths);
    // Marks the tide-observation folder to be scanned at the next activation.
    void requestTideGaugeRescan() { m_tideGaugeRescanPending = true; }

    // Start-up steps whose windows or data belong to other parts of the program. Each is a
    // hook, empty until those parts land; the main window calls them at the right moment.
    struct StartupHooks {
        std::function<void()> loadPortList;       // splash: the port list
        std::function<void()> printerCheck;       // splash end: printer check and first-run set-up
        std::function<void()> loadHiddenWindows;  // first activation: calendars, graph, printing
        std::function<void()> selectStoredChart;  // first activation: chart, port lists, port
        std::function<void()> firstRunPassword;   // first activation of a first start
        std::function<void()> describePort;       // language switch: port description or no port
        std::function<void()> redrawPendingChart; // later activations: a chart redraw asked for
        std::function<void()> showPendingError;   // later activations: the unexpected-error window
    };
    StartupHooks& startupHooks() { return m_hooks; }

signals:
    // The exit chain has reached its end: the program ends now.
    void programEnded();
    // The language switch has been applied.
    void languageSwitched(Language language);
    // The calculation menus were enabled (a port is active) or disabled (no port is active, and
    // the open calculation windows must close).
    void calculationMenusEnabled(bool enabled);
    // The tooltip menu entries showed (true) or hid (false) the tooltips; the windows that set
    // tooltips of their own follow.
    void toolTipsSwitched(bool shown);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void buildMenus();
    void connectSignals();
    void loadFromState();

    void readLanguage();
    void runSplash();
    void centreOnScreen();
    void demarrage();
    void scanTideGaugeFolder();
    void refreshAtlasMenus();
    void updateLanguageMarks();
    void updateToolTipMarks();
    void updatePrintMenus();
    void fillDataSourceList();
    void fillChartList();
    void fillZoneList();
    void fillRadiusList();
    void updateCountLabels();
    void onZoneListSelected(int entry);
    void exitStep9();
    void exitStep5();
    void languageStep6();
    void languageStep8();
    void showAbout();
    void setUnitFactor(float factor);
    QAction* addCommand(QMenu* menu, const QString& name);
    SystemClockReading readComputerClock() const;

    AppState& m_state;
    ShellState m_shell;
    MainWindowServices m_services;
    StartupHooks m_hooks;

    QHash<QString, QAction*> m_menuEntries;
    QHash<QString, std::function<void()>> m_commands;
    std::function<bool(const QString&)> m_commandGuard;

    QWidget* m_central = nullptr;
    QTextEdit* m_richTextBox1 = nullptr;
    QFrame* m_picture1 = nullptr;
    QComboBox* m_combo1 = nullptr;
    QComboBox* m_combo2 = nullptr;
    QComboBox* m_combo3 = nullptr;
    QListWidget* m_list1 = nullptr;
    QListWidget* m_list2 = nullptr;
    QListWidget* m_list3 = nullptr;
    QListWidget* m_list5 = nullptr;
    QCheckBox* m_check1 = nullptr;
    QCheckBox* m_check2 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label4 = nullptr;
    QLabel* m_label7 = nullptr;
    QList<QFrame*> m_frames;
    QList<QLabel*> m_labels;
    QList<QRadioButton*> m_options;
    QFrame* m_picture2 = nullptr;
    QFrame* m_picture4 = nullptr;

    QTimer* m_timer1 = nullptr; // clock, 1000 ms
    QTimer* m_timer5 = nullptr; // exit: ends the program
    QTimer* m_timer6 = nullptr; // language switch: closes the help window
    QTimer* m_timer8 = nullptr; // language switch: the switch proper
    QTimer* m_timer9 = nullptr; // exit: closes the help window

    TideGaugeScan m_lastScan;
    std::optional<Language> m_requestedLanguage;
    bool m_loaded = false;
    bool m_started = false;
    bool m_fillingControls = false;
    bool m_programEnding = false;
    bool m_exitChainRunning = false;
    bool m_tideGaugeRescanPending = true;
    bool m_inClockTick = false;
    bool m_inActivation = false;
    double m_lastClockZone = kNoClockZoneYet;
    static constexpr double kNoClockZoneYet = 123456.0;
    static constexpr int kHelpTopic = 300; // help topic of the main window (F1)
};

} // namespace zephrune
