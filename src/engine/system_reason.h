#pragma once

#include "engine/outcome.h"

#include <span>

namespace zephrune {

// One reason the system gives for a failed step on a file or a folder (an error number, errno),
// in the words the program tells the user in each language: a few words in lower case without a
// final stop, to follow a colon ("permission denied", "the disk is read-only"). The one table of
// the program from error numbers to causes and words: a failed write and any other message say
// one reason alike.
struct SystemReason {
    int errorNumber;
    // The cause of a failed write with this error number (Outcome::cause), told by these words;
    // SystemCause::Unknown when the number is none of a write's causes.
    SystemCause cause;
    const char* fr;
    const char* en;
    // Another error number told by the same words and cause, 0 for none.
    int alsoErrorNumber = 0;
};

// Every reason the program words, each error number once and each cause but Unknown once.
std::span<const SystemReason> systemReasons();

// The reason of the system error number `errorNumber`: its row of systemReasons (by its
// errorNumber or its alsoErrorNumber); nullptr for a number the program has no words for.
const SystemReason* systemReasonOf(int errorNumber);

// The reason that tells the cause `cause`; nullptr for SystemCause::Unknown.
const SystemReason* systemReasonOf(SystemCause cause);

// The cause the user is told for the system error number `errorNumber` of a failed write: the
// cause of its reason (ENOSPC, no room on the disk; EFBIG, a file past the largest size the file
// system or the process allows; EDQUOT, the user's quota; EROFS; EACCES; EPERM; ENOTDIR); Unknown
// for any other.
SystemCause systemCauseOf(int errorNumber);

} // namespace zephrune
