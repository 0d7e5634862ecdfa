#include "calculators/height_table_window.h"

#include "calculators/export_options_dialogs.h"
#include "calculators/height_table_command.h"
#include "calculators/height_table_texts.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "support/export_choice.h"
#include "support/program_changes.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"
#include "ui/window_look.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zephrune {
namespace {

using zephrune::testing::kJune21of2026;
using zephrune::testing::kMinute;

enum class TableKind { M2Only, Subordinate, TripledInFeet };

class HeightTableWindowTest : public ::testing::Test {
protected:
    HeightTableWindowTest() {
        // 06:05:40 UTC: 07:05 in the display zone +1.
        scripted.clock.setUtc(QDateTime(QDate(2026, 6, 21), QTime(6, 5, 40), Qt::UTC));
        state.paths = DataPaths::under(folder.path());
        state.language = Language::English;
        state.preferences = defaultPreferences(state.paths);
        ApplyColourScheme(state.colours, 0.0f);
        applyUserColours(state.colours, state.preferences);
    }

    // The test port of `kind` shown in zone +1. Tripled in feet: a subordinate port of a main port
    // with Z0 4 m and M2 3 m, heights three times its main port's (21 m, 68.9 ft at most), in
    // feet.
    void usePort(TableKind kind) {
        using testing::TestPortKind;
        testing::useTestPort(
            state, kind == TableKind::M2Only ? TestPortKind::M2Only : TestPortKind::Subordinate,
            1.0f);
        if (kind == TableKind::TripledInFeet) {
            PortData& port = state.activePort.port;
            port.tenTable = TenConstituentTable{};
            port.tenTable.meanLevel = 400.0f;
            port.tenTable.amplitudes[4] = 3000.0f;
            port.constituents = setFromTenTable(port.tenTable);
            port.foreign = ForeignCorrectionSet{};
            port.foreign.hwHeightRatio = 3.0f;
            port.foreign.lwHeightRatio = 3.0f;
            state.preferences.heightUnitFactor = 0.3048f;
        }
    }

    HeightTableWindow& open() {
        command = std::make_unique<HeightTableCommand>(state, scripted.services(), nullptr);
        command->run();
        EXPECT_NE(command->window(), nullptr);
        return *command->window();
    }

    QString label(int number) const {
        auto* found = command->window()->findChild<QLabel*>(QStringLiteral("Label%1").arg(number));
        EXPECT_NE(found, nullptr) << number;
        return found != nullptr ? found->text() : QString();
    }
    template <typename T> T* child(const char* name) const {
        return command->window()->findChild<T*>(QString::fromLatin1(name));
    }

    // The value of a list line or a readout: the number after the last colon, comma or point.
    static double valueOf(const QString& line) {
        QString number =
            line.section(QLatin1Char(':'), -1).trimmed().section(QLatin1Char(' '), 0, -2);
        number.remove(QLatin1Char(' '));
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        return number.toDouble();
    }

