#pragma once

#include "platform/help_service.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace zephrune {

class HelpWindow;

// The help service of the program, on Qt's help system. The help window it opens has no owner
// window and lives until `closeAll`, until the user closes it, or until this service ends.
//
// Help asked for while a modal window is open (F1 in the port form, a message box's Help button)
// opens in front of that window and takes the mouse and keyboard beside it: the help window is
// made transient for the modal window, which the window manager keeps below it and the modality
// leaves usable. Asked for again with no modal window open, it is an owner-less window again.
//
// Where the books are: each language's book is the pair "zephrune_fr.qhc" + "zephrune_fr.qch"
// (or "_en"), compiled from the sources under help/ when the program is built. They are looked for
// in `bookFolders`, in order, and the first folder holding the collection wins. The program passes
// `defaultBookFolders`: the data folder's "help" subfolder (an installed program ships them there,
// and a user may put newer books there), then the "help" folder next to the program, then the
// build tree's "help" folder the program was compiled in (so a program run from its build folder,
// and the tests, find the books without installing anything).
//
// The books found are never opened in place: the first request in a language copies the pair into
// a private temporary folder, owned by this service, and the viewer opens that copy. The viewer
// writes its search index beside the collection, so this works from a read-only install, and
// several programs (or test runs) never share one index.
class QtHelpService : public HelpService {
public:
    explicit QtHelpService(QStringList bookFolders, Language language = Language::French);
    ~QtHelpService() override;

    void openTopic(int contextNumber) override;
    void openContents() override;
    void openIndex() override;
    void openSearch() override;
    void closeAll() override;
    void setLanguage(Language language) override { m_language = language; }
    Language language() const override { return m_language; }
    void setNightVision(bool night) override;

    // The open help window, or null. For tests and for the windows that must know whether help
    // is shown.
    HelpWindow* window() const { return m_window.data(); }

    // The folder holding the book of `language`, or an empty text when no folder holds it.
    QString findBookFolder(Language language) const;

    static QStringList defaultBookFolders(const QString& dataFolder);
    // The build tree's folder of compiled books.
    static QString builtBookFolder();

private:
    HelpWindow* ensureWindow();
    void keepOverModalWindow(HelpWindow* window);
    QString privateCollection(Language language);

    QStringList m_bookFolders;
    Language m_language;
    bool m_night = false;
    QPointer<HelpWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_copies; // one subfolder per language, made on first use
};

} // namespace zephrune
