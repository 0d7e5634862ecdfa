#pragma once

#include "platform/printer_backend.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace zephrune {

// The system's printers through Qt PrintSupport (CUPS on Linux): `QPrinterInfo` lists them by
// name, each job is a `QPrinter` in full-page mode at high resolution, handed over to the CUPS
// scheduler with the options Qt's own printing gives (the paper, the copies and their collation,
// the sides, the orientation).
class QtPrinterBackend : public PrinterBackend {
public:
    QtPrinterBackend();

    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    // Asks the scheduler for the queue's state and for the state of each job handed over to it
    // and not seen finished yet.
    QueueLook lookAtQueue(const QString& printerName) override;

    // A job the scheduler took: its queue and its number.
    struct HandedJob {
        QByteArray queue;
        int number = 0;
    };

protected:
    PrintJobStart openJob(const PrintJobSettings& settings) override;

private:
    // Shared with the jobs, which add to it as they are handed over.
    std::shared_ptr<std::vector<HandedJob>> m_handed;
};

} // namespace zephrune
