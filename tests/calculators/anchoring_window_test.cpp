#include "calculators/anchoring_window.h"
#include "calculators/clock_picker.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "engine/height_table.h"
#include "platform/clock.h"
#include "platform/depth_source.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "support/export_choice.h"
#include "support/program_changes.h"
#include "support/test_ports.h"
#include "support/unit_trip.h"
#include "ui/scripted_services.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace zephrune {
namespace {

// 21 June 2026 at 12:00 UTC, the clock of the tests.
constexpr double kNow = 2461213.0;

class AnchoringWindowTest : public ::testing::Test {
protected:
    AnchoringWindowTest() {
        state.paths = DataPaths::under(folder.path());
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        applyUserColours(state.colours, state.preferences);
        state.preferences.draft = 1.8f;
        state.preferences.waterClearance = 1.0f;
        state.preferences.chartedDepth = 0.0f;
        state.preferences.anchoringDays = 3;
        scripted.clock.setUtc(QDateTime(QDate(2026, 6, 21), QTime(12, 0), Qt::UTC));
    }

    // One main port, active: Z0 3 m and M2 2.5 m (a large range, 0.5 .. 5.5 m), or Z0 alone.
    void usePort(bool withTide) { testing::useM2Port(state, {.m2 = withTide ? 2.5f : 0.0f}); }

    AnchoringWindow& open() {
        scripted.runDialog = runner;
        window = std::make_unique<AnchoringWindow>(state, scripted.services(), sounder);
        window->activate();
        return *window;
    }

    template <typename T> T* child(const QString& name) const {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    float tideAt(double instant) const {
        DaySamplingInputs inputs;
        inputs.tide.tenTable = state.activePort.port.tenTable;
        inputs.tide.constituents = state.activePort.port.constituents;
        inputs.tide.hasHarmonicData = state.activePort.hasHarmonicData;
        return *ComputeHeightAtInstant(inputs, instant);
    }

    // What the window shows of its charted and initial depths, against what it calculated with: the
    // list texts (sign and digits, as "+    5.34  m" reads "+5.34 m") are the graph title's and the
    // export's, and each grounding and floating of the result is the first minute on its new side
    // of the draft, the depth being the tide computed minute by minute plus the charted depth used.
    void expectDepthsAgree(AnchoringWindow& w, QComboBox* charted, QComboBox* initial, float unit,
                           const QString& unitText) {
        ASSERT_NE(w.result(), nullptr);
        const AnchoringLevels& levels = w.result()->levels;
        const QString chartedShown = charted->currentText().remove(QLatin1Char(' '));
        QString initialShown = initial->currentText().remove(QLatin1Char(' '));
        initialShown.remove(QLatin1Char('+'));
        ASSERT_TRUE(chartedShown.endsWith(unitText)) << chartedShown.toStdString();
        const QString sign = chartedShown.left(1);
        const QString digits = chartedShown.mid(1, chartedShown.size() - 1 - unitText.size());
        const QString unitWord = QLatin1Char(' ') + unitText;

        ASSERT_NE(w.graph(), nullptr);
        EXPECT_FLOAT_EQ(w.graph()->inputs().levels.chartedDepth, levels.chartedDepth);
        EXPECT_EQ(anchoringGraphTitle(levels.chartedDepth, unit, Language::English).value,
                  digits + unitWord);
        // The digits are those of the depth used, to the hundredth of the unit.
        EXPECT_NEAR(digits.toDouble(), std::fabs(levels.chartedDepth) / unit, 0.005 + 1e-6);
        EXPECT_EQ(sign, levels.chartedDepth < 0.0f ? QStringLiteral("-") : QStringLiteral("+"));

        clipboard.clear();
        w.exportReport();
        ASSERT_NE(clipboard.lastTexts(), nullptr);
        const QString text = clipboard.lastTexts()->plain;
        EXPECT_TRUE(text.contains(QStringLiteral("Charted Depth : ") + sign + digits + unitWord +
                                  QLatin1Char('\n')))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\nDepth : ") +
                                  initialShown.left(initialShown.size() - unitText.size()) +
                                  unitWord + QLatin1Char('\n')))
            << text.toStdString();

