#pragma once

#include "platform/printer_backend.h"

#include <QMarginsF>

namespace zephrune {

// A printer that writes each job as a PDF file of its own in a folder, for tests and for machines
// without a printer. It lists one printer, `printerName`. Job n (from 1) is written to
// "<folder>/<nnn> <document name>.pdf" (characters a file name cannot hold become "_"), through a
// temporary file renamed into place when the job ends: an aborted or failed job leaves no file.
// Copies are accepted and written once.
class PdfPrinterBackend : public PrinterBackend {
public:
    explicit PdfPrinterBackend(QString folder, QString printerName = QStringLiteral("PDF"));

    // The margins, in twips, the simulated printer cannot mark (none by default).
    void setUnprintableMargins(const QMarginsF& twips) { m_unprintable = twips; }

    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    PrintJobStart beginJob(const PrintJobSettings& settings) override;

    // The files of the jobs sent so far, in order.
    const QStringList& writtenFiles() const { return m_written; }

private:
    QString m_folder;
    QString m_printerName;
    QMarginsF m_unprintable;
    int m_jobNumber = 0;
    QStringList m_written;
};

} // namespace zephrune
