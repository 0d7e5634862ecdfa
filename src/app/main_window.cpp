// The main window: its side of the shell, its commands and menus, its activation and clock, and the
// menu commands it runs itself. Its texts and language switch, colours, folder menus and end are
// in main_window_language.cpp, main_window_colours.cpp, main_window_folders.cpp and
// main_window_end.cpp; its controls in main_window_view.cpp.
#include "app/main_window.h"

#include "app/main_window_texts.h"
#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/preferences.h"
#include "engine/calendar.h"
#include "engine/texts.h"
#include "platform/clock.h"
#include "platform/help_key.h"
#include "platform/help_service.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ports/port_lists.h"
#include "ui/failure_notice.h"
#include "ui/password_prompt.h"
#include "ui/run_after_event.h"
#include "ui/settings_save.h"
#include "ui/zone_list.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace zephrune {

static_assert(kAtlasMenuSize == kMaxStreamAtlases, "one menu entry per atlas");

// The main window's side of the shell: every call goes to the window.
class MainWindowShell : public WindowShell {
public:
    explicit MainWindowShell(MainWindow& window) : m_window(window) {}

    QWidget* owner() override { return &m_window; }
    ShellState& shellState() override { return m_window.shellState(); }
    WindowRegistry& windows() override { return m_window.windows(); }
    void setCommand(CommandId id, std::function<void()> handler) override {
        m_window.setCommand(id, std::move(handler));
    }
    void setAccessCheck(std::function<bool()> check) override {
        m_window.m_accessCheck = std::move(check);
    }
    QAction* commandEntry(CommandId id) override { return m_window.menuEntry(commandName(id)); }
    bool fillingControls() const override { return m_window.fillingControls(); }
    void setPortActive(bool active) override { m_window.setPortActive(active); }
    void applyColours() override {
        m_window.applyColours();
        emit coloursChanged();
    }
    void setChartView(QWidget* view) override { m_window.setChartView(view); }
    void setArrayCommand(CommandId id, ArrayCommand handler) override {
        m_window.setArrayCommand(id, std::move(handler));
    }
    void refreshAtlasMenus() override { m_window.refreshAtlasMenus(); }

private:
    MainWindow& m_window;
};

