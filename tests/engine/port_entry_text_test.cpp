// The texts of the port form's fields and their reading back. The expected texts are worked by
// hand from the storage value and the unit: 1 ft = 0.3048 m and 1 fathom = 1.8288 m exactly
// (international yard and pound agreement, 1959).
#include "engine/port_entry_text.h"

#include <gtest/gtest.h>

#include <functional>

namespace zephrune {
namespace {

constexpr HeightUnit M = HeightUnit::Metres;
constexpr HeightUnit Ft = HeightUnit::Feet;
constexpr HeightUnit Fa = HeightUnit::Fathoms;

// The text function runs only inside the checking loop, so each row builds its text when checked.
// what names the row in a failure message.
struct TextCase {
    const char* what;
    std::function<std::string()> text;
    const char* expected;
};

TEST(PortEntryText, FieldTextsInEveryUnit) {
    // Z0 is stored in centimetres and amplitudes in millimetres. Metric texts show the whole
    // stored number, rounded half to even (1.5 and 2.5 cm both give "2"). Feet and fathoms show
    // three decimals with at least two integer digits: 150 cm / 30.48 = 4.92126 gives "04.921",
    // and -50 cm gives "-01.640", with the sign ahead of the padding. Texts overflow at 3000 cm or
    // 10000 mm in metres and at 100 ft in feet.
    const TextCase cases[] = {
        // Z0 in whole centimetres, or thousandths of a foot (350 cm = 11.4829 ft) or of a fathom
        // (350 cm = 1.91382 fath).
        {"Z0 350 cm, metres", [] { return z0EntryText(350, M); }, "350"},
        {"Z0 350 cm, feet", [] { return z0EntryText(350, Ft); }, "11.483"},
        {"Z0 350 cm, fathoms", [] { return z0EntryText(350, Fa); }, "01.914"},
        {"Z0 150 cm, feet", [] { return z0EntryText(150, Ft); }, "04.921"},
        {"Z0 3000 cm, metres", [] { return z0EntryText(3000, M); }, ">30m"},
        {"Z0 2999 cm, metres", [] { return z0EntryText(2999, M); }, "2999"},
        {"Z0 1.5 cm rounds half to even", [] { return z0EntryText(1.5f, M); }, "2"},
        {"Z0 2.5 cm rounds half to even", [] { return z0EntryText(2.5f, M); }, "2"},
        {"Z0 3047 cm, feet (99.967 ft)", [] { return z0EntryText(3047, Ft); }, "99.967"},
        {"Z0 3048 cm, feet (100 ft)", [] { return z0EntryText(3048, Ft); }, ">100"},
        {"Z0 0, feet", [] { return z0EntryText(0, Ft); }, "00.000"},
        {"Z0 100 cm, fathoms (0.54681)", [] { return z0EntryText(100, Fa); }, "00.547"},
        {"Z0 -50 cm, feet keeps its sign", [] { return z0EntryText(-50, Ft); }, "-01.640"},
        {"Z0 unset", [] { return z0EntryText(kUnsetEntry, Ft); }, "--"},
        {"amplitude 1000 mm, metres", [] { return amplitudeEntryText(1000, M); }, "1000"},
        {"amplitude 1000 mm, feet (3.28084)", [] { return amplitudeEntryText(1000, Ft); },
         "03.281"},
        {"amplitude 10000 mm, metres", [] { return amplitudeEntryText(10000, M); }, ">10m"},
        {"amplitude 9999 mm, metres", [] { return amplitudeEntryText(9999, M); }, "9999"},
        {"amplitude 30480 mm, feet (100 ft)", [] { return amplitudeEntryText(30480, Ft); }, ">100"},
        {"amplitude unset", [] { return amplitudeEntryText(kUnsetEntry, M); }, "--"},
        {"phase 123.6", [] { return phaseEntryText(123.6f); }, "124"},
        {"phase -12.4", [] { return phaseEntryText(-12.4f); }, "-12"},
        {"phase unset", [] { return phaseEntryText(kUnsetEntry); }, "--"},
        {"HW offset -0.5 m, feet (-1.6404)", [] { return heightCorrectionText(-0.5f, Ft); },
         "-1.64"},
        {"French LW height 0 m", [] { return heightCorrectionText(0, M); }, "+0.00"},
        {"offset 1.25 m, metres", [] { return heightCorrectionText(1.25f, M); }, "+1.25"},
        {"offset 10 m, metres", [] { return heightCorrectionText(10, M); }, ">9.99"},
        {"offset unset", [] { return heightCorrectionText(kUnsetEntry, M); }, "--"},
        {"multiplier 1", [] { return multiplierText(1); }, "1.00"},
        {"multiplier 0.85", [] { return multiplierText(0.85f); }, "0.85"},
        {"multiplier 12", [] { return multiplierText(12); }, ">10"},
        {"multiplier unset", [] { return multiplierText(kUnsetEntry); }, "--"},
    };
    // Phases round to whole degrees, so 123.6 gives "124". Corrections show two decimals with an
    // explicit sign ("+0.00" for zero) and overflow as ">9.99". Multipliers show two decimals and
    // overflow as ">10". kUnsetEntry shows as "--" in every kind.
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.text(), c.expected) << c.what;
    }
}

