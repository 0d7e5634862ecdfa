#include "calculators/daily_graph_window.h"

#include "calculators/calendar_picker.h"
#include "calculators/daily_graph_command.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "engine/texts.h"
#include "platform/clock.h"
#include "platform/help_topics.h"
#include "platform/scripted_help_service.h"
#include "platform/scripted_message_service.h"
#include "support/civil_calendar.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace zephrune {
namespace {

using zephrune::testing::kJune21of2026;

// Midnights counted by hand from 2000-01-01 0 h = JD 2451544.5: 21 June 2026 (a Sunday) is
// 9,668 days later; 31 January 2026 is 9,527 days later.
constexpr double kJan31st2026 = 2461071.5;

using Kind = testing::TestPortKind;

class DailyGraphWindowTest : public ::testing::Test {
protected:
    DailyGraphWindowTest() {
        state.paths = DataPaths::under(folder.path());
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        applyUserColours(state.colours, state.preferences);
    }

    void usePort(Kind kind, float displayZone = 0.0f) {
        testing::useTestPort(state, kind, displayZone);
    }

    DailyGraphWindow& open(double day, DailyPeriod period = DailyPeriod::Day) {
        state.preferences.dailyPeriodLength = static_cast<std::int16_t>(period);
        state.dailyGraph.dailyGraphDate = day;
        window = std::make_unique<DailyGraphWindow>(state, scripted.services());
        window->askRebuild();
        window->activate();
        return *window;
    }

    QString label(int number) const {
        auto* found = window->findChild<QLabel*>(QStringLiteral("Label%1").arg(number));
        EXPECT_NE(found, nullptr) << number;
        return found != nullptr ? found->text() : QString();
    }
    QListWidget* list() const { return window->findChild<QListWidget*>(QStringLiteral("List1")); }

    QStringList dateLines() const {
        QStringList lines;
        for (const QString& line : window->listLines()) {
            if (line.startsWith(QLatin1Char('-'))) {
                lines << line;
            }
        }
        return lines;
    }

