// Every output of the anchoring window is that of the port, zone and unit it shows. The main
// window changes the height unit, the active port, the display zone or its modes, the prediction
// method, or the computer's clock crosses into summer time; until the anchoring window has
// followed, its title (every minute, and at a minimise), its port caption, its graph's readout and
// its export report give what the window shows. The expected texts are the window's own: those it
// showed before the change, its captions and its event list.
#include "calculators/anchoring_window.h"
#include "calculators/clock_picker.h"
#include "calculators/height_table_window.h"
#include "engine/calendar.h"
#include "streams/atlas_viewer_window.h"
#include "support/export_choice.h"
#include "support/program_as_shown.h"
#include "support/qstring_print.h"
#include "support/sanitizer_sweep.h"
#include "ui/window_shell.h"
#include "ui/zone_list.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>

namespace zephrune {
namespace {
namespace anchoring_outputs_as_shown {

using namespace testing::as_shown;

// The depth a title gives ("... Profondeur actuelle :  6.72 m", or " 6.72 m" minimised), in
// metres.
std::optional<double> titleDepth(const QString& title) {
    const qsizetype colon = title.lastIndexOf(QLatin1Char(':'));
    return metresOfText(colon < 0 ? title : title.mid(colon + 1));
}

// Every time of day a text writes ("05 heures 26", "05 h 26", "05:26"), as minutes of the day.
std::multiset<int> timesOfText(const QString& text) {
    static const QRegularExpression kTime(
        QStringLiteral(R"((?<![\d:])(\d\d)\s*(?:heures|h|:)\s*(\d\d)(?![\d]))"));
    std::multiset<int> times;
    for (auto it = kTime.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        times.insert(match.captured(1).toInt() * 60 + match.captured(2).toInt());
    }
    return times;
}

// The minute of the day in universal time of a time of day written in a zone (minutes east).
int universalMinute(int minuteOfDay, int zoneMinutes) {
    const int minute = minuteOfDay - zoneMinutes;
    return ((minute % 1440) + 1440) % 1440;
}

// A start as a window writes it (its time of day, `start`) and the zone its caption names, in
// minutes east.
std::pair<int, int> startOfTexts(const QString& start, const QString& caption) {
    const std::multiset<int> times = timesOfText(start);
    EXPECT_FALSE(times.empty()) << start.toStdString();
    EXPECT_TRUE(zoneMinutesOfText(caption)) << caption.toStdString();
    return {times.empty() ? -1 : *times.begin(), zoneMinutesOfText(caption).value_or(99 * 60)};
}

// The anchoring window of `run`, opened from the menu, calculated and active.
QPointer<AnchoringWindow> openAnchoring(Program& run) {
    run.window->menuEntry(QStringLiteral("Mouillage"))->trigger();
    QPointer<AnchoringWindow> anchoring = run.window->findChild<AnchoringWindow*>();
    EXPECT_NE(anchoring, nullptr);
    if (anchoring == nullptr) {
        return anchoring;
    }
    anchoring->activate();
    EXPECT_NE(anchoring->result(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(anchoring));
    QCoreApplication::processEvents(); // the activation's posted work
    return anchoring;
}

QString labelText(const QWidget* window, const char* name) {
    const auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
    EXPECT_NE(label, nullptr) << name;
    return label == nullptr ? QString() : label->text();
}

QStringList eventListLines(const QWidget* window) {
    const auto* list = window->findChild<QListWidget*>(QStringLiteral("List2"));
    QStringList lines;
    for (int row = 0; row < list->count(); ++row) {
        lines << list->item(row)->text();
    }
    return lines;
}

// What the window shows besides its title: the port caption, the start, the result lines and the
// event list.
QStringList shownTexts(const QWidget* window) {
    QStringList texts;
    for (const char* label :
         {"Label23", "Label3", "Label20", "Label43", "Label22", "Label44", "Label31", "Label35",
          "Label39", "Label46", "Label47", "Label49", "Label50", "Label52", "Label53"}) {
        texts << labelText(window, label);
    }
    return texts + eventListLines(window);
}

// A point in the middle of the graph, over its plot.
QPoint graphMiddle(const QWidget* window) {
    const auto* graph = window->findChild<QWidget*>(QStringLiteral("Picture1"));
    return QPoint(graph->width() / 2, graph->height() / 2);
}

// The window puts itself in `windowState` before the change: a choice waits for its debounce, or
// the window is minimised (and restored once the change came, by `restore`).
void enterState(AnchoringWindow& anchoring, WindowState windowState) {
    if (windowState == WindowState::ChoiceWaiting) {
        auto* draft = anchoring.findChild<QComboBox*>(QStringLiteral("Combo3"));
        draft->setCurrentIndex(draft->currentIndex() + 2);
        emit draft->activated(draft->currentIndex());
        ASSERT_TRUE(anchoring.debounceRunning());
    }
    if (windowState == WindowState::MinimisedAndRestored) {
        anchoring.showMinimized();
    }
}

void restore(AnchoringWindow& anchoring, WindowState windowState) {
    if (windowState == WindowState::MinimisedAndRestored) {
        anchoring.showNormal();
    }
}

class AnchoringOutputsAsShownTest : public ::testing::TestWithParam<Change> {};

// Runs `test` in each window state (a representative part of them under the sanitizers) on a
// program started for `change`, its anchoring window open, calculated and active.
void inEachState(
    const Change& change,
    const std::function<void(Program&, const QPointer<AnchoringWindow>&, const StateCase&)>& test) {
    int covered = 0;
    for (const StateCase& windowState : kStates) {
        if (!testing::inSweep(covered++, 3, 2)) {
            continue;
        }
        SCOPED_TRACE(windowState.what);
        Program run(change);
        const QPointer<AnchoringWindow> anchoring = openAnchoring(run);
        ASSERT_NE(anchoring, nullptr);
        test(run, anchoring, windowState);
    }
}

// The title after the minute's tick and after a minimise, the port caption, the start, the results,
// the event list and the graph's readout read what the window shows until it follows, also when
// the window writes its captions again: the texts it showed before the change, and a title whose
// depth is the initial depth its list shows (the start being now). Once it has followed, its start
// is the same instant, written in the zone it then shows.
TEST_P(AnchoringOutputsAsShownTest, TheTitleCaptionAndReadoutAreThoseOfThePortShown) {
    const Change& change = GetParam();
    inEachState(change, [&change](Program& run, const QPointer<AnchoringWindow>& anchoring,
                                  const StateCase& windowState) {
        // What the window shows before the change.
        anchoring->showCurrentDepth();
        const QString title = anchoring->windowTitle();
        const QString caption = labelText(anchoring, "Label23");
        const QString readout = anchoring->readoutAt(graphMiddle(anchoring), true);
        const QStringList shown = shownTexts(anchoring);
        const std::pair<int, int> start = startOfTexts(labelText(anchoring, "Label3"), caption);
        const std::optional<double> initialDepth =
            metresOfText(anchoring->findChild<QComboBox*>(QStringLiteral("Combo2"))->currentText());
        ASSERT_TRUE(initialDepth);
        ASSERT_TRUE(titleDepth(title));
        EXPECT_NEAR(*titleDepth(title), *initialDepth, 0.02);
        ASSERT_FALSE(readout.isEmpty());
        anchoring->minimiseWindow();
        const QString minimisedTitle = anchoring->windowTitle();
        EXPECT_TRUE(title.endsWith(minimisedTitle)) << minimisedTitle.toStdString();
        anchoring->showNormal();
        ASSERT_TRUE(QTest::qWaitForWindowActive(anchoring));
        QCoreApplication::processEvents();

        ASSERT_NO_FATAL_FAILURE(enterState(*anchoring, windowState.state));
        ASSERT_NO_FATAL_FAILURE(change.act(run));
        EXPECT_EQ(QTest::qWaitFor([&anchoring] { return anchoring == nullptr; }, 0),
                  change.closesCalculators);
        if (anchoring == nullptr) {
            return;
        }
        restore(*anchoring, windowState.state);
        ASSERT_NO_FATAL_FAILURE(run.activateMainWindow(anchoring));
        // The window has not followed the change yet.
        ASSERT_TRUE(anchoring->calculationWaiting());
        ASSERT_EQ(labelText(anchoring, "Label23"), caption);

        // Timer3, the minute's tick.
        anchoring->showCurrentDepth();
        EXPECT_EQ(anchoring->windowTitle(), title);
        EXPECT_EQ(labelText(anchoring, "Label23"), caption);
        EXPECT_EQ(anchoring->readoutAt(graphMiddle(anchoring), true), readout);
        // The captions written again (the tooltips switched): the same texts.
        anchoring->retranslate();
        EXPECT_EQ(shownTexts(anchoring), shown);
        EXPECT_EQ(anchoring->windowTitle(), title);
        // A window-state change: the depth alone.
        anchoring->minimiseWindow();
        EXPECT_EQ(anchoring->windowTitle(), minimisedTitle);
        anchoring->showNormal();
        EXPECT_EQ(labelText(anchoring, "Label23"), caption);
        EXPECT_EQ(shownTexts(anchoring), shown);
        // Followed: the start is the same instant, written in the zone now shown.
        anchoring->activate();
        ASSERT_FALSE(anchoring->calculationWaiting());
        const std::pair<int, int> followed =
            startOfTexts(labelText(anchoring, "Label3"), labelText(anchoring, "Label23"));
        EXPECT_EQ(universalMinute(followed.first, followed.second),
                  universalMinute(start.first, start.second))
            << "start " << followed.first << " in zone " << followed.second;
    });
}

// The change comes while the export's choice dialog waits: the report's header names the port and
// the zone the caption shows, its heights are in the unit the lists show, and each of its times is
// one the window shows (its event list, its results), none an hour or a port away.
TEST_P(AnchoringOutputsAsShownTest, TheReportIsThatOfTheResultsShown) {
    const Change& change = GetParam();
    inEachState(change, [&change](Program& run, const QPointer<AnchoringWindow>& anchoring,
                                  const StateCase& windowState) {
        ASSERT_NO_FATAL_FAILURE(enterState(*anchoring, windowState.state));
        restore(*anchoring, windowState.state);
        QString captionBeforeChange;
        bool followedBeforeChange = true;
        QSignalSpy switched(&run.window->shell(), &WindowShell::languageSwitched);
        run.state.preferences.exportAsRichText = false;
        testing::withExportChoice(
            run.scripted.runDialog,
            {.whileOpen =
                 [&] {
                     captionBeforeChange = labelText(anchoring, "Label23");
                     followedBeforeChange = !anchoring->calculationWaiting();
                     if (change.switchesLanguage) {
                         // The switch closes the window: it waits until the dialog has returned.
                         run.window->menuEntry(QStringLiteral("Anglais"))->trigger();
                     } else {
                         change.act(run);
                     }
                 }},
            [&anchoring] { anchoring->exportReport(); });
        if (change.switchesLanguage) {
            EXPECT_TRUE(switched.isEmpty());
            EXPECT_NE(run.scripted.clipboard.lastTexts(), nullptr);
            EXPECT_TRUE(switched.wait(5000));
            EXPECT_EQ(run.state.language, Language::English);
        }
        if (change.closesCalculators) {
            EXPECT_TRUE(QTest::qWaitFor([&anchoring] { return anchoring == nullptr; }));
            return;
        }
        ASSERT_NE(anchoring, nullptr);
        // While the dialog waited, the window had followed everything but the change.
        EXPECT_TRUE(followedBeforeChange);
        ASSERT_TRUE(anchoring->calculationWaiting());
        const QString caption = labelText(anchoring, "Label23");
        ASSERT_EQ(caption, captionBeforeChange);
        const ClipboardTexts* texts = run.scripted.clipboard.lastTexts();
        ASSERT_NE(texts, nullptr);
        const QString report = texts->plain;
        // The port and the zone shown.
        const QString portName = caption.section(QStringLiteral("   "), 0, 0);
        EXPECT_TRUE(report.startsWith(portName.toUpper() + QLatin1Char('\n')) ||
                    report.startsWith(portName + QLatin1Char('\n')))
            << report.left(80).toStdString();
        ASSERT_TRUE(zoneMinutesOfText(caption));
        ASSERT_TRUE(zoneMinutesOfText(report));
        EXPECT_EQ(*zoneMinutesOfText(report), *zoneMinutesOfText(caption));
        // The charted depth in the unit its list shows.
        const QString charted = anchoring->findChild<QComboBox*>(QStringLiteral("Combo1"))
                                    ->currentText()
                                    .trimmed()
                                    .section(QLatin1Char(' '), -1);
        const qsizetype chartedLine = report.indexOf(QStringLiteral("Sonde"));
        ASSERT_GE(chartedLine, 0);
        EXPECT_TRUE(
            report.mid(chartedLine, report.indexOf(QLatin1Char('\n'), chartedLine) - chartedLine)
                .endsWith(QLatin1Char(' ') + charted))
            << report.mid(chartedLine, 60).toStdString();
        // Every time of the event list and of the results is in the report.
        const std::multiset<int> reported = timesOfText(report);
        QStringList shown = eventListLines(anchoring);
        for (const char* result : {"Label20", "Label43", "Label22", "Label44", "Label46", "Label47",
                                   "Label49", "Label50", "Label52", "Label53"}) {
            shown << labelText(anchoring, result);
        }
        ASSERT_FALSE(timesOfText(shown.join(QLatin1Char('\n'))).empty());
        for (const QString& line : shown) {
            for (int minute : timesOfText(line)) {
                EXPECT_TRUE(reported.count(minute) > 0)
                    << line.toStdString() << " not in the report";
            }
        }
    });
}

// Brest from 28 to 30 March 2027, the computer's zone followed: the computer's clock crosses into
// summer time (02:00 becomes 03:00) while the export's choice dialog waits. The report stays in
// the zone the window was built for and shows: its header, the day's tides, the maximum depth and
// every event time; the high water of the maximum depth is at the same minute in the day's tides.
TEST(AnchoringReportAcrossSummerTime, TheReportWritesTheOneZoneTheWindowShows) {
    const Change* summerTime = changeNamed("SummerTime");
    ASSERT_NE(summerTime, nullptr);
    Program run(HeightUnit::Metres);
    ASSERT_NO_FATAL_FAILURE(summerTime->prepare(run));
    // 28 March 2027, 00:30 UTC: 01:30 in winter time.
    run.scripted.clock.setUtc(QDateTime(QDate(2027, 3, 28), QTime(0, 30), Qt::UTC));
    run.window->clockTick();
    ASSERT_EQ(run.state.activePort.port.displayZone, 1.0f);
    run.state.preferences.anchoringDays = 3;
    run.state.preferences.anchoringExportOptions.fill(1);
    run.state.preferences.exportAsRichText = false;
    const QPointer<AnchoringWindow> anchoring = openAnchoring(run);
    ASSERT_NE(anchoring, nullptr);
    ASSERT_TRUE(labelText(anchoring, "Label3").contains(QStringLiteral("28 mars 2027")))
        << labelText(anchoring, "Label3").toStdString();
    testing::withExportChoice(run.scripted.runDialog,
                              {.whileOpen =
                                   [&run] {
                                       run.scripted.clock.setOffsetSeconds(7200);
                                       run.window->clockTick();
                                       ASSERT_EQ(run.state.activePort.port.displayZone, 2.0f);
                                   }},
                              [&anchoring] { anchoring->exportReport(); });
    const ClipboardTexts* texts = run.scripted.clipboard.lastTexts();
    ASSERT_NE(texts, nullptr);
    const QString report = texts->plain;
    const QString caption = labelText(anchoring, "Label23");
    ASSERT_EQ(zoneMinutesOfText(caption), std::optional<int>(60));
    // The header: from and to, in the zone shown.
    const QStringList lines = report.split(QLatin1Char('\n'));
    int headerZones = 0;
    for (const QString& line : lines) {
        if (const std::optional<int> zone = zoneMinutesOfText(line)) {
            EXPECT_EQ(*zone, 60) << line.toStdString();
            ++headerZones;
        }
    }
    EXPECT_EQ(headerZones, 2);
    // Each time the window shows is in the report.
    const std::multiset<int> reported = timesOfText(report);
    QStringList shown = eventListLines(anchoring);
    for (const char* result :
         {"Label20", "Label43", "Label46", "Label47", "Label49", "Label50", "Label52", "Label53"}) {
        shown << labelText(anchoring, result);
    }
    int times = 0;
    for (const QString& line : shown) {
        for (int minute : timesOfText(line)) {
            ++times;
            EXPECT_TRUE(reported.count(minute) > 0) << line.toStdString() << " not in the report";
        }
    }
    EXPECT_GT(times, 6);
    // The maximum depth is at a high water: its minute is in the day's tides too.
    const QString maximum = labelText(anchoring, "Label20") + labelText(anchoring, "Label43");
    const std::multiset<int> maximumTimes = timesOfText(maximum);
    ASSERT_EQ(maximumTimes.size(), 1u) << maximum.toStdString();
    EXPECT_GE(reported.count(*maximumTimes.begin()), 2u) << report.toStdString();
}

// The three windows that open the clock: how each opens it, and the start it shows afterwards as
// a minute of the day, with the zone it is written in (minutes east).
struct ClockWindow {
    const char* what;
    std::function<QWidget*(Program&)> open;
    std::function<void(QWidget*)> pickStart;
    std::function<std::pair<int, int>(QWidget*)> shownStart;
};

const ClockWindow kClockWindows[] = {
    {"anchoring", [](Program& run) -> QWidget* { return openAnchoring(run).data(); },
     [](QWidget* w) { static_cast<AnchoringWindow*>(w)->changeStart(); },
     [](QWidget* w) { return startOfTexts(labelText(w, "Label3"), labelText(w, "Label23")); }},
    {"water height",
     [](Program& run) -> QWidget* {
         run.window->menuEntry(QStringLiteral("HauteurALHeure"))->trigger();
         auto* table = run.window->findChild<HeightTableWindow*>();
         EXPECT_NE(table, nullptr);
         if (table != nullptr) {
             table->activate();
         }
         return table;
     },
     [](QWidget* w) { static_cast<HeightTableWindow*>(w)->chooseStart(); },
     [](QWidget* w) { return startOfTexts(labelText(w, "Label2"), labelText(w, "Label23")); }},
    {"atlas viewer",
     [](Program& run) -> QWidget* {
         EXPECT_TRUE(bool(run.window->shell().atlasViewerOpener()));
         run.window->shell().atlasViewerOpener()(QStringLiteral("Brest (sample)"));
         return run.window->findChild<AtlasViewerWindow*>();
     },
     [](QWidget* w) { static_cast<AtlasViewerWindow*>(w)->chooseDate(); },
     [](QWidget* w) {
         const auto* viewer = static_cast<AtlasViewerWindow*>(w);
         const double start = viewer->displayStartDate();
         const int minute =
             static_cast<int>(std::lround((start - midnightOf(start)) * 1440.0)) % 1440;
         return std::pair<int, int>(minute,
                                    static_cast<int>(std::lround(viewer->displayZone() * 60.0)));
     }},
};

// The computer's zone followed, the computer's clock crosses into summer time while a window's
// clock is open: the clock keeps showing the time in the zone it opened in, and the start is the
// instant it showed, written in the zone the window shows once it has followed.
TEST(ClockAcrossSummerTime, TheStartIsTheInstantTheClockShowed) {
    const Change* summerTime = changeNamed("SummerTime");
    ASSERT_NE(summerTime, nullptr);
    for (const ClockWindow& clockWindow : kClockWindows) {
        SCOPED_TRACE(clockWindow.what);
        Program run(*summerTime);
        QPointer<QWidget> window = clockWindow.open(run);
        ASSERT_NE(window, nullptr);
        QString shownAtOpening;
        QString shownAtValidation;
        run.answerDialogsByGoingOn();
        auto goingOn = run.scripted.runDialog;
        run.scripted.runDialog = [&](QDialog& dialog) {
            auto* clock = qobject_cast<ClockPicker*>(&dialog);
            if (clock == nullptr) {
                return goingOn(dialog);
            }
            clock->show();
            const auto texts = [clock] {
                return clock->findChild<QLabel*>(QStringLiteral("Label3"))->text() +
                       QStringLiteral(" | ") +
                       clock->findChild<QLabel*>(QStringLiteral("Label4"))->text();
            };
            shownAtOpening = texts();
            summerTime->act(run);
            clock->retranslate(); // drawn again
            shownAtValidation = texts();
            clock->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            return clock->result();
        };
        clockWindow.pickStart(window);
        ASSERT_NE(window, nullptr);
        ASSERT_FALSE(shownAtOpening.isEmpty());
        EXPECT_EQ(shownAtValidation, shownAtOpening);
        const QString clockTime = shownAtOpening.section(QStringLiteral(" | "), 1);
        const std::pair<int, int> chosen = startOfTexts(clockTime, clockTime);
        EXPECT_EQ(chosen.second, 60); // winter time, as the clock opened
        const std::pair<int, int> start = clockWindow.shownStart(window);
        EXPECT_EQ(start.second, 120); // the window has followed summer time
        EXPECT_EQ(universalMinute(start.first, start.second),
                  universalMinute(chosen.first, chosen.second))
            << "start " << start.first << " in zone " << start.second;
    }
}

// The atlas viewer on a page of 31 December 4700 at 23 h, then a zone to the east (+13 h): its
// start, written in that zone, is on 1 January 4701, a year the calendar refuses. "New Date" opens
// its clock and the clock's calendar within the calendar's last day, 31 December 4700.
TEST(AtlasNewDate, TheClockAndItsCalendarStayWithinTheCalendar) {
    Program run(HeightUnit::Metres);
    ASSERT_TRUE(bool(run.window->shell().atlasViewerOpener()));
    run.window->shell().atlasViewerOpener()(QStringLiteral("Brest (sample)"));
    const QPointer<AtlasViewerWindow> viewer = run.window->findChild<AtlasViewerWindow*>();
    ASSERT_NE(viewer, nullptr);
    // The page of 31 December 4700, 23 h, chosen on the clock and its calendar.
    const double lastDay = kCalendarEndJulianDay - 1.0;
    QString clockDate;
    QString calendarDate;
    run.answerDialogsByGoingOn();
    auto goingOn = run.scripted.runDialog;
    bool choosing = true;
    run.scripted.runDialog = [&](QDialog& dialog) {
        if (auto* calendar = qobject_cast<CalendarPicker*>(&dialog)) {
            if (choosing) {
                calendar->setInstanceDate(lastDay);
            }
            calendar->show();
            calendarDate = calendar->findChild<QLabel*>(QStringLiteral("Label3"))->text();
            return goingOn(dialog);
        }
        auto* clock = qobject_cast<ClockPicker*>(&dialog);
        if (clock == nullptr) {
            return goingOn(dialog);
        }
        clock->show();
        clockDate = clock->findChild<QLabel*>(QStringLiteral("Label3"))->text();
        clock->findChild<QPushButton*>(QStringLiteral("Command4"))->click();
        if (!choosing) {
            clock->reject();
            return clock->result();
        }
        clock->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(23);
        clock->findChild<QScrollBar*>(QStringLiteral("HScroll2"))->setValue(0);
        clock->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        return clock->result();
    };
    viewer->chooseDate();
    ASSERT_TRUE(clockDate.contains(QStringLiteral("2026"))) << clockDate.toStdString();
    int east = -1;
    for (int entry = 0; entry < kZoneListSize; ++entry) {
        if (zoneOfZoneListEntry(entry) == 13.0f) {
            east = entry;
        }
    }
    ASSERT_GE(east, 0);
    viewer->chooseZoneEntry(east);
    ASSERT_EQ(viewer->displayZone(), 13.0f);
    ASSERT_GE(viewer->displayStartDate(), kCalendarEndJulianDay); // 1 January 4701
    choosing = false;
    clockDate.clear();
    calendarDate.clear();
    viewer->chooseDate();
    EXPECT_TRUE(clockDate.contains(QStringLiteral("31 décembre 4700"))) << clockDate.toStdString();
    EXPECT_FALSE(clockDate.contains(QStringLiteral("4701"))) << clockDate.toStdString();
    EXPECT_TRUE(calendarDate.contains(QStringLiteral("4700"))) << calendarDate.toStdString();
    EXPECT_FALSE(calendarDate.contains(QStringLiteral("4701"))) << calendarDate.toStdString();
}

INSTANTIATE_TEST_SUITE_P(AnchoringOutputsAsShownTest, AnchoringOutputsAsShownTest,
                         ::testing::ValuesIn(kChanges), changeName);

} // namespace anchoring_outputs_as_shown
} // namespace
} // namespace zephrune
