// Every date of every output at the calendar's two ends, from the program as a user starts it on
// Brest: 1 January 4700 BC 00:00 in the westernmost zone of the list (-13 h) and 31 December
// AD 4700 in the easternmost one (+13 h), in both languages. The water-height table (1, 24 and
// 240 hours), the anchoring period (1, 7 and 366 days), the sill period, the tide of a day (its
// day, week and month), the year book and the tide-table pictures (12 months from December 4700)
// write no date outside the calendar: not in their captions, lists, readouts, exports, reports,
// pages or file names, also after a change of zone that writes a start past an end. A month
// heading writes its year as the dates do ("Janvier 4700 av. J.C.", never "-4699"). The dates
// expected are written by the tests' own calendar (support/civil_calendar.h).
#include "calculators/anchoring_window.h"
#include "calculators/calendar_picker.h"
#include "calculators/clock_picker.h"
#include "calculators/daily_graph_window.h"
#include "calculators/height_table_window.h"
#include "calculators/sill_calculator_window.h"
#include "support/civil_calendar.h"
#include "support/outputs_as_shown.h"
#include "support/program_as_shown.h"
#include "support/tide_table_runs.h"
#include "ui/zone_list.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zephrune {
namespace {
namespace calendar_ends_windows {

using namespace testing::as_shown;

enum class End { First, Last };

struct EndCase {
    End end;
    Language language;
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << (c.end == End::First ? "first day" : "last day") << ", "
         << (c.language == Language::French ? "French" : "English");
}

std::string caseName(const ::testing::TestParamInfo<EndCase>& info) {
    return std::string(info.param.end == End::First ? "FirstDay" : "LastDay") +
           (info.param.language == Language::French ? "French" : "English");
}

// The calendar's first and last days, by the tests' own calendar.
long firstDay() {
    return testing::firstAcceptedDayNumber();
}
long lastDay() {
    return testing::lastAcceptedDayNumber();
}

QString civilDate(long dayNumber, Language language) {
    return QString::fromStdString(
        testing::civilDateText(testing::civilDateOfDayNumber(dayNumber), language));
}

// The years just outside the calendar as a date writes them, and the astronomical numbers of the
// calendar's first year that a heading must not write.
QStringList yearsOutside(End end) {
    if (end == End::Last) {
        return {QStringLiteral("4701")};
    }
    return {QStringLiteral("4701 av. J.C."), QStringLiteral("4701 B.C."), QStringLiteral("-4699"),
            QStringLiteral("-4700")};
}

// No text of `texts` writes a year outside the calendar.
void expectWithinCalendar(const QStringList& texts, End end, const char* what) {
    for (const QString& text : texts) {
        for (const QString& outside : yearsOutside(end)) {
            EXPECT_FALSE(text.contains(outside))
                << what << ": \"" << text.toStdString() << "\" writes " << outside.toStdString();
        }
    }
}

class CalendarEndsWindows : public ::testing::TestWithParam<EndCase> {
protected:
    CalendarEndsWindows() : run(HeightUnit::Metres) {}

    void SetUp() override {
        if (language() == Language::English) {
            QSignalSpy switched(&run.window->shell(), &WindowShell::languageSwitched);
            run.window->menuEntry(QStringLiteral("Anglais"))->trigger();
            ASSERT_TRUE(switched.wait(5000));
            ASSERT_EQ(run.state.language, Language::English);
        }
        run.scripted.runDialog = [this](QDialog& dialog) { return answer(dialog); };
    }

    End end() const { return GetParam().end; }
    Language language() const { return GetParam().language; }
    bool french() const { return language() == Language::French; }
    // The day of the calendar's end under test, and its date as written.
    long endDay() const { return end() == End::First ? firstDay() : lastDay(); }
    QString endDate() const { return civilDate(endDay(), language()); }
    // The zone of the end: the westernmost of the list before the first day, the easternmost
    // after the last.
    float endZone() const { return end() == End::First ? -13.0f : 13.0f; }

    // The main window's zone list set to `zone`.
    void chooseZone(float zone) {
        auto* zones = run.window->findChild<QComboBox*>(QStringLiteral("Combo2"));
        ASSERT_NE(zones, nullptr);
        zones->setCurrentIndex(zoneListEntryOfZone(zone));
        ASSERT_EQ(run.state.activePort.port.displayZone, zone);
    }

