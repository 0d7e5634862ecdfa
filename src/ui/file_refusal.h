#pragma once

#include "engine/language.h"
#include "engine/outcome.h"

#include <QString>

// The words for a file the program refused to read because of what it is or how large it is (a
// device, a FIFO or a socket where a file should be, or a file larger than a file of its kind may
// be), shared by every window that reads a file from outside; and those for a file it could not
// write, with the system's reason.
namespace zephrune {

// Whether `error` is one of the two refusals above.
bool isFileRefusal(ErrorCode error);

// One sentence in `language` naming the file `path` and saying why it was not read, starting
// with the quoted name so that it reads alone or after a colon; empty for any other error.
QString fileRefusalText(Language language, ErrorCode error, const QString& path);

// The same for a failed outcome whose detail is the path.
template <typename T> QString fileRefusalText(Language language, const Outcome<T>& outcome) {
    return outcome.ok() ? QString()
                        : fileRefusalText(language, outcome.error(),
                                          QString::fromStdString(outcome.detail()));
}

// One sentence in `language` saying that the file `path` cannot be written and why, as the system
// said (disk full, file-size limit, quota exceeded, read-only, access denied, not permitted, a part
// of the path no folder), in the words every message gives that reason
// (platform/system_error_text.h: systemCauseText); for an unknown cause it lists the likely ones.
QString fileUnwritableText(Language language, SystemCause cause, const QString& path);

// The same for a folder `folder` where no file could be written (a check that it takes files);
// for NotAFolder, `folder` is what stands there (or on its path) and is no folder.
QString folderUnwritableText(Language language, SystemCause cause, const QString& folder);

// `text` (the message of a failed write, in the window's own words), followed by an empty line and
// the sentence of fileUnwritableText for the file `path` and the system's `cause`.
QString withUnwritableReason(Language language, const QString& text, SystemCause cause,
                             const QString& path);

// The words of a step refused as it began because the program's end was asked or had begun
// (ErrorCode::ProgramEnding, files/end_gate.h): the program is closing, so nothing was changed.
// One sentence for every such step, told in place of the words of a failure (which would name a
// false cause: a full disk, a missing folder), in a box or, once the end has begun, on the log.
QString programEndingText(Language language);

// Whether `outcome` is a step refused at the program's end (programEndingText tells it).
template <typename T> bool refusedAtTheEnd(const Outcome<T>& outcome) {
    return !outcome.ok() && outcome.error() == ErrorCode::ProgramEnding;
}

// The same for a failed outcome: its detail (the file) and cause when it is FileUnwritable; `text`
// alone for any other outcome but a step refused at the program's end, which programEndingText
// tells alone (`text` tells a failure that did not happen).
template <typename T>
QString withUnwritableReason(Language language, const Outcome<T>& outcome, const QString& text) {
    if (refusedAtTheEnd(outcome)) {
        return programEndingText(language);
    }
    return outcome.ok() || outcome.error() != ErrorCode::FileUnwritable
               ? text
               : withUnwritableReason(language, text, outcome.cause(),
                                      QString::fromStdString(outcome.detail()));
}

// `text` (the message of a failed read), after the refusal sentence of `outcome` and an empty line
// when there is one.
template <typename T>
QString withFileRefusal(Language language, const Outcome<T>& outcome, const QString& text) {
    const QString refusal = fileRefusalText(language, outcome);
    return refusal.isEmpty() ? text : refusal + QStringLiteral("\n\n") + text;
}

} // namespace zephrune
