#include "platform/help_window.h"

#include "platform/frame_place.h"
#include "platform/help_topics.h"
#include "platform/night_tint.h"
#include "platform/qt_translations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QImage>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTranslator>
#include <QVBoxLayout>

namespace zephrune {

// The page viewer: a text browser that reads the book's pages, style sheets and pictures from the
// help engine (qthelp:// addresses) instead of the file system.
// At night, the book's style sheets end with rules that give its colours those of the
// application's palette, and its pictures are tinted red.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent) : QTextBrowser(parent) {}
    void setEngine(QHelpEngine* engine) { m_engine = engine; }

    bool night() const { return m_night; }
    // Shows the page again (its style sheets and pictures read anew) when the choice changes.
    void setNight(bool night) {
        if (night == m_night) {
            return;
        }
        m_night = night;
        if (!source().isEmpty()) {
            reload();
        }
    }

    QVariant loadResource(int type, const QUrl& name) override {
        QVariant data;
        if (m_engine != nullptr && name.scheme() == QLatin1String("qthelp")) {
            data = m_engine->fileData(name);
        } else {
            data = QTextBrowser::loadResource(type, name);
        }
        if (!m_night) {
            return data;
        }
        if (type == QTextDocument::StyleSheetResource) {
            return QVariant(data.toByteArray() + nightRules().toUtf8());
        }
        if (type == QTextDocument::ImageResource) {
            QImage picture;
            if (data.userType() == QMetaType::QByteArray) {
                picture.loadFromData(data.toByteArray());
            } else if (data.canConvert<QImage>()) {
                picture = data.value<QImage>();
            }
            if (!picture.isNull()) {
                return QVariant(nightTinted(picture));
            }
        }
        return data;
    }

private:
    // The rules that override every colour of the book's style sheets, from the application's
    // palette (set just before; the browser's own follows it only once the events are handled).
    static QString nightRules() {
        const QPalette p = QApplication::palette();
        return QStringLiteral("\nbody, h1, h2, h3, td { color: %1; }"
                              "\na { color: %2; }"
                              "\np.note { background-color: %3; color: %4; }"
                              "\nth { background-color: %5; color: %1; }\n")
            .arg(p.color(QPalette::Text).name(), p.color(QPalette::Link).name(),
                 p.color(QPalette::ToolTipBase).name(), p.color(QPalette::ToolTipText).name(),
                 p.color(QPalette::Window).name());
    }

    QHelpEngine* m_engine = nullptr;
    bool m_night = false;
};

namespace {

struct Text {
    const char* fr;
    const char* en;
};

QString tr2(Language language, const Text& text) {
    return QString::fromUtf8(language == Language::French ? text.fr : text.en);
}

constexpr Text kContentsTab{"Sommaire", "Contents"};
constexpr Text kIndexTab{"Index", "Index"};
constexpr Text kSearchTab{"Rechercher", "Search"};
constexpr Text kBack{"Précédent", "Back"};
constexpr Text kForward{"Suivant", "Forward"};
constexpr Text kHome{"Accueil", "Home"};
constexpr Text kFilterHint{"Mot à chercher dans l'index", "Word to look for in the index"};
constexpr Text kMissingBook{"Le mode d'emploi est introuvable ou illisible :",
                            "The online help cannot be found or read:"};

} // namespace

