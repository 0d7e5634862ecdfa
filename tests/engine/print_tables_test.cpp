#include "engine/print_tables.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// The rows' sizes are those of their names, which follow the published sheet sizes: ISO 216 for
// A3 (297 x 420 mm), A4 (210 x 297), A5 (148 x 210) and B4 (250 x 353); US Letter 8 1/2 x 11 in
// (21.59 x 27.94 cm), Legal 8 1/2 x 14 in (35.56 cm), Tabloid 11 x 17 in (43.18 cm), Statement
// 5 1/2 x 8 1/2 in (13.97 cm), Folio 8 1/2 x 13 in (33.02 cm); the US standard fanfold
// 14 7/8 x 11 in (37.78 x 27.94 cm) and the German standard fanfold 8 1/2 x 12 in (30.48 cm).
// The codes are the standard printer paper-size codes (DMPAPER_LETTER 1 ... DMPAPER_A4 9,
// DMPAPER_A5 11, DMPAPER_FANFOLD_US 39, DMPAPER_FANFOLD_STD_GERMAN 40). Twips worked out by hand:
// cm x 567, halves to even.
TEST(PaperSizeTable, EachRowHasItsCodeAndThePageOfItsName) {
    struct Row {
        const char* name;
        int code;
        int widthTwips;
        int heightTwips;
    };
    const Row rows[] = {
        {"Lettre US (21,59 x 27,94 cm)", 1, 12242, 15842},
        {"Petite lettre US (21,59 x 27,94 cm)", 2, 12242, 15842},
        {"Tabloïd US (27,94 x 43,18 cm)", 3, 15842, 24483},
        {"Ledger US (43,18 x 27,94 cm)", 4, 24483, 15842},
        {"Légal US (21,59 x 35,56 cm)", 5, 12242, 20163},
        {"Statement US (13,97 x 21,59 cm)", 6, 7921, 12242},
        {"Executive US (19,05 x 25,04 cm)", 7, 10801, 14198},
        {"A3 (29,7 x 42 cm)", 8, 16840, 23814},
        {"A4 (21 x 29,7 cm)", 9, 11907, 16840},
        {"A5 (14,8 x 21 cm)", 11, 8392, 11907},
        {"B4 (25 x 35,3 cm)", 12, 14175, 20015},
        {"B5 (17,65 x 25 cm)", 13, 10008, 14175},
        {"Folio US (21,59 x 33,02 cm)", 14, 12242, 18722},
        {"Quarto US (21,5 x 27,5 cm)", 15, 12190, 15592},
        {"25,4 x 35,56 cm", 16, 14402, 20163},
        {"27,94 x 43,18 cm", 17, 15842, 24483},
        {"Note US (21,59 x 27,94 cm)", 18, 12242, 15842},
        {"Fanfold US (37,78 x 27,94 cm)", 39, 21421, 15842},
        {"Fanfold German (21,59 x 30,48 cm)", 40, 12242, 17282},
    };
    const auto table = paperSizeTable();
    ASSERT_EQ(table.size(), std::size(rows));
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(table[i].name, rows[i].name);
        EXPECT_EQ(table[i].code, rows[i].code);
        EXPECT_EQ(pageTwipsOf(table[i]), (PageTwips{rows[i].widthTwips, rows[i].heightTwips}));
        EXPECT_EQ(paperRowOfCode(rows[i].code), i);
    }
    EXPECT_FALSE(paperRowOfCode(10).has_value()); // code 10 has no row
    EXPECT_FALSE(paperRowOfCode(0).has_value());
    EXPECT_FALSE(paperRowOfCode(41).has_value());
}

TEST(PaperSizeTable, CentimetresToTwipsRoundHalvesToEven) {
    EXPECT_EQ(twipsOfCentimetres(21.0), 11907);
    EXPECT_EQ(twipsOfCentimetres(29.7), 16840); // 16839.9
    EXPECT_EQ(twipsOfCentimetres(0.5), 284);    // 283.5 -> 284 (even)
    EXPECT_EQ(twipsOfCentimetres(2.5), 1418);   // 1417.5 -> 1418 (even)
    EXPECT_EQ(twipsOfCentimetres(1.5), 850);    // 850.5 -> 850 (even)
}

