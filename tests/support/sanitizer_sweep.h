#pragma once

// Whether the tests run under the sanitizers, how much of a long sweep they cover there, and how
// long the program may take there.
//
// What the sanitizers look for in a sweep (a bad read, an overflow, a leak) shows on any part of
// it, while a sweep runs some thirty times slower under them: there a sweep over ports, days or
// years takes every kth element of its domain, the first and the last always included, so that
// each kind of element (a database, a method, the ends of a range) is still met; a sweep over the
// calendar's days takes the first and last day of every month and every 41st day
// (support/civil_calendar.h). The ordinary build covers the whole domain. This is the one switch
// every sweep asks.
//
// The build defines ZEPHRUNE_UNDER_SANITIZERS when its flags turn a sanitizer on (the `sanitize`
// preset); g++ and clang also say so for the address sanitizer.
#if !defined(ZEPHRUNE_UNDER_SANITIZERS) && defined(__SANITIZE_ADDRESS__)
#define ZEPHRUNE_UNDER_SANITIZERS 1
#endif
#if !defined(ZEPHRUNE_UNDER_SANITIZERS) && defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPHRUNE_UNDER_SANITIZERS 1
#endif
#endif

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace zephrune::testing {

#ifdef ZEPHRUNE_UNDER_SANITIZERS
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif

// How many times slower the sanitizers run the program: some thirty.
inline constexpr int kSanitizerSlowdown = 30;

// The bound on a time the program takes (its end after a request, whether in the test's process or
// as a program of its own), given as `ordinaryMs` milliseconds for the ordinary build: the same
// there, kSanitizerSlowdown times as long under the sanitizers. The one rule of every such bound.
constexpr int programTimeBoundMs(int ordinaryMs) {
    return kUnderSanitizers ? ordinaryMs * kSanitizerSlowdown : ordinaryMs;
}

// The program ends within 2 s of a request (Quit, the close box, a system's request), whether in
// the test's process or as a program of its own.
inline constexpr int kEndBoundMs = programTimeBoundMs(2000);

// The step of a sweep: 1 in the ordinary build, `sanitizerStride` under the sanitizers.
constexpr int sweepStride(int sanitizerStride) {
    return kUnderSanitizers ? sanitizerStride : 1;
}

// Whether element `index` (0 .. count - 1) of a sweep is covered: every one in the ordinary
// build; under the sanitizers every `sanitizerStride`th from the first, and the last.
constexpr bool inSweep(int index, int count, int sanitizerStride) {
    return index % sweepStride(sanitizerStride) == 0 || index == count - 1;
}

// Whether the whole domain of a table of tests is asked for under the sanitizers too: the
// environment variable ZEPHRUNE_WHOLE_SWEEPS set to 1 (`ctest --preset sanitize-whole-ends`), for a
// machine with the time to spare. A table whose cases are tests of their own reads it, so that a
// test's time stays one case's time whichever part of the table runs.
inline bool wholeSweepsAsked() {
    const char* asked = std::getenv("ZEPHRUNE_WHOLE_SWEEPS");
    return asked != nullptr && std::strcmp(asked, "1") == 0;
}

// inSweep, or every element when the whole domain is asked for.
inline bool inSweepOrWhole(int index, int count, int sanitizerStride) {
    return wholeSweepsAsked() || inSweep(index, count, sanitizerStride);
}

// Whether the case of a table at the places `placeSum` (the sum of its places in each of the
// table's lists, a place and an end, a language, a reading and an end) is covered: every case in
// the ordinary build or when the whole domain is asked for; under the sanitizers every
// `sanitizerStride`th, turned by one at each place, so that every element of every list is still
// met.
inline bool turnedCaseInSweepOrWhole(std::size_t placeSum, int sanitizerStride) {
    return wholeSweepsAsked() ||
           placeSum % static_cast<std::size_t>(sweepStride(sanitizerStride)) == 0;
}

} // namespace zephrune::testing