    // Dialogs: a calendar confirms `chosenDay`; a clock takes the day from its calendar and the
    // time `chosenMinute`; the tide-table windows run `tableRun`; any other is cancelled. An
    // export's choice dialog is answered by `exported`, asking for everything.
    int answer(QDialog& dialog) {
        if (auto* calendar = qobject_cast<CalendarPicker*>(&dialog)) {
            calendar->setInstanceDate(testing::midnightOfDayNumber(chosenDay));
            calendar->show();
            calendar->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
            return calendar->result();
        }
        if (auto* clock = qobject_cast<ClockPicker*>(&dialog)) {
            clock->show();
            clock->findChild<QPushButton*>(QStringLiteral("Command4"))->click();
            clock->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(chosenMinute / 60);
            clock->findChild<QScrollBar*>(QStringLiteral("HScroll2"))->setValue(chosenMinute % 60);
            clock->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            return clock->result();
        }
        if (tableRun) {
            return tableRun(dialog);
        }
        dialog.reject();
        return dialog.result();
    }

    // The plain text an export puts on the clipboard, every part asked for.
    QString exported(const std::function<void()>& exportNow) {
        return exportedText(run, exportNow);
    }

    Program run;
    long chosenDay = 0;
    int chosenMinute = 0;
    std::function<int(QDialog&)> tableRun;
};

// The water-height table from 31 December 4700 23:00 (or 1 January 4700 BC 00:00) in zone 0, then
// in the end's zone, which writes its start past the end: its start, its list, the dates its graph
// shows under the pointer and its export keep within the calendar, and a table that reached past
// 31 December 4700 ends at 23:59 that day.
TEST_P(CalendarEndsWindows, TheWaterHeightTableKeepsWithinTheCalendar) {
    for (const int hours : {1, 24, 240}) {
        SCOPED_TRACE(::testing::Message() << hours << " hours");
        ASSERT_NO_FATAL_FAILURE(chooseZone(0.0f));
        run.state.preferences.heightTableHours = hours;
        run.window->menuEntry(QStringLiteral("HauteurALHeure"))->trigger();
        QPointer<HeightTableWindow> heights = run.window->findChild<HeightTableWindow*>();
        ASSERT_NE(heights, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return heights->table() != nullptr; }));
        chosenDay = endDay();
        chosenMinute = end() == End::First ? 0 : 23 * 60;
        heights->chooseStart();
        for (const float zone : {0.0f, endZone()}) {
            SCOPED_TRACE(::testing::Message() << "zone " << zone);
            if (zone != 0.0f) {
                ASSERT_NO_FATAL_FAILURE(chooseZone(zone));
                heights->activate();
            }
            ASSERT_NE(heights->table(), nullptr);
            QStringList texts = heights->listLines();
            texts << heights->findChild<QLabel*>(QStringLiteral("Label2"))->text();
            const QWidget* picture = heights->findChild<QWidget*>(QStringLiteral("Picture1"));
            for (const int x : {0, picture->width() / 2, picture->width() - 1}) {
                const QPoint at(x, picture->height() / 2);
                heights->pressGraph(at);
                texts << heights->balloonText();
                heights->dragGraph(at, true);
                texts << heights->balloonText();
                heights->releaseGraph();
            }
            const QString report = exported([&] { heights->exportTable(); });
            texts << report.split(QLatin1Char('\n'));
            expectWithinCalendar(texts, end(), "water-height table");
            const QString endLine = endDate().toUpper();
            if (end() == End::First) {
                EXPECT_EQ(heights->listLines().value(0), endLine);
            } else {
                EXPECT_TRUE(heights->listLines().contains(endLine));
                const QString to = (french() ? QStringLiteral("Au ") : QStringLiteral("To ")) +
                                   endDate() +
                                   (french() ? QStringLiteral("  23heures 59min 00sec")
                                             : QStringLiteral("  23 : 59 : 00"));
                EXPECT_TRUE(report.contains(to)) << report.toStdString();
            }
        }
        heights->close();
        delete heights;
    }
}