        int crossings = 0;
        for (const AnchoringEvent& e : w.result()->events) {
            const bool grounding = e.code == AnchoringEventCode::Grounding;
            if (!grounding && e.code != AnchoringEventCode::AfloatAgain) {
                continue;
            }
            ++crossings;
            const float at = tideAt(e.time) + levels.chartedDepth;
            const float before = tideAt(e.time - 1.0 / 1440.0) + levels.chartedDepth;
            if (grounding) {
                EXPECT_LE(at, levels.draft);
                EXPECT_GT(before, levels.draft);
            } else {
                EXPECT_GT(at, levels.draft);
                EXPECT_LE(before, levels.draft);
            }
        }
        EXPECT_GE(crossings, 2);
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    ScriptedMessageService& messages = scripted.messages;
    ScriptedClipboardService& clipboard = scripted.clipboard;
    FakeClock& clock = scripted.clock;
    ScriptedDepthSource sounder;
    DialogRunner runner = [](QDialog& dialog) { return dialog.exec(); };
    std::unique_ptr<AnchoringWindow> window;
};

// A ship of 1.8 m anchored in 3 m (charted 0 m on a 0.5 .. 5.5 m tide) for 3 days: it grounds and
// floats twice a day; the list, the results, the graph and the title agree with the calculation.
TEST_F(AnchoringWindowTest, ThreeDaysAtAnchorOnALargeRange) {
    usePort(true);
    AnchoringWindow& w = open();
    ASSERT_NE(w.result(), nullptr);
    EXPECT_DOUBLE_EQ(w.start(), kNow);
    EXPECT_EQ(w.result()->days, 3);
    int groundings = 0;
    for (const AnchoringEvent& e : w.result()->events) {
        groundings += e.code == AnchoringEventCode::Grounding ? 1 : 0;
    }
    EXPECT_GE(groundings, 5);
    EXPECT_LE(groundings, 7);
    // The list holds the four calendar days from the start's to the end's.
    EXPECT_EQ(w.eventListLines().first(), QStringLiteral("SUNDAY JUNE, 21 2026"));
    EXPECT_TRUE(w.eventListLines().contains(QStringLiteral("WEDNESDAY JUNE, 24 2026")));
    EXPECT_EQ(child<QListWidget>(QStringLiteral("List2"))->count(), w.eventListLines().size());
    EXPECT_EQ(child<QLabel>(QStringLiteral("Label6"))->text(), QStringLiteral("3 days"));
    EXPECT_TRUE(child<QLabel>(QStringLiteral("Label49"))
                    ->text()
                    .startsWith(QStringLiteral("The ship will be a")));
    EXPECT_TRUE(w.windowTitle().startsWith(
        programWindowTitle(QStringLiteral("Anchoring and Beaching. Current depth : "))));
    // The lists show the inputs.
    EXPECT_EQ(child<QComboBox>(QStringLiteral("Combo1"))->count(), 2201);
    EXPECT_EQ(child<QComboBox>(QStringLiteral("Combo1"))->currentText(),
              QStringLiteral("+    0.00  m"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("Combo3"))->currentText(),
              QStringLiteral("      1.80  m"));
    ASSERT_NE(w.graph(), nullptr);
    EXPECT_EQ(w.graph()->inputs().curve.size(), 4u);
    // Over the graph: the day's balloon, and the depth under the cross-hair.
    const QString balloon = w.readoutAt(QPoint(200, 150), false);
    EXPECT_TRUE(balloon.contains(QStringLiteral("JUNE"))) << balloon.toStdString();
    const QString crossHair = w.readoutAt(QPoint(200, 150), true);
    EXPECT_TRUE(crossHair.contains(QStringLiteral("True depth : "))) << crossHair.toStdString();
}

// The start shows its date and time to the minute, whole (no ellipsis), in both languages; the
// two buttons below it share one type size. 13 December 2026 was a Sunday.
TEST_F(AnchoringWindowTest, TheStartShowsWholeAndItsButtonsAlike) {
    usePort(true);
    scripted.clock.setUtc(QDateTime(QDate(2026, 12, 13), QTime(7, 48, 18), Qt::UTC));
    struct Case {
        Language language;
        const char* start;
    };
    const Case cases[] = {
        {Language::French, "dimanche, 13 décembre 2026 07 heures 48"},
        {Language::English, "Sunday December, 13 2026 07 : 48"},
    };
    for (const Case& c : cases) {
        state.language = c.language;
        AnchoringWindow& w = open();
        w.show();
        EXPECT_EQ(child<QLabel>(QStringLiteral("Label3"))->text(), QString::fromUtf8(c.start));
        const auto* change = child<QPushButton>(QStringLiteral("Command2"));
        const auto* now = child<QPushButton>(QStringLiteral("Command3"));
        EXPECT_EQ(change->font().pointSizeF(), now->font().pointSizeF());
        window.reset();
    }
}

// A start taken from "Current date and time" is the whole minute of the clock's reading: the start
// label shows it, the clock of "Change the date or time" opens on it and gives it back when
// validated as it stands, and the calculation starts there, whatever the seconds of the reading.
TEST_F(AnchoringWindowTest, TheStartFromNowIsTheMinuteEveryControlShows) {
    usePort(true);
    struct Case {
        QTime reading;
        int shownMinute; // of the day
        const char* label;
    };
    const Case cases[] = {
        {QTime(0, 5, 58), 5, "Monday June, 22 2026 00 : 05"},
        {QTime(0, 5, 0), 5, "Monday June, 22 2026 00 : 05"},
        {QTime(0, 5, 30, 1), 5, "Monday June, 22 2026 00 : 05"},
        {QTime(23, 59, 59, 999), 1439, "Monday June, 22 2026 23 : 59"},
        {QTime(12, 0, 29), 720, "Monday June, 22 2026 12 : 00"},
    };
    double clockOpenedOn = 0.0;
    runner = [&clockOpenedOn](QDialog& dialog) {
        if (auto* clock = qobject_cast<ClockPicker*>(&dialog)) {
            clockOpenedOn = clock->runningDate();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString());
        scripted.clock.setUtc(QDateTime(QDate(2026, 6, 22), c.reading, Qt::UTC));
        const double minute = kNow + 0.5 + c.shownMinute / 1440.0; // 22 June, display zone 0
        for (const bool pressed : {false, true}) {
            SCOPED_TRACE(pressed ? "Current date and time" : "the window opened");
            AnchoringWindow& w = open();
            if (pressed) {
                child<QPushButton>(QStringLiteral("Command3"))->click();
            }
            EXPECT_NEAR(w.start(), minute, 1e-9);
            EXPECT_EQ(child<QLabel>(QStringLiteral("Label3"))->text(), QString::fromUtf8(c.label));
            ASSERT_NE(w.result(), nullptr);
            EXPECT_NEAR(w.result()->start, minute, 1e-9);
            child<QPushButton>(QStringLiteral("Command2"))->click();
            EXPECT_NEAR(clockOpenedOn, minute, 1e-9);
            EXPECT_NEAR(w.start(), minute, 1e-9);
            EXPECT_EQ(child<QLabel>(QStringLiteral("Label3"))->text(), QString::fromUtf8(c.label));
            window.reset();
        }
    }
}

// Three list changes within the debounce give one calculation, after a quiet tick.
TEST_F(AnchoringWindowTest, ABurstOfChangesGivesOneCalculation) {
    usePort(true);
    AnchoringWindow& w = open();
    const int before = w.calculationCount();
    w.chooseDraft(30);
    w.chooseClearance(10);
    w.chooseDraft(40);
    EXPECT_TRUE(w.debounceRunning());
    w.debounceTick(); // the mark was set: it is cleared, nothing else
    EXPECT_EQ(w.calculationCount(), before);
    w.chooseChartedDepth(220); // +1.00 m
    w.debounceTick();
    EXPECT_EQ(w.calculationCount(), before);
    w.debounceTick(); // quiet: one calculation
    EXPECT_EQ(w.calculationCount(), before + 1);
    EXPECT_FALSE(w.debounceRunning());
    EXPECT_FLOAT_EQ(w.result()->levels.draft, 2.0f);
    EXPECT_FLOAT_EQ(w.result()->levels.clearance, 0.5f);
    EXPECT_FLOAT_EQ(w.result()->levels.chartedDepth, 1.0f);
}

// The sounder: disabled until an offset is stored; a reading goes with the tide at the reading
// instant, not at a start in the future; no reading changes nothing and says so.
TEST_F(AnchoringWindowTest, SounderDepthAgainstTheTideAtTheReading) {
    usePort(true);
    AnchoringWindow& w = open();
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("Command5"))->isEnabled());
    state.preferences.echoSounderOffset = 0.5f;
    w.activate();
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("Command5"))->isEnabled());

    // A start five hours ahead, where the tide differs by metres.
    clock.advanceSeconds(5 * 3600); // the start, five hours ahead of the reading
    w.startNow();
    clock.advanceSeconds(-5 * 3600);
    sounder.queue(4.0f);
    const float tideNow = tideAt(kNow);
    ASSERT_NEAR(w.start(), kNow + 5.0 / 24.0, 1e-6);
    ASSERT_GT(std::fabs(tideNow - w.startTideHeight()), 1.0f);
    w.readSounder();
    EXPECT_NEAR(state.preferences.chartedDepth, 4.5f - tideNow, 1e-5);

    const float kept = state.preferences.chartedDepth;
    w.readSounder(); // nothing queued: no reading
    EXPECT_EQ(state.preferences.chartedDepth, kept);
    ASSERT_FALSE(messages.requests().empty());
    EXPECT_TRUE(messages.requests().back().text.contains(QStringLiteral("NMEA connection")));
}

