// The sill calculator window on a test port: the period and its refusals, the debounce of the
// sill inputs, the settings written to the port list, the graph's balloon and click, the captions
// in both languages, and the install on a scripted shell.
#include "calculators/calendar_picker.h"
#include "calculators/export_options_dialogs.h"
#include "calculators/sill_calculator_window.h"
#include "calculators/sill_command.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/port_database.h"
#include "data/port_records.h"
#include "engine/calendar.h"
#include "engine/height_table.h"
#include "platform/message_service.h"
#include "support/export_choice.h"
#include "support/file_size_limit.h"
#include "support/private_tmpfs.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace zephrune {
namespace {

double dateOf(int year, int month, int day) {
    CalendarState date;
    date.DateYear = year;
    date.DateMonth = month;
    date.DateDay = day;
    return DateToJulianDay(date);
}

class SillWindowTest : public ::testing::Test {
protected:
    SillWindowTest() {
        state.paths = DataPaths::under(folder.path());
        QDir().mkpath(state.paths.portsFolder);
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        applyUserColours(state.colours, state.preferences);
        state.preferences.toolTipsOn = true;
        testing::useTestPort(state, testing::TestPortKind::M2Only);
        // The port list on disk: another port, then the test port.
        std::string list;
        for (const char* name : {"Autre", "Testport"}) {
            PortListRecord record;
            record.portName = name;
            record.databaseName = "Zephrune";
            record.referencePortName = name;
            record.referenceDatabaseName = "Zephrune";
            record.recordKind = 1;
            record.sillHeight = 0.0f;
            record.sillResultStyle = 1.0f;
            list += *encodePortListRecord(record);
        }
        writeList(list);
        PortListEntry other = state.portList.entries.front();
        other.name = "Autre";
        state.portList.entries.insert(state.portList.entries.begin(), other);
        state.preferences.activePortIndex = 2;
        // Calendars confirm the date the test asks for.
        scripted.runDialog = [this](QDialog& dialog) {
            if (auto* calendar = qobject_cast<CalendarPicker*>(&dialog)) {
                if (chosenDate == 0.0) {
                    return int(QDialog::Rejected);
                }
                calendar->setInstanceDate(chosenDate);
                dialog.show();
                dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
                return dialog.result();
            }
            return dialog.exec();
        };
    }

