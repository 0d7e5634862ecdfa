// The real main window going while windows of the program still work: an automatic recording
// reading the echo sounder on a serial line (a pseudo-terminal pair), and the echo sounder display
// holding that line. The program is quit through the exit chain, or the main window is destroyed
// without it; either way the windows are stopped before the main window's records go, and the
// observation file holds every line, whole.
#include "app/main_window.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/observation_file.h"
#include "data/preferences.h"
#include "data/sounder_settings.h"
#include "observations/recording_window.h"
#include "observations/sounder_display.h"
#include "observations/sounder_link.h"
#include "platform/message_service.h"
#include "platform/printer_setup.h"
#include "platform/recording_printer_backend.h"
#include "platform/serial_port.h"
#include "program/program_wiring.h"
#include "support/files.h"
#include "support/pseudo_terminal.h"
#include "ui/scripted_services.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace zephrune {
namespace {

// One sounding of 4.0 m below the transducer (DBT), as the sounder repeats it.
constexpr char kDepthSentence[] = "$SDDBT,13.1,f,4.0,M,2.2,F*31\r\n";
// The observation the station file holds before the recording starts.
constexpr char kEarlierLine[] = "\n### 05 : 03 : 2007 : 08h : 00m : 00s : +001.00m";
// The one the recording adds at 09:05:07 (zone 0): 4.0 m read, offset -0.5 m.
constexpr char kRecordedLine[] = "\n### 05 : 03 : 2007 : 09h : 05m : 07s : +003.50m";

class OwnerClosingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(stations.isValid());
        ASSERT_TRUE(line.ok());
        state.paths = DataPaths::under(data.path());
        state.paths.portsFolder = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR) + "/Ports";
        state.preferences = defaultPreferences(state.paths);
        state.language = Language::English;
        state.preferences.tideGaugeSounderOffset = -0.5f;
        ApplyColourScheme(state.colours, 0.0f);
        state.tideGaugeFolder = {"/", stations.path().toStdString(), "Houat"};
        headerBytes = *ObservationHeaderBytes(StationHeader{QStringLiteral("Houat")});
        testing::writeFile(stationPath(), headerBytes + kEarlierLine);
        scripted.clock.setUtc(QDateTime(QDate(2007, 3, 5), QTime(9, 5, 7), Qt::UTC));
        printer.setPrinters({QStringLiteral("PDF")}, QStringLiteral("PDF"));
        printers.printers = {QStringLiteral("PDF")};

        SounderSettingsFile settings;
        settings.current.device = line.device();
        ASSERT_TRUE(WriteSounderSettings(SounderSettingsPaths::in(data.path()), settings).ok());
        sounder = std::make_unique<SounderLink>(SounderSettingsPaths::in(data.path()), serialPort);
        sounder->setIntervals({50, 20, 1000});
        // The sounder sends its sentence again and again, as a real one does.
        QObject::connect(&sounding, &QTimer::timeout, &sounding,
                         [this] { line.send(kDepthSentence); });
        sounding.start(30);
    }

    void TearDown() override { destroyMainWindow(); }

    // The program's main window with every area installed, shown, its station list filled.
    void makeMainWindow() {
        window = std::make_unique<MainWindow>(state, scripted.services());
        installed = std::make_unique<InstalledProgram>(installProgram(
            *window, state, scripted.services(),
            {printer, printers, *sounder, serialPort, [] { return QStringList(); }}));
        window->shellState().tideGaugeFiles = {QStringLiteral("Houat")};
        window->show();
    }

    QString stationPath() const {
        return QDir(stations.path()).filePath(QStringLiteral("Houat.txt"));
    }

    // The recording window, opened from its menu entry and recording the station's first
    // observation of this run.
    RecordingWindow* startRecording() {
        window->menuEntry(QStringLiteral("SondeAutomatique"))->trigger();
        auto* recording = window->findChild<RecordingWindow*>();
        EXPECT_NE(recording, nullptr);
        if (recording == nullptr) {
            return nullptr;
        }
        EXPECT_EQ(recording->findChild<QComboBox*>(QStringLiteral("Combo1"))->currentText(),
                  QStringLiteral("Houat"));
        // The offset question: Yes keeps -0.50 m.
        scripted.messages.queue(MessageAnswer::Yes);
        recording->startOrStop();
        EXPECT_TRUE(recording->recording());
        EXPECT_TRUE(window->shellState().monitoringActive);
        recording->recordingTick();
        EXPECT_EQ(recording->controller().writtenCount(), 2);
        return recording;
    }

    void destroyMainWindow() {
        installed.reset();
        window.reset();
    }

    QByteArray stationBytes() const {
        QFile file(stationPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    SounderLink::PortMaker serialPort = [] { return std::make_unique<QtSerialPort>(); };
    QTemporaryDir data;
    QTemporaryDir stations;
    testing::PseudoTerminal line;
    QByteArray headerBytes;
    AppState state;
    ScriptedServices scripted;
    RecordingPrinterBackend printer;
    ScriptedPrinterSetup printers;
    std::unique_ptr<SounderLink> sounder;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<InstalledProgram> installed;
    QTimer sounding;
};

// Quit answered Yes, the close box answered Yes, or the main window destroyed with no exit chain:
// when the main window tells that it goes, the recording has stopped and the shell's records say
// so; the main window then goes with its children without touching anything destroyed, and the
// station file is its two observations, whole.
TEST_F(OwnerClosingTest, TheRecordingStopsBeforeTheMainWindowGoes) {
    enum class End { QuitCommand, CloseBox, Destroyed };
    const struct {
        const char* what;
        End end;
    } cases[] = {
        {"Quit", End::QuitCommand}, {"close box", End::CloseBox}, {"destroyed", End::Destroyed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeMainWindow();
        RecordingWindow* recording = startRecording();
        ASSERT_NE(recording, nullptr);
        const QPointer<RecordingWindow> guard(recording);

        // Seen at the moment the main window announces that it goes, after the recording's owner.
        int announced = 0;
        bool stillRecording = true;
        bool monitoringShown = true;
        QString monitoredName = QStringLiteral("<not seen>");
        MainWindow* owner = window.get();
        QObject::connect(&window->shell(), &WindowShell::ownerClosing, [&, owner] {
            ++announced;
            stillRecording = guard && guard->recording();
            monitoringShown = owner->shellState().monitoringActive;
            monitoredName = owner->shellState().monitoredStationName;
        });

        if (c.end != End::Destroyed) {
            QSignalSpy ended(&window->shell(), &WindowShell::programEnded);
            scripted.messages.clear();
            scripted.messages.queue(MessageAnswer::Yes); // "stop the execution anyway?"
            if (c.end == End::QuitCommand) {
                window->menuEntry(QStringLiteral("Fin"))->trigger();
            } else {
                EXPECT_FALSE(window->close());
            }
            ASSERT_TRUE(ended.wait(3000));
            ASSERT_EQ(scripted.messages.requests().size(), 1u);
            EXPECT_EQ(scripted.messages.requests()[0].title, QStringLiteral("IMPORTANT WARNING"));
            EXPECT_EQ(announced, 1);
            ASSERT_FALSE(guard.isNull());
            EXPECT_FALSE(guard->recording());
        }
        destroyMainWindow();

        EXPECT_EQ(announced, 1);
        EXPECT_FALSE(stillRecording);
        EXPECT_FALSE(monitoringShown);
        EXPECT_EQ(monitoredName, QString());
        EXPECT_TRUE(guard.isNull());
        EXPECT_EQ(stationBytes(), headerBytes + kEarlierLine + kRecordedLine);
        const auto content = ReadObservationFile(stationPath());
        ASSERT_TRUE(content.ok());
        EXPECT_EQ(content->scan.observations.size(), 2u);
        EXPECT_EQ(content->scan.refusedCount, 0);
        // The next case starts again from the same station file.
        testing::writeFile(stationPath(), headerBytes + kEarlierLine);
        scripted.messages.clear();
    }
}

// The echo sounder display reading the line gives it back to the one-shot reader when the main
// window goes: the reader then reads the sounder itself instead of waiting for a display that is
// no more.
TEST_F(OwnerClosingTest, TheSounderDisplayGivesTheLineBackBeforeTheMainWindowGoes) {
    sounding.stop();
    makeMainWindow();
    window->menuEntry(QStringLiteral("Neumeua"))->trigger();
    auto* display = window->findChild<SounderDisplayWindow*>();
    ASSERT_NE(display, nullptr);
    auto* devices = display->findChild<QComboBox*>(QStringLiteral("Combo1"));
    ASSERT_TRUE(QTest::qWaitFor([devices] { return devices->count() > 0; }, 3000));
    display->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    ASSERT_TRUE(display->reading());
    EXPECT_TRUE(sounder->displayReading());

    destroyMainWindow();
    EXPECT_FALSE(sounder->displayReading());
    sounding.start(30);
    const std::optional<float> depth = sounder->readDepth(nullptr);
    ASSERT_TRUE(depth.has_value());
    EXPECT_FLOAT_EQ(*depth, 4.0f);
}

} // namespace
} // namespace zephrune
