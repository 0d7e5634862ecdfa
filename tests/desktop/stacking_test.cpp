// Which window stands in front of which, as the window manager stacks them. Offscreen there is no
// window manager and no stacking, so these tests run on the X display of the environment and skip
// without one. They read the stack the window manager announces on the root window
// (_NET_CLIENT_LIST_STACKING, through xprop), and wait for it to settle: no fixed sleep.
//
// To run them by hand: Xvfb :99 & DISPLAY=:99 openbox & DISPLAY=:99 ctest -R Stacking
#include "calculators/calendar_picker.h"
#include "calculators/sill_calculator_window.h"
#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/colour_scheme.h"
#include "data/observation_file.h"
#include "data/port_database.h"
#include "data/sounder_settings.h"
#include "desktop/window_manager_check.h"
#include "engine/calendar.h"
#include "observations/recording_window.h"
#include "observations/sounder_link.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/help_window.h"
#include "platform/qt_help_service.h"
#include "platform/qt_message_service.h"
#include "platform/serial_port.h"
#include "ports/port_form.h"
#include "streams/atlas_viewer_window.h"
#include "support/files.h"
#include "support/port_form_fixture.h"
#include "support/pseudo_terminal.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"
#include "ui/shell_state.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace zephrune {
namespace {

constexpr int kSettleMs = 5000;

QString rootProperty(const char* name) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(name)});
    if (!xprop.waitForFinished(5000)) {
        return QString();
    }
    return QString::fromLatin1(xprop.readAllStandardOutput());
}

// The managed windows, from the bottom of the stack to the top.
std::vector<WId> stackingOrder() {
    std::vector<WId> order;
    const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    auto it = id.globalMatch(rootProperty("_NET_CLIENT_LIST_STACKING"));
    while (it.hasNext()) {
        order.push_back(static_cast<WId>(it.next().captured().toULongLong(nullptr, 16)));
    }
    return order;
}

// True when the window manager stacks `upper` above `lower`.
bool stackedAbove(QWidget* upper, QWidget* lower) {
    const std::vector<WId> order = stackingOrder();
    const auto a = std::find(order.begin(), order.end(), upper->window()->winId());
    const auto b = std::find(order.begin(), order.end(), lower->window()->winId());
    return a != order.end() && b != order.end() && a > b;
}

bool settlesAbove(QWidget* upper, QWidget* lower) {
    return QTest::qWaitFor([&] { return stackedAbove(upper, lower); }, kSettleMs);
}

// Waits until the window manager has dealt with everything asked of it so far: a probe window
// mapped now is listed once the window manager has handled the events sent before it.
bool windowManagerCaughtUp() {
    QWidget probe(nullptr, Qt::Window);
    probe.setAttribute(Qt::WA_ShowWithoutActivating);
    probe.setGeometry(0, 0, 20, 20);
    probe.show();
    const WId id = probe.winId();
    return QTest::qWaitFor(
        [id] {
            const std::vector<WId> order = stackingOrder();
            return std::find(order.begin(), order.end(), id) != order.end();
        },
        kSettleMs);
}

double dateOf(int year, int month, int day) {
    CalendarState date;
    date.DateYear = year;
    date.DateMonth = month;
    date.DateDay = day;
    return DateToJulianDay(date);
}

class Stacking : public testing::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        state.paths = DataPaths::under(folder.path());
        QDir().mkpath(state.paths.portsFolder);
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        applyUserColours(state.colours, state.preferences);
        mainWindow.setWindowTitle(QStringLiteral("Zephrune"));
        mainWindow.setGeometry(100, 100, 900, 650);
        mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    }

    WindowServices servicesWith(MessageService& messages, HelpService& help) {
        return {messages,
                help,
                scripted.clock,
                scripted.clipboard,
                scripted.passwordPrompt,
                scripted.colourChooser,
                [this](QDialog& dialog) { return runner ? runner(dialog) : dialog.exec(); }};
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    QWidget mainWindow;
    std::function<int(QDialog&)> runner;
};

