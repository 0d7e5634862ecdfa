// The windows that calculate a while after a change (the sill calculator, the water-height table,
// the anchoring calculator): Export pressed at once after a change writes the report that Export
// writes once the calculation has run, made from the new inputs and their results together,
// never the new inputs with the old results.
#include "calculators/anchoring_window.h"
#include "calculators/calendar_picker.h"
#include "calculators/height_table_command.h"
#include "calculators/height_table_window.h"
#include "calculators/sill_calculator_window.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/port_database.h"
#include "data/port_records.h"
#include "data/preferences.h"
#include "platform/depth_source.h"
#include "support/export_choice.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace zephrune {
namespace {
namespace export_after_change {

using zephrune::testing::kJune21of2026;

class ExportAfterChangeTest : public ::testing::Test {
protected:
    ExportAfterChangeTest() {
        state.paths = DataPaths::under(folder.path());
        QDir().mkpath(state.paths.portsFolder);
        state.language = Language::English;
        state.preferences = defaultPreferences(state.paths);
        state.preferences.exportAsRichText = false;
        ApplyColourScheme(state.colours, 0.0f);
        applyUserColours(state.colours, state.preferences);
        scripted.clock.setUtc(QDateTime(QDate(2026, 6, 21), QTime(6, 5, 40), Qt::UTC));
        // The export choices as the preferences hold them, confirmed.
        scripted.runDialog = testing::answeringExportChoice();
    }

