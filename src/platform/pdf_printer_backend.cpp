#include "platform/pdf_printer_backend.h"

#include <QDir>
#include <QDirIterator>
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

// The permissions of a new file of the user's: read and write for all, less the process's umask
// (a temporary file is made readable by its owner alone).
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666) & ~mask;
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
        if (!m_file.open()) {
            return PrintRefusal::CannotStart;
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
        if (!m_painter.end() || !m_file.flush() || ::fchmod(m_file.handle(), newFileMode()) != 0 ||
            ::fsync(m_file.handle()) != 0) {
            m_file.remove();
            return false;
        }
        // The file takes the number after the highest in the folder now, and is moved there only
        // if no file holds that name: a name taken in between gives the next number.
        int number = m_lastNumber;
        for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
            number = std::max(number, highestJobNumber(m_folder));
            if (number >= kMaxJobNumber) {
                break;
            }
            ++number;
            const QString path = QDir(m_folder).filePath(fileNameOf(number, m_documentName));
            const MoveResult moved = moveToFreeName(m_file.fileName(), path);
            if (moved == MoveResult::Moved) {
                m_file.setAutoRemove(false);
                m_lastNumber = number;
                m_written.append(path);
                return true;
            }
            if (moved == MoveResult::Failed) {
                break;
            }
        }
        m_file.remove();
        return false;
    }
    void abort() override {
        if (!m_open) {
            return;
        }
        m_open = false;
        m_painter.end();
        m_file.remove();
    }

private:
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
};

} // namespace

int highestJobNumber(const QString& folder) {
    int highest = 0;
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
        highest = std::max(highest, name.left(digits).toInt());
    }
    return highest;
}

MoveResult moveToFreeName(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // One step that fails when the target exists. Some file systems (network ones) refuse the
    // flag: a hard link is made instead, which fails likewise, and the temporary name removed.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0) {
        return MoveResult::Moved;
    }
    if (errno == EEXIST) {
        return MoveResult::NameTaken;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return MoveResult::Failed;
    }
    if (::link(source.constData(), target.constData()) != 0) {
        return errno == EEXIST ? MoveResult::NameTaken : MoveResult::Failed;
    }
    ::unlink(source.constData());
    return MoveResult::Moved;
}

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
    auto job = std::make_unique<PdfPrintJob>(m_folder, settings.documentName, m_jobNumber,
                                             m_written, m_unprintable);
    const PrintRefusal refusal = job->begin(settings);
    if (refusal != PrintRefusal::None) {
        return {nullptr, refusal};
    }
    return {std::move(job), PrintRefusal::None};
}

} // namespace zephrune
