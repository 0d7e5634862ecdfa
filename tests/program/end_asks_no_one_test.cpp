// From the moment the program's end begins (SIGTERM, SIGINT, SIGHUP, Quit, the main window's close
// box, a second signal after the first) nothing is asked of a person: on the real main window with
// every area installed, its modal windows run in their own event loops as in the program. Over the
// windows whose Escape, done or close is their own (and those beside the main window with no loop
// of their own), whether the end comes before the window opens or while it waits: the program ends
// within 2 s, no message, dialog or password is asked once the end has begun (a question the
// window's own Escape would ask is written to the log instead), the window's changes are not
// written and every file of the data folder, the atlases' root in it included, keeps its bytes.
// The steps the end finds mid-way: end_mid_step_test.cpp.
#include "app/main_window.h"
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
#include "data/password_digest.h"
#include "observations/analysis_window.h"
#include "platform/nested_loops.h"
#include "ports/port_form.h"
#include "print_setup/margins_dialog.h"
#include "print_setup/printer_choice_dialog.h"
#include "streams/atlas_wizard_step1.h"
#include "support/end_table.h"
#include "support/ending_program.h"
#include "support/system_requests.h"
#include "tables/year_book_window.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>

namespace zephrune {
namespace end_asks_no_one_test {
namespace {

using testing::EndingProgram;
using testing::entry;
using testing::is;
using testing::kCloseBox;
using testing::kQuit;
using testing::kSecondSignal;
using testing::treeSnapshot;
using testing::UnaskedLog;

// Every end: the close box comes before a modal window opens (the modal window blocks it).
constexpr int kEnds[] = {SIGTERM, SIGINT, SIGHUP, kQuit, kCloseBox, kSecondSignal};

// A window whose Escape, done or close is its own, as the program opens it.
struct Opening {
    const char* what;
    // Opens it (a modal one runs its loop through the runner).
    std::function<void(EndingProgram&)> open;
    // The modal window of the row; none for a window without a loop of its own.
    std::function<bool(QDialog&)> isIt;
    // A change the user makes in it before the end, never written.
    std::function<void(EndingProgram&, QWidget&)> change = {};
    // A question the window's Escape asks, which the end writes to the log instead.
    const char* loggedQuestion = nullptr;
    // A window on the way, which the user goes through to open the row's window: true when
    // `dialog` is one (it has run and returned).
    std::function<bool(QDialog&)> onTheWay = {};
};

// The entry `name`, then `act` on the window of type W it opened, if it did.
template <typename W>
std::function<void(EndingProgram&)> inWindow(const char* name, std::function<void(W&)> act) {
    return [name, act](EndingProgram& run) {
        run.window->menuEntry(QString::fromLatin1(name))->trigger();
        W* window = run.window->findChild<W*>();
        if (window == nullptr) {
            // Once the end has begun, a window whose opening asks first (a picker) stays unmade.
            ASSERT_TRUE(programEndBegun()) << name;
            return;
        }
        act(*window);
    };
}

void typeInto(QWidget& window, const char* field, const char* text) {
    auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(field));
    ASSERT_NE(edit, nullptr) << field;
    edit->setText(QString::fromLatin1(text));
}

const Opening kOpenings[] = {
    // Every margin of a fresh set-up is 0: its Escape asks about it first.
    {"margins page", entry("Pagination"), &is<MarginsDialog>,
     [](EndingProgram&, QWidget& w) { typeInto(w, "Text2", "12"); },
     "Vous avez défini une des marges comme étant nulle."},
    {"printer choice page", entry("ChoixImprimante"), &is<PrinterChoiceDialog>},
    {"paper choice page", entry("FormatDuPapier"), &is<PrinterChoiceDialog>},
    {"year book", entry("LaMareeATable"), &is<YearBookWindow>,
     [](EndingProgram&, QWidget& w) {
         w.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(3);
     }},
    {"water height clock",
     inWindow<HeightTableWindow>("HauteurALHeure", [](HeightTableWindow& w) { w.chooseStart(); }),
     &is<ClockPicker>},
    // The clock's other date, on its calendar.
    {"water height clock's calendar",
     inWindow<HeightTableWindow>("HauteurALHeure", [](HeightTableWindow& w) { w.chooseStart(); }),
     &is<CalendarPicker>, nullptr, nullptr,
     [](QDialog& dialog) {
         if (!is<ClockPicker>(dialog)) {
             return false;
         }
         dialog.show();
         dialog.findChild<QPushButton*>(QStringLiteral("Command4"))->click();
         return true;
     }},
    {"anchoring clock",
     inWindow<AnchoringWindow>("Mouillage", [](AnchoringWindow& w) { w.changeStart(); }),
     &is<ClockPicker>},
    {"anchoring export options",
     inWindow<AnchoringWindow>("Mouillage", [](AnchoringWindow& w) { w.exportReport(); }),
     &is<ExportChoiceDialog>},
    {"sill export options",
     inWindow<SillCalculatorWindow>("Seuil", [](SillCalculatorWindow& w) { w.exportReport(); }),
     &is<ExportChoiceDialog>},
    {"tide of a day text export options",
     inWindow<DailyGraphWindow>("TheDay",
                                [](DailyGraphWindow& w) {
                                    w.findChild<QPushButton*>(QStringLiteral("Command6"))->click();
                                }),
     &is<ExportChoiceDialog>},
    {"port form", entry("DescriptionPort"), &is<PortForm>,
     [](EndingProgram&, QWidget& w) { typeInto(w, "Text1", "Nowhere"); }},
    // The protected commands ask for the password first.
    {"port form behind the password",
     [](EndingProgram& run) {
         run.state.preferences.databasePassword = MakePasswordDigest(QStringLiteral("Amer"));
         run.window->shellState().protectedAccessGranted = false;
         run.scripted.passwordPrompt.queue(QStringLiteral("Amer"));
         run.window->menuEntry(QStringLiteral("DescriptionPort"))->trigger();
     },
     &is<PortForm>},
    {"new port form", entry("NouveauPort"), &is<PortForm>,
     [](EndingProgram&, QWidget& w) { typeInto(w, "Text1", "Nowhere"); }},
    {"clipboard format window", entry("FormatExport"), &is<ClipboardFormatWindow>},
    {"analysis window", entry("Exztractor"), &is<AnalysisWindow>},
    // The atlases' root: a folder of the data folder, where no atlas is written; the opening
    // notice read.
    {"atlas wizard's first page",
     [](EndingProgram& run) {
         const QString root = run.folder.filePath(QStringLiteral("Atlases"));
         ASSERT_TRUE(QDir().mkpath(root));
         run.state.preferences.streamAtlasFolder = root.toStdString();
         run.scripted.messages.queue(MessageAnswer::Ok); // the wizard's opening notice
         run.window->menuEntry(QStringLiteral("NouveauSiteCarteCourant"))->trigger();
     },
     &is<AtlasWizardStep1>},
    // The unexpected error shown at the main window's next activation; closed by its edit button
    // (the port form would follow), the end comes.
    {"unexpected-error window",
     [](EndingProgram& run) {
         run.state.recovery.closeCalculationForms();
         run.window->activate();
     },
     &is<UnexpectedErrorWindow>,
     [](EndingProgram& run, QWidget&) { run.state.recovery.editPortAfterError = true; }},
    // Windows without a loop of their own, open beside the main window.
    {"sill calculator", entry("Seuil"), nullptr},
    {"anchoring window", entry("Mouillage"), nullptr},
    {"water height window", entry("HauteurALHeure"), nullptr},
    {"recording window", entry("SondeAutomatique"), nullptr},
    {"sounder display", entry("SondierControle"), nullptr},
};

enum class When { BeforeItOpens, WhileItWaits };

const char* whenName(When when) {
    return when == When::BeforeItOpens ? "before it opens" : "while it waits";
}

void runCase(const Opening& row, When when, int end) {
    // The process's loops and signals as they were, once the system's request has ended them.
    const testing::SystemRequestsRestored restored;
    UnaskedLog log;
    EndingProgram run;
    const testing::WiredSystemEnd systemEnd(run);
    ASSERT_TRUE(systemEnd.installed());
    const std::map<QString, QByteArray> before = treeSnapshot(run.folder.path());
    testing::EndWatch watch(run);
    int passwordsAtEnd = 0;
    const auto endNow = [&] {
        passwordsAtEnd = run.scripted.passwordPrompt.asked();
        watch.ask(end);
    };
    bool loopRan = false;
    bool changed = false;
    const DialogRunner answer = run.scripted.runDialog;
    run.scripted.runDialog = [&](QDialog& dialog) {
        if (!loopRan && row.onTheWay && row.onTheWay(dialog)) {
            return dialog.result();
        }
        if (loopRan || !row.isIt || !row.isIt(dialog)) {
            return answer(dialog); // the others are cancelled
        }
        loopRan = true;
        QTimer::singleShot(0, &dialog, [&] {
            if (row.change) {
                row.change(run, dialog);
                changed = true;
            }
            if (when == When::WhileItWaits) {
                endNow();
            }
        });
        return dialog.exec();
    };
    if (when == When::BeforeItOpens) {
        endNow();
        row.open(run);
        EXPECT_FALSE(loopRan) << "the window opened once the end had begun";
    } else {
        row.open(run);
        if (row.isIt) {
            ASSERT_TRUE(loopRan) << "the window's loop did not run";
        } else {
            endNow();
        }
    }
    watch.waitForIt();
    run.scripted.runDialog = answer;
    ASSERT_NO_FATAL_FAILURE(watch.expectEndedInTime());
    // Nobody was asked anything once the end had begun, nothing was written.
    run.expectNoOneAskedAndNothingWritten(before);
    EXPECT_EQ(run.scripted.passwordPrompt.asked(), passwordsAtEnd);
    if (row.loggedQuestion != nullptr && loopRan) {
        EXPECT_TRUE(log.has(QString::fromUtf8(row.loggedQuestion)))
            << log.lines.join(QLatin1Char('\n')).toStdString();
    }
    if (row.change && when == When::WhileItWaits) {
        EXPECT_TRUE(changed);
    }
}

// One end and one window per test, at each instant (the close box only before a modal window
// opens: the modal window blocks it). Under the sanitizers, which run a case some thirty times
// slower, every third combination is tried (the first and the last included).
class EndAsksNoOne : public ::testing::TestWithParam<testing::EndCase> {};

TEST_P(EndAsksNoOne, TheProgramEndsAsksNoOneAndWritesNothing) {
    const auto [end, rowIndex] = GetParam();
    if (!testing::endCaseRuns(kEnds, end, rowIndex, std::size(kOpenings))) {
        GTEST_SKIP() << "outside the sanitizers' sweep";
    }
    const Opening& row = kOpenings[rowIndex];
    for (const When when : {When::BeforeItOpens, When::WhileItWaits}) {
        if (end == kCloseBox && when == When::WhileItWaits && row.isIt) {
            continue;
        }
        SCOPED_TRACE(std::string(row.what) + ", " + whenName(when) + ", " + testing::endName(end));
        runCase(row, when, end);
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EndAsksNoOne, EndAsksNoOne,
                         testing::endTableCases(kEnds, std::size(kOpenings)),
                         [](const ::testing::TestParamInfo<testing::EndCase>& info) {
                             return testing::endCaseName(std::get<0>(info.param),
                                                         {kOpenings[std::get<1>(info.param)].what});
                         });

} // namespace
} // namespace end_asks_no_one_test
} // namespace zephrune
