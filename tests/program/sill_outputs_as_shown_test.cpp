// Every output of the sill window reads what the window shows. The window follows a change of the
// main window (the height unit, the active port, the display zone and its modes, the computer's
// zone crossing summer time, the prediction method, night vision) at its next activation; until
// then its captions, dates, result lines, balloon, the list line a click on the graph selects and
// its report speak of the port, zone, unit and method it shows, whatever brings them about: a
// window-state change, a retranslation, a tooltip or colour switch, a style change, the mouse over
// the graph, a click, or the change arriving while the export's choice dialog is open (the report
// then writes one zone: its header, its crossings and the day's high and low waters). The expected
// texts are the texts the window showed before the change.
#include "calculators/export_options_dialogs.h"
#include "calculators/sill_calculator_window.h"
#include "calculators/sill_graph_drawing.h"
#include "support/program_as_shown.h"
#include "support/qstring_print.h"
#include "support/test_days.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zephrune {
namespace {
namespace sill_outputs_as_shown {

using namespace testing::as_shown;

// Sunday 28 March 2027, 00:00: 280 days after Sunday 21 June 2026 (JD 2461212.5, Meeus chapter
// 7). The period runs to Tuesday 30 March, over the night Europe's summer time begins.
constexpr double kMarch28of2027 = testing::kJune21of2026 + 280.0;
constexpr double kMarch30of2027 = kMarch28of2027 + 2.0;
// Between Brest's low and high waters of those days (about 1.8 to 3.0 m and 4.6 to 5.5 m).
constexpr double kSillMetres = 3.5;

// Every text of the window that is not a control: the captions, the dates, the result lines, the
// balloon over each day of the graph and the list line a click on it selects.
struct ShownTexts {
    QStringList captions;
    QStringList lines;
    QStringList balloons;
    QStringList clickedLines;
};

// Points over the middle of the graph, one in each of its eight eighths.
std::vector<QPointF> graphPoints() {
    std::vector<QPointF> points;
    for (int eighth = 0; eighth < 8; ++eighth) {
        points.emplace_back(SillGraphDrawing::kWidth * (eighth + 0.5) / 8.0,
                            SillGraphDrawing::kHeight / 2.0);
    }
    return points;
}

ShownTexts readTexts(SillCalculatorWindow& sill) {
    ShownTexts texts;
    for (const char* name :
         {"Label9", "Label10", "Label11", "Label12", "Label13", "Label14", "Label15"}) {
        auto* label = sill.findChild<QLabel*>(QString::fromLatin1(name));
        texts.captions << (label->isVisibleTo(&sill) ? label->text() : QString());
    }
    auto* list = sill.findChild<QListWidget*>(QStringLiteral("List1"));
    for (int row = 0; row < list->count(); ++row) {
        texts.lines << list->item(row)->text();
    }
    for (const QPointF at : graphPoints()) {
        sill.pointAt(at);
        texts.balloons << sill.balloonText();
        sill.clickAt(at);
        texts.clickedLines << (list->currentItem() != nullptr ? list->currentItem()->text()
                                                              : QString());
    }
    return texts;
}

void expectSameTexts(const ShownTexts& seen, const ShownTexts& before) {
    EXPECT_EQ(seen.captions, before.captions);
    EXPECT_EQ(seen.lines, before.lines);
    EXPECT_EQ(seen.balloons, before.balloons);
    EXPECT_EQ(seen.clickedLines, before.clickedLines);
}

// The program on Brest, its dialogs answered: a calendar confirms `calendarDay`, the export's
// choice dialog asks for the day's tides and the crossings, and runs `whileChoosing` before it is
// confirmed.
struct SillRun {
    explicit SillRun(const Change& change) : run(change) {
        run.scripted.runDialog = [this](QDialog& dialog) {
            if (auto* calendar = qobject_cast<CalendarPicker*>(&dialog)) {
                calendar->setInstanceDate(calendarDay);
                dialog.show();
                dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
                return dialog.result();
            }
            if (auto* choice = dynamic_cast<ExportChoiceDialog*>(&dialog)) {
                for (QCheckBox* box : choice->boxes()) {
                    box->setChecked(true);
                }
                if (whileChoosing) {
                    std::exchange(whileChoosing, nullptr)();
                }
                choice->exportChoices();
                return int(QDialog::Accepted);
            }
            dialog.reject();
            return dialog.result();
        };
    }

