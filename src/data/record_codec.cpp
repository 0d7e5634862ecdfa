/*
 * Reads and writes single elements of record fields held in a byte string, placed by a FieldSpec's
 * offset, width and count. Each public function asserts its field kind, turns the element number
 * into a byte position with elementPosition, then goes through the little-endian helpers. Integers
 * are sign-extended from 2 or 4 bytes, and reals are rebuilt from their bit patterns. Texts pass
 * between UTF-8 and Windows-1252: trimmed on read, cut or blank-padded on write. Bounds are
 * checked only by assert, so callers must pass records of their layout's full size.
 */
#include "data/record_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/win1252.h"

namespace zephrune::codec {

namespace {

// The byte position of one element, after checking that it lies inside the field and the record.
std::size_t elementPosition(std::size_t recordSize, const FieldSpec& field, int element) {
    // The element must lie within the field's count.
    assert(element >= 0 && element < field.count);
    // The field must end inside the record; recordSize is used only here.
    assert(field.offset >= 0 && static_cast<std::size_t>(field.end()) <= recordSize);
    (void)recordSize;
    // Margins (offset 20, width 4), element 2: 20 + 2 × 4 = 28.
    return static_cast<std::size_t>(field.offset + element * field.width);
}

std::uint64_t readLittleEndian(std::string_view bytes, std::size_t position, int width) {
    std::uint64_t value = 0;
    // Reads from the highest byte down, so the first byte lands lowest: bytes 34 12 at width 2
    // give 0x1234.
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[position + i]);
    }
    return value;
}

void writeLittleEndian(std::string& bytes, std::size_t position, int width, std::uint64_t value) {
    // Lowest byte first; bits above width × 8 are dropped, so -1 at width 2 becomes FF FF.
    for (int i = 0; i < width; ++i) {
        bytes[position + i] = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
}

} // namespace

std::int64_t readInteger(std::string_view bytes, const FieldSpec& field, int element) {
    assert(field.kind == FieldKind::I16 || field.kind == FieldKind::I32 ||
           field.kind == FieldKind::Bool);
    const std::size_t position = elementPosition(bytes.size(), field, element);
    const std::uint64_t raw = readLittleEndian(bytes, position, field.width);
    // The cast sign-extends: raw 0xFFFF reads as -1, the stored form of a Boolean true.
    if (field.width == 2) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(raw));
    }
    // Any other width is 4 for these kinds; isPackedLayout holds Bool and I16 to width 2.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
}

void writeInteger(std::string& bytes, const FieldSpec& field, int element, std::int64_t value) {
    assert(field.kind == FieldKind::I16 || field.kind == FieldKind::I32 ||
           field.kind == FieldKind::Bool);
    assert(field.width == 2 ? (value >= INT16_MIN && value <= INT16_MAX)
                            : (value >= INT32_MIN && value <= INT32_MAX));
    const std::size_t position = elementPosition(bytes.size(), field, element);
    writeLittleEndian(bytes, position, field.width, static_cast<std::uint64_t>(value));
}

double readReal(std::string_view bytes, const FieldSpec& field, int element) {
    assert(field.kind == FieldKind::F32 || field.kind == FieldKind::F64);
    const std::size_t position = elementPosition(bytes.size(), field, element);
    const std::uint64_t raw = readLittleEndian(bytes, position, field.width);
    // A single widens to double exactly, so f32 gets back the stored float.
    if (field.kind == FieldKind::F32) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(raw));
    }
    return std::bit_cast<double>(raw);
}

void writeReal(std::string& bytes, const FieldSpec& field, int element, double value) {
    assert(field.kind == FieldKind::F32 || field.kind == FieldKind::F64);
    const std::size_t position = elementPosition(bytes.size(), field, element);
    if (field.kind == FieldKind::F32) {
        // The narrowing to float may round the value.
        writeLittleEndian(bytes, position, 4,
                          std::bit_cast<std::uint32_t>(static_cast<float>(value)));
    } else {
        writeLittleEndian(bytes, position, 8, std::bit_cast<std::uint64_t>(value));
    }
}

std::string readText(std::string_view bytes, const FieldSpec& field) {
    assert(field.kind == FieldKind::Text);
    const std::size_t position = elementPosition(bytes.size(), field, 0);
    std::string_view text = bytes.substr(position, static_cast<std::size_t>(field.width));
    // An all-zero, never-written field trims to empty.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) {
        text.remove_suffix(1);
    }
    return win1252ToUtf8(text);
}

bool writeText(std::string& bytes, const FieldSpec& field, std::string_view utf8) {
    assert(field.kind == FieldKind::Text);
    const std::size_t position = elementPosition(bytes.size(), field, 0);
    std::string encoded;
    bool complete = true;
    if (auto direct = utf8ToWin1252(utf8)) {
        encoded = std::move(*direct);
    } else {
        // Character by character, so that one character the encoding lacks costs one '?' only.
        complete = false;
        std::size_t i = 0;
        while (i < utf8.size()) {
            std::size_t length = 1;
            const auto lead = static_cast<unsigned char>(utf8[i]);
            // Guesses the sequence length from the lead byte, so each character is converted
            // alone. Any byte below 0xC0, including a stray continuation byte, counts as 1.
            if (lead >= 0xF0) {
                length = 4;
            } else if (lead >= 0xE0) {
                length = 3;
            } else if (lead >= 0xC0) {
                length = 2;
            }
            // A sequence cut short by the end of the input keeps only the bytes that remain.
            length = std::min(length, utf8.size() - i);
            auto one = utf8ToWin1252(utf8.substr(i, length));
            encoded += one ? *one : std::string("?");
            i += length;
        }
    }
    const auto width = static_cast<std::size_t>(field.width);
    // Windows-1252 has one byte per character, so the cut never splits a character.
    if (encoded.size() > width) {
        encoded.resize(width);
    }
    // "Anglais" in the 8-byte LanguageCode field becomes "Anglais " with one trailing blank.
    encoded.resize(width, ' ');
    std::memcpy(bytes.data() + position, encoded.data(), width);
    return complete;
}

std::string readBytes(std::string_view bytes, const FieldSpec& field) {
    assert(field.kind == FieldKind::Bytes);
    const std::size_t position = elementPosition(bytes.size(), field, 0);
    // Returned as stored, with nothing trimmed.
    return std::string(bytes.substr(position, static_cast<std::size_t>(field.width)));
}

void writeBytes(std::string& bytes, const FieldSpec& field, std::string_view raw) {
    assert(field.kind == FieldKind::Bytes);
    assert(raw.size() == static_cast<std::size_t>(field.width));
    const std::size_t position = elementPosition(bytes.size(), field, 0);
    std::memcpy(bytes.data() + position, raw.data(), raw.size());
}

} // namespace zephrune::codec
