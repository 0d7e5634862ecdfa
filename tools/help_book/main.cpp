// zephrune_help_book: makes the help books' generated files from help/topics.txt.
//
//   zephrune_help_book topics <table> <header> <rows>
//       writes the topic constants (header) and the context table's rows (rows) of
//       src/platform/help_topics; each is rewritten only when its text changes.
//   zephrune_help_book book <table> <language> <namespace> <source folder> <output folder>
//   <depfile>
//       reads the pages of one book and writes into the output folder its project file
//       (zephrune_<language>.qhp), its start page with the list of chapters, a copy of every other
//       page, picture and the style sheet, its collection file, and a depfile naming what it read.
//
// Any fault (a malformed row, a missing page or anchor, an unwritable file) is printed and the
// tool ends with status 1, which stops the build.

#include "help_book.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

using namespace zephrune::helpbook;

constexpr qint64 kLargestFile = 4 * 1024 * 1024; // bytes; a page or the table is far smaller

bool fail(const QStringList& errors, const QString& where) {
    for (const QString& error : errors) {
        std::fprintf(stderr, "zephrune_help_book: %s: %s\n", qPrintable(where), qPrintable(error));
    }
    return false;
}

bool readFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail({QStringLiteral("cannot be read")}, path);
    }
    if (file.size() > kLargestFile) {
        return fail({QStringLiteral("larger than %1 bytes").arg(kLargestFile)}, path);
    }
    bytes = file.readAll();
    return true;
}

bool readText(const QString& path, QString& text) {
    QByteArray bytes;
    if (!readFile(path, bytes)) {
        return false;
    }
    text = QString::fromUtf8(bytes);
    return true;
}

// Replaces the file atomically; with `onlyWhenChanged`, leaves it (and its time) alone when it
// already holds these bytes, so that nothing compiled from it is rebuilt.
bool writeFile(const QString& path, const QByteArray& bytes, bool onlyWhenChanged = false) {
    if (onlyWhenChanged) {
        QFile current(path);
        if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes) {
            return true;
        }
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return fail({QStringLiteral("cannot be written")}, path);
    }
    return true;
}

bool readTable(const QString& path, Table& table) {
    QString text;
    if (!readText(path, text)) {
        return false;
    }
    Parsed<Table> parsed = parseTable(text);
    if (!parsed.ok()) {
        return fail(parsed.errors, path);
    }
    table = parsed.value;
    return true;
}

bool makeTopics(const QString& tablePath, const QString& headerPath, const QString& rowsPath) {
    Table table;
    return readTable(tablePath, table) &&
           writeFile(headerPath, topicHeader(table).toUtf8(), true) &&
           writeFile(rowsPath, topicRows(table).toUtf8(), true);
}

QString depfileEscaped(QString path) {
    return path.replace(QLatin1Char(' '), QStringLiteral("\\ "));
}

bool makeBook(const QString& tablePath, const QString& language, const QString& helpNamespace,
              const QString& sourceFolder, const QString& outputFolder, const QString& depfile) {
    Table table;
    if (!readTable(tablePath, table)) {
        return false;
    }
    const QDir source(sourceFolder);
    const QDir output(outputFolder);
    QStringList read{QFileInfo(tablePath).absoluteFilePath()};
    Book book{language, helpNamespace, {}};
    std::vector<QString> texts;
    for (const QString& chapter : table.chapters) {
        const QString path = source.absoluteFilePath(chapter);
        QString html;
        if (!readText(path, html)) {
            return false;
        }
        Parsed<Page> page = parsePage(html);
        if (!page.ok()) {
            return fail(page.errors, path);
        }
        read << path;
        book.pages.push_back(page.value);
        texts.push_back(html);
    }
    const QStringList errors = checkBook(table, book);
    if (!errors.isEmpty()) {
        return fail(errors, sourceFolder);
    }
    Parsed<QString> start = startPageWithChapters(texts.front(), table, book);
    if (!start.ok()) {
        return fail(start.errors, source.absoluteFilePath(table.chapters.front()));
    }
    texts.front() = start.value;

    for (qsizetype i = 0; i < table.chapters.size(); ++i) {
        if (!writeFile(output.absoluteFilePath(table.chapters[i]), texts[i].toUtf8())) {
            return false;
        }
    }
    QStringList copies{QStringLiteral("zephrune.css"),
                       QStringLiteral("zephrune_%1.qhcp").arg(language)};
    for (const Page& page : book.pages) {
        for (const QString& image : page.images) {
            if (!copies.contains(image)) {
                copies << image;
            }
        }
    }
    for (const QString& copy : copies) {
        QByteArray bytes;
        if (!readFile(source.absoluteFilePath(copy), bytes) ||
            !writeFile(output.absoluteFilePath(copy), bytes)) {
            return false;
        }
        read << source.absoluteFilePath(copy);
    }
    const QString project =
        output.absoluteFilePath(QStringLiteral("zephrune_%1.qhp").arg(language));
    if (!writeFile(project, projectFile(table, book).toUtf8())) {
        return false;
    }
    QString rule = depfileEscaped(project) + QLatin1Char(':');
    for (const QString& path : read) {
        rule += QStringLiteral(" \\\n  ") + depfileEscaped(path);
    }
    return writeFile(depfile, (rule + QLatin1Char('\n')).toUtf8());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("topics")) {
        return makeTopics(args[2], args[3], args[4]) ? 0 : 1;
    }
    if (args.size() == 8 && args[1] == QLatin1String("book")) {
        return makeBook(args[2], args[3], args[4], args[5], args[6], args[7]) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: zephrune_help_book topics <table> <header> <rows>\n"
                         "       zephrune_help_book book <table> <language> <namespace> "
                         "<source folder> <output folder> <depfile>\n");
    return 2;
}
