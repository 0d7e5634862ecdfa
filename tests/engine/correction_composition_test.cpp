#include "engine/correction_composition.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

ForeignCorrectionSet foreignSet(float time, float offset, float ratio) {
    return {time, offset, ratio, time, offset, ratio};
}

// Corrected height of a foreign-method port: (reference height + offset) x ratio.
double corrected(double height, const ForeignCorrectionSet& c) {
    return (height + static_cast<double>(c.hwHeightOffset)) * static_cast<double>(c.hwHeightRatio);
}

// A port with +10 min, 0.1 m, 1.1 attached to a subordinate port with +30 min, 0.2 m, 0.9 is
// stored against that port's main port with +40 min, 0.2 + 0.1 / 0.9 m and 0.99; applying the
// composed set once gives the heights of applying both in turn.
TEST(CorrectionComposition, ForeignThroughForeignComposesTimesOffsetsAndRatios) {
    const CorrectionSets reference{foreignSet(30.0f, 0.2f, 0.9f), {}};
    const CorrectionSets own{foreignSet(10.0f, 0.1f, 1.1f), {}};
    auto composed = composeWithReference(PortRecordKind::ForeignSubordinate, own,
                                         PortRecordKind::ForeignSubordinate, reference);
    ASSERT_TRUE(composed.ok());
    const ForeignCorrectionSet& c = composed->foreign;
    EXPECT_EQ(c.hwTimeMinutes, 40.0f);
    EXPECT_EQ(c.lwTimeMinutes, 40.0f);
    EXPECT_NEAR(c.hwHeightOffset, 0.2 + 0.1 / 0.9, 1e-6);
    EXPECT_NEAR(c.lwHeightOffset, 0.2 + 0.1 / 0.9, 1e-6);
    EXPECT_NEAR(c.hwHeightRatio, 0.99, 1e-6);
    EXPECT_NEAR(c.lwHeightRatio, 0.99, 1e-6);
    for (const double mainHeight : {-0.5, 0.0, 1.25, 4.0, 7.9}) {
        const double inTurn = corrected(corrected(mainHeight, reference.foreign), own.foreign);
        EXPECT_NEAR(corrected(mainHeight, c), inTurn, 1e-6) << mainHeight;
    }
    // The French set describes the same correction: hours and offsets.
    EXPECT_NEAR(composed->french.hwTimeSpring, 40.0 / 60.0, 1e-7);
    EXPECT_EQ(composed->french.hwHeightNeap, c.hwHeightOffset);
}

// A main reference is neutral: the typed values come back bit for bit, so an unchanged port is
// stored as it was read.
TEST(CorrectionComposition, AMainReferenceKeepsTheOwnValuesExactly) {
    CorrectionSets own;
    own.foreign = {-75.0f, 0.13f, 1.07f, 12.0f, -0.31f, 0.97f};
    own.french = {0.5f, 0.25f, 0.1f, -0.2f, -1.5f, 0.75f, 0.33f, -0.07f};
    auto foreign = composeWithReference(PortRecordKind::ForeignSubordinate, own,
                                        PortRecordKind::Main, CorrectionSets{});
    ASSERT_TRUE(foreign.ok());
    EXPECT_EQ(foreign->foreign, own.foreign);
    auto french = composeWithReference(PortRecordKind::FrenchSubordinate, own, PortRecordKind::Main,
                                       CorrectionSets{});
    ASSERT_TRUE(french.ok());
    EXPECT_EQ(french->french, own.french);
    auto main =
        composeWithReference(PortRecordKind::Main, own, PortRecordKind::ForeignSubordinate, own);
    ASSERT_TRUE(main.ok());
    EXPECT_EQ(*main, CorrectionSets{});
}