TEST(PortEntryText, TimeDifferenceTexts) {
    struct Case {
        double minutes;
        TimeOverflowStyle style;
        TimeEntryTexts expected;
    };
    // The sign goes on the hours text even when the hours are zero, so -30 is "-00" "30". A full
    // day overflows: Create shows ">23" "59" and Edit shows ">24" "00". In Edit, -1500 shows the
    // same unsigned overflow.
    const Case cases[] = {
        {-75, TimeOverflowStyle::Create, {"-01", "15"}},
        {-30, TimeOverflowStyle::Edit, {"-00", "30"}},
        {90, TimeOverflowStyle::Edit, {"+01", "30"}},
        {0, TimeOverflowStyle::Create, {"+00", "00"}},
        {1439, TimeOverflowStyle::Create, {"+23", "59"}},
        {1440, TimeOverflowStyle::Create, {">23", "59"}},
        {1440, TimeOverflowStyle::Edit, {">24", "00"}},
        {-1500, TimeOverflowStyle::Edit, {">24", "00"}},
        {kUnsetEntry, TimeOverflowStyle::Edit, {"--", "--"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timeEntryTexts(c.minutes, c.style), c.expected) << c.minutes;
    }
}

TEST(PortEntryText, TypedValuesToStorageUnits) {
    struct Case {
        const char* what;
        std::optional<double> read;
        std::optional<double> expected;
    };
    // Typed numbers are converted to storage units: amplitudes to millimetres (1 ft gives 304.8),
    // Z0 to centimetres (1 ft gives 30.48) and corrections to metres. An empty text reads as 0.
    // Placeholders, overflow texts, a lone sign, letters and a number longer than any field give
    // no value.
    const Case cases[] = {
        {"feet amplitude 01.000", readAmplitudeEntry("01.000", Ft), 304.8},
        {"feet Z0 1.000", readZ0Entry("1.000", Ft), 30.48},
        {"fathoms amplitude 1", readAmplitudeEntry("1", Fa), 1828.8},
        {"metric amplitude 1234", readAmplitudeEntry("1234", M), 1234.0},
        {"metric Z0 250", readZ0Entry("250", M), 250.0},
        {"feet correction 1.00", readHeightCorrection("1.00", Ft), 0.3048},
        {"signed correction -0.12", readHeightCorrection("-0.12", M), -0.12},
        {"comma ends the number", readEntryNumber("12,5"), 12.0},
        {"blanks around", readEntryNumber(" 1.5 "), 1.5},
        {"empty text", readEntryNumber(""), 0.0},
        {"placeholder", readEntryNumber("--"), std::nullopt},
        {"overflow text", readEntryNumber(">10"), std::nullopt},
        {"overflow text in a unit", readAmplitudeEntry(">100", Ft), std::nullopt},
        {"metric overflow", readZ0Entry(">30m", M), std::nullopt},
        {"lone sign", readEntryNumber("-"), std::nullopt},
        {"letters", readEntryNumber("abc"), std::nullopt},
        {"beyond any field", readEntryNumber("12345678901"), std::nullopt},
    };
    for (const Case& c : cases) {
        // Presence is asserted first so that the dereferences below run only when both sides hold
        // a value.
        ASSERT_EQ(c.read.has_value(), c.expected.has_value()) << c.what;
        if (c.expected) {
            // The 1e-4 tolerance absorbs the binary error of multiplying by the unit factors.
            EXPECT_NEAR(*c.read, *c.expected, 1e-4) << c.what;
        }
    }
}

TEST(PortEntryText, TimeSignsAreReadExplicitly) {
    struct Case {
        const char* hours;
        const char* minutes;
        std::optional<double> expected;
    };
    // The hours text carries the sign of the whole difference, so "-01" "15" is -75 minutes. The
    // minutes text must be a plain whole number, and a sign, decimal point or oversized number
    // there gives no value. In the hours text, a sign with no digits, a doubled sign or a letter
    // also gives none.
    const Case cases[] = {
        {"-00", "30", -30},
        {"-01", "15", -75},
        {"+01", "30", 90},
        {"+00", "00", 0},
        // No sign is a positive difference, not a subtraction of the minutes.
        {"01", "30", 90},
        {"", "15", 15},
        {"-", "15", std::nullopt},
        {"+", "", std::nullopt},
        {"--", "--", std::nullopt},
        {">23", "59", std::nullopt},
        {">24", "00", std::nullopt},
        {"x1", "00", std::nullopt},
        {"+-1", "00", std::nullopt},
        {"+01", "-5", std::nullopt},
        {"+01", "3.5", std::nullopt},
        {"+01", "99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readTimeEntryMinutes(c.hours, c.minutes), c.expected)
            << '"' << c.hours << "\" \"" << c.minutes << '"';
    }
}

TEST(PortEntryText, EveryShownTimeReadsBackAsShown) {
    // Every minute within a day on either side of zero is checked, including -59 to -1, whose
    // hours text is "-00" and whose sign must survive the zero hours.
    for (int minutes = -1439; minutes <= 1439; ++minutes) {
        const TimeEntryTexts texts = timeEntryTexts(minutes, TimeOverflowStyle::Edit);
        // ASSERT stops at the first mismatch instead of reporting every later minute.
        ASSERT_EQ(readTimeEntryMinutes(texts.hours, texts.minutes), minutes) << minutes;
    }
}

TEST(PortEntryText, ShownFormReadsBackToTheStoredValues) {
    // The amplitudes run 7, 107, ..., 907 and the phases -20, 15, ..., 295, all whole degrees.
    PortData port;
    port.tenTable.meanLevel = 412;
    for (std::size_t i = 0; i < 10; ++i) {
        port.tenTable.amplitudes[i] = static_cast<float>(100 * i + 7);
        port.tenTable.phases[i] = static_cast<float>(35 * i) - 20.0f;
    }
    port.foreign = {-75, -0.5f, 0.85f, 30, 0.25f, 1.1f};
    port.french = {1.5f, -0.5f, 0.3f, -0.2f, 0.25f, -1, 0.1f, 0};
    for (HeightUnit unit : {M, Ft, Fa}) {
        for (PortRecordKind kind : {PortRecordKind::Main, PortRecordKind::ForeignSubordinate,
                                    PortRecordKind::FrenchSubordinate}) {
            // The trace number is the unit times ten plus the kind, so one number identifies both
            // loops' values.
            SCOPED_TRACE(static_cast<int>(unit) * 10 + static_cast<int>(kind));
            const PortEntryTexts texts = portEntryTexts(port, unit, TimeOverflowStyle::Edit);
            // Collecting starts from an empty port, so any field outside the collected kind must
            // come back as its default.
            auto read = collectPortEntryTexts(texts, unit, kind, PortData{});
            ASSERT_TRUE(read.ok()) << read.detail();
            if (kind == PortRecordKind::Main) {
                // Metric texts are exact; feet and fathoms keep a thousandth of the unit.
                const double tolerance = unit == M ? 0.0 : 0.0005 * 1000 * heightUnitFactor(unit);
                EXPECT_NEAR(read->tenTable.meanLevel, 412, tolerance / 10 + 1e-3);
                for (std::size_t i = 0; i < 10; ++i) {
                    EXPECT_NEAR(read->tenTable.amplitudes[i], port.tenTable.amplitudes[i],
                                tolerance + 1e-3);
                    // Whole-degree phases survive the whole-degree text exactly.
                    EXPECT_EQ(read->tenTable.phases[i], port.tenTable.phases[i]);
                }
                EXPECT_EQ(read->foreign, ForeignCorrectionSet{});
                EXPECT_EQ(read->french, FrenchCorrectionSet{});
            } else if (kind == PortRecordKind::ForeignSubordinate) {
                // Height corrections show two decimals of the unit, so half a hundredth of the
                // unit bounds their error. Times and ratios are checked exactly or within float
                // units in the last place.
                const double height = 0.005 * heightUnitFactor(unit);
                EXPECT_EQ(read->foreign.hwTimeMinutes, -75);
                EXPECT_NEAR(read->foreign.hwHeightOffset, -0.5, height);
                EXPECT_FLOAT_EQ(read->foreign.hwHeightRatio, 0.85f);
                EXPECT_EQ(read->foreign.lwTimeMinutes, 30);
                EXPECT_NEAR(read->foreign.lwHeightOffset, 0.25, height);
                EXPECT_FLOAT_EQ(read->foreign.lwHeightRatio, 1.1f);
                EXPECT_EQ(read->french, FrenchCorrectionSet{});
                EXPECT_EQ(read->tenTable, TenConstituentTable{}); // the main port's, untouched
            } else {
                const double height = 0.005 * heightUnitFactor(unit);
                EXPECT_FLOAT_EQ(read->french.hwTimeSpring, 1.5f);
                EXPECT_FLOAT_EQ(read->french.hwTimeNeap, -0.5f);
                EXPECT_FLOAT_EQ(read->french.lwTimeSpring, 0.25f);
                EXPECT_FLOAT_EQ(read->french.lwTimeNeap, -1.0f);
                EXPECT_NEAR(read->french.hwHeightSpring, 0.3, height);
                EXPECT_NEAR(read->french.hwHeightNeap, -0.2, height);
                EXPECT_NEAR(read->french.lwHeightSpring, 0.1, height);
                EXPECT_NEAR(read->french.lwHeightNeap, 0.0, height);
                EXPECT_EQ(read->foreign, ForeignCorrectionSet{});
            }
        }
    }
}

TEST(PortEntryText, AFieldThatHoldsNoNumberIsNamed) {
    PortData port;
    port.tenTable.amplitudes[1] = 20000; // K1 shown ">10m"
    PortEntryTexts texts = portEntryTexts(port, M, TimeOverflowStyle::Create);
    // An amplitude of 20000 mm shows as ">10m", which holds no number. The collection fails, and
    // detail names the field that could not be read.
    auto read = collectPortEntryTexts(texts, M, PortRecordKind::Main, PortData{});
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.detail(), "Amplitude K1");
    // The unset texts of a subordinate port's other kind are not read.
    PortData unset;
    unset.foreign = {kUnsetEntry, kUnsetEntry, kUnsetEntry, kUnsetEntry, kUnsetEntry, kUnsetEntry};
    unset.french.hwTimeSpring = 2.0f;
    texts = portEntryTexts(unset, M, TimeOverflowStyle::Create);
    EXPECT_TRUE(
        collectPortEntryTexts(texts, M, PortRecordKind::FrenchSubordinate, PortData{}).ok());
    // Collected as foreign, the same texts fail on their "--" fields, and detail names HwTime.
    EXPECT_EQ(
        collectPortEntryTexts(texts, M, PortRecordKind::ForeignSubordinate, PortData{}).detail(),
        "HwTime");
}

TEST(PortEntryText, PositionListsAndReliability) {
    struct Case {
        float degrees;
        std::optional<PositionIndexes> expected;
    };
    // A position splits into whole degrees, minutes rounded to the nearest, and a flag set to 1
    // for negative values: -12.5 gives 12, 30, 1. 61.002 / 60 degrees is 1 degree 1.002 minutes
    // and gives 1, 1, 0. An unset position gives no indexes.
    const Case cases[] = {
        {-12.5f, PositionIndexes{12, 30, 1}},
        {-3.25f, PositionIndexes{3, 15, 1}},
        {180.0f, PositionIndexes{180, 0, 0}},
        {48.383f, PositionIndexes{48, 23, 0}}, // 48 deg 22.98 min
        {61.002f / 60.0f, PositionIndexes{1, 1, 0}},
        {kUnsetEntry, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(positionIndexes(c.degrees), c.expected) << c.degrees;
    }
    // Joining the indexes back applies the flag as a minus sign.
    EXPECT_FLOAT_EQ(positionFromIndexes({12, 30, 1}), -12.5f);
    // Degree items lose two leading blanks per extra digit (five, three, then one), and minute
    // items do the same (three, then one).
    EXPECT_EQ(degreeItemText(5), "     5\xC2\xB0");
    EXPECT_EQ(degreeItemText(45), "   45\xC2\xB0");
    EXPECT_EQ(degreeItemText(180), " 180\xC2\xB0");
    EXPECT_EQ(minuteItemText(5), "   5'");
    EXPECT_EQ(minuteItemText(45), " 45'");
    // The reliability list index is the stored reliability plus one, so -1 is item 0.
    // kReliabilityUnset has no item, and index -1, for no selection, maps back to
    // kReliabilityUnset.
    EXPECT_EQ(reliabilityEntry(-1), 0);
    EXPECT_EQ(reliabilityEntry(4), 5);
    EXPECT_EQ(reliabilityEntry(kReliabilityUnset), std::nullopt);
    EXPECT_EQ(reliabilityOfEntry(0), -1);
    EXPECT_EQ(reliabilityOfEntry(5), 4);
    EXPECT_EQ(reliabilityOfEntry(-1), kReliabilityUnset);
}

} // namespace
} // namespace zephrune