    // Minutes of the day of a "hh : mm.m" text.
    static double minutesOf(const QString& text) {
        const QStringList parts = text.split(QLatin1Char(':'));
        return parts.size() == 2 ? parts[0].trimmed().toDouble() * 60 + parts[1].toDouble() : -1;
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    ScriptedMessageService& messages = scripted.messages;
    ScriptedHelpService& help = scripted.help;
    FakeClock& clock = scripted.clock;
    DialogRunner& runner = scripted.runDialog;
    std::unique_ptr<DailyGraphWindow> window;
};

TEST_F(DailyGraphWindowTest, TheDayOfAnM2PortListsItsTidesUnderTheSkyOfBrest) {
    usePort(Kind::M2Only);
    DailyGraphWindow& graph = open(kJune21of2026);

    EXPECT_EQ(label(1), QStringLiteral("Testport"));
    EXPECT_EQ(label(2), QStringLiteral("Sunday June, 21 2026"));
    EXPECT_EQ(label(9), QStringLiteral("Main station"));
    EXPECT_EQ(label(19), QStringLiteral("Semidiurnal tide."));
    EXPECT_EQ(label(21), QStringLiteral("U.T.C. + 00 : 00"));

    // One date line, then high and low waters alternating, 12 h 25 min apart, at Z0 +- M2.
    const QStringList& lines = graph.listLines();
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("-SUNDAY JUNE, 21 2026"));
    EXPECT_EQ(dateLines().size(), 1);
    QList<double> highs;
    QList<double> lows;
    for (const TideEvent& e : graph.extremes()) {
        if (e.correctedTime < kJune21of2026 || e.correctedTime >= kJune21of2026 + 1) {
            continue;
        }
        (e.isHigh ? highs : lows) << e.correctedTime;
        EXPECT_NEAR(e.correctedHeight, e.isHigh ? 3.5 : 0.5, 0.1);
        // The curve passes through each extreme of the list.
        const int minute =
            static_cast<int>(std::lround((e.correctedTime - kJune21of2026) * 1440.0));
        EXPECT_NEAR(graph.samples().first.heights[static_cast<std::size_t>(minute)],
                    e.correctedHeight, 0.005);
    }
    EXPECT_EQ(highs.size() + lows.size(), lines.size() - 4); // date line, blank, two ends
    EXPECT_GE(highs.size(), 1);
    EXPECT_GE(lows.size(), 1);
    EXPECT_EQ(highs.size() + lows.size(), 4);
    if (highs.size() == 2) {
        EXPECT_NEAR((highs[1] - highs[0]) * 1440.0, 745.2, 3.0); // M2's period, 12.42 h
    }
    for (int i = 2; i < lines.size() - 2; ++i) {
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("H.W. ")) ||
                    lines[i].startsWith(QStringLiteral(" L.W. ")))
            << lines[i].toStdString();
    }

    // Brest (48.38 N, 4.50 W) on 21 June 2026, in universal time, by hand: true noon at
    // 12:00 + 4.50 x 4 min + 1.8 min (equation of time) = 12:19.8; with the declination 23.44 and
    // the rise-and-set altitude -0.833, cos H = (sin -0.833 - sin 48.38 sin 23.44) /
    // (cos 48.38 cos 23.44) = -0.512, H = 120.8 degrees = 8 h 03.2 min: sunrise 04:16.6 and
    // sunset 20:23.0.
    EXPECT_NEAR(minutesOf(label(15)), 4 * 60 + 16.6, 1.5) << label(15).toStdString();
    EXPECT_NEAR(minutesOf(label(16)), 20 * 60 + 23.0, 1.5) << label(16).toStdString();
    EXPECT_FALSE(label(6).isEmpty());
    EXPECT_TRUE(label(4).endsWith(QStringLiteral(" days")));
    EXPECT_FALSE(label(7).isEmpty());

    // Nothing waits any more: a second activation rebuilds nothing.
    EXPECT_FALSE(graph.changesWaiting());
}

// The changes the graph follows once open: a port loaded, a zone, a unit or a method. Once no port
// is shown it computes again only after a port is made active, a unit or a method is chosen or
// the program starts (or its command opens it again).
TEST_F(DailyGraphWindowTest, ItFollowsThePortZoneUnitAndMethodWhileItMayCompute) {
    using C = InputChange;
    const struct {
        const char* what;
        std::vector<InputChange> noted;
        bool waits;
    } cases[] = {
        {"a port loaded", {C::PortLoaded}, true},
        {"a port made active", {C::PortActivated}, false},
        {"a zone", {C::Zone}, true},
        {"a unit", {C::Unit}, true},
        {"a method", {C::Method}, true},
        {"the start", {C::Start}, false},
        {"no port", {C::NoPort}, false},
        {"a zone after no port", {C::NoPort, C::Zone}, false},
        {"a port loaded after no port", {C::NoPort, C::PortLoaded}, false},
        {"a port loaded and made active after no port",
         {C::NoPort, C::PortLoaded, C::PortActivated},
         true},
        {"a unit after no port", {C::NoPort, C::Unit}, true},
        {"a method after no port", {C::NoPort, C::Method}, true},
        {"a zone after no port and the start", {C::NoPort, C::Start, C::Zone}, true},
        {"a zone before no port", {C::Zone, C::NoPort}, false},
    };
    usePort(Kind::M2Only);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DailyGraphWindow& graph = open(kJune21of2026);
        ASSERT_FALSE(graph.changesWaiting());
        for (const InputChange change : c.noted) {
            state.inputChanges.note(change);
        }
        EXPECT_EQ(graph.changesWaiting(), c.waits);
        graph.activate();
        EXPECT_FALSE(graph.changesWaiting());
    }
}

