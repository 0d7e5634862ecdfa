// The help books' table (help/topics.txt) and what the build makes from it: every topic the windows
// use has its page and section in both books, and the windows name their topics by the table's
// constants rather than by numbers.

#include "platform/help_topics.h"

#include "help_book.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using namespace helpbook;

QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const char* const kLanguages[] = {"fr", "en"};

// Each topic of the context table is a file of both source books, with its anchor, and both
// generated project files list the page among the book's files and lead to it from the contents
// or the index.
TEST(HelpTable, EveryTopicHasItsPageInBothBooks) {
    ASSERT_NE(helpTopicsBegin(), helpTopicsEnd());
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        const QDir source(QStringLiteral(ZEPHRUNE_HELP_SOURCE_DIR "/") + QLatin1String(language));
        const QString project =
            readAll(QStringLiteral(ZEPHRUNE_HELP_OUTPUT_DIR "/%1/zephrune_%1.qhp").arg(language));
        ASSERT_FALSE(project.isEmpty()) << "no generated project file";
        for (const HelpTopic* topic = helpTopicsBegin(); topic != helpTopicsEnd(); ++topic) {
            const QString ref = QString::fromLatin1(topic->page);
            const QString page = ref.section(QLatin1Char('#'), 0, 0);
            const QString anchor = ref.section(QLatin1Char('#'), 1);
            SCOPED_TRACE(topic->contextNumber);
            const QString html = readAll(source.absoluteFilePath(page));
            ASSERT_FALSE(html.isEmpty()) << qPrintable(source.absoluteFilePath(page));
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(html.contains(QStringLiteral("<a name=\"%1\"").arg(anchor)))
                    << topic->page;
            }
            EXPECT_TRUE(project.contains(QStringLiteral("<file>%1</file>").arg(page)))
                << topic->page;
            EXPECT_TRUE(project.contains(QStringLiteral("ref=\"%1\"").arg(page))) << topic->page;
        }
    }
}

// Each book shows its own pictures: a picture of the French book is not the English book's file
// under the same name (the windows and pages it shows speak the book's language).
TEST(HelpTable, EachBookHasItsOwnPictures) {
    const QDir french(QStringLiteral(ZEPHRUNE_HELP_SOURCE_DIR "/fr/images"));
    const QDir english(QStringLiteral(ZEPHRUNE_HELP_SOURCE_DIR "/en/images"));
    const QStringList pictures = french.entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_GT(pictures.size(), 5);
    for (const QString& name : pictures) {
        QFile frenchFile(french.filePath(name));
        QFile englishFile(english.filePath(name));
        ASSERT_TRUE(frenchFile.open(QIODevice::ReadOnly)) << qPrintable(name);
        if (!englishFile.open(QIODevice::ReadOnly)) {
            continue; // a picture of the French book alone
        }
        EXPECT_NE(frenchFile.readAll(), englishFile.readAll())
            << qPrintable(name) << " is the English picture";
    }
}

// The generated topic table is the source table: same rows, and every row's constant is the number
// the context table holds for its page.
TEST(HelpTable, ContextTableIsTheBooksTable) {
    const Parsed<Table> table =
        parseTable(readAll(QStringLiteral(ZEPHRUNE_HELP_SOURCE_DIR "/topics.txt")));
    ASSERT_TRUE(table.ok()) << qPrintable(table.errors.join(QLatin1Char('\n')));
    ASSERT_EQ(static_cast<std::size_t>(helpTopicsEnd() - helpTopicsBegin()),
              table.value.topics.size());
    for (const TopicRow& row : table.value.topics) {
        const QString ref = row.anchor.isEmpty() ? row.page : row.page + '#' + row.anchor;
        EXPECT_EQ(helpPageForContext(row.number), ref) << qPrintable(row.constant);
    }
    EXPECT_EQ(helpPageForContext(kHelpTopicWaterHeight), QStringLiteral("water-height.html"));
    EXPECT_EQ(helpPageForContext(kHelpTopicPortEdit), QStringLiteral("port-form.html#edit"));
}

