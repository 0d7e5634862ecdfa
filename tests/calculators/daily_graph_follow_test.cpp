// The daily graph after a program-wide change it follows at its next activation (a new height
// unit, active port, display zone or prediction method): what shows another day or period (the
// previous and next commands, a period option, a line of the list by the mouse or the keyboard,
// the calendar) and the exports follow the change first, the day taken as the window showed it,
// so the window then shows what a graph opened on that day after the change shows; the readout
// under the mouse reads the curve on show in the unit of that curve.
#include "calculators/calendar_picker.h"
#include "calculators/daily_graph_command.h"
#include "calculators/daily_graph_window.h"
#include "calculators/export_options_dialogs.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "support/calendar_answer.h"
#include "support/case_name.h"
#include "support/command_window.h"
#include "support/export_choice.h"
#include "support/left_button.h"
#include "support/program_changes.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <variant>

namespace zephrune {
namespace {
namespace daily_graph_follow {

using zephrune::testing::kJune21of2026; // a Sunday

// What the window shows: every label, the list, the readout at 10:00, the day and the period.
struct Shown {
    QStringList labels;
    QStringList lines;
    QString readout;
    double day = 0.0;
    DailyPeriod period = DailyPeriod::Day;
    friend bool operator==(const Shown&, const Shown&) = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    out << std::fixed << shown.day << " " << static_cast<int>(shown.period) << " | "
        << shown.readout.toStdString() << " |";
    for (const QString& label : shown.labels) {
        out << " " << label.toStdString() << ";";
    }
    for (const QString& line : shown.lines) {
        out << " " << line.toStdString() << ";";
    }
    return out;
}

// A change of the program (by its index in testing::kProgramChanges) and whether the window is
// minimised when it comes: one test each.
class DailyGraphFollowTest : public ::testing::TestWithParam<std::tuple<std::size_t, bool>>,
                             protected testing::CommandWindow<DailyGraphCommand> {
protected:
    DailyGraphFollowTest() {
        // 21 June 2026, 12:00 UTC.
        scripted.clock.setUtc(QDateTime(QDate(2026, 6, 21), QTime(12, 0), Qt::UTC));
        scripted.runDialog = [this](QDialog& dialog) { return answer(dialog); };
        state.paths = DataPaths::under(folder.path());
        ApplyColourScheme(state.colours, 0.0f);
        shell = std::make_unique<ScriptedShell>(state);
        command = installDailyGraph(*shell, state, scripted.services());
    }

    // The calendar confirms `calendarDay`; an export's choice is confirmed as the preferences
    // hold it.
    int answer(QDialog& dialog) {
        if (auto* calendar = qobject_cast<CalendarPicker*>(&dialog)) {
            return testing::confirmCalendarOn(*calendar, calendarDay + 0.5);
        }
        if (auto* choice = qobject_cast<ExportChoiceDialog*>(&dialog)) {
            return testing::answerExportChoice(*choice);
        }
        return int(QDialog::Rejected);
    }

    // The M2 test port at Brest's place shown in zone +1, in metres, by the simplified method,
    // in English. Its 116 constituents hold an M2 of 1.8 m where its ten hold 1.5 m, so that the
    // two methods differ.
    void reset() {
        closeWindow();
        testing::showTheM2PortBeforeTheChanges(state);
        state.dailyGraph = DailyGraphDates{};
        shell->setPortActive(true);
    }

    // The graph opened by its command on `day` in `period`.
    DailyGraphWindow& open(double day, DailyPeriod period) {
        state.preferences.dailyPeriodLength = static_cast<std::int16_t>(period);
        calendarDay = day;
        EXPECT_TRUE(shell->runCommand(CommandId::DailyTideGraph));
        EXPECT_NE(command->window(), nullptr);
        EXPECT_EQ(command->window()->shownDay(), day);
        return *command->window();
    }

    QListWidget* list() const { return child<QListWidget>("List1"); }

    // The rows of the list's date lines.
    QList<int> dateRows() const {
        QList<int> rows;
        const QStringList& lines = command->window()->listLines();
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith(QLatin1Char('-'))) {
                rows << i;
            }
        }
        return rows;
    }

    // The left button pressed over the curve at 10:00.
    QString readout() {
        DailyGraphWindow& window = *command->window();
        auto* picture = child<QWidget>("Picture1");
        const double x =
            DailyGraphDrawing::xOfMinute(600.0) * picture->width() / DailyGraphDrawing::kWidth;
        const QPointF at(std::round(x), picture->height() / 2);
        testing::pressLeftButton(picture, at);
        const QString text = window.readoutText();
        testing::releaseLeftButton(picture, at);
        return text;
    }

    Shown shown() {
        DailyGraphWindow& window = *command->window();
        QList<QLabel*> labels = window.findChildren<QLabel*>();
        std::sort(labels.begin(), labels.end(),
                  [](QLabel* a, QLabel* b) { return a->objectName() < b->objectName(); });
        Shown result;
        for (QLabel* label : labels) {
            result.labels << label->objectName() + QLatin1Char('=') + label->text();
        }
        result.lines = window.listLines();
        result.readout = readout();
        result.day = window.shownDay();
        result.period = window.period();
        return result;
    }