// A French-method port on a foreign-method reference adds the reference's time differences (in
// hours) and offsets to its spring and neap values; the reference's ratios are dropped. A
// foreign-method port on a French-method reference takes the reference's mean values.
TEST(CorrectionComposition, MixedMethodsComposeThroughTheirEquivalents) {
    CorrectionSets own;
    own.french = {0.5f, 0.25f, 0.1f, -0.2f, -1.0f, 0.0f, 0.3f, 0.4f};
    const CorrectionSets reference{foreignSet(30.0f, 0.2f, 0.9f), {}};
    auto french = composeWithReference(PortRecordKind::FrenchSubordinate, own,
                                       PortRecordKind::ForeignSubordinate, reference);
    ASSERT_TRUE(french.ok());
    const FrenchCorrectionSet expected{1.0f, 0.75f, 0.3f, 0.0f, -0.5f, 0.5f, 0.5f, 0.6f};
    const float got[] = {french->french.hwTimeSpring,   french->french.hwTimeNeap,
                         french->french.hwHeightSpring, french->french.hwHeightNeap,
                         french->french.lwTimeSpring,   french->french.lwTimeNeap,
                         french->french.lwHeightSpring, french->french.lwHeightNeap};
    const float want[] = {expected.hwTimeSpring,   expected.hwTimeNeap,   expected.hwHeightSpring,
                          expected.hwHeightNeap,   expected.lwTimeSpring, expected.lwTimeNeap,
                          expected.lwHeightSpring, expected.lwHeightNeap};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-6) << i;
    }
    EXPECT_EQ(french->foreign.hwHeightRatio, 1.0f);

    CorrectionSets frenchReference;
    frenchReference.french = {0.5f, 0.3f, 0.4f, 0.2f, -0.5f, -0.3f, 0.1f, -0.1f};
    CorrectionSets foreignOwn{foreignSet(10.0f, 0.1f, 1.1f), {}};
    auto foreign = composeWithReference(PortRecordKind::ForeignSubordinate, foreignOwn,
                                        PortRecordKind::FrenchSubordinate, frenchReference);
    ASSERT_TRUE(foreign.ok());
    EXPECT_NEAR(foreign->foreign.hwTimeMinutes, 0.4 * 60.0 + 10.0, 1e-5);
    EXPECT_NEAR(foreign->foreign.hwHeightOffset, 0.3 + 0.1, 1e-6);
    EXPECT_NEAR(foreign->foreign.hwHeightRatio, 1.1, 1e-6);
    EXPECT_NEAR(foreign->foreign.lwTimeMinutes, -0.4 * 60.0 + 10.0, 1e-5);
    EXPECT_NEAR(foreign->foreign.lwHeightOffset, 0.0 + 0.1, 1e-6);
}

// A ratio of 0 would divide the offsets by 0: the composition refuses it.
TEST(CorrectionComposition, AZeroRatioIsRefusedNotDividedBy) {
    const CorrectionSets own{foreignSet(10.0f, 0.1f, 1.1f), {}};
    ForeignCorrectionSet zeroLow = foreignSet(30.0f, 0.2f, 0.9f);
    zeroLow.lwHeightRatio = 0.0f;
    auto composed =
        composeWithReference(PortRecordKind::ForeignSubordinate, own,
                             PortRecordKind::ForeignSubordinate, CorrectionSets{zeroLow, {}});
    EXPECT_EQ(composed.error(), ErrorCode::BadValue);
    EXPECT_EQ(composed.detail(), "LwHeightRatio");
    auto kind = composeWithReference(static_cast<PortRecordKind>(7), own, PortRecordKind::Main,
                                     CorrectionSets{});
    EXPECT_EQ(kind.error(), ErrorCode::BadValue);
}

// The form factor (K1 + O1) / (M2 + S2): a reference is accepted up to 0.25 included, a main port
// being saved with French-method ports attached must stay below it; without M2 and S2 the tide is
// diurnal.
TEST(CorrectionComposition, SemiDiurnalBoundaryAtAQuarter) {
    struct Case {
        double o1, k1, m2, s2;
        bool reference;
        bool saved;
    };
    const Case cases[] = {
        {40.0, 60.0, 300.0, 100.0, true, false},  // F = 0.25 exactly
        {40.0, 59.0, 300.0, 100.0, true, true},   // 0.2475
        {40.0, 61.0, 300.0, 100.0, false, false}, // 0.2525
        {0.0, 0.0, 0.0, 0.0, false, false},       // no semi-diurnal tide: F = 1
        {10.0, 5.0, 0.0, 0.0, false, false},      {0.0, 0.0, 2050.0, 0.0, true, true},
    };
    for (const Case& c : cases) {
        const double f = formFactor(c.o1, c.k1, c.m2, c.s2);
        EXPECT_EQ(isSemiDiurnal(f, SemiDiurnalLimit::ReferenceAccepted), c.reference) << f;
        EXPECT_EQ(isSemiDiurnal(f, SemiDiurnalLimit::SavedPortBelow), c.saved) << f;
    }
    ConstituentSet set;
    set.pairs[10].amplitude = 40.0f;  // O1
    set.pairs[18].amplitude = 60.0f;  // K1
    set.pairs[38].amplitude = 300.0f; // M2
    set.pairs[45].amplitude = 100.0f; // S2
    EXPECT_EQ(formFactor(set), 0.25);
}

} // namespace
} // namespace zephrune
