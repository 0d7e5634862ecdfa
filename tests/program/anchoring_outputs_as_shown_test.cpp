// Every output of the anchoring window is that of the port, zone and unit it shows. The main
// window changes the height unit, the active port, the display zone or its modes, the prediction
// method, or the computer's clock crosses into summer time; until the anchoring window has
// followed, its title (every minute, and at a minimise), its port caption, its graph's readout and
// its export report give what the window shows. The expected texts are the window's own: those it
// showed before the change, its captions and its event list.
#include "calculators/anchoring_window.h"
#include "calculators/clock_picker.h"
#include "calculators/export_options_dialogs.h"
#include "support/program_as_shown.h"
#include "support/sanitizer_sweep.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>
#include <string>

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

// The zone a caption or a report writes ("U.T.C. + 01Heures 00Min", "UTC + 1 H 00",
// "U.T.C. + 01 : 00"), in hours east; the first one in `text`.
std::optional<double> zoneOfText(const QString& text) {
    static const QRegularExpression kZone(
        QStringLiteral(R"(U\.?T\.?C\.?\s*([+-])\s*(\d+)\s*(?:Heures|H|:)\s*(\d+))"));
    const QRegularExpressionMatch match = kZone.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const double hours = match.captured(2).toInt() + match.captured(3).toInt() / 60.0;
    return match.captured(1) == QStringLiteral("-") ? -hours : hours;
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

// A point in the middle of the graph, over its plot.
QPoint graphMiddle(const QWidget* window) {
    const auto* graph = window->findChild<QWidget*>(QStringLiteral("Picture1"));
    return QPoint(graph->width() / 2, graph->height() / 2);
}

// Dialogs answered as by a user who goes on; the export's choice dialog confirmed after `whileOpen`
// has run while it waits.
void answerExportChoice(Program& run, std::function<void()> whileOpen) {
    run.answerDialogsByGoingOn();
    auto goingOn = run.scripted.runDialog;
    run.scripted.runDialog = [goingOn, whileOpen](QDialog& dialog) {
        auto* choice = dynamic_cast<ExportChoiceDialog*>(&dialog);
        if (choice == nullptr) {
            return goingOn(dialog);
        }
        if (whileOpen) {
            whileOpen();
        }
        choice->exportChoices();
        return int(QDialog::Accepted);
    };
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

// The title after the minute's tick and after a minimise, the port caption and the graph's readout
// read what the window shows until it follows: the texts it showed before the change, and a title
// whose depth is the initial depth its list shows (the start being now).
TEST_P(AnchoringOutputsAsShownTest, TheTitleCaptionAndReadoutAreThoseOfThePortShown) {
    const Change& change = GetParam();
    int covered = 0;
    for (const StateCase& windowState : kStates) {
        if (!testing::inSweep(covered++, 3, 2)) {
            continue;
        }
        SCOPED_TRACE(windowState.what);
        Program run(change);
        const QPointer<AnchoringWindow> anchoring = openAnchoring(run);
        ASSERT_NE(anchoring, nullptr);
        // What the window shows before the change.
        anchoring->showCurrentDepth();
        const QString title = anchoring->windowTitle();
        const QString caption = labelText(anchoring, "Label23");
        const QString readout = anchoring->readoutAt(graphMiddle(anchoring), true);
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
            continue;
        }
        restore(*anchoring, windowState.state);
        ASSERT_NO_FATAL_FAILURE(run.activateMainWindow(anchoring));
        // The window has not followed the change yet.
        ASSERT_TRUE(run.state.recalculation.anchoringRecalcNeeded);
        ASSERT_EQ(labelText(anchoring, "Label23"), caption);

        // Timer3, the minute's tick.
        anchoring->showCurrentDepth();
        EXPECT_EQ(anchoring->windowTitle(), title);
        EXPECT_EQ(labelText(anchoring, "Label23"), caption);
        EXPECT_EQ(anchoring->readoutAt(graphMiddle(anchoring), true), readout);
        // A window-state change: the depth alone.
        anchoring->minimiseWindow();
        EXPECT_EQ(anchoring->windowTitle(), minimisedTitle);
        anchoring->showNormal();
        EXPECT_EQ(labelText(anchoring, "Label23"), caption);
    }
}

// The change comes while the export's choice dialog waits: the report's header names the port and
// the zone the caption shows, its heights are in the unit the lists show, and each of its times is
// one the window shows (its event list, its results), none an hour or a port away.
TEST_P(AnchoringOutputsAsShownTest, TheReportIsThatOfTheResultsShown) {
    const Change& change = GetParam();
    int covered = 0;
    for (const StateCase& windowState : kStates) {
        if (!testing::inSweep(covered++, 3, 2)) {
            continue;
        }
        SCOPED_TRACE(windowState.what);
        Program run(change);
        const QPointer<AnchoringWindow> anchoring = openAnchoring(run);
        ASSERT_NE(anchoring, nullptr);
        ASSERT_NO_FATAL_FAILURE(enterState(*anchoring, windowState.state));
        restore(*anchoring, windowState.state);
        QString captionBeforeChange;
        bool followedBeforeChange = true;
        answerExportChoice(run, [&] {
            captionBeforeChange = labelText(anchoring, "Label23");
            followedBeforeChange = !run.state.recalculation.anchoringRecalcNeeded;
            change.act(run);
        });
        run.state.preferences.exportAsRichText = false;
        anchoring->exportReport();
        if (change.closesCalculators) {
            continue;
        }
        ASSERT_NE(anchoring, nullptr);
        // While the dialog waited, the window had followed everything but the change.
        EXPECT_TRUE(followedBeforeChange);
        ASSERT_TRUE(run.state.recalculation.anchoringRecalcNeeded);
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
        ASSERT_TRUE(zoneOfText(caption));
        ASSERT_TRUE(zoneOfText(report));
        EXPECT_EQ(*zoneOfText(report), *zoneOfText(caption));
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
    }
}

// Brest from 28 to 30 March 2027, the computer's zone followed: the computer's clock crosses into
// summer time (02:00 becomes 03:00) while the export's choice dialog waits. The report stays in
// the zone the window was built for and shows: its header, the day's tides, the maximum depth and
// every event time; the high water of the maximum depth is at the same minute in the day's tides.
TEST(AnchoringReportAcrossSummerTime, TheReportWritesTheOneZoneTheWindowShows) {
    const Change* summerTime = nullptr;
    for (const Change& change : kChanges) {
        if (std::string(change.what) == "SummerTime") {
            summerTime = &change;
        }
    }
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
    answerExportChoice(run, [&run] {
        run.scripted.clock.setOffsetSeconds(7200);
        run.window->clockTick();
        ASSERT_EQ(run.state.activePort.port.displayZone, 2.0f);
    });
    anchoring->exportReport();
    const ClipboardTexts* texts = run.scripted.clipboard.lastTexts();
    ASSERT_NE(texts, nullptr);
    const QString report = texts->plain;
    const QString caption = labelText(anchoring, "Label23");
    ASSERT_EQ(zoneOfText(caption), std::optional<double>(1.0));
    // The header: from and to, in the zone shown.
    const QStringList lines = report.split(QLatin1Char('\n'));
    int headerZones = 0;
    for (const QString& line : lines) {
        if (zoneOfText(line)) {
            EXPECT_EQ(*zoneOfText(line), 1.0) << line.toStdString();
            ++headerZones;
        }
    }
    EXPECT_EQ(headerZones, 2);
    // Each time the window shows is in the report.
    const std::multiset<int> reported = timesOfText(report);
    QStringList shown = eventListLines(anchoring);
    for (const char* result : {"Label20", "Label43", "Label46", "Label47", "Label49", "Label50",
                               "Label52", "Label53"}) {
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

INSTANTIATE_TEST_SUITE_P(AnchoringOutputsAsShownTest, AnchoringOutputsAsShownTest,
                         ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             return std::string(info.param.what);
                         });

} // namespace anchoring_outputs_as_shown
} // namespace
} // namespace zephrune