    // What the clipboard received last: a text's plain form or a picture.
    std::variant<QString, QImage> lastExport() const {
        const auto& published = scripted.clipboard.published();
        if (published.empty()) {
            return QString();
        }
        if (const auto* texts = std::get_if<ClipboardTexts>(&published.back())) {
            return texts->plain;
        }
        return std::get<QImage>(published.back());
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    std::unique_ptr<ScriptedShell> shell;
    double calendarDay = kJune21of2026;
};

TEST_P(DailyGraphFollowTest, ShowsTheDayItIsGivenForTheChangeItHadNotFollowed) {
    const auto [changeIndex, minimised] = GetParam();
    const testing::ProgramChange& change = testing::kProgramChanges[changeIndex];
    // What reaches the window before it has followed the change, on the graph opened on Sunday
    // 21 June 2026 in `opened`; then the day and period it shows. `follows`: it shows what a
    // graph opened on that day after the change shows; else what it would show had nothing
    // changed. `exports`: the export it makes is the one a graph opened after the change makes.
    struct Trigger {
        const char* what;
        DailyPeriod opened;
        std::function<void()> reach;
        int dayOffset;
        DailyPeriod period;
        bool follows;
        bool exports;
    };
    const auto click = [this](const char* name) {
        return [this, name] { child<QAbstractButton>(name)->click(); };
    };
    const Trigger triggers[] = {
        {"the pointer on the graph", DailyPeriod::Day, [] {}, 0, DailyPeriod::Day, false, false},
        {"Previous", DailyPeriod::Day, click("Command2"), -1, DailyPeriod::Day, true, false},
        {"Next", DailyPeriod::Day, click("Command4"), 1, DailyPeriod::Day, true, false},
        {"the week option", DailyPeriod::Day, click("Option2"), 0, DailyPeriod::Week, true, false},
        {"the month option", DailyPeriod::Week, click("Option3"), 0, DailyPeriod::Month, true,
         false},
        {"a line of the week chosen by the mouse", DailyPeriod::Week,
         [this] {
             // The high or low water under Wednesday's date line.
             QListWidgetItem* item = list()->item(dateRows()[2] + 2);
             QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                               list()->visualItemRect(item).center());
         },
         -4, DailyPeriod::Week, true, false},
        {"Page Up in the week's list", DailyPeriod::Week,
         [this] { QTest::keyClick(list(), Qt::Key_PageUp); }, -1, DailyPeriod::Week, true, false},
        {"another date in the calendar", DailyPeriod::Day,
         [this] {
             calendarDay = kJune21of2026 + 3;
             child<QPushButton>("Command3")->click();
         },
         3, DailyPeriod::Day, true, false},
        {"the text export", DailyPeriod::Week, click("Command6"), 0, DailyPeriod::Week, true, true},
        {"the picture export", DailyPeriod::Day, click("Command5"), 0, DailyPeriod::Day, true,
         true},
        {"a restoring activation", DailyPeriod::Day,
         [this] {
             command->window()->showNormal();
             command->window()->activate();
         },
         0, DailyPeriod::Day, true, false},
    };
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(std::string(change.what) + (minimised ? ", minimised, " : ", ") +
                     trigger.what);
        // The reference without the change.
        reset();
        open(kJune21of2026, trigger.opened);
        if (minimised) {
            command->window()->showMinimized();
        }
        scripted.clipboard.clear();
        trigger.reach();
        const Shown unchanged = shown();

        reset();
        open(kJune21of2026, trigger.opened);
        if (minimised) {
            command->window()->showMinimized();
        }
        change.make(state);
        scripted.clipboard.clear();
        trigger.reach();
        const std::variant<QString, QImage> exported = lastExport();
        const Shown reached = shown();
        EXPECT_EQ(reached.day, kJune21of2026 + trigger.dayOffset);
        EXPECT_EQ(reached.period, trigger.period);

        // A graph opened after the change on the day and period the trigger shows.
        closeWindow();
        open(kJune21of2026 + trigger.dayOffset, trigger.period);
        ASSERT_NO_FATAL_FAILURE(
            testing::expectFollowedOrKept(reached, shown(), unchanged, trigger.follows));
        if (trigger.exports) {
            scripted.clipboard.clear();
            trigger.reach();
            EXPECT_TRUE(lastExport() == exported);
        }
    }
    closeWindow();
}

INSTANTIATE_TEST_SUITE_P(
    EachChange, DailyGraphFollowTest,
    ::testing::Combine(::testing::Range(std::size_t{0}, std::size(testing::kProgramChanges)),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<std::size_t, bool>>& info) {
        return testing::caseName(
            std::string(testing::kProgramChanges[std::get<0>(info.param)].what) +
            (std::get<1>(info.param) ? "_minimised" : ""));
    });

} // namespace daily_graph_follow
} // namespace
} // namespace zephrune