TEST_F(DailyGraphWindowTest, TheWeekRunsFromMondayToTheShownSundayAndShowsItsDateAtTheTop) {
    usePort(Kind::M2Only);
    DailyGraphWindow& graph = open(kJune21of2026);
    graph.choosePeriod(DailyPeriod::Week);

    EXPECT_EQ(graph.periodBounds().firstDay, kJune21of2026 - 6);
    EXPECT_EQ(graph.periodBounds().lastDay, kJune21of2026);
    const QStringList dates = dateLines();
    ASSERT_EQ(dates.size(), 7);
    EXPECT_EQ(dates.first(), QStringLiteral("-MONDAY JUNE, 15 2026"));
    EXPECT_EQ(dates.last(), QStringLiteral("-SUNDAY JUNE, 21 2026"));
    EXPECT_EQ(list()->currentItem()->text(), dates.last());
    EXPECT_EQ(state.preferences.dailyPeriodLength, 7);
    EXPECT_EQ(graph.shownDay(), kJune21of2026);

    // Next week: the next Sunday, its week from the Monday after.
    graph.nextPeriod();
    EXPECT_EQ(graph.shownDay(), kJune21of2026 + 7);
    EXPECT_EQ(graph.periodBounds().firstDay, kJune21of2026 + 1);
    EXPECT_EQ(label(2), QStringLiteral("Sunday June, 28 2026"));

    // Back to the day: its list from the top, nothing selected.
    window->show();
    list()->scrollToBottom();
    graph.choosePeriod(DailyPeriod::Day);
    EXPECT_EQ(dateLines(), QStringList({"-SUNDAY JUNE, 28 2026"}));
    EXPECT_EQ(list()->currentRow(), -1);
    EXPECT_EQ(list()->verticalScrollBar()->value(), 0);
}

TEST_F(DailyGraphWindowTest, EveryDayOfTheWeekCanBeChosenInTheListWestOfTheConstantsZone) {
    // Times shown five hours west of the constants' zone: the list's Sunday must still be
    // reachable.
    usePort(Kind::M2Only, -5.0f);
    DailyGraphWindow& graph = open(kJune21of2026 - 4, DailyPeriod::Week); // Wednesday
    const QStringList& lines = graph.listLines();
    QList<int> dateRows;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1Char('-'))) {
            dateRows << i;
        }
    }
    ASSERT_EQ(dateRows.size(), 7);
    for (int d = 6; d >= 0; --d) {
        // A click on the line under the date line (a high or low water of that day).
        list()->setCurrentRow(dateRows[d] + 2);
        EXPECT_EQ(graph.shownDay(), kJune21of2026 - 6 + d) << d;
        EXPECT_EQ(state.dailyGraph.dailyGraphDate, graph.shownDay());
        EXPECT_EQ(list()->currentRow(), dateRows[d]); // the date line is selected again
    }
    EXPECT_EQ(label(2), QStringLiteral("Monday June, 15 2026"));
    // The list was not refilled; the curve is that of the chosen day.
    EXPECT_EQ(graph.listLines(), lines);

    // Page Down moves to the next date line; on the last one nothing changes.
    list()->setCurrentRow(dateRows[5]);
    QTest::keyClick(list(), Qt::Key_PageDown);
    EXPECT_EQ(list()->currentRow(), dateRows[6]);
    QTest::keyClick(list(), Qt::Key_PageDown);
    EXPECT_EQ(list()->currentRow(), dateRows[6]);
    EXPECT_EQ(graph.shownDay(), kJune21of2026);
}

TEST_F(DailyGraphWindowTest, MonthStepsFromTheLastDayOfJanuary) {
    usePort(Kind::M2Only);
    DailyGraphWindow& graph = open(kJan31st2026, DailyPeriod::Month);
    EXPECT_EQ(dateLines().size(), 31);
    graph.nextPeriod();
    EXPECT_EQ(graph.shownDay(), kJan31st2026 + 28); // 28 February
    EXPECT_EQ(dateLines().size(), 28);
    EXPECT_EQ(dateLines().last(), QStringLiteral("-SATURDAY FEBRUARY, 28 2026"));
    graph.nextPeriod();
    EXPECT_EQ(graph.shownDay(), kJan31st2026 + 56); // 28 March
    graph.previousPeriod();
    graph.previousPeriod();
    EXPECT_EQ(graph.shownDay(), kJan31st2026 - 3); // 28 January
}

