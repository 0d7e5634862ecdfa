#pragma once

#include "engine/language.h"
#include "engine/outcome.h"

#include <QString>

#include <span>

namespace zephrune {

// One reason the system gives for a failed step on a file or a folder (an error number, errno),
// in the words the program tells the user in each language: a few words in lower case without a
// final stop, to follow a colon ("permission denied", "the disk is read-only").
struct SystemReason {
    int errorNumber;
    // The cause of a failed write (data/save_file.h: systemCauseOf) that these words tell, so that
    // a write and any other step say one reason alike; SystemCause::Unknown when they tell none.
    SystemCause cause;
    const char* fr;
    const char* en;
};

// Every reason the program words, each error number once and each cause but Unknown once.
std::span<const SystemReason> systemReasons();

// The system's reason for its error number `errorNumber` of a failed step on a file or a folder,
// in `language`: the words of systemReasons ("permission denied", "the disk is read-only", "no
// such file or folder"). A number without words of its own there gives "system error N" followed
// by the C library's text in brackets.
QString systemErrorText(Language language, int errorNumber);

// The reason of a failed write of cause `cause`, in the words of the reason that tells it ("the
// disk is full", "the disk is read-only", "permission denied", "a part of the path is not a
// folder"); empty for SystemCause::Unknown.
QString systemCauseText(Language language, SystemCause cause);

} // namespace zephrune
