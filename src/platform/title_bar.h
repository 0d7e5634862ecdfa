#pragma once

#include <QString>

namespace zephrune {

// The width a window needs for `title` to show whole in its title bar: the title in the bold of
// the application's font and 110 px for the bar's icon, three buttons and margins (window
// managers draw titles in a bold type of about the application's size).
int titleBarWidth(const QString& title);

} // namespace zephrune