MainWindow::MainWindow(AppState& state, WindowServices services, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_services(std::move(services)),
      m_shellSide(std::make_unique<MainWindowShell>(*this)) {
    // A program starts: no end has begun.
    forgetProgramEnd();
    // After a failed calculation: the calculation windows close in their order, then the main
    // window comes back; not under a dialog, message or clock that one of them runs, nor once the
    // program ends.
    m_state.recovery.setRecoveryAction([this] {
        afterNestedLoops(this, [this] {
            if (programEndBegun()) {
                return;
            }
            m_windows.closeForRecovery();
            show();
            raise();
        });
    });
    buildUi();
    connectSignals();
    retranslate();
    loadFromState();
    // Its close box and its Quit entry ask for the program's end even while a reading of the echo
    // sounder waits.
    closesDuringReadings(*this);
    endsFromMenuDuringReadings(*menuBar(), *menuEntry(commandName(CommandId::Quit)));
}

MainWindow::~MainWindow() {
    // The windows are this window's children and go after its records: they are stopped now,
    // while everything they may reach still exists.
    announceOwnerClosing();
    m_state.recovery.setRecoveryAction({});
}

WindowShell& MainWindow::shell() {
    return *m_shellSide;
}

void MainWindow::saveAtSessionRequest() {
    if (programEndBegun()) {
        return;
    }
    // Nobody is asked while the session manager waits: a failure goes to the log.
    const FailuresToTheLog toTheLog;
    emit m_shellSide->sessionSaveRequested();
}

QAction* MainWindow::menuEntry(const QString& name) const {
    return m_menuEntries.value(name, nullptr);
}

void MainWindow::setCommand(CommandId id, std::function<void()> handler) {
    assert(commandInfo(id).arraySize == 0);
    const QString name = commandName(id);
    QAction* action = menuEntry(name);
    assert(action != nullptr);
    m_commands.insert(name, std::move(handler));
    enableMenuEntry(*action, !commandInfo(id).needsActivePort || m_portActive);
}

void MainWindow::setArrayCommand(CommandId id, WindowShell::ArrayCommand handler) {
    const CommandInfo& info = commandInfo(id);
    assert(info.arraySize > 0 && !info.needsActivePort);
    const auto shared = std::make_shared<WindowShell::ArrayCommand>(std::move(handler));
    for (int i = 1; i <= info.arraySize; ++i) {
        const QString name = commandName(id) + QStringLiteral("(%1)").arg(i);
        QAction* action = menuEntry(name);
        assert(action != nullptr);
        // The item's atlas name is its data: the caption doubles any "&" so that it shows.
        m_commands.insert(
            name, [shared, action, i] { (*shared)(i, action->data().toString().trimmed()); });
        enableMenuEntry(*action, true);
    }
}

void MainWindow::setPortActive(bool active) {
    enablePortCommands(active);
    emit m_shellSide->portActivityChanged(active);
}

void MainWindow::enablePortCommands(bool active) {
    m_portActive = active;
    for (const CommandInfo& command : commandTable()) {
        if (!command.needsActivePort) {
            continue;
        }
        const QString name = QString::fromLatin1(command.objectName);
        QAction* action = menuEntry(name);
        assert(action != nullptr);
        enableMenuEntry(*action,
                        active && (action->menu() != nullptr || m_commands.contains(name)));
    }
}

void MainWindow::setChartView(QWidget* view) {
    m_chartPicture->layout()->addWidget(view);
    m_legendPicture->raise();
}

void MainWindow::connectSignals() {
    for (auto it = m_menuEntries.cbegin(); it != m_menuEntries.cend(); ++it) {
        const QString name = it.key();
        connect(it.value(), &QAction::triggered, this, [this, name] {
            // While a reading of the echo sounder waits, Quit alone is taken (the other entries
            // show disabled).
            if (readingWaits() && name != commandName(CommandId::Quit)) {
                return;
            }
            if (const auto handler = m_commands.find(name); handler != m_commands.end()) {
                // A guarded command goes on only when the access check lets it.
                const std::optional<CommandEntry> command = commandOfEntry(name);
                if (command && commandInfo(command->id).guarded && m_accessCheck &&
                    !m_accessCheck()) {
                    return;
                }
                handler.value()();
            }
        });
    }
    // A guarded heading (the echo-sounder submenu) shows its items at once while access needs no
    // question (no password, or given in this run). Otherwise no modal loop runs inside the
    // menu's own popup (the menu would go on with a state the dialog changed): the menus close,
    // the access check runs from the event loop, and once access is granted the menus open again
    // down to the heading. Its items run the check again when chosen.
    for (QMenu* menu : findChildren<QMenu*>()) {
        const std::optional<CommandEntry> command = commandOfEntry(menu->objectName());
        if (!command || command->index != 0 || !commandInfo(command->id).guarded) {
            continue;
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            if (m_accessCheck && !ProtectedAccessGiven(m_state, m_shell)) {
                askAccessForHeading(menu);
            }
        });
    }
    // A printer check or a printer dialog changed the print settings: the print menus follow at
    // once (printing found again, or given up).
    connect(m_shellSide.get(), &WindowShell::printSettingsChanged, this,
            &MainWindow::updatePrintMenus);
    setCommand(CommandId::LanguageEnglish, [this] { requestLanguage(Language::English); });
    setCommand(CommandId::LanguageFrench, [this] { requestLanguage(Language::French); });
    setCommand(CommandId::TooltipsVisible, [this] { setToolTipsShown(true); });
    setCommand(CommandId::TooltipsHidden, [this] { setToolTipsShown(false); });
    setCommand(CommandId::UnitMetres, [this] { setHeightUnit(HeightUnit::Metres); });
    setCommand(CommandId::UnitFeet, [this] { setHeightUnit(HeightUnit::Feet); });
    setCommand(CommandId::UnitFathoms, [this] { setHeightUnit(HeightUnit::Fathoms); });
    setCommand(CommandId::HelpContents, [this] { m_services.help.openTopic(kHelpTopicStart); });
    setCommand(CommandId::About, [this] { showAbout(); });
    setCommand(CommandId::Quit, [this] { shutdown(); });

    connect(m_clockTimer, &QTimer::timeout, this, &MainWindow::clockTick);
    connect(m_exitHelpCloseTimer, &QTimer::timeout, this, &MainWindow::closeHelpBeforeExit);
    connect(m_exitEndTimer, &QTimer::timeout, this, &MainWindow::endProgram);
    connect(m_languageHelpCloseTimer, &QTimer::timeout, this,
            &MainWindow::closeHelpBeforeLanguageSwitch);
    connect(m_languageSwitchTimer, &QTimer::timeout, this, &MainWindow::applyRequestedLanguage);
    connect(m_zoneBox, &QComboBox::currentIndexChanged, this, &MainWindow::onZoneListSelected);
}

