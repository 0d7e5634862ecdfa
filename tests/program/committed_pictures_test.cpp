// The pictures shown in the README and the help books are what the program draws today: every
// picture of scripts/make-pictures made afresh and compared with the committed one, and Brest's
// February 2027 as the tide-table picture and January 2027 as the printed page (rendered from the
// PDF by poppler at 72 dpi, as scripts/make-pictures renders it), each compared with the committed
// picture. A page whose times, heights or Moon moved since its picture was made differs from it on
// the edges of many glyphs; the drawings of one machine and its fonts differ on none. A failure
// here asks for ./scripts/make-pictures.
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/port_save.h"
#include "data/preferences.h"
#include "engine/calendar.h"
#include "platform/pdf_printer_backend.h"
#include "platform/scripted_message_service.h"
#include "ports/prediction_method.h"
#include "support/picture_difference.h"
#include "support/poppler.h"
#include "support/sanitizer_sweep.h"
#include "support/shipped_port.h"
#include "support/shown_now.h"
#include "support/test_days.h"
#include "tables/month_page_printer.h"
#include "tables/table_picture_window.h"
#include "tables/tide_table_page.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace zephrune {
namespace {

QString sourcePath(const char* relative) {
    return QDir(QStringLiteral(ZEPHRUNE_SOURCE_DIR)).filePath(QString::fromLatin1(relative));
}

// Fewer differing edge pixels than this is the noise of a drawing made elsewhere (none on the
// machine that made the pictures); one event a minute off in each of a few days already passes it
// (each digit is some 20 edge pixels).
constexpr int kMostDifferingEdgePixels = 60;

// Brest from the shipped port databases made active in `language`, as the port lists make it.
class CommittedPictures : public ::testing::Test {
protected:
    void activateBrest(Language language) {
        ASSERT_NO_FATAL_FAILURE(
            testing::activateShippedPort(state, folder.path(), "Brest", language));
    }

    static void expectSamePicture(const QImage& drawn, const char* committed) {
        SCOPED_TRACE(committed);
        const QImage reference(sourcePath(committed));
        ASSERT_FALSE(reference.isNull());
        ASSERT_FALSE(drawn.isNull());
        ASSERT_EQ(drawn.size(), reference.size());
        const testing::PictureDifference d =
            testing::pictureDifference(drawn.convertToFormat(QImage::Format_RGB32),
                                       reference.convertToFormat(QImage::Format_RGB32));
        EXPECT_GT(d.edgePixels, 10000); // a page of text, not a blank
        EXPECT_LT(d.differingOnEdge, kMostDifferingEdgePixels)
            << "the committed picture is not what the program draws: run ./scripts/make-pictures";
    }

