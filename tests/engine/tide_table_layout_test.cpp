#include "engine/tide_table_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zephrune {
namespace {

constexpr double kA4Width = 11907.0;
constexpr double kA4Height = 16840.0;
constexpr double kTenMillimetres = 567.0;

TideTablePageLayout a4WithTenMillimetreMargins() {
    return TideTablePageLayout::fit(kA4Width, kA4Height, kTenMillimetres, kTenMillimetres,
                                    kTenMillimetres, kTenMillimetres, false);
}

TEST(TideTableLayout, A4WithTenMillimetreMarginsIsScaledSevenEighths) {
    const TideTablePageLayout layout = a4WithTenMillimetreMargins();
    ASSERT_TRUE(layout.fits());
    EXPECT_DOUBLE_EQ(layout.scale(), 0.875);
    const std::array<int, 7> expected = {682, 630, 748, 722, 525, 836, 372};
    EXPECT_EQ(layout.widths(), expected);
    EXPECT_DOUBLE_EQ(layout.pitch(), 840.0);
    EXPECT_EQ(layout.tideFontPoints(), 7);
    EXPECT_EQ(layout.weekdayFontPoints(), 10); // 10.5 rounds to even
    EXPECT_EQ(layout.headingFontPoints(), 12);
    EXPECT_EQ(layout.gridPenWidth(), 4);
    EXPECT_EQ(layout.halfWidth(), 682 + 630 + 748 + 722 + 525 + 836);
    EXPECT_EQ(layout.drawnWidth(), 2 * layout.halfWidth() + 372);
}

struct LayoutFitCase {
    double width, height, margin;
    bool picture;
    double scale, originX, originY;
};

TEST(TideTableLayout, PagesFitTheirTargets) {
    const LayoutFitCase cases[] = {
        {kA4Width, kA4Height, 0.0, false, 1.0, 1006.0, 20.0},                    // A4, no margins
        {kTablePictureWidth, kTablePictureHeight, 0.0, true, 1.0, 202.5, 100.0}, // the picture
        {16840.0, 23814.0, 0.0, false, 1.375, (16840.0 - 9895.0 * 1.375) / 2.0,
         (23814.0 - 16800.0 * 1.375) / 2.0}, // A3, no margins
    };
    for (const LayoutFitCase& c : cases) {
        const TideTablePageLayout layout = TideTablePageLayout::fit(
            c.width, c.height, c.margin, c.margin, c.margin, c.margin, c.picture);
        EXPECT_DOUBLE_EQ(layout.scale(), c.scale) << c.width;
        EXPECT_DOUBLE_EQ(layout.originX(), c.originX) << c.width;
        EXPECT_DOUBLE_EQ(layout.originY(), c.originY) << c.width;
    }
    EXPECT_DOUBLE_EQ(TideTablePageLayout::forPicture().originX(), 202.5);
    EXPECT_EQ(TideTablePageLayout::forPicture().gridPenWidth(), 1);
}

TEST(TideTableLayout, AnAreaBelowAnEighthOfThePageDoesNotFit) {
    const TideTablePageLayout layout = TideTablePageLayout::fit(1000.0, 16800.0, 0, 0, 0, 0, false);
    EXPECT_FALSE(layout.fits());
    EXPECT_DOUBLE_EQ(layout.scale(), 0.0);
}

TEST(TideTableLayout, GridOfFebruaryAndOfA31DayMonth) {
    const TideTablePageLayout layout = a4WithTenMillimetreMargins();
    const double p = layout.pitch();
    const double right = layout.halfWidth() + layout.widths()[6];
    for (const int days : {28, 31}) {
        const std::vector<TableLine> lines = layout.gridLines(days);
        const auto horizontalRight =
            std::count_if(lines.begin(), lines.end(),
                          [&](const TableLine& l) { return l.y1 == l.y2 && l.x1 == right; });
        const auto horizontalLeft =
            std::count_if(lines.begin(), lines.end(),
                          [](const TableLine& l) { return l.y1 == l.y2 && l.x1 == 0.0; });
        EXPECT_EQ(horizontalLeft, 16);
        EXPECT_EQ(horizontalRight, days - 14) << days; // February: 14 lines, 13 rows
        int verticalRight = 0;
        for (const TableLine& l : lines) {
            if (l.x1 == l.x2 && l.x1 >= right) {
                ++verticalRight;
                EXPECT_DOUBLE_EQ(l.y2, (days - 14.5) * p);
            } else if (l.x1 == l.x2) {
                EXPECT_DOUBLE_EQ(l.y2, 15.5 * p);
            }
        }
        EXPECT_EQ(verticalRight, 7);
    }
}

TEST(TideTableLayout, DaysGoToTheirHalfAndRow) {
    const TideTablePageLayout layout = a4WithTenMillimetreMargins();
    EXPECT_EQ(layout.halfOfDay(15), 0);
    EXPECT_EQ(layout.rowOfDay(15), 15);
    EXPECT_EQ(layout.halfOfDay(16), 1);
    EXPECT_EQ(layout.rowOfDay(16), 1);
    const TableRect moon = layout.cellOf(16, 5);
    EXPECT_DOUBLE_EQ(moon.x, layout.halfWidth() + 372 + 682 + 630 + 748 + 722 + 525);
    EXPECT_DOUBLE_EQ(moon.y, 420.0);
    EXPECT_DOUBLE_EQ(moon.width, 836.0);
    EXPECT_DOUBLE_EQ(moon.height, 840.0);
    EXPECT_DOUBLE_EQ(layout.tideTextTop(1, 2), 420.0 + 210.0 + 14.0);
}

// Metrics of a made-up font: each character 12 twips a point wide ("W" 20), lines 23 twips a
// point high. At s = 1 the page is 9,895 twips wide and its heading band 480 twips high, so one
// line of n plain characters fits at p points while 12 n p <= 9,895, and two lines fit only up to
// 10 points (2 x 230 <= 480).
double madeUpWidth(const std::string& text, int points) {
    double width = 0.0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
            continue; // one character, several bytes
        }
        width += (c == 'W' ? 20.0 : 12.0) * points;
    }
    return width;
}

