// The height lists of the anchoring and sill calculators, picked by the user on the line that
// shows the value held: the value stays to the bit and nothing is recalculated; only another
// line gives another value. The values held are ones that a choice in another unit gives and that
// show, rounded to the hundredth of the unit of the day, on an item of the list: -1.00 m in
// fathoms reads -0.5468 and shows on "-0.55", whose own value is -1.00584 m.
#include "calculators/anchoring_window.h"
#include "calculators/sill_calculator_window.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/port_database.h"
#include "data/port_records.h"
#include "data/preferences.h"
#include "platform/depth_source.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace zephrune {
namespace {
namespace height_line_choice {

constexpr float kMetres = 1.0f;
constexpr float kFeet = 0.3048f;
constexpr float kFathoms = 1.8288f;

std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A value as a choice of `twentieths` of a unit gives it: twentieths / 20 x unit, rounded once to
// single precision (1.10 fathoms is 2.01167989 m; 6.60 ft, the same length, is 2.01168013 m).
float chosenIn(int twentieths, float unit) {
    return static_cast<float>(twentieths / 20.0 * unit);
}

class HeightLineChoiceTest : public ::testing::Test {
protected:
    HeightLineChoiceTest() {
        state.paths = DataPaths::under(folder.path());
        QDir().mkpath(state.paths.portsFolder);
        state.language = Language::English;
        state.preferences = defaultPreferences(state.paths);
        ApplyColourScheme(state.colours, 0.0f);
        applyUserColours(state.colours, state.preferences);
        scripted.clock.setUtc(QDateTime(QDate(2026, 6, 21), QTime(12, 0), Qt::UTC));
    }

    // The user picks line `row` of `box` (the popup's click, or Enter on the line).
    static void pick(QComboBox* box, int row) {
        box->setCurrentIndex(row);
        emit box->activated(row);
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
};

// Every list of the anchoring calculator, negative depths, each unit.
TEST_F(HeightLineChoiceTest, TheAnchoringListsKeepTheValueHeldWhenItsLineIsPicked) {
    enum class Value { Charted, Draft, Clearance, Initial };
    struct Case {
        const char* what;
        Value value;
        const char* combo;
        float held; // metres; for the initial depth, the depth at the start
        float unit; // of the day
        const char* line;
    };
    const Case cases[] = {
        {"-1.00 m in fathoms", Value::Charted, "Combo1", chosenIn(-20, kMetres), kFathoms,
         " -    0.55  fath"},
        {"-0.30 fath in metres", Value::Charted, "Combo1", chosenIn(-6, kFathoms), kMetres,
         " -    0.55  m"},
        {"-3.30 ft in fathoms", Value::Charted, "Combo1", chosenIn(-66, kFeet), kFathoms,
         " -    0.55  fath"},
        {"1.10 fath in feet", Value::Charted, "Combo1", chosenIn(22, kFathoms), kFeet,
         "+    6.60  ft"},
        {"0.30 fath draft in metres", Value::Draft, "Combo3", chosenIn(6, kFathoms), kMetres,
         "      0.55  m"},
        {"6.60 ft draft in fathoms", Value::Draft, "Combo3", chosenIn(132, kFeet), kFathoms,
         "      1.10  fath"},
        {"0.60 fath clearance in metres", Value::Clearance, "Combo4", chosenIn(12, kFathoms),
         kMetres, "      1.10  m"},
        {"1.05 fath clearance in feet", Value::Clearance, "Combo4", chosenIn(21, kFathoms), kFeet,
         "      6.30  ft"},
        // A depth at the start of 5.0007 m, read from the sounder, on the line "5.00".
        {"an initial depth near 5 m", Value::Initial, "Combo2", 5.0007f, kMetres, "+    5.00  m"},
        {"an initial depth near 18 ft", Value::Initial, "Combo2", 18.0007f * kFeet, kFeet,
         "+    18.00  ft"},
    };
    testing::useM2Port(state);
    ScriptedDepthSource sounder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.preferences.heightUnitFactor = c.unit;
        state.preferences.anchoringDays = 1;
        state.preferences.chartedDepth = 0.0f;
        state.preferences.draft = 1.8f;
        state.preferences.waterClearance = 1.0f;
        float* const held = c.value == Value::Charted     ? &state.preferences.chartedDepth
                            : c.value == Value::Draft     ? &state.preferences.draft
                            : c.value == Value::Clearance ? &state.preferences.waterClearance
                                                          : nullptr;
        if (held != nullptr) {
            *held = c.held;
        }
        AnchoringWindow w(state, scripted.services(), sounder);
        w.activate();
        if (c.value == Value::Initial) {
            // The charted depth that gives this depth at the start, as a sounder reading does.
            state.preferences.chartedDepth = c.held - w.startTideHeight();
            w.askCalculation();
            w.activate();
        }
        ASSERT_NE(w.result(), nullptr);
        auto* box = w.findChild<QComboBox*>(QString::fromLatin1(c.combo));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->currentText(), QString::fromLatin1(c.line));
        const int rows = box->count();
        const std::uint32_t charted = bitsOf(state.preferences.chartedDepth);
        const std::uint32_t draft = bitsOf(state.preferences.draft);
        const std::uint32_t clearance = bitsOf(state.preferences.waterClearance);
        const int calculations = w.calculationCount();