// The sill window opens the main window's calendar (Change) and then, for an end before the
// start, a message: throughout, the sill window stays above the main window, and each of them
// above the sill window, which never falls behind the main window.
TEST_F(Stacking, ASillWindowStaysAboveTheMainWindowWhileItsCalendarAndMessageShow) {
    testing::useTestPort(state, testing::TestPortKind::M2Only);
    QtMessageService messages(&mainWindow);
    const WindowServices services = servicesWith(messages, scripted.help);
    auto* calendar = new CalendarPicker(state, CalendarPickerKind::Seuil, services, &mainWindow);
    auto* sill = new SillCalculatorWindow(state, services, &mainWindow);
    sill->setCalendar(calendar);
    sill->startPeriod(dateOf(2026, 6, 21));
    sill->show();
    sill->raise();
    sill->activateWindow();
    sill->activate();
    ASSERT_TRUE(settlesAbove(sill, &mainWindow));

    struct Seen {
        bool dialogInFront = false;
        bool sillAboveMain = false;
    };
    std::vector<Seen> seen;
    const auto look = [&](QWidget* dialog) {
        Seen now;
        now.dialogInFront = settlesAbove(dialog, sill);
        now.sillAboveMain = stackedAbove(sill, &mainWindow);
        seen.push_back(now);
    };
    runner = [&](QDialog& dialog) {
        // A day before the start: the end-before-start message comes after the calendar.
        calendar->setInstanceDate(dateOf(2026, 6, 18));
        QTimer::singleShot(0, &dialog, [&] {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            look(&dialog);
            // The message comes once the calendar has closed: looked for at each turn of the
            // event loop until it shows.
            auto* watch = new QTimer(sill);
            QObject::connect(watch, &QTimer::timeout, sill, [&, watch] {
                auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (box == nullptr || box == calendar || !box->isVisible()) {
                    return;
                }
                watch->stop();
                watch->deleteLater();
                look(box);
                box->accept();
            });
            watch->start(0);
            dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        });
        return dialog.exec();
    };
    sill->chooseEnd();
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.dialogInFront);
        EXPECT_TRUE(s.sillAboveMain);
    }
    EXPECT_TRUE(settlesAbove(sill, &mainWindow));
    delete sill;
    delete calendar;
}

// F1 in the port form, and a message box's Help button, open help in front of the modal window
// that asks for it, never behind the port form.
TEST_F(Stacking, HelpOpensInFrontOfTheModalWindowThatAsksForIt) {
    QtHelpService help({QtHelpService::builtBookFolder()}, Language::English);
    QtMessageService messages(&mainWindow, [&help](int topic) { help.openTopic(topic); });
    const Language language = state.language;
    testing::writePortFormFixture(state);
    state.language = language;
    state.preferences.activePortIndex = 1;
    const WindowServices services = servicesWith(messages, help);

    PortForm form(state, services, PortFormMode::Create, {}, &mainWindow);
    bool helpInFrontOfTheForm = false;
    QTimer::singleShot(0, &form, [&] {
        // What F1 does (the key itself is tested offscreen).
        if (QTest::qWaitForWindowExposed(&form)) {
            form.findChild<HelpKey*>()->trigger();
        }
        if (help.window() != nullptr) {
            helpInFrontOfTheForm = settlesAbove(help.window(), &form);
        }
        form.reject();
    });
    form.exec();
    EXPECT_TRUE(helpInFrontOfTheForm);
    help.closeAll();

    MessageRequest request;
    request.title = QStringLiteral("Zephrune");
    request.text = QStringLiteral("The end date for calculation must be subsequent to the start "
                                  "date.");
    request.helpTopic = kHelpTopicSill;
    bool helpInFrontOfTheBox = false;
    QTimer::singleShot(0, &mainWindow, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (box == nullptr || !QTest::qWaitForWindowExposed(box)) {
            return;
        }
        auto* buttons = box->findChild<QDialogButtonBox*>();
        buttons->button(QDialogButtonBox::Help)->click();
        if (help.window() != nullptr) {
            helpInFrontOfTheBox = settlesAbove(help.window(), box);
        }
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    messages.show(request);
    EXPECT_TRUE(helpInFrontOfTheBox);
    help.closeAll();
}

// A tick of the recording window reads the echo sounder in a local event loop: the window stays
// above the main window through it, and after it: right after Start too.
TEST_F(Stacking, TheRecordingWindowStaysAboveTheMainWindowThroughATickThatReadsTheSounder) {
    testing::PseudoTerminal line;
    ASSERT_TRUE(line.ok());
    const SounderSettingsPaths paths = SounderSettingsPaths::in(folder.path());
    SounderSettingsFile settings;
    settings.current.device = line.device();
    ASSERT_TRUE(WriteSounderSettings(paths, settings).ok());
    SounderLink sounder(paths, [] { return std::make_unique<QtSerialPort>(); });
    sounder.setIntervals({20, 20, 3000});

    QTemporaryDir stations;
    const QString station = QDir(stations.path()).filePath(QStringLiteral("Houat.txt"));
    testing::writeFile(station, *ObservationHeaderBytes(StationHeader{QStringLiteral("Houat")}));
    {
        QFile file(station);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n### 05 : 03 : 2007 : 08h : 00m : 00s : +001.00m");
    }
    state.tideGaugeFolder = {"/", stations.path().toStdString(), "Houat"};
    state.preferences.tideGaugeSounderOffset = -0.5f;
    ShellState shellState;
    shellState.tideGaugeFiles = {QStringLiteral("Houat")};
    scripted.clock.setUtc(QDateTime(QDate(2007, 3, 5), QTime(9, 5, 7), Qt::UTC));

    QtMessageService messages(&mainWindow);
    const WindowServices services = servicesWith(messages, scripted.help);
    auto* window = new RecordingWindow(
        state, shellState, services, sounder, [](QWidget*) { return false; }, &mainWindow);
    window->show();
    window->raise();
    window->activateWindow();
    window->activate();
    ASSERT_TRUE(settlesAbove(window, &mainWindow));

    // The start question, answered Yes (keep the offset) once it shows.
    QTimer::singleShot(0, window, [] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (box != nullptr && QTest::qWaitForWindowExposed(box)) {
            box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Yes)->click();
        }
    });
    window->startOrStop();
    ASSERT_TRUE(window->recording());
    ASSERT_TRUE(windowManagerCaughtUp());
    EXPECT_TRUE(stackedAbove(window, &mainWindow));

    // The sounder answers while the tick waits for it.
    QTimer sending;
    QObject::connect(&sending, &QTimer::timeout, &sending,
                     [&line] { line.send("$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n"); });
    sending.start(20);
    window->recordingTick();
    sending.stop();
    EXPECT_TRUE(window->controller().text().contains(QStringLiteral("+003.20m")));
    ASSERT_TRUE(windowManagerCaughtUp());
    EXPECT_TRUE(stackedAbove(window, &mainWindow));
    delete window;
}

