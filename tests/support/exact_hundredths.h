#pragma once

// An independent reading of a height's hundredths, for tests of the height texts: the exact
// decimal expansion of the float, rounded half to even on its digits, with no binary arithmetic
// of the program's.
#include <cmath>
#include <cstdio>
#include <string>

namespace zephrune::testing {

// The hundredths of |value| (below 1e15): glibc's printf writes every decimal of a binary
// fraction exactly, and a float above 1e-12 has fewer than 60 of them, so the 60 decimals written
// hold all that decides. Above ...5 rounds up, below down, exactly ...5 to the even hundredth.
inline long exactHundredths(float value) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.60f", std::fabs(static_cast<double>(value)));
    const std::string digits = buffer;
    const std::size_t point = digits.find('.');
    const long hundredths = std::stol(digits.substr(0, point) + digits.substr(point + 1, 2));
    const std::string rest = digits.substr(point + 3);
    const bool aboveHalf =
        rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool half = rest[0] == '5' && !aboveHalf;
    return hundredths + ((aboveHalf || (half && hundredths % 2 == 1)) ? 1 : 0);
}

} // namespace zephrune::testing