// At both ends of the calendar, in the day, the week and the month, the window lists and shows
// only days of the calendar, and Previous or Next toward an end shows its last or first day or
// stays: the week of 31 December 4700 is that Monday alone, Next from it shows it again; the week
// of 1 January 4700 BC starts on that Thursday. The expected dates are those of the test
// calendar (support/civil_calendar.h) in the window's words.
TEST_F(DailyGraphWindowTest, EveryDateItListsOrShowsIsADayOfTheCalendar) {
    const long lastNumber = testing::dayNumberOfCivilDate(4700, 12, 31);
    const long firstNumber = testing::dayNumberOfCivilDate(-4699, 1, 1);
    const auto dateText = [](long dayNumber) {
        return QString::fromStdString(
            testing::civilDateText(testing::civilDateOfDayNumber(dayNumber), Language::English));
    };
    struct Case {
        const char* what;
        long opened; // the day opened, a Julian day number
        DailyPeriod period;
        long firstListed; // the period's first and last days, as the list dates them
        long lastListed;
        const char* step; // the command toward the calendar's end
        long stepped;     // the day shown after it
    };
    const Case cases[] = {
        {"Next from the last day", lastNumber, DailyPeriod::Day, lastNumber, lastNumber, "Command4",
         lastNumber},
        {"Next from the last day's week", lastNumber, DailyPeriod::Week, lastNumber, lastNumber,
         "Command4", lastNumber},
        {"Next from the week before it", lastNumber - 6, DailyPeriod::Week, lastNumber - 7,
         lastNumber - 1, "Command4", lastNumber},
        {"Next from the last month", lastNumber - 16, DailyPeriod::Month, lastNumber - 30,
         lastNumber, "Command4", lastNumber - 16},
        {"Previous from the first day", firstNumber, DailyPeriod::Day, firstNumber, firstNumber,
         "Command2", firstNumber},
        {"Previous from the first day's week", firstNumber + 2, DailyPeriod::Week, firstNumber,
         firstNumber + 3, "Command2", firstNumber + 2},
        {"Previous from the week after it", firstNumber + 5, DailyPeriod::Week, firstNumber + 4,
         firstNumber + 10, "Command2", firstNumber},
        {"Previous from the first month", firstNumber + 14, DailyPeriod::Month, firstNumber,
         firstNumber + 30, "Command2", firstNumber + 14},
    };
    usePort(Kind::M2Only);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DailyGraphWindow& graph = open(testing::midnightOfDayNumber(c.opened), c.period);
        QStringList expected;
        for (long day = c.firstListed; day <= c.lastListed; ++day) {
            expected << QStringLiteral("-") + dateText(day).toUpper();
        }
        EXPECT_EQ(dateLines(), expected);
        EXPECT_EQ(label(2), dateText(c.opened));

        window->findChild<QPushButton*>(QString::fromLatin1(c.step))->click();
        EXPECT_EQ(graph.shownDay(), testing::midnightOfDayNumber(c.stepped));
        EXPECT_EQ(label(2), dateText(c.stepped));
        for (const QString& line : dateLines()) {
            EXPECT_FALSE(line.contains(QLatin1String("4701"))) << line.toStdString();
        }
    }
}

TEST_F(DailyGraphWindowTest, APortWithoutConstantsShowsTheLowRangeTextAndAFlatLevel) {
    usePort(Kind::ConstantOnly);
    state.language = Language::French;
    DailyGraphWindow& graph = open(kJune21of2026);
    EXPECT_EQ(graph.listLines(), QStringList({QStringLiteral("-DIMANCHE, 21 JUIN 2026"),
                                              QStringLiteral("Marnage inférieur à 50 cm."),
                                              QString(), QString(), QString(), QString()}));
    EXPECT_EQ(label(19), QStringLiteral("Marnage inférieur à 50 cm."));
    for (int m : {0, 700, 1440}) {
        EXPECT_FLOAT_EQ(graph.samples().first.heights[static_cast<std::size_t>(m)], 2.5f);
    }
}

