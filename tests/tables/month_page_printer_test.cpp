#include "tables/month_page_printer.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "engine/calendar.h"
#include "platform/pdf_printer_backend.h"
#include "platform/recording_printer_backend.h"
#include "platform/scripted_message_service.h"
#include "support/file_size_limit.h"
#include "support/poppler.h"
#include "support/private_tmpfs.h"
#include "support/test_days.h"
#include "support/test_ports.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

namespace zephrune {
namespace {

constexpr int kTopic = 610;
constexpr double kTenMillimetres = 567.0;

class MonthPagePrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::useTestPort(state, testing::TestPortKind::M2Only, 0.0f);
        ApplyColourScheme(state.colours, 0.0f);
        texts.language = Language::French;
        texts.weekdayLanguage = Language::French;
        setup.pageSize = QPageSize(QPageSize::A4);
        setup.marginsTwips =
            QMarginsF(kTenMillimetres, kTenMillimetres, kTenMillimetres, kTenMillimetres);
        hooks.showMargins = [this] { ++marginsShown; };
        hooks.showPrinterTest = [this] { ++testShown; };
    }

    PagePrintOutcome print(PrinterBackend& target, double* scale = nullptr) {
        MonthPagePrinter printer(state, target, messages, hooks);
        return printer.printMonth(testing::midnightOfDate(2024, 1, 1), setup, texts, kTopic,
                                  [scale](const TideTablePage& page) {
                                      if (scale) {
                                          *scale = page.layout().scale();
                                      }
                                  });
    }

    AppState state;
    TideTablePageTexts texts;
    PagePrintSetup setup;
    ScriptedMessageService messages;
    RecordingPrinterBackend recorder;
    MonthPagePrinter::Hooks hooks;
    int marginsShown = 0;
    int testShown = 0;
};

// The stored print settings as the year book and the test page print with them: A3 is paper code
// 8 and "Haute" quality 600 dpi in the settings tables; margins go left, header, right, footer.
TEST(PagePrintSetupOf, TakesThePrinterPaperQualityMarginsAndDuplexOfTheSettings) {
    PrintSettings settings = defaultPrintSettings();
    settings.printerName = QStringLiteral("PDF");
    settings.paperSizeCode = 8;
    settings.printQuality = -4;
    settings.margins = {100.0f, 200.0f, 300.0f, 400.0f}; // left, right, header, footer
    settings.manualDuplex = true;
    const PagePrintSetup setup = pagePrintSetupOf(settings);
    EXPECT_EQ(setup.printerName, QStringLiteral("PDF"));
    EXPECT_EQ(setup.pageSize.id(), QPageSize::A3);
    EXPECT_EQ(setup.resolution, 600);
    EXPECT_EQ(setup.marginsTwips, QMarginsF(100.0, 300.0, 200.0, 400.0));
    EXPECT_TRUE(setup.manualDuplex);

    // Nothing chosen yet: A4 on the printer's own resolution, no margins, single page.
    const PagePrintSetup fresh = pagePrintSetupOf(defaultPrintSettings());
    EXPECT_EQ(fresh.pageSize.id(), QPageSize::A4);
    EXPECT_EQ(fresh.resolution, 0);
    EXPECT_EQ(fresh.marginsTwips, QMarginsF());
    EXPECT_FALSE(fresh.manualDuplex);
}

