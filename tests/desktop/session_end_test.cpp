// A logout or a shutdown of the desktop through its session manager (XSMP: a manager of the tests'
// own, tests/desktop/session_manager.cpp, which the test process registers with at its start, as a
// program of the session does), on an X display: the manager's shutdown (its save request, then
// Die once the save is done), the same with a checkpoint, an immediate Die, and a save then a
// cancelled logout.
// - Die ends the program as a signal of the system does: on the real main window with every area
//   installed, under each window whose close is its own (and those beside the main window), and at
//   the year book's message to turn the bundle of sheets (no page printed after it), the program
//   ends within 2 s as the system asked (status 0), nobody is asked anything (no message,
//   dialog or password, no interaction asked of the manager), no loop is left, the save request is
//   answered at once and the data folder's files are as the end leaves them: a choice that waits
//   for its calculation (the sill height, the anchoring and water-height durations) or an
//   observation the recording held back after a failed write saved, the atlas wizard's work files
//   deleted as when the user abandons it, every other file keeping its bytes.
// - A logout cancelled after its save request leaves the program running as it was: no end begun,
//   the window or dialog still open, nothing asked; the save request saved what the end would
//   save (a choice that waits, which still waits; a held-back observation, the recording going
//   on), and nothing else; on a full disk, the failure of a choice's save is told on the log,
//   never in a box, and the program then goes on telling failures in boxes.
// - Every window class of the sources whose close is its own (a closeEvent, reject or done
//   override in its header) has its row, and each row's logout comes over the window it names:
//   a window added later is not left out.
// The program itself, started as a user starts it, with the manager's address: session_start_test.
#include "app/chart_view.h"
#include "app/main_window.h"
#include "app/password_windows.h"
#include "app/system_end_wiring.h"
#include "app/unexpected_error_window.h"
#include "calculators/anchoring_window.h"
#include "calculators/calendar_picker.h"
#include "calculators/clipboard_format_window.h"
#include "calculators/clock_picker.h"
#include "calculators/daily_graph_window.h"
#include "calculators/export_options_dialogs.h"
#include "calculators/height_table_window.h"
#include "calculators/sill_calculator_window.h"
#include "data/app_state.h"
#include "data/atlas_names.h"
#include "data/observation_file.h"
#include "data/password_digest.h"
#include "data/port_database.h"
#include "data/port_directory.h"
#include "data/preferences.h"
#include "data/tide_gauge_scan.h"
#include "desktop/window_manager_check.h"
#include "engine/atlas_situations.h"
#include "observations/analysis_window.h"
#include "observations/recording_window.h"
#include "platform/nested_loops.h"
#include "platform/serial_port.h"
#include "platform/termination_signals.h"
#include "platform/write_signals.h"
#include "ports/datum_window.h"
#include "ports/import_window.h"
#include "ports/name_check_window.h"
#include "ports/port_form.h"
#include "print_setup/margins_dialog.h"
#include "print_setup/printer_choice_dialog.h"
#include "streams/atlas_wizard_charts_page.h"
#include "streams/atlas_wizard_step1.h"
#include "streams/atlas_wizard_step2.h"
#include "support/display_of_resource.h"
#include "support/ending_program.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/program_end_reset.h"
#include "support/qstring_print.h"
#include "support/sanitizer_sweep.h"
#include "support/session_manager.h"
#include "support/system_requests.h"
#include "support/test_ports.h"
#include "support/window_leftovers.h"
#include "tables/year_book_window.h"
#include "ui/window_look.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace zephrune {
namespace session_end_test {
namespace {

using testing::changedFiles;
using testing::EndingProgram;
using testing::entry;
using testing::is;
using testing::kLogouts;
using testing::Logout;
using testing::treeSnapshot;

// The program ends within 2 s of the request (scaled for the sanitizers by the program's rule).
constexpr int kEndMs = testing::programTimeBoundMs(2000);

// A window whose close is its own, as the program opens it.
struct Opening {
    const char* what;
    // The class of the window the logout finds open (in the namespace zephrune).
    const char* window;
    // Opens it (a modal one runs its loop through the runner).
    std::function<void(EndingProgram&)> open;
    // The modal window of the row; none for a window without a loop of its own.
    std::function<bool(QDialog&)> isIt;
    // A change the user makes in it before the logout, never written.
    std::function<void(EndingProgram&, QWidget&)> change = {};
    // A window on the way, which the user goes through to open the row's window: true when
    // `dialog` is one (it has run and returned).
    std::function<bool(EndingProgram&, QDialog&)> onTheWay = {};
    // A choice that waits for its calculation: the file the end saves it in (the save request
    // saves it there too), and whether it still waits.
    std::function<QString(EndingProgram&)> savedIn = {};
    std::function<bool(EndingProgram&)> stillWaits = {};
    // A step that asks mid-way, run instead of `open`: it sees every message asked (`onAsk`) and
    // calls `logOutHere` at the instant the logout comes, which returns once the program has taken
    // it.
    std::function<void(EndingProgram&, std::function<void(const MessageRequest&)>& onAsk,
                       const std::function<void()>& logOutHere)>
        logsOutMidWay = {};
    // The atlas wizard's work folder, whose files, written on the way, the wizard deletes when it
    // ends unfinished.
    bool removesAtlasWork = false;
};

// The entry `name`, then `act` on the window of type W it opened.
template <typename W>
std::function<void(EndingProgram&)> inWindow(const char* name, std::function<void(W&)> act) {
    return [name, act](EndingProgram& run) {
        run.window->menuEntry(QString::fromLatin1(name))->trigger();
        W* window = run.window->findChild<W*>();
        ASSERT_NE(window, nullptr) << name;
        act(*window);
    };
}

void typeInto(QWidget& window, const char* field, const char* text) {
    auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(field));
    ASSERT_NE(edit, nullptr) << field;
    edit->setText(QString::fromLatin1(text));
}

// One sounding of 4.0 m below the transducer (DBT), as the sounder sends it.
constexpr char kDepthSentence[] = "$SDDBT,13.1,f,4.0,M,2.2,F*31\r\n";

// The automatic recording started on a station of an observation folder in the data folder, the
// echo sounder sending a depth: the recording window asks at its close, and Quit asks too.
void startRecording(EndingProgram& run) {
    const QString stations = run.folder.filePath(QStringLiteral("Stations"));
    ASSERT_TRUE(QDir().mkpath(stations));
    testing::writeFile(stations + QStringLiteral("/Houat.txt"),
                       *ObservationHeaderBytes(StationHeader{QStringLiteral("Houat")}) +
                           "\n### 05 : 03 : 2007 : 08h : 00m : 00s : +001.00m");
    run.state.tideGaugeFolder = {"/", stations.toStdString(), "Houat"};
    run.window->shellState().tideGaugeFiles =
        ScanTideGaugeFolder(QStringLiteral("/"), stations).stations;
    run.state.preferences.tideGaugeSounderOffset = -0.5f;
    run.makeSerialPort = [] {
        auto port = std::make_unique<ScriptedSerialPort>();
        port->queue(kDepthSentence);
        return port;
    };
    run.window->menuEntry(QStringLiteral("SondeAutomatique"))->trigger();
    auto* recording = run.window->findChild<RecordingWindow*>();
    ASSERT_NE(recording, nullptr);
    // The station list follows the folder at the window's activation, which the window manager
    // gives in its own time: Start lists it first when it has not come yet.
    for (int start = 0; start < 2 && !recording->recording(); ++start) {
        run.scripted.messages.queue(MessageAnswer::Yes); // the sounder's offset is kept
        recording->startOrStop();
        run.scripted.messages.clear();
    }
    ASSERT_TRUE(recording->recording());
    ASSERT_TRUE(run.window->shellState().monitoringActive);
}

// The debounce timer of the window of type W, which a choice that waits for its calculation runs.
template <typename W> QTimer* waitOf(EndingProgram& run) {
    W* window = run.window->findChild<W*>();
    return window != nullptr ? window->template findChild<QTimer*>(QStringLiteral("Timer1"))
                             : nullptr;
}

template <typename W> bool waits(EndingProgram& run) {
    QTimer* timer = waitOf<W>(run);
    return timer != nullptr && timer->isActive();
}

QString preferencesFile(EndingProgram& run) {
    return preferencesPath(run.state.paths);
}

QString portListFile(EndingProgram& run) {
    return portListPath(run.state.paths.portsFolder);
}

QString stationFile(EndingProgram& run) {
    return run.folder.filePath(QStringLiteral("Stations/Houat.txt"));
}

// The recording started, then a tick on a disk full for the station file: the observation is
// kept, to be written later.
void holdBackAnObservation(EndingProgram& run) {
    startRecording(run);
    auto* recording = run.window->findChild<RecordingWindow*>();
    ASSERT_NE(recording, nullptr);
    {
        const testing::FileSizeLimit full(QFileInfo(stationFile(run)).size());
        ASSERT_TRUE(full.active());
        recording->recordingTick();
    }
    run.scripted.messages.clear();
    ASSERT_TRUE(recording->recording());
    ASSERT_EQ(recording->controller().pendingCount(), 1);
}

// The year book of four months, printed in manual duplex: the odd months, then the bundle is to be
// turned; the logout comes while that message waits.
void printYearBook(EndingProgram& run, std::function<void(const MessageRequest&)>& onAsk,
                   const std::function<void()>& logOutHere) {
    run.state.printSettings.manualDuplex = true;
    onAsk = [&logOutHere](const MessageRequest& request) {
        if (request.text.contains(QStringLiteral("retourner la liasse"))) {
            logOutHere();
        }
    };
    const DialogRunner answer = run.scripted.runDialog;
    run.scripted.runDialog = [&](QDialog& dialog) {
        if (qobject_cast<YearBookWindow*>(&dialog) == nullptr) {
            return answer(dialog);
        }
        dialog.show();
        dialog.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(4);
        dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        return dialog.result();
    };
    run.window->menuEntry(QStringLiteral("LaMareeATable"))->trigger();
    run.scripted.runDialog = answer;
    onAsk = nullptr;
}

// A password created from the menu, the logout coming as the box that tells it shows: what the box
// tells is stored by then, and the next start reads it.
void passwordTold(EndingProgram& run, std::function<void(const MessageRequest&)>& onAsk,
                  const std::function<void()>& logOutHere) {
    onAsk = [&logOutHere](const MessageRequest& request) {
        if (request.text.contains(QStringLiteral("maintenant protégés par un mot de passe"))) {
            logOutHere();
        }
    };
    const DialogRunner answer = run.scripted.runDialog;
    run.scripted.runDialog = [&](QDialog& dialog) {
        if (qobject_cast<CreationPasswordWindow*>(&dialog) == nullptr) {
            return answer(dialog);
        }
        dialog.show();
        auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("Text1"));
        QTest::keyClicks(typed, QStringLiteral("Houat56"));
        QTest::keyClick(typed, Qt::Key_Return);
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("Text2")),
                         QStringLiteral("Houat56"));
        dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        return dialog.result();
    };
    run.window->menuEntry(QStringLiteral("MauxDpasse"))->trigger();
    run.scripted.runDialog = answer;
    onAsk = nullptr;
    const auto stored = LoadPreferences(run.state.paths);
    ASSERT_TRUE(stored.ok());
    EXPECT_TRUE(PasswordMatches(stored->databasePassword, QStringLiteral("Houat56")));
}

