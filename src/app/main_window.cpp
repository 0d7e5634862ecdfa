#include "app/main_window.h"

#include "app/main_window_texts.h"
#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/port_database.h"
#include "data/preferences.h"
#include "engine/calendar.h"
#include "engine/numeric.h"
#include "engine/texts.h"
#include "platform/clock.h"
#include "platform/help_key.h"
#include "platform/help_service.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ports/port_lists.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/password_prompt.h"
#include "ui/run_after_event.h"
#include "ui/settings_save.h"
#include "ui/twips.h"
#include "ui/window_look.h"
#include "ui/zone_list.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>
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
            if (m_exitChainRunning) {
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
}

MainWindow::~MainWindow() {
    // The windows are this window's children and go after its records: they are stopped now,
    // while everything they may reach still exists.
    announceOwnerClosing();
    m_state.recovery.setRecoveryAction({});
}

void MainWindow::announceOwnerClosing() {
    if (m_ownerClosingAnnounced) {
        return;
    }
    m_ownerClosingAnnounced = true;
    emit m_shellSide->ownerClosing();
}

WindowShell& MainWindow::shell() {
    return *m_shellSide;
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
    action->setEnabled(!commandInfo(id).needsActivePort || m_portActive);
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
        action->setEnabled(true);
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
        action->setEnabled(active && (action->menu() != nullptr || m_commands.contains(name)));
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
        if (granted && heading && !m_programEnding && isVisible() &&
            QApplication::activeModalWidget() == nullptr) {
            openMenuPath(heading);
        }
    });
}

void MainWindow::setProgramEnding(bool ending) {
    m_programEnding = ending;
    if (!ending) {
        // A new start: the chain of an end asked for before it (a system request while the
        // program started) goes on.
        m_exitChainRunning =
            m_exitHelpCloseTimer->isActive() || m_exitEndTimer->isActive() || m_endWaitsForLoops;
    }
    markProgramEnding(*this, ending || m_exitChainRunning);
}

void MainWindow::beginEnd() {
    // From now on no loop waits for a person.
    beginProgramEnd();
    m_exitChainRunning = true;
    markProgramEnding(*this, true);
    m_clockTimer->stop();
    // A language switch still to come is dropped: the language stays as it is stored.
    if (m_requestedLanguage) {
        m_requestedLanguage.reset();
        m_languageHelpCloseTimer->stop();
        m_languageSwitchTimer->stop();
        if (!std::exchange(m_languageWaitsForModal, false)) {
            QApplication::restoreOverrideCursor();
        }
    }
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

// ---- Texts -------------------------------------------------------------------------------------

void MainWindow::retranslate() {
    const Language language = m_state.language;
    setMainWindowToolTips();
    for (const ControlText& caption : controlCaptionTexts()) {
        QWidget* control = textedControl(caption.control);
        const QString text = caption.text.in(language);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setText(text);
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(text);
        }
    }
    for (const MenuEntryText& entry : menuEntryTexts()) {
        QAction* action = menuEntry(QString::fromLatin1(entry.name));
        assert(action != nullptr);
        action->setText(entry.text.in(language));
        if (QMenu* menu = action->menu()) {
            menu->setTitle(entry.text.in(language));
        }
    }
    updateCountLabels();
    m_services.help.setLanguage(language);
}

void MainWindow::setMainWindowToolTips() {
    if (!m_programEnding && !m_started) {
        setWindowTitle(programBanner());
    }
    m_copyTitleLabel->setText(programBanner());
    const bool shown = m_state.preferences.toolTipsOn;
    for (const ControlText& tip : toolTipTexts()) {
        textedControl(tip.control)->setToolTip(shown ? tip.text.in(m_state.language) : QString());
    }
}

void MainWindow::updateCountLabels() {
    m_nearbyCountLabel->setText(nearbyCountText(m_nearbyList->count(), m_state.language));
    m_portCountLabel->setText(portListCountText(m_portList->count(), m_state.language));
}

