// Le Havre, from the shipped port databases, on Tuesday 29 February 2028: every date the
// calculation windows show or export for that day reads as that day, between Monday 28 February
// and Wednesday 1 March, in both languages. The dates expected are written by the tests' own
// calendar (support/civil_calendar.h).
#include "calculators/calendar_picker.h"
#include "calculators/daily_graph_exports.h"
#include "calculators/daily_graph_window.h"
#include "calculators/export_options_dialogs.h"
#include "calculators/height_table_command.h"
#include "calculators/height_table_window.h"
#include "calculators/sill_calculator_window.h"
#include "data/app_state.h"
#include "platform/scripted_clipboard_service.h"
#include "support/calendar_answer.h"
#include "support/civil_calendar.h"
#include "support/export_choice.h"
#include "support/shipped_port.h"
#include "support/window_leftovers.h"
#include "ui/scripted_services.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zephrune {
namespace {

const long kLeapDay = testing::dayNumberOfCivilDate(2028, 2, 29);

QString dateText(long dayNumber, Language language) {
    return QString::fromStdString(
        testing::civilDateText(testing::civilDateOfDayNumber(dayNumber), language));
}

double midnightOf(long dayNumber) {
    return testing::midnightOfDayNumber(dayNumber);
}

class LeapDayWindows : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            testing::activateShippedPort(state, folder.path(), "Le Havre", GetParam()));
        // Winter legal time at Le Havre.
        state.activePort.port.displayZone = 1.0f;
        // 20:30:40 UTC: 21:30 at Le Havre, the minute a water-height table starts at.
        scripted.clock.setUtc(QDateTime(QDate(2028, 2, 29), QTime(20, 30, 40), Qt::UTC));
        // Calendars confirm `chosenDate`; export choices export with their first box checked.
        scripted.runDialog = [this](QDialog& dialog) {
            if (auto* calendar = qobject_cast<CalendarPicker*>(&dialog)) {
                return testing::confirmCalendarOn(*calendar, chosenDate);
            }
            if (auto* choices = qobject_cast<ExportChoiceDialog*>(&dialog)) {
                return testing::answerExportChoice(*choices, {testing::tickFirstBox});
            }
            return static_cast<int>(QDialog::Rejected);
        };
    }

    Language language() const { return GetParam(); }
    QString leapDay() const { return dateText(kLeapDay, language()); }
    QString clipboardText() const {
        const ClipboardTexts* texts = scripted.clipboard.lastTexts();
        return texts != nullptr ? texts->plain : QStringLiteral("<nothing exported>");
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    double chosenDate = 0.0;
};

// The calendar's date line and caption.
TEST_P(LeapDayWindows, TheCalendarShowsTheLeapDay) {
    CalendarPicker calendar(state, CalendarPickerKind::Seuil, scripted.services());
    calendar.setInstanceDate(midnightOf(kLeapDay));
    calendar.show();
    EXPECT_EQ(calendar.findChild<QLabel*>(QStringLiteral("Label3"))->text(), leapDay());
    EXPECT_TRUE(calendar.windowTitle().endsWith(leapDay())) << calendar.windowTitle().toStdString();
}

// The daily window: its date caption, the date lines of its list (the day, then its week) and
// its text export.
TEST_P(LeapDayWindows, TheDailyWindowShowsAndExportsTheLeapDay) {
    state.preferences.dailyPeriodLength = 1;
    state.dailyGraph.dailyGraphDate = midnightOf(kLeapDay);
    DailyGraphWindow daily(state, scripted.services());
    daily.askRebuild();
    daily.activate();
    DailyGraphExports::attach(daily, state, scripted.services());
    EXPECT_EQ(daily.captions().date, leapDay());
    ASSERT_FALSE(daily.listLines().isEmpty());
    EXPECT_EQ(daily.listLines().front(), QLatin1Char('-') + leapDay().toUpper());

    daily.findChild<QPushButton*>(QStringLiteral("Command6"))->click();
    const QStringList exported = clipboardText().split(QLatin1Char('\n'));
    EXPECT_TRUE(exported.contains(leapDay())) << clipboardText().toStdString();

    daily.choosePeriod(DailyPeriod::Week);
    QStringList dateLines;
    for (const QString& line : daily.listLines()) {
        if (line.startsWith(QLatin1Char('-'))) {
            dateLines << line;
        }
    }
    // Monday 28 February to Sunday 5 March.
    QStringList expected;
    for (long day = kLeapDay - 1; day <= kLeapDay + 5; ++day) {
        expected << QLatin1Char('-') + dateText(day, language()).toUpper();
    }
    EXPECT_EQ(dateLines, expected);
}

