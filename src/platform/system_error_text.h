#pragma once

#include "engine/language.h"

#include <QString>

namespace zephrune {

// The system's reason for its error number `errorNumber` (errno) of a failed step on a file or a
// folder, in `language`: a few words in lower case without a final stop, to follow a colon
// ("permission denied", "read-only file system", "no such file or folder"). A number without
// words of its own here gives "system error N" followed by the C library's text in brackets.
QString systemErrorText(Language language, int errorNumber);

} // namespace zephrune
