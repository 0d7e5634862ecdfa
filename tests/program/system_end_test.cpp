// A shutdown, a logout or Ctrl+C (SIGTERM, SIGHUP, SIGINT) ends the program as its Quit command
// does, never at once: the program itself, started as a user starts it, ends with status 0 and its
// data folder's lock given back; and in the main window with every area installed, an automatic
// recording whose last observation could not be written yet writes it before the program ends.
#include "app/main_window.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/observation_file.h"
#include "data/preferences.h"
#include "data/sounder_settings.h"
#include "observations/recording_window.h"
#include "observations/sounder_link.h"
#include "platform/printer_setup.h"
#include "platform/recording_printer_backend.h"
#include "platform/serial_port.h"
#include "platform/termination_signals.h"
#include "program/program_wiring.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/pseudo_terminal.h"
#include "support/system_requests.h"
#include "ui/scripted_services.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace zephrune {
namespace system_end_test {
namespace {

TEST(SystemEnd, TheProgramEndsOnTermHangUpAndInterruptAsQuitDoes) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        QTemporaryDir top;
        ASSERT_TRUE(top.isValid());
        const QString data = top.filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(data));
        testing::writeFile(data + QStringLiteral("/Language.dat"), "Anglais ");
        const QString lock = data + QStringLiteral("/.zephrune-lock");

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TMPDIR"), top.path());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ZEPHRUNE_EXECUTABLE), {QStringLiteral("--data-dir"), data});
        ASSERT_TRUE(program.waitForStarted(30000));
        // The lock is taken once the program listens to the system: from then on, whenever the
        // signal comes (during the start or after), it ends the program as Quit does.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(lock); }, 60000));
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signalNumber), 0);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(lock));
    }
}

// One sounding of 4.0 m below the transducer (DBT), as the sounder repeats it.
constexpr char kDepthSentence[] = "$SDDBT,13.1,f,4.0,M,2.2,F*31\r\n";
constexpr char kEarlierLine[] = "\n### 05 : 03 : 2007 : 08h : 00m : 00s : +001.00m";
// The one the recording takes at 09:05:07 (zone 0): 4.0 m read, offset -0.5 m.
constexpr char kRecordedLine[] = "\n### 05 : 03 : 2007 : 09h : 05m : 07s : +003.50m";

TEST(SystemEnd, ARecordingWritesItsHeldBackLineBeforeTheProgramEnds) {
    QTemporaryDir data;
    QTemporaryDir stations;
    testing::PseudoTerminal line;
    ASSERT_TRUE(data.isValid() && stations.isValid() && line.ok());
    AppState state;
    state.paths = DataPaths::under(data.path());
    state.paths.portsFolder = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR) + "/Ports";
    state.preferences = defaultPreferences(state.paths);
    state.language = Language::English;
    state.preferences.tideGaugeSounderOffset = -0.5f;
    ApplyColourScheme(state.colours, 0.0f);
    state.tideGaugeFolder = {"/", stations.path().toStdString(), "Houat"};
    const QByteArray header = *ObservationHeaderBytes(StationHeader{QStringLiteral("Houat")});
    const QString station = stations.filePath(QStringLiteral("Houat.txt"));
    testing::writeFile(station, header + kEarlierLine);
    ScriptedServices scripted;
    scripted.clock.setUtc(QDateTime(QDate(2007, 3, 5), QTime(9, 5, 7), Qt::UTC));
    RecordingPrinterBackend printer;
    printer.setPrinters({QStringLiteral("PDF")}, QStringLiteral("PDF"));
    ScriptedPrinterSetup printers;
    printers.printers = {QStringLiteral("PDF")};
    SounderSettingsFile settings;
    settings.current.device = line.device();
    ASSERT_TRUE(WriteSounderSettings(SounderSettingsPaths::in(data.path()), settings).ok());
    const SounderLink::PortMaker serialPort = [] { return std::make_unique<QtSerialPort>(); };
    SounderLink sounder(SounderSettingsPaths::in(data.path()), serialPort);
    sounder.setIntervals({50, 20, 1000});
    QTimer sounding;
    QObject::connect(&sounding, &QTimer::timeout, &sounding, [&] { line.send(kDepthSentence); });
    sounding.start(30);

    // The joint the program's system-end wiring makes once the main window is there. The
    // request leaves its handler that does nothing, which goes with the test.
    const testing::SystemRequestsRestored restored;
    TerminationSignals systemRequests;
    ASSERT_TRUE(systemRequests.installed());
    auto window = std::make_unique<MainWindow>(state, scripted.services());
    InstalledProgram installed =
        installProgram(*window, state, scripted.services(),
                       {printer, printers, sounder, serialPort, [] { return QStringList(); }});
    QObject::connect(&systemRequests, &TerminationSignals::requested, window.get(),
                     &MainWindow::endAtSystemRequest);
    systemRequests.listen();
    window->shellState().tideGaugeFiles = {QStringLiteral("Houat")};
    window->show();

    window->menuEntry(QStringLiteral("SondeAutomatique"))->trigger();
    auto* recording = window->findChild<RecordingWindow*>();
    ASSERT_NE(recording, nullptr);
    scripted.messages.queue(MessageAnswer::Yes); // the offset question: -0.50 m kept
    recording->startOrStop();
    ASSERT_TRUE(recording->recording());
    {
        // The disk takes no more byte (full): the observation is held back, and told.
        const testing::FileSizeLimit full(QFileInfo(station).size());
        ASSERT_TRUE(full.active());
        recording->recordingTick();
    }
    ASSERT_EQ(recording->controller().pendingCount(), 1);
    scripted.messages.clear();

    QSignalSpy ended(&window->shell(), &WindowShell::programEnded);
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(ended.wait(10000));
    // No question: nobody may be there to answer it at a shutdown.
    EXPECT_TRUE(scripted.messages.requests().empty());
    QFile file(station);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), header + kEarlierLine + kRecordedLine);
    // As the program goes: the installed areas, then the main window.
    installed.portLists.reset();
    window.reset();
}

} // namespace
} // namespace system_end_test
} // namespace zephrune
