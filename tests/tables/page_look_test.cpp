// The month page as it looks, the picture written to files and the printed page, compared with the
// same page whose Moon cells are drawn chord by chord (tests/support/moon_chords.h).
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "engine/calendar.h"
#include "platform/pdf_printer_backend.h"
#include "platform/scripted_message_service.h"
#include "support/moon_chords.h"
#include "support/picture_difference.h"
#include "support/poppler.h"
#include "support/shown_now.h"
#include "support/test_ports.h"
#include "tables/month_page_printer.h"
#include "tables/table_picture_window.h"
#include "tables/tide_table_page.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

constexpr double kMarginTwips = 567.0; // 10 mm
constexpr int kPrintedDpi = 600;

double januaryFirst2024() {
    CalendarState date;
    date.DateYear = 2024;
    date.DateMonth = 1;
    date.DateDay = 1;
    return DateToJulianDay(date);
}

// January 2024 of the test port (new moon on the 11th, first quarter on the 18th, full moon on
// the 25th: every phase), in French, day colours.
class TideTablePageLook : public ::testing::Test {
protected:
    void SetUp() override {
        testing::useTestPort(state, testing::TestPortKind::M2Only, 0.0f);
        ApplyColourScheme(state.colours, 0.0f);
        setup.pageSize = QPageSize(QPageSize::A4);
        setup.resolution = kPrintedDpi;
        setup.marginsTwips = QMarginsF(kMarginTwips, kMarginTwips, kMarginTwips, kMarginTwips);
    }

    std::shared_ptr<const TideTablePage> compose(double day, const TideTablePageLayout& layout,
                                                 bool fourDigitYear) {
        TideTablePageTexts texts;
        texts.fourDigitYear = fourDigitYear;
        auto page = TideTablePage::compose(state, testing::shownNow(state), day, layout, texts);
        EXPECT_TRUE(page.ok());
        return page.ok() ? page.value() : nullptr;
    }
    std::shared_ptr<const TideTablePage> pictureMonth(double day) {
        return compose(day, TideTablePageLayout::forPicture(), true);
    }

    // The page printed as the year book prints it: the PDF file.
    QString printed(const QString& folder) {
        PdfPrinterBackend pdf(folder);
        ScriptedMessageService messages;
        MonthPagePrinter printer(state, pdf, messages);
        EXPECT_EQ(printer.printMonth(januaryFirst2024(), setup, TideTablePageTexts(), 610),
                  PagePrintOutcome::Sent);
        return pdf.writtenFiles().isEmpty() ? QString() : pdf.writtenFiles().constFirst();
    }
    // The same page printed on the same paper with its Moon cells drawn chord by chord.
    QString printedByChords(const QString& folder) {
        const QSizeF paper = setup.pageSize.size(QPageSize::Millimeter) * (1440.0 / 25.4);
        const auto page = compose(
            januaryFirst2024(),
            MonthPagePrinter::layoutFor(QRectF(QPointF(0.0, 0.0), paper), setup.marginsTwips),
            false);
        PdfPrinterBackend pdf(folder);
        PrintJobSettings settings;
        settings.pageSize = setup.pageSize;
        settings.resolution = kPrintedDpi;
        settings.documentName = QStringLiteral("chords");
        PrintJobStart start = pdf.beginJob(settings);
        if (!page || !start.job) {
            ADD_FAILURE() << "no job";
            return {};
        }
        page->paint(start.job->painter(), testing::paintMoonByChords);
        EXPECT_TRUE(start.job->end());
        return pdf.writtenFiles().isEmpty() ? QString() : pdf.writtenFiles().constFirst();
    }

    AppState state;
    PagePrintSetup setup;
};

// The PDF page as poppler paints it at 100 dpi (an independent reader of the printed file).
QImage rasterised(const QString& pdf, const QString& folder) {
    const QString stem = QDir(folder).filePath(QFileInfo(pdf).completeBaseName());
    testing::runPoppler(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                         QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The tolerance: away from the edges of the reference, where nothing is antialiased, the page is
// the same within 8 of 255 in every channel; on its edges (texts, lines, the Moon's disc and lit
// part), at most 2 % of the pixels differ, as one pixel of an edge shaded by antialiasing on one
// side and not the other does. The Moon's lit part drawn as one shape shades its edge pixels
// where the chords, overlapping there, made them solid: about 1.2 % of the edge pixels of these
// pages. A text or a line moved by one pixel, or a lit part of another size or direction, breaks
// one of the two bounds.
void expectTheLookOf(const QImage& page, const QImage& reference) {
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(page.size(), reference.size());
    const testing::PictureDifference d = testing::pictureDifference(page, reference);
    EXPECT_LE(d.largestElsewhere, 8);
    EXPECT_LE(d.differingOnEdge, d.edgePixels / 50)
        << d.differingOnEdge << " of " << d.edgePixels << " edge pixels differ";
}

TEST_F(TideTablePageLook, ThePicturePageLooksAsWithTheMoonDrawnChordByChord) {
    const auto page = pictureMonth(januaryFirst2024());
    ASSERT_TRUE(page);
    const QImage picture = TablePictureWindow::renderPicture(*page);
    QImage reference(picture.size(), QImage::Format_RGB32);
    reference.setDotsPerMeterX(picture.dotsPerMeterX());
    reference.setDotsPerMeterY(picture.dotsPerMeterY());
    reference.fill(Qt::white);
    QPainter painter(&reference);
    page->paint(painter, testing::paintMoonByChords);
    painter.end();
    expectTheLookOf(picture.convertToFormat(QImage::Format_RGB32), reference);
}

TEST_F(TideTablePageLook, ThePrintedPageLooksAsWithTheMoonDrawnChordByChordInAFarSmallerFile) {
    if (!testing::popplerInstalled()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    QTemporaryDir folder;
    QTemporaryDir chordsFolder;
    const QString pdf = printed(folder.path());
    const QString chords = printedByChords(chordsFolder.path());
    ASSERT_FALSE(pdf.isEmpty());
    ASSERT_FALSE(chords.isEmpty());
    // The chords made the month's PDF 1.8 MB, the two shapes a cell 25 kB, fonts and text
    // included.
    RecordProperty("pdf_bytes", static_cast<int>(QFileInfo(pdf).size()));
    RecordProperty("pdf_bytes_by_chords", static_cast<int>(QFileInfo(chords).size()));
    EXPECT_LT(QFileInfo(pdf).size() * 20, QFileInfo(chords).size());
    expectTheLookOf(rasterised(pdf, folder.path()), rasterised(chords, chordsFolder.path()));
}

// A run of months draws each page into the same picture: its memory is kept, and nothing of the
// month before shows through.
TEST_F(TideTablePageLook, APictureDrawnAgainHoldsOnlyItsNewMonth) {
    const auto february = pictureMonth(januaryFirst2024() + 31.0);
    const auto january = pictureMonth(januaryFirst2024());
    ASSERT_TRUE(february && january);
    QImage picture;
    TablePictureWindow::renderPicture(*february, picture);
    const uchar* memory = picture.constBits();
    TablePictureWindow::renderPicture(*january, picture);
    EXPECT_EQ(picture.constBits(), memory);
    EXPECT_TRUE(picture == TablePictureWindow::renderPicture(*january));
}

} // namespace
} // namespace zephrune
