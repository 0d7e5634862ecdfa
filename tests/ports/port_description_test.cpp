/*
 * Checks the texts built for a selected port and for a port's constants. These are the six
 * description lines in French and English, positions in degrees and tenths of a minute with a
 * hemisphere letter, reliability and database names, and the text shown when no port is selected.
 * The listing's single-precision number form is checked against fixed cases and against
 * std::to_chars over 32000 singles, and the listing's copy is checked through a
 * ScriptedClipboardService as plain text, RTF and HTML. Expected strings are compared whole, so a
 * single space changed in a label or its padding fails the test.
 */
#include "ports/port_description.h"

#include "platform/scripted_clipboard_service.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace zephrune {
namespace {

// Sets the fields the tests vary on a default PortListEntry.
PortListEntry port(const char* name, float latitude, float longitude, PortDatabaseId database,
                   PortRecordKind kind, const char* reference, std::int16_t reliability) {
    PortListEntry entry;
    entry.name = name;
    entry.latitude = latitude;
    entry.longitude = longitude;
    entry.database = database;
    entry.kind = kind;
    entry.referenceName = reference;
    entry.reliability = reliability;
    return entry;
}

// Brest's 48.38333° gives 0.38333 × 60 = 22.9998', shown as 23,0'. Its 4.495° gives 0.495 × 60 =
// 29.7'. A positive longitude is shown as W, and reliability 1 is shown as "++".
TEST(PortDescription, LinesOfAMainAForeignAndAFrenchSubordinatePort) {
    const PortListEntry brest =
        port("Brest", 48.38333f, 4.495f, PortDatabaseId::BuiltIn, PortRecordKind::Main, "Brest", 1);
    EXPECT_EQ(portDescriptionLines(brest, QStringLiteral("+01 Heures 00 Min"), Language::French),
              QStringList({
                  "PORT SELECTIONNE : Brest",
                  "FUSEAU HORAIRE   : +01 Heures 00 Min",
                  "LATITUDE         :  48° 23,0' N",
                  "LONGITUDE        : 004° 29,7' W",
                  "PORT PRINCIPAL",
                  "SOURCE           : Zephrune                      FIABILITE : ++",
              }));
    EXPECT_EQ(portDescriptionLines(brest, QStringLiteral("+01 Hours 00 Min"), Language::English),
              QStringList({
                  "STATION SELECTED    : Brest",
                  "TIMEZONE         : +01 Hours 00 Min",
                  "LATITUDE         :  48° 23,0' N",
                  "LONGITUDE        : 004° 29,7' W",
                  "MAIN STATION",
                  "PROVENANCE       : Zephrune                    RELIABILITY : ++",
              }));

    // On the equator and on the Greenwich meridian: N and W.
    const PortListEntry foreign = port("Null Island", 0.0f, 0.0f, PortDatabaseId::Wxtide32,
                                       PortRecordKind::ForeignSubordinate, "Takoradi", -1);
    EXPECT_EQ(portDescriptionLines(foreign, QStringLiteral("+00 Hours 00 Min"), Language::English),
              QStringList({
                  "STATION SELECTED    : Null Island",
                  "TIMEZONE         : +00 Hours 00 Min",
                  "LATITUDE         :  00° 00,0' N",
                  "LONGITUDE        : 000° 00,0' W",
                  "SUBORDINATED TO  : Takoradi",
                  "PROVENANCE       : Wxtide32                    RELIABILITY : N.A.",
              }));
    EXPECT_EQ(portDescriptionLines(foreign, QStringLiteral("x"), Language::French)[5],
              "SOURCE           : Wxtide32                      FIABILITE : N.C.");

    // South of the equator and east of Greenwich; the own database's name fills its field.
    const PortListEntry french = port("Anse", -33.5f, -5.5f, PortDatabaseId::Own,
                                      PortRecordKind::FrenchSubordinate, "Brest", 4);
    EXPECT_EQ(portDescriptionLines(french, QStringLiteral("- 00 Heures 15 Min"), Language::French),
              QStringList({
                  "PORT SELECTIONNE : Anse",
                  "FUSEAU HORAIRE   : - 00 Heures 15 Min",
                  "LATITUDE         :  33° 30,0' S",
                  "LONGITUDE        : 005° 30,0' E",
                  "RATTACHE A       : Brest",
                  "SOURCE           : Base de donnée personnelle    FIABILITE : FES 2004",
              }));
    EXPECT_EQ(portDescriptionLines(french, QStringLiteral("x"), Language::English)[5],
              "PROVENANCE       : Owner's data base           RELIABILITY : FES 2004");
}

// Worked cases: 47.39° gives 0.39 × 60 = 23.4'. 179.99° gives 59.4'. 10.99999° gives 59.9994',
// which rounds to 60,0' and carries into 11° 00,0'. -0.00833333° gives 0.5' E. Latitudes have two
// degree digits behind a space and longitudes have three.
TEST(PortDescription, PositionsRoundToTheTenthOfAMinuteAndCarry) {
    struct Case {
        float degrees;
        PositionAxis axis;
        const char* text;
    };
    const Case cases[] = {
        {47.39f, PositionAxis::Latitude, " 47° 23,4' N"},
        {5.5f, PositionAxis::Latitude, " 05° 30,0' N"},
        {-0.5f, PositionAxis::Latitude, " 00° 30,0' S"},
        {10.99999f, PositionAxis::Latitude, " 11° 00,0' N"}, // 59,99' rounds to 60,0'
        {-5.5f, PositionAxis::Longitude, "005° 30,0' E"},
        {179.99f, PositionAxis::Longitude, "179° 59,4' W"},
        {-0.00833333f, PositionAxis::Longitude, "000° 00,5' E"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(positionText(c.degrees, c.axis), QString::fromUtf8(c.text)) << c.degrees;
    }
}

// Codes -1 to 4 have texts, and only -1 differs between the languages. Codes 5 and 9999 give an
// empty text.
TEST(PortDescription, ReliabilityAndDatabaseTexts) {
    struct Case {
        int code;
        const char* fr;
        const char* en;
    };
    const Case cases[] = {{-1, "N.C.", "N.A."}, {0, "+++", "+++"}, {1, "++", "++"},
                          {2, "+", "+"},        {3, "-", "-"},     {4, "FES 2004", "FES 2004"},
                          {5, "", ""},          {9999, "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(reliabilityText(c.code, Language::French), QString::fromUtf8(c.fr)) << c.code;
        EXPECT_EQ(reliabilityText(c.code, Language::English), QString::fromUtf8(c.en)) << c.code;
    }
    EXPECT_EQ(databaseDisplayName(PortDatabaseId::Fourth, Language::French), "Oremill");
    EXPECT_EQ(databaseDisplayName(PortDatabaseId::Fourth, Language::English), "Oremill");
    // An unknown database leaves the field empty.
    const PortListEntry lost =
        port("X", 1, 1, PortDatabaseId::Unknown, PortRecordKind::Main, "X", 0);
    // Reliability 0 fills its field with "+++" even when the source field is empty.
    EXPECT_EQ(portDescriptionLines(lost, "z", Language::French)[5],
              "SOURCE           :    FIABILITE : +++");
}

TEST(PortDescription, NoPortText) {
    EXPECT_EQ(noPortDescriptionText(Language::French), "\n\n            PAS DE PORT SELECTIONNE");
    EXPECT_EQ(noPortDescriptionText(Language::English), "\n\n                NO STATION SELECTED");
}

// No zero is written before the decimal point, and -0 prints as 0. In these cases 1000000 and
// .00001 stay in fixed form, while 1E+07 and 1E-07 switch to an exponent with a capital E, a sign
// and two digits.
TEST(ConstantsListing, ValuesInTheShortestSinglePrecisionForm) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {0.5f, ".5"},
        {-0.25f, "-.25"},
        {350.0f, "350"},
        {0.1f, ".1"},
        {123.4567f, "123.4567"},
        {1.0f / 3.0f, ".33333334"},
        {-271.5f, "-271.5"},
        {1000000.0f, "1000000"},
        {0.00001f, ".00001"},
        {1e-7f, "1E-07"},
        {-1.5e-6f, "-1.5E-06"},
        {12345678.0f, "1.2345678E+07"},
        {1e7f, "1E+07"},
        {3.048f, "3.048"},
        // Singles that need eight or nine digits to read back.
        {std::nextafter(0.1f, 1.0f), ".10000001"},
        {16777215.0f, "1.6777215E+07"},
        {1234567.5f, "1234567.5"},
        {-98.76543f, "-98.76543"},
        {std::nextafter(1.0f, 2.0f), "1.0000001"},
        {std::nextafter(100.0f, 0.0f), "99.99999"},
        {std::nextafter(0.3f, 1.0f), ".30000004"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listingValueText(c.value), QString::fromLatin1(c.text)) << c.value;
    }
}

// Every value of the listing reads back as the stored single, with no more significant digits
// than the shortest round-trip form the standard library gives (std::to_chars), over singles
// spread across the magnitudes the constants take (1E-6 to 1E+6, both signs).
TEST(ConstantsListing, EveryValueReadsBackInItsShortestForm) {
    // Counts significant digits in a number's text: the exponent is dropped, and leading and
    // trailing zeros are stripped from the digits left. For example "-1.5E-06" gives "15", which
    // is 2 digits, and "1000000" gives "1", which is 1 digit. A zero value gives 0.
    const auto significantDigits = [](std::string text) {
        text = text.substr(0, text.find_first_of("eE"));
        std::string digits;
        for (char c : text) {
            if (c >= '0' && c <= '9') {
                digits += c;
            }
        }
        const auto first = digits.find_first_not_of('0');
        if (first == std::string::npos) {
            return std::size_t{0};
        }
        digits = digits.substr(first);
        return digits.find_last_not_of('0') + 1;
    };
    int checked = 0;
    // 8 starts × 2000 steps × 2 signs gives the 32000 values counted at the end.
    for (float start : {1e-6f, 1e-3f, 0.1f, 1.0f, 3.048f, 359.9f, 1e4f, 1e6f}) {
        float value = start;
        for (int step = 0; step < 2000; ++step) {
            for (float v : {value, -value}) {
                const std::string text = listingValueText(v).toStdString();
                // Round trip first: strtof must read the listing's own forms, such as ".5" or
                // "1E-07", back to the same single. ASSERT stops at the first failure.
                ASSERT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
                char reference[32];
                // With no format or precision given, std::to_chars writes the shortest text that
                // reads back as v. This is the reference for the digit count.
                const auto end = std::to_chars(reference, reference + sizeof reference, v).ptr;
                EXPECT_EQ(significantDigits(text), significantDigits(std::string(reference, end)))
                    << text << " " << std::string(reference, end);
                ++checked;
            }
            // Spread the steps: one single in 997 (a prime) across the binade and beyond.
            for (int k = 0; k < 997; ++k) {
                // Each step moves the value up by 997 representable singles, since 2 × value lies
                // above it for these positive starts.
                value = std::nextafter(value, 2.0f * value);
            }
        }
    }
    EXPECT_EQ(checked, 32000);
}

TEST(ConstantsListing, HasAllLinesWithTheirLabels) {
    ConstituentSet set;
    set.z0 = 350.0f;
    set.pairs[0] = {0.5f, -0.25f};  // Sa
    set.pairs[1] = {12.0f, 271.5f}; // SSa
    set.pairs[115] = {0.0f, 0.0f};  // 3M2S10
    const QStringList lines = constantsListingLines(set);
    ASSERT_EQ(lines.size(), 233);
    EXPECT_EQ(lines[0], "Zo       : 350");
    EXPECT_EQ(lines[1], "ASa      : .5");
    EXPECT_EQ(lines[2], "GSa      : -.25");
    EXPECT_EQ(lines[3], "ASSa     : 12");
    EXPECT_EQ(lines[4], "GSSA     : 271.5");
    EXPECT_EQ(lines[231], "A3M2S10  : 0");
    EXPECT_EQ(lines[232], "G3M2S10  : 0");
    for (const QString& line : lines) {
        // Every label is padded to nine characters so that ": " starts at column 9.
        EXPECT_EQ(line.mid(9, 2), ": ") << line.toStdString();
    }
    // All zero: still 233 lines.
    EXPECT_EQ(constantsListingLines(ConstituentSet{}).size(), 233);
}

// One copy publishes once and carries plain, RTF and HTML texts. The RTF has one \par per listing
// line and names Courier New as its font.
TEST(ConstantsListing, ReachesTheClipboardAsRichAndPlainText) {
    ConstituentSet set;
    set.z0 = 350.0f;
    set.pairs[0] = {0.5f, -0.25f};
    ScriptedClipboardService clipboard;
    CopyConstituentsToClipboard(set, clipboard);
    ASSERT_EQ(clipboard.published().size(), 1u);
    const ClipboardTexts* texts = clipboard.lastTexts();
    ASSERT_NE(texts, nullptr);
    const QStringList plainLines = texts->plain.split(u'\n');
    // A line feed after the last line leaves an empty 234th piece after the split.
    ASSERT_EQ(plainLines.size(), 234); // 233 lines, each followed by a line feed
    EXPECT_EQ(plainLines[1], "ASa      : .5");
    EXPECT_TRUE(plainLines[233].isEmpty());
    EXPECT_TRUE(texts->rtf.contains("\\fcharset0 Courier New;"));
    EXPECT_TRUE(
        texts->rtf.contains("Zo       : 350\\par\nASa      : .5\\par\nGSa      : -.25\\par"));
    EXPECT_EQ(texts->rtf.count("\\par"), 233);
    EXPECT_TRUE(texts->html.contains("Courier New"));
}

// A listed position that is not a number (an off-earth list entry is kept as NaN) or is huge is
// shown as dashes, not converted to an integer.
TEST(PositionText, NotANumberOrHugeIsShownAsDashes) {
    // NaN and ±1e30 give "--" on both axes instead of a degree text.
    for (const float degrees : {std::numeric_limits<float>::quiet_NaN(), 1.0e30f, -1.0e30f}) {
        EXPECT_EQ(positionText(degrees, PositionAxis::Latitude), QStringLiteral("--"));
        EXPECT_EQ(positionText(degrees, PositionAxis::Longitude), QStringLiteral("--"));
    }
}

} // namespace
} // namespace zephrune
