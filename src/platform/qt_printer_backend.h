#pragma once

#include "platform/printer_backend.h"

namespace zephrune {

// The system's printers through Qt PrintSupport (CUPS on Linux): `QPrinterInfo` lists them by
// name, each job is a `QPrinter` in full-page mode at high resolution.
class QtPrinterBackend : public PrinterBackend {
public:
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;

protected:
    PrintJobStart openJob(const PrintJobSettings& settings) override;
};

} // namespace zephrune
