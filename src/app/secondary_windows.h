#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace zephrune {

// `UnloadSecondaryWindows`: the windows that close on the day and night switch and on the
// language switch, so that they come back in the new colours or language. Each window of
// another part of the program registers how it is closed under its name; unloading runs them in
// the fixed order below, each one whatever the others did. The automatic recording window and
// any window not listed stay open.
class SecondaryWindows {
public:
    // The order of closing: the calculators, viewers and displays; then the calendars and the
    // export-format window (closed, then loaded again hidden); then the tide-table printing
    // windows (closed while `unloadingWindows()` is true, so that they accept to close).
    static const QStringList& order();

    // `name` is one of `order()`; an empty function removes the window.
    void setCloser(const QString& name, std::function<void()> close);
    void unloadAll();
    // `UnloadingWindows`.
    bool unloadingWindows() const { return m_unloading; }

private:
    std::map<QString, std::function<void()>> m_closers;
    bool m_unloading = false;
};

} // namespace zephrune
