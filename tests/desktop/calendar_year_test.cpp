// The calendar of the program as it runs, with the real message boxes, under the window manager:
// a year typed beyond the calendar's limits is refused once the keystroke is handled, never
// inside it, and the year held before comes back.
//
// They run on the X display of the environment under its window manager, and skip without one.
// By hand: Xvfb :99 & DISPLAY=:99 openbox & DISPLAY=:99 ctest -R CalendarYear
#include "desktop/real_program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace zephrune {
namespace calendar_year_test {
namespace {

using testing::ModalAnswerer;
using testing::RealProgram;

constexpr int kStepMs = 30000; // the most one step may take (the sanitizer build is slow)
const QString kCalendar = QStringLiteral("CalendrierPerpetuelHorloger");

class CalendarYear : public testing::DesktopTest {};

TEST_F(CalendarYear, AYearOutOfRangeIsRefusedAfterTheKeystroke) {
    // Counts the modal windows met while a keystroke in the year box is being delivered.
    bool delivering = false;
    int metWhileDelivering = 0;
    bool typed = false;
    bool refused = false;
    QElapsedTimer sinceTyped;
    QString yearAfterRefusal;
    ModalAnswerer answerer;
    answerer.policy = [&](QWidget* modal) {
        metWhileDelivering += delivering ? 1 : 0;
        if (modal->objectName() != kCalendar) {
            refused = refused || typed;
            return false; // the refusal, answered by the default
        }
        auto* year = modal->findChild<QLineEdit*>(QStringLiteral("Text2"));
        if (year == nullptr) {
            return false;
        }
        if (!typed) {
            typed = true;
            sinceTyped.start();
            year->setFocus();
            year->selectAll();
            delivering = true;
            QTest::keyClicks(year, QStringLiteral("9999"));
            delivering = false;
            return true;
        }
        if (!refused && !sinceTyped.hasExpired(kStepMs)) {
            return true; // the refusal is still to come
        }
        // Back on the calendar after the refusal: the default cancels it.
        yearAfterRefusal = year->text();
        return false;
    };
    RealProgram program(Language::English, false);
    ASSERT_TRUE(program.filled && program.start());
    MainWindow& window = program.window();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QAction* command = window.menuEntry(QStringLiteral("TheDay"));
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    command->trigger(); // returns once the calendar is closed
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !yearAfterRefusal.isEmpty() && QApplication::activeModalWidget() == nullptr; },
        kStepMs));
    ASSERT_TRUE(testing::settle());
    ASSERT_TRUE(typed);
    EXPECT_TRUE(refused);
    EXPECT_EQ(metWhileDelivering, 0);
    EXPECT_EQ(yearAfterRefusal.size(), 3); // the year held before the fourth digit
    EXPECT_TRUE(window.isVisible());
}

} // namespace
} // namespace calendar_year_test
} // namespace zephrune
