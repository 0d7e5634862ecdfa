/*
 * Tests the printing back ends that share one job interface. The recording back end logs every
 * setting call and every sheet's drawing, and can be told to refuse at a chosen step. The PDF back
 * end writes each sent job as a numbered file in a folder. The system's printer back end is run
 * against a CUPS scheduler of the test's own. Each test keeps the same order: beginJob with
 * settings, drawing through the job's painter, newPage between sheets, then end or abort; it then
 * checks what the back end kept, wrote or handed to the scheduler.
 */
#include "files/end_gate.h"
#include "files/file_rename.h"
#include "platform/folder_obstacle.h"
#include "platform/pdf_printer_backend.h"
#include "platform/qt_printer_backend.h"
#include "platform/recording_printer_backend.h"
#include "support/environment_for.h"
#include "support/file_size_limit.h"
#include "support/kill_child.h"
#include "support/own_cups.h"
#include "support/poppler.h"
#include "support/process_state.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <iostream>

#include <cups/cups.h>

#include <dlfcn.h>
#include <sys/stat.h>

// Every call of umask() by this process counted, then passed on to the C library's: the PDF
// printer must read the file creation mask without setting it, since another thread may be making
// a file at that moment (Qt Help writes its search index from one).
namespace {
// Atomic, so that a call made from any thread, such as one writing files while a job runs, is
// counted without a data race.
std::atomic<int> umaskCalls{0};
} // namespace

// A definition in the executable is found before the C library's, so every caller in the process
// comes here, Qt and the back ends included. RTLD_NEXT then finds the next definition in search
// order, the library's own, so the mask is still set as asked.
extern "C" mode_t umask(mode_t mask) noexcept {
    // Every call counts, the test's own included; a test zeroes the count just before the span it
    // watches and reads it before its own restoring call.
    ++umaskCalls;
    using Umask = mode_t (*)(mode_t);
    // Looked up on the first call only; the initialisation of a function-local static runs once
    // even when threads race to it.
    static const auto real = reinterpret_cast<Umask>(::dlsym(RTLD_NEXT, "umask"));
    return real(mask);
}