// The anchoring period from 31 December 4700 23:00 (or 1 January 4700 BC 00:00) in zone 0, then
// in the end's zone: its start, its results and event list, its graph's readout and its report
// keep within the calendar; a report of a long period heads its months with the year as its dates
// write it.
TEST_P(CalendarEndsWindows, TheAnchoringPeriodKeepsWithinTheCalendar) {
    for (const int days : {1, 7, 366}) {
        SCOPED_TRACE(::testing::Message() << days << " days");
        ASSERT_NO_FATAL_FAILURE(chooseZone(0.0f));
        run.state.preferences.anchoringDays = static_cast<std::int16_t>(days);
        run.window->menuEntry(QStringLiteral("Mouillage"))->trigger();
        QPointer<AnchoringWindow> anchoring = run.window->findChild<AnchoringWindow*>();
        ASSERT_NE(anchoring, nullptr);
        anchoring->activate();
        chosenDay = endDay();
        chosenMinute = end() == End::First ? 0 : 23 * 60;
        anchoring->changeStart();
        for (const float zone : {0.0f, endZone()}) {
            SCOPED_TRACE(::testing::Message() << "zone " << zone);
            if (zone != 0.0f) {
                ASSERT_NO_FATAL_FAILURE(chooseZone(zone));
                anchoring->activate();
            }
            ASSERT_NE(anchoring->result(), nullptr);
            QStringList texts = anchoring->eventListLines();
            for (QLabel* label : anchoring->findChildren<QLabel*>()) {
                texts << label->text();
            }
            const QWidget* graph = anchoring->findChild<QWidget*>(QStringLiteral("Picture1"));
            QList<int> xs;
            for (int x = 0; x < graph->width(); x += std::max(1, graph->width() / 16)) {
                xs << x;
            }
            xs << graph->width() - 1;
            for (const int x : xs) {
                const QPoint at(x, graph->height() / 2);
                texts << anchoring->readoutAt(at, false) << anchoring->readoutAt(at, true);
            }
            const QString report = exported([&] { anchoring->exportReport(); });
            texts << report.split(QLatin1Char('\n'));
            expectWithinCalendar(texts, end(), "anchoring");
            EXPECT_TRUE(report.contains(endDate(), Qt::CaseInsensitive)) << report.toStdString();
            if (days >= 31 && end() == End::First) {
                const QString heading = french() ? QStringLiteral("Janvier 4700 av. J.C.")
                                                 : QStringLiteral("January 4700 B.C.");
                EXPECT_TRUE(report.contains(heading)) << report.toStdString();
            }
        }
        anchoring->close();
        delete anchoring;
    }
}

// The sill period of the calendar's first or last 41 days in the end's zone: its dates, results
// and report keep within the calendar, and its report heads the months of 4700 BC as its dates
// write their year.
TEST_P(CalendarEndsWindows, TheSillPeriodKeepsWithinTheCalendar) {
    ASSERT_NO_FATAL_FAILURE(chooseZone(endZone()));
    chosenDay = end() == End::First ? firstDay() : lastDay() - 40;
    run.window->menuEntry(QStringLiteral("Seuil"))->trigger();
    QPointer<SillCalculatorWindow> sill = run.window->findChild<SillCalculatorWindow*>();
    ASSERT_NE(sill, nullptr);
    sill->activate();
    sill->chooseStart();
    chosenDay = end() == End::First ? firstDay() + 40 : lastDay();
    sill->chooseEnd();
    ASSERT_EQ(sill->periodDays(), 41);
    QStringList texts;
    for (QLabel* label : sill->findChildren<QLabel*>()) {
        texts << label->text();
    }
    for (QListWidget* list : sill->findChildren<QListWidget*>()) {
        for (int row = 0; row < list->count(); ++row) {
            texts << list->item(row)->text();
        }
    }
    const QString report = exported([&] { sill->exportReport(); });
    texts << report.split(QLatin1Char('\n'));
    expectWithinCalendar(texts, end(), "sill");
    EXPECT_TRUE(report.contains(endDate(), Qt::CaseInsensitive)) << report.toStdString();
    const QString heading =
        end() == End::First
            ? (french() ? QStringLiteral("Janvier 4700 av. J.C.")
                        : QStringLiteral("January 4700 B.C."))
            : (french() ? QStringLiteral("Décembre 4700") : QStringLiteral("December 4700"));
    EXPECT_TRUE(report.contains(heading)) << report.toStdString();
    sill->close();
}