TEST_F(MonthPagePrinterTest, APageIsOneJobFittedInsideTheMargins) {
    double scale = 0.0;
    ASSERT_EQ(print(recorder, &scale), PagePrintOutcome::Sent);
    // A4, 210 x 297 mm, less 10 mm on each side: 10772 x 15706 twips; 8 x 10772/9895 = 8.7 and
    // 8 x 15706/16800 = 7.48, so the page is 7/8 of the model page.
    EXPECT_DOUBLE_EQ(scale, 0.875);
    EXPECT_EQ(messages.requests().size(), 0U);
    EXPECT_EQ(recorder.settingCalls(),
              QStringList({QStringLiteral("printer Recording printer"),
                           QStringLiteral("orientation portrait"), QStringLiteral("paper A4"),
                           QStringLiteral("copies 1")}));
    ASSERT_EQ(recorder.sentJobs().size(), 1U);
    const RecordedJob& job = *recorder.sentJobs().front();
    EXPECT_EQ(job.settings.documentName, QStringLiteral("Testport - Janvier 2024"));
    ASSERT_EQ(job.sheets.size(), 1U);
    const RecordedSheet& sheet = job.sheets.front();
    // At 96 dpi (15 twips to a pixel) the drawing is 9895 x 7/8 = 8658 twips wide, centred on
    // the paper: from (11906 - 8658) / 2 = 1624 twips.
    EXPECT_NEAR(sheet.drawnBounds.left(), 1624.0 / 15.0, 2.0);
    EXPECT_NEAR(sheet.drawnBounds.width(), 8658.0 / 15.0, 4.0);
    EXPECT_GE(sheet.drawnBounds.top(), kTenMillimetres / 15.0);
    EXPECT_LE(sheet.drawnBounds.bottom(), (16838.0 - kTenMillimetres) / 15.0);
    bool heading = false;
    for (const RecordedText& text : sheet.texts) {
        heading = heading || text.text.startsWith(QStringLiteral("TESTPORT; JANVIER 2024"));
    }
    EXPECT_TRUE(heading);
}

// The printed sheet of a port with a long name: everything drawn, the heading included, stays
// within the page's width inside the margins (the grid's 8658 twips from 1624 twips), the heading
// on two lines.
TEST_F(MonthPagePrinterTest, ALongPortNameKeepsTheHeadingInsideThePage) {
    state.activePort.port.name =
        "Sinclair Inlet, Bremerton Navy Yard and the Puget Sound Naval Shipyard, WA USA";
    ASSERT_EQ(print(recorder), PagePrintOutcome::Sent);
    ASSERT_EQ(recorder.sentJobs().size(), 1U);
    const RecordedSheet& sheet = recorder.sentJobs().front()->sheets.front();
    EXPECT_GE(sheet.drawnBounds.left(), 1624.0 / 15.0 - 2.0);
    EXPECT_LE(sheet.drawnBounds.right(), (1624.0 + 8658.0) / 15.0 + 2.0);
    EXPECT_GE(sheet.drawnBounds.top(), kTenMillimetres / 15.0);
    QStringList heading;
    for (const RecordedText& text : sheet.texts) {
        if (text.text.startsWith(QStringLiteral("SINCLAIR")) ||
            text.text.contains(QStringLiteral("JANVIER 2024"))) {
            heading << text.text;
        }
    }
    EXPECT_EQ(heading, QStringList({QStringLiteral("SINCLAIR INLET, BREMERTON NAVY YARD AND THE "
                                                   "PUGET SOUND NAVAL SHIPYARD, WA USA;"),
                                    QStringLiteral("JANVIER 2024 U.T.C.+ 00Heures 00")}));
}

TEST_F(MonthPagePrinterTest, TheScaleFollowsThePaperAndMargins) {
    struct Case {
        QPageSize::PageSizeId paper;
        double margin;
        double scale;
    };
    // 8 x (paper less margins) / model page, rounded down, the smaller of the two directions.
    const Case cases[] = {
        {QPageSize::A4, 0.0, 1.0}, // 16838/16800 = 1.002
        {QPageSize::A4, kTenMillimetres, 0.875},
        {QPageSize::A3, 0.0, 1.375},      // 420 mm: 23811/16800 = 1.417; 297 mm: 1.70
        {QPageSize::A5, 0.0, 0.625},      // 148 mm: 8391/9895 = 0.848; 210 mm: 0.709
        {QPageSize::Letter, 720.0, 0.75}, // 8.5 in less 1 in: 10800/9895; 11 in less 1: 0.857
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        setup.pageSize = QPageSize(c.paper);
        setup.marginsTwips = QMarginsF(c.margin, c.margin, c.margin, c.margin);
        double scale = 0.0;
        EXPECT_EQ(print(recorder, &scale), PagePrintOutcome::Sent);
        EXPECT_DOUBLE_EQ(scale, c.scale);
    }
}

