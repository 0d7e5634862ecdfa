// The sill height across the units: set in one unit and shown in another, a scroll-bar step
// between two entries of the list, and a round trip of the units, each crossing checked against
// the tide computed minute by minute.
#include "calculators/export_options_dialogs.h"
#include "calculators/sill_window_fixture.h"
#include "data/port_database.h"
#include "data/port_records.h"
#include "engine/height_table.h"
#include "support/export_choice.h"
#include "support/unit_trip.h"

#include <QComboBox>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace zephrune {
namespace {

// Each crossing is the first minute on the new side of `height` (metres) at the active port: the
// height of its minute at or above `height` and that of the minute before below it when it rises,
// the other way round when it falls.
void expectCrossingsOf(const AppState& state, const std::vector<SillCrossing>& crossings,
                       float height) {
    const DaySamplingInputs inputs = activePortSamplingInputs(state);
    for (const SillCrossing& crossing : crossings) {
        const float at = *ComputeHeightAtInstant(inputs, crossing.instant);
        const float before = *ComputeHeightAtInstant(inputs, crossing.instant - testing::kMinute);
        EXPECT_EQ(at >= height, crossing.rising) << crossing.instant;
        EXPECT_EQ(before >= height, !crossing.rising) << crossing.instant;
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
        SillCalculatorWindow& w = open(testing::midnightOfDate(2026, 6, 21));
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
        ASSERT_GE(w.results().front().crossings.size(), 3u);
        expectCrossingsOf(state, w.results().front().crossings, c.shownMetres);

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
        SillCalculatorWindow& w = openInUnit(c.unit);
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

        ASSERT_GE(w.results().front().crossings.size(), 3u);
        expectCrossingsOf(state, w.results().front().crossings, shown);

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
        SillCalculatorWindow& w = openInUnit(c.unit);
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
        expectCrossingsOf(state, crossings, c.metres);

        for (const float unit : testing::unitRoundTrip(c.unit)) {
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

} // namespace
} // namespace zephrune
