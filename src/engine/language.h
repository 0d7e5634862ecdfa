#pragma once

// The language of the program's texts. The preferences store it as the 8-character code
// "Francais" or "Anglais " (trailing blank); the engine takes it as this enumeration.
namespace zephrune {

enum class Language { French, English };

} // namespace zephrune