    void writeList(const std::string& bytes) {
        QFile file(portListPath(state.paths.portsFolder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    QByteArray readList() {
        QFile file(portListPath(state.paths.portsFolder));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The two ports of the list in memory, "Autre" then the test port, active, in metres.
    void useTwoPorts() {
        testing::useTestPort(state, testing::TestPortKind::M2Only);
        PortListEntry other = state.portList.entries.front();
        other.name = "Autre";
        state.portList.entries.insert(state.portList.entries.begin(), other);
        state.preferences.activePortIndex = 2;
        state.preferences.heightUnitFactor = 1.0f;
    }

    // The window on a one-day period from `day`, calculated.
    SillCalculatorWindow& open(double day) {
        calendar =
            std::make_unique<CalendarPicker>(state, CalendarPickerKind::Seuil, scripted.services());
        window = std::make_unique<SillCalculatorWindow>(state, scripted.services());
        window->setCalendar(calendar.get());
        window->startPeriod(day);
        window->show();
        window->activate();
        return *window;
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    double chosenDate = 0.0;
    std::unique_ptr<CalendarPicker> calendar;
    std::unique_ptr<SillCalculatorWindow> window;
};

TEST_F(SillWindowTest, TheEndOfThePeriodIsRefusedBeforeTheStartOrAYearLater) {
    SillCalculatorWindow& w = open(dateOf(2026, 3, 15));
    struct Case {
        double end;
        bool accepted;
        int days;            // when accepted
        const char* message; // when refused
    };
    const Case cases[] = {
        {dateOf(2027, 3, 15), false, 0,
         "The duration of calculation cannot be longer than one year."},
        {dateOf(2027, 3, 14), true, 365, nullptr},
        {dateOf(2026, 3, 14), false, 0, "The end date for calculation must be subsequent"},
        {dateOf(2026, 3, 21), true, 7, nullptr},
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
    chosenDate = dateOf(2026, 4, 2);
    w.chooseStart();
    EXPECT_EQ(w.periodStart(), dateOf(2026, 4, 2));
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
    window->startPeriod(dateOf(2026, 6, 21));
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
    SillCalculatorWindow& w = open(dateOf(2026, 6, 21));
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
    SillCalculatorWindow& w = open(dateOf(2026, 6, 21));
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
    SillCalculatorWindow& w = open(dateOf(2026, 6, 21));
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

// Every calculation and style change writes bytes 221 and 225 of the port's own record (the
// second), and only those; the preferences, which other windows may have changed and not saved,
// are neither written nor reloaded.
TEST_F(SillWindowTest, TheSillSettingsGoToThePortsOwnRecordOnly) {
    const QByteArray before = readList();
    state.preferences.chartedDepth = 9.5f; // pending input of another window
    SillCalculatorWindow& w = open(dateOf(2026, 6, 21));
    auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
    combo->setCurrentIndex(combo->findText(QStringLiteral("  2.35  m")));
    w.timerTick();
    auto* styles = w.findChild<QComboBox*>(QStringLiteral("Combo2"));
    const QStringList sillLines = [&] {
        QStringList lines;
        auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));
        for (int i = 0; i < list->count(); ++i) {
            lines << list->item(i)->text();
        }
        return lines;
    }();
    styles->setCurrentIndex(0);
    w.chooseStyle(0);
    EXPECT_EQ(w.style(), SillResultStyle::Gate);
    auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_EQ(list->count(), sillLines.size()); // the same crossings, in the gate's words
    EXPECT_TRUE(list->item(1)->text().startsWith(QStringLiteral("Gate")));
    EXPECT_TRUE(sillLines[1].startsWith(QStringLiteral("Sill")));

    QByteArray expected = before;
    // 2.35 as a single is 0x40166666; 0 is 0.
    expected.replace(260 + 221, 8, QByteArray("\x66\x66\x16\x40\x00\x00\x00\x00", 8));
    EXPECT_EQ(readList(), expected);
    EXPECT_EQ(state.portList.at(2).sillHeight, 2.35f);
    EXPECT_EQ(state.portList.at(2).sillStyle, 0.0f);

    w.minimise();
    w.activate();
    EXPECT_EQ(state.preferences.chartedDepth, 9.5f);
    EXPECT_FALSE(QFile::exists(state.paths.file(QStringLiteral("Préférences.dat"))));
}

// Until the window follows a change of the main window, what it shows stays its own: the result
// lines written again for another style keep the zone they were calculated in, the curve keeps the
// colour of the port shown, and the graph and a scroll-bar step keep the unit of the scale shown.
TEST_F(SillWindowTest, UntilItFollowsTheWindowShowsItsOwnPortZoneAndUnit) {
    struct Case {
        const char* what;
        std::function<void()> change; // with its mark, as the main window makes it
    };
    const Case cases[] = {
        {"another zone",
         [this] {
             state.activePort.port.displayZone += 1.0f;
             state.inputChanges.note(InputChange::Zone);
         }},
        {"a subordinate port made active",
         [this] {
             state.portList.entries[0].kind = PortRecordKind::ForeignSubordinate;
             state.portList.entries[0].database = PortDatabaseId::Own;
             state.preferences.activePortIndex = 1;
             state.activePort.port.displayZone -= 2.0f;
             state.inputChanges.note(InputChange::PortActivated);
         }},
        {"another unit",
         [this] {
             state.preferences.heightUnitFactor = 0.3048f;
             state.inputChanges.note(InputChange::Unit);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useTwoPorts();
        state.portList.entries[1].sillHeight = 2.0f;
        SillCalculatorWindow& w = open(dateOf(2026, 6, 21));
        auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));
        const auto lines = [list] {
            QStringList texts;
            for (int i = 0; i < list->count(); ++i) {
                texts << list->item(i)->text();
            }
            return texts;
        };
        const QStringList before = lines();
        ASSERT_GT(before.size(), 2);
        ASSERT_NE(w.drawing(), nullptr);
        const SillGraphInputs graphBefore = w.drawing()->inputs();

        c.change();
        w.chooseStyle(0);
        w.chooseStyle(1);
        EXPECT_EQ(lines(), before);
        auto* bar = w.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
        bar->setValue(bar->value() + 7);
        EXPECT_FLOAT_EQ(w.sillHeight(), bar->value() / 200.0f);
        ASSERT_NE(w.drawing(), nullptr);
        EXPECT_EQ(w.drawing()->inputs().curveEntry, graphBefore.curveEntry);
        EXPECT_EQ(w.drawing()->inputs().heightUnitFactor, graphBefore.heightUnitFactor);
        EXPECT_EQ(w.drawing()->inputs().scale.top, graphBefore.scale.top);
        window.reset();
    }
}

TEST_F(SillWindowTest, TheGraphShowsADaysCrossingsAndSelectsItsLine) {
    SillCalculatorWindow& w = open(dateOf(2026, 6, 21));
    chosenDate = dateOf(2026, 6, 27);
    w.chooseEnd();
    auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
    combo->setCurrentIndex(combo->findText(QStringLiteral("  2.00  m")));
    w.timerTick();
    ASSERT_NE(w.drawing(), nullptr);
    // The middle of the third band, halfway up.
    const QPointF third((2.5 / 7.0) * SillGraphDrawing::kGraphWidth, SillGraphDrawing::kHeight / 2);
    w.pointAt(third);
    EXPECT_TRUE(w.balloonText().startsWith(QStringLiteral("  TUESDAY JUNE, 23 2026")));
    EXPECT_TRUE(w.balloonText().contains(QStringLiteral("Sill covered at : ")));
    w.clickAt(third);
    auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("TUESDAY JUNE, 23 2026"));
    // Over the scale strip the balloon hides.
    w.pointAt(QPointF(SillGraphDrawing::kGraphWidth + 100, 2000));
    EXPECT_TRUE(w.balloonText().isEmpty());
}

// The graph's tooltip would cover the first line of the day's balloon: over the days only the
// balloon shows; over the scale, where the balloon hides, the tooltip does.
TEST_F(SillWindowTest, TheGraphsTooltipNeverCoversTheBalloon) {
    SillCalculatorWindow& w = open(dateOf(2026, 6, 21));
    auto* graph = w.findChild<QWidget*>(QStringLiteral("Picture1"));
    ASSERT_NE(graph, nullptr);
    ASSERT_FALSE(graph->toolTip().isEmpty());
    const auto pixelsOf = [graph](QPointF twips) {
        return QPoint(static_cast<int>(twips.x() / SillGraphDrawing::kWidth * graph->width()),
                      static_cast<int>(twips.y() / SillGraphDrawing::kHeight * graph->height()));
    };
    struct Case {
        const char* where;
        QPointF twips;
        bool balloon;
    };
    const Case cases[] = {
        {"over the day", QPointF(SillGraphDrawing::kGraphWidth / 2, 2000), true},
        {"over the scale", QPointF(SillGraphDrawing::kGraphWidth + 100, 2000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        QToolTip::hideText();
        w.pointAt(c.twips);
        ASSERT_EQ(!w.balloonText().isEmpty(), c.balloon);
        const QPoint local = pixelsOf(c.twips);
        QHelpEvent help(QEvent::ToolTip, local, graph->mapToGlobal(local));
        QApplication::sendEvent(graph, &help);
        EXPECT_EQ(QToolTip::isVisible(), !c.balloon);
    }
    // A tooltip shown over the scale goes when the balloon comes (after the tooltip's own fading).
    ASSERT_TRUE(QToolTip::isVisible());
    w.pointAt(cases[0].twips);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
}

// Records what a widget went through: shown, hidden and each width it took while shown.
class WidgetRecorder : public QObject {
public:
    explicit WidgetRecorder(QWidget* widget) : m_widget(widget) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_widget) {
            if (event->type() == QEvent::Show) {
                events << QStringLiteral("shown");
            } else if (event->type() == QEvent::Hide) {
                events << QStringLiteral("hidden");
            } else if (event->type() == QEvent::Resize) {
                widths.push_back(static_cast<QResizeEvent*>(event)->size().width());
            }
        }
        return false;
    }
    QStringList events;
    std::vector<int> widths;

private:
    QWidget* m_widget;
};

// A report of 8 days or more shows the progress panel over the graph while it is written: the
// writing bar grows day by day to the whole track, the formatting caption and bar come next, and
// the panel goes when the report is on the clipboard. A week is written without it.
TEST_F(SillWindowTest, ALongExportShowsItsProgressPanel) {
    scripted.runDialog = [this](QDialog& dialog) {
        if (auto* calendar = qobject_cast<CalendarPicker*>(&dialog)) {
            calendar->setInstanceDate(chosenDate);
            dialog.show();
            dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
            return dialog.result();
        }
        if (auto* choice = qobject_cast<ExportChoiceDialog*>(&dialog)) {
            return testing::answerExportChoice(*choice);
        }
        return int(QDialog::Rejected);
    };
    struct Case {
        int days;
        bool panel;
    };
    for (const Case c : {Case{8, true}, Case{7, false}, Case{31, true}}) {
        SCOPED_TRACE(c.days);
        SillCalculatorWindow& w = open(dateOf(2026, 1, 28));
        chosenDate = dateOf(2026, 1, 28) + (c.days - 1);
        w.chooseEnd();
        ASSERT_EQ(w.periodDays(), c.days);
        auto* panel = w.findChild<QWidget*>(QStringLiteral("Picture4"));
        auto* shadow = w.findChild<QWidget*>(QStringLiteral("Picture6"));
        auto* track = w.findChild<QWidget*>(QStringLiteral("Picture8"));
        auto* formatting = w.findChild<QWidget*>(QStringLiteral("Picture10"));
        ASSERT_TRUE(panel && shadow && track && formatting);
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label5"))->text(),
                  QStringLiteral("Writing text :"));
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label8"))->text(),
                  QStringLiteral("Please wait while the text file is created"));
        WidgetRecorder panelSeen(panel);
        WidgetRecorder barSeen(w.findChild<QWidget*>(QStringLiteral("Picture9")));
        WidgetRecorder formattingSeen(formatting);
        scripted.clipboard.clear();
        w.exportReport();
        ASSERT_NE(scripted.clipboard.lastTexts(), nullptr);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(shadow->isVisible());
        if (!c.panel) {
            EXPECT_TRUE(panelSeen.events.isEmpty());
            continue;
        }
        EXPECT_EQ(panelSeen.events,
                  (QStringList{QStringLiteral("shown"), QStringLiteral("hidden")}));
        EXPECT_EQ(formattingSeen.events.first(), QStringLiteral("shown"));
        // One width a day, growing to the whole track.
        ASSERT_EQ(barSeen.widths.size(), static_cast<std::size_t>(c.days));
        EXPECT_TRUE(std::is_sorted(barSeen.widths.begin(), barSeen.widths.end()));
        EXPECT_EQ(barSeen.widths.back(), track->width());
        EXPECT_NEAR(barSeen.widths.front(), track->width() / c.days, 1);
        // The inputs come back, the focus where it was.
        EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("Command3"))->isEnabled());
    }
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
    SillCalculatorWindow& w = open(dateOf(2026, 6, 21));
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

// A change of the program-wide inputs reaches the open window through the change it notes (the
// display zone, the port made active, the method, the height unit): the window recomputes or
// starts over at its next activation, and only then. A change that notes nothing leaves the shown
// results alone.
TEST_F(SillWindowTest, EachInputChangeRecalculatesThroughItsMarkAtTheNextActivation) {
    struct Case {
        const char* what;
        std::function<void()> change; // the input, as the main window changes it
        InputChange noted;            // what that change notes
        std::function<void(SillCalculatorWindow&, double firstBefore)> expect;
    };
    auto firstCrossing = [](const SillCalculatorWindow& w) {
        return w.results().front().crossings.empty()
                   ? 0.0
                   : w.results().front().crossings.front().instant;
    };
    const auto shiftedByAnHour = [&](SillCalculatorWindow& w, double before) {
        ASSERT_FALSE(w.results().front().crossings.empty());
        EXPECT_NEAR(std::abs(firstCrossing(w) - before) * 1440.0, 60.0, 1.0);
    };
    const Case cases[] = {
        {"display zone (port loaded again)", [&] { state.activePort.port.displayZone += 1.0f; },
         InputChange::Zone, shiftedByAnHour},
        {"another port made active: the form reads its sill",
         [&] {
             state.portList.entries[0].sillHeight = 3.0f;
             state.preferences.activePortIndex = 1;
         },
         InputChange::PortActivated,
         [](SillCalculatorWindow& w, double) {
             EXPECT_FLOAT_EQ(w.sillHeight(), 3.0f);
             EXPECT_FALSE(w.results().front().crossings.empty());
         }},
        {"prediction method", [&] { state.portList.entries[1].sillHeight = 3.0f; },
         InputChange::Method,
         [](SillCalculatorWindow& w, double) { EXPECT_FLOAT_EQ(w.sillHeight(), 3.0f); }},
        {"height unit", [&] { state.preferences.heightUnitFactor = 0.3048f; }, InputChange::Unit,
         [](SillCalculatorWindow& w, double) {
             EXPECT_EQ(w.sillHeight(), 2.0f);
             // 20 m is 65.6 ft: the list runs from 66 ft down to 0 in twentieths, and the height
             // set in metres, kept, has an entry of its own.
             EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("Combo1"))->count(), 66 * 20 + 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useTwoPorts();
        state.portList.entries[1].sillHeight = 2.0f;
        SillCalculatorWindow& w = open(dateOf(2026, 6, 21));
        ASSERT_FLOAT_EQ(w.sillHeight(), 2.0f);
        const std::vector<SillCrossing> before = w.results().front().crossings;
        const double first = firstCrossing(w);
        ASSERT_NE(first, 0.0);

        // Changed without a note: the activation keeps what is shown.
        c.change();
        w.activate();
        EXPECT_EQ(w.results().front().crossings, before);
        // Noted: recomputed once, and nothing waits any more.
        state.inputChanges.note(c.noted);
        EXPECT_FALSE(w.inputsFollowed());
        w.activate();
        c.expect(w, first);
        EXPECT_TRUE(w.inputsFollowed());
    }
}

// The changes the window follows, each kind alone and with a later "no port": a port loaded, a
// zone or a unit is recalculated whatever came after; a port made active, a method or the start
// of the program starts the form over only while no "no port" has come since.
TEST_F(SillWindowTest, ItFollowsTheChangesOfThePortZoneUnitMethodAndStart) {
    const struct {
        InputChange noted;
        bool followed;
        bool followedAfterNoPort;
    } cases[] = {
        {InputChange::PortLoaded, true, true}, {InputChange::PortActivated, true, false},
        {InputChange::Zone, true, true},       {InputChange::Unit, true, true},
        {InputChange::Method, true, false},    {InputChange::Start, true, false},
        {InputChange::NoPort, false, false},
    };
    useTwoPorts();
    SillCalculatorWindow& w = open(dateOf(2026, 6, 21));
    ASSERT_TRUE(w.inputsFollowed());
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.noted));
        state.inputChanges.note(c.noted);
        EXPECT_EQ(w.inputsFollowed(), !c.followed);
        state.inputChanges.note(InputChange::NoPort);
        EXPECT_EQ(w.inputsFollowed(), !c.followedAfterNoPort);
        w.activate();
        EXPECT_TRUE(w.inputsFollowed());
    }
}