        pick(box, box->currentIndex());
        EXPECT_EQ(bitsOf(state.preferences.chartedDepth), charted);
        EXPECT_EQ(bitsOf(state.preferences.draft), draft);
        EXPECT_EQ(bitsOf(state.preferences.waterClearance), clearance);
        EXPECT_FALSE(w.debounceRunning());
        EXPECT_EQ(box->currentText(), QString::fromLatin1(c.line));
        EXPECT_EQ(box->count(), rows);
        w.activate();
        EXPECT_EQ(w.calculationCount(), calculations);

        // The next line is another value: it is taken, and calculated after the debounce.
        pick(box, box->currentIndex() + 1);
        EXPECT_TRUE(bitsOf(state.preferences.chartedDepth) != charted ||
                    bitsOf(state.preferences.draft) != draft ||
                    bitsOf(state.preferences.waterClearance) != clearance);
        EXPECT_TRUE(w.debounceRunning());
    }
}

// The sill calculator's list: a sill set in one unit on an item of another unit's list.
TEST_F(HeightLineChoiceTest, TheSillListKeepsTheHeightHeldWhenItsLineIsPicked) {
    struct Case {
        const char* what;
        float held;
        float unit;
        const char* line;
    };
    const Case cases[] = {
        {"1.10 fath in feet", chosenIn(22, kFathoms), kFeet, "  6.60  ft"},
        {"6.60 ft in fathoms", chosenIn(132, kFeet), kFathoms, "  1.10  fath"},
        {"1.05 fath in feet", chosenIn(21, kFathoms), kFeet, "  6.30  ft"},
    };
    testing::useTestPort(state, testing::TestPortKind::M2Only);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PortListRecord record;
        record.portName = "Testport";
        record.databaseName = "Zephrune";
        record.referencePortName = "Testport";
        record.referenceDatabaseName = "Zephrune";
        record.recordKind = 1;
        record.sillHeight = c.held;
        record.sillResultStyle = 1.0f;
        QFile list(portListPath(state.paths.portsFolder));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        const std::string bytes = *encodePortListRecord(record);
        list.write(bytes.data(), static_cast<qint64>(bytes.size()));
        list.close();
        state.portList.entries.front().sillHeight = c.held;
        state.preferences.heightUnitFactor = c.unit;

        SillCalculatorWindow w(state, scripted.services());
        w.startPeriod(testing::kJune21of2026);
        w.show();
        w.activate();
        auto* box = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
        auto* timer = w.findChild<QTimer*>(QStringLiteral("Timer1"));
        ASSERT_TRUE(box != nullptr && timer != nullptr);
        ASSERT_EQ(bitsOf(w.sillHeight()), bitsOf(c.held));
        ASSERT_EQ(box->currentText(), QString::fromLatin1(c.line));
        const int rows = box->count();

        pick(box, box->currentIndex());
        EXPECT_EQ(bitsOf(w.sillHeight()), bitsOf(c.held));
        EXPECT_EQ(bitsOf(state.portList.entries.front().sillHeight), bitsOf(c.held));
        EXPECT_EQ(box->currentText(), QString::fromLatin1(c.line));
        EXPECT_EQ(box->count(), rows);
        // The wait over, the crossings are still those of the height held.
        const std::vector<SillDayResult> results = w.results();
        for (int tick = 0; tick < 3 && timer->isActive(); ++tick) {
            w.timerTick();
        }
        EXPECT_EQ(bitsOf(w.sillHeight()), bitsOf(c.held));
        ASSERT_EQ(w.results().size(), results.size());
        EXPECT_EQ(w.results().front().crossings, results.front().crossings);

        // The next line is another height.
        pick(box, box->currentIndex() + 1);
        EXPECT_NE(bitsOf(w.sillHeight()), bitsOf(c.held));
    }
}

} // namespace height_line_choice
} // namespace
} // namespace zephrune
