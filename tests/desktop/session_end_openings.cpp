#include "desktop/session_end_openings.h"

#include "app/chart_view.h"
#include "app/main_window.h"
#include "app/password_windows.h"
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
#include "data/own_port.h"
#include "data/password_digest.h"
#include "data/port_database.h"
#include "data/port_directory.h"
#include "data/preferences.h"
#include "data/tide_gauge_scan.h"
#include "engine/atlas_situations.h"
#include "observations/analysis_window.h"
#include "observations/recording_window.h"
#include "platform/nested_loops.h"
#include "platform/serial_port.h"
#include "ports/datum_window.h"
#include "ports/import_window.h"
#include "ports/name_check_window.h"
#include "ports/port_form.h"
#include "print_setup/margins_dialog.h"
#include "print_setup/printer_choice_dialog.h"
#include "streams/atlas_wizard_charts_page.h"
#include "streams/atlas_wizard_step1.h"
#include "streams/atlas_wizard_step2.h"
#include "support/ending_program.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/qstring_print.h"
#include "support/sanitizer_sweep.h"
#include "tables/year_book_window.h"
#include "ui/window_shell.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zephrune::session_end_test {
namespace {

using testing::EndingProgram;
using testing::entry;
using testing::is;
using testing::kEndBoundMs;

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

// Holds the wait that window `w` has just begun (its debounce timer `Timer1`, active) until the
// program ends or the test lets it go: the timer's next tick a day away. The logout then meets the
// choice waiting however slowly the machine runs the test, never a calculation already done.
void holdTheWait(QWidget& w) {
    auto* timer = w.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive());
    timer->setInterval(24 * 60 * 60 * 1000);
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
        QTest::qWaitFor([&run] { return run.state.readOnlyDatabasesUnlocked; }, kEndBoundMs * 5));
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
    ASSERT_TRUE(WritePortRecords(exchange.path(), PortRecordKind::Main,
                                 test::ownPort("Rade/Nord", "Rade/Nord"))
                    .ok());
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
                                   holdTheWait(w);
                               }),
     nullptr, nullptr, nullptr, &preferencesFile, &waits<AnchoringWindow>},
    {"water height duration waiting", "HeightTableWindow",
     inWindow<HeightTableWindow>(
         "HauteurALHeure",
         [](HeightTableWindow& w) {
             w.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(48);
             holdTheWait(w);
         }),
     nullptr, nullptr, nullptr, &preferencesFile, &waits<HeightTableWindow>},
    {"sill height waiting", "SillCalculatorWindow",
     inWindow<SillCalculatorWindow>("Seuil",
                                    [](SillCalculatorWindow& w) {
                                        auto* heights =
                                            w.findChild<QComboBox*>(QStringLiteral("Combo1"));
                                        ASSERT_GT(heights->count(), 1);
                                        heights->setCurrentIndex((heights->currentIndex() + 5) %
                                                                 heights->count());
                                        holdTheWait(w);
                                    }),
     nullptr, nullptr, nullptr, &portListFile, &waits<SillCalculatorWindow>},
};

} // namespace

std::span<const Opening> openings() {
    return kOpenings;
}

} // namespace zephrune::session_end_test