    // The pixel of Picture1 over the instant `minutes` after the start, halfway down.
    QPoint pixelAtMinute(const HeightTableWindow& window, double minutes) const {
        const auto* picture = child<QWidget>("Picture1");
        const double x =
            window.drawing()->xOfMinute(minutes) * picture->width() / HeightGraphDrawing::kWidth;
        return QPoint(static_cast<int>(std::lround(x)), picture->height() / 2);
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    std::unique_ptr<HeightTableCommand> command;
};

TEST_F(HeightTableWindowTest, OpensAtTheCurrentMinuteAndItsListAgreesWithTheReadout) {
    usePort(TableKind::M2Only);
    HeightTableWindow& window = open();
    const double start = kJune21of2026 + (7 * 60 + 5) * kMinute;
    // The start is kept as its instant, 06:05 universal time, and written in the zone +1.
    EXPECT_NEAR(state.heightTable.universalStart, start - 1.0 / 24.0, 1e-9);
    ASSERT_NE(window.table(), nullptr);
    EXPECT_NEAR(window.table()->start, start, 1e-9);
    EXPECT_EQ(label(23), QStringLiteral("Testport   U.T.C. + 01 : 00"));
    EXPECT_EQ(label(2), QStringLiteral("Sunday June, 21 2026 07 : 05"));
    EXPECT_EQ(label(3), QStringLiteral("1 day and 0 hour"));
    EXPECT_EQ(label(10), QStringLiteral("0 hour and 15 minutes"));
    ASSERT_NE(window.table(), nullptr);

    // 96 values from 07:05, the next day's date between 23:50 and 00:05.
    const QStringList lines = window.listLines();
    EXPECT_EQ(child<QListWidget>("List2")->count(), lines.size());
    int values = 0;
    for (const QString& line : lines) {
        values += line.contains(QStringLiteral("  : ")) ? 1 : 0;
    }
    EXPECT_EQ(values, 96);
    EXPECT_EQ(lines[0], QStringLiteral("SUNDAY JUNE, 21 2026"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("07 : 05  : ")));
    EXPECT_EQ(lines.indexOf(QStringLiteral("MONDAY JUNE, 22 2026")), 2 + 68 + 1);

    // Each listed value is the height at its instant rounded to hundredths.
    const DaySamplingInputs inputs = activePortSamplingInputs(state);
    for (int i : {2, 10, 50, 69}) { // lines of the first day
        const int k = (i - 2) * 15;
        const double listed = valueOf(lines[i]);
        const double exact = *ComputeHeightAtInstant(inputs, start + k * kMinute);
        EXPECT_NEAR(listed, exact, 0.005 + 1e-6) << lines[i].toStdString();
    }

    // A later opening keeps the start.
    scripted.clock.advanceSeconds(3600);
    command->run();
    EXPECT_NEAR(state.heightTable.universalStart, start - 1.0 / 24.0, 1e-9);
    EXPECT_NEAR(window.table()->start, start, 1e-9);
    // Start now takes the new minute.
    child<QPushButton>("Command1")->click();
    EXPECT_NEAR(state.heightTable.universalStart, start - 1.0 / 24.0 + 60 * kMinute, 1e-9);
    EXPECT_NEAR(window.table()->start, start + 60 * kMinute, 1e-9);
    EXPECT_TRUE(window.listLines()[2].startsWith(QStringLiteral("08 : 05  : ")));
}

TEST_F(HeightTableWindowTest, DurationRaisesTheLeastIncrementAndAppliesAfterAQuietTick) {
    usePort(TableKind::M2Only);
    state.language = Language::French;
    state.preferences.heightTableIncrement = 10;
    HeightTableWindow& window = open();
    EXPECT_EQ(label(10), QStringLiteral("0 heure et 10 minutes"));

    child<QScrollBar>("HScroll1")->setValue(240);
    EXPECT_EQ(state.preferences.heightTableIncrement, 15);
    EXPECT_EQ(child<QScrollBar>("HScroll2")->minimum(), 15);
    EXPECT_EQ(label(10), QStringLiteral("0 heure et 15 minutes"));
    EXPECT_EQ(label(3), QStringLiteral("10 jours et 0 heure"));
    EXPECT_TRUE(child<QTimer>("Timer1")->isActive());
    EXPECT_EQ(window.table()->hours, 24); // nothing computed yet

    window.debounceTick(); // the first tick after a change only clears the mark
    EXPECT_EQ(window.table()->hours, 24);
    window.debounceTick();
    EXPECT_FALSE(child<QTimer>("Timer1")->isActive());
    EXPECT_EQ(window.table()->hours, 240);
    EXPECT_EQ(window.table()->heights.size(), 14401u);
    // The settings went to the file.
    const Outcome<PreferencesState> stored = LoadPreferences(state.paths);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->heightTableHours, 240);
    EXPECT_EQ(stored->heightTableIncrement, 15);

