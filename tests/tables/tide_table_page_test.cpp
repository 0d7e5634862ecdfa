#include "tables/tide_table_page.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "engine/calendar.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "ui/window_look.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace zephrune {
namespace {

std::shared_ptr<const TideTablePage> januaryPage(AppState& state, Language language) {
    testing::useTestPort(state, testing::TestPortKind::M2Only, 0.0f);
    ApplyColourScheme(state.colours, 0.0f);
    TideTablePageTexts texts;
    texts.language = language;
    texts.weekdayLanguage = language;
    texts.fourDigitYear = true;
    auto page = TideTablePage::compose(state, testing::midnightOfDate(2024, 1, 1),
                                       TideTablePageLayout::forPicture(), texts);
    EXPECT_TRUE(page.ok());
    return page.ok() ? page.value() : nullptr;
}

// The page picture at 96 dpi: 15 twips to a pixel.
QImage render(const TideTablePage& page) {
    QImage image(kTablePictureWidth / 15 + 1, kTablePictureHeight / 15 + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    page.paint(painter);
    return image;
}

TEST(TideTablePage, ComposesTheMonthWithItsHeadingAndFileName) {
    AppState state;
    const auto page = januaryPage(state, Language::French);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->month().dayCount, 31);
    EXPECT_EQ(page->moonCells().size(), 31u);
    EXPECT_EQ(page->headingText(), QStringLiteral("TESTPORT; JANVIER 2024 U.T.C.+ 00Heures 00"));
    EXPECT_EQ(page->fileBaseName().size(), 118);
    EXPECT_TRUE(
        page->fileBaseName().startsWith(QStringLiteral("2024 01 U.T.C.+ 00Heures 00 Testport")));
    EXPECT_TRUE(page->lastDayHasTides());
}

// The lit share of the disc in a moon cell of the rendered page: pixels of colour 62 among the
// pixels well inside the disc.
double litShare(const QImage& image, const TideTablePage& page, int day, QColor* sky) {
    const TideTablePageLayout& l = page.layout();
    const TableRect cell = l.cellOf(day, 5);
    const double x = (l.originX() + cell.x) / 15.0;
    const double y = (l.originY() + cell.y) / 15.0;
    const double w = cell.width / 15.0;
    const double h = cell.height / 15.0;
    const double cx = x + w / 2.0;
    const double cy = y + h / 2.0;
    const double radius = h / 2.2;
    *sky = image.pixelColor(static_cast<int>(x + 3), static_cast<int>(y + 3));
    int inside = 0;
    int lit = 0;
    for (int py = static_cast<int>(cy - radius); py <= static_cast<int>(cy + radius); ++py) {
        for (int px = static_cast<int>(cx - radius); px <= static_cast<int>(cx + radius); ++px) {
            if (std::hypot(px + 0.5 - cx, py + 0.5 - cy) > radius * 0.85) {
                continue;
            }
            ++inside;
            const QColor c = image.pixelColor(px, py);
            if (c.red() > 100 && c.green() > 100 && c.blue() < 80) {
                ++lit;
            }
        }
    }
    return inside == 0 ? -1.0 : static_cast<double>(lit) / inside;
}

TEST(TideTablePage, MoonCellsShowTheSkyAndTheLitShare) {
    AppState state;
    const auto page = januaryPage(state, Language::English);
    ASSERT_TRUE(page);
    const QImage image = render(*page);
    // New moon on the 11th, first quarter on the 18th, full moon on the 25th (USNO, January 2024).
    struct Case {
        int day;
        double share;
    };
    for (const Case c : {Case{11, 0.0}, Case{18, 0.5}, Case{25, 1.0}}) {
        const MoonCell& cell = page->moonCells()[static_cast<std::size_t>(c.day - 1)];
        EXPECT_NEAR(cell.illuminatedFraction, c.share, 0.1) << c.day;
        QColor sky;
        const double share = litShare(image, *page, c.day, &sky);
        EXPECT_NEAR(share, cell.illuminatedFraction, 0.08) << c.day;
        EXPECT_EQ(sky, toQColor(state.colours[cell.skyEntry])) << c.day;
    }
    // The full moon of a January night transits under a night sky, the new moon under daylight.
    EXPECT_EQ(page->moonCells()[24].skyEntry, 26);
    EXPECT_EQ(page->moonCells()[10].skyEntry, 21);
}

} // namespace
} // namespace zephrune
