// The month page as it looks: the picture written to files and the printed page, compared with
// pictures of the same pages kept under tests/data/tide_table_pages (its README tells how they
// were made).
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "engine/calendar.h"
#include "platform/pdf_printer_backend.h"
#include "platform/scripted_message_service.h"
#include "support/picture_difference.h"
#include "support/poppler.h"
#include "support/test_ports.h"
#include "tables/month_page_printer.h"
#include "tables/table_picture_window.h"
#include "tables/tide_table_page.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

constexpr double kTenMillimetres = 567.0;

QString referencePath(const QString& name) {
    return QDir(QStringLiteral(ZEPHRUNE_TEST_DATA_DIR "/tide_table_pages")).filePath(name);
}

// Where to write the pages drawn now instead of comparing them (to make new references).
QString referenceOutput() {
    return QString::fromLocal8Bit(qgetenv("ZEPHRUNE_WRITE_PAGE_REFERENCES"));
}

double januaryFirst2024() {
    CalendarState date;
    date.DateYear = 2024;
    date.DateMonth = 1;
    date.DateDay = 1;
    return DateToJulianDay(date);
}

void useJanuaryPort(AppState& state) {
    testing::useTestPort(state, testing::TestPortKind::M2Only, 0.0f);
    ApplyColourScheme(state.colours, 0.0f);
}

// The picture page of the month holding `day` in French, as the picture window draws it.
std::shared_ptr<const TideTablePage> pictureMonth(AppState& state, double day) {
    useJanuaryPort(state);
    TideTablePageTexts texts;
    texts.fourDigitYear = true;
    auto page = TideTablePage::compose(state, day, TideTablePageLayout::forPicture(), texts);
    EXPECT_TRUE(page.ok());
    return page.ok() ? page.value() : nullptr;
}

// The picture page of January 2024 in French, as the picture window saves it.
QImage picturePage(AppState& state) {
    const auto page = pictureMonth(state, januaryFirst2024());
    return page ? TablePictureWindow::renderPicture(*page) : QImage();
}

// January 2024 printed in French on A4 inside 10 mm margins at 600 dpi: the PDF file.
QString printedPage(AppState& state, const QString& folder) {
    useJanuaryPort(state);
    PdfPrinterBackend pdf(folder);
    ScriptedMessageService messages;
    MonthPagePrinter printer(state, pdf, messages);
    PagePrintSetup setup;
    setup.pageSize = QPageSize(QPageSize::A4);
    setup.resolution = 600;
    setup.marginsTwips =
        QMarginsF(kTenMillimetres, kTenMillimetres, kTenMillimetres, kTenMillimetres);
    TideTablePageTexts texts;
    const PagePrintOutcome outcome = printer.printMonth(januaryFirst2024(), setup, texts, 610);
    EXPECT_EQ(outcome, PagePrintOutcome::Sent);
    return pdf.writtenFiles().isEmpty() ? QString() : pdf.writtenFiles().constFirst();
}

// The PDF page as poppler paints it at `dpi` (an independent reader of the printed file).
QImage rasterised(const QString& pdf, int dpi, const QString& folder) {
    const QString stem = QDir(folder).filePath(QStringLiteral("page"));
    testing::runPoppler(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                         QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The tolerance: away from the edges of the reference, where nothing is antialiased, the page is
// the same within 8 of 255 in every channel; on its edges (texts, lines, the Moon's disc and lit
// part), at most 2 % of the pixels differ, as one pixel of an edge shaded by antialiasing on one
// side and not the other does. The Moon's lit part drawn as one shape shades its edge pixels
// where the reference, whose chords overlapped there, has them solid: about 1.2 % of the edge
// pixels of these pages. A text or a line moved by one pixel, or a lit part of another size or
// direction, breaks one of the two bounds.
void expectTheLookOf(const testing::PictureDifference& d) {
    EXPECT_LE(d.largestElsewhere, 8);
    EXPECT_LE(d.differingOnEdge, d.edgePixels / 50)
        << d.differingOnEdge << " of " << d.edgePixels << " edge pixels differ";
}

TEST(TideTablePageLook, ThePicturePageLooksAsItsReference) {
    AppState state;
    const QImage page = picturePage(state).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    if (!referenceOutput().isEmpty()) {
        page.save(QDir(referenceOutput()).filePath(QStringLiteral("picture-2024-01-fr.png")));
        GTEST_SKIP() << "reference written";
    }
    const QImage reference = QImage(referencePath(QStringLiteral("picture-2024-01-fr.png")))
                                 .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(page.size(), reference.size());
    expectTheLookOf(testing::pictureDifference(page, reference));
}

TEST(TideTablePageLook, ThePrintedPageLooksAsItsReference) {
    if (!testing::popplerInstalled()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    AppState state;
    QTemporaryDir folder;
    const QString pdf = printedPage(state, folder.path());
    ASSERT_FALSE(pdf.isEmpty());
    // The text and its two fonts take about 25 kB; the Moon cells are two shapes each (drawn
    // chord by chord they made 1.8 MB).
    EXPECT_LT(QFileInfo(pdf).size(), 64 * 1024);
    const QImage page = rasterised(pdf, 100, folder.path());
    ASSERT_FALSE(page.isNull());
    if (!referenceOutput().isEmpty()) {
        page.save(QDir(referenceOutput()).filePath(QStringLiteral("printed-a4-2024-01-fr.png")));
        GTEST_SKIP() << "reference written, " << QFileInfo(pdf).size() << " bytes of PDF";
    }
    const QImage reference = QImage(referencePath(QStringLiteral("printed-a4-2024-01-fr.png")))
                                 .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(page.size(), reference.size());
    expectTheLookOf(testing::pictureDifference(page, reference));
}

// A run of months draws each page into the same picture: its memory is kept, and nothing of the
// month before shows through.
TEST(TideTablePageLook, APictureDrawnAgainHoldsOnlyItsNewMonth) {
    AppState state;
    const auto february = pictureMonth(state, januaryFirst2024() + 31.0);
    const auto january = pictureMonth(state, januaryFirst2024());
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