// The tide of a day on the end's day in the end's zone, over its day, week and month: its
// captions, its list and its text export keep within the calendar; the month's export heads the
// month with the year as its dates write it.
TEST_P(CalendarEndsWindows, TheTideOfADayKeepsWithinTheCalendar) {
    ASSERT_NO_FATAL_FAILURE(chooseZone(endZone()));
    run.window->menuEntry(QStringLiteral("TheDay"))->trigger();
    QPointer<DailyGraphWindow> daily = run.window->findChild<DailyGraphWindow*>();
    ASSERT_NE(daily, nullptr);
    chosenDay = endDay();
    daily->chooseOtherDate();
    for (const DailyPeriod period : {DailyPeriod::Day, DailyPeriod::Week, DailyPeriod::Month}) {
        SCOPED_TRACE(::testing::Message() << "period " << static_cast<int>(period));
        daily->choosePeriod(period);
        for (const int step : {-1, +1}) {
            // A step toward the end stays; the list still shows the end's day.
            if ((step < 0) == (end() == End::First)) {
                (step < 0 ? daily->previousPeriod() : daily->nextPeriod());
            }
        }
        QStringList texts = daily->listLines();
        for (QLabel* label : daily->findChildren<QLabel*>()) {
            texts << label->text();
        }
        const QString report =
            exported([&] { daily->findChild<QPushButton*>(QStringLiteral("Command6"))->click(); });
        texts << report.split(QLatin1Char('\n'));
        expectWithinCalendar(texts, end(), "tide of a day");
        EXPECT_TRUE(daily->listLines().contains(QLatin1Char('-') + endDate().toUpper()));
        if (period == DailyPeriod::Month) {
            const QString heading = end() == End::First
                                        ? (french() ? QStringLiteral("Janvier 4700 av. J.C.")
                                                    : QStringLiteral("January 4700 B.C."))
                                        : (french() ? QStringLiteral("Décembre 4700")
                                                    : QStringLiteral("December 4700"));
            EXPECT_TRUE(report.split(QLatin1Char('\n')).contains(heading)) << report.toStdString();
        }
    }
    daily->close();
}

// The tide tables list the years from AD 1: only the calendar's last end applies to them.
class CalendarEndsTables : public CalendarEndsWindows {};

// The year book and the tide-table pictures asked for 12 months from December 4700 give that
// month alone.
TEST_P(CalendarEndsTables, TheTideTablesOfTwelveMonthsFromDecember4700StopWithIt) {
    ASSERT_NO_FATAL_FAILURE(chooseZone(endZone()));
    const auto chooseRange = [](QDialog& dialog) { testing::chooseMonths(dialog, 4700, 12, 12); };
    tableRun = testing::printingYearBook(chooseRange);
    run.window->menuEntry(QStringLiteral("LaMareeATable"))->trigger();
    QStringList texts;
    for (const RecordedJob* job : run.printer.sentJobs()) {
        texts << job->settings.documentName;
        for (const RecordedSheet& sheet : job->sheets) {
            for (const RecordedText& text : sheet.texts) {
                texts << text.text;
            }
        }
    }
    ASSERT_EQ(run.printer.sentJobs().size(), 1u);
    EXPECT_TRUE(run.printer.sentJobs().front()->settings.documentName.endsWith(
        french() ? QStringLiteral("Décembre 4700") : QStringLiteral("December 4700")));
    expectWithinCalendar(texts, end(), "year book");

    QTemporaryDir root;
    const QString tables = QDir(root.path()).filePath(QStringLiteral("Tide Tables"));
    ASSERT_TRUE(QDir().mkpath(tables));
    int conversions = 0;
    tableRun = testing::makingPictures(tables, chooseRange, &conversions);
    run.window->menuEntry(QStringLiteral("CreationFichier"))->trigger();
    const QStringList names = QDir(tables).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(conversions, 1);
    ASSERT_EQ(names.size(), 1) << names.join(QLatin1Char('|')).toStdString();
    expectWithinCalendar(names, end(), "tide-table pictures");
}

INSTANTIATE_TEST_SUITE_P(Ends, CalendarEndsWindows,
                         ::testing::Values(EndCase{End::First, Language::French},
                                           EndCase{End::First, Language::English},
                                           EndCase{End::Last, Language::French},
                                           EndCase{End::Last, Language::English}),
                         caseName);
INSTANTIATE_TEST_SUITE_P(LastEnd, CalendarEndsTables,
                         ::testing::Values(EndCase{End::Last, Language::French},
                                           EndCase{End::Last, Language::English}),
                         caseName);

} // namespace calendar_ends_windows
} // namespace
} // namespace zephrune
