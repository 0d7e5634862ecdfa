#include "engine/win1252.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

TEST(Win1252, DecodesTheBytesThatDifferFromLatin1) {
    // Reference: the Windows-1252 code chart (0x80 euro sign, 0x8C OE ligature, 0x9F Y diaeresis).
    EXPECT_EQ(win1252ToUtf8("\x80"), "\u20AC");
    EXPECT_EQ(win1252ToUtf8("\x8C\x9C"), "\u0152\u0153");
    EXPECT_EQ(win1252ToUtf8("\x9F"), "\u0178");
    EXPECT_EQ(win1252ToUtf8("Pr\xE9"
                            "f\xE9rences"),
              "Préférences");
    EXPECT_EQ(win1252ToUtf8("\x96\x97"), "\u2013\u2014");
}

TEST(Win1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const auto back = utf8ToWin1252(win1252ToUtf8(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Win1252, RefusesWhatItCannotHold) {
    EXPECT_EQ(utf8ToWin1252("Base de donnée personelle"),
              std::optional<std::string>("Base de donn\xE9"
                                         "e personelle"));
    EXPECT_FALSE(utf8ToWin1252("\u65E5\u672C").has_value());        // CJK
    EXPECT_FALSE(utf8ToWin1252("\u0141\u00F3d\u017A").has_value()); // Ł is not in 1252
    EXPECT_FALSE(utf8ToWin1252("\xC3").has_value());                // truncated UTF-8
    EXPECT_TRUE(isWin1252Encodable("Œuvre – «quai»"));
}

// Malformed UTF-8 that a lax decoder would take: overlong forms of "A", "/" and "é", a surrogate
// and a value past U+10FFFF (RFC 3629, section 3) are refused; the shortest forms pass.
TEST(Win1252, OverlongAndOutOfRangeUtf8IsRefused) {
    const struct {
        const char* bytes;
        bool accepted;
    } cases[] = {
        {"\xC1\x81", false},         {"\xC0\xAF", false},     {"\xE0\x83\xA9", false},
        {"\xF0\x80\x80\xAF", false}, {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
        {"A/\xC3\xA9", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToWin1252(c.bytes).has_value(), c.accepted) << c.bytes;
    }
}

} // namespace
} // namespace zephrune
