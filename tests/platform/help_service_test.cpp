#include "platform/frame_place.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/help_window.h"
#include "platform/qt_help_service.h"
#include "platform/qt_message_service.h"
#include "platform/scripted_help_service.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QImage>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace zephrune {
namespace {

constexpr int kWaitMs = 20000;

int visibleHelpWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<HelpWindow*>(widget) != nullptr && widget->isVisible()) {
            ++count;
        }
    }
    return count;
}

QString pageOf(const QUrl& url) {
    const QString path = url.path().section(QLatin1Char('/'), -1);
    return url.hasFragment() ? path + QLatin1Char('#') + url.fragment() : path;
}

TEST(ScriptedHelpService, RecordsRequestsWithTheirLanguage) {
    ScriptedHelpService help;
    help.openTopic(300);
    help.setLanguage(Language::English);
    help.openSearch();
    EXPECT_TRUE(help.isOpen());
    help.closeAll();
    EXPECT_FALSE(help.isOpen());
    using Kind = ScriptedHelpService::Kind;
    const std::vector<ScriptedHelpService::Call> expected{
        {Kind::Topic, 300, Language::French},
        {Kind::Search, 0, Language::English},
        {Kind::CloseAll, 0, Language::English},
    };
    EXPECT_EQ(help.calls(), expected);
    EXPECT_EQ(help.lastTopic(), 300);
}

// F1 in a window (or in one of its controls) opens the window's current topic, in the language of
// the moment; F1 in another window does not.
TEST(HelpKey, OpensTheTopicOfItsWindow) {
    ScriptedHelpService help;
    QWidget window;
    auto* field = new QLineEdit(&window);
    QWidget other;
    HelpKey key(&window, help, 300);
    window.show();
    other.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    QTest::keyClick(field, Qt::Key_F1);
    key.setTopic(6);
    help.setLanguage(Language::English);
    QTest::keyClick(&window, Qt::Key_F1);
    using Kind = ScriptedHelpService::Kind;
    const std::vector<ScriptedHelpService::Call> expected{
        {Kind::Topic, 300, Language::French},
        {Kind::Topic, 6, Language::English},
    };
    EXPECT_EQ(help.calls(), expected);

    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(&other, Qt::Key_F1);
    EXPECT_EQ(help.calls().size(), 2u);
}

// Every page the context table names, with its anchor, is in both books.
// Night vision on an open page: its texts, headings, shaded boxes and pictures take the reds of
// the application's palette (a night palette here, all reds), so no pixel of the page has more
// green or blue than red; off again, the page shows exactly as before (its headings in the
// book's dark blue, #0b3d6b in zephrune.css).
TEST(QtHelpService, NightVisionRecoloursTheOpenPageAndTheDayGivesItBack) {
    QtHelpService help({QtHelpService::builtBookFolder()}, Language::English);
    help.openTopic(kHelpTopicDailyGraph);
    HelpWindow* window = help.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->hasBook());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
    ASSERT_NE(browser, nullptr);
    const auto page = [browser] {
        return browser->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage day = page();
    const auto pixelsOf = [](const QImage& image, const std::function<bool(QRgb)>& wanted) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += wanted(image.pixel(x, y)) ? 1 : 0;
            }
        }
        return count;
    };
    const auto heading = [](QRgb c) { return c == qRgb(0x0b, 0x3d, 0x6b); };
    const auto notRed = [](QRgb c) { return qGreen(c) > qRed(c) || qBlue(c) > qRed(c); };
    EXPECT_GT(pixelsOf(day, heading), 100);
    EXPECT_GT(pixelsOf(day, notRed), 1000); // the page's white and its picture's blues

    const QPalette dayPalette = QApplication::palette();
    QPalette night(QColor(0, 0, 0), QColor(200, 0, 0), QColor(255, 0, 0), QColor(100, 0, 0),
                   QColor(133, 0, 0), QColor(0, 0, 0), QColor(255, 100, 100), QColor(255, 100, 100),
                   QColor(200, 0, 0));
    night.setColor(QPalette::Link, QColor(150, 0, 0));
    night.setColor(QPalette::ToolTipBase, QColor(255, 140, 90));
    night.setColor(QPalette::ToolTipText, QColor(0, 0, 0));
    // As the night-vision switch does: the palette first, then the help; the widgets take the
    // palette as the events are handled.
    QApplication::setPalette(night);
    help.setNightVision(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->nightVision());
    EXPECT_EQ(pixelsOf(page(), notRed), 0);

    QApplication::setPalette(dayPalette);
    help.setNightVision(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page() == day);
    help.closeAll();
}

