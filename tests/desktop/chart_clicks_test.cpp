// Right clicks on the chart of the program as it runs, with the real password prompt and the
// real control window, under the window manager: the hidden unlock's question and the control
// window open once the mouse handler has returned, never inside it, and the program goes on
// whatever the answer.
//
// They run on the X display of the environment under its window manager, and skip without one.
// By hand: Xvfb :99 & DISPLAY=:99 openbox & DISPLAY=:99 ctest -R ChartClicks
#include "app/chart_view.h"
#include "desktop/real_program.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace zephrune {
namespace chart_clicks_test {
namespace {

using testing::ModalAnswerer;
using testing::PromptAnswer;
using testing::RealProgram;

constexpr int kStepMs = 30000; // the most one step may take (the sanitizer build is slow)

class ChartClicks : public ::testing::Test {
protected:
    void SetUp() override {
        const QString why = testing::whyNoWindowManager();
        if (!why.isEmpty()) {
            GTEST_SKIP() << why.toStdString();
        }
    }
};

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

} // namespace
} // namespace chart_clicks_test
} // namespace zephrune
