#pragma once

#include "engine/language.h"
#include "engine/outcome.h"
#include "engine/system_reason.h"

#include <QString>

namespace zephrune {

// The system's reason for its error number `errorNumber` of a failed step on a file or a folder,
// in `language`: the words of its reason (engine/system_reason.h: "permission denied", "the disk
// is read-only", "no such file or folder"). A number without words of its own there gives "system
// error N" followed by the C library's text in brackets.
QString systemErrorText(Language language, int errorNumber);

// The reason of a failed write of cause `cause`, in the words of the reason that tells it ("the
// disk is full", "the disk is read-only", "permission denied", "a part of the path is not a
// folder"); empty for SystemCause::Unknown.
QString systemCauseText(Language language, SystemCause cause);

} // namespace zephrune