TEST(HelpBooks, HoldEveryPageOfTheContextTable) {
    QtHelpService help({QtHelpService::builtBookFolder()});
    for (Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(language == Language::French ? "fr" : "en");
        ASSERT_FALSE(help.findBookFolder(language).isEmpty())
            << "compiled help books missing from " << qPrintable(QtHelpService::builtBookFolder());
        help.setLanguage(language);
        help.openContents();
        HelpWindow* window = help.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->hasBook());
        for (const HelpTopic* topic = helpTopicsBegin(); topic != helpTopicsEnd(); ++topic) {
            const QString page = QString::fromLatin1(topic->page);
            const QUrl url(QStringLiteral("qthelp://%1/doc/%2")
                               .arg(helpNamespace(language), page.section('#', 0, 0)));
            const QByteArray html = window->engine()->fileData(url);
            ASSERT_FALSE(html.isEmpty()) << topic->contextNumber << " " << topic->page;
            if (page.contains('#')) {
                const QByteArray anchor = "name=\"" + page.section('#', 1).toUtf8() + "\"";
                EXPECT_TRUE(html.contains(anchor)) << topic->contextNumber << " " << topic->page;
            }
        }
    }
}

// Every topic number opens a page of its own: the start page only for the start topic, no two
// topics on the same page and section, and the help window shows that page in both books.
TEST(HelpBooks, EveryTopicOpensAPageOfItsOwn) {
    QSet<QString> pages;
    int previous = 0;
    for (const HelpTopic* topic = helpTopicsBegin(); topic != helpTopicsEnd(); ++topic) {
        const QString page = QString::fromLatin1(topic->page);
        EXPECT_GT(topic->contextNumber, previous) << "the table is in ascending order";
        previous = topic->contextNumber;
        EXPECT_EQ(page.section('#', 0, 0) == QLatin1String(kHelpStartPage),
                  topic->contextNumber == kHelpTopicStart)
            << topic->contextNumber << " " << topic->page;
        EXPECT_FALSE(pages.contains(page)) << topic->contextNumber << " " << topic->page;
        pages.insert(page);
    }
    for (Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(language == Language::French ? "fr" : "en");
        QtHelpService help({QtHelpService::builtBookFolder()}, language);
        for (const HelpTopic* topic = helpTopicsBegin(); topic != helpTopicsEnd(); ++topic) {
            help.openTopic(topic->contextNumber);
            ASSERT_NE(help.window(), nullptr);
            EXPECT_EQ(pageOf(help.window()->currentPage()), QString::fromLatin1(topic->page))
                << topic->contextNumber;
            EXPECT_FALSE(help.window()->currentTitle().isEmpty()) << topic->contextNumber;
            // The pictures of the page are in the book.
            const QUrl url = help.window()->currentPage().adjusted(QUrl::RemoveFragment);
            const QString html = QString::fromUtf8(help.window()->engine()->fileData(url));
            static const QRegularExpression picture(QStringLiteral("<img src=\"([^\"]+)\""));
            for (auto it = picture.globalMatch(html); it.hasNext();) {
                const QUrl image = url.resolved(QUrl(it.next().captured(1)));
                EXPECT_FALSE(help.window()->engine()->fileData(image).isEmpty())
                    << qPrintable(image.toString());
            }
        }
        help.closeAll();
    }
}

// Every entry of the contents and every keyword of the index leads to a page of the book, and to
// an anchor of that page when it names one (a page left out of a book's file list, or a renamed
// section, would otherwise show an empty page).
TEST(HelpBooks, ContentsAndIndexLeadToExistingPages) {
    for (Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(language == Language::French ? "fr" : "en");
        QtHelpService help({QtHelpService::builtBookFolder()}, language);
        help.openContents();
        HelpWindow* window = help.window();
        ASSERT_NE(window, nullptr);
        QHelpEngine* engine = window->engine();
        ASSERT_NE(engine, nullptr);
        QHelpContentModel* contents = engine->contentModel();
        QHelpIndexModel* index = engine->indexModel();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !contents->isCreatingContents() && contents->rowCount() > 0 &&
                       !index->isCreatingIndex() && index->rowCount() > 0;
            },
            kWaitMs));

        QList<QUrl> links;
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int row = 0; row < contents->rowCount(parent); ++row) {
                const QModelIndex entry = contents->index(row, 0, parent);
                links << contents->contentItemAt(entry)->url();
                walk(entry);
            }
        };
        walk(QModelIndex());
        for (const QString& keyword : index->stringList()) {
            const QList<QHelpLink> documents = engine->documentsForKeyword(keyword);
            EXPECT_FALSE(documents.isEmpty()) << keyword.toStdString();
            for (const QHelpLink& document : documents) {
                links << document.url;
            }
        }
        EXPECT_GT(links.size(), 40);
        for (const QUrl& link : links) {
            const QByteArray html = engine->fileData(link.adjusted(QUrl::RemoveFragment));
            EXPECT_FALSE(html.isEmpty()) << link.toString().toStdString();
            if (link.hasFragment()) {
                EXPECT_TRUE(html.contains("name=\"" + link.fragment().toUtf8() + "\""))
                    << link.toString().toStdString();
            }
        }
    }
}

