#include "tables/tide_table_page.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "engine/calendar.h"
#include "support/shown_now.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "ui/moon_picture.h"
#include "ui/window_look.h"

#include <QFont>
#include <QFontMetricsF>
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
    auto page =
        TideTablePage::compose(state, testing::shownNow(state), testing::midnightOfDate(2024, 1, 1),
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

// The lit share of the disc in a moon cell of the rendered page: pixels of MoonLit among the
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

// What leaves the screen is never in night colours: a page composed while night vision is on
// (printed, saved as PDF or as a picture) is the day's page, its Moon cells included, pixel for
// pixel.
TEST(TideTablePage, APageComposedAtNightIsTheDaysPage) {
    AppState day;
    const auto dayPage = januaryPage(day, Language::English);
    AppState night;
    testing::useTestPort(night, testing::TestPortKind::M2Only, 0.0f);
    night.preferences.dayNightScheme = 1.0f;
    ApplyColourScheme(night.colours, 1.0f);
    applyUserColours(night.colours, night.preferences);
    TideTablePageTexts texts;
    texts.language = Language::English;
    texts.weekdayLanguage = Language::English;
    texts.fourDigitYear = true;
    const auto nightPage =
        TideTablePage::compose(night, testing::shownNow(night), testing::midnightOfDate(2024, 1, 1),
                               TideTablePageLayout::forPicture(), texts);
    ASSERT_TRUE(dayPage);
    ASSERT_TRUE(nightPage.ok());
    const QImage dayPicture = render(*dayPage);
    const QImage nightPicture = render(*nightPage.value());
    EXPECT_TRUE(nightPicture == dayPicture);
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
        EXPECT_EQ(sky, toQColor(state.colours[skyColourEntry(cell.sky)])) << c.day;
    }
    // The full moon of a January night transits under a night sky, the new moon under daylight.
    EXPECT_EQ(page->moonCells()[24].sky, SkyClass::Night);
    EXPECT_EQ(page->moonCells()[10].sky, SkyClass::SunUp);
}

// Whether any pixel of the heading band (the top p/2 of the page) outside the page's drawn width
// is dark: the heading then ran off the page.
bool headingRunsOffThePage(const QImage& image, const TideTablePage& page) {
    const TideTablePageLayout& l = page.layout();
    const int top = static_cast<int>(l.originY() / 15.0);
    const int bottom = static_cast<int>((l.originY() + l.headingBandHeight()) / 15.0);
    const int left = static_cast<int>(std::floor(l.originX() / 15.0)) - 1;
    const int right = static_cast<int>(std::ceil((l.originX() + l.drawnWidth()) / 15.0)) + 1;
    for (int y = std::max(0, top); y < bottom && y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((x < left || x > right) && qGray(image.pixel(x, y)) < 128) {
                return true;
            }
        }
    }
    return false;
}

// A long port name: the heading keeps to the page's width, a smaller size first, then on two
// lines that keep every word; a short name keeps the designed size and one line.
TEST(TideTablePage, TheHeadingOfALongPortNameStaysOnThePage) {
    struct Case {
        const char* name;
        std::size_t lines;
    };
    const Case cases[] = {
        {"Brest", 1},
        {"Port Angeles, Strait of Juan de Fuca", 1},
        {"Sinclair Inlet, Bremerton Navy Yard and the Puget Sound Naval Shipyard, WA USA", 2},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"
         "WW",
         2},
    };
    for (const Case& c : cases) {
        AppState state;
        testing::useTestPort(state, testing::TestPortKind::M2Only, 0.0f);
        ApplyColourScheme(state.colours, 0.0f);
        state.activePort.port.name = c.name;
        TideTablePageTexts texts;
        texts.fourDigitYear = true;
        const auto page = TideTablePage::compose(state, testing::shownNow(state),
                                                 testing::midnightOfDate(2027, 2, 1),
                                                 TideTablePageLayout::forPicture(), texts);
        ASSERT_TRUE(page.ok()) << c.name;
        const QImage image = render(**page);
        EXPECT_FALSE(headingRunsOffThePage(image, **page)) << c.name;
        const TableHeadingSetting set = (*page)->headingSetting(image);
        EXPECT_EQ(set.lines.size(), c.lines) << c.name;
        if (c.lines == 1) {
            EXPECT_EQ(QString::fromStdString(set.lines[0]), (*page)->headingText()) << c.name;
        } else {
            // Nothing of the heading is lost between the two lines.
            QString joined = QString::fromStdString(set.lines[0] + set.lines[1]);
            QString heading = (*page)->headingText();
            EXPECT_EQ(joined.remove(QLatin1Char(' ')), heading.remove(QLatin1Char(' '))) << c.name;
        }
        if (std::string(c.name) == "Brest") {
            EXPECT_EQ(set.points, (*page)->layout().headingFontPoints());
        }
    }
}

