#include "platform/qt_printer_backend.h"

#include <QDir>
#include <QMarginsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <utility>

namespace zephrune {

namespace {

constexpr double kTwipsPerMillimetre = 1440.0 / 25.4;

QRectF twipsOf(const QRectF& millimetres) {
    return {millimetres.x() * kTwipsPerMillimetre, millimetres.y() * kTwipsPerMillimetre,
            millimetres.width() * kTwipsPerMillimetre, millimetres.height() * kTwipsPerMillimetre};
}

// The queue of a printer named "queue/instance" by CUPS, and its instance (empty when none).
std::pair<QByteArray, QByteArray> queueOf(const QString& printerName) {
    return {printerName.section(QLatin1Char('/'), 0, 0).toLocal8Bit(),
            printerName.section(QLatin1Char('/'), 1).toLocal8Bit()};
}

// What the scheduler's answer to a job means for the user.
PrintRefusal refusalOf(ipp_status_t status) {
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return PrintRefusal::NotAccepting;
    case IPP_STATUS_ERROR_NOT_FOUND:
        return PrintRefusal::NoPrinter;
    default:
        return PrintRefusal::CannotEnd;
    }
}

// An IPP request of `operation` on `uri` (named `uriName`), asking for `attributes`: the answer,
// or null when the scheduler gave none. The caller frees it (ippDelete).
template <std::size_t N>
ipp_t* askScheduler(ipp_op_t operation, const char* uriName, const QByteArray& uri,
                    const char* const (&attributes)[N]) {
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri.constData());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(N), nullptr, attributes);
    return cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
}

QByteArray uriOf(const char* path, const QByteArray& name) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/%s/%s",
                     path, name.constData());
    return QByteArray(uri);
}

// A queue as its scheduler tells it.
struct QueueState {
    bool stopped = false;
    bool accepting = true;
    QString message; // printer-state-message: the queue's own words, may be empty
};

QueueState queueStateOf(const QByteArray& queue) {
    static const char* const kWanted[] = {"printer-state", "printer-is-accepting-jobs",
                                          "printer-state-message"};
    QueueState state;
    ipp_t* answer = askScheduler(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri",
                                 uriOf("printers", queue), kWanted);
    if (answer == nullptr) {
        return state;
    }
    if (ipp_attribute_t* at = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM)) {
        state.stopped = ippGetInteger(at, 0) == IPP_PSTATE_STOPPED;
    }
    if (ipp_attribute_t* at =
            ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
        state.accepting = ippGetBoolean(at, 0) != 0;
    }
    if (ipp_attribute_t* at = ippFindAttribute(answer, "printer-state-message", IPP_TAG_TEXT)) {
        state.message = QString::fromUtf8(ippGetString(at, 0, nullptr)).trimmed();
    }
    ippDelete(answer);
    return state;
}

// The IPP state of job `number` (job-state: 3 pending, 4 held, 5 processing, 6 stopped,
// 7 cancelled, 8 aborted, 9 completed), and its printer's words; state 0 when the scheduler does
// not know the job (any more).
std::pair<int, QString> jobStateOf(int number) {
    static const char* const kWanted[] = {"job-state", "job-printer-state-message"};
    ipp_t* answer = askScheduler(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri",
                                 uriOf("jobs", QByteArray::number(number)), kWanted);
    if (answer == nullptr) {
        return {0, {}};
    }
    int state = 0;
    QString message;
    if (ipp_attribute_t* at = ippFindAttribute(answer, "job-state", IPP_TAG_ENUM)) {
        state = ippGetInteger(at, 0);
    }
    if (ipp_attribute_t* at = ippFindAttribute(answer, "job-printer-state-message", IPP_TAG_TEXT)) {
        message = QString::fromUtf8(ippGetString(at, 0, nullptr)).trimmed();
    }
    ippDelete(answer);
    return {state, message};
}

// The options Qt's own printing gives the scheduler with a job of `printer` (its CUPS print
// engine): the paper, the copies when more than one and then their collation when chosen, the
// sides (both sides turned on the edge the orientation calls for when the choice is automatic:
// the long one in portrait, the short one in landscape), and the landscape orientation.
std::vector<std::pair<QByteArray, QByteArray>> cupsOptionsOf(const QPrinter& printer) {
    std::vector<std::pair<QByteArray, QByteArray>> options;
    const QPageLayout layout = printer.pageLayout();
    options.emplace_back("media", layout.pageSize().key().toLocal8Bit());
    const int copies = printer.copyCount();
    if (copies > 1) {
        options.emplace_back("copies", QByteArray::number(copies));
        if (printer.collateCopies()) {
            options.emplace_back("Collate", "True");
        }
    }
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (landscape) {
        options.emplace_back("landscape", "");
    }
    return options;
}