    // The window open on Brest over 28 to 30 March 2027, active.
    SillCalculatorWindow* open() {
        calendarDay = kMarch28of2027;
        run.window->menuEntry(QStringLiteral("Seuil"))->trigger();
        sill = run.window->findChild<SillCalculatorWindow*>();
        EXPECT_NE(sill, nullptr);
        if (sill == nullptr) {
            return nullptr;
        }
        calendarDay = kMarch30of2027;
        sill->chooseEnd();
        EXPECT_EQ(sill->periodDays(), 3);
        // A sill of about 3.5 m, which the water crosses four times a day over the period.
        auto* heights = sill->findChild<QComboBox*>(QStringLiteral("Combo1"));
        int nearest = 0;
        for (int row = 0; row < heights->count(); ++row) {
            const double at = metresOfText(heights->itemText(row)).value_or(1e9);
            const double best = metresOfText(heights->itemText(nearest)).value_or(1e9);
            if (std::fabs(at - kSillMetres) < std::fabs(best - kSillMetres)) {
                nearest = row;
            }
        }
        heights->setCurrentIndex(nearest);
        for (int tick = 0;
             tick < 3 && sill->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive(); ++tick) {
            sill->timerTick();
        }
        EXPECT_NEAR(sill->sillHeight(), kSillMetres, 0.2);
        EXPECT_TRUE(QTest::qWaitForWindowActive(sill));
        return sill;
    }

    // The report the export puts on the clipboard, as plain text.
    QString exportReport() {
        run.scripted.clipboard.clear();
        sill->exportReport();
        const ClipboardTexts* texts = run.scripted.clipboard.lastTexts();
        EXPECT_NE(texts, nullptr);
        return texts != nullptr ? texts->plain : QString();
    }

