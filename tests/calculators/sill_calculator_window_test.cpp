// The sill calculator window on a test port: the period and its refusals, the calendar it opens,
// the debounce of the sill inputs and the focus across a calculation, the captions in both
// languages, and the install on a scripted shell.
#include "calculators/calendar_picker.h"
#include "calculators/sill_command.h"
#include "calculators/sill_window_fixture.h"
#include "platform/message_service.h"
#include "ui/scripted_shell.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zephrune {
namespace {

TEST_F(SillWindowTest, TheEndOfThePeriodIsRefusedBeforeTheStartOrAYearLater) {
    SillCalculatorWindow& w = open(testing::midnightOfDate(2026, 3, 15));
    struct Case {
        double end;
        bool accepted;
        int days;            // when accepted
        const char* message; // when refused
    };
    const Case cases[] = {
        {testing::midnightOfDate(2027, 3, 15), false, 0,
         "The duration of calculation cannot be longer than one year."},
        {testing::midnightOfDate(2027, 3, 14), true, 365, nullptr},
        {testing::midnightOfDate(2026, 3, 14), false, 0,
         "The end date for calculation must be subsequent"},
        {testing::midnightOfDate(2026, 3, 21), true, 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        const int daysBefore = w.periodDays();
        scripted.messages.clear();
        chosenDate = c.end + 0.3; // any time of the end day
        w.chooseEnd();
        if (c.accepted) {
            EXPECT_EQ(w.periodDays(), c.days);
            EXPECT_EQ(w.periodEnd(), c.end);
            EXPECT_EQ(static_cast<int>(w.results().size()), c.days);
            EXPECT_TRUE(scripted.messages.requests().empty());
        } else {
            EXPECT_EQ(w.periodDays(), daysBefore);
            ASSERT_EQ(scripted.messages.requests().size(), 1u);
            EXPECT_TRUE(
                scripted.messages.requests().front().text.startsWith(QString::fromUtf8(c.message)));
            EXPECT_EQ(scripted.messages.requests().front().helpTopic, 510);
        }
    }
    // A new start sets a one-day period.
    chosenDate = testing::midnightOfDate(2026, 4, 2);
    w.chooseStart();
    EXPECT_EQ(w.periodStart(), testing::midnightOfDate(2026, 4, 2));
    EXPECT_EQ(w.periodDays(), 1);
}

// The calendar belongs to the main window; opened from the sill window (Change, Other date), it
// stands over the sill window, so that the window manager keeps the sill window above the main
// window while it shows (tests/desktop checks the stacking where a display is at hand).
TEST_F(SillWindowTest, TheCalendarStandsOverTheSillWindowThatOpensIt) {
    QWidget mainWindow;
    mainWindow.show();
    calendar = std::make_unique<CalendarPicker>(state, CalendarPickerKind::Seuil,
                                                scripted.services(), &mainWindow);
    window = std::make_unique<SillCalculatorWindow>(state, scripted.services(), &mainWindow);
    window->setCalendar(calendar.get());
    window->startPeriod(testing::midnightOfDate(2026, 6, 21));
    window->show();
    window->activate();
    std::vector<bool> overTheSillWindow;
    scripted.runDialog = [&](QDialog& dialog) {
        overTheSillWindow.push_back(dialog.windowHandle() != nullptr &&
                                    dialog.windowHandle()->transientParent() ==
                                        window->windowHandle());
        return int(QDialog::Rejected);
    };
    window->chooseStart();
    window->chooseEnd();
    EXPECT_EQ(overTheSillWindow, (std::vector<bool>{true, true}));
    // Afterwards the calendar is the main window's again, for the main window's command.
    EXPECT_EQ(calendar->windowHandle()->transientParent(), mainWindow.windowHandle());
    window.reset();
    calendar.reset();
}

// A list choice recalculates at the first tick; a scroll-bar movement at the first tick after a
// whole interval without movement.
TEST_F(SillWindowTest, TheSillInputsRecalculateAfterTheDebounce) {
    SillCalculatorWindow& w = open(testing::midnightOfDate(2026, 6, 21));
    auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* bar = w.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    auto* timer = w.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_TRUE(combo && bar && timer);
    EXPECT_EQ(combo->count(), 401);                     // metres, up to 20 m
    EXPECT_TRUE(w.results().front().crossings.empty()); // sill at 0: always covered

    combo->setCurrentIndex(combo->findText(QStringLiteral("  2.00  m")));
    EXPECT_FLOAT_EQ(w.sillHeight(), 2.0f);
    EXPECT_EQ(bar->value(), 400);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(w.results().front().crossings.empty()); // not yet recalculated
    auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));
    EXPECT_FALSE(list->isEnabled()); // the old results, greyed
    w.timerTick();
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(list->isEnabled());
    // Z0 2 m and M2 1.5 m: the water crosses 2 m about four times a day.
    EXPECT_GE(w.results().front().crossings.size(), 3u);

    bar->setValue(501); // 2.505 m
    EXPECT_FLOAT_EQ(w.sillHeight(), 2.505f);
    EXPECT_TRUE(w.scrollPending());
    const auto before = w.results().front().crossings;
    w.timerTick(); // clears the pending mark only
    EXPECT_FALSE(w.scrollPending());
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(w.results().front().crossings, before);
    w.timerTick();
    EXPECT_NE(w.results().front().crossings, before);
    EXPECT_FALSE(timer->isActive());
}

