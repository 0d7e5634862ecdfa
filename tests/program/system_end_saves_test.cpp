// What the exit chain saves (a sill height, an anchoring duration or a water-height duration that
// waits for its calculation, the automatic recording's held-back observation), each failing on a
// full disk: at an end the system asks for (SIGTERM, SIGHUP, SIGINT, through the program's own
// wiring), the end never waits on a message: the program ends at once, no message box opens, the
// file stays whole and as it was, and the failure goes to the program's log (its standard error).
// Quit begins the end as well: from then on nobody is asked or told anything in a box, and a
// request of the system that comes after it changes nothing.
#include "app/main_window.h"
#include "app/splash_window.h"
#include "app/system_end_wiring.h"
#include "calculators/anchoring_window.h"
#include "calculators/calendar_picker.h"
#include "calculators/height_table_window.h"
#include "calculators/sill_calculator_window.h"
#include "data/app_state.h"
#include "data/data_folder.h"
#include "data/observation_file.h"
#include "data/preferences.h"
#include "observations/recording_window.h"
#include "platform/qt_message_service.h"
#include "platform/serial_port.h"
#include "platform/termination_signals.h"
#include "support/case_name.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/sanitizer_sweep.h"
#include "support/scripted_program.h"
#include "support/system_requests.h"
#include "ui/scripted_services.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

namespace zephrune {
namespace {
namespace system_end_saves {

// The bound on the end's wait: its rule for the ordinary build, scaled for the sanitizers.
constexpr int kWaitMs = testing::programTimeBoundMs(10000);

// The message service of the run: the scripted one while the test sets the run up, then the real
// message boxes of the program (modal dialogs in their own event loop) for the end.
class SetUpThenRealMessages : public MessageService {
public:
    explicit SetUpThenRealMessages(ScriptedMessageService& scripted) : m_scripted(scripted) {}
    MessageAnswer ask(const MessageRequest& request) override {
        return m_real ? m_boxes.show(request) : m_scripted.show(request);
    }
    void useRealBoxes() { m_real = true; }

private:
    ScriptedMessageService& m_scripted;
    QtMessageService m_boxes;
    bool m_real = false;
};

// The texts of every modal window met, from a timer that runs in every event loop, nested ones
// included. A question whose Yes goes on (the recording's question at Quit) is answered Yes; any
// other window is left as `answer` says: by default with Escape (rejected), as soon as it is seen.
class ModalWatcher {
public:
    ModalWatcher() {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { look(); });
        m_timer.start(0);
    }
    // What to do with a window seen; gives true when the window is dealt with (left open).
    std::function<bool(QWidget*)> answer;
    QStringList texts;

private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || m_seen == modal) {
            return;
        }
        m_seen = modal;
        QString text;
        for (const QLabel* label : modal->findChildren<QLabel*>()) {
            text += label->text() + QLatin1Char('\n');
        }
        texts.append(text);
        if (answer && answer(modal)) {
            return;
        }
        for (QPushButton* button : modal->findChildren<QPushButton*>()) {
            if (button->text().remove(QLatin1Char('&')) == QStringLiteral("Yes")) {
                button->click();
                return;
            }
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }

    QTimer m_timer;
    QPointer<QWidget> m_seen;
};

// What Qt and the program write to their log (qWarning and the like), while the object lives.
class LogCapture {
public:
    LogCapture() {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                               const QString& text) { s_lines->append(text); });
    }
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const QStringList& lines() const { return m_lines; }

private:
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

enum class Save { SillHeight, AnchoringDuration, WaterHeightDuration, HeldBackObservation };
enum class Ending { Term, HangUp, Interrupt, Quit };

const char* saveName(Save save) {
    switch (save) {
    case Save::SillHeight:
        return "a sill height";
    case Save::AnchoringDuration:
        return "an anchoring duration";
    case Save::WaterHeightDuration:
        return "a water-height duration";
    case Save::HeldBackObservation:
        return "a held-back observation";
    }
    return "?";
}

const char* endingName(Ending ending) {
    switch (ending) {
    case Ending::Term:
        return "SIGTERM";
    case Ending::HangUp:
        return "SIGHUP";
    case Ending::Interrupt:
        return "SIGINT";
    case Ending::Quit:
        return "Quit";
    }
    return "?";
}

// One sounding of 4.0 m below the transducer (DBT), as the sounder sends it.
constexpr char kDepthSentence[] = "$SDDBT,13.1,f,4.0,M,2.2,F*31\r\n";

