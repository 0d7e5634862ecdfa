#pragma once

// The window a window area's command object opens and owns (`command->window()`), for a fixture
// that opens it through the shell, reads its controls and closes it between cases.
#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include <gtest/gtest.h>

namespace zephrune::testing {

// A base of such a fixture: `command` is the installed command object (set by the fixture), whose
// `window()` is the open window or nullptr and whose `closeWindow()` closes it.
template <typename Command> class CommandWindow {
protected:
    // Closes the open window, if any, and deletes it now, as the event loop would.
    void closeWindow() {
        if (command->window() != nullptr) {
            command->closeWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ASSERT_EQ(command->window(), nullptr);
    }

    // The open window's control named `name` (its objectName), nullptr when none is of type T.
    template <typename T> T* child(const char* name) const {
        return command->window()->template findChild<T*>(QString::fromLatin1(name));
    }

    Command* command = nullptr;
};

} // namespace zephrune::testing
