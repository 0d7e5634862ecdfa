#pragma once

// What the start's message says, in each language, of the files it left in the atlas wizard's
// work folder because they are not the program's: the words of each language, as a user reads
// them, for the tests of that message.
#include "engine/language.h"

namespace zephrune::testing {

struct KeptFilesWords {
    Language language;
    const char* words; // UTF-8
};

inline constexpr KeptFilesWords kAtlasWorkKeptWords[] = {
    {Language::French, "n'est pas à lui et y a été laissé"},
    {Language::English, "is not its own and was left there"},
};

} // namespace zephrune::testing