    // A height chosen in the list that waits for its calculation: the entry shown again.
    void waitWithAChoice() {
        auto* heights = sill->findChild<QComboBox*>(QStringLiteral("Combo1"));
        const int row = heights->currentIndex();
        sill->chooseHeightEntry(row);
        ASSERT_TRUE(sill->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    }

    Program run;
    double calendarDay = 0.0;
    std::function<void()> whileChoosing;
    QPointer<SillCalculatorWindow> sill;
};

// The main window has marked a change for the sill window, which has not followed it yet.
bool waitsToFollow(const Program& run) {
    const RecalculationFlags& marks = run.state.recalculation;
    return marks.sillFormResetNeeded || marks.sillRecalcNeeded;
}

class SillOutputsAsShownTest : public ::testing::TestWithParam<Change> {};

// The change comes while the window is inactive, minimised or waits with a choice; before the
// window follows, every text it shows, shown again by each of the outputs' causes, is the text it
// showed before the change.
TEST_P(SillOutputsAsShownTest, EveryTextReadsWhatTheWindowShowsUntilItFollows) {
    const Change& change = GetParam();
    for (const StateCase& windowState : kStates) {
        SCOPED_TRACE(windowState.what);
        SillRun sillRun(change);
        Program& run = sillRun.run;
        SillCalculatorWindow* opened = sillRun.open();
        ASSERT_NE(opened, nullptr);
        const QPointer<SillCalculatorWindow>& sill = sillRun.sill;
        if (windowState.state == WindowState::ChoiceWaiting) {
            ASSERT_NO_FATAL_FAILURE(sillRun.waitWithAChoice());
        }
        const ShownTexts before = readTexts(*sill);
        ASSERT_EQ(before.captions.value(0), QStringLiteral("Brest"));
        ASSERT_FALSE(before.lines.isEmpty());
        ASSERT_GT(before.balloons.size() - before.balloons.count(QString()), 2);
        if (windowState.state == WindowState::MinimisedAndRestored) {
            sill->showMinimized();
        }
        ASSERT_NO_FATAL_FAILURE(change.act(run));
        EXPECT_EQ(QTest::qWaitFor([&sill] { return sill == nullptr; }, 0),
                  change.closesCalculators);
        if (sill == nullptr) {
            continue;
        }
        if (windowState.state == WindowState::MinimisedAndRestored) {
            sill->showNormal();
        }
        ASSERT_NO_FATAL_FAILURE(run.activateMainWindow(sill));
        // The window has not followed the change yet.
        ASSERT_TRUE(waitsToFollow(run));

        struct Cause {
            const char* what;
            std::function<void()> act;
        };
        const Cause causes[] = {
            {"nothing", [] {}},
            {"a retranslation", [&] { sill->retranslate(); }},
            {"the tooltip switch",
             [&] {
                 for (int twice = 0; twice < 2; ++twice) {
                     run.window->menuEntry(QStringLiteral("Infobulles"))->trigger();
                 }
             }},
            {"the colours drawn again", [&] { sill->applyColours(); }},
            {"the other style and back",
             [&] {
                 auto* styles = sill->findChild<QComboBox*>(QStringLiteral("Combo2"));
                 const int style = styles->currentIndex();
                 sill->chooseStyle(1 - style);
                 sill->chooseStyle(style);
             }},
        };
        for (const Cause& cause : causes) {
            SCOPED_TRACE(cause.what);
            cause.act();
            ASSERT_TRUE(waitsToFollow(run));
            expectSameTexts(readTexts(*sill), before);
        }
    }
}

// The change arrives while the export's choice dialog is open: the report is the report the window
// gave before the change, in the port, zone and unit it shows, its header naming the captions the
// window showed; the window has not followed when it is written.
TEST_P(SillOutputsAsShownTest, TheReportWrittenWhileAChangeArrivesIsInOneZone) {
    const Change& change = GetParam();
    if (change.closesCalculators) {
        GTEST_SKIP() << "the change closes the window";
    }
    for (const StateCase& windowState : kStates) {
        SCOPED_TRACE(windowState.what);
        SillRun sillRun(change);
        Program& run = sillRun.run;
        ASSERT_NE(sillRun.open(), nullptr);
        const QPointer<SillCalculatorWindow>& sill = sillRun.sill;
        const QString before = sillRun.exportReport();
        const QString port = sill->findChild<QLabel*>(QStringLiteral("Label9"))->text();
        const QString zone = sill->findChild<QLabel*>(QStringLiteral("Label10"))->text();
        ASSERT_EQ(port, QStringLiteral("Brest"));
        ASSERT_TRUE(
            before.startsWith(port + QStringLiteral(", ") + zone.trimmed() + QLatin1Char('\n')))
            << before.toStdString();
        // The day's tides (four a day) and the sill's crossings (three or four a day) are in the
        // report.
        ASSERT_EQ(before.count(QStringLiteral("P.M. : ")) + before.count(QStringLiteral("B.M. : ")),
                  12)
            << before.toStdString();
        ASSERT_GE(before.count(QStringLiteral(" heures ")), 20) << before.toStdString();
        if (windowState.state == WindowState::ChoiceWaiting) {
            ASSERT_NO_FATAL_FAILURE(sillRun.waitWithAChoice());
        }
        if (windowState.state == WindowState::MinimisedAndRestored) {
            sill->showMinimized();
            sill->showNormal();
        }
        bool waitedWhileOpen = false;
        sillRun.whileChoosing = [&] {
            change.act(run);
            waitedWhileOpen = waitsToFollow(run);
        };
        const QString written = sillRun.exportReport();
        EXPECT_TRUE(waitedWhileOpen);
        ASSERT_NE(sill, nullptr);
        EXPECT_TRUE(waitsToFollow(run));
        EXPECT_EQ(written.split(QLatin1Char('\n')), before.split(QLatin1Char('\n')));
    }
}

INSTANTIATE_TEST_SUITE_P(SillOutputsAsShownTest, SillOutputsAsShownTest,
                         ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             return std::string(info.param.what);
                         });

} // namespace sill_outputs_as_shown
} // namespace
} // namespace zephrune