TEST(PrintQualityTable, RowsCodesAndResolutions) {
    const auto table = printQualityTable();
    ASSERT_EQ(table.size(), 4U);
    const int codes[] = {-4, -3, -2, -1};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(table[i].code, codes[i]);
        EXPECT_EQ(qualityRowOfCode(codes[i]), i);
    }
    EXPECT_STREQ(table[0].french, "Haute résolution");
    EXPECT_STREQ(table[3].english, "Draft resolution");
    EXPECT_FALSE(qualityRowOfCode(0).has_value());
    EXPECT_FALSE(qualityRowOfCode(600).has_value());
    struct Case {
        int dpi;
        int code;
    };
    for (const Case c : {Case{1200, -4}, Case{600, -4}, Case{599, -3}, Case{300, -3}, Case{150, -2},
                         Case{149, -1}, Case{72, -1}, Case{0, -1}, Case{-3, -1}}) {
        EXPECT_EQ(qualityCodeOfResolution(c.dpi), c.code) << c.dpi;
    }
}

TEST(MarginText, FieldsAreHeldToZeroToFiftyMillimetres) {
    struct Case {
        const char* typed;
        const char* shown;
        double value;
    };
    const Case cases[] = {
        {"7", "07 mm", 7},      {"75", "50 mm", 50}, {"50", "50 mm", 50}, {"12 mm", "12 mm", 12},
        {"12,5", "12 mm", 12},  {"7.5", "08 mm", 8}, {"0", "00 mm", 0},   {"", "00 mm", 0},
        {"abc", "00 mm", 0},    {"-5", "00 mm", 0},  {"  9", "09 mm", 9}, {"1e9", "50 mm", 50},
        {"49.49", "49 mm", 49},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampMarginText(c.typed), (MarginText{c.shown, c.value})) << c.typed;
    }
}

TEST(MarginText, TwipsAndMillimetres) {
    EXPECT_NEAR(millimetresOfTwips(283.5F), 5.0, 1e-9);
    EXPECT_EQ(clampMarginText("5.000000000001").text, "05 mm");
    EXPECT_EQ(twipsOfMillimetres(50), 2835.0F);
    EXPECT_EQ(twipsOfMillimetres(10), 567.0F);
    EXPECT_TRUE(marginsInRange({0.0F, 2835.0F, 1.0F, 2.0F}));
    EXPECT_FALSE(marginsInRange({0.0F, 2835.1F, 1.0F, 2.0F}));
}

// Worked by hand: A4 (11907 x 16840) in a 3000 x 3000 picture is bound by its height,
// s = 0.8 x 3000 / 16840 = 0.142518, x0 = (3000 - 1696.96) / 2 = 651.52 -> 652, y0 = 300; a
// Ledger sheet (24483 x 15842) in 4000 x 2000 is bound by its height too, s = 0.8 x 2000 / 15842
// = 0.100997, x0 = 763.64 -> 764, y0 = 200; a square page in a square picture by its width.
TEST(SheetSketch, TheSheetFillsEightyPercentOfItsTighterDirection) {
    struct Case {
        double w, h, pw, ph, scale, left, top;
    };
    const Case cases[] = {
        {11907, 16840, 3000, 3000, 0.8 * 3000 / 16840, 652, 300},
        {24483, 15842, 4000, 2000, 0.8 * 2000 / 15842, 764, 200},
        {10000, 10000, 2000, 2000, 0.16, 200, 200},
        {0, 16840, 3000, 3000, 0.0, 1500, 1500},
    };
    for (const Case& c : cases) {
        const SketchGeometry g = sketchGeometryOf(c.w, c.h, c.pw, c.ph);
        EXPECT_DOUBLE_EQ(g.scale, c.scale) << c.w;
        EXPECT_EQ(g.left, c.left) << c.w;
        EXPECT_EQ(g.top, c.top) << c.w;
    }
}

} // namespace
} // namespace zephrune
