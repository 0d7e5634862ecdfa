/*
 * Builds a Qt Help project out of a topic table and the pages of a book, and generates the C++
 * topic constants that point into it. parseTable and parsePage read their text with regular
 * expressions and collect problems in Parsed::errors instead of stopping at the first one. The
 * table's chapters are paired by position with the book's pages: chapter 0 is the start page, and
 * the other chapters are listed under it. checkBook confirms that the pairing holds and that every
 * anchored topic exists before the pairing is relied on. projectFile writes the .qhp XML,
 * startPageWithChapters fills in the start page's chapter list, and topicHeader and topicRows emit
 * the generated sources sorted by topic number.
 */
#include "help_book.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace zephrune::helpbook {

namespace {

// The inclusive upper bound of a topic number; numbers run from 1 to this value.
constexpr int kLargestNumber = 99999;

QString lineError(int line, const QString& text) {
    return QStringLiteral("line %1: %2").arg(line).arg(text);
}

// Empty pieces are dropped, so "tide; ;depth;" gives ["tide", "depth"].
QStringList splitKeywords(const QString& text) {
    QStringList keywords;
    for (const QString& part : text.split(QLatin1Char(';'))) {
        const QString keyword = part.trimmed();
        if (!keyword.isEmpty()) {
            keywords << keyword;
        }
    }
    return keywords;
}

QString attribute(const QString& tag, const char* name) {
    // The leading \s keeps data-name="x" from matching when name is asked for. The first match
    // wins, and a missing attribute gives an empty string.
    const QRegularExpression pattern(QStringLiteral("\\s%1=\"([^\"]*)\"").arg(QLatin1String(name)));
    const QRegularExpressionMatch match = pattern.match(tag);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Texts are copied from the pages, where they are already written as HTML (entities included); a
// bare ampersand, angle bracket or double quote would break the XML, so those are escaped.
QString xmlText(const QString& html) {
    // An ampersand that already starts a named or decimal entity is left alone: "A & B" becomes "A
    // &amp; B", while "&amp;" and "&#38;" stay as they are.
    static const QRegularExpression bareAmpersand(QStringLiteral("&(?![A-Za-z]+;|#[0-9]+;)"));
    QString text = html;
    text.replace(bareAmpersand, QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return text;
}

// For example, "tides.html" and "m2" give "tides.html#m2"; with an empty anchor, the page alone.
QString pageRef(const QString& page, const QString& anchor) {
    return anchor.isEmpty() ? page : page + QLatin1Char('#') + anchor;
}

} // namespace

Parsed<Table> parseTable(const QString& text) {
    // A page is a lower-case file name ending in .html, optionally followed by an anchor that
    // starts with a letter.
    static const QRegularExpression pagePattern(
        QStringLiteral("^([a-z0-9][a-z0-9-]*\\.html)(?:#([A-Za-z][A-Za-z0-9_-]*))?$"));
    static const QRegularExpression constantPattern(
        QStringLiteral("^kHelpTopic[A-Z][A-Za-z0-9]*$"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));

    Parsed<Table> result;
    QSet<QString> constants;
    QSet<int> numbers;
    QSet<QString> refs;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Line numbers count from 1 and include blank and comment lines, so that messages match
        // the file.
        const int line = static_cast<int>(i) + 1;
        const QString row = lines[i].trimmed();
        if (row.isEmpty() || row.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // The row is already trimmed, so cells[0] is never empty.
        const QStringList cells = row.split(spaces);
        const QRegularExpressionMatch page = pagePattern.match(cells[0]);
        if (!page.hasMatch()) {
            result.errors << lineError(line, QStringLiteral("\"%1\" is not a page").arg(cells[0]));
            continue;
        }
        const QString file = page.captured(1);
        // A single cell is a section row: a chapter with no topic, which must not name an anchor.
        if (cells.size() == 1) {
            if (page.hasCaptured(2)) {
                result.errors << lineError(line, QStringLiteral("a section row needs a topic"));
                continue;
            }
        } else if (cells.size() == 3) {
            // toInt gives 0 on failure, so it is parsed a second time with a flag to tell "0"
            // apart from text that is not a number.
            TopicRow topic{file, page.captured(2), cells[1], cells[2].toInt()};
            bool numeric = false;
            cells[2].toInt(&numeric);
            if (!constantPattern.match(topic.constant).hasMatch()) {
                result.errors << lineError(
                    line, QStringLiteral("\"%1\" is not a kHelpTopic name").arg(topic.constant));
                continue;
            }
            if (!numeric || topic.number < 1 || topic.number > kLargestNumber) {
                result.errors << lineError(line, QStringLiteral("\"%1\" is not a number of 1 to %2")
                                                     .arg(cells[2])
                                                     .arg(kLargestNumber));
                continue;
            }
            const QString ref = pageRef(topic.page, topic.anchor);
            // Each constant, number and page reference may appear only once; a duplicate row is
            // reported and skipped, and the first one stays.
            if (constants.contains(topic.constant) || numbers.contains(topic.number) ||
                refs.contains(ref)) {
                result.errors << lineError(
                    line, QStringLiteral("%1, %2 or %3 is already in the table")
                              .arg(topic.constant, QString::number(topic.number), ref));
                continue;
            }
            constants.insert(topic.constant);
            numbers.insert(topic.number);
            refs.insert(ref);
            result.value.topics.push_back(topic);
        } else {
            result.errors << lineError(
                line,
                QStringLiteral("a row is \"<page>\" or \"<page>[#anchor] <constant> <number>\""));
            continue;
        }
        // Chapters keep the order in which their pages first appear, whether on section rows or on
        // topic rows; a rejected row adds no chapter.
        if (!result.value.chapters.contains(file)) {
            result.value.chapters << file;
        }
    }
    // Reported only when nothing else went wrong, since errors can themselves explain why no page
    // was kept.
    if (result.value.chapters.isEmpty() && result.errors.isEmpty()) {
        result.errors << QStringLiteral("the table has no page");
    }
    return result;
}

Parsed<Page> parsePage(const QString& html) {
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    static const QRegularExpression meta(QStringLiteral("<meta\\s[^>]*>"));
    // Only anchors whose first attribute is name are found.
    static const QRegularExpression anchor(QStringLiteral("<a\\s+name=\"([^\"]+)\"[^>]*>"));
    static const QRegularExpression image(QStringLiteral("<img\\s[^>]*>"));

    Parsed<Page> result;
    const QRegularExpressionMatch titleMatch = title.match(html);
    result.value.title = titleMatch.hasMatch() ? titleMatch.captured(1).trimmed() : QString();
    // A page without a title is still read for its keywords, anchors and images.
    if (result.value.title.isEmpty()) {
        result.errors << QStringLiteral("the page has no <title>");
    }
    for (auto it = meta.globalMatch(html); it.hasNext();) {
        const QString tag = it.next().captured(0);
        if (attribute(tag, "name") == QLatin1String("keywords")) {
            result.value.keywords << splitKeywords(attribute(tag, "content"));
        }
    }
    for (auto it = anchor.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString tag = match.captured(0);
        // Anchors stay in document order; one with an empty data-section becomes no entry in the
        // contents.
        result.value.anchors.push_back(PageAnchor{match.captured(1),
                                                  attribute(tag, "data-section").trimmed(),
                                                  splitKeywords(attribute(tag, "data-keywords"))});
    }
    for (auto it = image.globalMatch(html); it.hasNext();) {
        const QString source = attribute(it.next().captured(0), "src");
        // Images are listed once each, in the order they are first seen.
        if (!source.isEmpty() && !result.value.images.contains(source)) {
            result.value.images << source;
        }
    }
    return result;
}

QString projectFile(const Table& table, const Book& book) {
    QString out;
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out += QStringLiteral("<QtHelpProject version=\"1.0\">\n");
    out += QStringLiteral("    <namespace>%1</namespace>\n").arg(book.helpNamespace);
    out += QStringLiteral("    <virtualFolder>doc</virtualFolder>\n");
    out += QStringLiteral("    <filterSection>\n");
    out += QStringLiteral("        <toc>\n");
    const auto section = [](const QString& indent, const QString& title, const QString& ref,
                            bool open) {
        return QStringLiteral("%1<section title=\"%2\" ref=\"%3\"%4>\n")
            .arg(indent, xmlText(title), ref, open ? QString() : QStringLiteral("/"));
    };
    // The smaller count keeps the loop in range when table and book disagree; checkBook reports
    // that mismatch.
    const qsizetype count = std::min<qsizetype>(table.chapters.size(), book.pages.size());
    for (qsizetype i = 0; i < count; ++i) {
        const Page& page = book.pages[i];
        const QString& file = table.chapters[i];
        const QString indent =
            i == 0 ? QStringLiteral("            ") : QStringLiteral("                ");
        std::vector<const PageAnchor*> sections;
        for (const PageAnchor& a : page.anchors) {
            if (!a.section.isEmpty()) {
                sections.push_back(&a);
            }
        }
        // Page 0 always opens and stays open as the root that holds every later chapter; a later
        // page opens only if it has section anchors, and otherwise it is written as a self-closing
        // entry.
        const bool open = i == 0 || !sections.empty();
        out += section(indent, page.title, file, open);
        for (const PageAnchor* a : sections) {
            out +=
                section(indent + QStringLiteral("    "), a->section, pageRef(file, a->name), false);
        }
        if (i != 0 && open) {
            out += indent + QStringLiteral("</section>\n");
        }
    }
    // Closes the root opened for page 0.
    if (count > 0) {
        out += QStringLiteral("            </section>\n");
    }
    out += QStringLiteral("        </toc>\n");
    out += QStringLiteral("        <keywords>\n");
    const auto keyword = [](const QString& name, const QString& ref) {
        return QStringLiteral("            <keyword name=\"%1\" ref=\"%2\"/>\n")
            .arg(xmlText(name), ref);
    };
    for (qsizetype i = 0; i < count; ++i) {
        const Page& page = book.pages[i];
        for (const QString& name : page.keywords) {
            // Page keywords point at the chapter file, and anchor keywords point at file#name.
            out += keyword(name, table.chapters[i]);
        }
        for (const PageAnchor& a : page.anchors) {
            for (const QString& name : a.keywords) {
                out += keyword(name, pageRef(table.chapters[i], a.name));
            }
        }
    }
    out += QStringLiteral("        </keywords>\n");
    out += QStringLiteral("        <files>\n");
    // The chapter files come first, then every page's images once each, and the stylesheet last.
    QStringList files = table.chapters;
    for (const Page& page : book.pages) {
        for (const QString& image : page.images) {
            if (!files.contains(image)) {
                files << image;
            }
        }
    }
    files << QStringLiteral("zephrune.css");
    for (const QString& file : files) {
        out += QStringLiteral("            <file>%1</file>\n").arg(xmlText(file));
    }
    out += QStringLiteral("        </files>\n");
    out += QStringLiteral("    </filterSection>\n");
    out += QStringLiteral("</QtHelpProject>\n");
    return out;
}

QStringList checkBook(const Table& table, const Book& book) {
    QStringList errors;
    // Returning here keeps the indexing below within book.pages.
    if (book.pages.size() != static_cast<std::size_t>(table.chapters.size())) {
        errors << QStringLiteral("%1: %2 pages read for %3 chapters")
                      .arg(book.language)
                      .arg(book.pages.size())
                      .arg(table.chapters.size());
        return errors;
    }
    for (const TopicRow& topic : table.topics) {
        if (topic.anchor.isEmpty()) {
            continue;
        }
        // parseTable puts every accepted topic's page into chapters, so indexOf finds it.
        const Page& page = book.pages[table.chapters.indexOf(topic.page)];
        const bool found =
            std::any_of(page.anchors.begin(), page.anchors.end(),
                        [&topic](const PageAnchor& a) { return a.name == topic.anchor; });
        if (!found) {
            errors << QStringLiteral("%1/%2: no <a name=\"%3\"> for %4")
                          .arg(book.language, topic.page, topic.anchor, topic.constant);
        }
    }
    return errors;
}

Parsed<QString> startPageWithChapters(const QString& startHtml, const Table& table,
                                      const Book& book) {
    // Only the first occurrence of this exact empty list is replaced.
    static const QLatin1String marker("<ul class=\"chapters\"></ul>");
    Parsed<QString> result;
    const qsizetype at = startHtml.indexOf(marker);
    if (at < 0) {
        // value(0) gives an empty name when the table has no chapters.
        result.errors << QStringLiteral("%1/%2: no %3 for the chapters")
                             .arg(book.language, table.chapters.value(0), marker);
        return result;
    }
    QString list = QStringLiteral("<ul class=\"chapters\">\n");
    const qsizetype count = std::min<qsizetype>(table.chapters.size(), book.pages.size());
    // Starts at 1 because chapter 0 is the start page itself. Titles go in as written, since they
    // are already HTML.
    for (qsizetype i = 1; i < count; ++i) {
        list += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                    .arg(table.chapters[i], book.pages[i].title);
    }
    list += QStringLiteral("</ul>");
    result.value = startHtml;
    result.value.replace(at, marker.size(), list);
    return result;
}

QString topicHeader(const Table& table) {
    std::vector<TopicRow> rows = table.topics;
    // Topic numbers are unique in a parsed table, so the sorted order is fully determined.
    std::sort(rows.begin(), rows.end(),
              [](const TopicRow& a, const TopicRow& b) { return a.number < b.number; });
    QString out = QStringLiteral(
        "// Made by the build from help/topics.txt: add or change a topic there, not here.\n"
        "#pragma once\n\n"
        "namespace zephrune {\n\n"
        "// The topic numbers the windows and their messages pass to the help service, each with\n"
        "// the page (and section) of both books it opens.\n");
    for (const TopicRow& row : rows) {
        // For example: "inline constexpr int kHelpTopicTides = 120; // tides.html#m2".
        out += QStringLiteral("inline constexpr int %1 = %2; // %3\n")
                   .arg(row.constant)
                   .arg(row.number)
                   .arg(pageRef(row.page, row.anchor));
    }
    out += QStringLiteral("\n} // namespace zephrune\n");
    return out;
}

QString topicRows(const Table& table) {
    std::vector<TopicRow> rows = table.topics;
    std::sort(rows.begin(), rows.end(),
              [](const TopicRow& a, const TopicRow& b) { return a.number < b.number; });
    QString out = QStringLiteral("// Made by the build from help/topics.txt.\n");
    for (const TopicRow& row : rows) {
        // For example: {120, "tides.html#m2"},
        out += QStringLiteral("{%1, \"%2\"},\n").arg(row.number).arg(pageRef(row.page, row.anchor));
    }
    return out;
}

} // namespace zephrune::helpbook
