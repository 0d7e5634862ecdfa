#pragma once

#include "engine/language.h"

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

// The topic numbers the windows and their messages pass to the help service.
inline constexpr int kHelpTopicStart = 2;             // the start page
inline constexpr int kHelpTopicUnexpectedError = 200; // the unexpected-error window
inline constexpr int kHelpTopicMainWindow = 300;      // the main window
inline constexpr int kHelpTopicLanguage = 310;        // the language window
inline constexpr int kHelpTopicColours = 320;         // the colour window
inline constexpr int kHelpTopicChartControl = 330;    // the chart control window
inline constexpr int kHelpTopicDailyGraph = 400;      // the daily graph, its calendar, its exports
inline constexpr int kHelpTopicSill = 510;            // the sill calculator and its pickers
inline constexpr int kHelpTopicAnchoring = 520;       // the anchoring calculator and its pickers
inline constexpr int kHelpTopicWaterHeight = 530;     // the water-height calculator and its pickers
inline constexpr int kHelpTopicExportFormat = 740;    // the export format window
inline constexpr int kHelpTopicTidalStreams = 910;    // the tidal-stream pickers

// The start page of both books, shown by the contents request.
inline constexpr const char* kHelpStartPage = "index.html";

// Every context number that has a page, in ascending order (for checks that the books hold them).
struct HelpTopic {
    int contextNumber;
    const char* page;
};
const HelpTopic* helpTopicsBegin();
const HelpTopic* helpTopicsEnd();

} // namespace zephrune
