#pragma once

#include "platform/printer_backend.h"

#include <QMarginsF>

#include <optional>

#include <sys/types.h>

namespace zephrune {

// A printer that writes each job as a PDF file of its own in a folder, for tests and for machines
// without a printer. It lists one printer, `printerName`. A job is written to
// "<folder>/<nnn> <document name>.pdf" (characters a file name cannot hold become "_"), nnn being
// the folder's next number when the job ends (nextJobNumber, after every job this printer wrote),
// at least 3 digits (001 in an empty folder). It is written to a
// hidden temporary file of the folder, moved to its name when the job ends only if no file holds
// that name (renameWithoutReplacing, files/file_rename.h; a name taken meanwhile gives the next
// number), so a file already there, from an earlier run or another program, is never replaced, and
// an aborted or failed job leaves no file. Copies are accepted and written once. The file gets the
// permissions of a file the user saves (read and write for all less the file creation mask, which
// is read, never set). The folder is made when missing (makeFolder,
// platform/folder_obstacle.h). A folder that cannot be made or takes no
// file, and a file that cannot be written whole (a full disk), give FolderUnwritable with the
// folder and the system's error number (PrintJobStart::folderFault, PrintJob::folderFault); where
// something that is no folder stands on the way (folderObstacle), the fault names it, with
// ENOTDIR. The highest job number among the names of `folder` made of 1 to 9 digits, a blank and
// anything ending in ".pdf" (any case); 0 when none (or the folder cannot be read).
int highestJobNumber(const QString& folder);
// The number of the next job in `folder` after the job numbered `last`: one more than the highest
// of `last` and the folder's job numbers while that stays within nine digits; once 999999999 is
// reached, the lowest number no name of the folder holds. So no name of the folder, such as
// "999999999 x.pdf", ever stops the numbering.
int nextJobNumber(const QString& folder, int last);

// The process's file creation mask as the kernel shows it ("Umask:" of /proc/self/status), read
// without changing it (umask() would change it for every thread for a moment); nothing where the
// kernel does not show it.
std::optional<mode_t> currentFileCreationMask();

class PdfPrinterBackend : public PrinterBackend {
public:
    explicit PdfPrinterBackend(QString folder, QString printerName = QStringLiteral("PDF"));

    // The margins, in twips, the simulated printer cannot mark (none by default).
    void setUnprintableMargins(const QMarginsF& twips) { m_unprintable = twips; }

    QStringList printerNames() const override;
    QString defaultPrinterName() const override;

    // The files of the jobs sent so far, in order.
    const QStringList& writtenFiles() const { return m_written; }

protected:
    PrintJobStart openJob(const PrintJobSettings& settings) override;

private:
    QString m_folder;
    QString m_printerName;
    QMarginsF m_unprintable;
    int m_jobNumber = 0; // the number of the last job written, 0 before the first
    QStringList m_written;
};

} // namespace zephrune