// Minimising reads back only this window's own fields from the preferences file; an initial
// depth chosen is in the file at once.
TEST_F(AnchoringWindowTest, UndoRestoresOnlyItsOwnFields) {
    usePort(true);
    AnchoringWindow& w = open();
    auto* initial = child<QComboBox>(QStringLiteral("Combo2"));
    initial->setCurrentIndex(initial->findText(QStringLiteral("+    4.00  m")));
    w.chooseInitialDepth(initial->currentIndex()); // 4.00 m at the start
    const Outcome<PreferencesState> saved = LoadPreferences(state.paths);
    ASSERT_TRUE(saved.ok());
    EXPECT_NEAR(saved->chartedDepth, 4.0f - w.startTideHeight(), 1e-5);

    state.preferences.anchoringDays = 9;     // this window's, not saved
    state.preferences.dailyPeriodLength = 7; // another window's, not saved
    w.minimiseWindow();
    EXPECT_EQ(state.preferences.anchoringDays, 3);
    EXPECT_EQ(state.preferences.dailyPeriodLength, 7);
    EXPECT_TRUE(w.windowTitle().startsWith(QLatin1Char(' ')));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" m")));
    EXPECT_LT(w.windowTitle().size(), 10);
}

// A charted depth beyond the list is brought to 100 m with the message, and kept.
TEST_F(AnchoringWindowTest, ChartedDepthClampedWithItsMessage) {
    usePort(true);
    state.preferences.chartedDepth = 120.0f;
    AnchoringWindow& w = open();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_TRUE(messages.requests()[0].text.startsWith(
        QStringLiteral("This software can predict the true depth only")));
    EXPECT_EQ(messages.requests()[0].helpTopic, 520);
    EXPECT_FLOAT_EQ(state.preferences.chartedDepth, 100.0f);
    EXPECT_FLOAT_EQ(w.result()->levels.chartedDepth, 100.0f);
    EXPECT_FLOAT_EQ(LoadPreferences(state.paths)->chartedDepth, 100.0f);
}

