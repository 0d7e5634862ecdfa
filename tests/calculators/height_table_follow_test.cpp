// The water-height window after a program-wide change it follows at its next calculation (a new
// height unit, active port, display zone or prediction method): until it has calculated again,
// what it shows and reads out (its title, its list, the height under the pointer) is its table's,
// in the unit and for the port, zone and method of that table, whatever reaches it first (a
// retranslation, the tooltip switch, the pointer on the graph). What makes it calculate (the
// quiet ticks after the wheel on a bar, Export, a restoring activation) follows the change first,
// and the window then shows what a window opened after the change shows.
#include "calculators/height_table_command.h"
#include "calculators/height_table_window.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "support/command_window.h"
#include "support/export_choice.h"
#include "support/left_button.h"
#include "support/program_changes.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace zephrune {
namespace {
namespace height_table_follow {

// What the window shows: its title, its list and the readout of a drag over its graph, ten
// hours into the table.
struct Shown {
    QString title;
    QStringList lines;
    QString readout;
    friend bool operator==(const Shown&, const Shown&) = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    return out << shown.title.toStdString() << " | "
               << (shown.lines.size() > 2 ? shown.lines[2].toStdString() : std::string()) << " | "
               << shown.readout.toStdString();
}

class HeightTableFollowTest : public ::testing::Test,
                              protected testing::CommandWindow<HeightTableCommand> {
protected:
    HeightTableFollowTest() {
        scripted.clock.setUtc(QDateTime(QDate(2026, 6, 21), QTime(6, 5, 40), Qt::UTC));
        // The export choices as the preferences hold them, confirmed.
        scripted.runDialog = testing::answeringExportChoice();
        state.paths = DataPaths::under(folder.path());
        ApplyColourScheme(state.colours, 0.0f);
        shell = std::make_unique<ScriptedShell>(state);
        command = installHeightTable(*shell, state, scripted.services());
    }

    // The M2 test port shown in zone +1, in metres, by the simplified method, in English, a day
    // by 15 minutes from 21 June 2026 07:05. Its 116 constituents hold an M2 of 1.8 m where its
    // ten hold 1.5 m, so that the two methods differ.
    void reset() {
        closeWindow();
        testing::showTheM2PortBeforeTheChanges(state);
        state.heightTable = HeightTableStart{};
        shell->setPortActive(true);
    }

    HeightTableWindow& open() {
        EXPECT_TRUE(shell->runCommand(CommandId::HeightAtTimeCalculator));
        EXPECT_NE(command->window(), nullptr);
        EXPECT_NE(command->window()->table(), nullptr);
        return *command->window();
    }

    // A press and a drag of the left button over the graph, `minutes` into the table.
    QString readoutAt(double minutes) {
        HeightTableWindow& window = *command->window();
        auto* picture = child<QWidget>("Picture1");
        const double x =
            window.drawing()->xOfMinute(minutes) * picture->width() / HeightGraphDrawing::kWidth;
        const QPointF at(std::round(x), picture->height() / 2);
        testing::pressLeftButton(picture, at);
        testing::moveWithLeftButton(picture, at);
        const QString text = window.balloonText();
        testing::releaseLeftButton(picture, at);
        return text;
    }

    Shown shown() {
        return Shown{child<QLabel>("Label23")->text(), command->window()->listLines(),
                     readoutAt(600.0)};
    }

    // One notch of the wheel over the duration bar, which the window takes without being active.
    void wheelOverDuration() {
        auto* bar = child<QScrollBar>("HScroll1");
        const QPointF over(bar->width() / 2.0, bar->height() / 2.0);
        QWheelEvent wheel(over, bar->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &wheel);
    }

    void tickUntilStill() {
        auto* timer = child<QTimer>("Timer1");
        for (int tick = 0; tick < 3 && timer->isActive(); ++tick) {
            command->window()->debounceTick();
        }
        EXPECT_FALSE(timer->isActive());
    }

    QString exported() {
        scripted.clipboard.clear();
        command->window()->exportTable();
        return scripted.clipboard.lastTexts() != nullptr ? scripted.clipboard.lastTexts()->plain
                                                         : QString();
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    std::unique_ptr<ScriptedShell> shell;
};

// The window's states when the change comes: shown and inactive, minimised, or with a new duration
// chosen on its bar that waits for the timer.
enum class WindowState { Shown, Minimised, DurationWaiting };

struct StateCase {
    const char* what;
    WindowState state;
};

const StateCase kStates[] = {
    {"shown", WindowState::Shown},
    {"minimised", WindowState::Minimised},
    {"a duration waiting", WindowState::DurationWaiting},
};

TEST_F(HeightTableFollowTest, ShowsItsTableUntilItCalculatesAndThenFollowsTheChange) {
    const auto bringTo = [this](WindowState windowState) {
        if (windowState == WindowState::Minimised) {
            command->window()->showMinimized();
        } else if (windowState == WindowState::DurationWaiting) {
            child<QScrollBar>("HScroll1")->setValue(30);
            ASSERT_TRUE(child<QTimer>("Timer1")->isActive());
        }
    };
    // What reaches the window before it has followed the change. `follows`: it calculates, so it
    // shows what a window opened after the change shows; else it shows what it would show had
    // nothing changed.
    struct Trigger {
        const char* what;
        std::function<void()> reach;
        bool follows;
    };
    const Trigger triggers[] = {
        {"the tooltip switch",
         [this] {
             state.preferences.toolTipsOn = !state.preferences.toolTipsOn;
             emit shell->toolTipsSwitched(state.preferences.toolTipsOn);
         },
         false},
        {"the language switch",
         [this] {
             state.language = Language::French;
             emit shell->languageSwitched(Language::French);
         },
         false},
        {"the pointer on the graph", [] {}, false},
        {"the wheel over the duration bar, then the quiet ticks",
         [this] {
             wheelOverDuration();
             tickUntilStill();
         },
         true},
        {"Export", [this] { static_cast<void>(exported()); }, true},
        {"a restoring activation",
         [this] {
             command->window()->showNormal();
             command->window()->activate();
         },
         true},
    };

    for (const testing::ProgramChange& change : testing::kProgramChanges) {
        for (const StateCase& before : kStates) {
            for (const Trigger& trigger : triggers) {
                SCOPED_TRACE(std::string(change.what) + ", " + before.what + ", " + trigger.what);
                // The reference without the change.
                reset();
                open();
                bringTo(before.state);
                trigger.reach();
                const Shown unchanged = shown();
                const int hours = state.preferences.heightTableHours;

                reset();
                open();
                bringTo(before.state);
                change.make(state);
                trigger.reach();
                const Shown reached = shown();
                ASSERT_EQ(state.preferences.heightTableHours, hours);

                // A window opened after the change on the same start and duration.
                const PreferencesState preferences = state.preferences;
                const Language language = state.language;
                const double start = state.heightTable.universalStart;
                closeWindow();
                state.preferences = preferences;
                state.language = language;
                state.heightTable.universalStart = start;
                open();
                tickUntilStill();
                ASSERT_NO_FATAL_FAILURE(
                    testing::expectFollowedOrKept(reached, shown(), unchanged, trigger.follows));
            }
        }
    }
    closeWindow();
}

} // namespace height_table_follow
} // namespace
} // namespace zephrune
