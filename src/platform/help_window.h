#pragma once

#include "engine/language.h"

#include <QString>
#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QHelpSearchQueryWidget;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTranslator;

namespace zephrune {

class HelpBrowser;

// The help window: a top-level window showing one compiled help book, with its table of contents,
// its keyword index (with a filter field) and its full-text search page beside the page viewer.
//
// The book is opened from `collectionFile`, a Qt help collection whose folder must be writable:
// the search index is built there (in the background, once) the first time the window opens on it.
// When the collection cannot be opened or registers no book, the window shows a notice naming the
// file instead of a page, and its contents, index and search pages stay empty.
//
// It opens wholly on the screen's available area, its frame included (smaller than its designed
// 960 x 680 pixels on a smaller screen); moved by the user, it stays where it is put.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    enum class Page { Contents, Index, Search };

    HelpWindow(const QString& collectionFile, Language language);
    ~HelpWindow() override;

    Language language() const { return m_language; }
    bool hasBook() const { return m_hasBook; }

    // Each request shows, raises and activates the window.
    void showTopic(int contextNumber); // the topic's page, or the start page for an unknown number
    void showContents();               // the contents beside the start page
    void showIndex();                  // the index, with the focus in its filter field
    void showSearch();                 // the search page, with the focus in its query field

    // Runs a full-text search as the search page's field does (waits for the index when it is still
    // being built). The results appear on the search page; `searchFinished` reports their count.
    void search(const QString& text);

    // Shows a page of the book, given as "page.html" or "page.html#anchor".
    void showPage(const QString& page);

    QUrl currentPage() const;     // the address of the page shown, empty before the first one
    QString currentTitle() const; // the title of the page shown
    Page currentSidePage() const;
    QHelpEngine* engine() const { return m_engine; } // null without a book

    // Night vision on or off (off at first): the page shown and the pages shown later take the
    // colours of the application's palette (the night palette, set first) for their texts,
    // headings, links and shaded boxes instead of the book's style sheet's colours, and their
    // pictures tinted red, each pixel a red of its brightness.
    void setNightVision(bool night);
    bool nightVision() const;
    bool isIndexing() const { return m_indexing; }

signals:
    void searchFinished(int resultCount);

private:
    void buildUi();
    void connectSignals();
    void retranslate();
    // Shows, raises and activates the window, placed by `placeOnScreen` when it was made.
    void present();
    // Makes the window no larger than the available area of the screen of the window that asks
    // for help (the primary screen without one), then centres it there, its frame wholly on it.
    void placeOnScreen();
    void showUrl(const QUrl& url);
    void selectInContents(const QUrl& page);
    void runSearch(const QString& text);
    QUrl pageUrl(const QString& page) const;

    Language m_language;
    QString m_collectionFile;
    QHelpEngine* m_engine = nullptr;
    QTranslator* m_helpTranslator = nullptr;
    bool m_hasBook = false;
    bool m_indexing = false;
    QString m_pendingSearch;
    bool m_searchPending = false;

    QTabWidget* m_sideTabs = nullptr;
    QLineEdit* m_indexFilter = nullptr;
    QHelpSearchQueryWidget* m_searchQuery = nullptr;
    HelpBrowser* m_browser = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_forwardButton = nullptr;
    QPushButton* m_homeButton = nullptr;
};

} // namespace zephrune
