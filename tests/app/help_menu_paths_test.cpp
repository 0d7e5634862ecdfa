// The menus that the help books name exist, with the captions the program shows: every menu path
// written `<span class="menu">Heading &gt; Entry</span>` in a page of either book, and every entry
// of the tables of the menus page under its heading, is found in the menu tree of the book's
// language.
#include "app/main_window_texts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace zephrune {
namespace {

// A caption as the menu shows it: the access-key "&" dropped ("&&" shows one "&"), blanks at both
// ends left out.
QString shownCaption(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text.at(i);
    }
    return shown.trimmed();
}

// One entry of the menu tree and its entries.
struct MenuNode {
    QString caption;
    std::vector<MenuNode> entries;
};

MenuNode menuTree(Language language) {
    MenuNode bar;
    std::vector<MenuNode*> path{&bar};
    for (const MenuEntryText& entry : menuEntryTexts()) {
        path.resize(static_cast<std::size_t>(entry.level));
        MenuNode* parent = path.back();
        parent->entries.push_back({shownCaption(entry.text.in(language)), {}});
        path.push_back(&parent->entries.back());
    }
    return bar;
}

// The text of some HTML: tags dropped, entities of the books read, blanks run together.
QString plainText(const QString& html) {
    QString text = html;
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.simplified();
}

// Why `path` ("Heading > Entry > ...") is not a path of `bar`; empty when it is.
QString pathFault(const MenuNode& bar, const QStringList& path) {
    const MenuNode* node = &bar;
    for (const QString& step : path) {
        const MenuNode* next = nullptr;
        for (const MenuNode& entry : node->entries) {
            if (entry.caption == step.trimmed()) {
                next = &entry;
            }
        }
        if (next == nullptr) {
            QStringList offered;
            for (const MenuNode& entry : node->entries) {
                offered << entry.caption;
            }
            return QStringLiteral("no \"%1\" (there are: %2)")
                .arg(step.trimmed(), offered.join(QStringLiteral(" | ")));
        }
        node = next;
    }
    return {};
}

QString readPage(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

struct Book {
    const char* folder;
    Language language;
};
constexpr Book kBooks[] = {{"fr", Language::French}, {"en", Language::English}};

TEST(HelpMenuPaths, EveryMenuPathOfThePagesExists) {
    const QRegularExpression menuSpan(QStringLiteral("<span class=\"menu\">(.*?)</span>"),
                                      QRegularExpression::DotMatchesEverythingOption);
    for (const Book& book : kBooks) {
        const MenuNode bar = menuTree(book.language);
        const QDir folder(QStringLiteral(ZEPHRUNE_HELP_SOURCE_DIR "/") +
                          QString::fromLatin1(book.folder));
        const QStringList pages = folder.entryList({QStringLiteral("*.html")}, QDir::Files);
        ASSERT_GT(pages.size(), 20);
        int checked = 0;
        for (const QString& page : pages) {
            const QString html = readPage(folder.filePath(page));
            for (const QRegularExpressionMatch& match : menuSpan.globalMatch(html)) {
                const QString path = plainText(match.captured(1));
                const QString fault = pathFault(bar, path.split(QLatin1Char('>')));
                EXPECT_TRUE(fault.isEmpty()) << book.folder << "/" << page.toStdString() << ": \""
                                             << path.toStdString() << "\": " << fault.toStdString();
                ++checked;
            }
        }
        EXPECT_GT(checked, 30) << book.folder;
    }
}

// The menus page: each heading (`<h2>`) is a menu of the bar, and the first cell of each row of
// its table an entry of that menu (a trailing " *" marks a protected command).
TEST(HelpMenuPaths, TheMenusPageNamesTheMenusAndTheirEntries) {
    const QRegularExpression heading(QStringLiteral("<h2>(.*?)</h2>"),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression firstCell(QStringLiteral("<tr>\\s*<td>(.*?)</td>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    for (const Book& book : kBooks) {
        const MenuNode bar = menuTree(book.language);
        const QString html =
            readPage(QStringLiteral(ZEPHRUNE_HELP_SOURCE_DIR "/") +
                     QString::fromLatin1(book.folder) + QStringLiteral("/menus.html"));
        const QStringList sections = html.split(QStringLiteral("<h2>"));
        ASSERT_GT(sections.size(), 6) << book.folder;
        for (qsizetype i = 1; i < sections.size(); ++i) {
            const QString section = QStringLiteral("<h2>") + sections[i];
            const QString menu = plainText(heading.match(section).captured(1));
            const QString fault = pathFault(bar, {menu});
            EXPECT_TRUE(fault.isEmpty()) << book.folder << ": heading \"" << menu.toStdString()
                                         << "\": " << fault.toStdString();
            for (const QRegularExpressionMatch& row : firstCell.globalMatch(section)) {
                QString entry = plainText(row.captured(1));
                if (entry.endsWith(QStringLiteral(" *"))) {
                    entry.chop(2);
                }
                const QString entryFault = pathFault(bar, {menu, entry});
                EXPECT_TRUE(entryFault.isEmpty())
                    << book.folder << ": \"" << menu.toStdString() << " > " << entry.toStdString()
                    << "\": " << entryFault.toStdString();
            }
        }
    }
}

} // namespace
} // namespace zephrune
