/*
 * Checks the fixed table of 116 tidal constituent definitions, reading it only, with no state
 * shared between tests. It checks row order and species blocks, the range of every argument
 * multiplier, and the rows that hold the ten constituents of the simplified method. It also counts
 * the constant phase values and the nonzero solar-perigee multipliers, compares a few rows field
 * by field, and checks which nodal factor and angle functions the rows name.
 */
#include "engine/constituents.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// Each row's index must equal its position, and species must never decrease, so each species is
// one unbroken block.
TEST(ConstituentDefinitions, RowsAreInIndexOrderWithContiguousSpeciesBlocks) {
    ASSERT_EQ(ConstituentDefinitions.size(), 116u);
    std::map<int, int> rowsPerSpecies;
    int previousSpecies = 0;
    for (int i = 0; i < 116; ++i) {
        const ConstituentDefinition& row = ConstituentDefinitions[i];
        EXPECT_EQ(row.index, i);
        EXPECT_GE(row.species, previousSpecies) << row.name;
        previousSpecies = row.species;
        ++rowsPerSpecies[row.species];
        // The four multipliers of every row must lie in -11..10; the lower bound is reached by
        // 4MN10's moon multiplier, checked in SampleRows.
        for (int m : {row.moonMultiplier, row.sunMultiplier, row.perigeeMultiplier,
                      row.solarPerigeeMultiplier}) {
            EXPECT_GE(m, -11) << row.name;
            EXPECT_LE(m, 10) << row.name;
        }
    }
    // Species 5, 7 and 9 have no rows, and the counts add up to the full table: 6 + 18 + 28 + 8 +
    // 19 + 22 + 9 + 6 = 116.
    const std::map<int, int> expected = {{0, 6},  {1, 18}, {2, 28}, {3, 8},
                                         {4, 19}, {6, 22}, {8, 9},  {10, 6}};
    EXPECT_EQ(rowsPerSpecies, expected);
    EXPECT_EQ(ConstituentDefinitions[0].name, "Sa");
    EXPECT_EQ(ConstituentDefinitions[115].name, "3M2S10");
}

TEST(ConstituentDefinitions, TheTenConstituentsOfTheSimplifiedMethod) {
    const std::vector<std::string> names = {"Sa", "K1", "O1",  "Q1", "M2",
                                            "N2", "S2", "MN4", "M4", "MS4"};
    // Slot i of the ten-constituent table reads row positions[i], so amplitudes[4], which the
    // other tests fill as M2, is row 38.
    const std::vector<int> positions = {0, 18, 10, 8, 38, 33, 45, 64, 67, 73};
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(ConstituentDefinitions[positions[i]].name, names[i]);
        EXPECT_EQ(kTenConstituentPositions[i], positions[i]);
    }
}

TEST(ConstituentDefinitions, ConstantsAndSolarPerigeeMultipliers) {
    std::map<int, int> constants;
    std::map<std::string, int> p1;
    for (const ConstituentDefinition& row : ConstituentDefinitions) {
        ++constants[row.constantDegrees];
        // Only nonzero solar-perigee multipliers are recorded; the expected map below holds eight
        // rows, each with +1 or -1.
        if (row.solarPerigeeMultiplier != 0) {
            p1[std::string(row.name)] = row.solarPerigeeMultiplier;
        }
    }
    // The four constant values cover every row, since 87 + 11 + 10 + 8 = 116.
    EXPECT_EQ(constants, (std::map<int, int>{{0, 87}, {90, 11}, {-90, 10}, {180, 8}}));
    const std::map<std::string, int> expectedP1 = {{"Pi1", 1},     {"Psi1", -1}, {"M(SK)2", 1},
                                                   {"M(KS)2", -1}, {"T2", 1},    {"R2", -1},
                                                   {"MT4", 1},     {"2MT6", 1}};
    EXPECT_EQ(p1, expectedP1);
}

// A few rows in full, from the reference table: argument multipliers, constant, nodal pair.
TEST(ConstituentDefinitions, SampleRows) {
    // The columns s, h, p and p1 are compared with the moon, sun, perigee and solar-perigee
    // multipliers, in that order.
    struct Row {
        int index;
        const char* name;
        int species, s, h, p, p1, constant;
        NodalFunction factor;
        NodalFunction angle;
    };
    const Row rows[] = {
        {13, "M1", 1, -1, 1, 1, 0, 90, NodalFactorM1, NodalAngleM1},
        {23, "OO1", 1, 2, 1, 0, 0, 90, NodalFactorK2O1, NodalAngleK2MinusO1},
        {36, "Gamma2", 2, -2, 0, 2, 0, 180, NodalFactorPerigee147, NodalAnglePerigee147},
        {42, "L2", 2, -1, 2, -1, 0, 180, NodalFactorL2, NodalAngleL2},
        {53, "M3", 3, -3, 3, 0, 0, 180, NodalFactorM2Pow3Half, NodalAngleMinus321SinN},
        {110, "4MN10", 10, -11, 10, 1, 0, 0, NodalFactorM2Pow5, NodalAngleM2Times5},
    };
    for (const Row& r : rows) {
        const ConstituentDefinition& d = ConstituentDefinitions[r.index];
        EXPECT_EQ(d.name, r.name);
        EXPECT_EQ(d.species, r.species) << r.name;
        EXPECT_EQ(d.moonMultiplier, r.s) << r.name;
        EXPECT_EQ(d.sunMultiplier, r.h) << r.name;
        EXPECT_EQ(d.perigeeMultiplier, r.p) << r.name;
        EXPECT_EQ(d.solarPerigeeMultiplier, r.p1) << r.name;
        EXPECT_EQ(d.constantDegrees, r.constant) << r.name;
        EXPECT_EQ(d.nodalFactor, r.factor) << r.name;
        EXPECT_EQ(d.nodalAngle, r.angle) << r.name;
    }
}

TEST(ConstituentDefinitions, NodalFunctionsUsed) {
    std::set<std::string> constantPair;
    std::set<std::string> factorWithoutAngle;
    std::set<NodalFunction> factors;
    std::set<NodalFunction> angles;
    for (const ConstituentDefinition& row : ConstituentDefinitions) {
        factors.insert(row.nodalFactor);
        angles.insert(row.nodalAngle);
        // A row whose nodal angle is zero goes to the constant pairs when its factor is also one,
        // and otherwise to the rows that carry a factor without an angle.
        if (row.nodalAngle == NodalAngleZero) {
            (row.nodalFactor == NodalFactorOne ? constantPair : factorWithoutAngle)
                .insert(std::string(row.name));
        }
    }
    EXPECT_EQ(constantPair, (std::set<std::string>{"Sa", "SSa", "Pi1", "P1", "S1", "Psi1", "T2",
                                                   "S2", "R2", "SP3", "S3", "S4"}));
    EXPECT_EQ(factorWithoutAngle, (std::set<std::string>{"MSM", "MM", "MSN2", "2SNM4"}));
    // Every one of the 25 factor and 29 angle functions is named by at least one row.
    EXPECT_EQ(factors.size(), 25u);
    EXPECT_EQ(angles.size(), 29u);
}

} // namespace
} // namespace zephrune