namespace zephrune {
namespace {

// Only the document name, A4 paper and 300 dpi are set; no printer is named, so a back end serves
// the job with its default printer. The 300 reappears as "resolution 300" among the setting calls
// and as the painter device's logical dpi.
PrintJobSettings a4(QString name = QStringLiteral("Test")) {
    PrintJobSettings settings;
    settings.documentName = std::move(name);
    settings.pageSize = QPageSize(QPageSize::A4);
    settings.resolution = 300;
    return settings;
}

// Two sheets are drawn and the job is ended, so the recorded job is sent. Its setting calls,
// texts, text positions and line count must come back exactly as made.
TEST(RecordingPrinterBackend, RecordsSettingsInOrderSheetsAndDrawing) {
    RecordingPrinterBackend printer;
    printer.setPrinters({QStringLiteral("Laser"), QStringLiteral("Ink")}, QStringLiteral("Ink"));
    PrintJobSettings settings = a4();
    settings.printerName = QStringLiteral("Laser");
    settings.orientation = QPageLayout::Landscape;
    settings.copies = 2;
    PrintJobStart start = printer.beginJob(settings);
    ASSERT_EQ(start.refusal, PrintRefusal::None);
    ASSERT_TRUE(start.job);
    // A4 landscape: 297 x 210 mm, 1440 twips to 25.4 mm.
    EXPECT_NEAR(start.job->paperTwips().width(), 297.0 / 25.4 * 1440.0, 2.0);
    // 210 mm is 210 / 25.4 * 1440 ≈ 11905.5 twips and 297 mm is ≈ 16837.8; the landscape paper
    // puts the longer side in the width. A tolerance of 2 twips is allowed.
    EXPECT_NEAR(start.job->paperTwips().height(), 210.0 / 25.4 * 1440.0, 2.0);
    start.job->painter().drawText(QPointF(300.0, 300.0), QStringLiteral("first"));
    start.job->painter().drawLine(QPointF(0.0, 0.0), QPointF(300.0, 0.0));
    // The sheet open since beginJob counts as the first, so the count is 1 before any newPage and
    // 2 after one.
    EXPECT_EQ(start.job->sheetCount(), 1);
    ASSERT_TRUE(start.job->newPage());
    start.job->painter().drawText(QPointF(300.0, 300.0), QStringLiteral("second"));
    EXPECT_EQ(start.job->sheetCount(), 2);
    EXPECT_TRUE(start.job->end());

    // The calls follow the back end's fixed order (printer, orientation, resolution, paper,
    // copies), not the order in which the test set the fields.
    EXPECT_EQ(printer.settingCalls(),
              QStringList({QStringLiteral("printer Laser"), QStringLiteral("orientation landscape"),
                           QStringLiteral("resolution 300"), QStringLiteral("paper A4"),
                           QStringLiteral("copies 2")}));
    ASSERT_EQ(printer.jobs().size(), 1U);
    const RecordedJob& job = printer.jobs().front();
    EXPECT_TRUE(job.sent);
    EXPECT_FALSE(job.aborted);
    ASSERT_EQ(job.sheets.size(), 2U);
    ASSERT_EQ(job.sheets[0].texts.size(), 1U);
    EXPECT_EQ(job.sheets[0].texts[0].text, QStringLiteral("first"));
    EXPECT_EQ(job.sheets[0].texts[0].position, QPointF(300.0, 300.0));
    // Counts the drawLine calls on that sheet: one line, drawn on the first sheet.
    EXPECT_EQ(job.sheets[0].lines, 1);
    EXPECT_EQ(job.sheets[1].texts[0].text, QStringLiteral("second"));
}

// With no printer named, the job goes to the printer setPrinters gave as default, "Ink". An
// aborted job is still recorded, marked aborted, and stays out of sentJobs.
TEST(RecordingPrinterBackend, TheDefaultPrinterServesAJobNamingNone) {
    RecordingPrinterBackend printer;
    printer.setPrinters({QStringLiteral("Laser"), QStringLiteral("Ink")}, QStringLiteral("Ink"));
    PrintJobStart start = printer.beginJob(a4());
    ASSERT_TRUE(start.job);
    // The settings' resolution of 300 reaches the device the job's painter draws on.
    EXPECT_EQ(start.job->painter().device()->logicalDpiX(), 300);
    start.job->abort();
    ASSERT_EQ(printer.jobs().size(), 1U);
    EXPECT_EQ(printer.jobs()[0].printerName, QStringLiteral("Ink"));
    EXPECT_TRUE(printer.jobs()[0].aborted);
    EXPECT_TRUE(printer.sentJobs().empty());
}

// refuse(refusal, 2) leaves the first beginJob alone and makes the second refuse. Each case names
// the last setting call the second job made. A refused step is logged with " refused" and no later
// step follows it. CannotStart refuses only after all five settings succeeded, so its last call is
// a plain "copies 1".
TEST(RecordingPrinterBackend, EachInjectedRefusalStopsWhereItIsMet) {
    struct Case {
        PrintRefusal refusal;
        const char* lastCall; // the last setting call, refused; empty when the job began
    };
    const Case cases[] = {
        {PrintRefusal::NoPrinter, "printer Recording printer refused"},
        {PrintRefusal::Orientation, "orientation portrait refused"},
        {PrintRefusal::Resolution, "resolution 300 refused"},
        {PrintRefusal::PaperSize, "paper A4 refused"},
        {PrintRefusal::Copies, "copies 1 refused"},
        {PrintRefusal::CannotStart, "copies 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastCall);
        RecordingPrinterBackend printer;
        // The first job is served as usual and ended, so only the second attempt meets the
        // refusal.
        printer.refuse(c.refusal, 2);
        PrintJobStart first = printer.beginJob(a4());
        ASSERT_TRUE(first.job);
        EXPECT_TRUE(first.job->end());
        const PrintJobStart second = printer.beginJob(a4());
        EXPECT_EQ(second.refusal, c.refusal);
        EXPECT_FALSE(second.job);
        EXPECT_EQ(printer.settingCalls().back(), QString::fromLatin1(c.lastCall));
        // A refused start records no job, so only the first is kept, while beginCount counts both
        // attempts.
        EXPECT_EQ(printer.jobs().size(), 1U);
        EXPECT_EQ(printer.beginCount(), 2);
    }
}

// Both refusals are set on one printer: newPage fails and leaves the sheet count at 1, end then
// fails too, and the job is recorded as aborted with nothing sent.
TEST(RecordingPrinterBackend, RefusedNewPageAndEndSendNothing) {
    RecordingPrinterBackend printer;
    printer.refuse(PrintRefusal::NewPage);
    printer.refuse(PrintRefusal::CannotEnd);
    PrintJobStart start = printer.beginJob(a4());
    ASSERT_TRUE(start.job);
    EXPECT_FALSE(start.job->newPage());
    EXPECT_EQ(start.job->sheetCount(), 1);
    EXPECT_FALSE(start.job->end());
    EXPECT_TRUE(printer.sentJobs().empty());
    EXPECT_TRUE(printer.jobs()[0].aborted);
}

// A name missing from the list, and an empty list with no default, are both refused with NoPrinter
// before any job is recorded.
TEST(RecordingPrinterBackend, UnknownPrinterAndNoPrinterAreRefused) {
    RecordingPrinterBackend printer;
    PrintJobSettings settings = a4();
    settings.printerName = QStringLiteral("Gone");
    EXPECT_EQ(printer.beginJob(settings).refusal, PrintRefusal::NoPrinter);
    printer.setPrinters({}, {});
    EXPECT_EQ(printer.beginJob(a4()).refusal, PrintRefusal::NoPrinter);
    EXPECT_TRUE(printer.jobs().empty());
}

// The PrintJobStart goes out of scope at the closing brace without end or abort, and its job goes
// with it; the job is then recorded as aborted and not sent.
TEST(RecordingPrinterBackend, AJobDestroyedOpenIsDiscarded) {
    RecordingPrinterBackend printer;
    {
        PrintJobStart start = printer.beginJob(a4());
        ASSERT_TRUE(start.job);
    }
    ASSERT_EQ(printer.jobs().size(), 1U);
    EXPECT_TRUE(printer.jobs()[0].aborted);
    EXPECT_FALSE(printer.jobs()[0].sent);
}

// Each test gets a fresh temporary folder, which QTemporaryDir removes with its files afterwards.
// The tests read the PDFs back with poppler's command-line tools, so SetUp fails up front when
// these are absent.
class PdfPrinterBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(testing::popplerInstalled())
            << "poppler-utils is installed by scripts/install-deps";
    }
    QTemporaryDir folder;
};

// One job of two pages gives one file. Its name is the job number in three digits, 001 in an empty
// folder, a blank, then the document name with ':' and '/' turned into '_': "Brest: May/2027"
// gives "001 Brest_ May_2027.pdf".
TEST_F(PdfPrinterBackendTest, EachSentJobIsAFileOfItsPagesReadBackByPoppler) {
    PdfPrinterBackend printer(folder.path());
    EXPECT_EQ(printer.printerNames(), QStringList({QStringLiteral("PDF")}));
    PrintJobStart start = printer.beginJob(a4(QStringLiteral("Brest: May/2027")));
    ASSERT_TRUE(start.job);
    QPainter& painter = start.job->painter();
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    painter.drawText(QPointF(300.0, 300.0), QStringLiteral("Pleine mer 06:12"));
    ASSERT_TRUE(start.job->newPage());
    painter.drawText(QPointF(300.0, 300.0), QStringLiteral("Basse mer 12:30"));
    ASSERT_TRUE(start.job->end());

    ASSERT_EQ(printer.writtenFiles().size(), 1U);
    const QString file = printer.writtenFiles().front();
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("001 Brest_ May_2027.pdf"));
    EXPECT_EQ(testing::pdfPageCount(file), 2);
    // A4 is 210 x 297 mm, 595.3 x 841.9 points; pdfinfo names it.
    EXPECT_TRUE(testing::pdfPageSizeLine(file).endsWith(QStringLiteral("(A4)")))
        << testing::pdfPageSizeLine(file).toStdString();
    // The text extracted by poppler separates pages with form feeds, so splitting on '\f' gives
    // each page's text in order.
    const QStringList pages = testing::pdfText(file).split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Pleine mer 06:12")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Basse mer 12:30")));
}

