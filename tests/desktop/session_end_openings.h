#pragma once

// The windows whose close is their own, as the program opens them, that a desktop's logout meets
// in session_end_test: one row each (and those beside the main window, the year book's message to
// turn its bundle of sheets, a choice that waits for its calculation, a held-back observation, the
// atlas wizard's work), with what the user changes in it before the logout and what the end saves.
#include "platform/message_service.h"
#include "support/ending_program.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <span>

namespace zephrune::session_end_test {

// A window whose close is its own, as the program opens it.
struct Opening {
    const char* what;
    // The class of the window the logout finds open (in the namespace zephrune).
    const char* window;
    // Opens it (a modal one runs its loop through the runner).
    std::function<void(testing::EndingProgram&)> open;
    // The modal window of the row; none for a window without a loop of its own.
    std::function<bool(QDialog&)> isIt;
    // A change the user makes in it before the logout, never written.
    std::function<void(testing::EndingProgram&, QWidget&)> change = {};
    // A window on the way, which the user goes through to open the row's window: true when
    // `dialog` is one (it has run and returned).
    std::function<bool(testing::EndingProgram&, QDialog&)> onTheWay = {};
    // A choice that waits for its calculation: the file the end saves it in (the save request
    // saves it there too), and whether it still waits.
    std::function<QString(testing::EndingProgram&)> savedIn = {};
    std::function<bool(testing::EndingProgram&)> stillWaits = {};
    // A step that asks mid-way, run instead of `open`: it sees every message asked (`onAsk`) and
    // calls `logOutHere` at the instant the logout comes, which returns once the program has taken
    // it.
    std::function<void(testing::EndingProgram&, std::function<void(const MessageRequest&)>& onAsk,
                       const std::function<void()>& logOutHere)>
        logsOutMidWay = {};
    // The atlas wizard's work folder, whose files, written on the way, the wizard deletes when it
    // ends unfinished.
    bool removesAtlasWork = false;
};

// Every row, the main window alone first; the last three are the choices that wait for their
// calculation.
std::span<const Opening> openings();

} // namespace zephrune::session_end_test