// No window gives a topic as a bare number: F1 keys, Help buttons and message boxes with help use
// the constants of help_topics.h, so that each topic has its row (and its pages) in the table.
TEST(HelpTable, WindowsNameTheirTopicsByConstant) {
    static const QRegularExpression bareNumber(QStringLiteral(
        R"((\b\w*[Tt]opic\w*\s*=\s*[1-9])|(openTopic\(\s*[0-9])|(setTopic\(\s*[0-9])|)"
        R"((new HelpKey\([^;]*,\s*[0-9]+\s*\)))"));
    QStringList found;
    QDirIterator it(QStringLiteral(ZEPHRUNE_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QStringList lines = readAll(path).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (bareNumber.match(lines[i]).hasMatch()) {
                found << QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(lines[i].trimmed());
            }
        }
    }
    EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(QLatin1Char('\n')));
}

// The table's reader refuses what would make a broken book or a clash of topics.
TEST(HelpBookTable, RefusesMalformedRows) {
    struct Case {
        const char* text;
        const char* error; // a part of the first message, or nullptr when the table is accepted
    };
    const Case cases[] = {
        {"index.html kHelpTopicStart 2\nmenus.html\n", nullptr},
        {"# only a comment\n\n", "no page"},
        {"index.html kHelpTopicStart\n", "line 1: a row is"},
        {"Index.htm\n", "line 1: \"Index.htm\" is not a page"},
        {"index.html#top\n", "needs a topic"},
        {"index.html helpStart 2\n", "not a kHelpTopic name"},
        {"index.html kHelpTopicStart 0\n", "not a number of 1 to 99999"},
        {"index.html kHelpTopicStart 100000\n", "not a number"},
        {"index.html kHelpTopicStart 2x\n", "not a number"},
        {"index.html kHelpTopicStart 2\nmenus.html kHelpTopicStart 3\n", "line 2: kHelpTopicStart"},
        {"index.html kHelpTopicStart 2\nmenus.html kHelpTopicMenus 2\n", "already in the table"},
        {"a.html#x kHelpTopicA 2\na.html#x kHelpTopicB 3\n", "already in the table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed<Table> table = parseTable(QString::fromUtf8(c.text));
        if (c.error == nullptr) {
            EXPECT_TRUE(table.ok()) << qPrintable(table.errors.join(QLatin1Char('\n')));
        } else {
            ASSERT_FALSE(table.ok());
            EXPECT_TRUE(table.errors.front().contains(QString::fromUtf8(c.error)))
                << qPrintable(table.errors.front());
        }
    }
}

// A small book: the chapters come in the table's order (a page first named by a topic row is a
// chapter there), each with the sections its page lists; keywords of the page and of its anchors
// lead to them; the start page lists the other chapters; a topic's missing anchor is reported.
TEST(HelpBookTable, MakesTheProjectFileAndTheStartPage) {
    const Parsed<Table> table = parseTable(QStringLiteral("index.html kHelpTopicStart 2\n"
                                                          "tide.html#list kHelpTopicTideList 600\n"
                                                          "menus.html\n"
                                                          "tide.html kHelpTopicTide 610\n"));
    ASSERT_TRUE(table.ok());
    EXPECT_EQ(table.value.chapters, QStringList({"index.html", "tide.html", "menus.html"}));

    const Parsed<Page> start =
        parsePage(QStringLiteral("<title>Guide</title>\n<meta name=\"keywords\" content=\"help\">\n"
                                 "<h2>Chapters</h2>\n<ul class=\"chapters\"></ul>"));
    const Parsed<Page> tide = parsePage(QStringLiteral(
        "<title>Tides &amp; heights</title>\n<meta name=\"keywords\" content=\"tide; height\">\n"
        "<p><img src=\"images/tide.png\" alt=\"\"></p>\n"
        "<h2><a name=\"list\" data-section=\"The list\" data-keywords=\"list ; high water\"></a>"
        "The list of waters</h2>\n<h2><a name=\"notes\"></a>Notes</h2>"));
    const Parsed<Page> menus = parsePage(QStringLiteral("<title>Menus</title>"));
    ASSERT_TRUE(start.ok() && tide.ok() && menus.ok());
    ASSERT_EQ(tide.value.anchors.size(), 2u);
    EXPECT_EQ(tide.value.anchors[0].keywords, QStringList({"list", "high water"}));
    EXPECT_TRUE(tide.value.anchors[1].section.isEmpty());
    EXPECT_EQ(tide.value.images, QStringList({"images/tide.png"}));

    const Book book{QStringLiteral("en"),
                    QStringLiteral("zephrune.help.en"),
                    {start.value, tide.value, menus.value}};
    EXPECT_TRUE(checkBook(table.value, book).isEmpty());
    EXPECT_EQ(
        projectFile(table.value, book),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<QtHelpProject version=\"1.0\">\n"
                       "    <namespace>zephrune.help.en</namespace>\n"
                       "    <virtualFolder>doc</virtualFolder>\n"
                       "    <filterSection>\n"
                       "        <toc>\n"
                       "            <section title=\"Guide\" ref=\"index.html\">\n"
                       "                <section title=\"Tides &amp; heights\" ref=\"tide.html\">\n"
                       "                    <section title=\"The list\" ref=\"tide.html#list\"/>\n"
                       "                </section>\n"
                       "                <section title=\"Menus\" ref=\"menus.html\"/>\n"
                       "            </section>\n"
                       "        </toc>\n"
                       "        <keywords>\n"
                       "            <keyword name=\"help\" ref=\"index.html\"/>\n"
                       "            <keyword name=\"tide\" ref=\"tide.html\"/>\n"
                       "            <keyword name=\"height\" ref=\"tide.html\"/>\n"
                       "            <keyword name=\"list\" ref=\"tide.html#list\"/>\n"
                       "            <keyword name=\"high water\" ref=\"tide.html#list\"/>\n"
                       "        </keywords>\n"
                       "        <files>\n"
                       "            <file>index.html</file>\n"
                       "            <file>tide.html</file>\n"
                       "            <file>menus.html</file>\n"
                       "            <file>images/tide.png</file>\n"
                       "            <file>zephrune.css</file>\n"
                       "        </files>\n"
                       "    </filterSection>\n"
                       "</QtHelpProject>\n"));

    const Parsed<QString> filled = startPageWithChapters(
        QStringLiteral("<h2>Chapters</h2>\n<ul class=\"chapters\"></ul>"), table.value, book);
    ASSERT_TRUE(filled.ok());
    EXPECT_EQ(filled.value,
              QStringLiteral("<h2>Chapters</h2>\n<ul class=\"chapters\">\n"
                             "<li><a href=\"tide.html\">Tides &amp; heights</a></li>\n"
                             "<li><a href=\"menus.html\">Menus</a></li>\n</ul>"));
    EXPECT_FALSE(startPageWithChapters(QStringLiteral("<ul></ul>"), table.value, book).ok());

    Book missing = book;
    missing.pages[1].anchors.clear();
    const QStringList errors = checkBook(table.value, missing);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.front(),
              QStringLiteral("en/tide.html: no <a name=\"list\"> for kHelpTopicTideList"));
    EXPECT_FALSE(parsePage(QStringLiteral("<p>no title</p>")).ok());
}

// The generated header and rows are in ascending order of number.
TEST(HelpBookTable, WritesTheTopicConstantsInOrder) {
    const Parsed<Table> table =
        parseTable(QStringLiteral("b.html kHelpTopicB 20\na.html#x kHelpTopicA 10\n"));
    ASSERT_TRUE(table.ok());
    const QString header = topicHeader(table.value);
    EXPECT_TRUE(
        header.contains(QStringLiteral("inline constexpr int kHelpTopicA = 10; // a.html#x\n"
                                       "inline constexpr int kHelpTopicB = 20; // b.html\n")));
    EXPECT_TRUE(header.contains(QStringLiteral("#pragma once")));
    EXPECT_TRUE(topicRows(table.value)
                    .endsWith(QStringLiteral("{10, \"a.html#x\"},\n{20, \"b.html\"},\n")));
}

} // namespace
} // namespace zephrune