    // A smaller increment than the least one cannot be chosen.
    child<QScrollBar>("HScroll2")->setValue(5);
    EXPECT_EQ(state.preferences.heightTableIncrement, 15);
}

// The handle of `bar`, in its own pixels, as its style places it.
QRect handleOf(const QScrollBar& bar) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    if (bar.orientation() == Qt::Horizontal) {
        option.state |= QStyle::State_Horizontal;
    }
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                       &bar);
}

// A bar dragged while a calculation is asked for (the main window changed the port) runs that
// calculation once the bar has handled the move: a settings file that cannot be written is told
// then, never inside the drag.
TEST_F(HeightTableWindowTest, ADraggedBarCalculatesOnceTheMoveIsHandled) {
    usePort(TableKind::M2Only);
    HeightTableWindow& window = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.table() != nullptr; }, 5000));
    QFile::remove(preferencesPath(state.paths));
    ASSERT_TRUE(QDir().mkpath(preferencesPath(state.paths)));
    state.inputChanges.note(InputChange::PortLoaded);
    scripted.messages.clear();
    auto* bar = child<QScrollBar>("HScroll1");
    const QPoint grab = handleOf(*bar).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grab);
    QTest::mouseMove(bar, grab + QPoint(12, 0));
    EXPECT_TRUE(window.dragCalculationPending());
    EXPECT_TRUE(scripted.messages.requests().empty()); // not inside the bar's handler
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.dragCalculationPending(); }, 5000));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grab + QPoint(12, 0));
    EXPECT_FALSE(window.calculationWaiting());
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(
        scripted.messages.requests()[0].text.contains(QString::fromUtf8("Préférences.dat")));
}

// The changes the window follows: a port loaded or made active, a zone, a unit or a method is
// calculated again at the next activation, also when no port was shown after it; the start of the
// program and "no port" alone are not.
TEST_F(HeightTableWindowTest, ItCalculatesAgainForThePortZoneUnitAndMethod) {
    usePort(TableKind::M2Only);
    HeightTableWindow& window = open();
    ASSERT_NE(window.table(), nullptr);
    ASSERT_FALSE(window.calculationWaiting());
    for (const testing::FollowedKind& c : testing::kCalculatorFollows) {
        SCOPED_TRACE(c.what);
        c.note(state.inputChanges);
        EXPECT_EQ(window.calculationWaiting(), c.followed);
        window.activate();
        EXPECT_FALSE(window.calculationWaiting());
    }
}

TEST_F(HeightTableWindowTest, PressDragAndReleaseReadTheGraphAndSelectTheDay) {
    usePort(TableKind::Subordinate);
    state.preferences.heightTableHours = 30;
    HeightTableWindow& window = open();
    ASSERT_NE(window.table(), nullptr);
    const double start = window.table()->start;

    // Pressing shows the day under the pointer; 20 hours in is Monday.
    window.pressGraph(pixelAtMinute(window, 20 * 60));
    EXPECT_TRUE(window.balloonShown());
    EXPECT_EQ(window.balloonText(), QStringLiteral("  MONDAY JUNE, 22 2026  "));

    // Dragging reads the height at the instant under the pointer, which agrees with the curve.
    const QPoint at = pixelAtMinute(window, 10 * 60);
    window.dragGraph(at, true);
    const QString text = window.balloonText();
    ASSERT_TRUE(text.contains(QStringLiteral("\n  Water height  : + "))) << text.toStdString();
    const double minutes =
        window.drawing()->instantAtX(at.x() * double(HeightGraphDrawing::kWidth) /
                                     child<QWidget>("Picture1")->width()) -
        start;
    const int k = static_cast<int>(std::lround(minutes * 1440.0));
    EXPECT_NEAR(valueOf(text), window.table()->heights[static_cast<std::size_t>(k)], 0.02);

    // Releasing selects Sunday's date line, the day last pointed at.
    window.releaseGraph();
    EXPECT_FALSE(window.balloonShown());
    auto* list = child<QListWidget>("List2");
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("SUNDAY JUNE, 21 2026"));

    // Over the scale column the balloon hides.
    window.dragGraph(QPoint(child<QWidget>("Picture1")->width() - 5, 200), true);
    EXPECT_FALSE(window.balloonShown());

    // The readout is the height of the curve on show: a record of the active port changed in
    // memory (here one whose height cannot be computed) that the window has not followed never
    // reaches it; the table's port gives the height it gave.
    window.dragGraph(at, true);
    const QString shown = window.balloonText();
    EXPECT_TRUE(shown.contains(QStringLiteral(": + ")));
    state.activePort.port.foreign.hwTimeMinutes = 4 * 1440.0f;
    state.activePort.port.foreign.lwTimeMinutes = 4 * 1440.0f;
    window.dragGraph(at, true);
    EXPECT_EQ(window.balloonText(), shown);
    EXPECT_FALSE(window.balloonText().endsWith(QStringLiteral("unavailable")));
}