// The whole program on a data folder filled from the shipped data, in English, with the scripted
// services (the real message boxes once `end` begins), an observation folder with one station and
// an echo sounder that sends a depth; the program's system-end wiring listens to the system's
// requests. Brest is the active port.
class ProgramAtItsEnd : public testing::ScriptedProgram {
public:
    ProgramAtItsEnd() : messages(scripted.messages) {
        EXPECT_TRUE(stations.isValid());
        prepareShippedStart(QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR), Language::English);
        // The first start is over; the echo sounder's offset is set (-0.50 m).
        PreferencesState preferences = defaultPreferences(state.paths);
        preferences.firstRunPending = false;
        preferences.tideGaugeSounderOffset = -0.5f;
        EXPECT_TRUE(SavePreferences(state.paths, preferences).ok());
        station = stations.filePath(QStringLiteral("Houat.txt"));
        testing::writeFile(station,
                           *ObservationHeaderBytes(StationHeader{QStringLiteral("Houat")}) +
                               "\n### 05 : 03 : 2007 : 08h : 00m : 00s : +001.00m");
        EXPECT_TRUE(
            SaveTideGaugeFolder(state.paths, {"/", stations.path().toStdString(), "Houat"}).ok());
        makeSerialPort = [] {
            auto port = std::make_unique<ScriptedSerialPort>();
            port->queue(kDepthSentence);
            return port;
        };
        start();
        systemEnd.handOver(*window);
        installed->portLists->onPortListActivated(listedPortNamed("Brest"));
        EXPECT_EQ(state.activePort.port.name, "Brest");
    }

    // The program goes before the wiring and the test process's loops and signals come back.
    ~ProgramAtItsEnd() override { destroyMainWindow(); }

    WindowServices windowServices() override { return scripted.servicesWith(messages); }

    // Makes `save` wait: a choice whose calculation waits, or an observation held back by a full
    // disk. False when it could not be made to wait.
    bool makeWaiting(Save save) {
        switch (save) {
        case Save::SillHeight: {
            window->menuEntry(QStringLiteral("Seuil"))->trigger();
            auto* sill = window->findChild<SillCalculatorWindow*>();
            if (sill == nullptr) {
                return false;
            }
            auto* heights = sill->findChild<QComboBox*>(QStringLiteral("Combo1"));
            heights->setCurrentIndex(heights->findText(QStringLiteral("  3.00  m")));
            return sill->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive();
        }
        case Save::AnchoringDuration: {
            window->menuEntry(QStringLiteral("Mouillage"))->trigger();
            auto* anchoring = window->findChild<AnchoringWindow*>();
            if (anchoring == nullptr) {
                return false;
            }
            anchoring->chooseDays(5);
            return anchoring->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive();
        }
        case Save::WaterHeightDuration: {
            window->menuEntry(QStringLiteral("HauteurALHeure"))->trigger();
            auto* table = window->findChild<HeightTableWindow*>();
            if (table == nullptr) {
                return false;
            }
            table->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(48);
            return table->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive();
        }
        case Save::HeldBackObservation: {
            window->menuEntry(QStringLiteral("SondeAutomatique"))->trigger();
            auto* recording = window->findChild<RecordingWindow*>();
            if (recording == nullptr) {
                return false;
            }
            scripted.messages.queue(MessageAnswer::Yes); // the sounder's offset is kept
            recording->startOrStop();
            {
                const testing::FileSizeLimit full(QFileInfo(station).size());
                recording->recordingTick();
            }
            scripted.messages.clear();
            return recording->recording() && recording->controller().pendingCount() == 1;
        }
        }
        return false;
    }

    // The folder of the file `save` writes.
    QString folderOf(Save save) const {
        switch (save) {
        case Save::SillHeight:
            return state.paths.portsFolder;
        case Save::AnchoringDuration:
        case Save::WaterHeightDuration:
            return QFileInfo(preferencesPath(state.paths)).absolutePath();
        case Save::HeldBackObservation:
            return stations.path();
        }
        return {};
    }

    // The end as `ending` begins it, on a full disk; gives whether the exit chain came to its end.
    bool end(Ending ending) {
        messages.useRealBoxes();
        QSignalSpy ended(&window->shell(), &WindowShell::programEnded);
        const testing::FileSizeLimit full(0);
        EXPECT_TRUE(full.active());
        switch (ending) {
        case Ending::Term:
            EXPECT_EQ(::raise(SIGTERM), 0);
            break;
        case Ending::HangUp:
            EXPECT_EQ(::raise(SIGHUP), 0);
            break;
        case Ending::Interrupt:
            EXPECT_EQ(::raise(SIGINT), 0);
            break;
        case Ending::Quit:
            window->menuEntry(QStringLiteral("Fin"))->trigger();
            break;
        }
        return ended.count() > 0 || ended.wait(kWaitMs);
    }

    const testing::SystemRequestsRestored restored;
    QTemporaryDir stations;
    QString station;
    SetUpThenRealMessages messages;
    TerminationSignals systemRequests;
    SystemEndWiring systemEnd{systemRequests};
};

