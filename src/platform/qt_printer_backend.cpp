#include "platform/qt_printer_backend.h"

#include <QDir>
#include <QMarginsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <cstring>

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

// A job of a CUPS printer. Qt's printer writes the document into a file of the job's own (a file
// name without ".pdf" keeps the printer's own engine, its paper and printable area, and makes it
// send nothing); the job hands that file over to the scheduler itself, with the options Qt's
// printer gives, so that the hand-over is one call, made only when the program's end has not been
// asked (PrinterBackend::beginJob), and the scheduler's refusal of the job is known.
class QtPrintJob : public PrintJob {
public:
    QtPrintJob()
        : m_printer(QPrinter::HighResolution),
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
        const auto [queue, instance] = queueOf(m_printerName);
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                             instance.isEmpty() ? nullptr : instance.constData());
        if (dest != nullptr) {
            const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
            // IPP's printer-state: 3 idle, 4 processing, 5 stopped.
            if (state != nullptr && std::strcmp(state, "5") == 0) {
                m_refusal = PrintRefusal::Stopped;
            }
            cupsFreeDests(1, dest);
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
        // The options Qt's printer gives its jobs: the paper, the copies, the sides.
        const QByteArray media = m_printer.pageLayout().pageSize().key().toLocal8Bit();
        const QByteArray copies = QByteArray::number(m_printer.copyCount());
        const char* sides = "one-sided";
        switch (m_printer.duplex()) {
        case QPrinter::DuplexNone:
            break;
        case QPrinter::DuplexAuto:
        case QPrinter::DuplexLongSide:
            sides = "two-sided-long-edge";
            break;
        case QPrinter::DuplexShortSide:
            sides = "two-sided-short-edge";
            break;
        }
        cups_option_t* options = nullptr;
        int count = 0;
        count = cupsAddOption("media", media.constData(), count, &options);
        if (m_printer.copyCount() > 1) {
            count = cupsAddOption("copies", copies.constData(), count, &options);
        }
        count = cupsAddOption("sides", sides, count, &options);
        const QByteArray file = QFile::encodeName(m_document.fileName());
        const QByteArray title = m_printer.docName().toLocal8Bit();
        const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queueOf(m_printerName).first.constData(),
                                       file.constData(), title.constData(), count, options);
        cupsFreeOptions(count, options);
        m_document.remove();
        if (job == 0) {
            m_refusal = refusalOf(cupsLastError());
            return false;
        }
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

private:
    QPrinter m_printer;
    QPainter m_painter;
    QString m_printerName;
    // The document as Qt's printer writes it, removed with the job.
    QTemporaryFile m_document;
    bool m_open = false;
    bool m_ready = false; // prepared, not handed over yet
    int m_sheets = 1;
    PrintRefusal m_refusal = PrintRefusal::None;
};

} // namespace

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
    auto job = std::make_unique<QtPrintJob>();
    const PrintRefusal refusal = job->begin(name, settings);
    if (refusal != PrintRefusal::None) {
        return {nullptr, refusal};
    }
    return {std::move(job), PrintRefusal::None};
}

} // namespace zephrune
