#include "platform/pdf_printer_backend.h"

#include "files/end_gate.h"
#include "files/file_rename.h"
#include "platform/folder_obstacle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zephrune {

namespace {

// The resolution of a job that keeps the printer's own, as a laser printer's.
constexpr int kPdfDefaultResolution = 600;
constexpr double kPdfTwipsPerMillimetre = 1440.0 / 25.4;

// The highest job number a file name may take: nine digits.
constexpr int kMaxJobNumber = 999'999'999;
// How many times a job looks for a free number when names it chose were taken meanwhile.
constexpr int kMaxNameAttempts = 1000;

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

// The permissions of a new file of the user's: read and write for all, less the process's file
// creation mask, read where the kernel shows it without changing it (another thread may be making a
// file meanwhile: Qt Help writes its index from one). Without it the temporary file's own
// permissions (its owner's alone) stay.
std::optional<mode_t> newFileMode() {
    const std::optional<mode_t> mask = currentFileCreationMask();
    if (!mask) {
        return std::nullopt;
    }
    return static_cast<mode_t>(0666) & ~*mask;
}

// The error number of a folder that takes no new file: read-only, no right to write, or none when
// the system allows it.
int folderWriteError(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0 ? 0 : errno;
}

class PdfPrintJob : public PrintJob {
public:
    PdfPrintJob(QString folder, QString documentName, int& lastNumber, QStringList& written,
                QMarginsF unprintable)
        : m_folder(std::move(folder)), m_documentName(std::move(documentName)),
          m_lastNumber(lastNumber), m_written(written), m_unprintable(unprintable),
          m_file(QDir(m_folder).filePath(QStringLiteral(".zephrune-print-XXXXXX.part"))) {}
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
        // The temporary file is removed with the job unless it was given its name.
        errno = 0;
        if (!m_file.open()) {
            const int error = errno;
            m_fault = PrintFolderFault{m_folder, error != 0 ? error : folderWriteError(m_folder)};
            return PrintRefusal::FolderUnwritable;
        }
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        m_writer->setResolution(settings.resolution > 0 ? settings.resolution
                                                        : kPdfDefaultResolution);
        m_writer->setTitle(settings.documentName);
        m_writer->setCreator(QStringLiteral("Zephrune"));
        if (!m_writer->setPageLayout(
                QPageLayout(settings.pageSize, settings.orientation, QMarginsF()))) {
            return PrintRefusal::PaperSize;
        }
        if (!m_painter.begin(m_writer.get())) {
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
        errno = 0;
        const std::optional<mode_t> mode = newFileMode();
        if (!m_painter.end() || !m_file.flush() ||
            (mode && ::fchmod(m_file.handle(), *mode) != 0) || ::fsync(m_file.handle()) != 0) {
            return failWith(errno);
        }
        // The end asked while the page was written: the job is discarded (its scratch file goes
        // with it), as a job the end finds before its end is.
        if (endRefusesSteps()) {
            return true;
        }
        // The file takes the next number of the folder now (nextJobNumber), and is moved there
        // only if no file holds that name: a name taken in between gives the next number.
        int number = m_lastNumber;
        for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
            number = nextJobNumber(m_folder, number);
            const QString path = QDir(m_folder).filePath(fileNameOf(number, m_documentName));
            errno = 0;
            const RenameResult moved =
                renameWithoutReplacing(QFile::encodeName(m_file.fileName()).toStdString(),
                                       QFile::encodeName(path).toStdString());
            if (moved == RenameResult::Renamed) {
                m_file.setAutoRemove(false);
                m_lastNumber = number;
                m_written.append(path);
                return true;
            }
            if (moved == RenameResult::Failed) {
                return failWith(errno);
            }
        }
        return failWith(0);
    }
    std::optional<PrintFolderFault> folderFault() const override { return m_fault; }
    void abort() override {
        if (!m_open) {
            return;
        }
        m_open = false;
        m_painter.end();
        m_file.remove();
    }

private:
    // The job's file removed, the folder and `errorNumber` (else the folder's own refusal of new
    // files) kept as the reason.
    bool failWith(int errorNumber) {
        m_file.remove();
        m_fault =
            PrintFolderFault{m_folder, errorNumber != 0 ? errorNumber : folderWriteError(m_folder)};
        return false;
    }

    QString m_folder;
    QString m_documentName;
    int& m_lastNumber;
    QStringList& m_written;
    QMarginsF m_unprintable;
    QTemporaryFile m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    bool m_open = false;
    int m_sheets = 1;
    std::optional<PrintFolderFault> m_fault;
};

} // namespace

std::optional<mode_t> currentFileCreationMask() {
    // "Umask:\t0022" in the process's status, from Linux 4.7 on.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Umask:")) {
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok && mask <= 0777) {
                return static_cast<mode_t>(mask);
            }
        }
    }
    return std::nullopt;
}

namespace {

// The job numbers the names of `folder` hold (see highestJobNumber), in increasing order.
std::vector<int> jobNumbersIn(const QString& folder) {
    std::vector<int> numbers;
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString name = entries.nextFileInfo().fileName();
        if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
            continue;
        }
        // Up to nine digits, then a blank: a longer run of digits is no job number.
        int digits = 0;
        while (digits < name.size() && digits <= 9 && name[digits] >= QLatin1Char('0') &&
               name[digits] <= QLatin1Char('9')) {
            ++digits;
        }
        if (digits == 0 || digits > 9 || digits >= name.size() ||
            name[digits] != QLatin1Char(' ')) {
            continue;
        }
        numbers.push_back(name.left(digits).toInt());
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace

int highestJobNumber(const QString& folder) {
    const std::vector<int> numbers = jobNumbersIn(folder);
    return numbers.empty() ? 0 : numbers.back();
}

int nextJobNumber(const QString& folder, int last) {
    const std::vector<int> numbers = jobNumbersIn(folder);
    const int highest = std::max(last, numbers.empty() ? 0 : numbers.back());
    if (highest < kMaxJobNumber) {
        return highest + 1;
    }
    // The lowest number no name holds: a folder holds far fewer than 999,999,999 files.
    int free = 1;
    for (const int number : numbers) {
        if (number > free) {
            break;
        }
        free = std::max(free, number + 1);
    }
    return std::min(free, kMaxJobNumber);
}

PdfPrinterBackend::PdfPrinterBackend(QString folder, QString printerName)
    : m_folder(std::move(folder)), m_printerName(std::move(printerName)) {}

QStringList PdfPrinterBackend::printerNames() const {
    return {m_printerName};
}

QString PdfPrinterBackend::defaultPrinterName() const {
    return m_printerName;
}

PrintJobStart PdfPrinterBackend::openJob(const PrintJobSettings& settings) {
    if (!settings.printerName.isEmpty() && settings.printerName != m_printerName) {
        return {nullptr, PrintRefusal::NoPrinter};
    }
    if (const std::optional<FolderFault> fault = makeFolder(m_folder)) {
        return {nullptr, PrintRefusal::FolderUnwritable,
                PrintFolderFault{fault->path, fault->errorNumber}};
    }
    auto job = std::make_unique<PdfPrintJob>(m_folder, settings.documentName, m_jobNumber,
                                             m_written, m_unprintable);
    const PrintRefusal refusal = job->begin(settings);
    if (refusal != PrintRefusal::None) {
        return {nullptr, refusal, job->folderFault().value_or(PrintFolderFault{})};
    }
    return {std::move(job), PrintRefusal::None};
}

} // namespace zephrune
