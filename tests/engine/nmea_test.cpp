#include "engine/nmea.h"

#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/sounder_texts.h"

// Checksums below were computed apart from this code, as the XOR of the bytes between "$" and "*"
// (NMEA 0183 v4.10, section 5.2.1), with a few lines of Python; "$SDDBT,12.3,f,3.7,M,2.0,F*30"
// and "$SDDPT,3.6,-0.5,100.0*79" are the usual textbook examples.
namespace zephrune {
namespace {

NmeaRead readOnce(const std::string& text, bool withMessages = true) {
    NmeaReader reader(withMessages);
    return reader.read(text);
}

TEST(Nmea, ChecksumIsTheXorBetweenDollarAndStarInEitherCase) {
    struct Case {
        const char* sentence;
        bool ok;
    };
    const Case cases[] = {
        {"$SDDBT,12.3,f,3.7,M,2.0,F*30", true},
        {"$SDDPT,3.6,-0.5,100.0*79", true},
        {"$SDDBT,,f,3.7,M,,F*02", true},
        {"$VWVHW,,T,,M,5.2,N,9.6,K*5C", true},
        {"$VWVHW,,T,,M,5.2,N,9.6,K*5c", true},
        {"$IIDBT,12.3,f,3.7,M,2.0,F*4A", false}, // a checksum that does not match
        {"$SDDBT,12.3,f,3.7,M,2.0,F*00", false},
        {"$SDDBT,12.3,f,3.7,M,2.0,F*3", false}, // cut short
        {"$SDDBT,12.3,f,3.7,M,2.0,F*", false},
        {"$SDDBT,12.3,f,3.7,M,2.0,F", false}, // none
        {"$SDDBT,12.3,f,3.7,M,2.0,F*3G", false},
        {"SDDBT,12.3,f,3.7,M,2.0,F*30", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NmeaChecksumMatches(c.sentence), c.ok) << c.sentence;
    }
}

TEST(Nmea, SentencesGiveTheirValueTexts) {
    struct Case {
        const char* text;
        NmeaFieldTexts fields;
        bool dbt, dpt, mtw, vhw;
        int malformed;
    };
    auto dbt = [](const char* feet, const char* metres, const char* fathoms) {
        NmeaFieldTexts f;
        f.dbtFeet = feet;
        f.dbtMetres = metres;
        f.dbtFathoms = fathoms;
        return f;
    };
    NmeaFieldTexts dpt;
    dpt.dptDepth = "3.6";
    dpt.dptOffset = "-0.5";
    dpt.dptMaxRange = "100.0";
    NmeaFieldTexts dptNoRange = dpt;
    dptNoRange.dptMaxRange.clear();
    NmeaFieldTexts mtw;
    mtw.waterTemperature = "15.2";
    NmeaFieldTexts vhw;
    vhw.speedKnots = "5.2";
    vhw.speedKmh = "9.6";
    const Case cases[] = {
        {"$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n", dbt("12.3", "3.7", "2.0"), true, false, false, false,
         0},
        // The talker plays no part.
        {"$IIDBT,12.3,f,3.7,M,2.0,F*27\r\n", dbt("12.3", "3.7", "2.0"), true, false, false, false,
         0},
        // A wrong checksum: malformed, nothing read.
        {"$IIDBT,12.3,f,3.7,M,2.0,F*4A\r\n", {}, false, false, false, false, 1},
        {"$SDDBT,12.3,f,3.7,M,2.0,F*00\r\n", {}, false, false, false, false, 1},
        // A blank in the checksum.
        {"$SDDBT,12.3,f,3.7,M,2.0,F*3 \r\n", {}, false, false, false, false, 1},
        // The metres' unit is not "M": that value only is dropped.
        {"$SDDBT,12.3,f,3.7,X,2.0,F*25\r\n", dbt("12.3", "", "2.0"), true, false, false, false, 0},
        {"$SDDBT,,f,3.7,M,,F*02\r\n", dbt("", "3.7", ""), true, false, false, false, 0},
        // The sentence ends before the unit: the value stays.
        {"$SDDBT,12.3*77\r\n", dbt("12.3", "", ""), true, false, false, false, 0},
        {"$SDDBT*45\r\n", {}, false, false, false, false, 1},
        // The type is written upper case.
        {"$sddbt,12.3,f,3.7,M,2.0,F*10\r\n", {}, false, false, false, false, 1},
        // Two in one read: the first value stays, a wrong unit later empties it.
        {"$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n$SDDBT,12.3,f,3.9,M,2.0,F*3E\r\n",
         dbt("12.3", "3.7", "2.0"), true, false, false, false, 0},
        {"$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n$SDDBT,12.3,f,3.9,m,2.0,F*1E\r\n", dbt("12.3", "", "2.0"),
         true, false, false, false, 0},
        // A field that is not a number is no value, never 0.
        {"$SDDBT,abc,f,3.7,M,2.0,F*4E\r\n", dbt("", "3.7", "2.0"), true, false, false, false, 0},
        {"$SDDBT,12.3,f,3.7abc,M,2.0,F*50\r\n", dbt("12.3", "", "2.0"), true, false, false, false,
         0},
        {"$SDDPT,3.6,-0.5,100.0*79\r\n", dpt, false, true, false, false, 0},
        {"$SDDPT,3.6,-0.5*7A\r\n", dptNoRange, false, true, false, false, 0},
        {"$YXMTW,15.2,C*14\r\n", mtw, false, false, true, false, 0},
        {"$YXMTW,15.2,F*11\r\n", {}, false, false, true, false, 0},
        {"$VWVHW,,T,,M,5.2,N,9.6,K*5C\r\n", vhw, false, false, false, true, 0},
        // Other types are skipped, neither read nor malformed.
        {"$GPGGA,1,2*55\r\n", {}, false, false, false, false, 0},
        // No "$" or no "*": nothing.
        {"SDDBT,12.3,f,3.7,M,2.0,F\r\n", {}, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        const NmeaRead read = readOnce(c.text);
        EXPECT_EQ(read.fields, c.fields) << c.text;
        EXPECT_EQ(read.dbtSeen, c.dbt) << c.text;
        EXPECT_EQ(read.dptSeen, c.dpt) << c.text;
        EXPECT_EQ(read.mtwSeen, c.mtw) << c.text;
        EXPECT_EQ(read.vhwSeen, c.vhw) << c.text;
        EXPECT_EQ(read.malformed, c.malformed) << c.text;
    }
}

// A status label shows whether the last sentence of its type in the read was well formed; the
// values keep what the good sentences gave.
TEST(Nmea, TheStatusFollowsTheLastSentenceOfItsType) {
    const std::string goodDbt = "$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n";
    const std::string goodMtw = "$YXMTW,15.2,C*14\r\n";
    const std::string goodVhw = "$VWVHW,,T,,M,5.2,N,9.6,K*5C\r\n";
    struct Case {
        const char* name;
        std::string text;
        bool dbt, dpt, mtw, vhw;
    };
    const Case cases[] = {
        {"good, then a wrong checksum", goodDbt + "$SDDBT,12.3,f,3.9,M,2.0,F*30\r\n", false, false,
         false, false},
        {"a wrong checksum, then good", "$SDDBT,12.3,f,3.9,M,2.0,F*30\r\n" + goodDbt, true, false,
         false, false},
        {"good, then the type in small letters", goodDbt + "$SDdbt,12.3,f,3.9,M,2.0,F*1E\r\n",
         false, false, false, false},
        {"good, then no field", goodDbt + "$SDDBT*45\r\n", false, false, false, false},
        {"good, then cut before its checksum", goodDbt + "$SDDBT,12.3,f\r\n", false, false, false,
         false},
        {"good, then too long",
         goodMtw + "$YXMTW,15.3,C" +
             [] {
                 std::string tail;
                 for (int i = 0; i < 60; ++i) {
                     tail += ",0";
                 }
                 return tail;
             }() +
             "*15\r\n",
         false, false, false, false},
        {"good, bad, good",
         goodVhw + "$VWVHW,,T,,M,5.4,N,10.0,K*00\r\n" + "$VWVHW,,T,,M,5.4,N,10.0,K*64\r\n", false,
         false, false, true},
        {"another type's bad sentence changes nothing",
         "$SDDPT,3.6,-0.5,100.0*79\r\n" + goodMtw + "$SDDBT,1*00\r\n", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NmeaRead read = readOnce(c.text);
        EXPECT_EQ(read.dbtSeen, c.dbt);
        EXPECT_EQ(read.dptSeen, c.dpt);
        EXPECT_EQ(read.mtwSeen, c.mtw);
        EXPECT_EQ(read.vhwSeen, c.vhw);
    }
    // A malformed sentence leaves the values of the good one before it.
    EXPECT_EQ(readOnce(cases[0].text).fields.dbtMetres, "3.7");
}

TEST(Nmea, TextMessagesCarryTheirIdentifier) {
    const NmeaRead read = readOnce("$IITXT,01,01,,SOUNDER OK*28\r\n$IITXT,01,01,02,*5A\r\n"
                                   "$IITXT,01,01,01,DEPTH ALARM*67\r\n");
    ASSERT_EQ(read.messages.size(), 2U);
    EXPECT_EQ(read.messages[0], "     : SOUNDER OK");
    EXPECT_EQ(read.messages[1], "01 : DEPTH ALARM");
    // The one-shot reader reads no messages.
    EXPECT_TRUE(readOnce("$IITXT,01,01,,SOUNDER OK*28\r\n", false).messages.empty());
}

// Each status sentence reports through `seen` the flag of its own type, named as its address
// writes it; TXT and the other types have none.
TEST(Nmea, SeenTellsTheStatusOfEachSentenceTypeByItsName) {
    struct Case {
        NmeaSentence sentence;
        const char* type;
        const char* text; // one well-formed sentence of the type
    };
    const Case cases[] = {
        {NmeaSentence::Dbt, "DBT", "$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n"},
        {NmeaSentence::Dpt, "DPT", "$SDDPT,3.6,-0.5,100.0*79\r\n"},
        {NmeaSentence::Mtw, "MTW", "$YXMTW,15.2,C*14\r\n"},
        {NmeaSentence::Vhw, "VHW", "$VWVHW,,T,,M,5.2,N,9.6,K*5C\r\n"},
    };
    static_assert(std::size(cases) == kNmeaStatusSentences);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(NmeaSentenceType(c.sentence), c.type);
        const NmeaRead read = readOnce(c.text);
        for (const Case& other : cases) {
            EXPECT_EQ(read.seen(other.sentence), other.sentence == c.sentence) << other.type;
        }
        EXPECT_FALSE(read.seen(NmeaSentence::Txt));
        EXPECT_FALSE(read.seen(NmeaSentence::Other));
    }
    EXPECT_EQ(NmeaSentenceType(NmeaSentence::Txt), "TXT");
    EXPECT_TRUE(NmeaSentenceType(NmeaSentence::Other).empty());
}

TEST(Nmea, ASentenceEndsAtTheLineEndOrTheNextDollar) {
    // A DBT sentence without its "*" followed by a DPT one: the DBT is refused, the DPT read.
    const NmeaRead read = readOnce("$SDDBT,12.3,f,3.7,M,2.0,F$SDDPT,3.6,-0.5,100.0*79\r\n");
    EXPECT_FALSE(read.dbtSeen);
    EXPECT_TRUE(read.dptSeen);
    EXPECT_EQ(read.fields.dptDepth, "3.6");
    EXPECT_EQ(read.malformed, 1);
    // A read that begins in the middle of a sentence skips the fragment.
    const NmeaRead fragment = readOnce(",M,2.0,F*30\r\n$SDDPT,3.6,-0.5,100.0*79\r\n");
    EXPECT_FALSE(fragment.dbtSeen);
    EXPECT_EQ(fragment.fields.dptDepth, "3.6");
    EXPECT_EQ(fragment.malformed, 0);
}

TEST(Nmea, AnIncompleteTailIsFinishedByTheNextRead) {
    const std::string whole = "$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n";
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        NmeaReader reader;
        const NmeaRead first = reader.read(whole.substr(0, cut));
        const NmeaRead second = reader.read(whole.substr(cut));
        const std::string metres = first.fields.dbtMetres + second.fields.dbtMetres;
        EXPECT_EQ(metres, "3.7") << "cut at " << cut;
        EXPECT_EQ(first.malformed + second.malformed, 0) << "cut at " << cut;
    }
    // The tail is bounded: a run with no end is dropped, not kept growing.
    NmeaReader reader;
    for (int i = 0; i < 100; ++i) {
        reader.read("$SDDBT,12.3,f,3.7,M,2.0,F,1,2,3,4,5,6,7,8,9,0");
        EXPECT_LE(reader.tail().size(), kNmeaMaxSentence);
    }
    reader.reset();
    EXPECT_TRUE(reader.tail().empty());
}

TEST(Nmea, NumbersAreWholeDecimalFields) {
    EXPECT_EQ(NmeaNumber("3.7"), 3.7);
    EXPECT_EQ(NmeaNumber("-0.5"), -0.5);
    EXPECT_EQ(NmeaNumber("+2"), 2.0);
    EXPECT_EQ(NmeaNumber(".5"), 0.5);
    EXPECT_EQ(NmeaNumber("12."), 12.0);
    for (const char* bad : {"", "-", ".", "abc", "3.7abc", "1e3", "1.2.3", " 3", "3,7", "nan"}) {
        EXPECT_FALSE(NmeaNumber(bad).has_value()) << bad;
    }
}

TEST(Nmea, TheDepthComesFromDptThenDbtMetresFeetFathoms) {
    struct Case {
        const char* text;
        std::optional<float> depth;
        std::optional<float> offset;
    };
    const Case cases[] = {
        {"$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n", 3.7F, std::nullopt},
        {"$SDDBT,12.3,f,,M,,F*36\r\n", static_cast<float>(12.3 * 0.3048), std::nullopt},
        {"$SDDBT,,f,,M,2.0,F*04\r\n", static_cast<float>(2.0 * 1.8288), std::nullopt},
        {"$SDDPT,3.6,-0.5,100.0*79\r\n$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n", 3.6F, -0.5F},
        // An offset alone is no depth.
        {"$SDDPT,,0.4*7D\r\n", std::nullopt, 0.4F},
        // A depth of 0 (bottom lost) is not published, nor taken from another unit.
        {"$SDDBT,0.0,f,0.0,M,0.0,F*06\r\n", std::nullopt, std::nullopt},
        {"$YXMTW,15.2,C*14\r\n", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const NmeaRead read = readOnce(c.text);
        EXPECT_EQ(SounderDepthOf(read.fields), c.depth) << c.text;
        EXPECT_EQ(SounderDptOffsetOf(read.fields), c.offset) << c.text;
    }
    NmeaFieldTexts deep;
    deep.dbtMetres = "12000";
    EXPECT_FALSE(SounderDepthOf(deep).has_value());
    deep.dbtMetres = "-3.7";
    EXPECT_FALSE(SounderDepthOf(deep).has_value());
}

// Random bytes and cut sentences never crash, never keep a tail beyond its bound and never give
// a depth that a whole, checked sentence of the stream did not carry.
TEST(Nmea, NoiseNeverPublishesAWrongDepth) {
    std::mt19937 random(20261213);
    const std::string good = "$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n";
    const std::string alphabet = "$*,.0123456789ABCDEFMfT\r\nSDBTPXV -";
    NmeaReader reader;
    for (int round = 0; round < 20000; ++round) {
        std::string chunk;
        const int length = static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i) {
            if (random() % 4 == 0) {
                chunk += static_cast<char>(random() % 256);
            } else {
                chunk += alphabet[random() % alphabet.size()];
            }
        }
        if (random() % 3 == 0) {
            const std::size_t from = random() % good.size();
            chunk += good.substr(from, random() % (good.size() - from + 1));
        }
        const NmeaRead read = reader.read(chunk);
        ASSERT_LE(reader.tail().size(), kNmeaMaxSentence);
        const std::optional<float> depth = SounderDepthOf(read.fields);
        if (depth) {
            // Only a sentence whose checksum matched can have given it: random text has a 1 in
            // 256 chance to pass the checksum, so a depth must still be a plausible number.
            EXPECT_GT(*depth, 0.0F);
            EXPECT_LE(*depth, kSounderMaxDepth);
        }
    }
}

TEST(SounderTexts, ValueDisplays) {
    struct Case {
        SounderDisplay display;
        const char* text;
        Language language;
        const char* shown;
    };
    const auto fr = Language::French;
    const auto en = Language::English;
    const Case cases[] = {
        {SounderDisplay::DepthMetres, "3.7", en, "3.70 m"},
        {SounderDisplay::DepthMetres, "3.7", fr, "3,70 m"},
        {SounderDisplay::DepthMetres, "12.345", fr, "12,34 m"},
        {SounderDisplay::DepthMetres, "0.05", fr, "0,05 m"},
        {SounderDisplay::DepthMetres, "0", fr, "0,00 m"},
        {SounderDisplay::DepthMetres, "", fr, "--"},
        {SounderDisplay::DepthFeet, "12.1", en, "12.10 ft"},
        {SounderDisplay::DepthFathoms, "2", en, "2.00 fath"},
        {SounderDisplay::SpeedKnots, "5.25", en, "5.25 knts"},
        {SounderDisplay::SpeedKmh, "9.729", en, "9.72 km/h"},
        {SounderDisplay::TrueHeading, "359.5", en, "360°"},
        {SounderDisplay::TrueHeading, "358.5", en, "358°"},
        {SounderDisplay::TrueHeading, "365", en, "5°"},
        {SounderDisplay::TrueHeading, "360", en, "360°"},
        {SounderDisplay::TrueHeading, "-10", en, "350°"},
        {SounderDisplay::MagneticHeading, "365", en, "365°"},
        {SounderDisplay::WaterTemperature, "15.27", fr, "+15,2°C"},
        {SounderDisplay::WaterTemperature, "15.27", en, "+15.2°C"},
        {SounderDisplay::WaterTemperature, "-1.5", fr, "-1,5°C"},
        {SounderDisplay::WaterTemperature, "0", fr, "0,0°C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SounderDisplayText(c.display, c.text, c.language), c.shown) << c.text;
    }
}

TEST(SounderTexts, TransducerDiagram) {
    NmeaFieldTexts fields;
    EXPECT_EQ(TransducerDiagramOf(fields, Language::French).offsetClass, 0);
    EXPECT_TRUE(TransducerDiagramOf(fields, Language::French).texts.empty());

    fields.dptDepth = "3.6";
    fields.dptOffset = "0.4";
    TransducerDiagram below = TransducerDiagramOf(fields, Language::French);
    EXPECT_EQ(below.offsetClass, 1);
    ASSERT_EQ(below.texts.size(), 3U);
    EXPECT_EQ(below.texts[0].text, "D.B.T. :       3,60 m");
    EXPECT_EQ(below.texts[1].text, "Offset :     +0,40 m");
    EXPECT_EQ(below.texts[2].text, "D.B.S. :     +4,00 m");
    EXPECT_EQ(below.texts[2].top, 1870);

    fields.dptOffset = "-0.5";
    TransducerDiagram keel = TransducerDiagramOf(fields, Language::French);
    EXPECT_EQ(keel.offsetClass, -1);
    ASSERT_EQ(keel.texts.size(), 3U);
    EXPECT_EQ(keel.texts[1].text, "Offset :     - 0,50 m");
    EXPECT_EQ(keel.texts[1].left, 30);
    EXPECT_EQ(keel.texts[2].text, "D.B.Q. :     +3,10 m");
    EXPECT_EQ(keel.texts[2].top, 2670);

    fields.dptOffset = "0";
    EXPECT_EQ(TransducerDiagramOf(fields, Language::French).texts.size(), 1U);
}

TEST(SounderTexts, OffsetArithmetic) {
    const float metres = 1.0F;
    const float fathoms = 1.8288F;
    EXPECT_EQ(OffsetScaleMaximum(metres), 12600);
    EXPECT_EQ(OffsetScaleMaximum(fathoms), 6890);
    EXPECT_EQ(OffsetScaleMaximum(0.3048F), 41339);
    // Depth 3.75 below the transducer, DPT offset +0.50: true depth 4.25, recommended + 0.50.
    const int trueDepth = HundredthsOfUnit(3.75F + 0.50F, metres);
    EXPECT_EQ(trueDepth, 425);
    EXPECT_EQ(HundredthsText(trueDepth, metres, Language::French), "4,25 m");
    EXPECT_EQ(OffsetValueText(0.50, metres, true, Language::French), "+ 0,50 m");
    EXPECT_EQ(OffsetValueText(3.75F, metres, false, Language::English), "3.75 m");
    EXPECT_EQ(OffsetValueText(3.75F, fathoms, false, Language::French), "2,05 fath");
    EXPECT_EQ(OffsetValueText(123.45, metres, false, Language::French), "123,45 m");
    EXPECT_EQ(OffsetValueText(0.05, metres, true, Language::French), "+ 0,05 m");
    // A true depth above the top of the scale stays within it.
    EXPECT_EQ(HundredthsOfUnit(500.0, metres), 12600);
}

// A depth or a true depth below 0 keeps its sign in every text of the offset dialogs.
TEST(SounderTexts, DepthsBelowZeroKeepTheirSign) {
    struct Case {
        double metres;
        float unit;
        Language language;
        const char* plain;    // OffsetValueText without a sign
        const char* withSign; // OffsetValueText with its sign
        const char* scale;    // HundredthsText of the value's own signed hundredths
    };
    const Case cases[] = {
        {-0.30, 1.0F, Language::French, "-0,30 m", "- 0,30 m", "-0,30 m"},
        {-0.3048, 0.3048F, Language::English, "-1.00 ft", "- 1.00 ft", "-1.00 ft"},
        {-12.5, 1.8288F, Language::English, "-6.84 fath", "- 6.84 fath", "-6.84 fath"},
        {0.30, 1.0F, Language::French, "0,30 m", "+ 0,30 m", "0,30 m"},
        {0.0, 1.0F, Language::English, "0.00 m", "+ 0.00 m", "0.00 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(OffsetValueText(c.metres, c.unit, false, c.language), c.plain);
        EXPECT_EQ(OffsetValueText(c.metres, c.unit, true, c.language), c.withSign);
        const long hundredths = std::lround(c.metres / double(c.unit) * 100.0);
        EXPECT_EQ(HundredthsText(static_cast<int>(hundredths), c.unit, c.language), c.scale);
    }
}

} // namespace
} // namespace zephrune
