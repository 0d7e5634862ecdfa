#pragma once

#include "engine/language.h"

#include <QString>
#include <QTranslator>

#include <memory>

namespace zephrune {

// One of Qt's own French catalogues ("qtbase", "qt_help") from Qt's translations folder. Texts
// that Qt's help library shows under a class name its catalogue does not know yet (the search
// results, whose catalogue entries still carry an older class name) are looked up under that
// older name too.
class QtCatalogue : public QTranslator {
public:
    // Loads "<name>_fr.qm" from `folder`; `loaded()` says whether it was found.
    QtCatalogue(const QString& name, const QString& folder);
    bool loaded() const { return m_loaded; }

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;

private:
    bool m_loaded = false;
};

// Qt's own texts in the program's language: the standard buttons of message boxes (Help, Cancel,
// Yes, No), the colour chooser, and the other dialogs and context menus Qt draws itself. French
// installs Qt's French catalogue; English removes it (Qt's texts are English). Installing or
// removing it sends every widget a language-change event, so Qt's windows that are open follow at
// once, and ours retranslate as they do for every switch. Without the catalogue file, Qt's texts
// stay English and `setLanguage` gives false.
class QtTranslations {
public:
    // `folder`: where Qt's catalogues are, Qt's translations folder by default.
    explicit QtTranslations(QString folder = QString());
    ~QtTranslations(); // removes what it installed
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    bool setLanguage(Language language);

private:
    QString m_folder;
    std::unique_ptr<QtCatalogue> m_base;
};

} // namespace zephrune
