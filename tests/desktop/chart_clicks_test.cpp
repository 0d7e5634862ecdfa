// Clicks on the chart of the program as it runs, with the real password prompt and the real
// control window, under the window manager: the hidden unlock's question and the control window
// of a right click, and the chart-datum window of the unlocked mode that a port's activation opens
// (a port picked on the chart, a database ticked in the source list), open once the event is
// handled, never inside it, and the program goes on whatever the answer.
//
// A port picked with a left click becomes active when its run comes, also when the chart list is
// turned (a wheel notch, an arrow key) before it: the port under the press, not the port nearest
// its place on the new chart; while the new chart does not list it, nothing changes.
//
// They run on the X display of the environment under its window manager, and skip without one.
// By hand: Xvfb :99 & DISPLAY=:99 openbox & DISPLAY=:99 ctest -R ChartClicks
#include "app/chart_view.h"
#include "data/app_state.h"
#include "desktop/real_program.h"
#include "support/program_as_shown.h"
#include "support/qstring_print.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace zephrune {
namespace chart_clicks_test {
namespace {

using testing::ModalAnswerer;
using testing::PromptAnswer;
using testing::RealProgram;

constexpr int kStepMs = 30000; // the most one step may take (the sanitizer build is slow)

class ChartClicks : public testing::DesktopTest {};

TEST_F(ChartClicks, TheUnlockAndTheControlWindowRunAfterTheMouseHandler) {
    for (const PromptAnswer answer :
         {PromptAnswer::Right, PromptAnswer::Wrong, PromptAnswer::Escape, PromptAnswer::CloseBox}) {
        SCOPED_TRACE(testing::answerName(answer));
        // Counts the modal windows met while the chart's mouse press is being delivered.
        bool delivering = false;
        int metWhileDelivering = 0;
        auto answerer = std::make_unique<ModalAnswerer>();
        answerer->promptAnswers = {answer};
        answerer->policy = [&](QWidget*) {
            metWhileDelivering += delivering ? 1 : 0;
            return false;
        };
        auto program = std::make_unique<RealProgram>(Language::English, false);
        ASSERT_TRUE(program->filled && program->start());
        MainWindow& window = program->window();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        auto* chart = window.findChild<ChartView*>();
        ASSERT_NE(chart, nullptr);
        ASSERT_TRUE(chart->isVisible());
        const QPoint point = chart->rect().center();

        delivering = true;
        QTest::mouseClick(chart, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, point);
        delivering = false;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return answerer->promptsSeen >= 1 && QApplication::activeModalWidget() == nullptr;
            },
            kStepMs));
        ASSERT_TRUE(testing::settle());
        EXPECT_EQ(answerer->promptsSeen, 1);
        EXPECT_EQ(program->state().readOnlyDatabasesUnlocked, answer == PromptAnswer::Right);

        // A plain right click: the control window, left with Escape.
        delivering = true;
        QTest::mouseClick(chart, Qt::RightButton, {}, point);
        delivering = false;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return answerer->seen.contains(QStringLiteral("ControleCarte")) &&
                       QApplication::activeModalWidget() == nullptr;
            },
            kStepMs));
        ASSERT_TRUE(testing::settle());
        EXPECT_EQ(metWhileDelivering, 0);
        EXPECT_TRUE(window.isVisible());
    }
}

// In the unlocked mode every activation opens the chart-datum window: a port picked with a left
// click on the chart, and a database ticked or cleared in the source list (Space, Enter, a click
// on its box), activate the port once the event is handled, and the window opens then.
TEST_F(ChartClicks, ThePortsActivationRunsAfterTheChartsOrTheSourceListsEvent) {
    bool delivering = false;
    int metWhileDelivering = 0;
    ModalAnswerer answerer;
    answerer.policy = [&](QWidget*) {
        metWhileDelivering += delivering ? 1 : 0;
        return false;
    };
    RealProgram program(Language::English, false);
    ASSERT_TRUE(program.filled && program.start());
    MainWindow& window = program.window();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    program.state().readOnlyDatabasesUnlocked = true;
    auto* chart = window.findChild<ChartView*>();
    auto* sources = window.findChild<QListWidget*>(QStringLiteral("List2"));
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(sources, nullptr);
    // A port drawn on the chart, other than the active one.
    int picked = -1;
    for (std::size_t i = 0; i < chart->ports().size() && picked < 0; ++i) {
        if (chart->drawnFlags()[i] && !chart->ports()[i].name.isEmpty() &&
            static_cast<int>(i) + 1 != program.state().activePortIndex()) {
            picked = static_cast<int>(i);
        }
    }
    ASSERT_GE(picked, 0);
    const QPoint port = (chart->portPoint(picked) / 15.0).toPoint();
    // The database of the user's own ports: the active port stays listed whether it is ticked.
    QListWidgetItem* own = sources->item(2);
    ASSERT_NE(own, nullptr);
    const QRect ownRow = sources->visualItemRect(own);

    enum class Event { ChartClick, SourceSpace, SourceEnter, SourceBoxClick };
    for (const Event event :
         {Event::ChartClick, Event::SourceSpace, Event::SourceEnter, Event::SourceBoxClick}) {
        SCOPED_TRACE(static_cast<int>(event));
        const auto datumWindows = [&] { return answerer.seen.count(QStringLiteral("CalculeZ0")); };
        const qsizetype before = datumWindows();
        if (event != Event::ChartClick) {
            sources->setFocus();
            sources->setCurrentItem(own);
        }
        delivering = true;
        switch (event) {
        case Event::ChartClick:
            QTest::mouseClick(chart, Qt::LeftButton, {}, port);
            break;
        case Event::SourceSpace:
            QTest::keyClick(sources, Qt::Key_Space);
            break;
        case Event::SourceEnter:
            QTest::keyClick(sources, Qt::Key_Return);
            break;
        case Event::SourceBoxClick:
            QTest::mouseClick(sources->viewport(), Qt::LeftButton, {},
                              QPoint(ownRow.left() + ownRow.height() / 2, ownRow.center().y()));
            break;
        }
        delivering = false;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return datumWindows() == before + 1 && QApplication::activeModalWidget() == nullptr;
            },
            kStepMs));
        ASSERT_TRUE(testing::settle());
        EXPECT_EQ(metWhileDelivering, 0);
        // The chart's ring is on the port made active.
        EXPECT_EQ(chart->activePort() + 1, program.state().activePortIndex());
        EXPECT_NE(program.state().activePortIndex(), 0);
        EXPECT_TRUE(window.isVisible());
    }
}