QPrinter::DuplexMode duplexOf(PrintSides sides) {
    switch (sides) {
    case PrintSides::OneSided:
        return QPrinter::DuplexNone;
    case PrintSides::TwoSidedLongEdge:
        return QPrinter::DuplexLongSide;
    case PrintSides::TwoSidedShortEdge:
        return QPrinter::DuplexShortSide;
    case PrintSides::TwoSided:
    case PrintSides::PrinterDefault:
        break;
    }
    return QPrinter::DuplexAuto;
}

// A job of a CUPS printer. Qt's printer writes the document into a file of the job's own (a file
// name without ".pdf" keeps the printer's own engine, its paper and printable area, and makes it
// send nothing); the job hands that file over to the scheduler itself, with the options Qt's
// printer gives, so that the hand-over is one call, made only when the program's end has not been
// asked (PrinterBackend::beginJob), and the scheduler's refusal of the job is known.
class QtPrintJob : public PrintJob {
public:
    explicit QtPrintJob(std::shared_ptr<std::vector<QtPrinterBackend::HandedJob>> handed)
        : m_handed(std::move(handed)), m_printer(QPrinter::HighResolution),
          m_document(QDir(QDir::tempPath()).filePath(QStringLiteral("zephrune-job-XXXXXX"))) {}
    ~QtPrintJob() override {
        if (m_open) {
            abort();
        }
    }

    PrintRefusal begin(const QString& printerName, const PrintJobSettings& settings) {
        m_printer.setPrinterName(printerName);
        if (!m_printer.isValid()) {
            return PrintRefusal::NoPrinter;
        }
        m_printerName = printerName;
        if (!m_document.open()) {
            return PrintRefusal::CannotStart;
        }
        m_printer.setOutputFileName(m_document.fileName());
        if (m_printer.outputFormat() != QPrinter::NativeFormat) {
            return PrintRefusal::CannotStart;
        }
        m_printer.setFullPage(true);
        m_printer.setDocName(settings.documentName);
        if (!m_printer.setPageOrientation(settings.orientation)) {
            return PrintRefusal::Orientation;
        }
        if (settings.resolution > 0) {
            m_printer.setResolution(settings.resolution);
            if (m_printer.resolution() != settings.resolution) {
                return PrintRefusal::Resolution;
            }
        }
        if (!settings.pageSize.isValid() || !m_printer.setPageSize(settings.pageSize)) {
            return PrintRefusal::PaperSize;
        }
        if (settings.copies < 1) {
            return PrintRefusal::Copies;
        }
        m_printer.setCopyCount(settings.copies);
        m_printer.setCollateCopies(settings.collate);
        // The printer's own choice of sides is the one it gives the job as it is chosen.
        if (settings.sides != PrintSides::PrinterDefault) {
            m_printer.setDuplex(duplexOf(settings.sides));
        }
        if (!m_painter.begin(&m_printer)) {
            return PrintRefusal::CannotStart;
        }
        m_open = true;
        return PrintRefusal::None;
    }