// The window's activation runs its work once the window is active, through the kit: the
// calculation's messages (here the charted depth brought into range) never come inside the
// activation's handler, over another modal window, nor while the program ends.
TEST_F(AnchoringWindowTest, TheActivationsWorkRunsThroughTheKit) {
    usePort(true);
    enum class Moment { Plain, OverAnotherModalWindow, ProgramEnding };
    for (const Moment moment :
         {Moment::Plain, Moment::OverAnotherModalWindow, Moment::ProgramEnding}) {
        SCOPED_TRACE(static_cast<int>(moment));
        state.preferences.chartedDepth = 120.0f;
        messages.clear();
        window = std::make_unique<AnchoringWindow>(state, scripted.services(), sounder);
        window->show();
        QDialog other;
        other.setModal(true);
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window.get(), &activation);
        EXPECT_TRUE(window->activationPending());
        EXPECT_TRUE(messages.requests().empty());
        if (moment == Moment::OverAnotherModalWindow) {
            other.show();
        } else if (moment == Moment::ProgramEnding) {
            beginProgramEnd();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->activationPending(); }, 5000));
        QCoreApplication::processEvents();
        forgetProgramEnd();
        const bool ran = moment == Moment::Plain;
        EXPECT_EQ(messages.requests().size(), ran ? 1u : 0u);
        EXPECT_EQ(window->result() != nullptr, ran);
        window.reset();
    }
}

// The changes the window follows: a port loaded or made active, a zone, a unit or a method is
// calculated again at the next activation, also when no port was shown after it; the start of the
// program and "no port" alone are not.
TEST_F(AnchoringWindowTest, ItCalculatesAgainForThePortZoneUnitAndMethod) {
    AnchoringWindow& w = open();
    ASSERT_FALSE(w.calculationWaiting());
    for (const testing::FollowedKind& c : testing::kCalculatorFollows) {
        SCOPED_TRACE(c.what);
        const int before = w.calculationCount();
        c.note(state.inputChanges);
        EXPECT_EQ(w.calculationWaiting(), c.followed);
        w.activate();
        EXPECT_EQ(w.calculationCount(), before + (c.followed ? 1 : 0));
        EXPECT_FALSE(w.calculationWaiting());
    }
}

// A port without constants: no events, every day shows the three standing texts.
TEST_F(AnchoringWindowTest, PortWithoutConstants) {
    usePort(false);
    AnchoringWindow& w = open();
    ASSERT_NE(w.result(), nullptr);
    EXPECT_TRUE(w.result()->events.empty());
    EXPECT_EQ(w.eventListLines().count(QStringLiteral("The ship is always afloat")), 4);
}

// The export puts the report on the clipboard; tooltips follow the option.
// A subordinate port whose main port has only the annual term has no high or low water to
// correct: the calculation fails, the window hides and the recovery closes the calculation
// windows, leaving the error for the main window to report.
TEST_F(AnchoringWindowTest, AFailedCalculationRunsTheRecovery) {
    testing::useTestPort(state, testing::TestPortKind::Subordinate);
    TenConstituentTable annual;
    annual.meanLevel = 200.0f;
    annual.amplitudes[0] = 100.0f; // Sa
    state.activePort.port.tenTable = annual;
    state.activePort.port.constituents = setFromTenTable(annual);
    bool closed = false;
    state.recovery.setRecoveryAction([&closed] { closed = true; });
    scripted.runDialog = runner;
    window = std::make_unique<AnchoringWindow>(state, scripted.services(), sounder);
    window->show();
    window->activate();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(state.recovery.unexpectedErrorPending());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), nullptr);
    state.recovery.setRecoveryAction({});
}