// What the user is told of a failed save (in English), or nothing for a save whose failure was told
// when it happened (the recording tells a held-back observation at once and keeps it).
QString failureText(Save save) {
    switch (save) {
    case Save::SillHeight:
        return QStringLiteral("The sill of this port could not be saved");
    case Save::AnchoringDuration:
    case Save::WaterHeightDuration:
        return QStringLiteral("The settings could not be saved");
    case Save::HeldBackObservation:
        return QString();
    }
    return QString();
}

void PrintTo(Save save, std::ostream* out) {
    *out << saveName(save);
}

void PrintTo(Ending ending, std::ostream* out) {
    *out << endingName(ending);
}

// One save and one end per test, each on a program of its own.
class FailedSaveAtTheEnd : public ::testing::TestWithParam<std::tuple<Save, Ending>> {};

TEST_P(FailedSaveAtTheEnd, AFailedSaveAtASystemEndNeverWaitsOnAMessage) {
    const auto [save, ending] = GetParam();
    ProgramAtItsEnd run;
    ASSERT_TRUE(run.makeWaiting(save));
    const auto before = testing::folderSnapshot(run.folderOf(save));
    ASSERT_FALSE(before.empty());
    const LogCapture log;
    ModalWatcher watcher;
    ASSERT_TRUE(run.end(ending));
    // The file is whole and as it was, and nothing was left beside it.
    EXPECT_EQ(testing::folderSnapshot(run.folderOf(save)), before);
    const QString told = failureText(save);
    // Quit asks the user who is there whether to interrupt a recording, before the end
    // begins; once it has begun nobody is asked: no message box, and the failure in the
    // log.
    QStringList boxes = watcher.texts;
    if (ending == Ending::Quit && save == Save::HeldBackObservation) {
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_TRUE(boxes.front().contains(QStringLiteral("automatic monitoring")))
            << boxes.front().toStdString();
        boxes.removeFirst();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    if (!told.isEmpty()) {
        EXPECT_TRUE(log.lines().join(u'\n').contains(told)) << log.lines().join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    SystemEndSaves, FailedSaveAtTheEnd,
    ::testing::Combine(::testing::Values(Save::SillHeight, Save::AnchoringDuration,
                                         Save::WaterHeightDuration, Save::HeldBackObservation),
                       ::testing::Values(Ending::Term, Ending::HangUp, Ending::Interrupt,
                                         Ending::Quit)),
    [](const ::testing::TestParamInfo<std::tuple<Save, Ending>>& info) {
        return testing::caseName(std::string(saveName(std::get<0>(info.param))) + "_" +
                                 endingName(std::get<1>(info.param)));
    });

// Quit, with a choice that waited (a sill height, an anchoring duration) that cannot be saved, then
// a shutdown (a logout, Ctrl+C) as the end goes on: no message box at all, both failures in the
// log, no file changed, and the exit chain ends.
TEST(SystemEndSaves, QuitThenASystemRequestTellNoOneAndLogEachFailure) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        ProgramAtItsEnd run;
        ASSERT_TRUE(run.makeWaiting(Save::SillHeight));
        ASSERT_TRUE(run.makeWaiting(Save::AnchoringDuration));
        const auto ports = testing::folderSnapshot(run.folderOf(Save::SillHeight));
        const auto settings = testing::folderSnapshot(run.folderOf(Save::AnchoringDuration));
        const LogCapture log;
        ModalWatcher watcher;
        // The system's request comes in the turn after Quit, while the end goes on.
        QTimer::singleShot(0, [signalNumber] { EXPECT_EQ(::raise(signalNumber), 0); });
        ASSERT_TRUE(run.end(Ending::Quit));
        EXPECT_TRUE(watcher.texts.isEmpty()) << watcher.texts.join(u'|').toStdString();
        const QString lines = log.lines().join(u'\n');
        EXPECT_TRUE(lines.contains(failureText(Save::SillHeight))) << lines.toStdString();
        EXPECT_TRUE(lines.contains(failureText(Save::AnchoringDuration))) << lines.toStdString();
        EXPECT_EQ(testing::folderSnapshot(run.folderOf(Save::SillHeight)), ports);
        EXPECT_EQ(testing::folderSnapshot(run.folderOf(Save::AnchoringDuration)), settings);
    }
}

} // namespace system_end_saves
} // namespace
} // namespace zephrune
