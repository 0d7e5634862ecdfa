#pragma once

#include "engine/language.h"
// The topic numbers the windows and their messages pass to the help service (kHelpTopicStart,
// kHelpTopicMainWindow, kHelpTopicPortEdit...): the build makes them from the books' table,
// help/topics.txt, where each has its page. A window names its topic by its constant.
#include "platform/help_topic_numbers.h"

#include <QString>

namespace zephrune {

// What the help books are called and where their pages are. Both books have the same page
// files (one book per language, pages under the same names), so one table serves both.

// The book's title, which is also the help window's title: "Mode d'emploi de Zephrune" (French)
// or "Online Help for Zephrune" (English).
QString helpBookTitle(Language language);

// The compiled book's file names: the collection ("zephrune_fr.qhc") that the viewer opens and the
// compressed book ("zephrune_fr.qch") that the collection registers, side by side in one folder.
QString helpCollectionFileName(Language language);
QString helpBookFileName(Language language);

// The book's namespace and virtual folder, as its project file declares them; a page's address is
// qthelp://<namespace>/doc/<page>.
QString helpNamespace(Language language);

// The page, with an optional "#anchor", that a context number opens; an empty text when the books
// hold no page for that number (the viewer then shows the start page).
QString helpPageForContext(int contextNumber);

// The start page of both books, shown by the contents request.
inline constexpr const char* kHelpStartPage = "index.html";

// Every context number that has a page, in ascending order (for checks that the books hold them):
// the topics of help/topics.txt.
struct HelpTopic {
    int contextNumber;
    const char* page;
};
const HelpTopic* helpTopicsBegin();
const HelpTopic* helpTopicsEnd();

} // namespace zephrune