// A draft and a clearance chosen in feet (6 ft, 3 ft), then the unit switched to metres: they stay
// 1.8288 m and 0.9144 m, which the lists show on lines of their own (1.83 m, 0.91 m) and the
// calculation, the export and the preferences use. Each grounding and floating is checked against
// the tide computed minute by minute at that draft.
TEST_F(AnchoringWindowTest, AfterAUnitSwitchTheDraftShownIsTheDraftUsed) {
    usePort(true);
    state.preferences.exportAsRichText = false;
    state.preferences.anchoringDays = 1;
    state.preferences.heightUnitFactor = 0.3048f;
    runner = testing::answeringExportChoice();
    AnchoringWindow& w = open();
    auto* draftBox = child<QComboBox>(QStringLiteral("Combo3"));
    auto* clearanceBox = child<QComboBox>(QStringLiteral("Combo4"));
    draftBox->setCurrentIndex(draftBox->findText(QStringLiteral("      6.00  ft")));
    w.chooseDraft(draftBox->currentIndex());
    clearanceBox->setCurrentIndex(clearanceBox->findText(QStringLiteral("      3.00  ft")));
    w.chooseClearance(clearanceBox->currentIndex());
    ASSERT_FLOAT_EQ(state.preferences.draft, 6 * 0.3048f);
    ASSERT_FLOAT_EQ(state.preferences.waterClearance, 3 * 0.3048f);

    state.preferences.heightUnitFactor = 1.0f;
    state.inputChanges.note(InputChange::Unit);
    w.activate();
    EXPECT_EQ(draftBox->currentText(), QStringLiteral("      1.83  m"));     // 1.8288 m
    EXPECT_EQ(clearanceBox->currentText(), QStringLiteral("      0.91  m")); // 0.9144 m
    EXPECT_EQ(draftBox->count(), 202);                                       // 201 items and it
    ASSERT_NE(w.result(), nullptr);
    EXPECT_EQ(w.result()->levels.draft, 6 * 0.3048f);
    EXPECT_EQ(w.result()->levels.clearance, 3 * 0.3048f);
    EXPECT_EQ(state.preferences.draft, 6 * 0.3048f);
    EXPECT_EQ(state.preferences.waterClearance, 3 * 0.3048f);
    const Outcome<PreferencesState> saved = LoadPreferences(state.paths);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved->draft, 6 * 0.3048f);
    EXPECT_EQ(saved->waterClearance, 3 * 0.3048f);

    // Charted 0 m: the depth is the tide. Each event is the first minute on its new side.
    int crossings = 0;
    for (const AnchoringEvent& e : w.result()->events) {
        const bool grounding = e.code == AnchoringEventCode::Grounding;
        if (!grounding && e.code != AnchoringEventCode::AfloatAgain) {
            continue;
        }
        ++crossings;
        const float at = tideAt(e.time);
        const float before = tideAt(e.time - 1.0 / 1440.0);
        if (grounding) {
            EXPECT_LE(at, 6 * 0.3048f);
            EXPECT_GT(before, 6 * 0.3048f);
        } else {
            EXPECT_GT(at, 6 * 0.3048f);
            EXPECT_LE(before, 6 * 0.3048f);
        }
    }
    EXPECT_GE(crossings, 3);

    w.exportReport();
    ASSERT_NE(clipboard.lastTexts(), nullptr);
    const QString text = clipboard.lastTexts()->plain;
    EXPECT_TRUE(text.contains(QStringLiteral("Draft : 1.83 m\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Minimum Underwater Clearance : 0.91 m\n")))
        << text.toStdString();
}

