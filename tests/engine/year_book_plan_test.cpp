#include "engine/year_book_plan.h"

#include <gtest/gtest.h>

#include <string>

namespace zephrune {
namespace {

// A plan written as text: "1/2027" a page, "turn 5/2027" the message, "." the dot.
std::string describe(const std::vector<YearBookStep>& steps) {
    std::string text;
    for (const YearBookStep& step : steps) {
        if (!text.empty()) {
            text += ' ';
        }
        switch (step.kind) {
        case YearBookStep::Kind::Page:
            text += std::to_string(step.month) + "/" + std::to_string(step.year);
            break;
        case YearBookStep::Kind::TurnSheets:
            text += "turn " + std::to_string(step.month) + "/" + std::to_string(step.year);
            break;
        case YearBookStep::Kind::Dot:
            text += ".";
            break;
        }
    }
    return text;
}

TEST(YearBookPlan, PagesComeInTheOrderOfTheRun) {
    struct Case {
        int month, year, count;
        bool duplex;
        const char* expected;
    };
    const Case cases[] = {
        // Five months from January in manual duplex: the odd months, the message naming May,
        // the even months and one "." for the back of May's sheet.
        {1, 2027, 5, true, "1/2027 3/2027 5/2027 turn 5/2027 2/2027 4/2027 ."},
        // One month: no message even in duplex.
        {6, 2027, 1, true, "6/2027"},
        // Two months from December: the message names December, then January of the next year.
        {12, 2026, 2, true, "12/2026 turn 12/2026 1/2027"},
        // Twelve from November: the recto pass crosses the year.
        {11, 2026, 12, true,
         "11/2026 1/2027 3/2027 5/2027 7/2027 9/2027 turn 9/2027 12/2026 2/2027 4/2027 6/2027 "
         "8/2027 10/2027"},
        // Single order.
        {11, 2026, 3, false, "11/2026 12/2026 1/2027"},
        // Three months in duplex: an odd count ends with the dot.
        {3, 2027, 3, true, "3/2027 5/2027 turn 5/2027 4/2027 ."},
        // Counts outside 1..12 are held inside.
        {1, 2027, 0, false, "1/2027"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(describe(PlanYearBook(c.month, c.year, c.count, c.duplex)), c.expected);
    }
    EXPECT_EQ(PlanYearBook(1, 2027, 40, false).size(), 12U);
}

TEST(YearBookPlan, SheetsOfAPageFollowThePrintableArea) {
    // A4 (11907 x 16840 twips) with 10 mm margins: s = 7/8, the page 8658.125 x 14700 twips at
    // (1624.4375, 1070) from the paper's corner.
    const TideTablePageLayout layout =
        TideTablePageLayout::fit(11907.0, 16840.0, 567.0, 567.0, 567.0, 567.0, false);
    ASSERT_DOUBLE_EQ(layout.scale(), 0.875);
    struct Case {
        PrintableArea printable;
        int sheets;
    };
    const Case cases[] = {
        {{0.0, 0.0, 11907.0, 16840.0}, 1},     // the whole paper
        {{567.0, 567.0, 10773.0, 15706.0}, 1}, // the margins themselves
        {{0.0, 0.0, 11907.0, 15770.0}, 1},     // the page bottom just inside (1070 + 14700)
        {{0.0, 0.0, 11907.0, 15000.0}, 2},     // it runs 770 twips past the bottom
        {{0.0, 0.0, 11907.0, 7000.0}, 3},      // 15770 / 7000 → 3 sheets
        {{2000.0, 0.0, 9907.0, 16840.0}, 2},   // off at the left side
        {{0.0, 0.0, 11907.0, 0.0}, 0},         // nothing printable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printable.height);
        EXPECT_EQ(SheetsForPage(layout, c.printable), c.sheets);
    }
}

TEST(YearBookPlan, APageThatDoesNotFitTakesNoSheet) {
    // 11907 - 2 x 5670 = 567 twips wide: below one eighth of 9895, s = 0.
    const TideTablePageLayout layout =
        TideTablePageLayout::fit(11907.0, 16840.0, 5670.0, 5670.0, 0.0, 0.0, false);
    ASSERT_FALSE(layout.fits());
    EXPECT_EQ(SheetsForPage(layout, {0.0, 0.0, 11907.0, 16840.0}), 0);
}

} // namespace
} // namespace zephrune
