#pragma once

namespace zephrune {

class MessageService;
struct MessageRequest;

// Tells the user of a failure (a file that could not be written, so that a change holds for this
// session only, or is lost at the program's end: `tellingAtTheEnd` chooses the words) with
// `request`, a message that only informs (its one button is OK).
// - While the program runs, and at its Quit (whose saves come before the end begins, while the
//   person who chose it is there): in a message box, through `messages`.
// - Once the program's end has begun (`programEndBegun`, platform/nested_loops.h: a shutdown, a
//   logout, Ctrl+C, or the end that Quit begins once its saves are made): nobody may be there to
//   answer a box, which would hold the end until someone did. The text goes to the program's log
//   instead (its standard error, which the desktop session keeps), one line after the program's
//   name, and the end goes on at once.
// Every failure of what Quit and the exit chain save is told through here (the settings through
// `saveSettingsOrTell`).
// - While a `FailuresToTheLog` lives (the desktop session manager's save request before a logout,
//   which nobody may be asked to answer while the manager waits): on the log too, the program
//   going on as it was.
void tellFailure(MessageService& messages, const MessageRequest& request);

// Failures told on the log while the object lives. Scopes nest. The main thread only.
class FailuresToTheLog {
public:
    FailuresToTheLog();
    ~FailuresToTheLog();
    FailuresToTheLog(const FailuresToTheLog&) = delete;
    FailuresToTheLog& operator=(const FailuresToTheLog&) = delete;
};

} // namespace zephrune