TEST_F(HeightTableWindowTest, ExportsTheTableWithTheDaysTidesWhenAsked) {
    usePort(TableKind::M2Only);
    // The day's tides asked for.
    scripted.runDialog = testing::answeringExportChoice({.choose = [](ExportChoiceDialog& choices) {
        EXPECT_EQ(choices.kind(), ExportChoiceKind::Heights);
        testing::tickFirstBox(choices);
    }});
    HeightTableWindow& again = open();
    child<QPushButton>("Command3")->click();
    ASSERT_NE(scripted.clipboard.lastTexts(), nullptr);
    const QString text = scripted.clipboard.lastTexts()->plain;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Testport\n\nCalculation period :\nFrom Sunday")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nH.W. : ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n07 : 05  : ")));
    EXPECT_EQ(text.count(QStringLiteral("  : ")), 96);
    EXPECT_TRUE(state.preferences.heightExportWithExtremes);
    EXPECT_FALSE(again.busy());
    EXPECT_TRUE(child<QFrame>("Picture4")->isHidden());
    EXPECT_TRUE(child<QPushButton>("Command1")->isEnabled());
}

// Range limits are not failures: a subordinate port with a height ratio of 3 in feet draws its
// whole scale with labels and exports.
TEST_F(HeightTableWindowTest, ATripledPortInFeetDrawsAndExports) {
    usePort(TableKind::TripledInFeet);
    scripted.runDialog = [](QDialog& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        return dialog.result();
    };
    HeightTableWindow& window = open();
    ASSERT_NE(window.drawing(), nullptr);
    EXPECT_GT(window.drawing()->inputs().scale.top, 64.0f);
    EXPECT_EQ(window.drawing()->labels().back().text,
              QStringLiteral("%1 ft").arg(static_cast<int>(window.drawing()->inputs().scale.top) /
                                          window.drawing()->labelStep() *
                                          window.drawing()->labelStep()));
    EXPECT_TRUE(window.isVisible() || !window.isHidden());
    EXPECT_FALSE(window.renderGraph(QSize(545, 513)).isNull());
    child<QPushButton>("Command3")->click();
    ASSERT_NE(scripted.clipboard.lastTexts(), nullptr);
    EXPECT_TRUE(scripted.clipboard.lastTexts()->plain.contains(QStringLiteral(" feet\n")));
}