    // The plain text the clipboard received from `exportReport`.
    QString exported(const std::function<void()>& exportReport) {
        scripted.clipboard.clear();
        exportReport();
        EXPECT_NE(scripted.clipboard.lastTexts(), nullptr);
        return scripted.clipboard.lastTexts() != nullptr ? scripted.clipboard.lastTexts()->plain
                                                         : QString();
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
};

// The sill calculator on the M2 test port (the water between 0.5 and 3.5 m), a week from
// 21 June 2026 with the day's tides, the sill at 2.00 m; a choice in the height list, or a step
// of the scroll bar, then Export.
TEST_F(ExportAfterChangeTest, TheSillReportIsMadeFromTheHeightChosenAndItsCrossings) {
    struct Case {
        const char* what;
        std::function<void(SillCalculatorWindow&)> change;
        const char* height; // the title's height after the change
    };
    const Case cases[] = {
        {"a choice in the list",
         [](SillCalculatorWindow& w) {
             auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
             combo->setCurrentIndex(combo->findText(QStringLiteral("  3.00  m")));
         },
         "Sill drying height : 3.00 m\n"},
        {"a step of the scroll bar",
         [](SillCalculatorWindow& w) {
             w.findChild<QScrollBar*>(QStringLiteral("VScroll1"))
                 ->triggerAction(QAbstractSlider::SliderPageStepAdd);
         },
         "Sill drying height : 2.60 m\n"},
    };
    state.preferences.sillExportOptions = {true, true};
    testing::useTestPort(state, testing::TestPortKind::M2Only);
    PortListRecord record;
    record.portName = "Testport";
    record.databaseName = "Zephrune";
    record.referencePortName = "Testport";
    record.referenceDatabaseName = "Zephrune";
    record.recordKind = 1;
    record.sillHeight = 2.0f;
    record.sillResultStyle = 1.0f;
    QFile list(portListPath(state.paths.portsFolder));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    const std::string bytes = *encodePortListRecord(record);
    list.write(bytes.data(), static_cast<qint64>(bytes.size()));
    list.close();

    CalendarPicker calendar(state, CalendarPickerKind::Seuil, scripted.services());
    // The window at 2.00 m over the week, calculated.
    const auto open = [&] {
        state.portList.entries.front().sillHeight = 2.0f;
        auto window = std::make_unique<SillCalculatorWindow>(state, scripted.services());
        window->setCalendar(&calendar);
        window->startPeriod(kJune21of2026);
        window->show();
        window->activate();
        scripted.runDialog = testing::answeringExportChoice({}, [](QDialog& dialog) {
            auto* picker = qobject_cast<CalendarPicker*>(&dialog);
            if (picker == nullptr) {
                return int(QDialog::Rejected);
            }
            picker->setInstanceDate(kJune21of2026 + 6.0);
            dialog.show();
            dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
            return dialog.result();
        });
        window->chooseEnd();
        EXPECT_EQ(window->periodDays(), 7);
        EXPECT_FLOAT_EQ(window->sillHeight(), 2.0f);
        return window;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<SillCalculatorWindow> window = open();
        SillCalculatorWindow& w = *window;
        auto* timer = w.findChild<QTimer*>(QStringLiteral("Timer1"));
        const QString before = exported([&] { w.exportReport(); });
        ASSERT_TRUE(before.contains(QStringLiteral("Sill drying height : 2.00 m\n")));

        c.change(w);
        ASSERT_TRUE(timer->isActive());
        const QString atOnce = exported([&] { w.exportReport(); });
        EXPECT_FALSE(timer->isActive()); // the calculation has run: nothing waits any more

        window = open();
        SillCalculatorWindow& waited = *window;
        timer = waited.findChild<QTimer*>(QStringLiteral("Timer1"));
        c.change(waited);
        for (int tick = 0; tick < 3 && timer->isActive(); ++tick) {
            waited.timerTick();
        }
        ASSERT_FALSE(timer->isActive());
        const QString afterTheWait = exported([&] { waited.exportReport(); });

        EXPECT_TRUE(afterTheWait.contains(QString::fromLatin1(c.height)))
            << afterTheWait.toStdString();
        EXPECT_EQ(atOnce, afterTheWait);
        EXPECT_NE(atOnce, before);
    }
}

// The water-height table on the M2 test port from 21 June 2026 07:05, a day by 15 minutes with the
// day's tides: the duration or the increment changed on its bar, then Export.
TEST_F(ExportAfterChangeTest, TheHeightReportIsMadeFromTheDurationAndIncrementChosen) {
    struct Case {
        const char* what;
        const char* bar;
        int value;
        const char* line; // a line of the report after the change
    };
    const Case cases[] = {
        {"the duration", "HScroll1", 48, "To Tuesday June, 23 2026  07 : 05"},
        {"the increment", "HScroll2", 30, "\n07 : 35  : "},
    };
    state.preferences.heightExportWithExtremes = true;
    testing::useTestPort(state, testing::TestPortKind::M2Only, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window goes with its command (the command leaves it to the main window's close).
        const auto close = [](std::unique_ptr<HeightTableCommand>& command) {
            delete command->window();
            command.reset();
        };
        const auto open = [&] {
            state.preferences.heightTableHours = 24;
            state.preferences.heightTableIncrement = 15;
            state.heightTable.startSet = false;
            auto command =
                std::make_unique<HeightTableCommand>(state, scripted.services(), nullptr);
            command->run();
            EXPECT_NE(command->window(), nullptr);
            return command;
        };
        std::unique_ptr<HeightTableCommand> command = open();
        HeightTableWindow* w = command->window();
        ASSERT_NE(w, nullptr);
        auto* timer = w->findChild<QTimer*>(QStringLiteral("Timer1"));
        const QString before = exported([&] { w->exportTable(); });
        ASSERT_TRUE(before.contains(QStringLiteral("To Monday June, 22 2026  07 : 05")))
            << before.toStdString();

        w->findChild<QScrollBar*>(QString::fromLatin1(c.bar))->setValue(c.value);
        ASSERT_TRUE(timer->isActive());
        const QString atOnce = exported([&] { w->exportTable(); });
        EXPECT_FALSE(timer->isActive());
        close(command);

        command = open();
        w = command->window();
        ASSERT_NE(w, nullptr);
        timer = w->findChild<QTimer*>(QStringLiteral("Timer1"));
        w->findChild<QScrollBar*>(QString::fromLatin1(c.bar))->setValue(c.value);
        for (int tick = 0; tick < 3 && timer->isActive(); ++tick) {
            w->debounceTick();
        }
        ASSERT_FALSE(timer->isActive());
        const QString afterTheWait = exported([&] { w->exportTable(); });
        close(command);

        EXPECT_TRUE(afterTheWait.contains(QString::fromLatin1(c.line)))
            << afterTheWait.toStdString();
        EXPECT_EQ(atOnce, afterTheWait);
        EXPECT_NE(atOnce, before);
    }
}

// The anchoring calculator on a port of Z0 3 m and M2 2.5 m, from 21 June 2026 12:00 for three
// days, a ship of 1.8 m with 1 m of clearance on a place charted at 0 m: a list choice or the
// duration changed, then Export.
TEST_F(ExportAfterChangeTest, TheAnchoringReportIsMadeFromTheLevelsChosenAndTheirEvents) {
    struct Case {
        const char* what;
        std::function<void(AnchoringWindow&)> change;
        const char* line; // a line of the report after the change
    };
    const Case cases[] = {
        {"the charted depth",
         [](AnchoringWindow& w) {
             auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
             w.chooseChartedDepth(combo->findText(QStringLiteral("+    1.00  m")));
         },
         "Charted Depth : +1.00 m\n"},
        {"the draft",
         [](AnchoringWindow& w) {
             auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo3"));
             w.chooseDraft(combo->findText(QStringLiteral("      2.50  m")));
         },
         "Draft : 2.50 m\n"},
        {"the duration", [](AnchoringWindow& w) { w.chooseDays(5); },
         "To Friday June, 26 2026  12 : 00 : 00   UTC\n"},
    };
    testing::useM2Port(state);
    scripted.clock.setUtc(QDateTime(QDate(2026, 6, 21), QTime(12, 0), Qt::UTC));
    ScriptedDepthSource sounder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto open = [&] {
            state.preferences.draft = 1.8f;
            state.preferences.waterClearance = 1.0f;
            state.preferences.chartedDepth = 0.0f;
            state.preferences.anchoringDays = 3;
            auto window = std::make_unique<AnchoringWindow>(state, scripted.services(), sounder);
            window->activate();
            return window;
        };
        std::unique_ptr<AnchoringWindow> window = open();
        AnchoringWindow* w = window.get();
        const QString before = exported([&] { w->exportReport(); });
        ASSERT_TRUE(before.contains(QStringLiteral("Charted Depth : +0.00 m\n")))
            << before.toStdString();

        c.change(*w);
        ASSERT_TRUE(w->debounceRunning());
        const QString atOnce = exported([&] { w->exportReport(); });
        EXPECT_FALSE(w->debounceRunning());

        window = open();
        w = window.get();
        c.change(*w);
        for (int tick = 0; tick < 3 && w->debounceRunning(); ++tick) {
            w->debounceTick();
        }
        ASSERT_FALSE(w->debounceRunning());
        const QString afterTheWait = exported([&] { w->exportReport(); });

        EXPECT_TRUE(afterTheWait.contains(QString::fromLatin1(c.line)))
            << afterTheWait.toStdString();
        EXPECT_EQ(atOnce, afterTheWait);
        EXPECT_NE(atOnce, before);
    }
}

} // namespace export_after_change
} // namespace
} // namespace zephrune
