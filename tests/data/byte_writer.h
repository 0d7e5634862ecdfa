#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

// Builds record bytes by hand for golden tests, independently of the record codec: little-endian
// numbers and blank-padded text given as raw Windows-1252 bytes.
namespace zephrune::test {

class ByteWriter {
public:
    ByteWriter& i16(std::int16_t value) { return le(static_cast<std::uint16_t>(value), 2); }
    ByteWriter& i32(std::int32_t value) { return le(static_cast<std::uint32_t>(value), 4); }
    ByteWriter& f32(float value) { return le(std::bit_cast<std::uint32_t>(value), 4); }
    ByteWriter& f64(double value) { return le(std::bit_cast<std::uint64_t>(value), 8); }
    // `raw` must not be longer than `width`; blanks fill the rest.
    ByteWriter& text(std::string_view raw, std::size_t width) {
        m_bytes.append(raw);
        m_bytes.append(width - raw.size(), ' ');
        return *this;
    }
    ByteWriter& fill(char byte, std::size_t count) {
        m_bytes.append(count, byte);
        return *this;
    }
    const std::string& bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }

private:
    ByteWriter& le(std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) {
            m_bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
        return *this;
    }

    std::string m_bytes;
};

} // namespace zephrune::test