void MainWindow::askAccessForHeading(QMenu* heading) {
    // Posted: the popup under way ends first, untouched.
    m_headingQuestion->post([this, heading = QPointer<QMenu>(heading)] {
        closeMenus();
        const bool granted = m_accessCheck && m_accessCheck();
        // Nothing opens over a modal window the question left, nor while the program ends.
        if (granted && heading && !programEndBegun() && isVisible() &&
            QApplication::activeModalWidget() == nullptr) {
            openMenuPath(heading);
        }
    });
}

void MainWindow::closeMenus() {
    // Each close leaves the menu that opened it on top; a menu path is a few levels deep.
    for (int level = 0; level < 8; ++level) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            break;
        }
        menu->close();
    }
}

std::vector<QAction*> MainWindow::menuPathTo(QAction* entry) const {
    // A menu path is a few levels deep.
    std::vector<QAction*> path{entry};
    const QList<QMenu*> menus = findChildren<QMenu*>();
    while (path.size() < 8 && !menuBar()->actions().contains(path.front())) {
        const auto holder = std::find_if(menus.cbegin(), menus.cend(), [&path](QMenu* menu) {
            return menu->actions().contains(path.front());
        });
        if (holder == menus.cend()) {
            return {};
        }
        path.insert(path.begin(), (*holder)->menuAction());
    }
    if (!menuBar()->actions().contains(path.front())) {
        return {};
    }
    return path;
}

void MainWindow::openMenuPath(QMenu* heading) {
    const std::vector<QAction*> path = menuPathTo(heading->menuAction());
    if (path.empty()) {
        return;
    }
    activateWindow();
    menuBar()->setActiveAction(path.front());
    for (size_t i = 1; i < path.size(); ++i) {
        QMenu* menu = path[i - 1]->menu();
        if (menu == nullptr || !menu->isVisible() || !path[i]->isEnabled()) {
            return;
        }
        menu->setActiveAction(path[i]); // a visible menu opens the entry's submenu at once
    }
}

void MainWindow::loadFromState() {
    applyColours();
    updateLanguageMarks();
    updateToolTipMarks();
}

// ---- Activation --------------------------------------------------------------------------------

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && m_loaded && !programEndBegun()) {
        // Posted, so that the window is fully active (and any closing dialog gone) first.
        postUnlessEnding(this, [this] {
            if (isActiveWindow()) {
                activate();
            }
        });
    }
    return QMainWindow::event(event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The first activation runs once the window is shown, also where the platform does not
    // activate it (a window manager that keeps the focus elsewhere, the offscreen platform).
    if (m_loaded && !m_started) {
        postUnlessEnding(this, [this] { activate(); });
    }
}

void MainWindow::activate() {
    if (!m_loaded || programEndBegun() || m_inActivation) {
        return;
    }
    m_inActivation = true;
    if (m_shell.tideGaugeRescanPending) {
        rescanObservationFolder();
        m_shell.tideGaugeRescanPending = false;
    }
    clockTick();
    const bool wasStarted = m_started;
    if (!m_started) {
        demarrage();
        retranslate();
        m_started = true;
        m_fillingControls = false;
        emit m_shellSide->preferencesLoaded();
        emit m_shellSide->storedChartSelecting();
        m_fillingControls = false;
        if (m_state.preferences.firstRunPending) {
            emit m_shellSide->firstRunStarted();
        }
        clockTick();
    } else {
        updatePrintMenus();
    }
    refreshAtlasMenus();
    if (wasStarted) {
        emit m_shellSide->activationEnded();
    }
    m_inActivation = false;
}

void MainWindow::updatePrintMenus() {
    const bool configured = m_state.printSettings.printerConfigured;
    menuEntry(QStringLiteral("LaMareeATable"))->setVisible(configured);
    menuEntry(QStringLiteral("Impressionant"))->setVisible(configured);
    menuEntry(QStringLiteral("Reimpressionant"))->setVisible(!configured);
}

