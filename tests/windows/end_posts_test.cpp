// Once the program's end has begun, no run a window posts comes (platform/nested_loops.h,
// postUnlessEnding): in every window, a text box that takes the focus keeps its text unselected,
// where before the end the boxes that select their text once their entry is handled select it.
#include "platform/nested_loops.h"
#include "windows/window_cases.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zephrune {
namespace {

using testing::allWindowCases;
using testing::WindowCase;

class EveryWindowAtTheEnd : public ::testing::Test, public testing::WindowCaseFixture {
protected:
    ~EveryWindowAtTheEnd() override { forgetProgramEnd(); }
};

// How many of `window`'s text boxes with a text select it once their entry is handled: each takes
// the focus in turn, as a click gives it, then what the window posted is run. A box that selects
// its text within its entry's handling posts nothing.
int selectedAfterEntry(QWidget& window) {
    int selected = 0;
    for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
        if (!box->isVisible() || !box->isEnabled() || box->text().isEmpty()) {
            continue;
        }
        box->deselect();
        box->setFocus(Qt::MouseFocusReason);
        if (box->hasSelectedText()) {
            continue;
        }
        QCoreApplication::sendPostedEvents();
        if (box->hasSelectedText()) {
            ++selected;
        }
    }
    return selected;
}

TEST_F(EveryWindowAtTheEnd, ATextBoxTakingTheFocusSelectsNothingOnceTheEndHasBegun) {
    int beforeTheEnd = 0;
    for (const WindowCase& c : allWindowCases()) {
        SCOPED_TRACE(c.name);
        for (const bool ending : {false, true}) {
            std::unique_ptr<QWidget> window = c.make(*this);
            window->show();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            if (ending) {
                beginProgramEnd();
                EXPECT_EQ(selectedAfterEntry(*window), 0);
                forgetProgramEnd();
            } else {
                beforeTheEnd += selectedAfterEntry(*window);
            }
        }
    }
    // The windows whose boxes select their text on entry: the margins, the new station and the
    // new folder, the passwords, the calendars' year and the port forms.
    EXPECT_GE(beforeTheEnd, 6);
}

} // namespace
} // namespace zephrune