TEST_F(DailyGraphWindowTest, ASubordinatePortDrawsItsOwnCurveAndReadsItUnderTheMouse) {
    usePort(Kind::Subordinate);
    DailyGraphWindow& graph = open(kJune21of2026);
    EXPECT_EQ(label(9), QStringLiteral("Subordinated to :"));
    EXPECT_EQ(label(10), QStringLiteral("Diurnal Main"));
    EXPECT_EQ(label(19), QStringLiteral("Diurnal tide."));
    ASSERT_NE(graph.drawing(), nullptr);
    EXPECT_TRUE(graph.drawing()->inputs().subordinate);

    // Two extremes in the day: the corrected high water 0.5 m above the main port's, one hour
    // later; the subordinate curve passes through it.
    const TideEvent* high = nullptr;
    int inDay = 0;
    for (const TideEvent& e : graph.extremes()) {
        if (e.correctedTime >= kJune21of2026 && e.correctedTime < kJune21of2026 + 1) {
            ++inDay;
            if (e.isHigh) {
                high = &e;
            }
        }
    }
    EXPECT_EQ(inDay, 2);
    ASSERT_NE(high, nullptr);
    EXPECT_NEAR(high->correctedHeight - high->height, 0.5, 1e-4);
    EXPECT_NEAR((high->correctedTime - high->time) * 1440.0, 60.0, 1e-3);
    const int minute =
        static_cast<int>(std::lround((high->correctedTime - kJune21of2026) * 1440.0));
    EXPECT_NEAR(graph.samples().second.heights[static_cast<std::size_t>(minute)],
                high->correctedHeight, 0.001);

    // The readout while the left button is held over that minute.
    window->show();
    QWidget* picture = window->findChild<QWidget*>(QStringLiteral("Picture1"));
    ASSERT_NE(picture, nullptr);
    const double pixelsPerTwip = picture->width() / double(DailyGraphDrawing::kWidth);
    const int x =
        static_cast<int>(std::lround(DailyGraphDrawing::xOfMinute(minute) * pixelsPerTwip));
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(x, picture->height() / 2));
    ASSERT_TRUE(graph.readoutShown());
    const int readMinute = DailyGraphDrawing::minuteOfX(x / pixelsPerTwip);
    const QString expected =
        QString::fromStdString(
            FormatTimeText(kJune21of2026 + readMinute / 1440.0, Language::English)) +
        QStringLiteral(" : ") +
        QString::fromStdString(
            FormatHeightText(graph.samples().second.heights[static_cast<std::size_t>(readMinute)],
                             1.0f, Language::English));
    EXPECT_EQ(graph.readoutText(), expected);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(x, picture->height() / 2));
    EXPECT_FALSE(graph.readoutShown());
    // Over the height labels on the right nothing is read.
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(picture->width() - 10, 200));
    EXPECT_FALSE(graph.readoutShown());
}

TEST_F(DailyGraphWindowTest, ACurveThatCannotBeDrawnClosesTheWindowAndLeavesTheErrorPending) {
    // A subordinate port whose main port has only the annual term: no high or low water to draw
    // its curve between.
    usePort(Kind::Subordinate);
    TenConstituentTable annual;
    annual.meanLevel = 200.0f;
    annual.amplitudes[0] = 100.0f; // Sa
    state.activePort.port.tenTable = annual;
    state.activePort.port.constituents = setFromTenTable(annual);
    bool closed = false;
    state.recovery.setRecoveryAction([&closed] { closed = true; });
    QString failure;
    state.dailyGraph.dailyGraphDate = kJune21of2026;
    window = std::make_unique<DailyGraphWindow>(state, scripted.services());
    QObject::connect(window.get(), &DailyGraphWindow::calculationFailed,
                     [&failure](const QString& detail) { failure = detail; });
    window->askRebuild();
    window->show();
    window->activate();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(state.recovery.unexpectedErrorPending());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(window->drawing(), nullptr); // nothing was drawn
    state.recovery.setRecoveryAction({});
}

