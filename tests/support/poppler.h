#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Reads printed PDF files back through poppler's command-line tools (poppler-utils, installed by
// scripts/install-deps), a reader independent of the program's writer.
namespace zephrune::testing {

// The output of a poppler tool, or an empty text when the tool is missing or fails.
inline QString runPoppler(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool popplerInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

// The text of a PDF file in reading layout (`pdftotext -layout`), pages separated by form feeds.
inline QString pdfText(const QString& path) {
    return runPoppler(QStringLiteral("pdftotext"),
                      {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// The number of pages `pdfinfo` reads in a PDF file, or -1.
inline int pdfPageCount(const QString& path) {
    const QString info = runPoppler(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Pages:"))) {
            bool ok = false;
            const int pages = line.mid(6).trimmed().toInt(&ok);
            return ok ? pages : -1;
        }
    }
    return -1;
}

// The page size `pdfinfo` reads, in points ("Page size: 595.276 x 841.89 pts (A4)").
inline QString pdfPageSizeLine(const QString& path) {
    const QString info = runPoppler(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Page size:"))) {
            return line.mid(10).trimmed();
        }
    }
    return {};
}

} // namespace zephrune::testing
