/*
 * Fills the chosen language's pattern with the station name, the count of refused lines and the
 * first refused line's number, in that order, as its three placeholders number them.
 */
#include "observations/station_file_texts.h"

#include "ui/text_pair.h"

namespace zephrune {

namespace {

const TextPair kRefusedLines{"Le fichier de %1 contient %2 ligne(s) qui ne sont pas des "
                             "observations valides (première : ligne %3).",
                             "The file of %1 holds %2 line(s) that are not valid observations "
                             "(first: line %3)."};

} // namespace

QString refusedLinesText(Language language, const QString& station, int count, int firstLine) {
    return kRefusedLines.in(language).arg(station).arg(count).arg(firstLine);
}

} // namespace zephrune