HelpWindow::HelpWindow(const QString& collectionFile, Language language)
    : QWidget(nullptr), m_language(language), m_collectionFile(collectionFile) {
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // An open help window never keeps the program running once its last other window closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    // The search and result widgets come from Qt's help library with English texts; a French book
    // gets the library's French texts while its window lives (only the help library's own texts:
    // the rest of the program translates itself). Without the translation file they stay English.
    if (m_language == Language::French) {
        auto* translator = new QtCatalogue(QStringLiteral("qt_help"),
                                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        translator->setParent(this);
        if (translator->loaded()) {
            QCoreApplication::installTranslator(translator);
            m_helpTranslator = translator;
        } else {
            delete translator;
        }
    }

    m_engine = new QHelpEngine(collectionFile, this);
    m_engine->setReadOnly(false); // the collection is the program's private copy
    m_hasBook = m_engine->setupData() && !m_engine->registeredDocumentations().isEmpty();
    if (!m_hasBook) {
        delete m_engine;
        m_engine = nullptr;
    }

    buildUi();
    connectSignals();
    retranslate();
    // Placed now, before its native window is made (its owner is set through it): a window whose
    // native window exists but was never shown would be moved by its inside, its title bar then
    // above the screen's top.
    placeOnScreen();

    if (m_engine != nullptr) {
        // Builds the full-text index in the background; searches asked meanwhile wait for it.
        m_indexing = true;
        m_engine->searchEngine()->scheduleIndexDocumentation();
    }
}

HelpWindow::~HelpWindow() {
    // The engine's widgets live in this window's layout; the engine goes first so that it never
    // outlives the models its widgets show, nor sees them half destroyed.
    delete m_engine;
    if (m_helpTranslator != nullptr) {
        QCoreApplication::removeTranslator(m_helpTranslator);
    }
}

void HelpWindow::buildUi() {
    resize(960, 680);

    m_sideTabs = new QTabWidget(this);
    m_sideTabs->setObjectName(QStringLiteral("helpSideTabs"));

    auto* contentsPage = new QWidget;
    auto* contentsLayout = new QVBoxLayout(contentsPage);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    m_indexFilter = new QLineEdit;
    m_indexFilter->setObjectName(QStringLiteral("helpIndexFilter"));
    m_indexFilter->setClearButtonEnabled(true);
    indexLayout->addWidget(m_indexFilter);
    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(0, 0, 0, 0);

    if (m_engine != nullptr) {
        QHelpContentWidget* contents = m_engine->contentWidget();
        contents->setObjectName(QStringLiteral("helpContents"));
        contentsLayout->addWidget(contents);

        QHelpIndexWidget* index = m_engine->indexWidget();
        index->setObjectName(QStringLiteral("helpIndex"));
        indexLayout->addWidget(index);

        m_searchQuery = m_engine->searchEngine()->queryWidget();
        m_searchQuery->setObjectName(QStringLiteral("helpSearchQuery"));
        searchLayout->addWidget(m_searchQuery);
        QHelpSearchResultWidget* results = m_engine->searchEngine()->resultWidget();
        results->setObjectName(QStringLiteral("helpSearchResults"));
        searchLayout->addWidget(results, 1);
    } else {
        m_indexFilter->setEnabled(false);
        contentsLayout->addStretch();
        indexLayout->addStretch();
        searchLayout->addStretch();
    }
    m_sideTabs->addTab(contentsPage, QString());
    m_sideTabs->addTab(indexPage, QString());
    m_sideTabs->addTab(searchPage, QString());

    m_browser = new HelpBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setEngine(m_engine);

    m_backButton = new QPushButton(this);
    m_backButton->setObjectName(QStringLiteral("helpBack"));
    m_backButton->setEnabled(false);
    m_forwardButton = new QPushButton(this);
    m_forwardButton->setObjectName(QStringLiteral("helpForward"));
    m_forwardButton->setEnabled(false);
    m_homeButton = new QPushButton(this);
    m_homeButton->setObjectName(QStringLiteral("helpHome"));
    m_homeButton->setEnabled(m_engine != nullptr);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_backButton);
    buttons->addWidget(m_forwardButton);
    buttons->addWidget(m_homeButton);
    buttons->addStretch();

    auto* viewer = new QWidget;
    auto* viewerLayout = new QVBoxLayout(viewer);
    viewerLayout->setContentsMargins(0, 0, 0, 0);
    viewerLayout->addLayout(buttons);
    viewerLayout->addWidget(m_browser, 1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_sideTabs);
    splitter->addWidget(viewer);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 660});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    if (m_engine == nullptr) {
        m_browser->setHtml(QStringLiteral("<h2>%1</h2><p>%2</p><p><tt>%3</tt></p>")
                               .arg(helpBookTitle(m_language).toHtmlEscaped(),
                                    tr2(m_language, kMissingBook).toHtmlEscaped(),
                                    m_collectionFile.toHtmlEscaped()));
    }
}

void HelpWindow::connectSignals() {
    connect(m_backButton, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forwardButton, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_backButton, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forwardButton, &QPushButton::setEnabled);
    if (m_engine == nullptr) {
        return;
    }
    connect(m_homeButton, &QPushButton::clicked, this,
            [this] { showUrl(pageUrl(QString::fromLatin1(kHelpStartPage))); });
    // Links followed inside a page, and the history buttons (the page address comes with the
    // signal: the browser reports its new source only after it).
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::selectInContents);

    connect(m_engine->contentWidget(), &QHelpContentWidget::linkActivated, this,
            &HelpWindow::showUrl);
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this,
            [this] { selectInContents(m_browser->source()); });

    QHelpIndexWidget* index = m_engine->indexWidget();
    connect(m_indexFilter, &QLineEdit::textChanged, index,
            [index](const QString& text) { index->filterIndices(text); });
    connect(m_indexFilter, &QLineEdit::returnPressed, index,
            &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document, const QString&) { showUrl(document.url); });
    // A keyword shared by several pages opens the first of them; the books give each keyword
    // one page, so this happens only for a keyword a later book adds twice.
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& documents, const QString&) {
                if (!documents.isEmpty()) {
                    showUrl(documents.first().url);
                }
            });

    QHelpSearchEngine* searchEngine = m_engine->searchEngine();
    connect(m_searchQuery, &QHelpSearchQueryWidget::search, this,
            [this] { search(m_searchQuery->searchInput()); });
    connect(searchEngine->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this,
            &HelpWindow::showUrl);
    connect(searchEngine, &QHelpSearchEngine::indexingStarted, this, [this] { m_indexing = true; });
    connect(searchEngine, &QHelpSearchEngine::indexingFinished, this, [this] {
        m_indexing = false;
        if (m_searchPending) {
            m_searchPending = false;
            runSearch(m_pendingSearch);
        }
    });
    connect(searchEngine, &QHelpSearchEngine::searchingFinished, this, &HelpWindow::searchFinished);
}