// A context number opens its page, titled in the book's language, in a window titled with the
// book's name; a number the books do not hold opens the start page.
TEST(QtHelpService, OpensTheTopicOfAContextNumberInEitherLanguage) {
    struct Case {
        Language language;
        int context;
        const char* page;
        const char* title;
    };
    const Case cases[] = {
        {Language::French, 300, "main-window.html", "La fenêtre principale"},
        {Language::French, 2, "index.html", "Mode d'emploi de Zephrune"},
        {Language::French, 1130, "start-and-exit.html#quit", "Démarrage et arrêt du programme"},
        {Language::French, 98765, "index.html", "Mode d'emploi de Zephrune"},
        {Language::English, 300, "main-window.html", "The main window"},
        {Language::English, 2, "index.html", "Online Help for Zephrune"},
        {Language::English, 1130, "start-and-exit.html#quit", "Starting and quitting the program"},
        {Language::English, -1, "index.html", "Online Help for Zephrune"},
    };
    QtHelpService help({QtHelpService::builtBookFolder()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        help.setLanguage(c.language);
        help.openTopic(c.context);
        HelpWindow* window = help.window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), c.language == Language::French
                                             ? QStringLiteral("Mode d'emploi de Zephrune")
                                             : QStringLiteral("Online Help for Zephrune"));
        EXPECT_EQ(pageOf(window->currentPage()), QString::fromUtf8(c.page));
        EXPECT_EQ(window->currentTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(visibleHelpWindows(), 1);
    }
}

// The help window opens wholly on the screen's available area, its frame (title bar and borders)
// included, in either language, however small the screen is beside its designed size; moved by
// the user, it opens again where it was put.
TEST(QtHelpService, TheWindowOpensWhollyOnTheScreen) {
    const QScreen* screen = QApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    for (const Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(static_cast<int>(language));
        QtHelpService help({QtHelpService::builtBookFolder()}, language);
        help.openTopic(300);
        HelpWindow* window = help.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        const QRect frame(window->frameGeometry().topLeft(), frameSizeOf(window));
        EXPECT_TRUE(available.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
            << " on " << available.width() << "x" << available.height();
        EXPECT_GT(frame.height(), window->height()); // the title bar is counted
        // Moved by the user, it stays.
        const QPoint moved = available.topLeft() + QPoint(3, 5);
        window->move(moved);
        window->hide();
        help.openTopic(2);
        EXPECT_EQ(window->pos(), moved);
    }
}

// Clicks the Home button of the help window through the window system, as the mouse would: a
// window a modal window blocks never receives the click.
void clickHomeThroughTheWindowSystem(HelpWindow& window) {
    auto* home = window.findChild<QPushButton*>(QStringLiteral("helpHome"));
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      home->mapTo(&window, home->rect().center()));
}

// What the help window looked like while the modal window that asked for it was open.
struct HelpBesideModal {
    bool opened = false;
    bool ownedByTheModalWindow = false; // transient for it: the window manager keeps it in front
    bool clickReachedIt = false;
};

HelpBesideModal lookAtHelpBeside(QtHelpService& help, QWidget& modal) {
    HelpBesideModal seen;
    HelpWindow* window = help.window();
    seen.opened = window != nullptr && window->isVisible();
    if (!seen.opened) {
        return seen;
    }
    seen.ownedByTheModalWindow = window->windowHandle()->transientParent() == modal.windowHandle();
    // A page away from the start page, then Home.
    window->showPage(QStringLiteral("main-window.html"));
    clickHomeThroughTheWindowSystem(*window);
    seen.clickReachedIt = pageOf(window->currentPage()) == QStringLiteral("index.html");
    return seen;
}