TEST_F(MonthPagePrinterTest, AnAreaTooSmallForThePageIsRefusedWithTheMarginsMessage) {
    struct Case {
        QMarginsF margins;
        const char* why;
    };
    const Case cases[] = {
        // 11906 - 2 x 5400 = 1106 twips wide: below 9895 / 8, s would be 0.
        {QMarginsF(5400.0, 0.0, 5400.0, 0.0), "narrow"},
        // 16838 - 2 x 7500 = 1838 twips high: below 16800 / 8.
        {QMarginsF(0.0, 7500.0, 0.0, 7500.0), "short"},
        // Margins wider than the paper.
        {QMarginsF(9000.0, 0.0, 9000.0, 0.0), "negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        messages.clear();
        marginsShown = 0;
        setup.marginsTwips = c.margins;
        EXPECT_EQ(print(recorder), PagePrintOutcome::TooSmall);
        // Refused before any job: nothing begun, nothing blank sent.
        EXPECT_EQ(recorder.beginCount(), 0);
        ASSERT_EQ(messages.requests().size(), 1U);
        EXPECT_EQ(messages.requests()[0].title,
                  QStringLiteral("Paramètres d'impression incompatibles avec le système"));
        EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("trop petite")));
        EXPECT_EQ(messages.requests()[0].helpTopic, kTopic);
        EXPECT_EQ(marginsShown, 1);
    }
}

TEST_F(MonthPagePrinterTest, APageRunningOffThePrintableAreaAsksBeforeUsingMoreSheets) {
    // No margins: the page reaches 20 + 16800 twips down; a printer that cannot mark the last
    // 2000 twips of the sheet (14838 twips printable) needs two sheets for it.
    setup.marginsTwips = QMarginsF();
    recorder.setUnprintableMargins(QMarginsF(0.0, 0.0, 0.0, 2000.0));

    messages.queue(MessageAnswer::Cancel);
    EXPECT_EQ(print(recorder), PagePrintOutcome::Cancelled);
    ASSERT_EQ(messages.requests().size(), 1U);
    EXPECT_EQ(messages.requests()[0].buttons, MessageButtons::OkCancel);
    EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("l'utilisation de 2 pages.")));
    EXPECT_TRUE(recorder.sentJobs().empty());
    EXPECT_EQ(marginsShown, 1);

    messages.clear();
    messages.queue(MessageAnswer::Ok);
    EXPECT_EQ(print(recorder), PagePrintOutcome::Sent);
    ASSERT_EQ(recorder.sentJobs().size(), 1U);
    const RecordedJob& job = *recorder.sentJobs().front();
    ASSERT_EQ(job.sheets.size(), 2U);
    // The second sheet holds the rest of the page, drawn one printable height higher.
    EXPECT_FALSE(job.sheets[1].texts.empty());
    EXPECT_NEAR(job.sheets[0].drawnBounds.top() - job.sheets[1].drawnBounds.top(), 14838.0 / 15.0,
                1.0);
    EXPECT_EQ(marginsShown, 1);
}

TEST_F(MonthPagePrinterTest, APrinterRefusalIsToldAndSendsNothing) {
    const PrintRefusal refusals[] = {PrintRefusal::NoPrinter,   PrintRefusal::Orientation,
                                     PrintRefusal::PaperSize,   PrintRefusal::Copies,
                                     PrintRefusal::CannotStart, PrintRefusal::CannotEnd};
    for (const PrintRefusal refusal : refusals) {
        SCOPED_TRACE(static_cast<int>(refusal));
        RecordingPrinterBackend printer;
        printer.refuse(refusal);
        messages.clear();
        testShown = 0;
        EXPECT_EQ(print(printer), PagePrintOutcome::Failed);
        EXPECT_TRUE(printer.sentJobs().empty());
        ASSERT_EQ(messages.requests().size(), 1U);
        EXPECT_TRUE(messages.requests()[0].text.contains(
            QStringLiteral("Veuillez corriger les paramètres de votre imprimante.")));
        EXPECT_EQ(testShown, 1);
    }
}

