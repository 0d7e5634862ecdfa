#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zephrune::helpbook {

// The table of the help books (help/topics.txt): the chapters in the order of the contents and
// the topics the windows open. A row is a page alone ("menus.html") or a topic
// ("port-form.html#edit kHelpTopicPortEdit 820"); a page becomes a chapter where it first appears.
struct TopicRow {
    QString page;     // file name of both books, "port-form.html"
    QString anchor;   // "edit", or empty for the top of the page
    QString constant; // "kHelpTopicPortEdit"
    int number = 0;   // the context number, 1..99999
};

struct Table {
    QStringList chapters;         // pages, in the order of the contents; the first is the start
    std::vector<TopicRow> topics; // in the order of the table
};

// What a reader found: the value, or the reasons it refused (each with its line when it has one).
template <typename T> struct Parsed {
    T value;
    QStringList errors;
    bool ok() const { return errors.isEmpty(); }
};

// Reads the table. Refuses a malformed row, a constant that is not kHelpTopic<Name>, a number out
// of 1..99999, a constant, number or page#anchor given twice, and an empty table.
Parsed<Table> parseTable(const QString& text);

// What the build takes from one page of a book.
struct PageAnchor {
    QString name;         // <a name="...">
    QString section;      // data-section="...": its title in the contents, empty when not listed
    QStringList keywords; // data-keywords="a; b": index keywords leading to the anchor
};

struct Page {
    QString title;                   // <title>: the chapter's title in the contents
    QStringList keywords;            // <meta name="keywords" content="a; b">: keywords of the page
    std::vector<PageAnchor> anchors; // in the order of the page
    QStringList images;              // <img src="...">, relative to the book
};

// Reads a page's title, keywords, anchors and pictures. Texts stay as written in the HTML (entities
// included), which is also how the project file writes them. Refuses a page without a title.
Parsed<Page> parsePage(const QString& html);

// One book: its language code ("fr"), its namespace, and its pages by the table's chapters.
struct Book {
    QString language;
    QString helpNamespace;
    std::vector<Page> pages; // one per chapter of the table, same order
};

// The project file (.qhp) of a book: the start page as the root of the contents with every other
// chapter under it (each with its listed sections), the keywords of every page, and the files
// (chapters, pictures, style sheet).
QString projectFile(const Table& table, const Book& book);

// Checks a book against the table: every topic's anchor is on its page. The messages name the
// language, the page and the anchor.
QStringList checkBook(const Table& table, const Book& book);

// The start page with its list of chapters filled in: the first <ul class="chapters"></ul> of the
// page receives one link per chapter but the start page, titled as the chapter's page. Refused
// when the page has no such list.
Parsed<QString> startPageWithChapters(const QString& startHtml, const Table& table,
                                      const Book& book);

// The C++ header of the topic constants ("inline constexpr int kHelpTopicPortEdit = 820;") and the
// rows of the context table ("{820, \"port-form.html#edit\"},"), in ascending order of number.
QString topicHeader(const Table& table);
QString topicRows(const Table& table);

} // namespace zephrune::helpbook
