#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading the NMEA 0183 sentences of an echo sounder: DBT (depth below transducer), DPT (depth),
// MTW (water temperature), VHW (heading and speed through water) and TXT (text message).
//
// A sentence is "$", a five-character address (two talker characters, not looked at, and the
// three-letter type, upper case as written), fields separated by ",", then "*" and two hexadecimal
// checksum characters (either case), ended by CR, LF or the next "$". The checksum is the XOR of
// every byte between "$" and "*" (NMEA 0183, section 5.2.1; e.g. "$SDDBT,12.3,f,3.7,M,2.0,F*30").
// A sentence is malformed, and changes nothing, when its checksum is missing or wrong, its address
// is not five characters with the type as written, or it has no field after the address. Every
// other type is skipped.
namespace zephrune {

// The sentence types the reader knows. The first kNmeaStatusSentences are those whose arrival a
// read reports (NmeaRead::seen), in this order; TXT carries the sounder's messages; Other is every
// type the reader skips.
enum class NmeaSentence { Dbt, Dpt, Mtw, Vhw, Txt, Other };
inline constexpr std::size_t kNmeaStatusSentences = 4;

// The three-letter type of a sentence as written in its address ("DBT", "DPT", "MTW", "VHW",
// "TXT"); empty for Other.
std::string_view NmeaSentenceType(NmeaSentence sentence);

// Longest sentence kept, from "$" to the last checksum character. The standard allows 82 bytes
// with CR LF; a run longer than this without an end is dropped, never kept growing.
inline constexpr std::size_t kNmeaMaxSentence = 120;

// The eleven value texts of one read, as received (trimmed); an empty text means no value. A
// field that is not a decimal number (optional sign, digits, optional point and decimals) is no
// value.
struct NmeaFieldTexts {
    std::string dbtFeet;
    std::string dbtMetres;
    std::string dbtFathoms;
    std::string dptDepth;    // depth below the transducer, metres
    std::string dptOffset;   // transducer offset, metres: + to the water line, - to the keel
    std::string dptMaxRange; // metres
    std::string waterTemperature;
    std::string trueHeading;     // degrees
    std::string magneticHeading; // degrees
    std::string speedKnots;
    std::string speedKmh;

    bool operator==(const NmeaFieldTexts&) const = default;
};

// What one read gave. Within a read each value text holds the first non-empty value that a
// well-formed sentence of its type carried; a later sentence of the type whose unit letter is
// wrong empties it ("f", "M", "F" for DBT; "C" for MTW; "T", "M", "N", "K" for VHW).
struct NmeaRead {
    NmeaFieldTexts fields;
    // The last sentence of the type in this read was well formed (the status labels): a
    // malformed one after a good one clears it, a good one after a malformed one sets it.
    bool dbtSeen = false;
    bool dptSeen = false;
    bool mtwSeen = false;
    bool vhwSeen = false;
    // The flag of `sentence` among the four above; false for TXT and Other.
    bool seen(NmeaSentence sentence) const;
    // TXT messages, "identifier : message" (an empty identifier is four blanks), in order.
    std::vector<std::string> messages;
    int sentences = 0; // sentences cut out, of any type
    int malformed = 0; // of those, refused (checksum, address, no field, too long)
};

// The XOR checksum check of one sentence from its "$" to its two checksum characters. False when
// the "*" or a checksum character is missing, or the value differs.
bool NmeaChecksumMatches(std::string_view sentence);

// Cuts received text into sentences across reads: a sentence cut by the moment of reading is kept
// (at most kNmeaMaxSentence bytes) and finished by the next read. Text before the first "$" of a
// read with no kept tail is the end of a sentence begun before listening and is skipped.
class NmeaReader {
public:
    // `withMessages`: parse TXT sentences too (the display); the one-shot reader skips them.
    explicit NmeaReader(bool withMessages = true) : m_withMessages(withMessages) {}

    NmeaRead read(std::string_view received);
    // Forgets the kept tail (the port was closed or changed).
    void reset() { m_tail.clear(); }
    const std::string& tail() const { return m_tail; }

private:
    bool m_withMessages;
    std::string m_tail;
};

// Parses one whole sentence (from "$" to the end of its checksum, no line end) into `into`, as
// NmeaReader does for each sentence it cuts.
void ParseNmeaSentence(std::string_view sentence, bool withMessages, NmeaRead& into);

// The whole text as a decimal number: optional sign, digits, optional point and decimals, at least
// one digit, nothing else. Anything else is no number.
std::optional<double> NmeaNumber(std::string_view text);

// Deepest depth published, metres (the deepest ocean is under 11 km).
inline constexpr float kSounderMaxDepth = 11000.0F;

// The depth below the transducer of one read, metres: the first non-empty of the DPT depth, the
// DBT metres, the DBT feet × 0.3048 and the DBT fathoms × 1.8288. Nothing when all four are empty,
// or when that first one is not above 0 or is above kSounderMaxDepth (the sounder lost the bottom,
// or a garbled line): a later, less precise unit of the same reading is not used instead.
std::optional<float> SounderDepthOf(const NmeaFieldTexts& fields);

// The DPT transducer offset of one read, metres; nothing when the text is empty.
std::optional<float> SounderDptOffsetOf(const NmeaFieldTexts& fields);

} // namespace zephrune
