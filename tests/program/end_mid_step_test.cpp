// A step that waits on a loop mid-way, with the program's end at that instant (SIGTERM, SIGINT,
// SIGHUP, Quit, a second signal), stops once the loop returns: on the real main window with every
// area installed. The year book's manual duplex printing prints no page once the end has begun at
// "turn the bundle"; the print set-up's sequence ended at its margins page (whose Escape asks about
// a zero margin, which is logged, not asked) writes no settings and opens nothing more; the
// analysis whose Sa question the end found waiting begins no fit; a port copy whose question was
// answered Ok as the end began writes no port file; the language and night switches whose saving
// failed apply nothing once the end has begun while the failure was told. In each the program
// ends within 2 s, asks nobody anything more and leaves every file of the data folder as it was.
#include "app/main_window.h"
#include "data/app_state.h"
#include "data/observation_file.h"
#include "observations/analysis_window.h"
#include "platform/help_topics.h"
#include "platform/nested_loops.h"
#include "ports/port_form.h"
#include "print_setup/margins_dialog.h"
#include "support/end_table.h"
#include "support/ending_program.h"
#include "support/file_size_limit.h"
#include "support/system_requests.h"
#include "tables/year_book_window.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>

namespace zephrune {
namespace end_mid_step_test {
namespace {

using testing::EndingProgram;
using testing::kQuit;
using testing::kSecondSignal;
using testing::treeSnapshot;
using testing::UnaskedLog;

// The ends that may come while a question waits (a modal window blocks the close box).
constexpr int kEnds[] = {SIGTERM, SIGINT, SIGHUP, kQuit, kSecondSignal};

// What a run of a step saw.
struct Seen {
    QString quitText;      // the Quit entry's text before the step
    QPalette palette;      // the application's palette before the step
    int printedAtEnd = -1; // print jobs begun when the end began
    int fitsAfterEnd = 0;  // fits begun once the end had begun (the window's buttons disabled)
};

// Counts the fits begun once the end has begun: a fit disables the window's run button while it
// runs.
class FitWatch : public QObject {
public:
    explicit FitWatch(int& fits) : m_fits(fits) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange && programEndBegun() &&
            !static_cast<QWidget*>(watched)->isEnabled()) {
            ++m_fits;
        }
        return false;
    }

private:
    int& m_fits;
};

// A step that waits on a loop mid-way.
struct Step {
    const char* what;
    // Made ready before the data folder's files are taken (a setting, a scripted answer).
    std::function<void(EndingProgram&)> prepare;
    // Runs the step; `endNow` asks for the end, at the instant the step is in.
    std::function<void(EndingProgram&, const std::function<void()>& endNow, Seen&)> run;
    // What holds once the program has ended.
    std::function<void(EndingProgram&, const Seen&, const UnaskedLog&)> check;
};

// The main window's entry `entry` run: the window of type W it opens is shown and handed to `act`,
// its result the window's; the other dialogs are answered as before.
template <typename W>
void runEntryWith(EndingProgram& run, const char* entry, const std::function<void(W&)>& act) {
    const DialogRunner answer = run.scripted.runDialog;
    run.scripted.runDialog = [&](QDialog& dialog) {
        auto* window = qobject_cast<W*>(&dialog);
        if (window == nullptr) {
            return answer(dialog);
        }
        dialog.show();
        act(*window);
        return dialog.result();
    };
    run.window->menuEntry(QString::fromLatin1(entry))->trigger();
    run.scripted.runDialog = answer;
}

// The year book of four months, printed in manual duplex: the odd months, then the bundle is to
// be turned; the end comes while that message waits.
void printYearBook(EndingProgram& run, const std::function<void()>& endNow, Seen& seen) {
    run.messages.onAsk = [&](const MessageRequest& request) {
        if (request.text.contains(QStringLiteral("retourner la liasse"))) {
            seen.printedAtEnd = run.printer.beginCount();
            endNow();
        }
    };
    runEntryWith<YearBookWindow>(run, "LaMareeATable", [](YearBookWindow& book) {
        book.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(4);
        book.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
}

// The print set-up from the menu: the question answered Ok, the printer, paper and quality pages
// confirmed, then the end while the margins page (every margin 0) waits.
void setUpPrinting(EndingProgram& run, const std::function<void()>& endNow, Seen&) {
    run.scripted.messages.queue(MessageAnswer::Ok);
    const DialogRunner answer = run.scripted.runDialog;
    run.scripted.runDialog = [&](QDialog& dialog) {
        if (testing::confirmPrinterChoice(dialog)) {
            return dialog.result();
        }
        if (qobject_cast<MarginsDialog*>(&dialog) != nullptr) {
            QTimer::singleShot(0, &dialog, endNow);
            return dialog.exec();
        }
        return answer(dialog);
    };
    run.window->menuEntry(QStringLiteral("Reimpressionant"))->trigger();
    run.scripted.runDialog = answer;
}

// The switch asked for by `entry`, whose saving fails (the disk takes no byte): the end comes
// while the failure is told.
void switchFailing(EndingProgram& run, const std::function<void()>& endNow, const char* entry) {
    std::optional<testing::FileSizeLimit> full;
    full.emplace(0);
    ASSERT_TRUE(full->active());
    bool told = false;
    run.messages.onAsk = [&](const MessageRequest&) {
        if (!told) {
            told = true;
            full.reset();
            endNow();
        }
    };
    run.window->menuEntry(QString::fromLatin1(entry))->trigger();
    // The language switch comes from the window's timers.
    EXPECT_TRUE(QTest::qWaitFor([&told] { return told; }, testing::programTimeBoundMs(5000)));
    run.messages.onAsk = nullptr;
}

// The analysis by the simplified method of a day of hourly heights typed in the window: the end
// comes while the question about Sa waits.
void analyse(EndingProgram& run, const std::function<void()>& endNow, Seen& seen) {
    auto* simplified = run.window->findChild<QRadioButton*>(QStringLiteral("Option4"));
    ASSERT_NE(simplified, nullptr);
    if (!simplified->isChecked()) {
        run.scripted.messages.queue(MessageAnswer::Ok); // a port of 116 constituents asks first
        simplified->click();
    }
    ASSERT_EQ(run.state.predictionMethod, PredictionMethod::Simplified);
    QByteArray text = *ObservationHeaderBytes(StationHeader{QStringLiteral("Houat")});
    for (int hour = 0; hour < 24; ++hour) {
        const QDateTime utc(QDate(2026, 3, 3), QTime(hour, 0), Qt::UTC);
        text += *ObservationLineBytes(observationTimeAt(utc, 0.0f), DateOrder::DayFirst,
                                      4.0 + 2.0 * std::sin(hour * 0.5));
    }
    run.messages.onAsk = [&](const MessageRequest& request) {
        if (request.helpTopic == kHelpTopicAnalysisSa) {
            endNow();
        }
    };
    runEntryWith<AnalysisWindow>(run, "Exztractor", [&](AnalysisWindow& analysis) {
        FitWatch fits(seen.fitsAfterEnd);
        analysis.findChild<QPushButton*>(QStringLiteral("Command2"))->installEventFilter(&fits);
        analysis.findChild<QPlainTextEdit*>(QStringLiteral("RichTextBox1"))
            ->setPlainText(decodeObservationText(text));
        analysis.runAnalysis();
    });
}

// A copy of Brest saved from its port form: the question answered Ok by the user just as the end
// began while it waited.
void saveCopy(EndingProgram& run, const std::function<void()>& endNow, Seen&) {
    bool asked = false;
    run.messages.onAsk = [&](const MessageRequest& request) {
        if (!asked && request.text.contains(QStringLiteral("une copie de"))) {
            asked = true;
            endNow();
        }
    };
    run.scripted.messages.queue(MessageAnswer::Ok);
    runEntryWith<PortForm>(run, "DescriptionPort", [](PortForm& form) {
        auto* copy = form.findChild<QPushButton*>(QStringLiteral("Command4"));
        EXPECT_TRUE(copy != nullptr && copy->isEnabled());
        if (copy != nullptr) {
            copy->click();
        }
    });
    run.messages.onAsk = nullptr;
}

const Step kStepsMidWay[] = {
    {"year book in manual duplex",
     [](EndingProgram& run) { run.state.printSettings.manualDuplex = true; }, &printYearBook,
     [](EndingProgram& run, const Seen& seen, const UnaskedLog&) {
         // The odd months were printed; nothing after the end began.
         EXPECT_GT(seen.printedAtEnd, 0);
         EXPECT_EQ(run.printer.beginCount(), seen.printedAtEnd);
     }},
    {"print set-up", nullptr, &setUpPrinting,
     [](EndingProgram&, const Seen&, const UnaskedLog& log) {
         // The margins page's Escape asked about its zero margins: logged, answered Cancel.
         EXPECT_TRUE(log.has(QStringLiteral("Vous avez défini une des marges comme étant nulle.")))
             << log.lines.join(QLatin1Char('\n')).toStdString();
     }},
    {"analysis", nullptr, &analyse,
     [](EndingProgram&, const Seen& seen, const UnaskedLog& log) {
         EXPECT_EQ(seen.fitsAfterEnd, 0);
         // No fit followed: neither its failure nor the port form it opens was to be asked.
         EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(QLatin1Char('\n')).toStdString();
     }},
    // The port files as they were: checked with every file of the data folder.
    {"port copy saved", nullptr, &saveCopy, [](EndingProgram&, const Seen&, const UnaskedLog&) {}},
    {"language switch failing", nullptr,
     [](EndingProgram& run, const std::function<void()>& endNow, Seen&) {
         switchFailing(run, endNow, "Anglais");
     },
     [](EndingProgram& run, const Seen& seen, const UnaskedLog&) {
         // The windows were not rewritten in English.
         EXPECT_EQ(run.window->menuEntry(QStringLiteral("Fin"))->text(), seen.quitText);
     }},
    {"night vision failing", nullptr,
     [](EndingProgram& run, const std::function<void()>& endNow, Seen&) {
         switchFailing(run, endNow, "Lynx");
     },
     [](EndingProgram& run, const Seen& seen, const UnaskedLog&) {
         // Nothing was recoloured.
         EXPECT_FALSE(run.scripted.messages.nightVision());
         EXPECT_EQ(QApplication::palette(), seen.palette);
     }},
};

// One end and one step per test. Under the sanitizers, which run a case some thirty times slower,
// every third combination is tried (the first and the last included).
class EndMidStep : public ::testing::TestWithParam<testing::EndCase> {};

TEST_P(EndMidStep, TheStepStopsWhereTheEndFoundIt) {
    const auto [end, stepIndex] = GetParam();
    if (!testing::endCaseRuns(kEnds, end, stepIndex, std::size(kStepsMidWay))) {
        GTEST_SKIP() << "outside the sanitizers' sweep";
    }
    const Step& step = kStepsMidWay[stepIndex];
    const testing::SystemRequestsRestored restored;
    UnaskedLog log;
    EndingProgram run;
    const testing::WiredSystemEnd systemEnd(run);
    ASSERT_TRUE(systemEnd.installed());
    if (step.prepare) {
        step.prepare(run);
    }
    const auto before = treeSnapshot(run.folder.path());
    testing::EndWatch watch(run);
    bool endAsked = false;
    const std::function<void()> endNow = [&] {
        endAsked = true;
        watch.ask(end);
    };
    Seen seen;
    seen.quitText = run.window->menuEntry(QStringLiteral("Fin"))->text();
    seen.palette = QApplication::palette();
    step.run(run, endNow, seen);
    ASSERT_TRUE(endAsked) << "the step never reached its loop";
    watch.waitForIt();
    run.messages.onAsk = nullptr;
    ASSERT_NO_FATAL_FAILURE(watch.expectEndedInTime());
    run.expectNoOneAskedAndNothingWritten(before);
    step.check(run, seen, log);
}

INSTANTIATE_TEST_SUITE_P(EndMidStep, EndMidStep,
                         testing::endTableCases(kEnds, std::size(kStepsMidWay)),
                         [](const ::testing::TestParamInfo<testing::EndCase>& info) {
                             return testing::endCaseName(
                                 std::get<0>(info.param),
                                 {kStepsMidWay[std::get<1>(info.param)].what});
                         });

} // namespace
} // namespace end_mid_step_test
} // namespace zephrune
