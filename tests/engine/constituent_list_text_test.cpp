// The constituent list text: its layout, its values in every height unit and its reading back.
// Expected values are worked from the stored values with 1 ft = 304.8 mm and 1 fathom =
// 1828.8 mm exactly.
#include "engine/constituent_list_text.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <vector>

namespace zephrune {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line, '\n');) {
        lines.push_back(line);
    }
    return lines;
}

// The value part of line `n`.
std::string valueOf(const std::string& text, int n) {
    return linesOf(text).at(static_cast<std::size_t>(n)).substr(12);
}

TEST(ConstituentListText, LayoutOfTheLines) {
    ConstituentSet set;
    set.z0 = 250;
    set.pairs[0] = {1234, 123.4f};
    const std::string text = FormatConstituentList(set, HeightUnit::Metres);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.back(), '\n');
    const auto lines = linesOf(text);
    ASSERT_EQ(lines.size(), 233u);
    EXPECT_EQ(lines[0], " Zo       : 250");
    EXPECT_EQ(lines[1], " ASa      : 1234");
    EXPECT_EQ(lines[2], " GSa      : 123.4");
    EXPECT_EQ(lines[3].substr(0, 12), " ASsa     : ");
    EXPECT_EQ(lines[1 + 2 * 41].substr(0, 12), " Alambda2 : ");
    EXPECT_EQ(lines[232], " G3M2S10  : 0");
    for (int line = 0; line < 233; ++line) {
        EXPECT_EQ(lines[static_cast<std::size_t>(line)].substr(0, 12), constituentListLabel(line));
        EXPECT_EQ(lines[static_cast<std::size_t>(line)][10], ':');
    }
    // Twenty-two label names differ from the constituent names used elsewhere.
    EXPECT_EQ(constituentListLabelName(29), "MnuS2");
    EXPECT_EQ(constituentListLabelName(86), "2Mnu6");
    EXPECT_EQ(constituentListLabelName(103), "3Mnu8");
}

TEST(ConstituentListText, ValuesInEachUnit) {
    ConstituentSet set;
    set.z0 = 250;
    set.pairs[0] = {305, -13.5f};
    set.pairs[1] = {12.5f, 0};
    // Metres: the stored numbers themselves.
    std::string text = FormatConstituentList(set, HeightUnit::Metres);
    EXPECT_EQ(valueOf(text, 0), "250");
    EXPECT_EQ(valueOf(text, 1), "305");
    EXPECT_EQ(valueOf(text, 2), "-13.5");
    EXPECT_EQ(valueOf(text, 3), "12.5");
    // Feet: 305 mm = 1.0006562 ft, 250 cm = 8.2020997 ft; two integer digits and six decimals
    // of a single-precision product (good to about 1e-6 ft).
    text = FormatConstituentList(set, HeightUnit::Feet);
    const std::string z0Feet = valueOf(text, 0);
    EXPECT_TRUE(std::regex_match(z0Feet, std::regex(R"(08\.\d{6})"))) << z0Feet;
    EXPECT_NEAR(std::stod(z0Feet), 2500.0 / 304.8, 2e-6);
    EXPECT_EQ(valueOf(text, 1), "01.000656");
    EXPECT_EQ(valueOf(text, 2), "-13.5");
    // Fathoms: 305 mm = 0.16677603 fath, nine decimals of a single-precision value.
    text = FormatConstituentList(set, HeightUnit::Fathoms);
    const std::string fathoms = valueOf(text, 1);
    EXPECT_TRUE(std::regex_match(fathoms, std::regex(R"(0\.\d{9})"))) << fathoms;
    EXPECT_NEAR(std::stod(fathoms), 305.0 / 1828.8, 1e-7);
}

TEST(ConstituentListText, WholeValuesReadBackUnchangedInEveryUnit) {
    for (HeightUnit unit : {HeightUnit::Metres, HeightUnit::Feet, HeightUnit::Fathoms}) {
        SCOPED_TRACE(static_cast<int>(unit));
        // Every amplitude a list can hold, 116 at a time, with Z0 and phases across their range.
        for (int first = 0; first <= 32767; first += kConstituentCount) {
            ConstituentSet set;
            set.z0 = static_cast<float>((first % 20001) - 10000);
            for (int i = 0; i < kConstituentCount; ++i) {
                auto& pair = set.pairs[static_cast<std::size_t>(i)];
                pair.amplitude = static_cast<float>(std::min(first + i, 32767));
                pair.phase = static_cast<float>((first + 7 * i) % 721 - 360);
            }
            const auto read = ParseConstituentList(FormatConstituentList(set, unit), unit);
            ASSERT_TRUE(read.ok());
            ASSERT_EQ(*read, set) << "from amplitude " << first;
        }
    }
}

TEST(ConstituentListText, ReadingFollowsPlacesNotLabels) {
    std::string text = FormatConstituentList(ConstituentSet{}, HeightUnit::Metres);
    const auto replaceValue = [&text](int line, const std::string& value) {
        std::size_t start = 0;
        for (int n = 0; n < line; ++n) {
            start = text.find('\n', start) + 1;
        }
        const std::size_t end = text.find('\n', start);
        text.replace(start + 12, end - start - 12, value);
    };
    replaceValue(0, "-120"); // a negative Z0 keeps its sign
    replaceValue(1, "12.5"); // rounded half to even
    replaceValue(2, "13.5");
    replaceValue(3, "15 mm"); // text after the number is ignored
    replaceValue(4, "1 2");   // blanks inside the digits are skipped
    replaceValue(5, "abc");   // no number: 0
    replaceValue(7, "12,7");  // a comma ends the number
    const auto read = ParseConstituentList(text, HeightUnit::Metres);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->z0, -120);
    EXPECT_EQ(read->pairs[0].amplitude, 12);
    EXPECT_EQ(read->pairs[0].phase, 14);
    EXPECT_EQ(read->pairs[1].amplitude, 15);
    EXPECT_EQ(read->pairs[1].phase, 12);
    EXPECT_EQ(read->pairs[2].amplitude, 0);
    EXPECT_EQ(read->pairs[3].amplitude, 12);
}

TEST(ConstituentListText, ValuesBeyondSixteenBitsAreRefusedWithTheirLine) {
    ConstituentSet set;
    set.pairs[3].amplitude = 40000; // 40 m
    const auto read =
        ParseConstituentList(FormatConstituentList(set, HeightUnit::Feet), HeightUnit::Feet);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), ErrorCode::BadValue);
    EXPECT_EQ(read.detail(), "7");
}

TEST(ConstituentListText, AShortTextReadsZeroForWhatIsMissing) {
    const auto read = ParseConstituentList(" Zo       : 310\n ASa      : 44", HeightUnit::Metres);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->z0, 310);
    EXPECT_EQ(read->pairs[0].amplitude, 44);
    EXPECT_EQ(read->pairs[0].phase, 0);
    EXPECT_TRUE(ParseConstituentList("", HeightUnit::Fathoms).ok());
}

} // namespace
} // namespace zephrune
