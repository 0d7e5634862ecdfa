/*
 * Prints tide-table month pages, printer test pages and the lone "." of a manual-duplex run
 * through a `PrinterBackend`, and tells every failure in a message box. `printPage` is the common
 * path: it fits the layout to the paper and margins, composes the page, begins a job, paints it,
 * adds the overflow sheets once the user agrees, then ends the job, and each exit maps to a
 * `PagePrintOutcome`. Each kind of failure has its own message: printer settings in `tellFailure`,
 * the queue in `tellQueueRefusal`, an unwritable folder in `tellFolderFault`. The hooks then open
 * the margins or printer test window. Pages of the moment use `m_moment`, which `m_follower`
 * refreshes just before printing.
 */
#include "tables/month_page_printer.h"

#include "data/app_state.h"
#include "data/save_file.h"
#include "engine/year_book_plan.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "platform/printer_setup.h"
#include "ui/captions.h"
#include "ui/file_refusal.h"
#include "ui/shown_inputs.h"
#include "ui/text_pair.h"
#include "ui/wait_cursor.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPaintDevice>
#include <QPainter>
#include <QTimer>

namespace zephrune {

namespace {
namespace month_page_printer {

// Twips are 1/1440 inch and an inch is 25.4 mm, so a millimetre is about 56.69 twips; A4's 210 mm
// width gives about 11905.5 twips.
constexpr double kTwipsPerMillimetre = 1440.0 / 25.4;
constexpr double kTwipsPerInch = 1440.0;

constexpr TextPair kSettingsTitle = {"Paramètres d'impression incompatibles avec le système",
                                     "Incorrect printer settings"};
// %1 is filled with the number of sheets in `askOverflow`.
constexpr TextPair kOverflow = {
    "     Votre système ne supporte pas cette configuration.\r\n\n     L'impression se fait en "
    "dehors des marges définies, ce qui va entraîner l'utilisation de %1 pages.\r\n\n     "
    "Voulez-vous poursuivre l'impression, ou l'annuler et modifier la valeur des marges?",
    "     Your system does not support this configuration.\r\n\n     The printing will be done "
    "outside the defined margins, that will cause the use of %1 sheets of paper.\r\n\n     Will "
    "you still start printing, or cancel and adjust margins?"};
constexpr TextPair kFailure = {
    "     Votre système ne supporte pas cette configuration.\r\n \r\n     Veuillez corriger les "
    "paramètres de votre imprimante.",
    "     Your system does not support this configuration.\r\n \r\n     Please adjust printer "
    "settings."};
// The failure with its cause, between the first line and the advice.
constexpr TextPair kFailureWithCause = {
    "     Votre système ne supporte pas cette configuration.\r\n \r\n     %1\r\n \r\n     "
    "Veuillez corriger les paramètres de votre imprimante.",
    "     Your system does not support this configuration.\r\n \r\n     %1\r\n \r\n     "
    "Please adjust printer settings."};

// What the printer refused, the printer named in %1.
TextPair refusalCause(PrintRefusal refusal) {
    // Gives an empty pair for the refusals that are told elsewhere and for `None`; `tellFailure`
    // takes an empty cause to mean the plain `kFailure` text.
    switch (refusal) {
    case PrintRefusal::NoPrinter:
        return {"L'imprimante « %1 » n'est plus installée sur cet ordinateur, ou n'est pas "
                "joignable.",
                "The printer \"%1\" is no longer installed on this computer, or cannot be "
                "reached."};
    case PrintRefusal::Orientation:
        return {"L'imprimante « %1 » refuse l'orientation portrait.",
                "The printer \"%1\" refuses the portrait orientation."};
    case PrintRefusal::Resolution:
        return {"L'imprimante « %1 » refuse la qualité d'impression choisie.",
                "The printer \"%1\" refuses the chosen print quality."};
    case PrintRefusal::PaperSize:
        return {"L'imprimante « %1 » refuse le format de papier choisi.",
                "The printer \"%1\" refuses the chosen paper size."};
    case PrintRefusal::Copies:
        return {"L'imprimante « %1 » refuse le nombre de copies.",
                "The printer \"%1\" refuses the number of copies."};
    case PrintRefusal::CannotStart:
        return {"L'impression n'a pas pu commencer sur « %1 » : l'imprimante est occupée ou "
                "injoignable.",
                "The printing could not start on \"%1\": the printer is busy or out of reach."};
    case PrintRefusal::NewPage:
        return {"L'imprimante « %1 » a refusé de commencer une nouvelle feuille.",
                "The printer \"%1\" refused to start a new sheet."};
    case PrintRefusal::CannotEnd:
        return {"Le document n'a pas pu être envoyé à « %1 ».",
                "The document could not be sent to \"%1\"."};
    case PrintRefusal::FolderUnwritable: // told with the folder (tellFolderFault)
    case PrintRefusal::NotAccepting:     // told as the queue's (tellQueueRefusal)
    case PrintRefusal::Stopped:
    case PrintRefusal::NotPrinted:
    case PrintRefusal::None:
        break;
    }
    // Reached only through the `break` cases above.
    return {"", ""};
}
// A queue that refuses the job or holds it unprinted: the printer's settings are not in question.
constexpr TextPair kQueueTitle = {"Imprimante indisponible", "Printer unavailable"};
// What the queue of the printer named in %1 did, at the job's hand-over (`atHandOver`) or at a
// look at the queue after pages were sent.
TextPair queueCause(PrintRefusal refusal, bool atHandOver) {
    // `atHandOver` picks the wording for a page that was never sent, as opposed to a later look at
    // the queue after pages went out. The default branch covers `NotPrinted` and any other
    // refusal.
    switch (refusal) {
    case PrintRefusal::NotAccepting:
        if (atHandOver) {
            return {"La file d'attente de l'imprimante « %1 » n'accepte plus de travaux : la page "
                    "n'a pas été envoyée, et l'impression s'arrête là.",
                    "The queue of the printer \"%1\" no longer accepts jobs: the page was not "
                    "sent, and the printing stops there."};
        }
        return {"La file d'attente de l'imprimante « %1 » n'accepte plus de travaux : les pages "
                "suivantes ne pourraient pas être envoyées, et l'impression s'arrête là.",
                "The queue of the printer \"%1\" no longer accepts jobs: the next pages could "
                "not be sent, and the printing stops there."};
    case PrintRefusal::Stopped:
        if (atHandOver) {
            return {"L'imprimante « %1 » est arrêtée : la page n'a pas été envoyée, et "
                    "l'impression s'arrête là.",
                    "The printer \"%1\" is stopped: the page was not sent, and the printing "
                    "stops there."};
        }
        return {"L'imprimante « %1 » s'est arrêtée avant d'avoir imprimé les pages envoyées : ne "
                "retournez pas les feuilles. L'impression s'arrête là.",
                "The printer \"%1\" stopped before printing the pages sent to it: do not turn "
                "the sheets over. The printing stops there."};
    default:
        return {"L'imprimante « %1 » n'a pas imprimé une page envoyée (travail suspendu, arrêté, "
                "interrompu ou annulé) : ne retournez pas les feuilles. L'impression s'arrête là.",
                "The printer \"%1\" did not print a page sent to it (the job was held, stopped, "
                "aborted or cancelled): do not turn the sheets over. The printing stops there."};
    }
}
// The queue's own words, in %1, as the system gives them.
constexpr TextPair kQueueReason = {"Raison donnée par le système d'impression : « %1 »",
                                   "Reason given by the printing system: \"%1\""};
constexpr TextPair kQueueAdvice = {
    "Remettez l'imprimante en service (sa file d'attente doit accepter les travaux et ne pas être "
    "arrêtée), puis relancez l'impression.",
    "Put the printer back in service (its queue must accept jobs and not be stopped), then print "
    "again."};
// How long the program waits, at most, for the jobs handed over to leave the queue before it asks
// for the sheets to be turned: long enough for the scheduler to start a job and for a printer that
// cannot print it to stop; a printer still busy after it is left to its work.
constexpr int kQueueLookMs = 15000;
// Each look at the queue is followed by a pause of this length, so the 15000 ms bound allows
// roughly 300 looks, fewer when the looks themselves take time.
constexpr int kQueueLookStepMs = 50;

// A job whose file could not be written, the document named in %1; the folder's sentence follows.
constexpr TextPair kNotPrintedTitle = {"Impression non faite", "Not printed"};
constexpr TextPair kNotPrinted = {"     « %1 » n'a pas été imprimé.\r\n \r\n     %2",
                                  "     \"%1\" was not printed.\r\n \r\n     %2"};
constexpr TextPair kTooSmall = {
    "     Votre système ne supporte pas cette configuration.\r\n\n     La surface imprimable "
    "entre les marges est trop petite pour la table de marées.\r\n\n     Veuillez réduire la "
    "valeur des marges.",
    "     Your system does not support this configuration.\r\n\n     The printable area between "
    "the margins is too small for the tide table.\r\n\n     Please reduce the margins."};

// Turns the job's printable rectangle, in twips, into the plain area that `SheetsForPage` takes.
PrintableArea printableOf(const PrintJob& job) {
    const QRectF area = job.printableTwips();
    return {area.x(), area.y(), area.width(), area.height()};
}

// The paper starts at the origin; only its size, read in millimetres and scaled to twips, matters
// to the layout.
QRectF paperOf(const QPageSize& size) {
    const QSizeF millimetres = size.size(QPageSize::Millimeter);
    return {0.0, 0.0, millimetres.width() * kTwipsPerMillimetre,
            millimetres.height() * kTwipsPerMillimetre};
}

} // namespace month_page_printer
} // namespace

// `m_moment` is declared before `m_follower`, so it already exists when the follower is bound to
// this printer and `followProgram`.
MonthPagePrinter::MonthPagePrinter(AppState& state, PrinterBackend& printer,
                                   MessageService& messages, Hooks hooks)
    : m_state(state), m_printer(printer), m_messages(messages), m_hooks(std::move(hooks)),
      m_follower(state, *this, &MonthPagePrinter::followProgram) {}

TideTablePageLayout MonthPagePrinter::layoutFor(const QRectF& paperTwips,
                                                const QMarginsF& marginsTwips) {
    // `QMarginsF` holds left, top, right, bottom, but `fit` takes left, right, top, bottom, so the
    // order is rearranged here.
    return TideTablePageLayout::fit(paperTwips.width(), paperTwips.height(), marginsTwips.left(),
                                    marginsTwips.right(), marginsTwips.top(), marginsTwips.bottom(),
                                    false);
}

PrintJobSettings MonthPagePrinter::settingsOf(const PagePrintSetup& setup,
                                              const QString& documentName) const {
    PrintJobSettings settings;
    settings.printerName = setup.printerName;
    settings.documentName = documentName;
    settings.pageSize = setup.pageSize;
    // Portrait and a single copy are forced whatever the set-up holds; only the printer, the paper
    // and the resolution come from it.
    settings.orientation = QPageLayout::Portrait;
    settings.resolution = setup.resolution;
    settings.copies = 1;
    return settings;
}

bool MonthPagePrinter::askOverflow(int sheets, int helpTopic) {
    QApplication::beep();
    MessageRequest request;
    request.title = month_page_printer::kSettingsTitle.in(m_state.language);
    request.text = month_page_printer::kOverflow.in(m_state.language).arg(sheets);
    request.icon = MessageIcon::Exclamation;
    request.buttons = MessageButtons::OkCancel;
    request.helpTopic = helpTopic;
    // Only OK goes on printing; Cancel or closing the box counts as a refusal.
    return m_messages.show(request) == MessageAnswer::Ok;
}

PagePrintSetup pagePrintSetupOf(const PrintSettings& settings) {
    PagePrintSetup setup;
    setup.printerName = settings.printerName;
    // An unknown paper code leaves the A4 default, and an unknown quality code leaves resolution
    // 0, the printer's own.
    if (const auto size = pageSizeOfPaperCode(settings.paperSizeCode)) {
        setup.pageSize = *size;
    }
    if (const auto row = qualityRowOfCode(settings.printQuality)) {
        setup.resolution = printQualityTable()[*row].dotsPerInch;
    }
    // Header and footer stand for the top and bottom margins, in `QMarginsF`'s left, top, right,
    // bottom order.
    setup.marginsTwips =
        QMarginsF(settings.margin(MarginSide::Left), settings.margin(MarginSide::Header),
                  settings.margin(MarginSide::Right), settings.margin(MarginSide::Footer));
    setup.manualDuplex = settings.manualDuplex;
    return setup;
}

void MonthPagePrinter::tellFailure(int helpTopic, PrintRefusal refusal, const QString& printer,
                                   const QString& reason) {
    // The queue refusals reach this function only from a job's start or end, so they are told as
    // refused at hand-over.
    if (refusal == PrintRefusal::NotAccepting || refusal == PrintRefusal::Stopped ||
        refusal == PrintRefusal::NotPrinted) {
        tellQueueRefusal(helpTopic, refusal, true, printer, reason);
        return;
    }
    QApplication::beep();
    MessageRequest request;
    request.title = month_page_printer::kSettingsTitle.in(m_state.language);
    request.text = month_page_printer::kFailure.in(m_state.language);
    const QString cause = month_page_printer::refusalCause(refusal).in(m_state.language);
    // An empty cause (`None`, for a page that could not be composed) keeps the generic text with
    // no printer name.
    if (!cause.isEmpty()) {
        // An empty name means the system's default printer, so the default printer's name is shown
        // instead.
        const QString name = printer.isEmpty() ? m_printer.defaultPrinterName() : printer;
        // The printer's name fills the cause's %1 first; the completed cause then fills %1 of the
        // longer text.
        request.text =
            month_page_printer::kFailureWithCause.in(m_state.language).arg(cause.arg(name));
    }
    request.helpTopic = helpTopic;
    m_messages.show(request);
}

void MonthPagePrinter::tellQueueRefusal(int helpTopic, PrintRefusal refusal, bool atHandOver,
                                        const QString& printer, const QString& reason) {
    QApplication::beep();
    const Language language = m_state.language;
    const QString indent = QStringLiteral("     ");
    const QString gap = QStringLiteral("\r\n \r\n");
    const QString name = printer.isEmpty() ? m_printer.defaultPrinterName() : printer;
    // The text is built in paragraphs, each indented and separated by a blank line: the cause,
    // then the system's reason if there is one, then the advice.
    QString text =
        indent + month_page_printer::queueCause(refusal, atHandOver).in(language).arg(name);
    if (!reason.isEmpty()) {
        text += gap + indent + month_page_printer::kQueueReason.in(language).arg(reason);
    }
    text += gap + indent + month_page_printer::kQueueAdvice.in(language);
    MessageRequest request;
    request.title = month_page_printer::kQueueTitle.in(language);
    request.text = text;
    request.icon = MessageIcon::Exclamation;
    request.helpTopic = helpTopic;
    m_messages.show(request);
}

bool MonthPagePrinter::queuePrintedWhatItTook(const PagePrintSetup& setup, int helpTopic) {
    // Started once, before the loop, so the 15 s bound covers every look together.
    QDeadlineTimer bound(month_page_printer::kQueueLookMs);
    for (;;) {
        const QueueLook look = m_printer.lookAtQueue(setup.printerName);
        // A refusal is checked before the printing flag, so a stopped or refusing queue is
        // reported even when no job is printing any more.
        if (look.refusal != PrintRefusal::None) {
            tellQueueRefusal(helpTopic, look.refusal, false, setup.printerName, look.reason);
            if (m_hooks.showPrinterTest) {
                m_hooks.showPrinterTest();
            }
            return false;
        }
        // Ends well when the queue has nothing left to print or when the bound has run out, in
        // which case a busy printer is left to finish.
        if (!look.printing || bound.hasExpired()) {
            return true;
        }
        // The end asked meanwhile: nothing more is printed, nobody is asked anything.
        if (takeEndRequests()) {
            return true;
        }
        // A short pause that takes no input, ended by its own timer, the end included.
        QTimer pause;
        pause.setSingleShot(true);
        pause.setInterval(month_page_printer::kQueueLookStepMs);
        // A nested wait with no window, which only the pause's single timeout ends; the loop then
        // looks at the queue again.
        waitNested(nullptr, WaitEnd::OnItsOwn,
                   [&pause](QObject* loop, const std::function<void()>& quit) {
                       QObject::connect(&pause, &QTimer::timeout, loop, quit);
                       pause.start();
                   });
    }
}

void MonthPagePrinter::tellFolderFault(int helpTopic, const QString& documentName,
                                       const PrintFolderFault& fault) {
    QApplication::beep();
    MessageRequest request;
    request.title = month_page_printer::kNotPrintedTitle.in(m_state.language);
    // %1 takes the document's name and %2 the sentence about the folder, with the system's cause
    // and the folder in native separators.
    request.text = month_page_printer::kNotPrinted.in(m_state.language)
                       .arg(documentName,
                            folderUnwritableText(m_state.language, systemCauseOf(fault.errorNumber),
                                                 QDir::toNativeSeparators(fault.folder)));
    request.helpTopic = helpTopic;
    m_messages.show(request);
}

void MonthPagePrinter::tellTooSmall(int helpTopic) {
    QApplication::beep();
    MessageRequest request;
    request.title = month_page_printer::kSettingsTitle.in(m_state.language);
    request.text = month_page_printer::kTooSmall.in(m_state.language);
    request.helpTopic = helpTopic;
    m_messages.show(request);
}

PagePrintOutcome
MonthPagePrinter::printMonth(const ShownInputs& shown, double pageStart,
                             const PagePrintSetup& setup, const TideTablePageTexts& texts,
                             int helpTopic,
                             const std::function<void(const TideTablePage&)>& composed) {
    return printPage(shown, pageStart, setup, texts, helpTopic, false, composed);
}

PagePrintOutcome
MonthPagePrinter::printMonth(double pageStart, const PagePrintSetup& setup,
                             const TideTablePageTexts& texts, int helpTopic,
                             const std::function<void(const TideTablePage&)>& composed) {
    // Refreshes `m_moment` to the program's current port, zone, unit and method before it is used
    // as the page's inputs.
    m_follower.follow();
    return printPage(m_moment, pageStart, setup, texts, helpTopic, false, composed);
}

PagePrintOutcome MonthPagePrinter::printTestPage(double day, const PagePrintSetup& setup,
                                                 Language language, int helpTopic) {
    TideTablePageTexts texts;
    // Headings, tide kinds, times and heights stay French on a test page; only the weekdays follow
    // `language`.
    texts.language = Language::French;
    texts.weekdayLanguage = language;
    // Printed at the click of the test window, a modal window over the main window: the port, zone,
    // unit and method of that moment.
    m_follower.follow();
    // `testPage` true lets the page go out even when the month's last day has no tide; no
    // `composed` callback is given.
    return printPage(m_moment, day, setup, texts, helpTopic, true, {});
}

void MonthPagePrinter::followProgram(const FollowStep& step) {
    m_moment.follow(step);
}

PagePrintOutcome
MonthPagePrinter::printPage(const ShownInputs& shown, double pageStart, const PagePrintSetup& setup,
                            const TideTablePageTexts& texts, int helpTopic, bool testPage,
                            const std::function<void(const TideTablePage&)>& composed) {
    // The wait cursor stays up until this function returns, the messages shown on the way
    // included.
    WaitCursor wait;
    // The page is fitted before any job begins: an area that cannot hold it is refused, never
    // printed blank at scale 0.
    const TideTablePageLayout layout =
        layoutFor(month_page_printer::paperOf(setup.pageSize), setup.marginsTwips);
    // An invalid page size is refused in the same way as margins too wide, before any job is
    // begun.
    if (!layout.fits() || !setup.pageSize.isValid()) {
        tellTooSmall(helpTopic);
        if (m_hooks.showMargins) {
            m_hooks.showMargins();
        }
        return PagePrintOutcome::TooSmall;
    }
    auto page = TideTablePage::compose(m_state, shown, pageStart, layout, texts);
    // A page that cannot be composed is told as `None`, which gives the generic message; no window
    // is offered and no job was begun.
    if (!page) {
        tellFailure(helpTopic, PrintRefusal::None, QString());
        return PagePrintOutcome::Failed;
    }
    const TideTablePage& month = *page.value();
    // The job is named "port - month heading", and that name is also used in the folder-fault
    // message.
    const QString documentName =
        shown.portName() + QStringLiteral(" - ") +
        monthHeading(month.month().month, month.month().year, texts.language);
    PrintJobStart start = m_printer.beginJob(settingsOf(setup, documentName));
    // Shared exit for refusals: it aborts any job already begun, passes on the job's end reason
    // when there is one, and opens the printer test window through the hook.
    const auto fail = [&](PrintRefusal refusal) {
        if (start.job) {
            start.job->abort();
        }
        tellFailure(helpTopic, refusal, setup.printerName,
                    start.job ? start.job->endReason() : QString());
        if (m_hooks.showPrinterTest) {
            m_hooks.showPrinterTest();
        }
        return PagePrintOutcome::Failed;
    };
    if (!start.job) {
        // A folder that cannot be written is no printer setting, so the folder message is shown
        // and the printer test window is not offered.
        if (start.refusal == PrintRefusal::FolderUnwritable) {
            tellFolderFault(helpTopic, documentName, start.folderFault);
            return PagePrintOutcome::Failed;
        }
        return fail(start.refusal);
    }
    PrintJob& job = *start.job;
    // The first sheet is painted before the overflow question, and `composed` receives the page
    // that was drawn.
    month.paint(job.painter());
    if (composed) {
        composed(month);
    }
    const PrintableArea printable = month_page_printer::printableOf(job);
    // More than one sheet means the page runs past the printable area, and the user has to agree
    // before the extra sheets are added.
    const int sheets = SheetsForPage(layout, printable);
    if (sheets > 1) {
        if (!askOverflow(sheets, helpTopic)) {
            job.abort();
            if (m_hooks.showMargins) {
                m_hooks.showMargins();
            }
            return PagePrintOutcome::Cancelled;
        }
        // The rest of the page on the next sheets, each showing the next printable height.
        const QPaintDevice* device = job.painter().device();
        // Device pixels per twip: at 600 dpi, 600 / 1440 is about 0.417. A missing device gives 0,
        // which leaves every extra sheet without any shift.
        const double pixelsPerTwip =
            device ? device->logicalDpiY() / month_page_printer::kTwipsPerInch : 0.0;
        for (int sheet = 1; sheet < sheets; ++sheet) {
            if (!job.newPage()) {
                return fail(PrintRefusal::NewPage);
            }
            QPainter& painter = job.painter();
            painter.save();
            // Each extra sheet shows the next band of the page by shifting up one printable height
            // per sheet already used: with a 15000 twip printable height at 600 dpi, the second
            // sheet starts 6250 pixels down the page.
            painter.translate(0.0, -sheet * printable.height * pixelsPerTwip);
            month.paint(painter);
            painter.restore();
        }
    }
    // Checked after painting, so a month page whose last day has no tide is discarded before being
    // sent; a test page is exempt.
    if (!testPage && !month.lastDayHasTides()) {
        job.abort();
        return PagePrintOutcome::NoTides;
    }
    // The end asked while the page was drawn (the job holds the event loop): the job is
    // discarded, no page is printed.
    if (takeEndRequests()) {
        job.abort();
        return PagePrintOutcome::Sent;
    }
    // An end failure is first checked for a folder fault, which gets the folder message; any other
    // end failure goes through `fail` with the job's refusal.
    if (!job.end()) {
        if (const auto fault = job.folderFault()) {
            tellFolderFault(helpTopic, documentName, *fault);
            return PagePrintOutcome::Failed;
        }
        return fail(job.endRefusal());
    }
    return PagePrintOutcome::Sent;
}

PagePrintOutcome MonthPagePrinter::printDot(const PagePrintSetup& setup, int helpTopic) {
    // The job is named ".", and that name is also used in its folder-fault message.
    PrintJobStart start = m_printer.beginJob(settingsOf(setup, QStringLiteral(".")));
    if (!start.job && start.refusal == PrintRefusal::FolderUnwritable) {
        tellFolderFault(helpTopic, QStringLiteral("."), start.folderFault);
        return PagePrintOutcome::Failed;
    }
    if (!start.job) {
        tellFailure(helpTopic, start.refusal, setup.printerName);
        if (m_hooks.showPrinterTest) {
            m_hooks.showPrinterTest();
        }
        return PagePrintOutcome::Failed;
    }
    PrintJob& job = *start.job;
    QPainter& painter = job.painter();
    const QPaintDevice* device = painter.device();
    // Uses the horizontal logical dpi to turn the printable area's twips into device pixels.
    const double pixelsPerTwip =
        device ? device->logicalDpiX() / month_page_printer::kTwipsPerInch : 0.0;
    const QRectF printable = job.printableTwips();
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // `drawText` places text on its baseline, so adding the ascent puts the top of the dot at the
    // top edge of the printable area.
    const double ascent = QFontMetricsF(font, painter.device()).ascent();
    painter.drawText(
        QPointF(printable.left() * pixelsPerTwip, printable.top() * pixelsPerTwip + ascent),
        QStringLiteral("."));
    // As for a page: a folder fault gets the folder message, any other refusal the printer
    // message, with the job's reason.
    if (!job.end()) {
        if (const auto fault = job.folderFault()) {
            tellFolderFault(helpTopic, QStringLiteral("."), *fault);
        } else {
            tellFailure(helpTopic, job.endRefusal(), setup.printerName, job.endReason());
        }
        return PagePrintOutcome::Failed;
    }
    return PagePrintOutcome::Sent;
}

} // namespace zephrune
