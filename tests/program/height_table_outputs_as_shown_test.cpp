// Every output of the water-height window reads the table on show. The window follows a change of
// the main window (the height unit, the active port, the display zone and its modes, the
// computer's zone crossing summer time, the prediction method, night vision) at its next
// calculation; until then its title, its start, its list, the readout of the graph under the
// pointer, the date a press shows, the line a release selects and its export speak of the port,
// zone, unit and method of the table on show, whatever brings them about: a window-state change, a
// retranslation, a tooltip or colour switch, the pointer on the graph, or the change arriving
// while the export's choice dialog is open. The expected texts are the texts the window showed
// before the change.
#include "calculators/export_options_dialogs.h"
#include "calculators/height_graph_drawing.h"
#include "calculators/height_table_window.h"
#include "support/program_as_shown.h"
#include "support/qstring_print.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace zephrune {
namespace {
namespace height_table_outputs_as_shown {

using namespace testing::as_shown;

// Every text of the window that is not a control: the title, the start, the list, and over seven
// points of the graph the date a press shows, the readout a drag shows and the line a release
// selects.
struct ShownTexts {
    QStringList captions;
    QStringList lines;
    QStringList pressed;
    QStringList readouts;
    QStringList released;
};

ShownTexts readTexts(HeightTableWindow& heights) {
    ShownTexts texts;
    for (const char* name : {"Label23", "Label2"}) {
        texts.captions << heights.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    texts.lines = heights.listLines();
    auto* list = heights.findChild<QListWidget*>(QStringLiteral("List2"));
    const QWidget* picture = heights.findChild<QWidget*>(QStringLiteral("Picture1"));
    for (int eighth = 0; eighth < 7; ++eighth) {
        const QPoint at(picture->width() * (2 * eighth + 1) / 16, picture->height() / 2);
        heights.pressGraph(at);
        texts.pressed << (heights.balloonShown() ? heights.balloonText() : QString());
        heights.dragGraph(at, true);
        texts.readouts << (heights.balloonShown() ? heights.balloonText() : QString());
        heights.releaseGraph();
        texts.released << (list->currentItem() != nullptr ? list->currentItem()->text()
                                                          : QString());
    }
    return texts;
}

void expectSameTexts(const ShownTexts& seen, const ShownTexts& before) {
    EXPECT_EQ(seen.captions, before.captions);
    EXPECT_EQ(seen.lines, before.lines);
    EXPECT_EQ(seen.pressed, before.pressed);
    EXPECT_EQ(seen.readouts, before.readouts);
    EXPECT_EQ(seen.released, before.released);
}

// The program on Brest, its dialogs answered: the export's choice dialog asks for the day's tides
// and runs `whileChoosing` before it is confirmed.
struct HeightsRun {
    explicit HeightsRun(const Change& change) : run(change) {
        run.scripted.runDialog = [this](QDialog& dialog) {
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

    // The window open on Brest over 30 hours from now, active, its table calculated.
    HeightTableWindow* open() {
        run.state.preferences.heightTableHours = 30;
        run.window->menuEntry(QStringLiteral("HauteurALHeure"))->trigger();
        heights = run.window->findChild<HeightTableWindow*>();
        EXPECT_NE(heights, nullptr);
        if (heights == nullptr) {
            return nullptr;
        }
        EXPECT_TRUE(QTest::qWaitFor([this] { return heights->table() != nullptr; }));
        EXPECT_TRUE(QTest::qWaitForWindowActive(heights));
        return heights;
    }

    // The report the export puts on the clipboard, as plain text.
    QString exportTable() {
        run.scripted.clipboard.clear();
        heights->exportTable();
        const ClipboardTexts* texts = run.scripted.clipboard.lastTexts();
        EXPECT_NE(texts, nullptr);
        return texts != nullptr ? texts->plain : QString();
    }

    // A duration moved on its bar that waits for its calculation: the duration shown again.
    void waitWithAChoice() {
        heights->setDuration(run.state.preferences.heightTableHours);
        ASSERT_TRUE(heights->changePending());
    }

    Program run;
    std::function<void()> whileChoosing;
    QPointer<HeightTableWindow> heights;
};

class HeightTableOutputsAsShownTest : public ::testing::TestWithParam<Change> {};

// The change comes while the window is inactive, minimised or waits with a choice; before the
// window follows, every text it shows, shown again by each of the outputs' causes, is the text it
// showed before the change.
TEST_P(HeightTableOutputsAsShownTest, EveryTextReadsTheTableOnShowUntilItFollows) {
    const Change& change = GetParam();
    for (const StateCase& windowState : kStates) {
        SCOPED_TRACE(windowState.what);
        HeightsRun heightsRun(change);
        Program& run = heightsRun.run;
        ASSERT_NE(heightsRun.open(), nullptr);
        const QPointer<HeightTableWindow>& heights = heightsRun.heights;
        if (windowState.state == WindowState::ChoiceWaiting) {
            ASSERT_NO_FATAL_FAILURE(heightsRun.waitWithAChoice());
        }
        const ShownTexts before = readTexts(*heights);
        ASSERT_TRUE(before.captions.value(0).startsWith(QStringLiteral("Brest")));
        ASSERT_FALSE(before.lines.isEmpty());
        ASSERT_GT(before.readouts.size() - before.readouts.count(QString()), 3);
        if (windowState.state == WindowState::MinimisedAndRestored) {
            heights->showMinimized();
        }
        ASSERT_NO_FATAL_FAILURE(change.act(run));
        EXPECT_EQ(
            QTest::qWaitFor([&heights] { return heights == nullptr || heights->isHidden(); }, 0),
            change.closesCalculators);
        if (heights == nullptr || heights->isHidden()) {
            continue;
        }
        if (windowState.state == WindowState::MinimisedAndRestored) {
            heights->showNormal();
        }
        ASSERT_NO_FATAL_FAILURE(run.activateMainWindow(heights));
        // The window has not followed the change yet.
        ASSERT_TRUE(run.state.recalculation.heightTableRecalcNeeded);

        struct Cause {
            const char* what;
            std::function<void()> act;
        };
        const Cause causes[] = {
            {"nothing", [] {}},
            {"a retranslation", [&] { heights->retranslate(); }},
            {"the tooltip switch",
             [&] {
                 for (int twice = 0; twice < 2; ++twice) {
                     run.window->menuEntry(QStringLiteral("Infobulles"))->trigger();
                 }
             }},
            {"the colours drawn again", [&] { heights->applyColours(); }},
        };
        for (const Cause& cause : causes) {
            SCOPED_TRACE(cause.what);
            cause.act();
            ASSERT_TRUE(run.state.recalculation.heightTableRecalcNeeded);
            expectSameTexts(readTexts(*heights), before);
        }
    }
}

// The change arrives while the export's choice dialog is open: the export is the export the window
// gave before the change, of the table on show; the window has not followed when it is written.
TEST_P(HeightTableOutputsAsShownTest, TheExportWrittenWhileAChangeArrivesIsOfTheTableOnShow) {
    const Change& change = GetParam();
    if (change.closesCalculators) {
        GTEST_SKIP() << "the change closes the window";
    }
    for (const StateCase& windowState : kStates) {
        SCOPED_TRACE(windowState.what);
        HeightsRun heightsRun(change);
        Program& run = heightsRun.run;
        ASSERT_NE(heightsRun.open(), nullptr);
        const QPointer<HeightTableWindow>& heights = heightsRun.heights;
        const QString before = heightsRun.exportTable();
        ASSERT_TRUE(before.startsWith(QStringLiteral("Brest"))) << before.toStdString();
        if (windowState.state == WindowState::ChoiceWaiting) {
            ASSERT_NO_FATAL_FAILURE(heightsRun.waitWithAChoice());
        }
        if (windowState.state == WindowState::MinimisedAndRestored) {
            heights->showMinimized();
            heights->showNormal();
        }
        bool waitedWhileOpen = false;
        heightsRun.whileChoosing = [&] {
            change.act(run);
            waitedWhileOpen = run.state.recalculation.heightTableRecalcNeeded;
        };
        const QString written = heightsRun.exportTable();
        EXPECT_TRUE(waitedWhileOpen);
        ASSERT_NE(heights, nullptr);
        EXPECT_TRUE(run.state.recalculation.heightTableRecalcNeeded);
        EXPECT_EQ(written.split(QLatin1Char('\n')), before.split(QLatin1Char('\n')));
    }
}

INSTANTIATE_TEST_SUITE_P(HeightTableOutputsAsShownTest, HeightTableOutputsAsShownTest,
                         ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             return std::string(info.param.what);
                         });

} // namespace height_table_outputs_as_shown
} // namespace
} // namespace zephrune
