#include "platform/qt_help_service.h"

#include "platform/help_topics.h"
#include "platform/help_window.h"
#include "platform/native_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

namespace zephrune {

QtHelpService::QtHelpService(QStringList bookFolders, Language language)
    : m_bookFolders(std::move(bookFolders)), m_language(language) {}

QtHelpService::~QtHelpService() {
    delete m_window.data();
}

QStringList QtHelpService::defaultBookFolders(const QString& dataFolder) {
    QStringList folders;
    if (!dataFolder.isEmpty()) {
        folders << QDir(dataFolder).filePath(QStringLiteral("help"));
    }
    folders << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
    folders << builtBookFolder();
    return folders;
}

QString QtHelpService::builtBookFolder() {
    return QStringLiteral(ZEPHRUNE_BUILT_HELP_DIR);
}

QString QtHelpService::findBookFolder(Language language) const {
    for (const QString& folder : m_bookFolders) {
        const QDir dir(folder);
        if (QFileInfo(dir.filePath(helpCollectionFileName(language))).isFile() &&
            QFileInfo(dir.filePath(helpBookFileName(language))).isFile()) {
            return folder;
        }
    }
    return QString();
}

// Copies the book pair of `language` into this service's private folder (once per run) and
// returns the copy's collection path. When no book is found, or the copy fails, returns the path
// the collection would have had, which the window then reports as missing.
QString QtHelpService::privateCollection(Language language) {
    const QString source = findBookFolder(language);
    if (source.isEmpty()) {
        return m_bookFolders.isEmpty()
                   ? helpCollectionFileName(language)
                   : QDir(m_bookFolders.first()).filePath(helpCollectionFileName(language));
    }
    if (!m_copies) {
        m_copies = std::make_unique<QTemporaryDir>();
    }
    const QString sub = language == Language::French ? QStringLiteral("fr") : QStringLiteral("en");
    const QDir target(m_copies->filePath(sub));
    const QString collection = target.filePath(helpCollectionFileName(language));
    if (QFileInfo::exists(collection)) {
        return collection;
    }
    if (!m_copies->isValid() || !QDir().mkpath(target.path())) {
        return QDir(source).filePath(helpCollectionFileName(language));
    }
    for (const QString& name : {helpBookFileName(language), helpCollectionFileName(language)}) {
        const QString to = target.filePath(name);
        if (!QFile::copy(QDir(source).filePath(name), to)) {
            QFile::remove(target.filePath(helpBookFileName(language)));
            return QDir(source).filePath(helpCollectionFileName(language));
        }
        // Copies keep the source's permissions; the viewer needs to write the collection.
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    }
    return collection;
}

void QtHelpService::setNightVision(bool night) {
    m_night = night;
    if (m_window) {
        m_window->setNightVision(night);
    }
}

HelpWindow* QtHelpService::ensureWindow() {
    if (m_window && m_window->language() != m_language) {
        delete m_window.data();
    }
    if (!m_window) {
        m_window = new HelpWindow(privateCollection(m_language), m_language);
        m_window->setNightVision(m_night);
    }
    keepOverModalWindow(m_window.data());
    return m_window.data();
}

void QtHelpService::keepOverModalWindow(HelpWindow* window) {
    QWidget* modal = QApplication::activeModalWidget();
    QWindow* owner = modal != nullptr ? modal->windowHandle() : nullptr;
    QWindow* handle = nativeWindowOf(*window); // the native window, whose owner is set below
    if (handle == nullptr || handle->transientParent() == owner) {
        return;
    }
    // The window manager reads the owner when the window is mapped: a shown help window is
    // mapped again, where it stood.
    const bool shown = window->isVisible();
    const QRect place = window->geometry();
    if (shown) {
        window->hide();
    }
    handle->setTransientParent(owner);
    if (shown) {
        window->setGeometry(place);
        window->show();
    }
}

void QtHelpService::openTopic(int contextNumber) {
    ensureWindow()->showTopic(contextNumber);
}

void QtHelpService::openContents() {
    ensureWindow()->showContents();
}

void QtHelpService::openIndex() {
    ensureWindow()->showIndex();
}

void QtHelpService::openSearch() {
    ensureWindow()->showSearch();
}

void QtHelpService::closeAll() {
    // Closed through the object the service owns; never through whatever window is active.
    delete m_window.data();
}

} // namespace zephrune