// The refusal's message names its cause and the printer: a printer that has gone is told as gone.
TEST_F(MonthPagePrinterTest, TheRefusalNamesItsCause) {
    struct Case {
        PrintRefusal refusal;
        Language language;
        const char* cause;
    };
    const Case cases[] = {
        {PrintRefusal::NoPrinter, Language::French,
         "L'imprimante « Bureau » n'est plus installée sur cet ordinateur"},
        {PrintRefusal::NoPrinter, Language::English,
         "The printer \"Bureau\" is no longer installed on this computer"},
        {PrintRefusal::PaperSize, Language::English,
         "The printer \"Bureau\" refuses the chosen paper size."},
        {PrintRefusal::CannotEnd, Language::French,
         "Le document n'a pas pu être envoyé à « Bureau »."},
    };
    setup.printerName = QStringLiteral("Bureau");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        state.language = c.language;
        RecordingPrinterBackend printer;
        printer.setPrinters({QStringLiteral("PDF"), QStringLiteral("Bureau")},
                            QStringLiteral("PDF"));
        printer.refuse(c.refusal);
        messages.clear();
        EXPECT_EQ(print(printer), PagePrintOutcome::Failed);
        ASSERT_EQ(messages.requests().size(), 1U);
        EXPECT_TRUE(messages.requests()[0].text.contains(QString::fromUtf8(c.cause)))
            << messages.requests()[0].text.toStdString();
    }
}