// A charted depth chosen from its list in one unit, then the unit switched: the depth stays the one
// chosen, which the list shows on a line of its own as the graph title and the export write it,
// and which the calculation, the export and the preferences use.
TEST_F(AnchoringWindowTest, AfterAUnitSwitchTheChartedDepthShownIsTheDepthUsed) {
    struct Case {
        float setUnit;
        const char* chosen;
        float shownUnit;
        const char* unitText;
        const char* shown;
        float shownMetres;
        int count; // the list with the line of the depth
    };
    const Case cases[] = {
        {0.3048f, "+    6.00  ft", 1.0f, "m", "+    1.83  m", 6 * 0.3048f, 2202},      // 1.8288 m
        {1.0f, "+    2.35  m", 0.3048f, "ft", "+    7.71  ft", 2.35f, 7222},           // 7.7100 ft
        {1.8288f, "+    1.10  fath", 1.0f, "m", "+    2.01  m", 1.1f * 1.8288f, 2202}, // 2.0117 m
        {1.0f, " -    0.40  m", 1.8288f, "fath", " -    0.22  fath", -0.4f, 1202}, // -0.2187 fath
    };
    usePort(true);
    state.preferences.exportAsRichText = false;
    state.preferences.anchoringDays = 1;
    state.preferences.draft = 3.0f;
    state.preferences.waterClearance = 0.0f;
    runner = testing::answeringExportChoice();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        state.preferences.heightUnitFactor = c.setUnit;
        AnchoringWindow& w = open();
        auto* charted = child<QComboBox>(QStringLiteral("Combo1"));
        auto* initial = child<QComboBox>(QStringLiteral("Combo2"));
        charted->setCurrentIndex(charted->findText(QString::fromLatin1(c.chosen)));
        ASSERT_GE(charted->currentIndex(), 0);
        w.chooseChartedDepth(charted->currentIndex());

        state.preferences.heightUnitFactor = c.shownUnit;
        state.inputChanges.note(InputChange::Unit);
        w.activate();
        EXPECT_EQ(charted->currentText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(charted->count(), c.count);
        EXPECT_FLOAT_EQ(w.result()->levels.chartedDepth, c.shownMetres);
        EXPECT_FLOAT_EQ(state.preferences.chartedDepth, c.shownMetres);
        EXPECT_FLOAT_EQ(LoadPreferences(state.paths)->chartedDepth, c.shownMetres);
        expectDepthsAgree(w, charted, initial, c.shownUnit, QString::fromLatin1(c.unitText));
        window.reset();
    }
}