// The atlas wizard on an atlas root of the data folder, the pictures of three scanned charts
// beside it; its opening notice read.
QString scansFolder(EndingProgram& run) {
    return run.folder.filePath(QStringLiteral("Scans"));
}

void openAtlasWizard(EndingProgram& run) {
    const QString root = run.folder.filePath(QStringLiteral("Atlases"));
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_TRUE(QDir().mkpath(scansFolder(run)));
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(colours[i]);
        ASSERT_TRUE(picture.save(scansFolder(run) + QStringLiteral("/scan%1.jpg").arg(i), "JPG"));
    }
    run.state.preferences.streamAtlasFolder = root.toStdString();
    run.scripted.messages.queue(MessageAnswer::Ok); // the wizard's opening notice
    run.window->menuEntry(QStringLiteral("NouveauSiteCarteCourant"))->trigger();
}

// The wizard's first page gone through: the atlas named, its reference port the active one.
bool throughStep1(EndingProgram&, QDialog& dialog) {
    auto* page = qobject_cast<AtlasWizardStep1*>(&dialog);
    if (page == nullptr) {
        return false;
    }
    page->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("Iroise"));
    page->next(); // shows the list of ports
    page->next();
    return true;
}

// Its second page gone through too: a scanned chart for one hour after high water.
bool throughStep2(EndingProgram& run, QDialog& dialog) {
    if (throughStep1(run, dialog)) {
        return true;
    }
    auto* page = qobject_cast<AtlasWizardStep2*>(&dialog);
    if (page == nullptr) {
        return false;
    }
    page->openFolder(scansFolder(run));
    page->selectSituation(situationIndex(1.0).value());
    page->selectPicture(QStringLiteral("scan0.jpg"));
    page->addMap();
    page->next();
    return true;
}