// The chart list turned from `from` to `to` (entries: 0 the world chart, 1 the North East
// Atlantic) by one wheel notch or an arrow key, while a left click's run waits. Going to the world
// chart the clicked port (Le Conquet) stays listed; going to the regional chart the clicked port
// (Abashiri) is no longer listed, and the press's place lies near Oulu Toppila there.
TEST_F(ChartClicks, AClickedPortBecomesActiveWhateverChartTheListTurnsToBeforeItsRun) {
    struct Case {
        const char* what;
        int from;
        int to;
        bool wheel;
        const char* clicked;
    };
    const Case cases[] = {
        {"the wheel up to the world chart", 1, 0, true, "Le Conquet"},
        {"the key Up to the world chart", 1, 0, false, "Le Conquet"},
        {"the wheel down to the regional chart", 0, 1, true, "Abashiri"},
        {"the key Down to the regional chart", 0, 1, false, "Abashiri"},
    };
    ModalAnswerer answerer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RealProgram program(Language::English, false);
        ASSERT_TRUE(program.filled && program.start());
        MainWindow& window = program.window();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        auto* chart = window.findChild<ChartView*>();
        auto* charts = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
        auto* description = window.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
        ASSERT_NE(chart, nullptr);
        ASSERT_NE(charts, nullptr);
        ASSERT_NE(description, nullptr);
        charts->setCurrentIndex(c.from);
        ASSERT_TRUE(testing::settle());
        AppState& state = program.state();
        // Brest made active with a click in the port list: both charts list it.
        auto* list = window.findChild<QListWidget*>(QStringLiteral("List1"));
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> brest =
            list->findItems(QStringLiteral("Brest"), Qt::MatchExactly);
        ASSERT_EQ(brest.size(), 1);
        list->scrollToItem(brest.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(brest.front()).center());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return state.hasActivePort() &&
                       state.portList.at(state.activePortIndex()).name == "Brest";
            },
            kStepMs));
        ASSERT_TRUE(testing::settle());
        const int activeBefore = state.activePortIndex();
        const QString shownBefore = description->toPlainText();
        int clicked = 0;
        for (int i = 1; i <= state.portList.count() && clicked == 0; ++i) {
            clicked = state.portList.at(i).listed && state.portList.at(i).name == c.clicked ? i : 0;
        }
        ASSERT_GT(clicked, 0);
        ASSERT_NE(clicked, activeBefore);
        ASSERT_TRUE(chart->drawnFlags()[static_cast<std::size_t>(clicked - 1)]);
        const QPoint press = (chart->portPoint(clicked - 1) / 15.0).toPoint();

        QTest::mouseClick(chart, Qt::LeftButton, {}, press);
        ASSERT_TRUE(chart->leftClickPending());
        if (c.wheel) {
            testing::as_shown::turnWheel(charts, c.to < c.from ? 1 : -1);
        } else {
            QTest::keyClick(charts, c.to < c.from ? Qt::Key_Up : Qt::Key_Down);
        }
        ASSERT_EQ(charts->currentIndex(), c.to);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !chart->leftClickPending(); }, kStepMs));
        ASSERT_TRUE(testing::settle());

        if (c.to == 0) {
            EXPECT_EQ(state.activePortIndex(), clicked);
            EXPECT_TRUE(description->toPlainText().startsWith(
                QStringLiteral("STATION SELECTED    : ") + QString::fromLatin1(c.clicked)))
                << description->toPlainText().toStdString();
            EXPECT_EQ(chart->activePort() + 1, clicked);
        } else {
            EXPECT_FALSE(state.portList.at(clicked).listed);
            EXPECT_EQ(state.activePortIndex(), activeBefore);
            EXPECT_EQ(description->toPlainText(), shownBefore);
        }
        EXPECT_TRUE(window.isVisible());
    }
}

} // namespace
} // namespace chart_clicks_test
} // namespace zephrune