// The dark pixels of the page picture inside the twips rectangle `r` of the page, shrunk by two
// pixels on each side (away from the grid).
int darkPixelsIn(const QImage& image, const TideTablePage& page, const TableRect& r) {
    const TideTablePageLayout& l = page.layout();
    const int left = static_cast<int>(std::ceil((l.originX() + r.x) / 15.0)) + 2;
    const int top = static_cast<int>(std::ceil((l.originY() + r.y) / 15.0)) + 2;
    const int right = static_cast<int>((l.originX() + r.x + r.width) / 15.0) - 2;
    const int bottom = static_cast<int>((l.originY() + r.y + r.height) / 15.0) - 2;
    int dark = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            dark += qGray(image.pixel(x, y)) < 160;
        }
    }
    return dark;
}

// A port with a strong quarter-diurnal tide: M2 1.5 m and M4 1.0 m make two high waters and two
// low waters every half lunar day, about eight a day.
void useDoubleTidePort(AppState& state) {
    testing::useTestPort(state, testing::TestPortKind::M2Only, 0.0f);
    state.activePort.port.tenTable.amplitudes[8] = 1000.0f; // M4
    state.activePort.port.constituents = setFromTenTable(state.activePort.port.tenTable);
}

// A day with more high and low waters than its four slots has its number marked "*", and the
// page says once, under its left half and in its language, what the mark means and where to read
// every tide of the day. A page whose days all fit has neither.
TEST(TideTablePage, ADayWithMoreTidesThanItsRowIsMarkedAndTheMarkExplained) {
    struct Case {
        bool doubleTides;
        Language language;
        const char* noteStart;
    };
    const Case cases[] = {
        {false, Language::French, ""},
        {true, Language::French, "* Ce jour compte plus de quatre pleines et basses mers"},
        {true, Language::English, "* This day has more than four high and low waters"},
    };
    for (const Case& c : cases) {
        AppState state;
        const auto plain = januaryPage(state, c.language);
        ASSERT_TRUE(plain);
        std::shared_ptr<const TideTablePage> page = plain;
        if (c.doubleTides) {
            useDoubleTidePort(state);
            TideTablePageTexts texts;
            texts.language = c.language;
            texts.weekdayLanguage = c.language;
            auto composed = TideTablePage::compose(state, testing::shownNow(state),
                                                   testing::midnightOfDate(2024, 1, 1),
                                                   TideTablePageLayout::forPicture(), texts);
            ASSERT_TRUE(composed.ok());
            page = composed.value();
        }
        const QImage image = render(*page);
        const TideTablePageLayout& l = page->layout();
        int marked = 0;
        for (int d = 1; d <= page->month().dayCount; ++d) {
            const TideTableDay row =
                TidesOfTableDay(*page->month().events, page->month().firstDay + (d - 1), true);
            EXPECT_EQ(page->dayHasMoreTides(d), row.total > 4) << d;
            EXPECT_EQ(page->tideTextsOfDay(d).size(), static_cast<std::size_t>(row.count)) << d;
            marked += page->dayHasMoreTides(d);
            // The mark stands right of the day number's digits (centred in the day label cell,
            // bold, round(14 s) points, the font's pixels twips), in the lower half of the cell.
            QFont numberFont(QStringLiteral("Arial"));
            numberFont.setStyleHint(QFont::SansSerif);
            numberFont.setPixelSize(l.headingFontPoints() * 20);
            numberFont.setBold(true);
            const QFontMetricsF metrics(numberFont, &image);
            const QString number = QString::fromStdString(TableDayNumberText(d));
            const double digitsEnd =
                (l.widths()[0] - metrics.horizontalAdvance(number)) / 2.0 +
                metrics.horizontalAdvance(number.trimmed()) +
                (number.startsWith(QLatin1Char(' ')) ? metrics.horizontalAdvance(QLatin1Char(' '))
                                                     : 0.0);
            TableRect cell = l.cellOf(d, 0);
            cell.width -= digitsEnd + 15.0;
            cell.x += digitsEnd + 15.0;
            cell.y += cell.height * 0.5;
            cell.height *= 0.5;
            EXPECT_EQ(darkPixelsIn(image, *page, cell) > 0, page->dayHasMoreTides(d)) << d;
        }
        EXPECT_EQ(marked > 0, c.doubleTides);
        EXPECT_EQ(page->moreTidesNote().isEmpty(), !c.doubleTides);
        if (c.doubleTides) {
            EXPECT_TRUE(page->moreTidesNote().startsWith(QString::fromUtf8(c.noteStart)))
                << page->moreTidesNote().toStdString();
        }
        EXPECT_EQ(darkPixelsIn(image, *page, l.noteArea()) > 0, c.doubleTides);
    }
}

} // namespace
} // namespace zephrune
