#include "platform/pdf_printer_backend.h"

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <utility>

namespace zephrune {

namespace {

// The resolution of a job that keeps the printer's own, as a laser printer's.
constexpr int kPdfDefaultResolution = 600;
constexpr double kPdfTwipsPerMillimetre = 1440.0 / 25.4;

QString fileNameOf(int jobNumber, const QString& documentName) {
    QString name = documentName.trimmed();
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) {
            c = QLatin1Char('_');
        }
    }
    if (name.isEmpty()) {
        name = QStringLiteral("job");
    }
    return QStringLiteral("%1 %2.pdf").arg(jobNumber, 3, 10, QLatin1Char('0')).arg(name.left(120));
}

class PdfPrintJob : public PrintJob {
public:
    PdfPrintJob(const QString& path, QStringList& written, QMarginsF unprintable)
        : m_file(path), m_written(written), m_unprintable(unprintable) {}
    ~PdfPrintJob() override {
        if (m_open) {
            abort();
        }
    }

    PrintRefusal begin(const PrintJobSettings& settings) {
        if (!settings.pageSize.isValid()) {
            return PrintRefusal::PaperSize;
        }
        if (settings.copies < 1) {
            return PrintRefusal::Copies;
        }
        if (!m_file.open(QIODevice::WriteOnly)) {
            return PrintRefusal::CannotStart;
        }
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        m_writer->setResolution(settings.resolution > 0 ? settings.resolution
                                                        : kPdfDefaultResolution);
        m_writer->setTitle(settings.documentName);
        m_writer->setCreator(QStringLiteral("Zephrune"));
        if (!m_writer->setPageLayout(
                QPageLayout(settings.pageSize, settings.orientation, QMarginsF()))) {
            m_file.cancelWriting();
            return PrintRefusal::PaperSize;
        }
        if (!m_painter.begin(m_writer.get())) {
            m_file.cancelWriting();
            return PrintRefusal::CannotStart;
        }
        m_open = true;
        return PrintRefusal::None;
    }

    QPainter& painter() override { return m_painter; }
    QRectF paperTwips() const override {
        const QRectF paper = m_writer->pageLayout().fullRect(QPageLayout::Millimeter);
        return {0.0, 0.0, paper.width() * kPdfTwipsPerMillimetre,
                paper.height() * kPdfTwipsPerMillimetre};
    }
    QRectF printableTwips() const override { return paperTwips().marginsRemoved(m_unprintable); }
    bool newPage() override {
        if (!m_open || !m_writer->newPage()) {
            return false;
        }
        ++m_sheets;
        return true;
    }
    int sheetCount() const override { return m_sheets; }
    bool end() override {
        if (!m_open) {
            return false;
        }
        m_open = false;
        if (!m_painter.end() || !m_file.commit()) {
            m_file.cancelWriting();
            return false;
        }
        m_written.append(m_file.fileName());
        return true;
    }
    void abort() override {
        if (!m_open) {
            return;
        }
        m_open = false;
        m_painter.end();
        m_file.cancelWriting();
    }

private:
    QSaveFile m_file;
    QStringList& m_written;
    QMarginsF m_unprintable;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    bool m_open = false;
    int m_sheets = 1;
};

} // namespace

PdfPrinterBackend::PdfPrinterBackend(QString folder, QString printerName)
    : m_folder(std::move(folder)), m_printerName(std::move(printerName)) {}

QStringList PdfPrinterBackend::printerNames() const {
    return {m_printerName};
}

QString PdfPrinterBackend::defaultPrinterName() const {
    return m_printerName;
}

PrintJobStart PdfPrinterBackend::beginJob(const PrintJobSettings& settings) {
    if (!settings.printerName.isEmpty() && settings.printerName != m_printerName) {
        return {nullptr, PrintRefusal::NoPrinter};
    }
    if (!QDir().mkpath(m_folder)) {
        return {nullptr, PrintRefusal::CannotStart};
    }
    ++m_jobNumber;
    auto job = std::make_unique<PdfPrintJob>(
        QDir(m_folder).filePath(fileNameOf(m_jobNumber, settings.documentName)), m_written,
        m_unprintable);
    const PrintRefusal refusal = job->begin(settings);
    if (refusal != PrintRefusal::None) {
        return {nullptr, refusal};
    }
    return {std::move(job), PrintRefusal::None};
}

} // namespace zephrune