// A depth read from the echo sounder is a measured value: the charted depth it gives is not moved
// to an item, before or after a change of unit. The charted-depth list shows it on a line of its
// own between the two items around it, as the graph title and the export write it, and so does the
// initial-depth list show the depth at the start; choosing an item drops that line.
TEST_F(AnchoringWindowTest, ASounderDepthIsShownAndUsedAsRead) {
    usePort(true);
    state.preferences.exportAsRichText = false;
    state.preferences.anchoringDays = 1;
    state.preferences.draft = 6.0f;
    state.preferences.waterClearance = 0.0f;
    state.preferences.echoSounderOffset = 0.5f;
    runner = testing::answeringExportChoice();
    AnchoringWindow& w = open();
    auto* charted = child<QComboBox>(QStringLiteral("Combo1"));
    auto* initial = child<QComboBox>(QStringLiteral("Combo2"));
    sounder.queue(4.1f); // 4.6 m below the waterline now, at the start
    w.readSounder();
    w.debounceTick();
    w.debounceTick();
    const float read = 4.6f - tideAt(kNow); // 3.8176 m, 12.525 ft, 2.0875 fathoms
    ASSERT_NEAR(state.preferences.chartedDepth, read, 1e-5);
    const float depth = state.preferences.chartedDepth;
    ASSERT_NE(w.result(), nullptr);
    EXPECT_EQ(w.result()->levels.chartedDepth, depth);
    EXPECT_EQ(LoadPreferences(state.paths)->chartedDepth, depth);

    struct Case {
        float unit;
        const char* unitText;
        int count;           // the list without the line of the reading
        const char* initial; // the depth at the start, 4.6 m
    };
    const Case cases[] = {
        {1.0f, "m", 2201, "+    4.60  m"},
        {0.3048f, "ft", 7221, "+    15.09  ft"},    // 15.0919 ft
        {1.8288f, "fath", 1201, "+    2.52  fath"}, // 2.51531 fathoms
        {1.0f, "m", 2201, "+    4.60  m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        state.preferences.heightUnitFactor = c.unit;
        state.inputChanges.note(InputChange::Unit);
        w.activate();
        EXPECT_EQ(state.preferences.chartedDepth, depth); // as read, in every unit
        EXPECT_EQ(w.result()->levels.chartedDepth, depth);
        EXPECT_EQ(charted->count(), c.count + 1);
        const QString expected = QString::asprintf("%.2f", double(std::fabs(depth) / c.unit));
        EXPECT_EQ(charted->currentText().remove(QLatin1Char(' ')),
                  (depth < 0.0f ? QStringLiteral("-") : QStringLiteral("+")) + expected +
                      QString::fromLatin1(c.unitText));
        // In its place: the items around it lie on either side of the depth.
        const int line = charted->currentIndex();
        const auto itemValue = [&](int index) {
            QString text = charted->itemText(index).remove(QLatin1Char(' '));
            text.chop(qsizetype(std::strlen(c.unitText)));
            return text.toDouble() * c.unit;
        };
        EXPECT_LT(itemValue(line - 1), depth);
        EXPECT_GT(itemValue(line + 1), depth);
        EXPECT_EQ(initial->currentText(), QString::fromLatin1(c.initial));
        expectDepthsAgree(w, charted, initial, c.unit, QString::fromLatin1(c.unitText));
    }

    // An item chosen takes the place of the reading.
    const int line = charted->currentIndex();
    charted->setCurrentIndex(line + 1);
    w.chooseChartedDepth(line + 1);
    EXPECT_EQ(charted->count(), 2201);
    EXPECT_EQ(charted->currentIndex(), line);
    EXPECT_EQ(anchoringValueText(AnchoringList::ChartedDepth, state.preferences.chartedDepth, 1.0f),
              charted->currentText());
    EXPECT_GT(state.preferences.chartedDepth, depth);
    EXPECT_LT(state.preferences.chartedDepth, depth + 0.05f);
}

// A float's bits, so that "kept" means kept to the bit.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Draft, clearance and charted depth set by the user in one unit (chosen from the lists, or read
// from the echo sounder), then the unit switched round metres, feet, fathoms and back: each value
// stays the one set, to the bit, in the preferences, on disk and in the calculation, and every
// event keeps its instant. Each event is the first minute on its new side of its level, the depth
// being the tide computed minute by minute plus the charted depth set.
TEST_F(AnchoringWindowTest, AUnitRoundTripKeepsEveryValueSetAndEveryEvent) {
    constexpr float kMetres = 1.0f;
    constexpr float kFeet = 0.3048f;
    constexpr float kFathoms = 1.8288f;
    struct Case {
        const char* what;
        float unit; // the unit the values are set in, where the trip starts and ends
        const char* draft;
        const char* clearance;
        const char* charted; // nothing: read from the sounder
        float draftMetres;
        float clearanceMetres;
        bool events = true; // the ship loses its clearance and grounds
    };
    const Case cases[] = {
        {"metres", kMetres, "      1.50  m", "      0.30  m", "+    0.00  m", 1.5f, 0.3f},
        {"feet", kFeet, "      6.00  ft", "      1.00  ft", " -    3.00  ft", 6 * kFeet, kFeet},
        {"fathoms", kFathoms, "      1.00  fath", "      0.15  fath", " -    0.50  fath", kFathoms,
         0.15f * kFathoms},
        {"a sounder reading in metres", kMetres, "      1.50  m", "      0.30  m", nullptr, 1.5f,
         0.3f},
        // Past the last item in feet (328 ft, 99.97 m) and in fathoms (54 fathoms, 98.76 m).
        {"100 m", kMetres, "      9.00  m", "      0.95  m", "+100.00  m", 9.0f, 0.95f, false},
        {"10 m, past 32.80 ft and 5.45 fathoms", kMetres, "    10.00  m", "      0.00  m",
         "+    0.00  m", 10.0f, 0.0f, false},
    };
    usePort(true);
    state.preferences.anchoringDays = 1;
    state.preferences.echoSounderOffset = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.preferences.heightUnitFactor = c.unit;
        AnchoringWindow& w = open();
        auto* charted = child<QComboBox>(QStringLiteral("Combo1"));
        auto* draft = child<QComboBox>(QStringLiteral("Combo3"));
        auto* clearance = child<QComboBox>(QStringLiteral("Combo4"));
        const auto choose = [](QComboBox* box, const char* text) {
            box->setCurrentIndex(box->findText(QString::fromLatin1(text)));
            EXPECT_GE(box->currentIndex(), 0) << text;
            return box->currentIndex();
        };
        w.chooseDraft(choose(draft, c.draft));
        w.chooseClearance(choose(clearance, c.clearance));
        if (c.charted != nullptr) {
            w.chooseChartedDepth(choose(charted, c.charted));
        } else {
            sounder.queue(1.2f); // 1.7 m below the waterline now: between two items
            w.readSounder();
        }
        w.askCalculation();
        w.activate();
        ASSERT_NE(w.result(), nullptr);
        const PreferencesState set = state.preferences;
        ASSERT_EQ(set.draft, c.draftMetres);
        ASSERT_EQ(set.waterClearance, c.clearanceMetres);
        const std::vector<AnchoringEvent> events = w.result()->events;

        // The instants against the tide: the first minute past each level.
        std::array<int, 3> kinds{};
        for (const AnchoringEvent& e : events) {
            const float levels[] = {set.draft + set.waterClearance, set.draft, 0.0f};
            const auto kind = static_cast<std::size_t>(anchoringKindOf(e.code));
            ++kinds[kind];
            const float at = tideAt(e.time) + set.chartedDepth;
            const float before = tideAt(e.time - 1.0 / 1440.0) + set.chartedDepth;
            const bool rising = e.code == AnchoringEventCode::ClearanceRegained ||
                                e.code == AnchoringEventCode::AfloatAgain ||
                                e.code == AnchoringEventCode::GroundCovered;
            EXPECT_EQ(at > levels[kind], rising) << e.time;
            EXPECT_EQ(before > levels[kind], !rising) << e.time;
        }
        if (c.events) {
            EXPECT_GE(kinds[0], 2);
            EXPECT_GE(kinds[1], 2);
        }

        for (const float unit : testing::unitRoundTrip(c.unit)) {
            SCOPED_TRACE(unit);
            state.preferences.heightUnitFactor = unit;
            state.inputChanges.note(InputChange::Unit);
            w.activate();
            ASSERT_NE(w.result(), nullptr);
            for (const PreferencesState& kept :
                 {state.preferences, LoadPreferences(state.paths).value()}) {
                EXPECT_EQ(bitsOf(kept.draft), bitsOf(set.draft));
                EXPECT_EQ(bitsOf(kept.waterClearance), bitsOf(set.waterClearance));
                EXPECT_EQ(bitsOf(kept.chartedDepth), bitsOf(set.chartedDepth));
            }
            EXPECT_EQ(bitsOf(w.result()->levels.draft), bitsOf(set.draft));
            EXPECT_EQ(bitsOf(w.result()->levels.clearance), bitsOf(set.waterClearance));
            EXPECT_EQ(bitsOf(w.result()->levels.chartedDepth), bitsOf(set.chartedDepth));
            EXPECT_EQ(w.result()->events, events);
            // Each list shows its value as the report writes it.
            EXPECT_EQ(draft->currentText(),
                      anchoringValueText(AnchoringList::DraftOrClearance, set.draft, unit));
            EXPECT_EQ(clearance->currentText(), anchoringValueText(AnchoringList::DraftOrClearance,
                                                                   set.waterClearance, unit));
            EXPECT_EQ(charted->currentText(),
                      anchoringValueText(AnchoringList::ChartedDepth, set.chartedDepth, unit));
        }
        EXPECT_TRUE(messages.requests().empty()); // nothing brought into a range
        window.reset();
    }
}

