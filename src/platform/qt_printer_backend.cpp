#include "platform/qt_printer_backend.h"

#include <QMarginsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace zephrune {

namespace {

constexpr double kTwipsPerMillimetre = 1440.0 / 25.4;

QRectF twipsOf(const QRectF& millimetres) {
    return {millimetres.x() * kTwipsPerMillimetre, millimetres.y() * kTwipsPerMillimetre,
            millimetres.width() * kTwipsPerMillimetre, millimetres.height() * kTwipsPerMillimetre};
}

class QtPrintJob : public PrintJob {
public:
    QtPrintJob() : m_printer(QPrinter::HighResolution) {}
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
    bool end() override {
        if (!m_open) {
            return false;
        }
        m_open = false;
        return m_painter.end();
    }
    void abort() override {
        if (!m_open) {
            return;
        }
        m_open = false;
        m_printer.abort();
        if (m_painter.isActive()) {
            m_painter.end();
        }
    }

private:
    QPrinter m_printer;
    QPainter m_painter;
    bool m_open = false;
    int m_sheets = 1;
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