// ---- Clock -------------------------------------------------------------------------------------

SystemClockReading MainWindow::readComputerClock() const {
    return zephrune::readComputerClock(m_services.clock);
}

void MainWindow::clockTick() {
    if (m_inClockTick || programEndBegun()) {
        return;
    }
    m_inClockTick = true;
    const SystemClockReading reading = readComputerClock();
    ShellState& zones = m_shell;
    zones.nowJulianDay = reading.NowJulianDay;
    zones.computerZone = reading.ComputerZone;
    zones.ephemerisZone = m_state.activePort.port.displayZone;
    if (m_computerZoneCheck->isChecked()) {
        m_state.activePort.port.displayZone = zones.computerZone;
    }
    // No active port, or an active port the port lists do not show: the computer's zone. A stale
    // index is left to the port lists to correct.
    const auto followListedPort = [&] {
        const int index = m_state.preferences.activePortIndex;
        const bool listed = index >= 1 && index <= static_cast<int>(zones.portListedFlags.size()) &&
                            zones.portListedFlags[static_cast<size_t>(index - 1)];
        if (!listed) {
            zones.ephemerisZone = zones.computerZone;
        }
    };
    followListedPort();
    if (m_lastClockZone != zones.computerZone && m_computerZoneCheck->isChecked() &&
        m_lastClockZone != kNoClockZoneYet) {
        // The computer's zone changed (summer time): the zone list follows. Zones beyond the
        // list's +-13 h show its nearest entry and keep their exact value.
        const int entry = zoneListEntryOfZone(m_state.activePort.port.displayZone);
        if (m_zoneBox->currentIndex() == entry) {
            onZoneListSelected(entry);
        } else {
            m_zoneBox->setCurrentIndex(entry);
        }
    }
    followListedPort();
    m_lastClockZone = zones.computerZone;
    const DateTimeTexts texts = FormatDateTimeText(zones.nowJulianDay + zones.ephemerisZone / 24.0,
                                                   zones.ephemerisZone, m_state.language);
    setWindowTitle(programBanner() + QStringLiteral("  :  ") +
                   QString::fromStdString(texts.dateTimeText));
    m_inClockTick = false;
}

void MainWindow::onZoneListSelected(int entry) {
    // Every selection of the zone list, by the user or by code, is a change of zone that the
    // calculators follow; taking the zone itself is the zone controls' part (gated by their own
    // flag).
    if (entry < 0) {
        return;
    }
    m_state.inputChanges.note(InputChange::Zone);
}

// ---- Menu commands of this window --------------------------------------------------------------

void MainWindow::setToolTipsShown(bool shown) {
    if (m_fillingControls) {
        return;
    }
    m_state.preferences.toolTipsOn = shown;
    updateToolTipMarks();
    saveSettingsOrTell(m_state, m_services.messages);
    setMainWindowToolTips();
    emit m_shellSide->toolTipsSwitched(shown);
}

void MainWindow::markHeightUnit(HeightUnit unit) {
    menuEntry(QStringLiteral("Metrique"))->setChecked(unit == HeightUnit::Metres);
    menuEntry(QStringLiteral("NonMetrique"))->setChecked(unit == HeightUnit::Feet);
    menuEntry(QStringLiteral("Brasserie"))->setChecked(unit == HeightUnit::Fathoms);
}

void MainWindow::setHeightUnit(HeightUnit unit) {
    if (m_fillingControls) {
        return;
    }
    markHeightUnit(unit);
    m_state.preferences.heightUnitFactor = heightUnitFactor(unit);
    m_state.inputChanges.note(InputChange::Unit);
    saveSettingsOrTell(m_state, m_services.messages);
}

void MainWindow::showAbout() {
    MessageRequest request;
    request.title = kProgramVersionTitle + QLatin1Char(' ');
    request.text = programVersionLine() + QStringLiteral("\n\n") +
                   (m_state.language == Language::French
                        ? QStringLiteral("Prédiction des marées pour les navigateurs.")
                        : QStringLiteral("Tide predictions for mariners."));
    request.icon = MessageIcon::None;
    request.helpTopic = kHelpTopicStart;
    m_services.messages.show(request);
}

// ---- Keys --------------------------------------------------------------------------------------

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        m_services.help.openTopic(kHelpTopic);
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace zephrune