// The PDF printer's folder that takes no file is told with the folder and the system's reason, in
// the language of the moment, and not as a printer's refusal: the printing test window, which
// mends no folder, stays closed.
TEST_F(MonthPagePrinterTest, APdfFolderThatTakesNoFileIsToldWithItsReason) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    {
        QFile file(top.filePath(QStringLiteral("plain file")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString underAFile = top.filePath(QStringLiteral("plain file/PDF"));
    const QString fullFolder = top.filePath(QStringLiteral("PDF"));
    struct Case {
        const char* what;
        QString folder;
        Language language;
        const char* told;
        QString named; // what the message names: the folder, or the file in its way
    };
    const QString file = top.filePath(QStringLiteral("plain file"));
    const Case cases[] = {
        {"no folder", underAFile, Language::French,
         "n'est pas un dossier : aucun fichier ne peut y être écrit.", file},
        {"no folder", underAFile, Language::English,
         "is not a folder: no file can be written in it.", file},
        {"past the file-size limit", fullFolder, Language::French,
         "ne peut pas recevoir de fichier : le fichier est plus grand que le système ne le "
         "permet.",
         fullFolder},
        {"past the file-size limit", fullFolder, Language::English,
         "cannot take a file: the file is larger than the system allows.", fullFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.language == Language::French ? " fr" : " en"));
        state.language = c.language;
        texts.language = c.language;
        PdfPrinterBackend pdf(c.folder);
        messages.clear();
        testShown = 0;
        PagePrintOutcome outcome;
        {
            std::optional<testing::FileSizeLimit> full;
            if (c.folder == fullFolder) {
                full.emplace(100);
            }
            outcome = print(pdf);
        }
        EXPECT_EQ(outcome, PagePrintOutcome::Failed);
        EXPECT_TRUE(pdf.writtenFiles().empty());
        ASSERT_EQ(messages.requests().size(), 1U);
        const QString text = messages.requests()[0].text;
        EXPECT_TRUE(text.contains(c.named)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.told))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Testport - "))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("occupée"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("busy"))) << text.toStdString();
        EXPECT_EQ(testShown, 0);
    }
    // Nothing of the failed jobs stays in the folder.
    EXPECT_TRUE(QDir(fullFolder)
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

// A read-only disk: a small file system of the test's own, mounted read-only.
TEST_F(MonthPagePrinterTest, APdfFolderOnAReadOnlyDiskIsToldSo) {
    testing::PrivateTmpfs disk(64);
    if (!disk.ok()) {
        GTEST_SKIP() << disk.reason();
    }
    ASSERT_EQ(::mount(nullptr, disk.path().toLocal8Bit().constData(), nullptr,
                      MS_REMOUNT | MS_RDONLY, nullptr),
              0)
        << std::strerror(errno);
    for (const Language language : {Language::French, Language::English}) {
        state.language = language;
        PdfPrinterBackend pdf(disk.path());
        messages.clear();
        testShown = 0;
        EXPECT_EQ(print(pdf), PagePrintOutcome::Failed);
        ASSERT_EQ(messages.requests().size(), 1U);
        const QString text = messages.requests()[0].text;
        EXPECT_TRUE(text.contains(disk.path())) << text.toStdString();
        EXPECT_TRUE(text.contains(language == Language::French
                                      ? QStringLiteral("le disque est protégé en écriture")
                                      : QStringLiteral("the disk is read-only")))
            << text.toStdString();
        EXPECT_EQ(testShown, 0);
    }
}

TEST_F(MonthPagePrinterTest, TheDotIsAJobOfOneSheetAtThePrintableCorner) {
    recorder.setUnprintableMargins(QMarginsF(300.0, 450.0, 300.0, 450.0));
    MonthPagePrinter printer(state, recorder, messages, hooks);
    EXPECT_EQ(printer.printDot(setup, kTopic), PagePrintOutcome::Sent);
    ASSERT_EQ(recorder.sentJobs().size(), 1U);
    const RecordedJob& job = *recorder.sentJobs().front();
    ASSERT_EQ(job.sheets.size(), 1U);
    ASSERT_EQ(job.sheets[0].texts.size(), 1U);
    EXPECT_EQ(job.sheets[0].texts[0].text, QStringLiteral("."));
    EXPECT_NEAR(job.sheets[0].texts[0].position.x(), 300.0 / 15.0, 0.5);
    EXPECT_GT(job.sheets[0].texts[0].position.y(), 450.0 / 15.0);
}

TEST_F(MonthPagePrinterTest, TheTestPageIsInFrenchWithWeekdaysOfTheLanguageAndAlwaysSent) {
    // A level sea: no tide at all, still sent.
    testing::useTestPort(state, testing::TestPortKind::ConstantOnly, 0.0f);
    state.activePort.hasHarmonicData = true;
    MonthPagePrinter printer(state, recorder, messages, hooks);
    EXPECT_EQ(
        printer.printTestPage(testing::midnightOfDate(2024, 1, 15), setup, Language::English, 711),
        PagePrintOutcome::Sent);
    ASSERT_EQ(recorder.sentJobs().size(), 1U);
    const RecordedSheet& sheet = recorder.sentJobs().front()->sheets.front();
    bool frenchHeading = false;
    bool englishWeekday = false;
    for (const RecordedText& text : sheet.texts) {
        frenchHeading = frenchHeading || text.text.startsWith(QStringLiteral("TESTPORT; JANVIER"));
        englishWeekday = englishWeekday || text.text == QStringLiteral("Mon");
    }
    EXPECT_TRUE(frenchHeading);
    EXPECT_TRUE(englishWeekday);
}

// The test page of a port with tides, printed to PDF in each language and read back by poppler:
// the job (the file's name after its heading), the heading, the kinds of tide, the times and the
// heights with their decimal comma are in French whatever the language; only the weekdays follow
// the language.
TEST_F(MonthPagePrinterTest, TheTestPagePrintedToPdfReadsBackInFrenchWithWeekdaysOfTheLanguage) {
    ASSERT_TRUE(testing::popplerInstalled())
        << "poppler-utils is installed by scripts/install-deps";
    struct Case {
        Language language;
        QStringList weekdays;
        QStringList otherWeekdays;
    };
    const Case cases[] = {
        {Language::French,
         {"lun", "mar", "mer", "jeu", "ven", "sam", "dim"},
         {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}},
        {Language::English,
         {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
         {"lun", "mar", "mer", "jeu", "ven", "sam", "dim"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weekdays.front().toStdString());
        state.language = c.language;
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        PdfPrinterBackend pdf(folder.path());
        MonthPagePrinter printer(state, pdf, messages, hooks);
        ASSERT_EQ(
            printer.printTestPage(testing::midnightOfDate(2026, 12, 15), setup, c.language, 711),
            PagePrintOutcome::Sent);
        ASSERT_EQ(pdf.writtenFiles().size(), 1U);
        const QString file = pdf.writtenFiles().front();
        EXPECT_TRUE(
            QFileInfo(file).fileName().contains(QString::fromUtf8("Testport - Décembre 2026")))
            << file.toStdString();
        const QString text = testing::pdfText(file);
        EXPECT_TRUE(text.contains(QString::fromUtf8("TESTPORT; DÉCEMBRE 2026")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("DECEMBER")));
        for (const QString& weekday : c.weekdays) {
            EXPECT_TRUE(text.contains(weekday)) << weekday.toStdString();
        }
        for (const QString& weekday : c.otherWeekdays) {
            EXPECT_FALSE(text.contains(
                QRegularExpression(QStringLiteral("\\b") + weekday + QStringLiteral("\\b"))))
                << weekday.toStdString();
        }
        const QRegularExpression tide(
            QStringLiteral("(P\\.M\\.|B\\.M\\.)\\s+\\d\\d h \\d\\d\\s+\\d\\d,\\d\\d m"));
        int tides = 0;
        for (auto match = tide.globalMatch(text); match.hasNext(); match.next()) {
            ++tides;
        }
        // December's 31 days hold 118 to 120 high and low waters of an M2 tide.
        EXPECT_GE(tides, 118) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("H.W.")));
        EXPECT_FALSE(text.contains(QStringLiteral("L.W.")));
    }
}

// A queue that takes no job or a stopped printer is told as the queue's state, under a title of its
// own, with the printer and the queue's own words when the system gives them, in both languages:
// never as print settings the system does not support.
TEST_F(MonthPagePrinterTest, AQueuesRefusalIsToldUnderItsOwnWords) {
    struct Case {
        PrintRefusal refusal;
        Language language;
        const char* reason;
        QStringList told;
    };
    const Case cases[] = {
        {PrintRefusal::NotAccepting,
         Language::French,
         "Rejecting Jobs",
         {"Imprimante indisponible",
          "La file d'attente de l'imprimante « Bureau » n'accepte plus de travaux : la page n'a "
          "pas été envoyée, et l'impression s'arrête là.",
          "Raison donnée par le système d'impression : « Rejecting Jobs »",
          "Remettez l'imprimante en service"}},
        {PrintRefusal::NotAccepting,
         Language::English,
         "",
         {"Printer unavailable",
          "The queue of the printer \"Bureau\" no longer accepts jobs: the page was not sent, "
          "and the printing stops there.",
          "Put the printer back in service"}},
        {PrintRefusal::Stopped,
         Language::French,
         "",
         {"Imprimante indisponible",
          "L'imprimante « Bureau » est arrêtée : la page n'a pas été envoyée, et l'impression "
          "s'arrête là.",
          "Remettez l'imprimante en service"}},
        {PrintRefusal::Stopped,
         Language::English,
         "Paper jam",
         {"Printer unavailable",
          "The printer \"Bureau\" is stopped: the page was not sent, and the printing stops "
          "there.",
          "Reason given by the printing system: \"Paper jam\"", "Put the printer back in service"}},
    };
    setup.printerName = QStringLiteral("Bureau");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told.join(QLatin1Char('|')).toStdString());
        state.language = c.language;
        RecordingPrinterBackend printer;
        printer.setPrinters({QStringLiteral("PDF"), QStringLiteral("Bureau")},
                            QStringLiteral("PDF"));
        printer.refuse(c.refusal);
        printer.setRefusalReason(QString::fromUtf8(c.reason));
        messages.clear();
        testShown = 0;
        EXPECT_EQ(print(printer), PagePrintOutcome::Failed);
        EXPECT_TRUE(printer.sentJobs().empty());
        ASSERT_EQ(messages.requests().size(), 1U);
        const MessageRequest& request = messages.requests()[0];
        const QString told = request.title + QLatin1Char('|') + request.text;
        for (const QString& words : c.told) {
            EXPECT_TRUE(told.contains(words)) << told.toStdString();
        }
        EXPECT_EQ(told.contains(QStringLiteral("Raison donnée")) ||
                      told.contains(QStringLiteral("Reason given")),
                  *c.reason != '\0');
        for (const char* settingsWords : {"Paramètres d'impression", "Incorrect printer settings",
                                          "Votre système ne supporte pas", "Veuillez corriger",
                                          "Your system does not", "Please adjust printer"}) {
            EXPECT_FALSE(told.contains(QString::fromUtf8(settingsWords))) << settingsWords;
        }
        EXPECT_EQ(request.helpTopic, kTopic);
        EXPECT_EQ(testShown, 1);
    }
}