// The viewer of an atlas whose reference port has a mixed tide asks first whether to go on; once
// the question is answered Yes, the viewer stands in front of the main window, as for any other
// port, never behind the main window.
TEST_F(Stacking, TheAtlasViewerOfAMixedTidePortOpensAboveTheMainWindow) {
    const QString shipped = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR);
    const QString root = folder.filePath(QStringLiteral("Tidal Stream Maps"));
    const QString sample = QStringLiteral("/Brest (sample)");
    ASSERT_TRUE(QDir().mkpath(root + sample));
    QDirIterator charts(shipped + QStringLiteral("/Tidal Stream Maps") + sample, QDir::Files);
    while (charts.hasNext()) {
        charts.next();
        ASSERT_TRUE(QFile::copy(charts.filePath(), root + sample + "/" + charts.fileName()));
    }
    // The sample atlas with Seattle (diurnal and semidiurnal constituents of like size) for port.
    ASSERT_TRUE(writeAtlasCatalogue(
                    root, {{sample.mid(1), QStringLiteral("Seattle, Puget Sound, Washington")}})
                    .ok());
    state.paths.portsFolder = shipped + QStringLiteral("/Ports");
    const auto list = LoadPortList(state.paths.portsFolder);
    ASSERT_TRUE(list.ok());
    state.portList = list->list;
    state.preferences.streamAtlasFolder = root.toStdString();

    ScriptedShell shell(state);
    QWidget* owner = shell.owner();
    owner->setWindowTitle(QStringLiteral("Zephrune"));
    owner->setGeometry(150, 150, 900, 650);
    owner->show();
    owner->raise();
    owner->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner));
    ASSERT_TRUE(settlesAbove(owner, &mainWindow));
    QtMessageService messages(owner);
    const WindowServices services = servicesWith(messages, scripted.help);
    installAtlasViewer(shell, state, services,
                       [](double, float, QWidget*) { return std::optional<double>(); });

    // The question, answered Yes once it shows.
    bool asked = false;
    auto* watch = new QTimer(owner);
    QObject::connect(watch, &QTimer::timeout, owner, [&asked, watch] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || !QTest::qWaitForWindowExposed(box)) {
            return;
        }
        watch->stop();
        asked = true;
        box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Yes)->click();
    });
    watch->start(0);
    shell.atlasViewerOpener()(sample.mid(1));
    watch->stop();
    ASSERT_TRUE(asked);
    auto* viewer = owner->findChild<AtlasViewerWindow*>(QStringLiteral("CourantsDeMaree"));
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->isShowingAtlas());
    ASSERT_TRUE(windowManagerCaughtUp());
    EXPECT_TRUE(stackedAbove(viewer, owner));
    viewer->close();
}

// The help window opens with its title bar on the screen, as the window manager frames it: on a
// screen barely taller than the window (1024 x 600: `Xvfb :99 -screen 0 1024x600x24`) a window
// whose inside stood where its frame was placed had its title bar above the screen's top.
TEST_F(Stacking, TheHelpWindowOpensWithItsTitleBarOnTheScreen) {
    QtHelpService help({QtHelpService::builtBookFolder()}, Language::English);
    help.openTopic(kHelpTopicPrinterTest);
    HelpWindow* window = help.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(windowManagerCaughtUp());
    ASSERT_TRUE(QTest::qWaitFor(
        [window] { return window->frameGeometry().top() < window->geometry().top(); }, kSettleMs))
        << "the window manager draws no title bar";
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_GE(frame.top(), available.top()) << frame.top() << " above " << available.top();
    EXPECT_GE(frame.left(), available.left());
    if (frame.height() <= available.height()) {
        EXPECT_LE(frame.bottom(), available.bottom());
    }
    help.closeAll();
}

} // namespace
} // namespace zephrune