// F1 in a modal window opens help in front of it and usable beside it, while the modal window
// stays open (never behind the window, nor deaf to clicks until the window closes). The
// stacking itself needs a window manager: tests/desktop checks it where a display is at hand.
TEST(QtHelpService, F1InAModalWindowOpensHelpInFrontOfItAndUsable) {
    QtHelpService help({QtHelpService::builtBookFolder()}, Language::English);
    QDialog dialog;
    dialog.resize(320, 200);
    auto* field = new QLineEdit(&dialog);
    HelpKey key(&dialog, help, 300);
    HelpBesideModal seen;
    bool stillOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.activateWindow();
        if (QTest::qWaitForWindowActive(&dialog)) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_F1);
        }
        seen = lookAtHelpBeside(help, dialog);
        stillOpen = dialog.isVisible();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.ownedByTheModalWindow);
    EXPECT_TRUE(seen.clickReachedIt);
    EXPECT_TRUE(stillOpen);

    // Asked for again from a window that is not modal, the help window has no owner again.
    QWidget plain;
    plain.show();
    help.openTopic(300);
    ASSERT_NE(help.window(), nullptr);
    EXPECT_EQ(help.window()->windowHandle()->transientParent(), nullptr);
    EXPECT_TRUE(help.window()->isVisible());
    help.closeAll();
}

// The same for the Help button of a message box, a modal dialog of the message service.
TEST(QtHelpService, AMessageBoxsHelpButtonOpensHelpInFrontOfTheBoxAndUsable) {
    QtHelpService help({QtHelpService::builtBookFolder()}, Language::French);
    QtMessageService messages(nullptr, [&help](int topic) { help.openTopic(topic); });
    MessageRequest request;
    request.title = QStringLiteral("Zephrune");
    request.text = QStringLiteral("La date de fin des calculs doit suivre la date de début.");
    request.helpTopic = 300;
    HelpBesideModal seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        auto* buttons = box->findChild<QDialogButtonBox*>();
        buttons->button(QDialogButtonBox::Help)->click();
        seen = lookAtHelpBeside(help, *box);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(messages.show(request), MessageAnswer::Ok);
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.ownedByTheModalWindow);
    EXPECT_TRUE(seen.clickReachedIt);
    help.closeAll();
}

// A second request reuses the open window; a language switch replaces it on the next request;
// closeAll closes it through the service, and a later request opens a new one.
TEST(QtHelpService, ReusesOneWindowAndClosesItOnRequest) {
    QtHelpService help({QtHelpService::builtBookFolder()});
    help.closeAll(); // nothing open: nothing happens
    EXPECT_EQ(help.window(), nullptr);

    help.openTopic(300);
    QPointer<HelpWindow> first = help.window();
    help.openIndex();
    EXPECT_EQ(help.window(), first.data());
    EXPECT_EQ(visibleHelpWindows(), 1);

    help.setLanguage(Language::English);
    EXPECT_EQ(help.window(), first.data()); // switching alone closes nothing
    help.openTopic(300);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(help.window(), nullptr);
    EXPECT_EQ(help.window()->language(), Language::English);
    EXPECT_EQ(visibleHelpWindows(), 1);

    help.closeAll();
    EXPECT_EQ(help.window(), nullptr);
    EXPECT_EQ(visibleHelpWindows(), 0);

    help.openContents();
    EXPECT_EQ(visibleHelpWindows(), 1);
    help.closeAll();
    EXPECT_EQ(visibleHelpWindows(), 0);
}

// The user closing the window with its close box is the same as closeAll for the service.
TEST(QtHelpService, ForgetsAWindowTheUserClosed) {
    QtHelpService help({QtHelpService::builtBookFolder()});
    help.openTopic(2);
    QPointer<HelpWindow> window = help.window();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose)); // never keeps the program alive
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(help.window(), nullptr);
    help.openTopic(2);
    EXPECT_EQ(visibleHelpWindows(), 1);
}