void HelpWindow::retranslate() {
    setWindowTitle(helpBookTitle(m_language));
    m_sideTabs->setTabText(0, tr2(m_language, kContentsTab));
    m_sideTabs->setTabText(1, tr2(m_language, kIndexTab));
    m_sideTabs->setTabText(2, tr2(m_language, kSearchTab));
    m_backButton->setText(tr2(m_language, kBack));
    m_forwardButton->setText(tr2(m_language, kForward));
    m_homeButton->setText(tr2(m_language, kHome));
    m_indexFilter->setPlaceholderText(tr2(m_language, kFilterHint));
}

void HelpWindow::placeOnScreen() {
    const QWidget* asking = QApplication::activeWindow();
    QScreen* screen = asking != nullptr && asking->screen() != nullptr
                          ? asking->screen()
                          : QApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize margins = frameSizeOf(this) - size();
    resize(size().boundedTo(available.size() - margins));
    move(placedFrame(size() + margins, QRect(), available).topLeft());
}

void HelpWindow::present() {
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}

QUrl HelpWindow::pageUrl(const QString& page) const {
    return QUrl(QStringLiteral("qthelp://%1/doc/%2").arg(helpNamespace(m_language), page));
}

void HelpWindow::showUrl(const QUrl& url) {
    if (m_engine == nullptr || !url.isValid()) {
        return;
    }
    m_browser->setSource(url);
    selectInContents(m_browser->source());
}

void HelpWindow::showPage(const QString& page) {
    QUrl url = pageUrl(page);
    if (m_engine != nullptr && !m_engine->findFile(url.adjusted(QUrl::RemoveFragment)).isValid()) {
        url = pageUrl(QString::fromLatin1(kHelpStartPage));
    }
    showUrl(url);
}

void HelpWindow::showTopic(int contextNumber) {
    const QString page = helpPageForContext(contextNumber);
    showPage(page.isEmpty() ? QString::fromLatin1(kHelpStartPage) : page);
    present();
}

void HelpWindow::showContents() {
    m_sideTabs->setCurrentIndex(0);
    showPage(QString::fromLatin1(kHelpStartPage));
    present();
}

void HelpWindow::showIndex() {
    m_sideTabs->setCurrentIndex(1);
    if (m_browser->source().isEmpty()) {
        showPage(QString::fromLatin1(kHelpStartPage));
    }
    present();
    m_indexFilter->setFocus();
}

void HelpWindow::showSearch() {
    m_sideTabs->setCurrentIndex(2);
    if (m_browser->source().isEmpty()) {
        showPage(QString::fromLatin1(kHelpStartPage));
    }
    present();
    if (m_searchQuery != nullptr) {
        m_searchQuery->setFocus();
    }
}

void HelpWindow::search(const QString& text) {
    if (m_engine == nullptr) {
        return;
    }
    m_sideTabs->setCurrentIndex(2);
    if (m_searchQuery->searchInput() != text) {
        m_searchQuery->setSearchInput(text);
    }
    if (m_indexing) {
        m_pendingSearch = text;
        m_searchPending = true;
        return;
    }
    runSearch(text);
}

void HelpWindow::runSearch(const QString& text) {
    m_engine->searchEngine()->search(text);
}

namespace {

// The first contents entry, depth first under `parent`, whose address is `page` with its anchor.
QModelIndex findContentsEntry(QHelpContentModel* model, const QModelIndex& parent,
                              const QUrl& page) {
    if (!page.hasFragment()) {
        return QModelIndex();
    }
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const QHelpContentItem* item = model->contentItemAt(index);
        if (item != nullptr && item->url() == page) {
            return index;
        }
        const QModelIndex below = findContentsEntry(model, index, page);
        if (below.isValid()) {
            return below;
        }
    }
    return QModelIndex();
}

} // namespace

void HelpWindow::selectInContents(const QUrl& page) {
    if (m_engine == nullptr || m_engine->contentModel()->isCreatingContents()) {
        return;
    }
    QHelpContentWidget* contents = m_engine->contentWidget();
    // The entry of the page's section when the address names one, else the page's own entry.
    QModelIndex index = findContentsEntry(m_engine->contentModel(), QModelIndex(), page);
    if (!index.isValid()) {
        index = contents->indexOf(page);
    }
    if (index.isValid()) {
        contents->setCurrentIndex(index);
    }
}

void HelpWindow::setNightVision(bool night) {
    m_browser->setNight(night);
}

bool HelpWindow::nightVision() const {
    return m_browser->night();
}

QUrl HelpWindow::currentPage() const {
    return m_browser->source();
}

QString HelpWindow::currentTitle() const {
    return m_browser->documentTitle();
}

HelpWindow::Page HelpWindow::currentSidePage() const {
    switch (m_sideTabs->currentIndex()) {
    case 1:
        return Page::Index;
    case 2:
        return Page::Search;
    default:
        return Page::Contents;
    }
}

} // namespace zephrune
