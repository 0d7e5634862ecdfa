#include "platform/printer_setup.h"

#include "engine/print_tables.h"
#include "platform/pdf_printer_backend.h"

#include <gtest/gtest.h>

#include <QSizeF>

#include <cmath>

namespace zephrune {
namespace {

// Every paper code gives a Qt page of the sheet its row names, within half a millimetre. Qt's
// own definitions of its standard sizes are the reference for the codes mapped to them (A4 is
// 210 x 297 mm, Letter 8.5 x 11 in, the US fanfold 14 7/8 x 11 in, the German fanfold
// 8.5 x 12 in, ...).
TEST(PaperCodes, EachCodeGivesAQtPageOfItsRowsSheet) {
    for (const PaperSize& row : paperSizeTable()) {
        SCOPED_TRACE(row.name);
        const std::optional<QPageSize> size = pageSizeOfPaperCode(row.code);
        ASSERT_TRUE(size.has_value());
        ASSERT_TRUE(size->isValid());
        const QSizeF mm = size->size(QPageSize::Millimeter);
        EXPECT_NEAR(mm.width(), row.widthCm * 10.0, 0.5);
        EXPECT_NEAR(mm.height(), row.heightCm * 10.0, 0.5);
    }
}

TEST(PaperCodes, StandardSheetsAndTheirCodes) {
    struct Case {
        int code;
        QPageSize::PageSizeId id;
    };
    const Case cases[] = {{1, QPageSize::Letter},
                          {5, QPageSize::Legal},
                          {8, QPageSize::A3},
                          {9, QPageSize::A4},
                          {11, QPageSize::A5},
                          {39, QPageSize::FanFoldUS},
                          {40, QPageSize::FanFoldGerman}};
    for (const Case& c : cases) {
        EXPECT_EQ(pageSizeOfPaperCode(c.code)->id(), c.id) << c.code;
    }
    EXPECT_EQ(paperCodeOfPageSize(QPageSize(QPageSize::A4)), 9);
    EXPECT_EQ(paperCodeOfPageSize(QPageSize(QPageSize::Letter)), 1);
    EXPECT_EQ(paperCodeOfPageSize(QPageSize(QPageSize::FanFoldGerman)), 40);
    EXPECT_EQ(paperCodeOfPageSize(QPageSize(QPageSize::A6)), 0);
    EXPECT_FALSE(pageSizeOfPaperCode(10).has_value()); // no row
    EXPECT_FALSE(pageSizeOfPaperCode(0).has_value());
}

TEST(ScriptedPrinters, RefuseWhatTheTestSays) {
    ScriptedPrinterSetup printers;
    printers.printers = {QStringLiteral("PDF"), QStringLiteral("Laser")};
    printers.refusedPaperCodes = {8};
    EXPECT_FALSE(printers.setPaperSize(9)); // no printer yet
    EXPECT_FALSE(printers.selectPrinter(QStringLiteral("Gone")));
    EXPECT_TRUE(printers.selectPrinter(QStringLiteral("Laser")));
    EXPECT_EQ(printers.currentPrinter(), QStringLiteral("Laser"));
    EXPECT_TRUE(printers.setPaperSize(9));
    EXPECT_FALSE(printers.setPaperSize(8));
    EXPECT_FALSE(printers.setPaperSize(10));
    EXPECT_TRUE(printers.setQuality(-2));
    EXPECT_FALSE(printers.setQuality(3));
    EXPECT_EQ(printers.paperCode, 9);
    EXPECT_EQ(printers.quality, -2);
}

TEST(BackendPrinters, ThePdfFolderIsOnePrinterTakingEveryRow) {
    const PdfPrinterBackend pdf(QStringLiteral("/nonexistent"));
    BackendPrinterSetup printers(pdf);
    EXPECT_EQ(printers.printerNames(), QStringList{QStringLiteral("PDF")});
    EXPECT_FALSE(printers.setPaperSize(9)); // no printer yet
    EXPECT_FALSE(printers.selectPrinter(QStringLiteral("Laser")));
    EXPECT_TRUE(printers.selectPrinter(QStringLiteral("PDF")));
    for (const PaperSize& row : paperSizeTable()) {
        EXPECT_TRUE(printers.setPaperSize(row.code)) << row.code;
    }
    EXPECT_FALSE(printers.setPaperSize(10));
    EXPECT_TRUE(printers.setQuality(-1));
    EXPECT_FALSE(printers.setQuality(0));
}

} // namespace
} // namespace zephrune