TEST_F(HeightTableWindowTest, CaptionsToolTipsHelpAndColoursFollowTheSettings) {
    usePort(TableKind::M2Only);
    HeightTableWindow& window = open();
    EXPECT_EQ(window.windowTitle(),
              programWindowTitle(QStringLiteral("Water height at a given time")));
    EXPECT_EQ(child<QPushButton>("Command4")->toolTip(),
              QStringLiteral("Click here to minimize the window"));

    state.language = Language::French;
    state.preferences.toolTipsOn = false;
    window.retranslate();
    EXPECT_EQ(window.windowTitle(), programWindowTitle(QString::fromUtf8(
                                        "Calcul de la hauteur d'eau en fonction de l'heure")));
    EXPECT_EQ(child<QPushButton>("Command4")->text(), QString::fromUtf8("&Réduire la fenêtre"));
    EXPECT_TRUE(child<QPushButton>("Command4")->toolTip().isEmpty());
    EXPECT_EQ(label(3), QStringLiteral("1 jour et 0 heure"));
    EXPECT_EQ(window.listLines()[0], QStringLiteral("DIMANCHE, 21 JUIN 2026"));

    window.findChild<HelpKey*>()->trigger();
    EXPECT_EQ(scripted.help.lastTopic(), HeightTableWindow::kHelpTopic);

    for (float scheme : {0.0f, 1.0f}) {
        ApplyColourScheme(state.colours, scheme);
        window.applyColours();
        const QColor list = child<QListWidget>("List2")->palette().color(QPalette::Base);
        EXPECT_EQ(list, toQColor(state.colours[ColourEntry::FieldBackground])) << scheme;
        EXPECT_EQ(window.renderGraph(QSize(40, 40)).pixelColor(39, 0),
                  toQColor(state.colours[ColourEntry::GraphBackground]));
    }
}

// Installed on the shell: the command opens the window over the active port only, and the window
// closes when it must, computing again at the next opening; it follows the language, the tooltip
// setting and the colours while open.
TEST_F(HeightTableWindowTest, InstalledCommandOpensAndClosesTheWindowWhenItMust) {
    ScriptedShell shell{state};
    HeightTableCommand* installed = installHeightTable(shell, state, scripted.services());
    ASSERT_NE(installed, nullptr);
    EXPECT_TRUE(shell.windows().hasCloser(WindowId::HeightAtTimeCalculator));
    shell.runCommand(CommandId::HeightAtTimeCalculator);
    EXPECT_EQ(installed->window(), nullptr); // no active port

    usePort(TableKind::M2Only);
    shell.setPortActive(true);
    struct Case {
        const char* what;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"recovery after a failed calculation", [&] { state.recovery.closeCalculationForms(); }},
        {"unloading of the secondary windows", [&] { shell.windows().unloadAll(); }},
        {"no port active any more", [&] { shell.setPortActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell.setPortActive(true);
        ASSERT_TRUE(shell.runCommand(CommandId::HeightAtTimeCalculator));
        ASSERT_NE(installed->window(), nullptr);
        EXPECT_TRUE(installed->window()->isVisible());
        EXPECT_NE(installed->window()->table(), nullptr);
        c.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(installed->window() == nullptr || !installed->window()->isVisible());
        // The next opening calculates again.
        EXPECT_TRUE(installed->window() == nullptr || installed->window()->calculationWaiting());
    }
    static_cast<void>(state.recovery.takePendingError());

    shell.setPortActive(true);
    ASSERT_TRUE(shell.runCommand(CommandId::HeightAtTimeCalculator));
    HeightTableWindow* window = installed->window();
    state.language = Language::French;
    emit shell.languageSwitched(Language::French);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label3"))->text(),
              QStringLiteral("1 jour et 0 heure"));
    state.preferences.toolTipsOn = false;
    emit shell.toolTipsSwitched(false);
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("Command1"))->toolTip().isEmpty());
    ApplyColourScheme(state.colours, 1.0f);
    shell.announceColoursChanged();
    EXPECT_EQ(
        window->findChild<QListWidget*>(QStringLiteral("List2"))->palette().color(QPalette::Base),
        toQColor(state.colours[ColourEntry::FieldBackground]));
}

} // namespace
} // namespace zephrune