// The chart's hidden unlock, its right click with Control and Alt: the password is not asked
// while access is granted, and the active port, activated again, shows its chart datum.
void unlockTheChart(EndingProgram& run) {
    auto* chart = run.window->findChild<ChartView*>();
    ASSERT_NE(chart, nullptr);
    QTest::mouseClick(chart, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier,
                      chart->rect().center());
    // The click's action runs once its handler has returned; the logout comes in its window.
    EXPECT_TRUE(
        QTest::qWaitFor([&run] { return run.state.readOnlyDatabasesUnlocked; }, kEndMs * 5));
}

// An import of a port directory one of whose names holds a character no port name may hold
// ("Rade/Nord"): the import window opens on its folder, the one it remembers.
void importForbiddenNames(EndingProgram& run) {
    QTemporaryDir exchange;
    ASSERT_TRUE(exchange.isValid());
    for (const QString& name : portDirectoryFileNames()) {
        QFile file(exchange.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    PortData port;
    port.databaseName = testing::kOwnDatabaseName;
    port.name = "Rade/Nord";
    port.referenceName = port.name;
    port.referenceDatabaseName = port.databaseName;
    port.standardZone = 1.0f;
    port.latitude = 48.375f;
    port.longitude = 4.5f;
    port.constituents.z0 = 400.0f;
    port.constituents.pairs[38] = {2050.0f, 140.0f};
    ASSERT_TRUE(WritePortRecords(exchange.path(), PortRecordKind::Main, port).ok());
    run.state.preferences.portDirectoryFolder = exchange.path().toStdString();
    run.scripted.messages.queue(MessageAnswer::Ok); // the import's confirmation
    run.window->menuEntry(QStringLiteral("ImportationPort"))->trigger();
}

// Import pressed in the import window.
bool importPressed(EndingProgram&, QDialog& dialog) {
    if (!is<ImportWindow>(dialog)) {
        return false;
    }
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    return true;
}

const Opening kOpenings[] = {
    {"main window alone", "MainWindow", [](EndingProgram&) {}, nullptr},
    // Every margin of a fresh set-up is 0: its Escape and its close ask about it first.
    {"margins page at 0", "MarginsDialog", entry("Pagination"), &is<MarginsDialog>},
    {"margins page changed", "MarginsDialog", entry("Pagination"), &is<MarginsDialog>,
     [](EndingProgram&, QWidget& w) { typeInto(w, "Text2", "12"); }},
    {"printer choice page", "PrinterChoiceDialog", entry("ChoixImprimante"),
     &is<PrinterChoiceDialog>},
    {"paper choice page", "PrinterChoiceDialog", entry("FormatDuPapier"), &is<PrinterChoiceDialog>},
    // Its close tells where the year turns.
    {"year book", "YearBookWindow", entry("LaMareeATable"), &is<YearBookWindow>,
     [](EndingProgram&, QWidget& w) {
         w.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(3);
     }},
    {"year book's turning message", "YearBookWindow", nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, &printYearBook},
    {"password's message once stored", "CreationPasswordWindow", nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, &passwordTold},
    {"water height clock", "ClockPicker",
     inWindow<HeightTableWindow>("HauteurALHeure", [](HeightTableWindow& w) { w.chooseStart(); }),
     &is<ClockPicker>},
    {"water height clock's calendar", "CalendarPicker",
     inWindow<HeightTableWindow>("HauteurALHeure", [](HeightTableWindow& w) { w.chooseStart(); }),
     &is<CalendarPicker>, nullptr,
     [](EndingProgram&, QDialog& dialog) {
         if (!is<ClockPicker>(dialog)) {
             return false;
         }
         dialog.show();
         dialog.findChild<QPushButton*>(QStringLiteral("Command4"))->click();
         return true;
     }},
    {"anchoring clock", "ClockPicker",
     inWindow<AnchoringWindow>("Mouillage", [](AnchoringWindow& w) { w.changeStart(); }),
     &is<ClockPicker>},
    {"anchoring export options", "ExportChoiceDialog",
     inWindow<AnchoringWindow>("Mouillage", [](AnchoringWindow& w) { w.exportReport(); }),
     &is<ExportChoiceDialog>},
    {"sill export options", "ExportChoiceDialog",
     inWindow<SillCalculatorWindow>("Seuil", [](SillCalculatorWindow& w) { w.exportReport(); }),
     &is<ExportChoiceDialog>},
    {"port form", "PortForm", entry("DescriptionPort"), &is<PortForm>,
     [](EndingProgram&, QWidget& w) { typeInto(w, "Text1", "Nowhere"); }},
    // The protected commands ask for the password first.
    {"port form behind the password", "PortForm",
     [](EndingProgram& run) {
         run.state.preferences.databasePassword = MakePasswordDigest(QStringLiteral("Amer"));
         run.window->shellState().protectedAccessGranted = false;
         run.scripted.passwordPrompt.queue(QStringLiteral("Amer"));
         run.window->menuEntry(QStringLiteral("DescriptionPort"))->trigger();
     },
     &is<PortForm>, [](EndingProgram&, QWidget& w) { typeInto(w, "Text1", "Nowhere"); }},
    {"new port form", "PortForm", entry("NouveauPort"), &is<PortForm>,
     [](EndingProgram&, QWidget& w) { typeInto(w, "Text1", "Nowhere"); }},
    {"clipboard format window", "ClipboardFormatWindow", entry("FormatExport"),
     &is<ClipboardFormatWindow>},
    {"analysis window", "AnalysisWindow", entry("Exztractor"), &is<AnalysisWindow>},
    // Its close asks whether the atlas's entries may be erased. The opening notice read.
    {"atlas wizard", "AtlasWizardStep1", &openAtlasWizard, &is<AtlasWizardStep1>},
    // Its close asks too, each page of the wizard reached by Next.
    {"atlas wizard's charts", "AtlasWizardStep2", &openAtlasWizard, &is<AtlasWizardStep2>, nullptr,
     &throughStep1, nullptr, nullptr, nullptr, true},
    {"atlas wizard's cropping", "AtlasWizardChartsPage", &openAtlasWizard,
     &is<AtlasWizardChartsPage>, nullptr, &throughStep2, nullptr, nullptr, nullptr, true},
    // The chart-datum window of the chart's hidden unlock, over the main window.
    {"chart datum window", "DatumWindow", &unlockTheChart, &is<DatumWindow>},
    // The import's question whether to correct the names no port may have; it cannot be closed
    // while the correction runs.
    {"name check of an import", "NameCheckWindow", &importForbiddenNames, &is<NameCheckWindow>,
     nullptr, &importPressed},
    // The unexpected error shown at the main window's next activation.
    {"unexpected-error window", "UnexpectedErrorWindow",
     [](EndingProgram& run) {
         run.state.recovery.closeCalculationForms();
         run.window->activate();
     },
     &is<UnexpectedErrorWindow>},
    // Windows without a loop of their own, open beside the main window.
    {"sill calculator", "SillCalculatorWindow", entry("Seuil"), nullptr},
    {"anchoring window", "AnchoringWindow", entry("Mouillage"), nullptr},
    {"water height window", "HeightTableWindow", entry("HauteurALHeure"), nullptr},
    {"recording window", "RecordingWindow", entry("SondeAutomatique"), nullptr},
    {"recording under way", "RecordingWindow", &startRecording, nullptr},
    // The echo sounder's display, from its menu.
    {"sounder display", "SounderDisplayWindow", entry("Neumeua"), nullptr},
    // An observation of the recording held back by a failed write (the disk full for one tick).
    {"recording with an observation held back", "RecordingWindow", &holdBackAnObservation, nullptr,
     nullptr, nullptr, &stationFile,
     [](EndingProgram& run) {
         auto* recording = run.window->findChild<RecordingWindow*>();
         return recording != nullptr && recording->recording();
     }},
    // A choice waiting for its calculation, in the windows beside the main window.
    {"anchoring duration waiting", "AnchoringWindow",
     inWindow<AnchoringWindow>("Mouillage",
                               [](AnchoringWindow& w) {
                                   w.chooseDays(5);
                                   ASSERT_TRUE(
                                       w.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
                               }),
     nullptr, nullptr, nullptr, &preferencesFile, &waits<AnchoringWindow>},
    {"water height duration waiting", "HeightTableWindow",
     inWindow<HeightTableWindow>(
         "HauteurALHeure",
         [](HeightTableWindow& w) {
             w.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(48);
             ASSERT_TRUE(w.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
         }),
     nullptr, nullptr, nullptr, &preferencesFile, &waits<HeightTableWindow>},
    {"sill height waiting", "SillCalculatorWindow",
     inWindow<SillCalculatorWindow>(
         "Seuil",
         [](SillCalculatorWindow& w) {
             auto* heights = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
             ASSERT_GT(heights->count(), 1);
             heights->setCurrentIndex((heights->currentIndex() + 5) % heights->count());
             ASSERT_TRUE(w.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
         }),
     nullptr, nullptr, nullptr, &portListFile, &waits<SillCalculatorWindow>},
};

testing::SessionManager* g_manager = nullptr;

// The lines the program writes to its log for a failure it tells there.
class FailureLog {
public:
    FailureLog() {
        s_lines = &lines;
        s_previous = qInstallMessageHandler(&FailureLog::handle);
    }
    ~FailureLog() {
        qInstallMessageHandler(s_previous);
        s_lines = nullptr;
    }
    FailureLog(const FailureLog&) = delete;
    FailureLog& operator=(const FailureLog&) = delete;

    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (s_lines != nullptr && text.startsWith(QStringLiteral("Zephrune: "))) {
            s_lines->append(text);
        }
        if (s_previous != nullptr) {
            s_previous(type, context, text);
        }
    }

    static inline QStringList* s_lines = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

// Where the logout finds the disk.
enum class Disk { Free, Full };

void runCase(const Opening& row, const Logout& logout, Disk disk = Disk::Free) {
    testing::SessionManager& manager = *g_manager;
    // The process's loops and signals as they were, once the request has ended them.
    const testing::SystemRequestsRestored restored;
    FailureLog failures;
    EndingProgram run;
    TerminationSignals requests;
    ASSERT_TRUE(requests.installed());
    SystemEndWiring systemEnd(requests);
    systemEnd.handOver(*run.window);
    QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);

    // From the logout on, every question the program asks is counted.
    bool loggedOut = false;
    int asked = 0;
    int dialogs = 0;
    int passwordsAtLogout = 0;
    std::function<void(const MessageRequest&)> rowAsk;
    run.messages.onAsk = [&](const MessageRequest& request) {
        asked += loggedOut ? 1 : 0;
        if (rowAsk) {
            rowAsk(request);
        }
    };
    int printedAtLogout = 0;
    std::map<QString, QByteArray> before;
    QElapsedTimer sinceLogout;
    QPointer<QWidget> rowWindow;
    QByteArray windowClassAtLogout;
    // The files the end writes: that of a choice that waits, saved by the save request too.
    const auto writtenNow = [&] {
        QStringList differ = changedFiles(before, treeSnapshot(run.folder.path()));
        differ.sort();
        return differ;
    };
    const QStringList written =
        row.savedIn && disk == Disk::Free
            ? QStringList{QDir(run.folder.path()).relativeFilePath(row.savedIn(run))}
            : QStringList{};
    // A full disk for the save request: every byte written past 0 is refused.
    std::optional<testing::FileSizeLimit> full;
    const auto logOut = [&] {
        before = treeSnapshot(run.folder.path());
        if (disk == Disk::Full) {
            full.emplace(0);
            EXPECT_TRUE(full->active());
        }
        passwordsAtLogout = run.scripted.passwordPrompt.asked();
        printedAtLogout = run.printer.beginCount();
        manager.clear();
        loggedOut = true;
        windowClassAtLogout = rowWindow != nullptr ? rowWindow->metaObject()->className() : "";
        sinceLogout.start();
        manager.send(logout.request);
    };
    // A cancelled logout: once the manager's checkpoint after it is done, the program has read
    // both, and still runs as it was; the system's request then ends it.
    bool cancelChecked = false;
    const auto checkCancelled = [&] {
        ASSERT_TRUE(manager.waitFor("shutdown-cancelled-sent", 10000));
        manager.send("checkpoint");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return manager.lines().count("save-done 1") == 2 || !ended.isEmpty(); }, 10000));
        full.reset();
        EXPECT_TRUE(ended.isEmpty());
        EXPECT_FALSE(programEndBegun());
        EXPECT_FALSE(systemEnd.askedToEnd());
        EXPECT_TRUE(run.window->isVisible());
        EXPECT_TRUE(rowWindow != nullptr && rowWindow->isVisible()) << "its window went";
        EXPECT_EQ(asked, 0) << "a message box opened";
        EXPECT_EQ(dialogs, 0) << "a dialog opened";
        EXPECT_EQ(writtenNow(), written);
        if (row.stillWaits) {
            EXPECT_TRUE(row.stillWaits(run)) << "the choice no longer waits";
        }
        // A failed save is told on the log, and only for the save request: the program goes on
        // telling its failures in a box.
        EXPECT_EQ(failures.lines.size(), disk == Disk::Full ? 1 : 0)
            << failures.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(programEndBegun());
        cancelChecked = true;
        ASSERT_EQ(::raise(SIGTERM), 0);
    };
    // The last window open beside the main window, or the main window.
    const auto windowBeside = [&run]() -> QWidget* {
        QWidget* found = run.window.get();
        for (QWidget* widget :
             run.window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (widget->isWindow() && widget->isVisible()) {
                found = widget;
            }
        }
        return found;
    };
    bool loopRan = false;
    const DialogRunner answer = run.scripted.runDialog;
    run.scripted.runDialog = [&](QDialog& dialog) {
        if (!loopRan && row.onTheWay && row.onTheWay(run, dialog)) {
            return dialog.result();
        }
        if (loopRan || !row.isIt || !row.isIt(dialog)) {
            dialogs += loggedOut ? 1 : 0;
            return answer(dialog); // the others are cancelled
        }
        loopRan = true;
        rowWindow = &dialog;
        QTimer::singleShot(0, &dialog, [&] {
            if (row.change) {
                row.change(run, dialog);
            }
            logOut();
            if (logout.cancelled) {
                checkCancelled();
            }
        });
        return dialog.exec();
    };
    if (row.logsOutMidWay) {
        row.logsOutMidWay(run, rowAsk, [&] {
            rowWindow = windowBeside();
            logOut();
            if (logout.cancelled) {
                checkCancelled();
            } else {
                EXPECT_TRUE(QTest::qWaitFor([] { return programEndBegun(); }, 10000));
            }
        });
    } else if (!row.open) {
        FAIL() << "a row opens something";
    } else {
        row.open(run);
    }
    if (row.logsOutMidWay) {
        ASSERT_TRUE(loggedOut) << "the step did not come to its question";
    } else if (row.isIt) {
        ASSERT_TRUE(loopRan) << "the window's loop did not run";
    } else {
        rowWindow = windowBeside();
        logOut();
        if (logout.cancelled) {
            checkCancelled();
        }
    }
    EXPECT_TRUE(QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, kEndMs * 5));
    run.scripted.runDialog = answer;
    EXPECT_EQ(windowClassAtLogout, QByteArray("zephrune::") + row.window)
        << "the logout came over another window";
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(nestedLoopsRunning(), 0);
    if (logout.cancelled) {
        EXPECT_TRUE(cancelChecked);
    } else {
        EXPECT_LE(sinceLogout.elapsed(), kEndMs);
        // Taken as the system's request: the program's main ends with status 0.
        EXPECT_TRUE(systemEnd.askedToEnd());
        EXPECT_TRUE(programEndBegun());
        EXPECT_EQ(asked, 0) << "a message box opened";
        EXPECT_EQ(dialogs, 0) << "a dialog opened";
        EXPECT_EQ(run.scripted.passwordPrompt.asked(), passwordsAtLogout);
        EXPECT_EQ(run.printer.beginCount(), printedAtLogout) << "a page was printed";
        QStringList expected = written;
        if (row.removesAtlasWork) {
            // Deleted, as when the user abandons the wizard: the files it wrote there.
            const QString work = QStringLiteral("Atlases/") +
                                 QString::fromUtf8(kAtlasWorkFolderName) + QLatin1Char('/');
            for (const auto& [name, bytes] : before) {
                if (name.startsWith(work)) {
                    expected << name;
                }
            }
            EXPECT_GT(expected.size(), written.size()) << "the wizard wrote nothing on its way";
            for (const auto& [name, bytes] : treeSnapshot(run.folder.path())) {
                EXPECT_FALSE(name.startsWith(work)) << name.toStdString() << " is left";
            }
            expected.sort();
        }
        EXPECT_EQ(writtenNow(), expected);
    }
    // The manager's save requests were answered, with no interaction asked for.
    EXPECT_FALSE(manager.has("interaction-asked"));
    EXPECT_EQ(manager.lines().count("save-done 1"), logout.saves + (logout.cancelled ? 1 : 0));
}

