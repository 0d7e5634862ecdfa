#include "platform/help_topics.h"

#include <algorithm>
#include <iterator>

namespace zephrune {

namespace {

// Context number -> page of both books. The numbers are those the windows and message boxes pass
// to the help service; numbers missing here open the start page.
constexpr HelpTopic kTopics[] = {
    {2, "index.html"},                  // Help menu, data notice, about box: the guide's start
    {300, "main-window.html"},          // the main window (its F1 key)
    {1130, "start-and-exit.html#quit"}, // exit while automatic tide recording runs
    {2000, "main-window.html#method"},  // confirmation of a prediction-method switch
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