// After abort neither writtenFiles nor the folder holds anything, not even the part of the
// document drawn before it.
TEST_F(PdfPrinterBackendTest, AnAbortedJobLeavesNoFile) {
    PdfPrinterBackend printer(folder.path());
    PrintJobStart start = printer.beginJob(a4());
    ASSERT_TRUE(start.job);
    start.job->painter().drawText(QPointF(300.0, 300.0), QStringLiteral("lost"));
    start.job->abort();
    EXPECT_TRUE(printer.writtenFiles().empty());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

// The margins (left 100, top 200, right 300, bottom 400, in the job's twips) are taken off the
// paper: the printable rectangle starts at (100, 200), and the gaps on the right and bottom are
// 300 and 400.
TEST_F(PdfPrinterBackendTest, ItsPrintableAreaIsThePaperLessItsMargins) {
    PdfPrinterBackend printer(folder.path());
    printer.setUnprintableMargins(QMarginsF(100.0, 200.0, 300.0, 400.0));
    PrintJobStart start = printer.beginJob(a4());
    ASSERT_TRUE(start.job);
    const QRectF paper = start.job->paperTwips();
    const QRectF printable = start.job->printableTwips();
    EXPECT_DOUBLE_EQ(printable.left(), 100.0);
    EXPECT_DOUBLE_EQ(printable.top(), 200.0);
    EXPECT_DOUBLE_EQ(paper.right() - printable.right(), 300.0);
    EXPECT_DOUBLE_EQ(paper.bottom() - printable.bottom(), 400.0);
    start.job->abort();
}

// The PDF back end lists one printer, "PDF", and any other name is refused with NoPrinter. With
// the name cleared the default printer serves the job, so the invalid page size that follows is
// what is refused. Neither refusal leaves a file.
TEST_F(PdfPrinterBackendTest, AnotherPrinterNameIsRefused) {
    PdfPrinterBackend printer(folder.path());
    PrintJobSettings settings = a4();
    settings.printerName = QStringLiteral("Laser");
    EXPECT_EQ(printer.beginJob(settings).refusal, PrintRefusal::NoPrinter);
    settings.printerName.clear();
    settings.pageSize = QPageSize();
    EXPECT_EQ(printer.beginJob(settings).refusal, PrintRefusal::PaperSize);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

// Writes `bytes` to `folder`/`name`.
void putFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    // An ASSERT in this helper returns from the helper only; the calling test goes on with the
    // failure recorded.
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// "<missing>" stands for a file that cannot be opened, so a comparison against the expected bytes
// fails with a readable value rather than matching an empty text.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Sends a one-page job named `name`; the file written, or an empty text.
QString sendJob(PdfPrinterBackend& printer, const QString& name) {
    // A refused start or a failed end gives an empty path. A sent job gives the last entry of
    // writtenFiles, the one this end added.
    PrintJobStart start = printer.beginJob(a4(name));
    if (!start.job) {
        return {};
    }
    start.job->painter().drawText(QPointF(300.0, 300.0), QStringLiteral("page"));
    return start.job->end() ? printer.writtenFiles().constLast() : QString();
}

// The earlier run's highest number is 7, from "007 Houat.pdf", whatever its document name, so the
// next file is 008; the gap 004 to 006 is not filled. The other names do not count: one has no
// leading number, one has a number at its end, one is no PDF, and one has a letter after its
// digits.
TEST_F(PdfPrinterBackendTest, ANewRunNumbersAfterTheFilesOfAnEarlierRunAndReplacesNone) {
    const QStringList earlier = {QStringLiteral("001 Test.pdf"), QStringLiteral("002 Test.pdf"),
                                 QStringLiteral("003 Test.pdf"), QStringLiteral("007 Houat.pdf")};
    const QStringList others = {QStringLiteral("notes.pdf"), QStringLiteral("Brest 099.pdf"),
                                QStringLiteral("950 list.txt"), QStringLiteral("12a x.pdf")};
    for (const QString& name : earlier + others) {
        putFile(folder.path(), name, name.toUtf8());
    }

    PdfPrinterBackend printer(folder.path());
    // umask returns the mask it replaces; the test restores it right after the job so that the
    // rest of the process keeps its own mask.
    const mode_t mask = ::umask(022);
    const QFileInfo first(sendJob(printer, QStringLiteral("Test")));
    ::umask(mask);
    // Under 022 a file made with 0666 gets 0644: written by its owner, read by the group and
    // others, and never written by others.
    EXPECT_EQ(first.fileName(), QStringLiteral("008 Test.pdf"));
    // A new file of the user's: readable by all under a umask of 022, as a file saved by hand.
    EXPECT_EQ(first.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther |
                                     QFileDevice::ReadGroup | QFileDevice::WriteOwner),
              QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOwner);
    // A second job of the same printer numbers after the first, 009, in a folder that now holds
    // 008.
    EXPECT_EQ(QFileInfo(sendJob(printer, QStringLiteral("Test"))).fileName(),
              QStringLiteral("009 Test.pdf"));
    // Each file put keeps its own name as its bytes, so any file replaced or truncated would show
    // here.
    for (const QString& name : earlier + others) {
        EXPECT_EQ(fileBytes(QDir(folder.path()).filePath(name)), name.toUtf8())
            << name.toStdString();
    }
    // Hidden entries are counted too: exactly the eight files put plus the two jobs, so no
    // temporary file of a job remains.
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              earlier.size() + others.size() + 2);
}

// A file named with the number the open job would take, 001, appears before the end. The end then
// writes 002 and leaves "theirs" as it was. The one file written has the job's single page.
TEST_F(PdfPrinterBackendTest, AFileThatAppearsWhileAJobIsOpenIsNotReplaced) {
    PdfPrinterBackend printer(folder.path());
    PrintJobStart start = printer.beginJob(a4());
    ASSERT_TRUE(start.job);
    start.job->painter().drawText(QPointF(300.0, 300.0), QStringLiteral("ours"));
    putFile(folder.path(), QStringLiteral("001 Test.pdf"), "theirs");
    ASSERT_TRUE(start.job->end());
    EXPECT_EQ(printer.writtenFiles(),
              QStringList({QDir(folder.path()).filePath(QStringLiteral("002 Test.pdf"))}));
    EXPECT_EQ(fileBytes(QDir(folder.path()).filePath(QStringLiteral("001 Test.pdf"))),
              QByteArray("theirs"));
    EXPECT_EQ(testing::pdfPageCount(printer.writtenFiles().front()), 1);
}

// killedInChild runs the lambda in a child process and is expected to report it killed. The child
// draws two pages and dies by killSelf before end. If its start is refused it leaves with _exit(2)
// instead, without exit handlers or flushing of streams shared with the test's process. Afterwards
// the folder holds only the earlier file with its bytes, and a new printer numbers on to 002.
TEST_F(PdfPrinterBackendTest, AJobKilledBeforeItEndsLeavesNoNumberedFileAndTheOthersWhole) {
    putFile(folder.path(), QStringLiteral("001 Test.pdf"), "earlier");
    EXPECT_TRUE(testing::killedInChild([&] {
        PdfPrinterBackend printer(folder.path());
        PrintJobStart start = printer.beginJob(a4());
        if (!start.job) {
            _exit(2);
        }
        start.job->painter().drawText(QPointF(300.0, 300.0), QStringLiteral("first"));
        start.job->newPage();
        start.job->painter().drawText(QPointF(300.0, 300.0), QStringLiteral("second"));
        testing::killSelf();
    }));
    // QDir::Files without QDir::Hidden lists visible regular files only.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("001 Test.pdf")});
    EXPECT_EQ(fileBytes(QDir(folder.path()).filePath(QStringLiteral("001 Test.pdf"))),
              QByteArray("earlier"));
    PdfPrinterBackend printer(folder.path());
    EXPECT_EQ(QFileInfo(sendJob(printer, QStringLiteral("Test"))).fileName(),
              QStringLiteral("002 Test.pdf"));
}

