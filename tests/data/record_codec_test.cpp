/*
 * Tests the record codec on golden byte images built field by field with ByteWriter: each image is
 * decoded, each field is checked, and the decoded record is encoded back to exactly the same
 * bytes. Text fields are written as raw Windows-1252 bytes and read back as UTF-8, so every round
 * trip also checks the character conversion. MixedLayout drives the generic Record template over
 * every field kind at its extreme values. The last tests cover how text is cut, padded and
 * refused, and how the port encoders refuse names they cannot store.
 */
#include "data/record_codec.h"

#include <cmath>

#include <gtest/gtest.h>

#include "byte_writer.h"
#include "data/port_records.h"

namespace zephrune {
namespace {

using test::ByteWriter;

// "Base de donnée personelle" in Windows-1252 (é = 0xE9).
constexpr std::string_view kOwnDbRaw = "Base de donn\xE9"
                                       "e personelle";
// What the decoder must yield for kOwnDbRaw; encoding it must give back the single byte 0xE9.
constexpr std::string_view kOwnDbUtf8 = "Base de donnée personelle";

TEST(RecordCodecTest, PortListRecordGoldenBytes) {
    ByteWriter w;
    w.text("Saint-Malo", 90).f32(48.64f).f32(2.0167f).text(kOwnDbRaw, 29).i16(2).i16(0);
    w.text("Brest", 90).f32(3.5f).f32(0.0f).text("Zephrune", 29).i16(-1);
    // 260 is 131 bytes for the first group (90+4+4+29+2+2) plus 129 for the second (90+4+4+29+2),
    // so a wrong width in the writer fails here before the decoder runs.
    ASSERT_EQ(w.size(), 260u);

    const PortListRecord decoded = decodePortListRecord(w.bytes());
    EXPECT_EQ(decoded.portName, "Saint-Malo");
    EXPECT_EQ(decoded.latitude, 48.64f);
    EXPECT_EQ(decoded.longitude, 2.0167f);
    EXPECT_EQ(decoded.databaseName, kOwnDbUtf8);
    EXPECT_EQ(decoded.recordKind, 2);
    EXPECT_EQ(decoded.referencePortName, "Brest");
    EXPECT_EQ(decoded.sillHeight, 3.5f);
    EXPECT_EQ(decoded.sillResultStyle, 0.0f);
    EXPECT_EQ(decoded.referenceDatabaseName, "Zephrune");
    EXPECT_EQ(decoded.reliability, -1);

    // Re-encoding must reproduce every byte, including the raw 0xE9 and the blank padding of the
    // text fields.
    auto encoded = encodePortListRecord(decoded);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(*encoded, w.bytes());
}

TEST(RecordCodecTest, MainPortRecordGoldenBytes) {
    ByteWriter w;
    w.text("Zephrune", 29).f32(0.0f).f32(1.0f).f32(-3.5f);
    w.f32(650.25f); // Z0
    // Pair i has amplitude 1.5·(i+1) and phase 3·i, so pair 38 holds 58.5 and 114, and pair 115
    // has phase 345.
    for (int i = 0; i < 116; ++i) {
        w.f32(1.5f * static_cast<float>(i + 1)).f32(3.0f * static_cast<float>(i));
    }
    w.text("Brest", 90).f32(4.495f).f32(48.383f).i16(2);
    // 29 + 3·4 + 4 (Z0) = 45, plus 116 pairs of 8 bytes = 973, plus 90 + 4 + 4 + 2 = 1073.
    ASSERT_EQ(w.size(), 1073u);

    const MainPortRecord decoded = decodeMainPortRecord(w.bytes());
    EXPECT_EQ(decoded.databaseName, "Zephrune");
    EXPECT_EQ(decoded.constituentZone, 0.0f);
    EXPECT_EQ(decoded.displayZone, 1.0f);
    EXPECT_EQ(decoded.standardZone, -3.5f);
    EXPECT_EQ(decoded.constituents.z0, 650.25f);
    EXPECT_EQ(decoded.constituents.pairs[0].amplitude, 1.5f);
    EXPECT_EQ(decoded.constituents.pairs[38].amplitude, 58.5f); // M2, pair 38
    EXPECT_EQ(decoded.constituents.pairs[38].phase, 114.0f);
    EXPECT_EQ(decoded.constituents.pairs[115].phase, 345.0f);
    EXPECT_EQ(decoded.portName, "Brest");
    EXPECT_EQ(decoded.longitude, 4.495f);
    EXPECT_EQ(decoded.latitude, 48.383f);
    EXPECT_EQ(decoded.reliability, 2);

    auto encoded = encodeMainPortRecord(decoded);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(*encoded, w.bytes());
}

// The head shared by both subordinate layouts: 4+4+90+4+4+29+29+90 = 254 bytes. Six foreign floats
// make 278 and eight French floats make 286.
ByteWriter subordinateHead() {
    ByteWriter w;
    w.f32(1.9f).f32(49.65f).text("Cherbourg", 90).f32(1.0f).f32(2.0f);
    w.text(kOwnDbRaw, 29).text("Wxtide32", 29).text("Barfleur", 90);
    return w;
}

TEST(RecordCodecTest, ForeignSubordinateRecordGoldenBytes) {
    ByteWriter w = subordinateHead();
    w.f32(-12.0f).f32(0.25f).f32(1.1f).f32(15.0f).f32(-0.3f).f32(0.9f);
    ASSERT_EQ(w.size(), 278u);

    const SubordinatePortRecord decoded = decodeForeignRecord(w.bytes());
    EXPECT_EQ(decoded.longitude, 1.9f);
    EXPECT_EQ(decoded.latitude, 49.65f);
    EXPECT_EQ(decoded.referencePortName, "Cherbourg");
    EXPECT_EQ(decoded.standardZone, 1.0f);
    EXPECT_EQ(decoded.displayZone, 2.0f);
    EXPECT_EQ(decoded.databaseName, kOwnDbUtf8);
    EXPECT_EQ(decoded.referenceDatabaseName, "Wxtide32");
    EXPECT_EQ(decoded.portName, "Barfleur");
    EXPECT_EQ(decoded.foreign, (ForeignCorrectionSet{-12.0f, 0.25f, 1.1f, 15.0f, -0.3f, 0.9f}));
    // Decoding one subordinate kind leaves the other kind's correction set default-constructed.
    EXPECT_EQ(decoded.french, FrenchCorrectionSet{});

    auto encoded = encodeForeignRecord(decoded);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(*encoded, w.bytes());
}

TEST(RecordCodecTest, FrenchSubordinateRecordGoldenBytes) {
    ByteWriter w = subordinateHead();
    for (int i = 0; i < 8; ++i) {
        w.f32(0.125f * static_cast<float>(i + 1));
    }
    ASSERT_EQ(w.size(), 286u);

    const SubordinatePortRecord decoded = decodeFrenchRecord(w.bytes());
    EXPECT_EQ(decoded.portName, "Barfleur");
    EXPECT_EQ(decoded.french,
              (FrenchCorrectionSet{0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f}));
    EXPECT_EQ(decoded.foreign, ForeignCorrectionSet{});

    auto encoded = encodeFrenchRecord(decoded);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(*encoded, w.bytes());
}

TEST(RecordCodecTest, TideGaugeFolderAndLanguageGoldenBytes) {
    ByteWriter folder;
    folder.text("/home/marin", 255)
        .text("/home/marin/Mar\xE9"
              "es",
              255)
        .text("Port-Tudy", 90);
    // Two 255-byte paths and a 90-byte station name make 600.
    ASSERT_EQ(folder.size(), 600u);
    using G = TideGaugeFolderLayout::Field;
    Record<TideGaugeFolderLayout> built;
    EXPECT_TRUE(built.setText(G::Drive, "/home/marin"));
    // The UTF-8 "é" must be stored as the same raw 0xE9 byte that the image above holds.
    EXPECT_TRUE(built.setText(G::Path, "/home/marin/Marées"));
    EXPECT_TRUE(built.setText(G::CurrentStation, "Port-Tudy"));
    EXPECT_EQ(built.bytes(), folder.bytes());
    EXPECT_EQ(built.text(G::Path), "/home/marin/Marées");

    Record<LanguageLayout> language;
    language.setText(LanguageLayout::Field::LanguageCode, "Anglais ");
    // The whole record equals these eight bytes, and the trailing blank is stored as given.
    EXPECT_EQ(language.bytes(), "Anglais ");
}

// A layout of every numeric kind, to check the reader and writer at their edges.
struct MixedLayout {
    static constexpr std::string_view kName = "Mixed";
    static constexpr int kSize = 2 + 4 + 4 + 8 + 4 + 5 + 3;
    enum class Field { Small, Large, Single, Double, Flags, Word, Spare };
    // Flags holds two 2-byte booleans at offsets 18 to 21, so Word starts at 22 and Spare ends at
    // kSize, 30.
    static constexpr std::array<FieldSpec, 7> kFields = {{
        {"Small", 0, 2, FieldKind::I16},
        {"Large", 2, 4, FieldKind::I32},
        {"Single", 6, 4, FieldKind::F32},
        {"Double", 10, 8, FieldKind::F64},
        {"Flags", 18, 2, FieldKind::Bool, 2},
        {"Word", 22, 5, FieldKind::Text},
        {"Spare", 27, 3, FieldKind::Bytes},
    }};
};
// A layout whose offsets and widths do not satisfy isPackedLayout for kSize fails to compile.
static_assert(isPackedLayout(MixedLayout::kFields, MixedLayout::kSize));

TEST(RecordCodecTest, EveryKindAtItsEdges) {
    using F = MixedLayout::Field;
    ByteWriter w;
    // The two Flags elements are written as -1 and 1, and both must read true; byte 0x80 is the
    // Windows-1252 euro sign.
    w.i16(-32768).i32(-240015).f32(-0.0f).f64(2451545.0).i16(-1).i16(1).text("\x80uro", 5);
    w.fill('\x7F', 3);
    auto record = Record<MixedLayout>::fromBytes(w.bytes());
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(record->i16(F::Small), -32768);
    EXPECT_EQ(record->i32(F::Large), -240015);
    // -0.0f compares equal to 0.0f, so only signbit shows that the sign survived.
    EXPECT_TRUE(std::signbit(record->f32(F::Single)));
    EXPECT_EQ(record->f64(F::Double), 2451545.0);
    EXPECT_TRUE(record->boolean(F::Flags, 0));
    EXPECT_TRUE(record->boolean(F::Flags, 1)); // any non-zero value is true
    EXPECT_EQ(record->text(F::Word), "€uro");
    EXPECT_EQ(record->raw(F::Spare), "\x7F\x7F\x7F");

    Record<MixedLayout> built;
    built.setI16(F::Small, -32768);
    built.setI32(F::Large, -240015);
    built.setF32(F::Single, -0.0f);
    built.setF64(F::Double, 2451545.0);
    built.setBoolean(F::Flags, true, 0);
    built.setBoolean(F::Flags, true, 1);
    EXPECT_TRUE(built.setText(F::Word, "€uro"));
    built.setRaw(F::Spare, "\x7F\x7F\x7F");
    std::string expected = w.bytes();
    // Bytes 20 and 21 are the second Flags element (18 + 2), written as 01 00 in the image but as
    // FF FF by setBoolean.
    expected[20] = '\xFF'; // true is written as -1
    expected[21] = '\xFF';
    EXPECT_EQ(built.bytes(), expected);

    // 29 bytes, one short of kSize, is refused rather than read.
    EXPECT_EQ(Record<MixedLayout>::fromBytes(std::string(29, '\0')).error(),
              ErrorCode::FileDamaged);
}

TEST(RecordCodecTest, TextIsCutPaddedAndRefusesWhatItCannotHold) {
    using F = MixedLayout::Field;
    Record<MixedLayout> record;
    // Cutting to the 5-byte width is not a refusal: setText still returns true.
    EXPECT_TRUE(record.setText(F::Word, "abcdefgh"));
    EXPECT_EQ(record.text(F::Word), "abcde");
    EXPECT_TRUE(record.setText(F::Word, "ab"));
    EXPECT_EQ(record.bytes().substr(22, 5), "ab   ");
    // The character is refused with false, but the field is still written, with '?' in its place
    // and blank padding.
    EXPECT_FALSE(record.setText(F::Word, "a\u0416b")); // Cyrillic Zhe
    EXPECT_EQ(record.bytes().substr(22, 5), "a?b  ");
    // A never-written text field (zero bytes) reads as empty; leading blanks are kept.
    EXPECT_EQ(Record<MixedLayout>().text(F::Word), "");
    record.setText(F::Word, " x");
    // Only trailing padding is stripped when reading.
    EXPECT_EQ(record.text(F::Word), " x");
}

TEST(RecordCodecTest, PortEncodersRefuseNamesThatWouldNotRoundTrip) {
    PortListRecord record;
    record.portName = std::string(91, 'A');
    // 91 bytes is one more than the 90-byte PortName field; unlike setText, the encoder refuses
    // and names the field instead of cutting.
    EXPECT_EQ(encodePortListRecord(record).error(), ErrorCode::BadValue);
    EXPECT_EQ(encodePortListRecord(record).detail(), "PortName");
    record.portName = "Мурманск";
    EXPECT_EQ(encodePortListRecord(record).error(), ErrorCode::BadValue);
    record.portName = std::string(90, 'A');
    // Exactly the field width is accepted.
    EXPECT_TRUE(encodePortListRecord(record).ok());
}

} // namespace
} // namespace zephrune