// The sill window: the start and the end of a period from the leap day to 1 March, and the
// date lines of its report.
TEST_P(LeapDayWindows, TheSillWindowShowsAndReportsTheLeapDay) {
    CalendarPicker calendar(state, CalendarPickerKind::Seuil, scripted.services());
    SillCalculatorWindow sill(state, scripted.services());
    sill.setCalendar(&calendar);
    sill.startPeriod(midnightOf(kLeapDay));
    sill.show();
    sill.activate();
    EXPECT_EQ(sill.findChild<QLabel*>(QStringLiteral("Label14"))->text(), leapDay());
    EXPECT_EQ(sill.findChild<QLabel*>(QStringLiteral("Label15"))->text(), leapDay());
    chosenDate = midnightOf(kLeapDay + 1);
    sill.chooseEnd();
    ASSERT_EQ(sill.periodDays(), 2);
    EXPECT_EQ(sill.findChild<QLabel*>(QStringLiteral("Label14"))->text(), leapDay());
    EXPECT_EQ(sill.findChild<QLabel*>(QStringLiteral("Label15"))->text(),
              dateText(kLeapDay + 1, language()));

    sill.exportReport();
    const QString report = clipboardText();
    const int leap = report.indexOf(leapDay(), 0, Qt::CaseInsensitive);
    const int march = report.indexOf(dateText(kLeapDay + 1, language()), 0, Qt::CaseInsensitive);
    EXPECT_GE(leap, 0) << report.toStdString();
    EXPECT_GT(march, leap) << report.toStdString();
}

// The water-height window opened at 21:30 on the leap day: its start, the list's first date and
// the export's period.
TEST_P(LeapDayWindows, TheWaterHeightWindowShowsAndExportsTheLeapDay) {
    HeightTableCommand command(state, scripted.services(), nullptr);
    command.run();
    const testing::WindowEndingWithTheTest ends(command.window());
    ASSERT_NE(command.window(), nullptr);
    HeightTableWindow& window = *command.window();
    const bool french = language() == Language::French;
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              leapDay() + (french ? QStringLiteral(" 21 heures 30") : QStringLiteral(" 21 : 30")));
    ASSERT_FALSE(window.listLines().isEmpty());
    EXPECT_EQ(window.listLines().front(), leapDay().toUpper());
    EXPECT_TRUE(window.listLines().contains(dateText(kLeapDay + 1, language()).toUpper()));

    window.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    const QString from = french ? QStringLiteral("Du ") + leapDay() +
                                      QStringLiteral("  21heures 30min 00sec   UTC + 1 H 00\n")
                                : QStringLiteral("From ") + leapDay() +
                                      QStringLiteral("  21 : 30 : 00   UTC + 1 : 00\n");
    const QString to = french ? QStringLiteral("Au ") + dateText(kLeapDay + 1, language()) +
                                    QStringLiteral("  21heures 30min 00sec   UTC + 1 H 00\n")
                              : QStringLiteral("To ") + dateText(kLeapDay + 1, language()) +
                                    QStringLiteral("  21 : 30 : 00   UTC + 1 : 00\n");
    EXPECT_TRUE(clipboardText().contains(from + to)) << clipboardText().toStdString();
    EXPECT_TRUE(
        clipboardText().contains(QLatin1Char('\n') + leapDay().toUpper() + QLatin1Char('\n')))
        << clipboardText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, LeapDayWindows,
                         ::testing::Values(Language::French, Language::English),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             return info.param == Language::French ? "French" : "English";
                         });

} // namespace
} // namespace zephrune