// The expected names start with digits, then a blank, and end in ".pdf" in any case ("003 b.PDF"
// counts). Two, four and nine digits all count, so the width is free up to nine. Ten digits, no
// blank after the digits, a letter after them, a leading blank, a name that ends otherwise, or a
// number not at the start all count for nothing. An empty folder gives 0.
TEST_F(PdfPrinterBackendTest, HighestJobNumberReadsOnlyNumberedPdfNames) {
    const struct {
        QStringList names;
        int highest;
    } cases[] = {
        {{}, 0},
        {{QStringLiteral("001 a.pdf"), QStringLiteral("003 b.PDF"), QStringLiteral("002 c.pdf")},
         3},
        {{QStringLiteral("12 short.pdf"), QStringLiteral("1000 long.pdf")}, 1000},
        {{QStringLiteral("999999999 nine digits.pdf")}, 999999999},
        {{QStringLiteral("0123456789 ten digits.pdf"), QStringLiteral("004.pdf"),
          QStringLiteral("005 x.pdf.txt"), QStringLiteral("006x y.pdf"),
          QStringLiteral(" 007 y.pdf"), QStringLiteral("x 008.pdf")},
         0},
    };
    for (const auto& c : cases) {
        // Each case gets a folder of its own, so no name of an earlier case counts.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const QString& name : c.names) {
            putFile(dir.path(), name, "x");
        }
        EXPECT_EQ(highestJobNumber(dir.path()), c.highest) << c.names.join(u'|').toStdString();
    }
}

// A name at the top of the numbering stops nothing: the numbering goes on from the lowest number
// no name holds, and never replaces a file.
TEST_F(PdfPrinterBackendTest, NextJobNumberNeverRunsOutWhileANumberIsFree) {
    // The cases expect the number after the greater of the folder's highest and `last`: {004} with
    // last 9 gives 10. Once 999999999 is taken the cases expect the lowest free number above
    // `last` instead. {999999999, 001, 002, 004} after 0 gives 3, and {999999999, 001} after 1
    // gives 2.
    const struct {
        QStringList names;
        int last;
        int next;
    } cases[] = {
        {{}, 0, 1},
        {{QStringLiteral("004 a.pdf")}, 0, 5},
        {{QStringLiteral("004 a.pdf")}, 9, 10}, // after the last job this printer wrote
        {{QStringLiteral("999999998 a.pdf")}, 0, 999999999},
        {{QStringLiteral("999999999 x.pdf")}, 0, 1},
        {{QStringLiteral("999999999 x.pdf"), QStringLiteral("001 a.pdf"),
          QStringLiteral("002 b.pdf"), QStringLiteral("004 c.pdf")},
         0,
         3},
        {{QStringLiteral("999999999 x.pdf"), QStringLiteral("001 a.pdf")}, 1, 2},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const QString& name : c.names) {
            putFile(dir.path(), name, "x");
        }
        EXPECT_EQ(nextJobNumber(dir.path(), c.last), c.next)
            << c.names.join(u'|').toStdString() << " after " << c.last;
    }
}

// With 999999999 taken, the printer goes on with 002 and then 003 after its own previous job, and
// neither existing file changes.
TEST_F(PdfPrinterBackendTest, AFileNumberedAtTheTopStopsNoLaterJob) {
    putFile(folder.path(), QStringLiteral("999999999 x.pdf"), "theirs");
    putFile(folder.path(), QStringLiteral("001 Test.pdf"), "earlier");
    PdfPrinterBackend printer(folder.path());
    EXPECT_EQ(QFileInfo(sendJob(printer, QStringLiteral("Test"))).fileName(),
              QStringLiteral("002 Test.pdf"));
    EXPECT_EQ(QFileInfo(sendJob(printer, QStringLiteral("Test"))).fileName(),
              QStringLiteral("003 Test.pdf"));
    EXPECT_EQ(fileBytes(QDir(folder.path()).filePath(QStringLiteral("999999999 x.pdf"))),
              QByteArray("theirs"));
    EXPECT_EQ(fileBytes(QDir(folder.path()).filePath(QStringLiteral("001 Test.pdf"))),
              QByteArray("earlier"));
}

