// What the program saves as it ends (a sill height, an anchoring duration or a water-height
// duration that waits for its calculation, the automatic recording's held-back observation), each
// failing on a full disk:
// - at an end the system asks for (SIGTERM, SIGHUP, SIGINT, through the program's own wiring), the
//   end never waits on a message: the program ends at once, no message box opens, the file stays
//   whole and as it was, and the failure goes to the program's log (its standard error);
// - at Quit and at the close box, the person who chose them is there: the saves are made before
//   the end begins and each failure is told in a message box, with its cause in the current
//   language (a full disk, a read-only disk, a file-size limit); once the boxes are answered the
//   program ends, saving nothing again and telling nothing more. A system's request that comes
//   while such a box waits ends the box, the end goes on, and the failure of any save the end
//   still makes goes to the log.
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
#include "platform/nested_loops.h"
#include "platform/qt_message_service.h"
#include "platform/serial_port.h"
#include "platform/termination_signals.h"
#include "support/case_name.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/private_tmpfs.h"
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
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include <sys/mount.h>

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
    void useRealBoxes() { m_real = true; }

protected:
    MessageAnswer ask(const MessageRequest& request) override {
        return m_real ? m_boxes.show(request) : m_scripted.show(request);
    }

private:
    ScriptedMessageService& m_scripted;
    QtMessageService m_boxes;
    bool m_real = false;
};

// The texts of every modal window met, from a timer that runs in every event loop, nested ones
// included, and whether the program's end had begun when each was seen. A question whose Yes goes
// on (the recording's question at Quit) is answered Yes; any other window is left as `answer`
// says: by default with Escape (rejected), as soon as it is seen.
class ModalWatcher {
public:
    ModalWatcher() {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { look(); });
        m_timer.start(0);
    }
    // What to do with a window seen; gives true when the window is dealt with (left open).
    std::function<bool(QWidget*)> answer;
    QStringList texts;
    QList<bool> endBegunAtSight;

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
        endBegunAtSight.append(programEndBegun());
        if (answer && answer(modal)) {
            return;
        }
        for (QPushButton* button : modal->findChildren<QPushButton*>()) {
            const QString caption = button->text().remove(QLatin1Char('&'));
            if (caption == QStringLiteral("Yes") || caption == QStringLiteral("Oui")) {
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
enum class Ending { Term, HangUp, Interrupt, Quit, CloseBox };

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
    case Ending::CloseBox:
        return "the close box";
    }
    return "?";
}

// One sounding of 4.0 m below the transducer (DBT), as the sounder sends it.
constexpr char kDepthSentence[] = "$SDDBT,13.1,f,4.0,M,2.2,F*31\r\n";

// The whole program on a data folder filled from the shipped data (in the fixture's folder, or in
// `data`), in `language` (English by default), with the scripted services (the real message boxes
// once the end is asked for), an observation folder with one station and an echo sounder that
// sends a depth; the program's system-end wiring listens to the system's requests. Brest is the
// active port.
class ProgramAtItsEnd : public testing::ScriptedProgram {
public:
    explicit ProgramAtItsEnd(QString data = {}, Language language = Language::English)
        : messages(scripted.messages) {
        EXPECT_TRUE(stations.isValid());
        prepareShippedStart(QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR), language, data);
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
        ask(ending);
        return ended.count() > 0 || ended.wait(kWaitMs);
    }

    // Asks for the end as `ending` does, and returns at once.
    void ask(Ending ending) {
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
        case Ending::CloseBox:
            window->windowHandle()->close();
            break;
        }
    }

    const testing::SystemRequestsRestored restored;
    QTemporaryDir stations;
    QString station;
    SetUpThenRealMessages messages;
    TerminationSignals systemRequests;
    SystemEndWiring systemEnd{systemRequests};
};

