#include "platform/help_topics.h"

#include <algorithm>
#include <iterator>

namespace zephrune {

namespace {

// Context number -> page of both books, in ascending order. The numbers are those the windows and
// message boxes pass to the help service; numbers missing here open the start page. Every number
// but the start's has a page (or a section) of its own.
constexpr HelpTopic kTopics[] = {
    {2, "index.html"},                       // Help menu, data notice, about box: the guide's start
    {200, "unexpected-error.html"},          // the unexpected-error window
    {300, "main-window.html"},               // the main window (its F1 key)
    {310, "language.html"},                  // the language window
    {320, "colours.html"},                   // the colour window
    {330, "main-window.html#chart-control"}, // the chart control window
    {400, "daily-graph.html"},               // the daily graph, its calendar and its exports
    {510, "sill.html"},                      // the sill calculator, its calendar and its export
    {520, "anchoring.html"},                 // the anchoring calculator, its clock and its export
    {530, "water-height.html"},              // the water-height calculator, its clock and export
    {620, "tide-tables.html#write"},         // the tide-table picture window and its messages
    {640, "tide-tables.html#viewer"},        // the tide-table viewer and its messages
    {740, "export-format.html"},             // the export format window
    {760, "password.html#given-up"},         // the password messages after a change
    {761, "password.html#create"},           // the password creation window
    {762, "password.html#check"},            // the password check window
    {763, "password.html#change"},           // the password change window
    {820, "port-form.html#edit"},            // the port form, editing a port
    {840, "port-form.html#create"},          // the port form, a new port
    {842, "chart-datum.html"},               // the chart-datum (Zo) window
    {850, "port-form.html#map"},             // the port form, from a position of the chart
    {860, "port-directory.html#export"},     // the export of the port directory, its new folder
    {880, "port-directory.html#import"},     // the import of the port directory, its name check
    {910, "tidal-streams.html"},             // the tidal-stream clock and calendar
    {1020, "tide-tables.html#old"},          // the conversion of old bitmap tide tables
    {1130, "start-and-exit.html#quit"},      // exit while automatic tide recording runs
    {2000, "main-window.html#method"},       // confirmation of a prediction-method switch
};

} // namespace

QString helpBookTitle(Language language) {
    return language == Language::French ? QStringLiteral("Mode d'emploi de Zephrune")
                                        : QStringLiteral("Online Help for Zephrune");
}

QString helpCollectionFileName(Language language) {
    return language == Language::French ? QStringLiteral("zephrune_fr.qhc")
                                        : QStringLiteral("zephrune_en.qhc");
}

QString helpBookFileName(Language language) {
    return language == Language::French ? QStringLiteral("zephrune_fr.qch")
                                        : QStringLiteral("zephrune_en.qch");
}

QString helpNamespace(Language language) {
    return language == Language::French ? QStringLiteral("zephrune.help.fr")
                                        : QStringLiteral("zephrune.help.en");
}

QString helpPageForContext(int contextNumber) {
    const auto it = std::find_if(
        std::begin(kTopics), std::end(kTopics),
        [contextNumber](const HelpTopic& topic) { return topic.contextNumber == contextNumber; });
    return it == std::end(kTopics) ? QString() : QString::fromLatin1(it->page);
}

const HelpTopic* helpTopicsBegin() {
    return std::begin(kTopics);
}
const HelpTopic* helpTopicsEnd() {
    return std::end(kTopics);
}

} // namespace zephrune