TEST_F(DailyGraphWindowTest, TheWindowTakesTheNightColours) {
    usePort(Kind::M2Only);
    ApplyColourScheme(state.colours, 1.0f);
    DailyGraphWindow& graph = open(kJune21of2026);
    auto colour = [this](ColourEntry entry) {
        const Colour c = state.colours[entry];
        return QColor(redOf(c), greenOf(c), blueOf(c));
    };
    EXPECT_EQ(graph.palette().color(QPalette::Window), colour(ColourEntry::WindowBackground));
    EXPECT_TRUE(list()->styleSheet().contains(colour(ColourEntry::FieldBackground).name()));
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("Label1"))
                    ->styleSheet()
                    .contains(colour(ColourEntry::ResultBackground).name()));
}

// F1 opens the daily graph's help page, and no two commands of the window share an accelerator
// letter in either language (Alt+S was both "Semaine" and "Suivante").
TEST_F(DailyGraphWindowTest, F1OpensItsHelpAndAcceleratorsAreDistinct) {
    usePort(Kind::M2Only);
    for (Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(language == Language::French ? "fr" : "en");
        state.language = language;
        DailyGraphWindow& graph = open(kJune21of2026, DailyPeriod::Week);
        graph.show();
        graph.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&graph));
        help.clear();
        QTest::keyClick(&graph, Qt::Key_F1);
        EXPECT_EQ(help.lastTopic(), kHelpTopicDailyGraph);
        EXPECT_FALSE(helpPageForContext(help.lastTopic()).isEmpty());

        QMap<QChar, QString> owners;
        for (const QAbstractButton* button : graph.findChildren<QAbstractButton*>()) {
            const QString text = button->text();
            const int mark = text.indexOf(u'&');
            if (mark < 0 || mark + 1 >= text.size() || button->isHidden()) {
                continue;
            }
            const QChar letter = text.at(mark + 1).toLower();
            EXPECT_FALSE(owners.contains(letter))
                << qPrintable(text) << " and " << qPrintable(owners.value(letter));
            owners.insert(letter, text);
        }
        EXPECT_GE(owners.size(), 8);
    }
}

TEST_F(DailyGraphWindowTest, TheDayCommandOpensTheGraphOnTheConfirmedDate) {
    usePort(Kind::M2Only, 2.0f);
    QWidget owner;
    bool confirm = false;
    runner = [&confirm](QDialog& dialog) {
        dialog.show();
        QPushButton* button = dialog.findChild<QPushButton*>(confirm ? QStringLiteral("Command2")
                                                                     : QStringLiteral("Command3"));
        EXPECT_NE(button, nullptr);
        if (button != nullptr) {
            button->click();
        }
        return dialog.result();
    };
    DailyGraphCommand command(state, scripted.services(), &owner);

    state.dailyGraph.dailyGraphDate = kJan31st2026;
    command.run(); // cancelled: nothing opens, the day stays
    EXPECT_EQ(command.window(), nullptr);
    EXPECT_EQ(state.dailyGraph.dailyGraphDate, kJan31st2026);

    confirm = true;
    command.run(); // the calendar opens on the present day of the port (21 June, 14:00)
    ASSERT_NE(command.window(), nullptr);
    EXPECT_TRUE(command.window()->isVisible());
    EXPECT_EQ(command.window()->shownDay(), kJune21of2026);
    EXPECT_EQ(state.dailyGraph.dailyGraphDate, kJune21of2026);
    EXPECT_FALSE(command.window()->listLines().isEmpty());
    command.closeWindow();
}

} // namespace
} // namespace zephrune