void MainWindow::fillDataSourceList() {
    const QSignalBlocker blocker(m_sourceList);
    m_sourceList->clear();
    const auto names = dataSourceTexts();
    for (size_t i = 0; i < names.size(); ++i) {
        auto* item = new QListWidgetItem(names[i].in(m_state.language), m_sourceList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(m_state.preferences.sourceEnabled[i] ? Qt::Checked : Qt::Unchecked);
    }
    m_sourceList->setCurrentRow(-1);
}

void MainWindow::fillChartList() {
    const QSignalBlocker blocker(m_chartBox);
    m_chartBox->clear();
    for (const TextPair& title : chartTitleTexts()) {
        m_chartBox->addItem(title.in(m_state.language));
    }
    m_chartBox->setCurrentIndex(m_state.preferences.currentChartIndex - 1);
}

void MainWindow::fillZoneList() {
    const QSignalBlocker blocker(m_zoneBox);
    m_zoneBox->clear();
    m_zoneBox->addItems(timeZoneListTexts(m_state.language));
    m_zoneBox->setCurrentIndex(-1);
}

void MainWindow::fillRadiusList() {
    const QSignalBlocker blocker(m_radiusBox);
    m_radiusBox->clear();
    for (int radius = 10; radius <= 240; radius += 10) {
        m_radiusBox->addItem((radius < 100 ? QStringLiteral(" ") : QString()) +
                             QString::number(radius) + QStringLiteral(" miles"));
    }
    const int entry =
        static_cast<int>(roundHalfEven(m_state.preferences.searchRadiusMiles / 10.0 - 1.0));
    m_radiusBox->setCurrentIndex(std::clamp(entry, 0, m_radiusBox->count() - 1));
}

void MainWindow::updateLanguageMarks() {
    menuEntry(QStringLiteral("French"))->setChecked(m_state.language == Language::French);
    menuEntry(QStringLiteral("Anglais"))->setChecked(m_state.language == Language::English);
}

void MainWindow::updateToolTipMarks() {
    const bool shown = m_state.preferences.toolTipsOn;
    menuEntry(QStringLiteral("BulleEtChampagne"))->setChecked(shown);
    menuEntry(QStringLiteral("PlusDeGazDansLEau"))->setChecked(!shown);
}

// ---- Colours -----------------------------------------------------------------------------------

void MainWindow::applySchemeToServices() {
    const bool night = m_state.preferences.nightVision();
    paintApplication(m_state.colours, night);
    m_services.help.setNightVision(night);
    m_services.messages.setNightVision(night);
}

void MainWindow::applyColours() {
    applySchemeToServices();
    const auto paint = [](QWidget* widget, const QColor& background,
                          std::optional<QColor> text = std::nullopt) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::Base, background);
        if (text) {
            palette.setColor(QPalette::WindowText, *text);
            palette.setColor(QPalette::Text, *text);
            palette.setColor(QPalette::ButtonText, *text);
        }
        widget->setPalette(palette);
    };
    const QColor window = toQColor(m_state.colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(m_state.colours[ColourEntry::Text]);
    paint(m_central, window, text);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_commonZoneCheck, m_computerZoneCheck}) {
        paint(widget, window, text);
    }
    for (QFrame* frame : m_frames) {
        paint(frame, window, text);
    }
    for (QRadioButton* option : m_options) {
        paint(option, window, text);
    }
    for (QLabel* label : m_labels) {
        paint(label, window, text);
    }
    for (QWidget* list : std::initializer_list<QWidget*>{m_chartBox, m_zoneBox, m_radiusBox,
                                                         m_portList, m_sourceList, m_nearbyList}) {
        paint(list, toQColor(m_state.colours[ColourEntry::FieldBackground]), text);
    }
    // A drop-down list shows its current entry on a button face: the same colour, so that it
    // follows the night colours as the lists do.
    for (QWidget* combo : std::initializer_list<QWidget*>{m_chartBox, m_zoneBox, m_radiusBox}) {
        QPalette palette = combo->palette();
        palette.setColor(QPalette::Button, toQColor(m_state.colours[ColourEntry::FieldBackground]));
        combo->setPalette(palette);
    }
    paint(m_copyTitleLabel, toQColor(m_state.colours[ColourEntry::TitleStrip]),
          toQColor(m_state.colours[ColourEntry::TitleStripText]));
    // The menu bar and its menus on the window's colours, their current entry and the selection
    // of every list in the title strip's colours (TitleStrip and TitleStripText).
    for (QWidget* widget : std::initializer_list<QWidget*>{menuBar(), m_central}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Highlight, toQColor(m_state.colours[ColourEntry::TitleStrip]));
        palette.setColor(QPalette::HighlightedText,
                         toQColor(m_state.colours[ColourEntry::TitleStripText]));
        widget->setPalette(palette);
    }
    paint(menuBar(), window, text);
    for (QMenu* menu : findChildren<QMenu*>()) {
        QPalette palette = menu->palette();
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::Base, window);
        palette.setColor(QPalette::Button, window);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::ButtonText, text);
        // An entry that cannot be chosen now (no port active, no printer) looks disabled.
        const QColor greyed = greyedText(text, window);
        palette.setColor(QPalette::Disabled, QPalette::WindowText, greyed);
        palette.setColor(QPalette::Disabled, QPalette::Text, greyed);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, greyed);
        palette.setColor(QPalette::Highlight, toQColor(m_state.colours[ColourEntry::TitleStrip]));
        palette.setColor(QPalette::HighlightedText,
                         toQColor(m_state.colours[ColourEntry::TitleStripText]));
        menu->setPalette(palette);
    }
    paint(m_chartPortLabel, toQColor(m_state.colours[ColourEntry::IndicatorOn]), text);
    paint(m_atlasWorkPicture, Qt::black);
    paint(m_copyPanelPicture, window);
    paint(m_copyTrackPicture, toQColor(m_state.colours[ColourEntry::FieldBackground]));
    paint(m_portDescriptionField, toQColor(m_state.colours[ColourEntry::FieldBackground]));
    {
        // The copy-progress message keeps its blue text by day; at night blue would barely show on
        // the red: the scheme's text.
        QPalette palette = m_copyMessageLabel->palette();
        palette.setColor(QPalette::WindowText,
                         m_state.preferences.nightVision() ? text : QColor(Qt::blue));
        m_copyMessageLabel->setPalette(palette);
    }
}

