#pragma once

#include <optional>
#include <string>
#include <string_view>

// Windows-1252 is the encoding of every fixed-length text field of the record files and of the
// text files written for other programs. It equals Latin-1 except in 0x80..0x9F, where it holds
// typographic characters (the euro sign, curly quotes, dashes, Œ, Š, Ž, Ÿ, ...). Five of those
// bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) are unassigned; they are read as the C1 control of the
// same number so that no byte is ever lost on a round trip.
namespace zephrune {

// UTF-8 text of a Windows-1252 byte string. Never fails.
std::string win1252ToUtf8(std::string_view bytes);

// Windows-1252 bytes of a UTF-8 text, or nothing when the text holds a character the encoding
// cannot hold (or is not valid UTF-8).
std::optional<std::string> utf8ToWin1252(std::string_view utf8);

// Whether every character of the UTF-8 text can be stored in Windows-1252.
bool isWin1252Encodable(std::string_view utf8);

// The Unicode code point of one Windows-1252 byte.
char32_t win1252ToCodePoint(unsigned char byte);

// The Windows-1252 byte of a code point, or nothing.
std::optional<unsigned char> codePointToWin1252(char32_t codePoint);

} // namespace zephrune