// Enter in the height list recalculates once the key is handled: the calculation may tell that the
// sill could not be saved.
TEST_F(SillWindowTest, EnterInTheHeightListRecalculatesOnceTheKeyIsHandled) {
    SillCalculatorWindow& w = open(testing::midnightOfDate(2026, 6, 21));
    auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(combo->findText(QStringLiteral("  2.00  m")));
    EXPECT_TRUE(w.results().front().crossings.empty()); // not yet recalculated
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_TRUE(w.results().front().crossings.empty()); // not inside the key's filter
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.results().front().crossings.empty(); }, 5000));
    EXPECT_GE(w.results().front().crossings.size(), 3u);
}

// The calculation greys the inputs while it runs; the keyboard focus comes back to the control
// the user left it on (not Export or Help: the arrow keys go on changing the sill).
TEST_F(SillWindowTest, TheFocusStaysWhereTheUserLeftItAcrossARecalculation) {
    struct Case {
        const char* control;
        int key;
        int ticks; // timer ticks until the recalculation has run
    };
    const Case cases[] = {
        {"VScroll1", Qt::Key_Up, 2}, // a scroll-bar movement waits a whole interval
        {"Combo1", Qt::Key_Down, 1},
        {"List1", Qt::Key_Down, 0}, // no recalculation: the focus is left alone
    };
    SillCalculatorWindow& w = open(testing::midnightOfDate(2026, 6, 21));
    // A sill of 2 m, with room to move both ways.
    auto* heights = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
    heights->setCurrentIndex(heights->findText(QStringLiteral("  2.00  m")));
    w.timerTick();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto* control = w.findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
        const float height = w.sillHeight();
        QTest::keyClick(control, static_cast<Qt::Key>(c.key));
        for (int i = 0; i < c.ticks; ++i) {
            w.timerTick();
        }
        EXPECT_EQ(QApplication::focusWidget(), control);
        if (c.ticks > 0) {
            EXPECT_NE(w.sillHeight(), height);
        }
        // The Enter key in the height list recalculates at once, the focus kept too.
        if (std::string(c.control) == "Combo1") {
            QTest::keyClick(control, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), control);
        }
    }
    // The arrow keys still move the sill after the recalculation.
    auto* bar = w.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    bar->setFocus(Qt::TabFocusReason);
    const int value = bar->value();
    QTest::keyClick(bar, Qt::Key_Up);
    w.timerTick();
    w.timerTick();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_NE(bar->value(), value);
    EXPECT_EQ(QApplication::focusWidget(), bar);
}

TEST_F(SillWindowTest, CaptionsAndTooltipsInBothLanguages) {
    struct Case {
        Language language;
        bool tips;
        const char* title; // after the banner
        const char* command2;
        const char* tip;
    };
    const Case cases[] = {
        {Language::French, true, "Problème de seuil", "&Modifier",
         "Cliquez ici pour modifier la date de fin des calculs"},
        {Language::English, true, "Sill, tide lock", "&Change",
         "Click here to change the end date for calculations"},
        {Language::English, false, "Sill, tide lock", "&Change", ""},
    };
    SillCalculatorWindow& w = open(testing::midnightOfDate(2026, 6, 21));
    for (const Case& c : cases) {
        state.language = c.language;
        state.preferences.toolTipsOn = c.tips;
        w.retranslate();
        EXPECT_EQ(w.windowTitle(), programWindowTitle(QString::fromUtf8(c.title)));
        auto* command2 = w.findChild<QPushButton*>(QStringLiteral("Command2"));
        EXPECT_EQ(command2->text(), QString::fromUtf8(c.command2));
        EXPECT_EQ(command2->toolTip(), QString::fromUtf8(c.tip));
    }
}

TEST_F(SillWindowTest, TheCommandFollowsThePortAndTheWindowClosesWhenItMust) {
    ScriptedShell shell{state};
    SillCommand* command = installSillCalculator(shell, state, scripted.services());
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(shell.windows().hasCloser(WindowId::SillCalculator));
    EXPECT_FALSE(shell.commandEnabled(CommandId::SillCalculator));
    shell.setPortActive(true);
    ASSERT_TRUE(shell.commandEnabled(CommandId::SillCalculator));

    struct Case {
        const char* what;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"recovery after a failed calculation", [&] { state.recovery.closeCalculationForms(); }},
        {"language switch", [&] { emit shell.languageSwitched(Language::French); }},
        {"unloading of the secondary windows", [&] { shell.windows().unloadAll(); }},
        {"no port active any more", [&] { shell.setPortActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chosenDate = testing::midnightOfDate(2026, 6, 21);
        ASSERT_TRUE(shell.runCommand(CommandId::SillCalculator));
        ASSERT_NE(command->window(), nullptr);
        EXPECT_TRUE(command->window()->isVisible());
        EXPECT_EQ(command->window()->periodStart(), testing::midnightOfDate(2026, 6, 21));
        EXPECT_EQ(command->window()->periodDays(), 1);
        c.close();
        EXPECT_TRUE(command->window() == nullptr || !command->window()->isVisible());
    }
    // A cancelled calendar opens nothing.
    shell.setPortActive(true);
    chosenDate = 0.0;
    ASSERT_TRUE(shell.runCommand(CommandId::SillCalculator));
    EXPECT_TRUE(command->window() == nullptr || !command->window()->isVisible());
    static_cast<void>(state.recovery.takePendingError());
}

} // namespace
} // namespace zephrune
