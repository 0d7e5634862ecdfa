/*
 * Checks that QtTranslations switches Qt's own widget texts between English and French while the
 * widgets are open, that a folder without catalogues leaves them in English, and that the French
 * help search shows Qt's no-match message. The French tests first look for both catalogues in Qt's
 * translations folder and skip when either is absent. Button texts are read through
 * testing::buttonTexts, and the English texts captured at the start are the reference the later
 * checks compare against.
 */
#include "platform/qt_translations.h"

#include "platform/help_window.h"
#include "platform/qt_help_service.h"
#include "support/button_texts.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHelpSearchResultWidget>
#include <QLibraryInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// Both catalogues are required because the first test reads the standard buttons and colour
// chooser while the last reads the help search; with either missing, those tests skip rather than
// fail.
bool frenchCataloguesInstalled() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    return QFileInfo::exists(folder + QStringLiteral("/qtbase_fr.qm")) &&
           QFileInfo::exists(folder + QStringLiteral("/qt_help_fr.qm"));
}

// Qt's own texts switch with the language while their windows are open: the standard buttons of
// a message box and the colour chooser.
TEST(QtTranslations, QtTextsFollowTheLanguageLive) {
    if (!frenchCataloguesInstalled()) {
        GTEST_SKIP() << "Qt's French catalogues are not installed";
    }
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    QColorDialog chooser;
    // Captured before any language is set, so the checks after switching back require exactly
    // these texts, not merely some English.
    const QStringList englishBox = testing::buttonTexts(box);
    const QStringList englishChooser = testing::buttonTexts(chooser);
    EXPECT_TRUE(englishBox.contains(QStringLiteral("Help")));
    EXPECT_TRUE(englishBox.contains(QStringLiteral("Cancel")));

    {
        QtTranslations translations;
        ASSERT_TRUE(translations.setLanguage(Language::French));
        EXPECT_TRUE(testing::buttonTexts(box).contains(QStringLiteral("Aide")));
        EXPECT_TRUE(testing::buttonTexts(box).contains(QStringLiteral("Annuler")));
        EXPECT_TRUE(testing::buttonTexts(chooser).contains(
            QString::fromUtf8("Ajouter aux couleurs personnalisées")))
            << testing::buttonTexts(chooser).join(u'|').toStdString();
        EXPECT_TRUE(translations.setLanguage(Language::French)); // once only

        // Switching back to English must give both widgets the very texts captured at the start.
        ASSERT_TRUE(translations.setLanguage(Language::English));
        EXPECT_EQ(testing::buttonTexts(box), englishBox);
        EXPECT_EQ(testing::buttonTexts(chooser), englishChooser);
        // French is left set when `translations` goes out of scope, so the check after the block
        // shows that its destruction alone returns the box to English.
        ASSERT_TRUE(translations.setLanguage(Language::French));
    }
    // Gone with its owner.
    EXPECT_EQ(testing::buttonTexts(box), englishBox);
}

TEST(QtTranslations, MissingCatalogueLeavesQtInEnglish) {
    QDialogButtonBox box(QDialogButtonBox::Help);
    // No catalogue can load from a folder that does not exist, so French is refused and the button
    // keeps its English word; English is still accepted.
    QtTranslations translations(QStringLiteral("/nonexistent/translations"));
    EXPECT_FALSE(translations.setLanguage(Language::French));
    EXPECT_EQ(testing::buttonTexts(box), QStringList{QStringLiteral("Help")});
    EXPECT_TRUE(translations.setLanguage(Language::English));
}

// The help search says in French that nothing matched: Qt's catalogue keeps that text under an
// older class name, which the catalogue wrapper also looks at.
TEST(QtTranslations, FrenchHelpSearchSaysNothingMatched) {
    if (!frenchCataloguesInstalled()) {
        GTEST_SKIP() << "Qt's French catalogues are not installed";
    }
    // The catalogue is asked directly under the "QResultWidget" context, which shows the wrapper
    // finds the text there before the window is tried.
    const QtCatalogue help(QStringLiteral("qt_help"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    ASSERT_TRUE(help.loaded());
    EXPECT_EQ(help.translate("QResultWidget", "Your search did not match any documents."),
              QString::fromUtf8("Votre recherche ne correspond à aucun document."));

    QtHelpService service({QtHelpService::builtBookFolder()}, Language::French);
    service.openSearch();
    HelpWindow* window = service.window();
    ASSERT_NE(window, nullptr);
    QSignalSpy finished(window, &HelpWindow::searchFinished);
    window->search(QStringLiteral("xylophonique"));
    // The signal may already have fired inside search() before the wait starts, so a count above
    // zero is accepted even if the wait times out.
    ASSERT_TRUE(finished.wait(20000) || finished.count() > 0);
    // The first argument of the finished signal must be 0 for a word no document contains.
    EXPECT_EQ(finished.last().at(0).toInt(), 0);
    auto* results =
        window->findChild<QHelpSearchResultWidget*>(QStringLiteral("helpSearchResults"));
    ASSERT_NE(results, nullptr);
    // The result text is read from the text browser inside the result widget, found by its object
    // name.
    const auto* browser = results->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains(
        QString::fromUtf8("Votre recherche ne correspond à aucun document.")))
        << browser->toPlainText().toStdString();
}

} // namespace
} // namespace zephrune
