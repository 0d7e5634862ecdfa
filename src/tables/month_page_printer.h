#pragma once

#include "data/print_settings.h"
#include "platform/printer_backend.h"
#include "tables/tide_table_page.h"
#include "ui/shown_inputs.h"

#include <QMarginsF>
#include <QString>

#include <functional>

namespace zephrune {

struct AppState;
class MessageService;
class ShownInputs;

// What a printed month page is printed with: the printer by name, the paper and its resolution,
// the margins (left, top, right, bottom) in twips from the paper's edges.
struct PagePrintSetup {
    QString printerName; // empty: the system's default printer
    QPageSize pageSize = QPageSize(QPageSize::A4);
    int resolution = 0; // dots per inch; 0 keeps the printer's own
    QMarginsF marginsTwips;
    bool manualDuplex = false;
};

// The page set-up of the print settings: the printer by name, the paper of its code (A4 when the
// code has none), the quality's resolution (the printer's own when the code has none), the margins
// (left, header, right, footer) and the manual duplex choice.
PagePrintSetup pagePrintSetupOf(const PrintSettings& settings);

// How a month page ended.
enum class PagePrintOutcome {
    Sent,      // the job went to the printer (with its extra sheets after an OK to the question)
    Cancelled, // the user cancelled at the overflow question: nothing sent, margins offered
    TooSmall,  // the area inside the margins cannot hold the page: refused, nothing sent
    Failed,    // the printer refused a setting or the job: told, nothing sent
    NoTides,   // the last day of the month has no high or low water: the job was discarded
};

// Prints month pages of the tide tables, one print job each, and the lone "." of a manual-duplex
// run. The page is fitted inside the margins (a multiple of 1/8 of the model page, centred); a
// page running off the printable area makes the printer use more than one sheet, which the user
// accepts or cancels; an area inside the margins too small for one eighth of the model page is
// refused with the margins message. Every message goes through `messages`.
class MonthPagePrinter {
public:
    struct Hooks {
        // The margins window, shown after a Cancel at the overflow question or a refused area.
        std::function<void()> showMargins;
        // The printer test window, shown after the printer refused the job.
        std::function<void()> showPrinterTest;
    };

    MonthPagePrinter(AppState& state, PrinterBackend& printer, MessageService& messages,
                     Hooks hooks = {});

    // The page of the month holding `pageStart` (midnight in the shown zone) of the port `shown`
    // holds, in its zone and unit and by its method, worded by `texts`; the job is named after
    // that port. `helpTopic` goes with the messages. `composed` receives the page once drawn (may
    // be null).
    PagePrintOutcome printMonth(const ShownInputs& shown, double pageStart,
                                const PagePrintSetup& setup, const TideTablePageTexts& texts,
                                int helpTopic,
                                const std::function<void(const TideTablePage&)>& composed = {});
    // The same for the program's active port, zone, unit and method as they are now, for a caller
    // that reads them at once (the picture maker, tests).
    PagePrintOutcome printMonth(double pageStart, const PagePrintSetup& setup,
                                const TideTablePageTexts& texts, int helpTopic,
                                const std::function<void(const TideTablePage&)>& composed = {});
    // The printer test page: the month holding `day` (display-zone midnight) of the active port,
    // its zone, unit and method as they are at the click that prints it, with the heading, kinds
    // of tide, times and heights in French whatever `language`, the weekdays in `language`; sent
    // whenever it fits, even when the month's last day has no tide.
    PagePrintOutcome printTestPage(double day, const PagePrintSetup& setup, Language language,
                                   int helpTopic);
    // One job of a single "." at the top left corner of the printable area of a new sheet.
    PagePrintOutcome printDot(const PagePrintSetup& setup, int helpTopic);
    // Before the sheets printed are to be turned over: looks at the printer's queue until the jobs
    // handed over to it have left it (a bounded wait: a printer still busy is left to its work) or
    // the end is asked. True when nothing stands in the way; false, once told, when the queue is
    // stopped or refuses jobs or a job it took was not printed: the sheets are not to be turned.
    bool queuePrintedWhatItTook(const PagePrintSetup& setup, int helpTopic);

    // The page geometry of a job: the layout fitted inside the margins on `paperTwips`.
    static TideTablePageLayout layoutFor(const QRectF& paperTwips, const QMarginsF& marginsTwips);

private:
    // The follow step of a page of the moment: the port, zone, unit and method the program holds.
    void followProgram(const FollowStep& step);
    PagePrintOutcome printPage(const ShownInputs& shown, double pageStart,
                               const PagePrintSetup& setup, const TideTablePageTexts& texts,
                               int helpTopic, bool testPage,
                               const std::function<void(const TideTablePage&)>& composed);
    PrintJobSettings settingsOf(const PagePrintSetup& setup, const QString& documentName) const;
    bool askOverflow(int sheets, int helpTopic);
    // The printer's refusal, its cause named with the printer (`printer`, else the default one);
    // `PrintRefusal::None` when the page itself could not be made.
    // A refusal of the printer's queue (a queue taking no job, a stopped printer, a job not
    // printed) is told as the queue's, with its words `reason`.
    void tellFailure(int helpTopic, PrintRefusal refusal, const QString& printer,
                     const QString& reason = {});
    // The queue of `printer` refused the job as it was handed over (`atHandOver`) or, at a look
    // after pages were sent, stands in the way of the next ones: named with the printer and the
    // queue's own words `reason` (none when empty), under a title of its own; the print settings
    // are not in question.
    void tellQueueRefusal(int helpTopic, PrintRefusal refusal, bool atHandOver,
                          const QString& printer, const QString& reason);
    // A job whose file the printer could not write in its folder (the PDF printer): the document,
    // the folder and the system's reason; no printer setting can mend it.
    void tellFolderFault(int helpTopic, const QString& documentName, const PrintFolderFault& fault);
    void tellTooSmall(int helpTopic);

    AppState& m_state;
    PrinterBackend& m_printer;
    MessageService& m_messages;
    Hooks m_hooks;
    ShownInputs m_moment; // a page of the moment is made for these
    // Makes the follow step and runs `followProgram` with it, for a page of the moment.
    Follower<MonthPagePrinter> m_follower;
};

} // namespace zephrune
