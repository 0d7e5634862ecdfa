#pragma once

#include "calculators/clipboard_text_export.h"

#include <QString>
#include <QStringList>

namespace zephrune::testing {

// The high- and low-water lines of a day's text export (" H.W. : " / " L.W. : " and the event
// line), in their order.
inline QStringList reportedLines(const ExportPieces& pieces) {
    QStringList lines;
    for (const QString& line : reportText(pieces).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral(" H.W. : ")) ||
            line.startsWith(QStringLiteral(" L.W. : "))) {
            lines << line;
        }
    }
    return lines;
}

} // namespace zephrune::testing