double madeUpLineHeight(int points) {
    return 23.0 * points;
}

TEST(TideTableLayout, TheHeadingFitsThePageSmallerThenOnTwoLines) {
    const TideTablePageLayout page = TideTablePageLayout::forPicture();
    ASSERT_EQ(page.drawnWidth(), 9895);
    ASSERT_DOUBLE_EQ(page.headingBandHeight(), 480.0);
    const std::string zone = "FÉVRIER 2027 U.T.C.- 08HEURES 00"; // 32 characters
    // 78 characters.
    const std::string longName =
        "SINCLAIR INLET, BREMERTON NAVY YARD AND THE PUGET SOUND NAVAL SHIPYARD, WA USA";
    const std::string wide(31, 'W');
    struct Case {
        const char* what;
        std::string heading;
        int points;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"short: as designed", "BREST; " + zone, 14, {"BREST; " + zone}},
        // 59 characters: 9,912 twips at 14 points, 9,204 at 13.
        {"a size smaller",
         "PORT ANGELES, STRAIT OF JUAN DE; " + zone.substr(0, 27),
         13,
         {"PORT ANGELES, STRAIT OF JUAN DE; " + zone.substr(0, 27)}},
        // 112 characters: one line even at 8 points is 10,752 twips; the port and the month on
        // two lines at 10 points.
        {"the port, then the month", longName + "; " + zone, 10, {longName + ";", zone}},
        // The port line is 10,112 twips even at 8 points: broken at the blank that evens the
        // lines, at 9 points (at 10 the second line is 10,280 twips).
        {"evened at a blank", wide + " " + wide + "; " + zone, 9, {wide, wide + "; " + zone}},
    };
    for (const Case& c : cases) {
        const TableHeadingSetting set =
            FitTableHeading(c.heading, page, madeUpWidth, madeUpLineHeight);
        EXPECT_EQ(set.points, c.points) << c.what;
        EXPECT_EQ(set.lines, c.lines) << c.what;
        for (const std::string& line : set.lines) {
            EXPECT_LE(madeUpWidth(line, set.points), page.drawnWidth()) << c.what;
        }
        EXPECT_LE(madeUpLineHeight(set.points) * static_cast<double>(set.lines.size()),
                  set.lines.size() == 1 ? 1e9 : page.headingBandHeight())
            << c.what;
    }
}

// A name without a blank is broken between two characters; the two lines together keep every
// character of the heading, each line on the page.
TEST(TideTableLayout, AHeadingWithoutBlanksIsBrokenInsideTheName) {
    const TideTablePageLayout page = TideTablePageLayout::forPicture();
    const std::string heading = std::string(90, 'W') + "; FÉVRIER 2027 U.T.C.- 08HEURES 00";
    const TableHeadingSetting set = FitTableHeading(heading, page, madeUpWidth, madeUpLineHeight);
    ASSERT_EQ(set.lines.size(), 2u);
    EXPECT_LE(set.points, 10);
    EXPECT_EQ(set.lines[0] + set.lines[1], heading);
    for (const std::string& line : set.lines) {
        EXPECT_LE(madeUpWidth(line, set.points), page.drawnWidth());
    }
}

} // namespace
} // namespace zephrune
