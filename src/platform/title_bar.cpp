/*
 * Measures the trimmed title in a bold copy of the application font and adds a fixed 110 pixels
 * for the rest of the bar.
 */
#include "platform/title_bar.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

namespace zephrune {

int titleBarWidth(const QString& title) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title.trimmed()) + 110;
}

} // namespace zephrune
