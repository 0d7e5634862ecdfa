#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class QPainter;

namespace zephrune {

// What a printer may refuse, or a job may fail at. `None` is success.
enum class PrintRefusal {
    None,
    NoPrinter,        // no printer of that name (or no printer at all)
    Orientation,      // the printer refused the orientation
    Resolution,       // the printer refused the resolution (print quality)
    PaperSize,        // the printer refused the paper size
    Copies,           // the printer refused the number of copies
    CannotStart,      // the job could not be opened (device busy, file not writable)
    NewPage,          // the printer refused to start a new sheet
    CannotEnd,        // the job could not be sent (the spooler or the file write failed)
    NotAccepting,     // the printer's queue accepts no job now (it was told to reject them)
    Stopped,          // the printer is stopped: a job would wait in its queue, unprinted
    FolderUnwritable, // the job's file could not be made or written in its folder
                      // (PrintFolderFault)
    NotPrinted,       // a job the queue took was not printed: held, stopped, aborted or cancelled
                      // there (`PrinterBackend::lookAtQueue`)
};

// What a printer's queue says, at one look, of itself and of the jobs this program handed over to
// it and has not seen finish yet.
struct QueueLook {
    // None: the queue takes and prints jobs, and none of them failed. NotAccepting: the queue
    // refuses new jobs; Stopped: it is stopped (its jobs wait unprinted); NotPrinted: a job it took
    // was held, stopped, aborted or cancelled.
    PrintRefusal refusal = PrintRefusal::None;
    // Some job handed over still waits in the queue or is being printed.
    bool printing = false;
    // The queue's own words for its state (as `cupsreject -r`, `cupsdisable -r` or the printer
    // left them), as the system gives them; empty when it gives none.
    QString reason;
};

// Why a printer that writes files (the PDF printer) could not write a job's file: its folder and
// the system's error number (errno) of the failure, 0 when none was given.
struct PrintFolderFault {
    QString folder;
    int errorNumber = 0;
};

// The sides of the sheets a job prints on.
enum class PrintSides { PrinterDefault, OneSided, TwoSidedLongEdge, TwoSidedShortEdge, TwoSided };

// The settings of one print job, applied in this order when the job begins: printer, orientation,
// resolution, paper size, copies. Any of them may be refused (`PrinterBackend::beginJob`).
struct PrintJobSettings {
    QString printerName; // as `PrinterBackend::printerNames` lists it; empty: the default printer
    QString documentName;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int resolution = 0; // dots per inch; 0 keeps the printer's own
    int copies = 1;     // 1 or more
    // The copies of a job of several sheets come whole one after the other (1 2 3, 1 2 3), or
    // each sheet's copies together (1 1, 2 2, 3 3).
    bool collate = true;
    // The sides printed: the printer's own choice, one side, or both, turned on the long or the
    // short edge, or on the edge the orientation calls for (long in portrait, short in landscape).
    PrintSides sides = PrintSides::PrinterDefault;
};

// One open print job. Drawing goes through `painter()`, whose device has its origin at the top
// left corner of the paper (not of the printable area) and the job's resolution as its logical
// resolution, so a drawing in twips scales by resolution / 1440. The job is made ready by
// `prepareToSend` (when the printer has anything to make), then sent by `end`, or discarded by
// `abort`; a job destroyed while open is discarded.
class PrintJob {
public:
    virtual ~PrintJob() = default;

    // The painter of the current sheet; valid until `end` or `abort`.
    virtual QPainter& painter() = 0;
    // The paper and the part of it the printer can mark, in twips (1440 to an inch), in paper
    // coordinates with the orientation applied.
    virtual QRectF paperTwips() const = 0;
    virtual QRectF printableTwips() const = 0;
    // Starts a new sheet; false when the printer refuses.
    virtual bool newPage() = 0;
    // The number of the current sheet, 1 for the first.
    virtual int sheetCount() const = 0;
    // Makes the job ready to be handed over, sending nothing: its document written whole, the
    // printer found ready to take it. After it, `end` only hands the job over, at once. False when
    // the job cannot be sent (`endRefusal` says why): then nothing was sent, and the job takes
    // `abort` alone. Called at most once, before `end`; a printer with nothing to make gives true.
    virtual bool prepareToSend() { return true; }
    // Sends the job (the printer prints it, the file is written). False when that failed: then
    // nothing was sent. After `end` or `abort` the job takes no more calls.
    virtual bool end() = 0;
    virtual void abort() = 0;
    // Why the last `prepareToSend` or `end` failed: CannotEnd unless the printer tells more (a
    // queue that accepts no job, a stopped printer).
    virtual PrintRefusal endRefusal() const { return PrintRefusal::CannotEnd; }
    // The queue's own words for the refusal of the last `prepareToSend` or `end` (a queue that
    // accepts no job, a stopped printer), as the system gives them; empty when it gives none.
    virtual QString endReason() const { return {}; }
    // Why the last `end` failed when the job's file could not be written in its folder; nothing
    // for any other failure (a spooler's) and for a printer that writes no file.
    virtual std::optional<PrintFolderFault> folderFault() const { return std::nullopt; }
};

// The result of beginning a job: the open job, or why there is none.
struct PrintJobStart {
    PrintJobStart() = default;
    PrintJobStart(std::unique_ptr<PrintJob> openJob, PrintRefusal why, PrintFolderFault fault = {})
        : job(std::move(openJob)), refusal(why), folderFault(std::move(fault)) {}

    std::unique_ptr<PrintJob> job;
    PrintRefusal refusal = PrintRefusal::None;
    PrintFolderFault folderFault; // the folder and the reason, for FolderUnwritable
};

// The system's printers. The program gives the real one (Qt PrintSupport); machines without a
// printer and tests use the PDF backend; tests use the recording one to see every call.
class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;

    // The printers by name, in the system's order (which may change between runs: a printer is
    // kept by name, never by position).
    virtual QStringList printerNames() const = 0;
    // The system's default printer, or an empty text when there is none.
    virtual QString defaultPrinterName() const = 0;
    // Opens a job with `settings`; nothing is printed until `PrintJob::end`. Whatever the printer,
    // a job that ends once the program's end was asked or has begun (files/end_gate.h), outside
    // the end's own work, is discarded (`abort`) and its `end` gives true: nothing is printed, and
    // that is no failure to tell. The end is read at the last instant before the job is handed
    // over, once its document is made (`PrintJob::prepareToSend`, which takes time): a job handed
    // over before the end was asked is sent whole, none is handed over after.
    PrintJobStart beginJob(const PrintJobSettings& settings);
    // One look at the queue of `printerName` (empty: the default printer) and at the jobs handed
    // over to it by this backend that it had not finished at the last look; a job seen finished
    // (printed, aborted, cancelled) is not looked at again. A printer without a queue (one that
    // writes files) gives a look with nothing to tell.
    virtual QueueLook lookAtQueue(const QString& printerName) {
        (void)printerName;
        return {};
    }

protected:
    // The printer's own opening of a job.
    virtual PrintJobStart openJob(const PrintJobSettings& settings) = 0;
};

} // namespace zephrune
