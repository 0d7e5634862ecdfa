/*
 * Names each language's help books, files and namespace, and maps context numbers to pages through
 * one table shared by both books.
 */
#include "platform/help_topics.h"

#include <algorithm>
#include <iterator>

namespace zephrune {

namespace {

// Context number -> page of both books, in ascending order, made from help/topics.txt. Numbers
// missing here open the start page.
constexpr HelpTopic kTopics[] = {
#include "platform/help_topic_rows.inc"
};

} // namespace

QString helpBookTitle(Language language) {
    // Only French selects the French names; every other language gets the English ones.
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
    // A linear search from the start that does not rely on the ascending order; if a number
    // appears twice, its first row wins.
    const auto it = std::find_if(
        std::begin(kTopics), std::end(kTopics),
        [contextNumber](const HelpTopic& topic) { return topic.contextNumber == contextNumber; });
    // An unknown number gives an empty text, which HelpWindow::showTopic replaces with the start
    // page. The page text is read as Latin-1.
    return it == std::end(kTopics) ? QString() : QString::fromLatin1(it->page);
}

// The begin and end pointers let checks walk every row without the table itself being visible
// outside this file.
const HelpTopic* helpTopicsBegin() {
    return std::begin(kTopics);
}
const HelpTopic* helpTopicsEnd() {
    return std::end(kTopics);
}

} // namespace zephrune