// What the user is told of a failed save at the end (in English), what becomes of the change
// included, or nothing for a save whose failure was told when it happened (the recording tells a
// held-back observation at once and keeps it).
QString failureText(Save save) {
    switch (save) {
    case Save::SillHeight:
        return QStringLiteral("The sill of this port could not be saved in the port list; it is "
                              "lost: at the next start, the port has the sill saved before.");
    case Save::AnchoringDuration:
    case Save::WaterHeightDuration:
        return QStringLiteral("the settings changed are lost, the next start takes up those "
                              "last saved.");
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

// One save and one system's end per test, each on a program of its own.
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
    // Nobody is asked: no message box, and the failure in the log.
    EXPECT_TRUE(watcher.texts.isEmpty()) << watcher.texts.join(u'|').toStdString();
    if (const QString told = failureText(save); !told.isEmpty()) {
        EXPECT_TRUE(log.lines().join(u'\n').contains(told)) << log.lines().join(u'|').toStdString();
    }
    // None says that the change holds for the session: the program ends.
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("could not be saved")) &&
                     line.contains(QStringLiteral("session")))
            << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    SystemEndSaves, FailedSaveAtTheEnd,
    ::testing::Combine(::testing::Values(Save::SillHeight, Save::AnchoringDuration,
                                         Save::WaterHeightDuration, Save::HeldBackObservation),
                       ::testing::Values(Ending::Term, Ending::HangUp, Ending::Interrupt)),
    [](const ::testing::TestParamInfo<std::tuple<Save, Ending>>& info) {
        return testing::caseName(std::string(saveName(std::get<0>(info.param))) + "_" +
                                 endingName(std::get<1>(info.param)));
    });

// The display gone (the X server ended): no event loop runs again, and the process leaves from
// within Qt. The windows save at once what the end saves of them (the choice or the observation
// that waited is written), nobody is asked, and the end has begun.
class SavedWithoutDisplay : public ::testing::TestWithParam<Save> {};

