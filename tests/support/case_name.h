#pragma once

// The test name of a case of a table, from the text that says what the case is.
#include <algorithm>
#include <cctype>
#include <string>

namespace zephrune::testing {

// `text` with every character but ASCII letters, digits and '_' dropped: "another port, then the
// sill window activated" gives "anotherportthenthesillwindowactivated".
inline std::string caseName(std::string text) {
    text.erase(std::remove_if(
                   text.begin(), text.end(),
                   [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '_'; }),
               text.end());
    return text;
}

} // namespace zephrune::testing
