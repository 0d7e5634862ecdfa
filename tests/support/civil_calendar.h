#pragma once

// A civil calendar of the tests' own, written from the calendar rules and not from the program's
// conversion: the Gregorian calendar from 15 October 1582 (Julian day number 2299161) on, the
// Julian calendar before it, back to 1 January 4700 BC. Day counts follow H. Hinnant,
// "chrono-Compatible Low-Level Date Algorithms" (days from and to a 1 March epoch, in eras of
// 400 Gregorian or 4 Julian years); the weekdays count from Thursday 1 January 1970, Julian day
// number 2440588. The names and the layout of a date text are written out here as the program
// shows them: "lundi, 5 mars 2007" / "Monday March, 5 2007", years before AD 1 as
// "44 av. J.C." / "44 B.C.".
#include "engine/language.h"
#include "support/sanitizer_sweep.h"

#include <array>
#include <string>

namespace zephrune::testing {

struct CivilDate {
    int year = 2000; // astronomical numbering: 0 is 1 BC
    int month = 1;   // 1..12
    int day = 1;
    int weekday = 0; // 0 Sunday .. 6 Saturday
    bool operator==(const CivilDate&) const = default;
};

// The first Gregorian day, 15 October 1582.
inline constexpr long kFirstGregorianDayNumber = 2299161;
// Julian day numbers of 1 March of year 0 in each calendar.
inline constexpr long kGregorianMarchEpoch = 1721120;
inline constexpr long kJulianMarchEpoch = 1721118;

inline long floorDivide(long a, long b) {
    return (a >= 0 ? a : a - (b - 1)) / b;
}

// The date of a Julian day number (the noon of the date).
inline CivilDate civilDateOfDayNumber(long dayNumber) {
    const bool gregorian = dayNumber >= kFirstGregorianDayNumber;
    const long z = dayNumber - (gregorian ? kGregorianMarchEpoch : kJulianMarchEpoch);
    const long eraDays = gregorian ? 146097 : 1461;
    const long era = floorDivide(z, eraDays);
    const long doe = z - era * eraDays; // day of the era
    const long yoe = gregorian ? (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365
                               : (doe - doe / 1460) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - (gregorian ? yoe / 100 : 0));
    const long mp = (5 * doy + 2) / 153; // months from March
    CivilDate date;
    date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.year = static_cast<int>(yoe + era * (gregorian ? 400 : 4) + (date.month <= 2 ? 1 : 0));
    date.weekday = static_cast<int>(((dayNumber - 2440588 + 4) % 7 + 7) % 7);
    return date;
}

// The Julian day number of a date (Gregorian from 15 October 1582 on, Julian before).
inline long dayNumberOfCivilDate(int year, int month, int day) {
    const bool gregorian =
        year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
    const long y = year - (month <= 2 ? 1 : 0);
    const long eraYears = gregorian ? 400 : 4;
    const long era = floorDivide(y, eraYears);
    const long yoe = y - era * eraYears;
    const long doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - (gregorian ? yoe / 100 : 0) + doy;
    return era * (gregorian ? 146097 : 1461) + doe +
           (gregorian ? kGregorianMarchEpoch : kJulianMarchEpoch);
}

// The midnight that starts the date of a Julian day number, as a clock Julian day.
inline double midnightOfDayNumber(long dayNumber) {
    return static_cast<double>(dayNumber) - 0.5;
}

inline const std::string& civilMonthName(int month, Language language) {
    static const std::array<std::string, 12> french = {
        "janvier", "février", "mars",      "avril",   "mai",      "juin",
        "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
    static const std::array<std::string, 12> english = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    return (language == Language::French ? french : english)[static_cast<std::size_t>(month - 1)];
}

inline const std::string& civilWeekdayName(int weekday, Language language) {
    static const std::array<std::string, 7> french = {"dimanche", "lundi",    "mardi", "mercredi",
                                                      "jeudi",    "vendredi", "samedi"};
    static const std::array<std::string, 7> english = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
    return (language == Language::French ? french : english)[static_cast<std::size_t>(weekday)];
}

// "lundi, 5 mars 2007" / "Monday March, 5 2007"; "1 janvier 44 av. J.C." / "January, 1 44 B.C.".
inline std::string civilDateText(const CivilDate& date, Language language) {
    const bool french = language == Language::French;
    std::string year = std::to_string(date.year > 0 ? date.year : 1 - date.year);
    if (date.year <= 0) {
        year += french ? " av. J.C." : " B.C.";
    }
    const std::string day = std::to_string(date.day);
    if (french) {
        return civilWeekdayName(date.weekday, language) + ", " + day + " " +
               civilMonthName(date.month, language) + " " + year;
    }
    return civilWeekdayName(date.weekday, language) + " " + civilMonthName(date.month, language) +
           ", " + day + " " + year;
}

// The days the calendar accepts: 1 January 4700 BC (astronomical year -4699, Julian calendar) to
// 31 December AD 4700.
inline long firstAcceptedDayNumber() {
    return dayNumberOfCivilDate(-4699, 1, 1);
}
inline long lastAcceptedDayNumber() {
    return dayNumberOfCivilDate(4700, 12, 31);
}

// Whether a sweep over the days looks at this date: every date in the ordinary build; under the
// sanitizers (support/sanitizer_sweep.h) the first and last day of every month (every leap day and
// both ends of the calendar among them) and every 41st day besides.
inline bool sweptDate(long dayNumber, const CivilDate& date) {
    return dayNumber % sweepStride(41) == 0 || date.day == 1 ||
           civilDateOfDayNumber(dayNumber + 1).day == 1;
}

} // namespace zephrune::testing