// The mask is set to 027 before the back end is made, so the job meets a mask it did not choose.
TEST_F(PdfPrinterBackendTest, AJobReadsTheFileCreationMaskWithoutSettingIt) {
    const mode_t mask = ::umask(027);
    PdfPrinterBackend printer(folder.path());
    // Zeroed after the back end is built, so only calls made while the job is sent are counted.
    umaskCalls = 0;
    const QFileInfo written(sendJob(printer, QStringLiteral("Test")));
    const int calls = umaskCalls;
    ::umask(mask);
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(written.exists());
    // Read and write for the owner, read for the group, nothing for the others, as 027 says.
    EXPECT_EQ(written.permissions() &
                  (QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup |
                   QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
    // currentFileCreationMask reports the mask in force now, the one the test restored, and does
    // so without changing it.
    EXPECT_EQ(currentFileCreationMask(), std::optional<mode_t>(mask));
}

// A folder that cannot be made, or that takes no file, refuses the job with the folder and the
// system's reason; nothing is left in it.
TEST_F(PdfPrinterBackendTest, AFolderThatTakesNoFileIsNamedWithTheReason) {
    // A plain file stands where the PDF folder's parent must be. The refusal names that file, not
    // the folder asked for, with ENOTDIR, the error the system gives when a path component is no
    // directory.
    putFile(folder.path(), QStringLiteral("plain file"), "x");
    const QString underAFile = QDir(folder.path()).filePath(QStringLiteral("plain file/PDF"));
    PdfPrinterBackend printer(underAFile);
    const PrintJobStart start = printer.beginJob(a4());
    EXPECT_FALSE(start.job);
    EXPECT_EQ(start.refusal, PrintRefusal::FolderUnwritable);
    // The fault names what stands in the way: the file, no folder.
    EXPECT_EQ(start.folderFault.folder, QDir(folder.path()).filePath(QStringLiteral("plain file")));
    EXPECT_EQ(start.folderFault.errorNumber, ENOTDIR);

    // A missing folder whose parent is there is made.
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("new/PDF"));
    // Neither "new" nor "new/PDF" exists yet; the made folder is empty, so its first job is 001.
    PdfPrinterBackend made(missing);
    EXPECT_EQ(QFileInfo(sendJob(made, QStringLiteral("Test"))).fileName(),
              QStringLiteral("001 Test.pdf"));
}

// The limit covers only the end, the moment the file is written, so the test's other file work is
// not limited.
TEST_F(PdfPrinterBackendTest, AJobThatCannotBeWrittenWholeGivesTheFolderAndTheReason) {
    PdfPrinterBackend printer(folder.path());
    PrintJobStart start = printer.beginJob(a4());
    ASSERT_TRUE(start.job);
    start.job->painter().drawText(QPointF(300.0, 300.0), QStringLiteral("page"));
    {
        // A full disk: every byte past the first 100 refused.
        const testing::FileSizeLimit limit(100);
        // Asserted so that the test cannot pass without the limit in force.
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(start.job->end());
    }
    const auto fault = start.job->folderFault();
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->folder, folder.path());
    // EFBIG is the error the system gives for a write past the process's file size limit.
    EXPECT_EQ(fault->errorNumber, EFBIG);
    // Hidden entries are counted too: the part of the file written before the limit was met is
    // gone.
    EXPECT_TRUE(QDir(folder.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

// renameWithoutReplacing is handed both paths in the file system's encoding. Onto a taken name it
// reports NameTaken and leaves both files as they were. Onto a free name it moves the file, so the
// source is gone and the target holds its bytes.
TEST_F(PdfPrinterBackendTest, AMoveToATakenNameChangesNothing) {
    putFile(folder.path(), QStringLiteral("new"), "new");
    putFile(folder.path(), QStringLiteral("taken"), "taken");
    const QString from = QDir(folder.path()).filePath(QStringLiteral("new"));
    const auto move = [&from, this](const char* name) {
        return renameWithoutReplacing(
            QFile::encodeName(from).toStdString(),
            QFile::encodeName(QDir(folder.path()).filePath(QLatin1String(name))).toStdString());
    };
    EXPECT_EQ(move("taken"), RenameResult::NameTaken);
    EXPECT_EQ(fileBytes(from), QByteArray("new"));
    EXPECT_EQ(fileBytes(QDir(folder.path()).filePath(QStringLiteral("taken"))),
              QByteArray("taken"));
    EXPECT_EQ(move("free"), RenameResult::Renamed);
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_EQ(fileBytes(QDir(folder.path()).filePath(QStringLiteral("free"))), QByteArray("new"));
}

TEST(QtPrinterBackend, APrinterTheSystemDoesNotListIsRefused) {
    // The system's printing library ignores SIGPIPE from its first use on, which the process's
    // own handling (platform/write_signals.h) does not.
    const testing::SignalHandlingKept signalHandling;
    // A name with a control character in it, which no listed printer has, must be refused with
    // NoPrinter before any job exists.
    QtPrinterBackend printer;
    PrintJobSettings settings = a4();
    settings.printerName = QStringLiteral("No printer of this name \x01");
    const PrintJobStart start = printer.beginJob(settings);
    EXPECT_EQ(start.refusal, PrintRefusal::NoPrinter);
    EXPECT_FALSE(start.job);
    // Listing never fails, with or without printers.
    const QStringList names = printer.printerNames();
    // The default printer is in the list, unless the list is empty or there is no default.
    EXPECT_TRUE(names.isEmpty() || names.contains(printer.defaultPrinterName()) ||
                printer.defaultPrinterName().isEmpty());
}

// A queue of a CUPS scheduler of the test's own, as `cupsreject`, `cupsdisable` or nothing left it:
// a job of the system's printer on it is sent and printed only when the queue takes and prints
// it; else its end tells what refused it, and the scheduler holds no job of it.
TEST(QtPrinterBackend, AJobIsSentOnlyWhereTheQueueTakesAndPrintsIt) {
    // Each case gets a new scheduler, and `set`, a member function of OwnCups, is applied to it
    // before the job; nullptr leaves the queue as it starts.
    const testing::SignalHandlingKept signalHandling;
    // The jobs' documents are made in a folder of the test's own.
    const QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // TMPDIR points at the scratch folder while this object lives, so any document Qt makes before
    // the hand-over lands there and the final check finds none left.
    const testing::EnvironmentFor temporary({{"TMPDIR", QFile::encodeName(scratch.path())}});
    struct Case {
        const char* queue;
        bool (testing::OwnCups::*set)();
        bool sent;
        PrintRefusal refusal;
    };
    const Case cases[] = {
        {"taking and printing jobs", nullptr, true, PrintRefusal::None},
        {"rejecting jobs (cupsreject)", &testing::OwnCups::reject, false,
         PrintRefusal::NotAccepting},
        {"stopped (cupsdisable)", &testing::OwnCups::disable, false, PrintRefusal::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        testing::OwnCups cups;
        // A non-empty reason means the scheduler cannot run here. GTEST_SKIP then returns from the
        // whole test, not only from this case.
        if (!cups.why().empty()) {
            GTEST_SKIP() << cups.why();
        }
        if (c.set != nullptr) {
            ASSERT_TRUE((cups.*c.set)());
        }
        // The library asks this scheduler from now on (and the default one again after).
        cupsSetServer(cups.server().constData());
        // A scope guard: the pointer to `cups` only gives a non-null value so that the deleter
        // runs. It puts back the default server at the end of each pass, after a continue or a
        // failed ASSERT alike.
        const std::unique_ptr<void, void (*)(void*)> defaultServer(
            &cups, [](void*) { cupsSetServer(nullptr); });
        QtPrinterBackend printer;
        // The printer list must come from the test's scheduler, so its queue has to be among the
        // names.
        ASSERT_TRUE(printer.printerNames().contains(testing::OwnCups::queue()));
        PrintJobSettings settings = a4(QStringLiteral("Brest - January 2027"));
        settings.printerName = testing::OwnCups::queue();
        PrintJobStart start = printer.beginJob(settings);
        ASSERT_TRUE(start.job) << static_cast<int>(start.refusal);
        start.job->painter().drawText(QPointF(300, 300), QStringLiteral("Brest PM 06:12"));
        EXPECT_EQ(start.job->end(), c.sent);
        if (!c.sent) {
            // When refused, the end tells which refusal. No job is left waiting, and no logged
            // request records a job or a document accepted ("Print-Job", "Create-Job" or
            // "Send-Document" successful).
            EXPECT_EQ(start.job->endRefusal(), c.refusal);
            EXPECT_TRUE(cups.waiting().isEmpty())
                << cups.waiting().join(QLatin1Char('|')).toStdString();
            for (const QString& request : cups.requests()) {
                EXPECT_FALSE(request.contains(QStringLiteral("-Job successful")) ||
                             request.contains(QStringLiteral("Send-Document successful")))
                    << request.toStdString();
            }
            continue;
        }
        // Waits up to a minute for the scheduler to print. The printed file must be one whole PDF:
        // it starts with "%PDF-" and ends with "%%EOF" once trailing blanks are trimmed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !cups.printed().isEmpty(); }, 60000));
        QFile page(QDir(cups.folder()).filePath(cups.printed().front()));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QByteArray pdf = page.readAll();
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
        EXPECT_EQ(cups.printed().size(), 1);
    }
    // No document of a job is left behind.
    EXPECT_EQ(
        QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

// The library asks the scheduler `cups` from now on, and the default one again once it goes.
class SchedulerInUse {
public:
    // The same switch as the guard in the test above, as a class. Copying is deleted so that the
    // default server is put back once, by the one object that changed it.
    explicit SchedulerInUse(const testing::OwnCups& cups) {
        cupsSetServer(cups.server().constData());
    }
    ~SchedulerInUse() { cupsSetServer(nullptr); }
    SchedulerInUse(const SchedulerInUse&) = delete;
    SchedulerInUse& operator=(const SchedulerInUse&) = delete;
};

// A job refused at its hand-over, by a queue rejecting jobs or stopped with the administrator's
// reason, gives the queue's words with its refusal; and a look at a queue after its jobs were
// handed over tells what became of them: printed (nothing to tell), the printer stopped at the job
// (out of paper, jammed: the queue stops and keeps it), the queue since stopped or rejecting jobs
// with its reason, or the job cancelled.
TEST(QtPrinterBackend, TheQueueAndItsJobsAreToldWithTheQueuesWords) {
    // Each case makes its change to the queue either before the job, so that the hand-over meets
    // it, or after the job was handed over, so that only the later look can tell it. The reasons
    // given to the queue must come back in the refusal's own words.
    const testing::SignalHandlingKept signalHandling;
    const QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const testing::EnvironmentFor temporary({{"TMPDIR", QFile::encodeName(scratch.path())}});
    using Queue = testing::OwnCups::Queue;
    struct Case {
        const char* what;
        Queue queue;
        // Done to the queue before the job (at its hand-over) or after it.
        std::function<bool(testing::OwnCups&)> before;
        std::function<bool(testing::OwnCups&)> after;
        PrintRefusal atHandOver; // None: the job is handed over
        PrintRefusal looked;
        const char* reason; // in the refusal's words
    };
    const auto rejecting = [](testing::OwnCups& cups) {
        return cups.rejectSaying(QStringLiteral("Out of service until Monday"));
    };
    const auto stopping = [](testing::OwnCups& cups) {
        return cups.disableSaying(QStringLiteral("Toner being changed"));
    };
    const Case cases[] = {
        {"rejecting at the hand-over",
         Queue::Prints,
         rejecting,
         {},
         PrintRefusal::NotAccepting,
         PrintRefusal::NotAccepting,
         "Out of service until Monday"},
        {"stopped at the hand-over",
         Queue::Prints,
         stopping,
         {},
         PrintRefusal::Stopped,
         PrintRefusal::Stopped,
         "Toner being changed"},
        {"printed", Queue::Prints, {}, {}, PrintRefusal::None, PrintRefusal::None, ""},
        {"the printer stops at the job",
         Queue::StopsAtAJob,
         {},
         {},
         PrintRefusal::None,
         PrintRefusal::Stopped,
         "Paper jam"},
        {"rejecting after the job",
         Queue::Prints,
         {},
         rejecting,
         PrintRefusal::None,
         PrintRefusal::NotAccepting,
         "Out of service until Monday"},
        {"the job cancelled",
         Queue::StopsAtAJob,
         {},
         [](testing::OwnCups& cups) { return cups.cancelAll() && cups.enable(); },
         PrintRefusal::None,
         PrintRefusal::NotPrinted,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::OwnCups cups(60000, c.queue);
        if (!cups.why().empty()) {
            GTEST_SKIP() << cups.why();
        }
        const SchedulerInUse scheduler(cups);
        QtPrinterBackend printer;
        // A fresh queue shows no refusal before anything is done, so the case's refusal comes from
        // what the test does to it.
        EXPECT_EQ(printer.lookAtQueue(testing::OwnCups::queue()).refusal, PrintRefusal::None);
        if (c.before) {
            ASSERT_TRUE(c.before(cups));
        }
        PrintJobSettings settings = a4(QStringLiteral("Brest - January 2027"));
        settings.printerName = testing::OwnCups::queue();
        PrintJobStart start = printer.beginJob(settings);
        ASSERT_TRUE(start.job);
        start.job->painter().drawText(QPointF(300, 300), QStringLiteral("Brest PM 06:12"));
        const bool sent = start.job->end();
        // A job is sent exactly when the case expects no refusal at the hand-over; a refused end
        // carries the queue's reason text.
        EXPECT_EQ(sent, c.atHandOver == PrintRefusal::None);
        if (!sent) {
            EXPECT_EQ(start.job->endRefusal(), c.atHandOver);
            EXPECT_EQ(start.job->endReason(), QString::fromUtf8(c.reason));
        }
        // The printer that stops has stopped once the scheduler ran the job.
        if (c.queue == Queue::StopsAtAJob) {
            // A queue whose printer stops at a job reports Stopped only once the scheduler has run
            // the job; until then the later look could see a queue still printing.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return printer.lookAtQueue(testing::OwnCups::queue()).refusal ==
                           PrintRefusal::Stopped;
                },
                60000));
        }
        // A queue that prints has ended the job before it is changed after it: a reason given
        // while the job still ran was seen gone at the look once the scheduler had ended the job
        // (under the sanitizers, where the job ends later).
        if (c.after && c.queue == Queue::Prints) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !printer.lookAtQueue(testing::OwnCups::queue()).printing; }, 60000));
        }
        if (c.after) {
            ASSERT_TRUE(c.after(cups));
        }
        // Looked at until nothing waits in the queue any more or something is to be told.
        QueueLook look;
        // Keeps the latest look; it ends once a refusal shows or nothing is printing any more, and
        // fails after a minute.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                look = printer.lookAtQueue(testing::OwnCups::queue());
                return look.refusal != PrintRefusal::None || !look.printing;
            },
            60000));
        EXPECT_EQ(look.refusal, c.looked);
        // Cases with no reason text check none; the others need the queue's words within the
        // look's reason.
        if (*c.reason != '\0') {
            EXPECT_TRUE(look.reason.contains(QString::fromUtf8(c.reason)))
                << look.reason.toStdString();
        }
        // A queue that had nothing to tell printed the job: one file.
        if (c.looked == PrintRefusal::None) {
            EXPECT_EQ(cups.printed().size(), 1);
        }
    }
}

