#include "engine/numeric.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace zephrune {

double roundHalfEven(double x) {
    // Every double of magnitude 2^52 or more is a whole number; below it the floor is the
    // truncation (which no rounding mode changes), less one for a negative fraction, and the
    // fraction x - floor is exact wherever it is near a half.
    constexpr double kAllWhole = 4503599627370496.0; // 2^52
    if (!(std::fabs(x) < kAllWhole) || x == 0.0) {
        return x; // NaN, infinities, large whole numbers and both zeros as they are
    }
    const auto truncated = static_cast<std::int64_t>(x);
    const std::int64_t below = truncated - (static_cast<double>(truncated) > x ? 1 : 0);
    const auto lower = static_cast<double>(below);
    const double diff = x - lower;
    if (diff < 0.5) {
        return lower;
    }
    if (diff > 0.5) {
        return lower + 1.0;
    }
    return below % 2 == 0 ? lower : lower + 1.0;
}

double roundHalfEven(double x, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return roundHalfEven(x * scale) / scale;
}

double basicInt(double x) {
    return std::floor(x);
}

double basicFix(double x) {
    return std::trunc(x);
}

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

double readRadix(std::string_view text, std::size_t pos, int radix) {
    double value = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (isBlank(c)) {
            continue;
        }
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (radix == 16 && std::isxdigit(static_cast<unsigned char>(c))) {
            digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        }
        if (digit < 0 || digit >= radix) {
            break;
        }
        value = value * radix + digit;
    }
    return value;
}

} // namespace

double basicVal(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) {
        ++pos;
    }
    if (pos + 1 < text.size() && text[pos] == '&') {
        const char kind =
            static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos + 1])));
        if (kind == 'H') {
            return readRadix(text, pos + 2, 16);
        }
        if (kind == 'O') {
            return readRadix(text, pos + 2, 8);
        }
    }
    // Collect the characters that form the number, skipping blanks inside it (stored texts such
    // as "1 234" read as 1234), then let strtod read the collected text.
    std::string number;
    bool seenDigit = false;
    bool seenPoint = false;
    bool seenExponent = false;
    bool exponentDigits = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (isBlank(c)) {
            continue;
        }
        if (c >= '0' && c <= '9') {
            number += c;
            if (seenExponent) {
                exponentDigits = true;
            } else {
                seenDigit = true;
            }
        } else if ((c == '+' || c == '-') &&
                   (number.empty() || (seenExponent && (number.back() == 'e')))) {
            number += c;
        } else if (c == '.' && !seenPoint && !seenExponent) {
            number += c;
            seenPoint = true;
        } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && seenDigit && !seenExponent) {
            number += 'e';
            seenExponent = true;
        } else {
            break;
        }
    }
    if (!seenDigit) {
        return 0.0;
    }
    if (seenExponent && !exponentDigits) {
        // "12e" or "12e-": the exponent never started.
        while (!number.empty() &&
               (number.back() == 'e' || number.back() == '+' || number.back() == '-')) {
            number.pop_back();
        }
    }
    // from_chars, unlike strtod, reads a point whatever the C locale the program runs under (a
    // French locale would stop strtod at the point).
    double value = 0.0;
    const char* first = number.data();
    if (*first == '+') {
        ++first;
    }
    const auto [end, error] = std::from_chars(first, number.data() + number.size(), value);
    static_cast<void>(end);
    if (error == std::errc::result_out_of_range) {
        // As strtod: an overflow is +-HUGE_VAL, an underflow 0.
        const bool negative = number.front() == '-';
        const std::size_t exponent = number.find('e');
        const bool underflow = exponent != std::string::npos && exponent + 1 < number.size() &&
                               number[exponent + 1] == '-';
        if (underflow) {
            return negative ? -0.0 : 0.0;
        }
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

} // namespace zephrune
