/*
 * Converts between Windows-1252 byte strings and UTF-8. Bytes 0x80..0x9F go through kHighTable and
 * every other byte is its own code point; appendUtf8 then encodes the result. The reverse
 * direction decodes each code point with nextCodePoint and maps it back with codePointToWin1252.
 * The whole conversion fails on the first malformed or unmappable character. isWin1252Encodable is
 * that conversion with its result discarded.
 */
#include "engine/win1252.h"

#include <array>

namespace zephrune {

namespace {

// Code points of the bytes 0x80..0x9F. Unassigned bytes map to the C1 control of the same value.
constexpr std::array<char32_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

// The number of bytes depends on the code point's range. For example, U+00E9 becomes C3 A9: 0xE9
// >> 6 = 3 gives C3, and 0xE9 & 0x3F = 0x29 gives A9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes the code point at `pos`, advancing it; nothing on a malformed sequence.
std::optional<char32_t> nextCodePoint(std::string_view s, std::size_t& pos) {
    // The caller must ensure that pos < s.size(); s[pos] is read unchecked.
    const auto lead = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    for (int i = 1; i <= extra; ++i) {
        // A continuation byte running past the end of the input counts as malformed.
        if (pos + i >= s.size()) {
            return std::nullopt;
        }
        const auto c = static_cast<unsigned char>(s[pos + i]);
        if ((c & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // An overlong form (a character written with more bytes than it needs, such as C0 AF for
    // "/"), a surrogate or a value past U+10FFFF is malformed.
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // kSmallest is indexed by the number of continuation bytes, giving the lowest value each
    // length may encode.
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    // pos advances only on success, so a failure leaves it at the bad lead byte.
    pos += extra + 1;
    return cp;
}

} // namespace

char32_t win1252ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighTable[byte - 0x80];
    }
    return byte;
}

std::optional<unsigned char> codePointToWin1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<unsigned char>(cp);
    }
    // Code points outside the direct ranges are found by a linear search of the 32 table entries;
    // their index plus 0x80 is the byte.
    for (std::size_t i = 0; i < kHighTable.size(); ++i) {
        if (kHighTable[i] == cp) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::string win1252ToUtf8(std::string_view bytes) {
    std::string out;
    // Reserves room for the input plus a quarter, since each non-ASCII byte grows to two or three
    // bytes.
    out.reserve(bytes.size() + bytes.size() / 4);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // A run of ASCII bytes is its own UTF-8: copied whole.
        std::size_t end = pos;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80) {
            ++end;
        }
        out.append(bytes.data() + pos, end - pos);
        // The byte ending the ASCII run is the only non-ASCII byte converted in this pass; the
        // loop then resumes scanning for the next run.
        if (end < bytes.size()) {
            appendUtf8(out, win1252ToCodePoint(static_cast<unsigned char>(bytes[end])));
            ++end;
        }
        pos = end;
    }
    return out;
}

std::optional<std::string> utf8ToWin1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto cp = nextCodePoint(utf8, pos);
        // There is no partial result: the first malformed or unmappable character discards
        // everything converted so far.
        if (!cp) {
            return std::nullopt;
        }
        const auto byte = codePointToWin1252(*cp);
        if (!byte) {
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

bool isWin1252Encodable(std::string_view utf8) {
    return utf8ToWin1252(utf8).has_value();
}

} // namespace zephrune