// The scheduler's job `number` as it keeps it: every attribute of the job as "name=value", without
// those that name it, time it or follow its progress; empty when the scheduler does not know it.
QStringList jobAttributes(int number) {
    // Builds the job's URI on localhost and asks for all its attributes. The request goes over the
    // default connection, to the server the test set with cupsSetServer.
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", number);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "all");
    // cupsDoRequest frees the request and gives nullptr when the scheduler gives no answer, so an
    // unknown job gives an empty list.
    ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QStringList attributes;
    if (answer == nullptr) {
        return attributes;
    }
    static const char* const kOwnToTheJob[] = {"job-id",
                                               "job-uri",
                                               "job-uuid",
                                               "job-name",
                                               "job-originating-",
                                               "job-printer-",
                                               "job-state",
                                               "job-k-octets",
                                               "job-media-",
                                               "job-impressions",
                                               "job-pages",
                                               "job-preserved",
                                               "time-at-",
                                               "date-time-at-",
                                               "number-of-documents",
                                               "document-",
                                               "job-more-info",
                                               "compression-supplied",
                                               "job-hold-until",
                                               "job-authorization-uri"};
    for (ipp_attribute_t* at = ippFirstAttribute(answer); at != nullptr;
         at = ippNextAttribute(answer)) {
        const char* name = ippGetName(at);
        // Only job attributes are kept; operation attributes such as the character set and
        // language also come in the answer.
        if (name == nullptr || ippGetGroupTag(at) != IPP_TAG_JOB) {
            continue;
        }
        // strncmp over the entry's own length makes each entry a prefix. "time-at-" drops
        // "time-at-creation" and "time-at-completed" alike, and "job-state" also drops
        // "job-state-reasons".
        if (std::any_of(std::begin(kOwnToTheJob), std::end(kOwnToTheJob), [name](const char* own) {
                return std::strncmp(name, own, std::strlen(own)) == 0;
            })) {
            continue;
        }
        // ippAttributeString cuts a value longer than the buffer, so two values that differ past
        // 1023 bytes compare equal.
        char value[1024];
        ippAttributeString(at, value, sizeof value);
        attributes.append(QString::fromUtf8(name) + QLatin1Char('=') + QString::fromUtf8(value));
    }
    ippDelete(answer);
    // Sorted, so that two jobs compare equal whatever order the scheduler lists their attributes
    // in.
    attributes.sort();
    return attributes;
}