// A sill set in one unit and shown in another: the height stays the one set, which the list shows
// on an entry of its own as the export writes it, and which the crossings, the export and the port
// list use, whether the unit changed while the window was open or before it opened. Each crossing
// is checked against the tide computed minute by minute at that height.
TEST_F(SillWindowTest, AfterAUnitSwitchTheHeightShownIsTheHeightUsed) {
    scripted.runDialog = testing::answeringExportChoice();
    struct Case {
        const char* what;
        float setUnit;
        float setMetres;
        float shownUnit;
        bool switchWhileOpen;
        const char* entry;
        float shownMetres;
        const char* exported;
    };
    const Case cases[] = {
        {"6 ft, switched to metres", 0.3048f, 6 * 0.3048f, 1.0f, true, "  1.829  m", 6 * 0.3048f,
         "Sill drying height : 1.829 m\n"},
        {"6 ft, opened in metres", 0.3048f, 6 * 0.3048f, 1.0f, false, "  1.829  m", 6 * 0.3048f,
         "Sill drying height : 1.829 m\n"},
        {"2.35 m, switched to feet", 1.0f, 2.35f, 0.3048f, true, "  7.710  ft", 2.35f,
         "Sill drying height : 7.710 ft\n"},
        {"1.1 fath, switched to metres", 1.8288f, 1.1f * 1.8288f, 1.0f, true, "  2.012  m",
         1.1f * 1.8288f, "Sill drying height : 2.012 m\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.portList.entries[1].sillHeight = c.setMetres;
        state.preferences.heightUnitFactor = c.switchWhileOpen ? c.setUnit : c.shownUnit;
        const QByteArray stored = readList();
        SillCalculatorWindow& w = open(dateOf(2026, 6, 21));
        auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
        ASSERT_NE(combo, nullptr);
        if (c.switchWhileOpen) {
            EXPECT_FLOAT_EQ(w.sillHeight(), c.setMetres); // an entry of its own unit
            state.preferences.heightUnitFactor = c.shownUnit;
            state.inputChanges.note(InputChange::Unit);
            w.activate();
        }
        EXPECT_EQ(combo->currentText(), QString::fromLatin1(c.entry));
        EXPECT_FLOAT_EQ(w.sillHeight(), c.shownMetres);

        // Each crossing is the first minute on the new side of the shown height.
        const DaySamplingInputs inputs = activePortSamplingInputs(state);
        const std::vector<SillCrossing>& crossings = w.results().front().crossings;
        ASSERT_GE(crossings.size(), 3u);
        for (const SillCrossing& crossing : crossings) {
            const float at = *ComputeHeightAtInstant(inputs, crossing.instant);
            const float before = *ComputeHeightAtInstant(inputs, crossing.instant - 1.0 / 1440.0);
            if (crossing.rising) {
                EXPECT_GE(at, c.shownMetres);
                EXPECT_LT(before, c.shownMetres);
            } else {
                EXPECT_LT(at, c.shownMetres);
                EXPECT_GE(before, c.shownMetres);
            }
        }

        scripted.clipboard.clear();
        w.exportReport();
        ASSERT_NE(scripted.clipboard.lastTexts(), nullptr);
        EXPECT_TRUE(scripted.clipboard.lastTexts()->plain.contains(QString::fromLatin1(c.exported)))
            << scripted.clipboard.lastTexts()->plain.toStdString();
        EXPECT_EQ(state.portList.entries[1].sillHeight, c.setMetres);
        // Nothing changed, nothing written: the port list on disk is as it was.
        EXPECT_EQ(readList(), stored);
    }
}

// One scroll-bar step from an entry of the height list, in each unit: the list shows the height
// the bar set (an entry of its own between the two entries around it), the export writes that
// text, and each crossing is the first minute on the new side of the tide computed at the height
// shown. Choosing an entry again drops the height's own entry and keeps the others in place.
TEST_F(SillWindowTest, AfterAScrollBarStepTheListShowsTheHeightUsed) {
    scripted.runDialog = testing::answeringExportChoice();
    struct Case {
        float unit;
        const char* from;
        QAbstractSlider::SliderAction step;
        int barValue;      // 1/200 m
        const char* shown; // the list's current text
        float shownUnits;  // its value, display units
        const char* exported;
        const char* below; // the entry next below the height's own entry
        int entries;       // the list without the height's own entry
    };
    const Case cases[] = {
        // 2.00 m (400) + 12: 2.06 m, between 2.05 and 2.10.
        {1.0f, "  2.00  m", QAbstractSlider::SliderSingleStepAdd, 412, "  2.06  m", 2.06f,
         "Sill drying height : 2.06 m\n", "  2.05  m", 401},
        // 6 ft (1.8288 m, 366) + 3: 1.845 m, 6.05315 ft.
        {0.3048f, "  6.00  ft", QAbstractSlider::SliderSingleStepAdd, 369, "  6.053  ft", 6.053f,
         "Sill drying height : 6.053 ft\n", "  6.05  ft", 1321},
        // 1 fathom (1.8288 m, 366) - 18: 1.74 m, 0.95144 fathoms.
        {1.8288f, "  1.00  fath", QAbstractSlider::SliderSingleStepSub, 348, "  0.951  fath",
         0.951f, "Sill drying height : 0.951 fath\n", "  0.95  fath", 221},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        state.portList.entries[1].sillHeight = 0.0f;
        state.preferences.heightUnitFactor = c.unit;
        SillCalculatorWindow& w = open(dateOf(2026, 6, 21));
        auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
        auto* bar = w.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
        ASSERT_TRUE(combo && bar);
        ASSERT_EQ(combo->count(), c.entries);
        combo->setCurrentIndex(combo->findText(QString::fromLatin1(c.from)));
        w.timerTick();

        bar->triggerAction(c.step);
        EXPECT_EQ(bar->value(), c.barValue);
        w.timerTick();
        w.timerTick();
        EXPECT_EQ(combo->currentText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(combo->count(), c.entries + 1);
        const float shown = c.shownUnits * c.unit;
        EXPECT_NEAR(w.sillHeight(), shown, 0.0005 * c.unit);

        const DaySamplingInputs inputs = activePortSamplingInputs(state);
        const std::vector<SillCrossing>& crossings = w.results().front().crossings;
        ASSERT_GE(crossings.size(), 3u);
        for (const SillCrossing& crossing : crossings) {
            const float at = *ComputeHeightAtInstant(inputs, crossing.instant);
            const float before = *ComputeHeightAtInstant(inputs, crossing.instant - 1.0 / 1440.0);
            if (crossing.rising) {
                EXPECT_GE(at, shown);
                EXPECT_LT(before, shown);
            } else {
                EXPECT_LT(at, shown);
                EXPECT_GE(before, shown);
            }
        }

        scripted.clipboard.clear();
        w.exportReport();
        ASSERT_NE(scripted.clipboard.lastTexts(), nullptr);
        const QString report = scripted.clipboard.lastTexts()->plain;
        EXPECT_TRUE(report.contains(QString::fromLatin1(c.exported))) << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("Sill drying height : ") +
                                    combo->currentText().simplified() + QLatin1Char('\n')));

        // The entry next below the height's own is the entry it was, and choosing it drops the
        // height's own entry.
        const int own = combo->currentIndex();
        EXPECT_EQ(combo->itemText(own + 1), QString::fromLatin1(c.below));
        combo->setCurrentIndex(own + 1);
        EXPECT_EQ(combo->count(), c.entries);
        EXPECT_EQ(combo->currentText(), QString::fromLatin1(c.below));
        EXPECT_EQ(sillHeightEntryText(w.sillHeight(), c.unit), QString::fromLatin1(c.below));
    }
}