// ---- Activation --------------------------------------------------------------------------------

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && m_loaded && !m_programEnding &&
        !m_exitChainRunning) {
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
    if (!m_loaded || m_programEnding || m_exitChainRunning || m_inActivation) {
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
    if (m_inClockTick || m_programEnding || m_exitChainRunning) {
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

// ---- Tide-observation folder and atlas menus ---------------------------------------------------

void MainWindow::rescanObservationFolder() {
    const TideGaugeFolder& folder = m_state.tideGaugeFolder;
    m_lastScan = ScanTideGaugeFolder(QString::fromStdString(folder.drive),
                                     QString::fromStdString(folder.path));
    m_tideGaugeStationList->clear();
    m_tideGaugeStationList->addItems(m_lastScan.stations);
    m_shell.tideGaugeFiles = m_lastScan.stations;
    menuEntry(QStringLiteral("NouveauMaregraf"))->setVisible(m_lastScan.newTideGaugeVisible());
    menuEntry(QStringLiteral("SondeAutomatique"))->setVisible(m_lastScan.recordingVisible());
    menuEntry(QStringLiteral("Exztractor"))->setVisible(m_lastScan.recordingVisible());
    if (m_lastScan.folderGiven && !m_lastScan.folderReachable) {
        // The folder is kept: it may only be unplugged. The user is told why the entries went.
        MessageRequest request;
        request.icon = MessageIcon::Information;
        request.text =
            m_state.language == Language::French
                ? QStringLiteral("Le dossier des observations de la marée « %1 » est "
                                 "inaccessible (support débranché ?). Il reste enregistré ; les "
                                 "commandes des marégraphes sont masquées jusqu'à son retour.")
                : QStringLiteral("The tide observation folder \"%1\" cannot be reached (a "
                                 "removed drive?). It stays recorded; the tide gauge commands "
                                 "are hidden until it is back.");
        request.text = request.text.arg(QString::fromStdString(folder.path).trimmed());
        m_services.messages.show(request);
    }
}

void MainWindow::refreshAtlasMenus() {
    const QString root = QString::fromStdString(m_state.preferences.streamAtlasFolder);
    const auto listing = listAtlasCatalogue(root);
    const std::vector<AtlasCatalogueEntry> none;
    const std::vector<AtlasCatalogueEntry>& atlases = listing.ok() ? listing->atlases : none;
    const int count = static_cast<int>(atlases.size());
    m_shell.atlasCatalogueCount = count;
    for (const AtlasArray& atlas : atlasArrays()) {
        menuEntry(QString::fromLatin1(atlas.heading))->setVisible(count > 0);
        for (int i = 1; i <= kAtlasMenuSize; ++i) {
            QAction* item =
                menuEntry(QString::fromLatin1(atlas.item) + QStringLiteral("(%1)").arg(i));
            item->setVisible(i <= count);
            if (i <= count) {
                const QString name = atlases[static_cast<std::size_t>(i - 1)].name;
                item->setText(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
                item->setData(name);
            } else {
                item->setData(QString());
            }
        }
    }
    menuEntry(QStringLiteral("NouveauSiteCarteCourant"))->setVisible(count < kAtlasMenuSize);
    menuEntry(QStringLiteral("ImporteAtlas"))->setVisible(count < kAtlasMenuSize);
    tellAtlasCatalogueProblem(root, listing);
}

void MainWindow::tellAtlasCatalogueProblem(const QString& root,
                                           const Outcome<AtlasCatalogueListing>& listing) {
    const QString path = atlasCataloguePath(root);
    const bool french = m_state.language == Language::French;
    QString text;
    if (listing.ok() && listing->overFull) {
        text = french ? QStringLiteral("Le répertoire des atlas « %1 » en compte plus de %2, le "
                                       "nombre le plus grand que le programme gère : seuls les %2 "
                                       "premiers sont proposés dans les menus. Le répertoire est "
                                       "laissé tel quel ; tant qu'il en compte plus de %2, aucun "
                                       "atlas ne peut y être créé, importé, modifié ni supprimé.")
                      : QStringLiteral("The atlas catalogue \"%1\" lists more than %2 atlases, "
                                       "the most the program handles: only the first %2 are "
                                       "offered in the menus. The catalogue is left as it is; "
                                       "while it lists more than %2, no atlas can be made, "
                                       "imported, edited or deleted in it.");
        text = text.arg(path).arg(kMaxStreamAtlases);
    } else if (!listing.ok()) {
        text = fileRefusalText(m_state.language, listing);
        if (text.isEmpty()) {
            text = (french ? QStringLiteral("Le répertoire des atlas « %1 » ne peut pas être lu.")
                           : QStringLiteral("The atlas catalogue \"%1\" cannot be read."))
                       .arg(path);
        }
        text += french ? QStringLiteral(" Aucun atlas n'est proposé dans les menus.")
                       : QStringLiteral(" No atlas is offered in the menus.");
    }
    const QString told =
        text.isEmpty() ? QString()
                       : path + QLatin1Char('\n') +
                             QString::number(listing.ok() ? -1 : static_cast<int>(listing.error()));
    if (told.isEmpty() || told == m_atlasCatalogueProblemTold) {
        m_atlasCatalogueProblemTold = told;
        return;
    }
    m_atlasCatalogueProblemTold = told;
    MessageRequest request;
    request.icon = MessageIcon::Exclamation;
    request.text = text;
    m_services.messages.show(request);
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

// ---- Language switch ---------------------------------------------------------------------------

void MainWindow::requestLanguage(Language language) {
    if (m_fillingControls || m_exitChainRunning) {
        return;
    }
    // A request while a switch is under way replaces the language asked for; the switch
    // applies the last one.
    if (!m_requestedLanguage) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_languageHelpCloseTimer->start();
    }
    m_requestedLanguage = language;
}

void MainWindow::closeHelpBeforeLanguageSwitch() {
    // The help window of the old language is closed through the object that owns it.
    m_services.help.closeAll();
    m_languageSwitchTimer->start();
}

void MainWindow::applyRequestedLanguage() {
    // A modal window opened since the request (an export's choices, a clock, a message), or any
    // other nested loop of a window: the switch closes or rewrites the windows under it, so it
    // waits until every such loop has returned, without the wait cursor meanwhile. Once the
    // program ends, the switch is dropped (`beginEnd`).
    if (m_requestedLanguage &&
        (nestedLoopsRunning() > 0 || QApplication::activeModalWidget() != nullptr)) {
        if (!m_languageWaitsForModal) {
            QApplication::restoreOverrideCursor();
            m_languageWaitsForModal = true;
        }
        m_languageSwitchTimer->start();
        return;
    }
    if (!std::exchange(m_languageWaitsForModal, false)) {
        QApplication::restoreOverrideCursor();
    }
    if (!m_requestedLanguage) {
        return;
    }
    const Language language = *m_requestedLanguage;
    m_requestedLanguage.reset();
    m_state.language = language;
    updateLanguageMarks();
    if (const Status saved = SaveLanguage(m_state.paths, language); !saved.ok()) {
        MessageRequest request;
        request.text = language == Language::French
                           ? QStringLiteral("Le choix de la langue n'a pas pu être enregistré "
                                            "dans « %1 ».")
                           : QStringLiteral("The language could not be saved in \"%1\".");
        request.text =
            withUnwritableReason(language, saved, request.text.arg(languagePath(m_state.paths)));
        m_services.messages.show(request);
        // The program's end began while the failure was told: the windows are not rewritten.
        if (programEndBegun()) {
            return;
        }
    }
    m_fillingControls = true;
    // Every other open window retranslates itself on a language-change event.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this) {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(window, &change);
        }
    }
    retranslate();
    fillZoneList();
    {
        const QSignalBlocker blocker(m_zoneBox);
        m_zoneBox->setCurrentIndex(zoneListEntryOfZone(m_state.activePort.port.displayZone));
    }
    onZoneListSelected(m_zoneBox->currentIndex());
    fillChartList();
    fillDataSourceList();
    m_fillingControls = false;
    emit m_shellSide->languageApplied(language);
    clockTick();
    emit m_shellSide->languageSwitched(language);
}

// ---- Exit --------------------------------------------------------------------------------------

void MainWindow::shutdown() {
    if (m_exitChainRunning) {
        return;
    }
    if (m_shell.monitoringActive) {
        QApplication::beep();
        const QString station = m_shell.monitoredStationName;
        MessageRequest request;
        request.icon = MessageIcon::Question;
        request.buttons = MessageButtons::YesNo;
        request.defaultAnswer = MessageAnswer::No;
        request.helpTopic = kHelpTopicQuitWhileRecording;
        if (m_state.language == Language::French) {
            request.title = QStringLiteral("AVERTISSEMENT IMPORTANT");
            request.text =
                QStringLiteral("     Un enregistrement automatique de la hauteur d'eau est en "
                               "cours afin de déterminer les constantes harmoniques pour %1.\n\n"
                               "     L'arrêt du programme va interrompre cette procédure.\n\n"
                               "     Voulez-vous néanmoins fermer 'Zephrune' ?")
                    .arg(station);
        } else {
            request.title = QStringLiteral("IMPORTANT WARNING");
            request.text =
                QStringLiteral("     To determine the harmonic constituents of the tide in %1, "
                               "an automatic monitoring of water height is under way.\n\n"
                               "     This process will be interrupted if you close the "
                               "software.\n\n"
                               "     Do you want to stop the execution of 'Zephrune' anyway ?")
                    .arg(station);
        }
        // The system may have ended the program while the question waited.
        if (m_services.messages.show(request) != MessageAnswer::Yes || m_exitChainRunning) {
            return;
        }
    }
    beginEnd();
    m_exitHelpCloseTimer->start();
}

void MainWindow::endAtSystemRequest() {
    // From now on, also within a chain that Quit began, a failure is told on the log.
    m_state.endAskedBySystem = true;
    if (m_programEnding || m_exitChainRunning) {
        return;
    }
    beginEnd();
    m_exitHelpCloseTimer->start();
}

void MainWindow::closeHelpBeforeExit() {
    // The help window is closed through the object that owns it, never by a keystroke sent to
    // whatever window is active.
    m_services.help.closeAll();
    m_exitEndTimer->start();
}

void MainWindow::endProgram() {
    beginEnd();
    // The dialogs, messages, clocks and choosers the windows run are ended first, the innermost
    // first; the windows are told and closed once every one of those loops has returned.
    m_endWaitsForLoops = true;
    endNestedLoops(this, [this] {
        m_endWaitsForLoops = false;
        setProgramEnding(true);
        announceOwnerClosing();
        close();
        emit m_shellSide->programEnded();
    });
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        m_services.help.openTopic(kHelpTopic);
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_programEnding) {
        event->accept();
        return;
    }
    event->ignore();
    shutdown();
}

} // namespace zephrune