// The window classes of the program's sources whose close is their own (a closeEvent, reject or
// done override in their header), each with the header that declares it.
std::map<QString, QString> windowsWithTheirOwnClose() {
    const QString sources = QStringLiteral(ZEPHRUNE_SOURCE_DIR "/src");
    const QRegularExpression classHead(QStringLiteral(R"(^\s*class\s+(\w+)\s*(?:final\s*)?:)"));
    const QRegularExpression ownClose(QStringLiteral(
        R"(\b(?:closeEvent\s*\(\s*QCloseEvent|reject\s*\(\s*\)|done\s*\(\s*int)[^;]*\boverride\b)"));
    std::map<QString, QString> found;
    QDirIterator it(sources, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile header(path);
        EXPECT_TRUE(header.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
        QString current;
        for (const QString& line : QString::fromUtf8(header.readAll()).split(QLatin1Char('\n'))) {
            if (const auto head = classHead.match(line); head.hasMatch()) {
                current = head.captured(1);
            } else if (ownClose.match(line).hasMatch()) {
                EXPECT_FALSE(current.isEmpty()) << path.toStdString() << ": " << line.toStdString();
                found[current] = QDir(sources).relativeFilePath(path);
            }
        }
    }
    return found;
}

// A window added later with a close of its own is not left out of the table.
TEST(SessionEndTable, EveryWindowWhoseCloseIsItsOwnHasARow) {
    std::set<QString> rows;
    for (const Opening& row : kOpenings) {
        rows.insert(QString::fromLatin1(row.window));
    }
    const std::map<QString, QString> windows = windowsWithTheirOwnClose();
    // The reading finds the main window's close box and a dialog's Escape.
    EXPECT_EQ(windows.count(QStringLiteral("MainWindow")), 1u);
    EXPECT_EQ(windows.count(QStringLiteral("MarginsDialog")), 1u);
    for (const auto& [window, header] : windows) {
        EXPECT_EQ(rows.count(window), 1u)
            << window.toStdString() << " (" << header.toStdString() << ") has no row";
    }
}

class SessionEnd : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {
protected:
    void SetUp() override {
        if (const QString why = testing::whyNoWindowManager(); !why.isEmpty()) {
            GTEST_SKIP() << why.toStdString();
        }
        ASSERT_NE(g_manager, nullptr);
        ASSERT_TRUE(g_manager->registered()) << "the test process did not register";
    }
};

TEST_P(SessionEnd, DieEndsTheProgramAsTheSystemAsksAndACancelledLogoutChangesNothing) {
    const auto [logoutIndex, rowIndex] = GetParam();
    const Logout& logout = kLogouts[logoutIndex];
    const Opening& row = kOpenings[rowIndex];
    SCOPED_TRACE(std::string(row.what) + ", " + logout.request);
    runCase(row, logout);
}

std::string testName(const std::string& text) {
    std::string name = text;
    name.erase(std::remove_if(
                   name.begin(), name.end(),
                   [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '_'; }),
               name.end());
    return name;
}

// The choices that wait for their calculation, met by a save request on a full disk and a logout
// cancelled after it.
class SessionSaveOnAFullDisk : public SessionEnd {};

TEST_P(SessionSaveOnAFullDisk, TheFailureIsToldOnTheLogAndNothingIsAsked) {
    const auto [logoutIndex, rowIndex] = GetParam();
    const Opening& row = kOpenings[rowIndex];
    if (!row.savedIn || !kLogouts[logoutIndex].cancelled) {
        GTEST_SKIP() << "no choice waits, or the logout goes on";
    }
    SCOPED_TRACE(row.what);
    runCase(row, kLogouts[logoutIndex], Disk::Full);
}

INSTANTIATE_TEST_SUITE_P(
    SessionSaveOnAFullDisk, SessionSaveOnAFullDisk,
    ::testing::Combine(::testing::Range(std::size(kLogouts) - 1, std::size(kLogouts)),
                       ::testing::Range(std::size(kOpenings) - 3, std::size(kOpenings))),
    [](const ::testing::TestParamInfo<std::tuple<std::size_t, std::size_t>>& info) {
        return testName(kOpenings[std::get<1>(info.param)].what);
    });

INSTANTIATE_TEST_SUITE_P(
    SessionEnd, SessionEnd,
    ::testing::Combine(::testing::Range(std::size_t{0}, std::size(kLogouts)),
                       ::testing::Range(std::size_t{0}, std::size(kOpenings))),
    [](const ::testing::TestParamInfo<std::tuple<std::size_t, std::size_t>>& info) {
        return testName(std::string(kLogouts[std::get<0>(info.param)].request) + "_" +
                        kOpenings[std::get<1>(info.param)].what);
    });

} // namespace
} // namespace session_end_test
} // namespace zephrune

// The test process registers with the manager as it makes its application, as a program of the
// session does; without a display there is no session and the tests skip.
int main(int argc, char** argv) {
    zephrune::testing::takeDisplayOfResource();
    zephrune::ignoreWriteSignals();
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", display ? "xcb" : "offscreen");
    }
    QTemporaryDir managerFolder;
    std::unique_ptr<zephrune::testing::SessionManager> manager;
    if (display && managerFolder.isValid()) {
        manager = std::make_unique<zephrune::testing::SessionManager>(managerFolder.path());
        qputenv("SESSION_MANAGER", manager->address());
    }
    QApplication app(argc, argv);
    zephrune::installFontSubstitutes();
    zephrune::watchNestedLoops();
    if (manager) {
        [[maybe_unused]] const bool registered = manager->waitFor("registered", 10000);
        zephrune::session_end_test::g_manager = manager.get();
    }
    ::testing::InitGoogleTest(&argc, argv);
    zephrune::resetProgramEndAtEachTest();
    zephrune::testing::installWindowLeftoverCheck();
    const int status = RUN_ALL_TESTS();
    zephrune::session_end_test::g_manager = nullptr;
    return status;
}