// A sill height set by the user in one unit (an entry of the list, or a scroll-bar step between
// two), then the unit switched round metres, feet, fathoms and back: the height stays the one set,
// to the bit, in the window, the port list and the file, and every crossing keeps its instant. Each
// crossing is the first minute on its new side of the height set, against the tide computed minute
// by minute.
TEST_F(SillWindowTest, AUnitRoundTripKeepsTheHeightSetAndEveryCrossing) {
    constexpr float kMetres = 1.0f;
    constexpr float kFeet = 0.3048f;
    constexpr float kFathoms = 1.8288f;
    struct Case {
        float unit; // where the trip starts and ends
        const char* entry;
        bool scrollStep; // one step up from the entry
        float metres;
    };
    const Case cases[] = {
        {kMetres, "  1.50  m", false, 1.5f},
        {kFeet, "  6.00  ft", false, 6 * kFeet},
        {kFathoms, "  1.10  fath", false, 1.1f * kFathoms},
        {kFeet, "  6.00  ft", true, 369 / 200.0f}, // 1.845 m, 6.0531 ft
    };
    const auto bitsOf = [](float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    // The top of the graph in each unit, metres: a height at the top in one unit lies above the top
    // in another, and is kept there too.
    const DaySamplingInputs tide = activePortSamplingInputs(state);
    const auto topOf = [&tide](float unit) {
        return ComputeDailyGraphScale(tide.tide, tide.foreign, tide.french, unit).top * unit;
    };
    const float highest = std::max({topOf(kMetres), topOf(kFeet), topOf(kFathoms)});
    const float highestUnit = highest == topOf(kMetres) ? kMetres
                              : highest == topOf(kFeet) ? kFeet
                                                        : kFathoms;
    ASSERT_LT(std::min({topOf(kMetres), topOf(kFeet), topOf(kFathoms)}), highest);
    const QByteArray topEntry = sillHeightEntryText(highest, highestUnit).toLatin1();
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({highestUnit, topEntry.constData(), false, highest});
    for (const Case& c : all) {
        SCOPED_TRACE(c.entry);
        state.portList.entries[1].sillHeight = 0.0f;
        state.preferences.heightUnitFactor = c.unit;
        SillCalculatorWindow& w = open(dateOf(2026, 6, 21));
        auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
        auto* bar = w.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
        ASSERT_TRUE(combo && bar);
        combo->setCurrentIndex(combo->findText(QString::fromLatin1(c.entry)));
        ASSERT_GE(combo->currentIndex(), 0);
        w.timerTick();
        if (c.scrollStep) {
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            w.timerTick();
            w.timerTick();
        }
        ASSERT_EQ(w.sillHeight(), c.metres);
        const std::vector<SillCrossing> crossings = w.results().front().crossings;
        ASSERT_GE(crossings.size(), c.metres < highest ? 3u : 0u);
        const DaySamplingInputs inputs = activePortSamplingInputs(state);
        for (const SillCrossing& crossing : crossings) {
            const float at = *ComputeHeightAtInstant(inputs, crossing.instant);
            const float before = *ComputeHeightAtInstant(inputs, crossing.instant - 1.0 / 1440.0);
            EXPECT_EQ(at >= c.metres, crossing.rising) << crossing.instant;
            EXPECT_EQ(before >= c.metres, !crossing.rising) << crossing.instant;
        }

        std::vector<float> trip = {kMetres, kFeet, kFathoms};
        std::rotate(trip.begin(), std::find(trip.begin(), trip.end(), c.unit), trip.end());
        trip.erase(trip.begin());
        trip.push_back(c.unit);
        for (const float unit : trip) {
            SCOPED_TRACE(unit);
            state.preferences.heightUnitFactor = unit;
            state.inputChanges.note(InputChange::Unit);
            w.activate();
            EXPECT_EQ(bitsOf(w.sillHeight()), bitsOf(c.metres));
            EXPECT_EQ(bitsOf(state.portList.entries[1].sillHeight), bitsOf(c.metres));
            const QByteArray onDisk = readList();
            ASSERT_EQ(onDisk.size(), 2 * 260);
            const PortListRecord record =
                decodePortListRecord(std::string_view(onDisk.constData() + 260, 260));
            EXPECT_EQ(bitsOf(record.sillHeight), bitsOf(c.metres));
            const std::vector<SillCrossing>& now = w.results().front().crossings;
            ASSERT_EQ(now.size(), crossings.size());
            for (std::size_t i = 0; i < now.size(); ++i) {
                EXPECT_EQ(now[i].instant, crossings[i].instant);
                EXPECT_EQ(now[i].rising, crossings[i].rising);
            }
            EXPECT_EQ(combo->currentText(), sillHeightEntryText(c.metres, unit));
        }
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
        chosenDate = dateOf(2026, 6, 21);
        ASSERT_TRUE(shell.runCommand(CommandId::SillCalculator));
        ASSERT_NE(command->window(), nullptr);
        EXPECT_TRUE(command->window()->isVisible());
        EXPECT_EQ(command->window()->periodStart(), dateOf(2026, 6, 21));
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

// ---- A sill that cannot be saved ------------------------------------------------------------

// The immutable flag of the file `path` set or cleared (chattr +i, -i); false where the file
// system or the user's rights do not allow it.
bool setImmutable(const QString& path, bool immutable) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// A sill chosen while the port list cannot be written is told with the system's reason, naming
// the port list, as every other failed save is, in both languages: a full disk (a file system of
// the test's own, filled), a file-size limit, a read-only disk, a file made unchangeable. The sill
// holds for the session, the list on disk stays as it was, and no temporary file is left.
TEST_F(SillWindowTest, AFailedSillSaveTellsTheFileAndTheSystemsReason) {
    enum class Obstacle { FullDisk, FileSizeLimit, ReadOnlyDisk, ImmutableFile };
    struct Case {
        const char* what;
        Obstacle obstacle;
        Language language;
        const char* reason; // after "The file <list> cannot be written: " or its French
    };
    const Case cases[] = {
        {"full disk", Obstacle::FullDisk, Language::English, "the disk is full"},
        {"full disk", Obstacle::FullDisk, Language::French, "le disque est plein"},
        {"file-size limit", Obstacle::FileSizeLimit, Language::English,
         "the file is larger than the system allows"},
        {"file-size limit", Obstacle::FileSizeLimit, Language::French,
         "le fichier est plus grand que le système ne le permet"},
        {"read-only disk", Obstacle::ReadOnlyDisk, Language::English, "the disk is read-only"},
        {"read-only disk", Obstacle::ReadOnlyDisk, Language::French,
         "le disque est protégé en écriture"},
        {"unchangeable file", Obstacle::ImmutableFile, Language::English,
         "operation not permitted"},
        {"unchangeable file", Obstacle::ImmutableFile, Language::French, "opération non permise"},
    };
    const QByteArray list = readList();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.language == Language::French ? " fr" : " en"));
        window.reset();
        calendar.reset();
        useTwoPorts();
        state.language = c.language;
        // The data folder on a disk of the case's own, or in the fixture's folder.
        std::optional<testing::PrivateTmpfs> disk;
        if (c.obstacle == Obstacle::FullDisk || c.obstacle == Obstacle::ReadOnlyDisk) {
            disk.emplace(64);
            if (!disk->ok()) {
                std::printf("passed over: %s: %s\n", c.what, disk->reason().c_str());
                continue;
            }
            state.paths = DataPaths::under(disk->path());
        } else {
            state.paths = DataPaths::under(folder.path());
        }
        ASSERT_TRUE(QDir().mkpath(state.paths.portsFolder));
        writeList(std::string(list.constData(), static_cast<std::size_t>(list.size())));
        const QString listPath = portListPath(state.paths.portsFolder);
        if (c.obstacle == Obstacle::FullDisk) {
            // Filled to its last byte.
            QFile filler(disk->path() + QStringLiteral("/filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        if (c.obstacle == Obstacle::ReadOnlyDisk) {
            ASSERT_EQ(::mount(nullptr, QFile::encodeName(disk->path()).constData(), nullptr,
                              MS_REMOUNT | MS_RDONLY, nullptr),
                      0)
                << std::strerror(errno);
        }
        if (c.obstacle == Obstacle::ImmutableFile && !setImmutable(listPath, true)) {
            std::printf("passed over: %s: chattr +i is not allowed here\n", c.what);
            continue;
        }
        SillCalculatorWindow& w = open(dateOf(2026, 6, 21));
        auto* combo = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
        ASSERT_NE(combo, nullptr);
        scripted.messages.clear();
        {
            std::optional<testing::FileSizeLimit> limit;
            if (c.obstacle == Obstacle::FileSizeLimit) {
                limit.emplace(0);
                ASSERT_TRUE(limit->active());
            }
            combo->setCurrentIndex(combo->findText(QStringLiteral("  2.35  m")));
            w.timerTick();
        }
        if (c.obstacle == Obstacle::ImmutableFile) {
            EXPECT_TRUE(setImmutable(listPath, false));
        }
        const QString sentence =
            c.language == Language::English
                ? QStringLiteral("The sill of this port could not be saved in the port list; it "
                                 "holds for this session.\n\nThe file %1 cannot be written: %2.")
                : QStringLiteral("Le seuil de ce port n'a pas pu être enregistré dans la liste des "
                                 "ports ; il vaut pour cette session.\n\nLe fichier %1 ne peut pas "
                                 "être écrit : %2.");
        ASSERT_EQ(scripted.messages.requests().size(), 1U);
        EXPECT_EQ(scripted.messages.requests()[0].text,
                  sentence.arg(listPath, QString::fromUtf8(c.reason)));
        // The sill holds for the session; the list on disk is as it was, with nothing beside it.
        EXPECT_EQ(state.portList.at(2).sillHeight, 2.35f);
        EXPECT_EQ(readList(), list);
        EXPECT_EQ(QDir(state.paths.portsFolder)
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("ListePorts.dat")});
        window.reset();
        calendar.reset();
    }
}

} // namespace
} // namespace zephrune