// The number of the newest job of the test scheduler's queue, 0 when it has none.
int newestJob() {
    // Asks for every job of the queue, completed ones included, and only their numbers. The
    // scheduler numbers jobs upwards, so the largest number is the newest job.
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", testing::OwnCups::queue().toUtf8().constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "job-id");
    ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    int newest = 0;
    if (answer == nullptr) {
        return newest;
    }
    for (ipp_attribute_t* at = ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER); at != nullptr;
         at = ippFindNextAttribute(answer, "job-id", IPP_TAG_INTEGER)) {
        newest = std::max(newest, ippGetInteger(at, 0));
    }
    ippDelete(answer);
    return newest;
}

// A job of the system's printer hands the scheduler what Qt's own printing of the same choices
// hands it: for portrait and landscape, the printer's own sides, one side and both sides (turned on
// the long edge, the short edge, or the edge the orientation calls for), one and three copies,
// collated or not, the scheduler receives the same job attributes from both; and the paper, the
// copies, the sides and the orientation are those chosen.
TEST(QtPrinterBackend, AJobHandsOverWhatQtsOwnPrintingHandsOver) {
    const testing::SignalHandlingKept signalHandling;
    const QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const testing::EnvironmentFor temporary({{"TMPDIR", QFile::encodeName(scratch.path())}});
    // The queue is one that can print on two sides, so that each sides choice reaches the job's
    // attributes.
    testing::OwnCups cups(60000, testing::OwnCups::Queue::TwoSided);
    if (!cups.why().empty()) {
        GTEST_SKIP() << cups.why();
    }
    const SchedulerInUse scheduler(cups);
    QtPrinterBackend printer;
    ASSERT_TRUE(printer.printerNames().contains(testing::OwnCups::queue()));
    struct Sides {
        PrintSides sides;
        QPrinter::DuplexMode qt;
        const char* portrait; // the sides the scheduler receives, in portrait and landscape
        const char* landscape;
    };
    // TwoSided maps to Qt's DuplexAuto, which turns on the long edge in portrait and the short
    // edge in landscape. PrinterDefault leaves Qt's duplex unset, and the queue's own default here
    // gives one-sided.
    const Sides sideCases[] = {
        {PrintSides::PrinterDefault, QPrinter::DuplexNone, "one-sided", "one-sided"},
        {PrintSides::OneSided, QPrinter::DuplexNone, "one-sided", "one-sided"},
        {PrintSides::TwoSidedLongEdge, QPrinter::DuplexLongSide, "two-sided-long-edge",
         "two-sided-long-edge"},
        {PrintSides::TwoSidedShortEdge, QPrinter::DuplexShortSide, "two-sided-short-edge",
         "two-sided-short-edge"},
        {PrintSides::TwoSided, QPrinter::DuplexAuto, "two-sided-long-edge", "two-sided-short-edge"},
    };
    // Counts the cases run: 2 orientations × 5 sides × 2 copy counts × 2 collations = 40, checked
    // at the end so that a loop that stops early shows.
    int cases = 0;
    for (const QPageLayout::Orientation orientation :
         {QPageLayout::Portrait, QPageLayout::Landscape}) {
        for (const Sides& sides : sideCases) {
            for (const int copies : {1, 3}) {
                for (const bool collate : {true, false}) {
                    const bool landscape = orientation == QPageLayout::Landscape;
                    SCOPED_TRACE(::testing::Message()
                                 << (landscape ? "landscape" : "portrait") << ", sides "
                                 << static_cast<int>(sides.sides) << ", " << copies << " copies"
                                 << (collate ? ", collated" : ""));
                    ++cases;
                    // Qt's own printing of the choices.
                    {
                        // The QPrinter lives only in this block, so its job has been handed over
                        // before the newest job is looked up.
                        QPrinter own(QPrinter::HighResolution);
                        own.setPrinterName(testing::OwnCups::queue());
                        ASSERT_TRUE(own.isValid());
                        own.setFullPage(true);
                        own.setDocName(QStringLiteral("Brest - January 2027"));
                        own.setPageOrientation(orientation);
                        own.setPageSize(QPageSize(QPageSize::A4));
                        own.setCopyCount(copies);
                        own.setCollateCopies(collate);
                        if (sides.sides != PrintSides::PrinterDefault) {
                            own.setDuplex(sides.qt);
                        }
                        QPainter painter;
                        ASSERT_TRUE(painter.begin(&own));
                        painter.drawText(QPointF(300, 300), QStringLiteral("Brest PM 06:12"));
                        ASSERT_TRUE(painter.end());
                    }
                    const int qtJob = newestJob();
                    const QStringList qtHanded = jobAttributes(qtJob);
                    // The program's.
                    PrintJobSettings settings = a4(QStringLiteral("Brest - January 2027"));
                    settings.printerName = testing::OwnCups::queue();
                    settings.orientation = orientation;
                    settings.copies = copies;
                    settings.collate = collate;
                    settings.sides = sides.sides;
                    PrintJobStart start = printer.beginJob(settings);
                    ASSERT_TRUE(start.job) << static_cast<int>(start.refusal);
                    start.job->painter().drawText(QPointF(300, 300),
                                                  QStringLiteral("Brest PM 06:12"));
                    ASSERT_TRUE(start.job->end()) << static_cast<int>(start.job->endRefusal());
                    const int ownJob = newestJob();
                    ASSERT_GT(qtJob, 0);
                    // The program's job must be newer than Qt's, so the two lists compared are
                    // never those of one job.
                    ASSERT_GT(ownJob, qtJob);
                    const QStringList handed = jobAttributes(ownJob);
                    // Joined strings are compared so that a difference prints both lists whole.
                    EXPECT_EQ(handed.join(QLatin1Char(' ')).toStdString(),
                              qtHanded.join(QLatin1Char(' ')).toStdString());
                    // What was chosen, as the scheduler holds it.
                    EXPECT_TRUE(handed.contains(QStringLiteral("media=iso_a4_210x297mm")) ||
                                handed.contains(QStringLiteral("media=A4")))
                        << handed.join(QLatin1Char(' ')).toStdString();
                    EXPECT_TRUE(handed.contains(
                        QStringLiteral("sides=") +
                        QLatin1String(landscape ? sides.landscape : sides.portrait)))
                        << handed.join(QLatin1Char(' ')).toStdString();
                    EXPECT_EQ(handed.contains(QStringLiteral("copies=3")), copies == 3)
                        << handed.join(QLatin1Char(' ')).toStdString();
                    // Exactly one attribute mentions landscape in landscape, and none in portrait.
                    EXPECT_EQ(handed.filter(QStringLiteral("landscape")).size(), landscape ? 1 : 0)
                        << handed.join(QLatin1Char(' ')).toStdString();
                    // The list is printed for the first case and after any failure, to show what
                    // the scheduler held.
                    if (cases == 1 || ::testing::Test::HasFailure()) {
                        std::cout << "the scheduler holds: "
                                  << handed.join(QLatin1Char(' ')).toStdString() << "\n";
                    }
                }
            }
        }
    }
    EXPECT_EQ(cases, 40);
}