TEST(QtHelpService, ContentsListTheChaptersAndOpenThem) {
    struct Case {
        Language language;
        const char* chapter;
        const char* page;
    };
    for (const Case& c : {Case{Language::French, "La fenêtre principale", "main-window.html"},
                          Case{Language::English, "The menus", "menus.html"}}) {
        QtHelpService help({QtHelpService::builtBookFolder()}, c.language);
        help.openTopic(300);
        help.openContents();
        HelpWindow* window = help.window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->currentSidePage(), HelpWindow::Page::Contents);
        EXPECT_EQ(pageOf(window->currentPage()), QStringLiteral("index.html"));

        QHelpContentModel* model = window->engine()->contentModel();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !model->isCreatingContents() && model->rowCount() > 0; }, kWaitMs));
        ASSERT_EQ(model->rowCount(), 1); // the book
        const QModelIndex book = model->index(0, 0);
        EXPECT_EQ(model->data(book, Qt::DisplayRole).toString(), helpBookTitle(c.language));
        // One chapter per entry of the start page's list of chapters.
        const QString start = QString::fromUtf8(window->engine()->fileData(
            QUrl(QStringLiteral("qthelp://%1/doc/index.html").arg(helpNamespace(c.language)))));
        const int chapters =
            start.section(QStringLiteral("<h2>Chap"), 1).count(QStringLiteral("<li><a href="));
        EXPECT_GE(chapters, 5);
        EXPECT_EQ(model->rowCount(book), chapters);

        QModelIndex chapter;
        for (int row = 0; row < model->rowCount(book); ++row) {
            if (model->data(model->index(row, 0, book), Qt::DisplayRole).toString() ==
                QString::fromUtf8(c.chapter)) {
                chapter = model->index(row, 0, book);
            }
        }
        ASSERT_TRUE(chapter.isValid()) << c.chapter;
        QHelpContentWidget* tree = window->findChild<QHelpContentWidget*>("helpContents");
        ASSERT_NE(tree, nullptr);
        emit tree->activated(chapter); // as a click or Enter on the entry
        EXPECT_EQ(pageOf(window->currentPage()), QString::fromUtf8(c.page));
        EXPECT_EQ(tree->currentIndex(), chapter); // the tree follows the page shown

        // A topic in a section of a page selects that section's entry.
        help.openTopic(1130);
        EXPECT_EQ(tree->currentIndex().data().toString(),
                  c.language == Language::French ? QStringLiteral("Quitter Zephrune")
                                                 : QStringLiteral("Quitting Zephrune"));
    }
}

TEST(QtHelpService, IndexFiltersKeywordsAndOpensThePageOfTheOneChosen) {
    struct Case {
        Language language;
        const char* typed;
        const char* keyword;
        const char* page;
    };
    for (const Case& c :
         {Case{Language::French, "fuseau", "fuseau horaire", "main-window.html#timezone"},
          Case{Language::English, "observation h", "observation header",
               "observation-folder.html"}}) {
        QtHelpService help({QtHelpService::builtBookFolder()}, c.language);
        help.openIndex();
        HelpWindow* window = help.window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->currentSidePage(), HelpWindow::Page::Index);
        auto* filter = window->findChild<QLineEdit*>("helpIndexFilter");
        auto* index = window->findChild<QHelpIndexWidget*>("helpIndex");
        ASSERT_NE(filter, nullptr);
        ASSERT_NE(index, nullptr);
        QHelpIndexModel* model = window->engine()->indexModel();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !model->isCreatingIndex() && model->rowCount() > 10; }, kWaitMs));

        QTest::keyClicks(filter, QString::fromUtf8(c.typed));
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(),
                  QString::fromUtf8(c.keyword));
        QTest::keyClick(filter, Qt::Key_Return);
        EXPECT_EQ(pageOf(window->currentPage()), QString::fromUtf8(c.page));

        filter->clear(); // the whole index again
        EXPECT_GT(model->rowCount(), 10);
    }
}

TEST(QtHelpService, SearchFindsTheWordsOfAPage) {
    struct Case {
        Language language;
        const char* word;
        const char* page;
    };
    for (const Case& c : {Case{Language::French, "écluse", "menus.html"},
                          Case{Language::English, "beaching", "menus.html"},
                          Case{Language::English, "Greenwich", "main-window.html"}}) {
        SCOPED_TRACE(c.word);
        QtHelpService help({QtHelpService::builtBookFolder()}, c.language);
        help.openSearch();
        HelpWindow* window = help.window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->currentSidePage(), HelpWindow::Page::Search);

        QSignalSpy finished(window, &HelpWindow::searchFinished);
        window->search(QString::fromUtf8(c.word)); // may wait for the index being built
        ASSERT_TRUE(finished.wait(kWaitMs) || finished.count() > 0);
        ASSERT_GE(finished.last().at(0).toInt(), 1);

        QHelpSearchEngine* engine = window->engine()->searchEngine();
        const auto results = engine->searchResults(0, engine->searchResultCount());
        QStringList pages;
        for (const auto& result : results) {
            pages << pageOf(result.url());
        }
        EXPECT_TRUE(pages.contains(QString::fromUtf8(c.page))) << pages.join(' ').toStdString();

        // A word no page holds finds nothing.
        finished.clear();
        window->search(QStringLiteral("xylophone"));
        ASSERT_TRUE(finished.wait(kWaitMs) || finished.count() > 0);
        EXPECT_EQ(finished.last().at(0).toInt(), 0);
    }
}