TEST_P(SavedWithoutDisplay, TheDisplayGoneSavesWhatTheEndSaves) {
    const Save save = GetParam();
    ProgramAtItsEnd run;
    ASSERT_TRUE(run.makeWaiting(save));
    const auto before = testing::folderSnapshot(run.folderOf(save));
    run.messages.useRealBoxes();
    ModalWatcher watcher;
    run.window->endWithoutDisplay();
    EXPECT_TRUE(programEndBegun());
    EXPECT_NE(testing::folderSnapshot(run.folderOf(save)), before) << "nothing was saved";
    EXPECT_TRUE(watcher.texts.isEmpty()) << watcher.texts.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(SystemEndSaves, SavedWithoutDisplay,
                         ::testing::Values(Save::SillHeight, Save::AnchoringDuration,
                                           Save::WaterHeightDuration, Save::HeldBackObservation),
                         [](const ::testing::TestParamInfo<Save>& info) {
                             return testing::caseName(saveName(info.param));
                         });

// What stands in the way of a save at Quit: the data folder on a full disk, on a read-only disk,
// or the process's file-size limit.
enum class Obstacle { FullDisk, ReadOnlyDisk, FileSizeLimit };

const char* obstacleName(Obstacle obstacle) {
    switch (obstacle) {
    case Obstacle::FullDisk:
        return "full disk";
    case Obstacle::ReadOnlyDisk:
        return "read-only disk";
    case Obstacle::FileSizeLimit:
        return "file-size limit";
    }
    return "?";
}

// The data folder of a run, where `obstacle` can be set on it once the program has started: on a
// small disk of its own for a full or read-only disk (a private tmpfs, which needs the right to
// mount), else in the fixture's folder.
class ObstructedData {
public:
    explicit ObstructedData(Obstacle obstacle) : m_obstacle(obstacle) {
        if (obstacle != Obstacle::FileSizeLimit) {
            // Room for the shipped data (11 MiB) and the program's writes at its start.
            m_disk.emplace(32 * 1024);
        }
    }
    // Why the obstacle cannot be set here, or an empty text.
    std::string whyNot() const {
        return m_disk && !m_disk->ok() ? m_disk->reason() : std::string();
    }
    // The data folder to give the program: empty for the fixture's own.
    QString folder() const {
        return m_disk ? m_disk->path() + QStringLiteral("/Zephrune") : QString();
    }
    // Sets the obstacle, until the object goes.
    bool set() {
        switch (m_obstacle) {
        case Obstacle::FullDisk: {
            // Filled to its last byte.
            QFile filler(m_disk->path() + QStringLiteral("/filler"));
            if (!filler.open(QIODevice::WriteOnly)) {
                return false;
            }
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
            return true;
        }
        case Obstacle::ReadOnlyDisk:
            return ::mount(nullptr, QFile::encodeName(m_disk->path()).constData(), nullptr,
                           MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        case Obstacle::FileSizeLimit:
            m_limit.emplace(0);
            return m_limit->active();
        }
        return false;
    }

private:
    Obstacle m_obstacle;
    std::optional<testing::PrivateTmpfs> m_disk;
    std::optional<testing::FileSizeLimit> m_limit;
};

// One case of Quit's saves: what stands in the way, the language of the run, the system's reason
// as the program words it in that language, what the user is told of each failed save (the
// settings, for the anchoring duration; the port list, for the sill height) and what becomes of
// each change, which the program's end loses.
struct QuitCase {
    Obstacle obstacle;
    Language language;
    const char* reason;
    const char* settingsFailure;
    const char* sillFailure;
    const char* settingsLost = nullptr;
    const char* sillLost = nullptr;
};

constexpr char kSettingsFr[] = "Les préférences n'ont pas pu être enregistrées";
constexpr char kSettingsEn[] = "The settings could not be saved";
constexpr char kSillFr[] = "Le seuil de ce port n'a pas pu être enregistré";
constexpr char kSillEn[] = "The sill of this port could not be saved";
constexpr char kSettingsLostFr[] = "les réglages modifiés sont perdus, le prochain lancement "
                                   "reprend les derniers enregistrés";
constexpr char kSettingsLostEn[] = "the settings changed are lost, the next start takes up those "
                                   "last saved";
constexpr char kSillLostFr[] = "il est perdu : au prochain lancement, le port a le seuil "
                               "enregistré avant";
constexpr char kSillLostEn[] = "it is lost: at the next start, the port has the sill saved before";

constexpr QuitCase kQuitCases[] = {
    {Obstacle::FullDisk, Language::French, "le disque est plein", kSettingsFr, kSillFr,
     kSettingsLostFr, kSillLostFr},
    {Obstacle::FullDisk, Language::English, "the disk is full", kSettingsEn, kSillEn,
     kSettingsLostEn, kSillLostEn},
    {Obstacle::ReadOnlyDisk, Language::French, "le disque est protégé en écriture", kSettingsFr,
     kSillFr, kSettingsLostFr, kSillLostFr},
    {Obstacle::ReadOnlyDisk, Language::English, "the disk is read-only", kSettingsEn, kSillEn,
     kSettingsLostEn, kSillLostEn},
    {Obstacle::FileSizeLimit, Language::French,
     "le fichier est plus grand que le système ne le permet", kSettingsFr, kSillFr, kSettingsLostFr,
     kSillLostFr},
    {Obstacle::FileSizeLimit, Language::English, "the file is larger than the system allows",
     kSettingsEn, kSillEn, kSettingsLostEn, kSillLostEn},
};

std::string caseName(const QuitCase& c, Ending ending) {
    return std::string(obstacleName(c.obstacle)) +
           (c.language == Language::French ? ", French, " : ", English, ") + endingName(ending);
}

// Whether one of `texts` holds both `failure` and `reason`, its lines read as one (a box breaks
// its lines where a blank may break).
bool toldWithReason(const QStringList& texts, const char* failure, const char* reason) {
    return std::any_of(texts.begin(), texts.end(), [failure, reason](const QString& text) {
        const QString line = text.simplified();
        return line.contains(QString::fromUtf8(failure)) &&
               line.contains(QString::fromUtf8(reason));
    });
}

// Runs `body` for each case of Quit's saves in one of `languages` and for each of Quit and the
// close box, on the case's data folder; a case whose obstacle cannot be set here is passed over
// with the reason. A fatal failure ends the whole run.
void forEachQuitCase(std::initializer_list<Language> languages,
                     const std::function<void(const QuitCase&, Ending, ObstructedData&)>& body) {
    for (const QuitCase& c : kQuitCases) {
        if (std::find(languages.begin(), languages.end(), c.language) == languages.end()) {
            continue;
        }
        for (const Ending ending : {Ending::Quit, Ending::CloseBox}) {
            SCOPED_TRACE(caseName(c, ending));
            ObstructedData data(c.obstacle);
            if (const std::string why = data.whyNot(); !why.empty()) {
                std::printf("passed over: %s: %s\n", obstacleName(c.obstacle), why.c_str());
                continue;
            }
            body(c, ending, data);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
    }
}

// The files of the folders of the sill height (the port list) and of the anchoring duration (the
// settings).
struct ChoiceFiles {
    std::map<QString, QByteArray> ports;
    std::map<QString, QByteArray> settings;
};

// Makes the choices `first` wait for their calculation, then the anchoring duration last (its
// one-second wait, the shortest, cannot run out before the end), and the real message boxes of
// the program answer from then on; gives the files of the choices' folders as they were before the
// anchoring duration, nothing when a choice cannot be made.
std::optional<ChoiceFiles> makeWaitingAnchoringLast(ProgramAtItsEnd& run,
                                                    std::initializer_list<Save> first) {
    for (const Save save : first) {
        if (!run.makeWaiting(save)) {
            return std::nullopt;
        }
    }
    ChoiceFiles before{testing::folderSnapshot(run.folderOf(Save::SillHeight)),
                       testing::folderSnapshot(run.folderOf(Save::AnchoringDuration))};
    if (!run.makeWaiting(Save::AnchoringDuration)) {
        return std::nullopt;
    }
    run.messages.useRealBoxes();
    return before;
}

// Sets the obstacle of `data`, asks for `ending` and waits for the program's one end.
void endObstructed(ProgramAtItsEnd& run, ObstructedData& data, Ending ending) {
    QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);
    ASSERT_TRUE(data.set());
    run.ask(ending);
    ASSERT_TRUE(ended.count() > 0 || ended.wait(kWaitMs));
    EXPECT_EQ(ended.count(), 1);
}

// The files of the choices' folders are as `before`.
void expectChoiceFiles(ProgramAtItsEnd& run, const ChoiceFiles& before) {
    EXPECT_EQ(testing::folderSnapshot(run.folderOf(Save::SillHeight)), before.ports);
    EXPECT_EQ(testing::folderSnapshot(run.folderOf(Save::AnchoringDuration)), before.settings);
}

// Quit and the close box, with an automatic recording under way and two choices that wait for
// their calculation (an anchoring duration, a sill height) that cannot be saved: the recording's
// question comes first; then, before the end begins, each failure is told in a box with its cause
// in the language of the run; once they are answered the program ends, and nothing is saved or
// told again (nothing in the log). The files are as they were.
TEST(SystemEndSaves, QuitAndTheCloseBoxTellAFailedSaveInABoxBeforeTheEnd) {
    forEachQuitCase({Language::French, Language::English}, [](const QuitCase& c, Ending ending,
                                                              ObstructedData& data) {
        ProgramAtItsEnd run(data.folder(), c.language);
        const std::optional<ChoiceFiles> before =
            makeWaitingAnchoringLast(run, {Save::HeldBackObservation, Save::SillHeight});
        ASSERT_TRUE(before);
        const LogCapture log;
        ModalWatcher watcher;
        ASSERT_NO_FATAL_FAILURE(endObstructed(run, data, ending));
        // The question, then the two failures, all while the person is there.
        ASSERT_EQ(watcher.texts.size(), 3) << watcher.texts.join(u'|').toStdString();
        // The boxes break their lines where a blank may break: read as one line.
        EXPECT_TRUE(watcher.texts[0].simplified().contains(
            QString::fromUtf8(c.language == Language::French ? "Un enregistrement automatique"
                                                             : "an automatic monitoring")))
            << watcher.texts[0].toStdString();
        EXPECT_EQ(watcher.endBegunAtSight, QList<bool>({false, false, false}));
        const QStringList failures = watcher.texts.mid(1);
        EXPECT_TRUE(toldWithReason(failures, c.settingsFailure, c.reason))
            << failures.join(u'|').toStdString();
        EXPECT_TRUE(toldWithReason(failures, c.sillFailure, c.reason))
            << failures.join(u'|').toStdString();
        // The program ends at their OK: each says that its change is lost, none that it holds for
        // the session.
        EXPECT_TRUE(toldWithReason(failures, c.settingsFailure, c.settingsLost))
            << failures.join(u'|').toStdString();
        EXPECT_TRUE(toldWithReason(failures, c.sillFailure, c.sillLost))
            << failures.join(u'|').toStdString();
        EXPECT_FALSE(failures.join(u'|').contains(QStringLiteral("session")))
            << failures.join(u'|').toStdString();
        // Told once: the end saves nothing again and tells nothing on the log.
        const QString lines = log.lines().join(u'\n');
        for (const char* failure : {c.settingsFailure, c.sillFailure}) {
            EXPECT_FALSE(lines.contains(QString::fromUtf8(failure))) << lines.toStdString();
        }
        EXPECT_TRUE(programEndBegun());
        expectChoiceFiles(run, *before);
    });
}

// Quit and the close box, two failed saves (an anchoring duration, a sill height) and a SIGTERM
// while the first failure's box waits: the end answers that box, goes on and ends the program as
// the system asked (the wiring sees the end); the save still to come is made by the end, and its
// failure, with its cause, goes to the log instead of a box. The files are as they were. The
// causes in French are told above; one language is enough here.
TEST(SystemEndSaves, ASystemRequestWhileQuitTellsAFailureEndsTheBoxAndTheEndGoesOn) {
    forEachQuitCase({Language::English}, [](const QuitCase& c, Ending ending,
                                            ObstructedData& data) {
        ProgramAtItsEnd run(data.folder(), c.language);
        const std::optional<ChoiceFiles> before = makeWaitingAnchoringLast(run, {Save::SillHeight});
        ASSERT_TRUE(before);
        const LogCapture log;
        ModalWatcher watcher;
        // The first box is left open, and the system asks the program to end.
        watcher.answer = [](QWidget*) {
            EXPECT_EQ(::raise(SIGTERM), 0);
            return true;
        };
        ASSERT_NO_FATAL_FAILURE(endObstructed(run, data, ending));
        EXPECT_TRUE(run.systemEnd.askedToEnd());
        EXPECT_TRUE(run.systemEnd.programEnded());
        ASSERT_EQ(watcher.texts.size(), 1) << watcher.texts.join(u'|').toStdString();
        EXPECT_EQ(watcher.endBegunAtSight, QList<bool>({false}));
        // The anchoring window saves first (it was installed first): its failure is in the box,
        // the sill's in the log.
        EXPECT_TRUE(toldWithReason(watcher.texts, c.settingsFailure, c.reason))
            << watcher.texts.front().toStdString();
        EXPECT_TRUE(toldWithReason(log.lines(), c.sillFailure, c.reason))
            << log.lines().join(u'|').toStdString();
        EXPECT_FALSE(log.lines().join(u'\n').contains(QString::fromUtf8(c.settingsFailure)));
        // Both say that the change is lost: the program ends.
        EXPECT_TRUE(toldWithReason(watcher.texts, c.settingsFailure, c.settingsLost))
            << watcher.texts.front().toStdString();
        EXPECT_TRUE(toldWithReason(log.lines(), c.sillFailure, c.sillLost))
            << log.lines().join(u'|').toStdString();
        expectChoiceFiles(run, *before);
    });
}

} // namespace system_end_saves
} // namespace
} // namespace zephrune
