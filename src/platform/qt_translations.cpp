/*
 * Loads Qt's own French catalogue ("qtbase_fr") from a folder and installs it in the application
 * while French is chosen, and removes it for any other language. `QtCatalogue` retries a lookup
 * that finds nothing under the catalogue's older context name, taken from a fixed alias table. The
 * destructor switches to English, so the translator is removed from the application before the
 * catalogue is freed.
 */
#include "platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <cstring>

namespace zephrune {

namespace {

// Class names of Qt's help library whose texts its catalogues keep under an older name.
struct ContextAlias {
    const char* context;
    const char* catalogueContext;
};
constexpr ContextAlias kContextAliases[] = {
    {"QResultWidget", "QCLuceneResultWidget"}, // the search results
};

} // namespace

QtCatalogue::QtCatalogue(const QString& name, const QString& folder) {
    m_loaded = load(name + QStringLiteral("_fr"), folder);
}

QString QtCatalogue::translate(const char* context, const char* sourceText,
                               const char* disambiguation, int n) const {
    QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    // An empty text means no translation was found. A null context cannot go to `strcmp`, so it
    // returns as it is.
    if (!text.isEmpty() || context == nullptr) {
        return text;
    }
    for (const ContextAlias& alias : kContextAliases) {
        if (std::strcmp(context, alias.context) == 0) {
            return QTranslator::translate(alias.catalogueContext, sourceText, disambiguation, n);
        }
    }
    return text;
}

QtTranslations::QtTranslations(QString folder)
    : m_folder(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                : std::move(folder)) {}

QtTranslations::~QtTranslations() {
    setLanguage(Language::English);
}

bool QtTranslations::setLanguage(Language language) {
    if (language != Language::French) {
        if (m_base) {
            QCoreApplication::removeTranslator(m_base.get());
            m_base.reset();
        }
        return true;
    }
    // Asking for French twice installs nothing more.
    if (m_base) {
        return true;
    }
    auto base = std::make_unique<QtCatalogue>(QStringLiteral("qtbase"), m_folder);
    // When the load fails, nothing is installed and the caller gets false.
    if (!base->loaded()) {
        return false;
    }
    QCoreApplication::installTranslator(base.get());
    m_base = std::move(base);
    return true;
}

} // namespace zephrune
