#pragma once

#include <QApplication>

namespace zephrune {

// The wait cursor over the whole program for the life of the object: made before a long step
// (a file read, a list filled), it gives the cursor back however the step ends.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace zephrune