// The search page speaks the book's language, and a French window leaves no French texts behind.
TEST(QtHelpService, SearchPageSpeaksTheLanguageOfTheBook) {
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                           QStringLiteral("/qt_help_fr.qm"))) {
        GTEST_SKIP() << "Qt's French help translations are not installed";
    }
    auto searchButtonText = [](HelpWindow* window) {
        auto* query = window->findChild<QHelpSearchQueryWidget*>("helpSearchQuery");
        const QList<QPushButton*> buttons =
            query != nullptr ? query->findChildren<QPushButton*>() : QList<QPushButton*>();
        return buttons.isEmpty() ? QString() : buttons.first()->text();
    };
    QtHelpService help({QtHelpService::builtBookFolder()}, Language::English);
    help.openSearch();
    EXPECT_EQ(searchButtonText(help.window()), QStringLiteral("Search"));
    help.setLanguage(Language::French);
    help.openSearch();
    const QString french = searchButtonText(help.window()); // Qt's own wording
    EXPECT_FALSE(french.isEmpty());
    EXPECT_NE(french, QStringLiteral("Search"));
    help.setLanguage(Language::English);
    help.openSearch();
    EXPECT_EQ(searchButtonText(help.window()), QStringLiteral("Search"));
}

// A window opened again on a book already indexed in this run searches at once.
TEST(QtHelpService, SearchesAgainInAWindowOpenedAgain) {
    QtHelpService help({QtHelpService::builtBookFolder()}, Language::English);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        help.openSearch();
        QSignalSpy finished(help.window(), &HelpWindow::searchFinished);
        help.window()->search(QStringLiteral("splash"));
        ASSERT_TRUE(finished.wait(kWaitMs) || finished.count() > 0);
        EXPECT_GE(finished.last().at(0).toInt(), 1);
        help.closeAll();
    }
}

// The books are opened from a private copy: the folder they were found in is left as it was,
// search index included.
TEST(QtHelpService, LeavesTheBookFolderUntouched) {
    QTemporaryDir books;
    ASSERT_TRUE(books.isValid());
    for (Language language : {Language::French, Language::English}) {
        for (const QString& name : {helpCollectionFileName(language), helpBookFileName(language)}) {
            ASSERT_TRUE(QFile::copy(QDir(QtHelpService::builtBookFolder()).filePath(name),
                                    QDir(books.path()).filePath(name)));
        }
    }
    auto listing = [&] {
        QStringList entries;
        QDirIterator it(books.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            entries << it.filePath() + ' ' + QString::number(it.fileInfo().size()) + ' ' +
                           it.fileInfo().lastModified().toString(Qt::ISODateWithMs);
        }
        entries.sort();
        return entries;
    };
    const QStringList before = listing();
    {
        QtHelpService help({books.path()});
        help.openSearch();
        QSignalSpy finished(help.window(), &HelpWindow::searchFinished);
        help.window()->search(QStringLiteral("marée"));
        ASSERT_TRUE(finished.wait(kWaitMs) || finished.count() > 0);
        EXPECT_GE(finished.last().at(0).toInt(), 1);
    }
    EXPECT_EQ(listing(), before);
}

// Without a book the window still opens, names the missing book, and every request is safe.
TEST(QtHelpService, MissingBookShowsANoticeInsteadOfAPage) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    QtHelpService help({empty.path()}, Language::English);
    EXPECT_TRUE(help.findBookFolder(Language::English).isEmpty());
    help.openTopic(300);
    HelpWindow* window = help.window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->hasBook());
    EXPECT_TRUE(window->isVisible());
    auto* browser = window->findChild<QTextBrowser*>("helpBrowser");
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains("cannot be found"));
    EXPECT_TRUE(browser->toPlainText().contains("zephrune_en.qhc"));
    help.openContents();
    help.openIndex();
    help.openSearch();
    window->search(QStringLiteral("tide"));
    help.closeAll();
    EXPECT_EQ(visibleHelpWindows(), 0);
}

} // namespace
} // namespace zephrune