// A printer's job whose document takes time to make (Qt's printer writes it whole at the end):
// the end asked meanwhile, as a signal's handler marks it at any instant, discards the job before
// it is handed over; asked once the job is handed over, it changes nothing.
TEST(PrinterBackend, TheEndIsReadRightBeforeTheJobIsHandedOver) {
    // The end gate is cleared before each moment and after the last one, so no case leaves the
    // mark for the next or for another test.
    struct Moment {
        const char* when;
        bool whileTheDocumentIsMade;
        bool sent;
    };
    const Moment moments[] = {{"while the document is made", true, false},
                              {"once the job is handed over", false, true}};
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.when);
        forgetEndGate();
        // A recording printer whose jobs ask the end as their document is made, or after
        // their end.
        class AskingJob : public PrintJob {
        public:
            AskingJob(std::unique_ptr<PrintJob> job, bool early)
                : m_job(std::move(job)), m_early(early) {}
            QPainter& painter() override { return m_job->painter(); }
            QRectF paperTwips() const override { return m_job->paperTwips(); }
            QRectF printableTwips() const override { return m_job->printableTwips(); }
            bool newPage() override { return m_job->newPage(); }
            int sheetCount() const override { return m_job->sheetCount(); }
            // The test expects an end asked here, before the job is handed over, to discard the
            // job.
            bool prepareToSend() override {
                if (m_early) {
                    noteEndAsked();
                }
                return true;
            }
            // The inner job has ended before the end is asked, so the mark comes too late to
            // change anything.
            bool end() override {
                const bool sent = m_job->end();
                noteEndAsked();
                return sent;
            }
            void abort() override { m_job->abort(); }

        private:
            std::unique_ptr<PrintJob> m_job;
            bool m_early;
        };
        class AskingPrinter : public RecordingPrinterBackend {
        public:
            explicit AskingPrinter(bool early) : m_early(early) {}

        protected:
            // beginJob reaches this hook for the job itself; the override wraps each recorded job
            // in an AskingJob, while the refusals and settings stay the recording back end's.
            PrintJobStart openJob(const PrintJobSettings& settings) override {
                PrintJobStart start = RecordingPrinterBackend::openJob(settings);
                start.job = std::make_unique<AskingJob>(std::move(start.job), m_early);
                return start;
            }

        private:
            bool m_early;
        };
        AskingPrinter printer(m.whileTheDocumentIsMade);
        PrintJobStart start = printer.beginJob(a4());
        ASSERT_TRUE(start.job);
        start.job->painter().drawText(QPointF(100, 100), QStringLiteral("Brest PM 06:12"));
        // end reports no failure in either moment; only the recording tells whether the job was
        // sent or discarded as aborted.
        EXPECT_TRUE(start.job->end()); // no failure to tell either way
        EXPECT_EQ(printer.sentJobs().size(), m.sent ? 1U : 0U);
        ASSERT_EQ(printer.jobs().size(), 1U);
        EXPECT_EQ(printer.jobs()[0].aborted, !m.sent);
        forgetEndGate();
    }
}

// What stands where the PDF folder, or a folder on its path, is needed and is no folder.
TEST(PdfFolderObstacle, TheFileInTheWayIsNamed) {
    // The cases expect an empty text where nothing is in the way: a folder, a missing path under
    // one, a link to a folder, or a path through that link. Where a file, a dangling link or a
    // device stands, they expect that entry, and for a deeper path the first entry in the way
    // rather than the missing folders beyond it.
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString file = top.filePath(QStringLiteral("a file"));
    {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    const QString folder = top.filePath(QStringLiteral("a folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString toFolder = top.filePath(QStringLiteral("link to folder"));
    // QFile::link makes a symbolic link, so the link's target is followed when the path is looked
    // at.
    ASSERT_TRUE(QFile::link(folder, toFolder));
    const QString dangling = top.filePath(QStringLiteral("dangling"));
    // The target does not exist, so this link leads nowhere and stands in the way as an entry of
    // its own.
    ASSERT_TRUE(QFile::link(top.filePath(QStringLiteral("nowhere")), dangling));
    const struct {
        QString pdfFolder;
        QString obstacle;
    } cases[] = {
        {folder, {}},
        {folder + QStringLiteral("/new/deeper"), {}},
        {toFolder, {}},
        {toFolder + QStringLiteral("/new"), {}},
        {file, file},
        {file + QStringLiteral("/new/deeper"), file},
        {dangling, dangling},
        {dangling + QStringLiteral("/new"), dangling},
        {QStringLiteral("/dev/null"), QStringLiteral("/dev/null")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pdfFolder.toStdString());
        EXPECT_EQ(folderObstacle(c.pdfFolder), c.obstacle);
    }
}

} // namespace
} // namespace zephrune