    QPainter& painter() override { return m_painter; }
    QRectF paperTwips() const override {
        return twipsOf(m_printer.pageLayout().fullRect(QPageLayout::Millimeter));
    }
    QRectF printableTwips() const override {
        // The minimum margins come in the layout's units: take the layout in millimetres.
        QPageLayout layout = m_printer.pageLayout();
        layout.setUnits(QPageLayout::Millimeter);
        return twipsOf(layout.fullRect().marginsRemoved(layout.minimumMargins()));
    }
    bool newPage() override {
        if (!m_open || !m_printer.newPage()) {
            return false;
        }
        ++m_sheets;
        return true;
    }
    int sheetCount() const override { return m_sheets; }
    bool prepareToSend() override {
        if (!m_open) {
            return false;
        }
        m_open = false;
        if (!m_painter.end() || m_document.size() == 0) {
            m_refusal = PrintRefusal::CannotEnd;
            return false;
        }
        // A stopped printer would hold the job unprinted, while the user is told to go on (to
        // turn the printed sheets over): nothing is handed over. A queue that takes no job is
        // known from the scheduler's answer to the job itself.
        const QueueState queue = queueStateOf(queueOf(m_printerName).first);
        if (queue.stopped) {
            m_refusal = PrintRefusal::Stopped;
            m_reason = queue.message;
        }
        if (m_refusal != PrintRefusal::None) {
            return false;
        }
        m_ready = true;
        return true;
    }
    bool end() override {
        if (m_open && !prepareToSend()) {
            return false;
        }
        if (!m_ready) {
            return false;
        }
        m_ready = false;
        cups_option_t* options = nullptr;
        int count = 0;
        for (const auto& [name, value] : cupsOptionsOf(m_printer)) {
            count = cupsAddOption(name.constData(), value.constData(), count, &options);
        }
        const QByteArray file = QFile::encodeName(m_document.fileName());
        const QByteArray title = m_printer.docName().toLocal8Bit();
        const QByteArray queue = queueOf(m_printerName).first;
        const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), file.constData(),
                                       title.constData(), count, options);
        cupsFreeOptions(count, options);
        m_document.remove();
        if (job == 0) {
            m_refusal = refusalOf(cupsLastError());
            if (m_refusal == PrintRefusal::NotAccepting) {
                m_reason = queueStateOf(queue).message;
            }
            return false;
        }
        m_handed->push_back({queue, job});
        return true;
    }
    void abort() override {
        m_ready = false;
        if (m_open) {
            m_open = false;
            m_printer.abort();
            if (m_painter.isActive()) {
                m_painter.end();
            }
        }
        m_document.remove();
    }
    PrintRefusal endRefusal() const override {
        return m_refusal == PrintRefusal::None ? PrintRefusal::CannotEnd : m_refusal;
    }
    QString endReason() const override { return m_reason; }

private:
    std::shared_ptr<std::vector<QtPrinterBackend::HandedJob>> m_handed;
    QPrinter m_printer;
    QPainter m_painter;
    QString m_printerName;
    // The document as Qt's printer writes it, removed with the job.
    QTemporaryFile m_document;
    bool m_open = false;
    bool m_ready = false; // prepared, not handed over yet
    int m_sheets = 1;
    PrintRefusal m_refusal = PrintRefusal::None;
    QString m_reason; // the queue's words for m_refusal
};

} // namespace

QtPrinterBackend::QtPrinterBackend() : m_handed(std::make_shared<std::vector<HandedJob>>()) {}

QueueLook QtPrinterBackend::lookAtQueue(const QString& printerName) {
    QueueLook look;
    const QString name = printerName.isEmpty() ? defaultPrinterName() : printerName;
    if (name.isEmpty()) {
        return look;
    }
    const QByteArray queue = queueOf(name).first;
    const QueueState state = queueStateOf(queue);
    if (state.stopped) {
        look.refusal = PrintRefusal::Stopped;
        look.reason = state.message;
    } else if (!state.accepting) {
        look.refusal = PrintRefusal::NotAccepting;
        look.reason = state.message;
    }
    std::vector<HandedJob>& handed = *m_handed;
    for (auto at = handed.begin(); at != handed.end();) {
        if (at->queue != queue) {
            ++at;
            continue;
        }
        const auto [jobState, message] = jobStateOf(at->number);
        bool finished = false;
        switch (jobState) {
        case IPP_JSTATE_PENDING:
        case IPP_JSTATE_PROCESSING:
            look.printing = true;
            break;
        case IPP_JSTATE_HELD:
        case IPP_JSTATE_STOPPED:
            if (look.refusal == PrintRefusal::None) {
                look.refusal = PrintRefusal::NotPrinted;
                look.reason = message;
            }
            break;
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED:
            if (look.refusal == PrintRefusal::None) {
                look.refusal = PrintRefusal::NotPrinted;
                look.reason = message;
            }
            finished = true;
            break;
        default: // completed, or no longer known to the scheduler
            finished = true;
            break;
        }
        at = finished ? handed.erase(at) : at + 1;
    }
    return look;
}

QStringList QtPrinterBackend::printerNames() const {
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinterBackend::defaultPrinterName() const {
    return QPrinterInfo::defaultPrinterName();
}

PrintJobStart QtPrinterBackend::openJob(const PrintJobSettings& settings) {
    const QStringList names = printerNames();
    const QString name =
        settings.printerName.isEmpty() ? defaultPrinterName() : settings.printerName;
    if (name.isEmpty() || !names.contains(name)) {
        return {nullptr, PrintRefusal::NoPrinter};
    }
    auto job = std::make_unique<QtPrintJob>(m_handed);
    const PrintRefusal refusal = job->begin(name, settings);
    if (refusal != PrintRefusal::None) {
        return {nullptr, refusal};
    }
    return {std::move(job), PrintRefusal::None};
}

} // namespace zephrune