// The month page printed to PDF and read back by poppler: the heading, the weekdays, and the high
// and low waters of a port of mean level 2 m and M2 of 1.5 m: in 31 days of 24 h an M2 tide of
// period 12.4206 h has 59 or 60 high waters and as many low waters, the highs near 2 + 1.5 m and
// the lows near 2 - 1.5 m (the simplified method's companions and M2's nodal factor, 0.96 to
// 1.04, move them by a few centimetres).
TEST_F(MonthPagePrinterTest, AMonthPagePrintedToPdfReadsBack) {
    ASSERT_TRUE(testing::popplerInstalled())
        << "poppler-utils is installed by scripts/install-deps";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PdfPrinterBackend pdf(folder.path());
    ASSERT_EQ(print(pdf), PagePrintOutcome::Sent);
    ASSERT_EQ(pdf.writtenFiles().size(), 1U);
    const QString file = pdf.writtenFiles().front();
    EXPECT_EQ(testing::pdfPageCount(file), 1);
    const QString text = testing::pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("TESTPORT; JANVIER 2024"))) << text.toStdString();
    for (const char* weekday : {"lun", "mar", "mer", "jeu", "ven", "sam", "dim"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(weekday))) << weekday;
    }
    // Every tide of the page: kind, time and height.
    const QRegularExpression tide(
        QStringLiteral("(P\\.M\\.|B\\.M\\.)\\s+(\\d\\d) h (\\d\\d)\\s+(\\d\\d,\\d\\d) m"));
    std::vector<double> highs;
    std::vector<double> lows;
    auto match = tide.globalMatch(text);
    while (match.hasNext()) {
        const auto m = match.next();
        const double height = m.captured(4).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        (m.captured(1) == QStringLiteral("P.M.") ? highs : lows).push_back(height);
    }
    // 31 days of 24 h hold 59 or 60 high waters of an M2 tide, and as many low waters.
    EXPECT_GE(highs.size(), 59U);
    EXPECT_LE(highs.size(), 60U);
    EXPECT_GE(lows.size(), 59U);
    EXPECT_LE(lows.size(), 60U);
    for (double h : highs) {
        EXPECT_NEAR(h, 3.5, 0.15);
    }
    for (double l : lows) {
        EXPECT_NEAR(l, 0.5, 0.15);
    }
}

} // namespace
} // namespace zephrune