// A draft or a clearance no list of any unit holds (a damaged settings file) is brought to the
// nearest end of the metre list, 0 or 10 m, and the list shows it; one between two items of the
// unit, or past the last item of the unit only, is kept.
TEST_F(AnchoringWindowTest, ADraftOrClearanceOutsideEveryListIsBroughtIntoIt) {
    struct Case {
        float set;
        float unit;
        float used;
        const char* shown;
    };
    const Case cases[] = {
        {std::nanf(""), 1.0f, 0.0f, "      0.00  m"},
        {-1.0f, 1.0f, 0.0f, "      0.00  m"},
        {12.0f, 1.0f, 10.0f, "    10.00  m"},
        {1e30f, 0.3048f, 10.0f, "    32.81  ft"},    // 32.8084 ft, past 32.80 ft
        {9.99f, 1.8288f, 9.99f, "      5.46  fath"}, // 5.46260 fathoms, past 5.45
    };
    usePort(true);
    state.preferences.anchoringDays = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        state.preferences.heightUnitFactor = c.unit;
        state.preferences.draft = c.set;
        state.preferences.waterClearance = c.set;
        AnchoringWindow& w = open();
        ASSERT_NE(w.result(), nullptr);
        EXPECT_EQ(w.result()->levels.draft, c.used);
        EXPECT_EQ(w.result()->levels.clearance, c.used);
        EXPECT_EQ(child<QComboBox>(QStringLiteral("Combo3"))->currentText(),
                  QString::fromLatin1(c.shown));
        EXPECT_EQ(child<QComboBox>(QStringLiteral("Combo4"))->currentText(),
                  QString::fromLatin1(c.shown));
        window.reset();
    }
}

TEST_F(AnchoringWindowTest, ExportAndTooltips) {
    usePort(true);
    state.preferences.exportAsRichText = false;
    runner = testing::answeringExportChoice();
    AnchoringWindow& w = open();
    w.exportReport();
    ASSERT_NE(clipboard.lastTexts(), nullptr);
    EXPECT_TRUE(clipboard.lastTexts()->plain.startsWith(
        QStringLiteral("Grand Marnage\n\nCalculation Period :\n")));
    EXPECT_TRUE(clipboard.lastTexts()->plain.contains(QStringLiteral("Grounding at ")));

    EXPECT_EQ(child<QComboBox>(QStringLiteral("Combo4"))->toolTip(),
              QStringLiteral("Select the underwater clearance expressed in meters"));
    state.preferences.toolTipsOn = false;
    w.retranslate();
    EXPECT_TRUE(child<QComboBox>(QStringLiteral("Combo4"))->toolTip().isEmpty());
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("Command1"))->toolTip().isEmpty());
}

} // namespace
} // namespace zephrune