    QTemporaryDir folder;
    AppState state;
};

TEST_F(CommittedPictures, TheTideTablePicturesAreWhatTheProgramDraws) {
    const struct {
        Language language;
        std::vector<const char*> files;
    } cases[] = {
        {Language::English, {"help/en/images/tide-table.png", "docs/tide-table.png"}},
        {Language::French, {"help/fr/images/tide-table.png"}},
    };
    for (const auto& c : cases) {
        activateBrest(c.language);
        TideTablePageTexts texts;
        texts.language = c.language;
        texts.weekdayLanguage = c.language;
        texts.fourDigitYear = true;
        const auto page = TideTablePage::compose(state, testing::shownNow(state),
                                                 testing::midnightOfDate(2027, 2, 1),
                                                 TideTablePageLayout::forPicture(), texts);
        ASSERT_TRUE(page.ok());
        const QImage drawn = TablePictureWindow::renderPicture(**page);
        for (const char* file : c.files) {
            expectSamePicture(drawn, file);
        }
    }
}

// Every picture the maker of scripts/make-pictures writes, made afresh into a temporary tree and
// compared with the one committed under the same path: a window whose look, texts or numbers
// changed since its picture was made differs from it. The fonts are the ones scripts/install-deps
// installs (a font of another machine standing in for a named font changes the picture too).
TEST_F(CommittedPictures, EveryPictureTheMakerDrawsIsTheCommittedOne) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    QStringList committed;
    for (const char* folder : {"docs", "help/en/images", "help/fr/images"}) {
        const QDir dir(sourcePath(folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.png")}, QDir::Files)) {
            committed << QStringLiteral("%1/%2").arg(QString::fromLatin1(folder), name);
        }
    }
    ASSERT_GE(committed.size(), 40);
    // Every picture; under the sanitizers every eighth committed one (the first and the last
    // included), asked for by its path.
    QStringList asked;
    for (int index = 0; index < committed.size(); ++index) {
        if (testing::sweepStride(8) > 1 && testing::inSweep(index, committed.size(), 8)) {
            asked << committed[index];
        }
    }
    QTemporaryDir root;
    for (const char* folder : {"docs", "help/en/images", "help/fr/images"}) {
        ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
    }
    // The maker's own scratch folders go in the test's: a maker stopped by the wait's end leaves
    // nothing behind.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QProcess maker;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), scratch.path());
    maker.setProcessEnvironment(environment);
    maker.start(QStringLiteral(ZEPHRUNE_PICTURES_EXECUTABLE), QStringList{root.path()} + asked);
    // A picture's scene (the program started, a window opened and grabbed) takes 2.5 s at the
    // most.
    const int pictures = asked.isEmpty() ? committed.size() : asked.size();
    ASSERT_TRUE(maker.waitForFinished(testing::programTimeBoundMs(2500 * pictures)))
        << "the picture maker did not finish";
    const QString standardError = QString::fromLocal8Bit(maker.readAllStandardError());
    ASSERT_EQ(maker.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(maker.exitCode(), 0) << qPrintable(standardError);

    // Each written picture is listed as "path (width x height)".
    const QStringList lines =
        QString::fromLocal8Bit(maker.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QStringList made;
    for (const QString& line : lines) {
        made << line.section(u' ', 0, 0);
    }
    if (asked.isEmpty()) {
        EXPECT_GE(made.size(), 40);
    } else {
        QStringList drawnAsked = made;
        drawnAsked.sort();
        asked.sort();
        EXPECT_EQ(drawnAsked, asked);
    }
    for (const QString& path : made) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(committed.contains(path)) << "the maker writes a picture that is not committed";
        const QImage drawn(QDir(root.path()).filePath(path));
        const QImage reference(QDir(QStringLiteral(ZEPHRUNE_SOURCE_DIR)).filePath(path));
        ASSERT_FALSE(drawn.isNull());
        ASSERT_FALSE(reference.isNull());
        ASSERT_EQ(drawn.size(), reference.size())
            << "the committed picture is not what the program draws: run ./scripts/make-pictures";
        const testing::PictureDifference d =
            testing::pictureDifference(drawn.convertToFormat(QImage::Format_RGB32),
                                       reference.convertToFormat(QImage::Format_RGB32));
        EXPECT_LT(d.differingOnEdge, kMostDifferingEdgePixels)
            << "the committed picture is not what the program draws: run ./scripts/make-pictures";
        EXPECT_LE(d.largestElsewhere, testing::kDifferingShade)
            << "a surface of the committed picture has another colour: run ./scripts/make-pictures";
    }
}

TEST_F(CommittedPictures, ThePrintedMonthPicturesAreWhatTheProgramPrints) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    const struct {
        Language language;
        std::vector<const char*> files;
    } cases[] = {
        {Language::English, {"help/en/images/year-book.png", "docs/year-book-brest.png"}},
        {Language::French, {"help/fr/images/year-book.png"}},
    };
    for (const auto& c : cases) {
        activateBrest(c.language);
        // A4 inside 15 mm margins on the PDF printer, as scripts/make-pictures prints it.
        state.printSettings.printerConfigured = true;
        state.printSettings.printerName = QStringLiteral("PDF");
        state.printSettings.paperSizeCode = 9;
        state.printSettings.pageWidthTwips = 11907;
        state.printSettings.pageHeightTwips = 16840;
        state.printSettings.printQuality = -3;
        state.printSettings.margins = {850.5f, 850.5f, 850.5f, 850.5f};
        QTemporaryDir pdfFolder;
        PdfPrinterBackend pdf(pdfFolder.path());
        ScriptedMessageService messages;
        MonthPagePrinter printer(state, pdf, messages);
        TideTablePageTexts texts;
        texts.language = c.language;
        texts.weekdayLanguage = c.language;
        ASSERT_EQ(printer.printMonth(testing::midnightOfDate(2027, 1, 1),
                                     pagePrintSetupOf(state.printSettings), texts, 0),
                  PagePrintOutcome::Sent);
        ASSERT_EQ(pdf.writtenFiles().size(), 1U);
        const QString prefix = QDir(pdfFolder.path()).filePath(QStringLiteral("page"));
        testing::runPoppler(QStringLiteral("pdftoppm"),
                            {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                             QStringLiteral("-singlefile"), pdf.writtenFiles().front(), prefix});
        const QImage drawn(prefix + QStringLiteral(".png"));
        for (const char* file : c.files) {
            expectSamePicture(drawn, file);
        }
    }
}

} // namespace
} // namespace zephrune
