#pragma once

#include "engine/language.h"

namespace zephrune {

// The program's online help: one help book per language, shown in a top-level window of its
// own that the program owns. The window stays open when the window that opened it closes, and
// a second request reuses it (it is raised and moved to the new page).
//
// Every request opens the book of the current language (`setLanguage`, French by default).
// A context number the book does not hold shows the book's start page instead; a missing or
// unreadable book opens the help window on a notice naming the missing file. No request fails, so
// a caller never has to handle an error.
class HelpService {
public:
    virtual ~HelpService() = default;

    // Opens the page of `contextNumber` (the numbers the windows and message boxes name, such as
    // 2 for the main window or 200 for the unexpected-error window).
    virtual void openTopic(int contextNumber) = 0;
    // Opens the table of contents on the book's first page.
    virtual void openContents() = 0;
    // Opens the keyword index with its filter field.
    virtual void openIndex() = 0;
    // Opens the full-text search page.
    virtual void openSearch() = 0;
    // Closes the help window when it is open; does nothing otherwise. Called before a language
    // switch and at the exit.
    virtual void closeAll() = 0;

    // The book later requests open. Switching does not close an open help window by itself.
    virtual void setLanguage(Language language) = 0;
    virtual Language language() const = 0;
    // Night vision on or off: the help window, open now or later, shows its pages in the colours
    // of the application's palette (the night palette), their pictures tinted red, instead of
    // the book's own colours. Off by default.
    virtual void setNightVision(bool night) = 0;
};

} // namespace zephrune
