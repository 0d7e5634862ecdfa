#include "engine/texts.h"

#include "engine/calendar.h"
#include "engine/height_unit.h"
#include "engine/numeric.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace zephrune {

namespace {

// Indexed by WeekdayOfJulianDay: Monday first.
constexpr std::array<const char*, 7> kFrenchWeekdays = {"lundi",    "mardi",  "mercredi", "jeudi",
                                                        "vendredi", "samedi", "dimanche"};
constexpr std::array<const char*, 7> kEnglishWeekdays = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr std::array<const char*, 12> kFrenchMonths = {
    "janvier", "février", "mars",      "avril",   "mai",      "juin",
    "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
constexpr std::array<const char*, 12> kEnglishMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// A Julian day near 2.5 million carries about 40 microseconds; one built from clock parts that
// fall on a whole minute may sit just below it. Every split first moves the instant forward by
// this much, so such a time is not read as 59.99 seconds of the minute before (which the date
// text would round to 60 and show with 05 seconds, and the other texts as the minute before).
constexpr double kSplitNudgeDays = 1.0e-4 / 86400.0;

// A Julian day split into its whole Julian day and the time of day, kept in double precision
// (single precision would lose 0.2 s). The date of the whole day is the calendar conversion's
// (JulianDayToDate), taken where a text writes it.
struct DaySplit {
    int hour;               // floor of the hours of the day
    double hours;           // hours of the day with their fraction, 0 <= hours < 24
    double julianDayNumber; // the whole Julian day the instant falls in (noon of that date)
};

DaySplit splitJulianDay(double julianDay) {
    julianDay += kSplitNudgeDays;
    const double z = std::floor(julianDay + 0.5);
    DaySplit split{};
    split.hours = (julianDay + 0.5 - z) * 24.0;
    split.hour = static_cast<int>(std::floor(split.hours));
    split.julianDayNumber = z;
    return split;
}

// Julian days the formatters show: within this many days of the epoch, the single-precision
// steps of the calendar conversion are exact and every part fits its table. Anything else (not a
// number, or a damaged zone or date that pushed it far away) is shown as kUnknownText.
constexpr double kShownJulianDayLimit = 1.0e7;
// Heights shown: beyond this (metres or the display unit) the text has no room and the value is
// no tide.
constexpr float kShownHeightLimit = 1.0e6f;
constexpr const char* kUnknownText = "?";

bool isShownJulianDay(double julianDay) {
    return std::isfinite(julianDay) && std::fabs(julianDay) <= kShownJulianDayLimit;
}

} // namespace

std::string YearText(int astronomicalYear, Language language) {
    if (astronomicalYear >= 1) {
        return std::to_string(astronomicalYear);
    }
    // The astronomical year 0 is 1 BC.
    return std::to_string(1L - astronomicalYear) +
           (language == Language::French ? " av. J.C." : " B.C.");
}

std::string MonthNameText(int month, Language language) {
    if (month < 1 || month > 12) {
        return {};
    }
    const auto& names = language == Language::French ? kFrenchMonths : kEnglishMonths;
    return names[static_cast<std::size_t>(month - 1)];
}

std::string TwoDigitsText(long value) {
    std::string text = std::to_string(value);
    return value >= 0 && value < 10 ? "0" + text : text;
}

DateTimeTexts FormatDateTimeText(double workingJulianDay, float textZone, Language language) {
    if (!isShownJulianDay(workingJulianDay)) {
        return {kUnknownText, kUnknownText, kUnknownText, kUnknownText};
    }
    if (!std::isfinite(textZone) || std::fabs(textZone) > 24.0f) {
        textZone = 0.0f; // no zone a clock can have: none is printed
    }
    const bool french = language == Language::French;
    double j = workingJulianDay;
    DaySplit split{};
    long minutes = 0;
    long seconds = 0;
    // At most two passes: the second starts 5 s past a whole minute, whose seconds cannot round
    // to 60 again.
    for (int pass = 0; pass < 2; ++pass) {
        split = splitJulianDay(j);
        const double q = (split.hours - split.hour) * 60.0;
        minutes = static_cast<long>(std::floor(q));
        const double exactSeconds = (q - static_cast<double>(minutes)) * 60.0;
        seconds = static_cast<long>(roundHalfEven(exactSeconds));
        if (seconds != 60) {
            break;
        }
        j += (60.0 - exactSeconds + 5.0) / 86400.0;
    }
    // The date of the whole day the time belongs to, as the calendar gives it: at its noon the
    // conversion's fraction is exactly one half, so its single-precision time parts cannot carry
    // it into the next date. The weekday is that of the same whole day, so the two can never
    // disagree at a midnight.
    const CalendarState date = JulianDayToDate(split.julianDayNumber);
    const int weekday = WeekdayOfJulianDay(split.julianDayNumber);
    if (date.DateMonth < 1 || date.DateMonth > 12 || weekday < 0 || weekday > 6) {
        return {kUnknownText, kUnknownText, kUnknownText, kUnknownText};
    }

    DateTimeTexts texts;
    texts.shortTimeText = TwoDigitsText(split.hour) + ":" + TwoDigitsText(minutes);
    texts.timeText = french ? TwoDigitsText(split.hour) + "heures " + TwoDigitsText(minutes) +
                                  "min " + TwoDigitsText(seconds) + "sec"
                            : TwoDigitsText(split.hour) + " : " + TwoDigitsText(minutes) + " : " +
                                  TwoDigitsText(seconds);

    const int year = date.DateYear;
    const std::string yearText = YearText(year, language);
    const std::string dayText = std::to_string(date.DateDay);
    const int monthIndex = date.DateMonth - 1;
    texts.dateText = french ? std::string(kFrenchWeekdays[weekday]) + ", " + dayText + " " +
                                  kFrenchMonths[monthIndex] + " " + yearText
                            : std::string(kEnglishWeekdays[weekday]) + " " +
                                  kEnglishMonths[monthIndex] + ", " + dayText + " " + yearText;

    const double zoneHours = std::fabs(static_cast<double>(textZone));
    const double wholeHours = std::floor(zoneHours);
    const long zoneMinutes = static_cast<long>(roundHalfEven((zoneHours - wholeHours) * 60.0));
    const std::string minutePart = std::string(french ? " H " : " : ") +
                                   (zoneMinutes == 0 ? "00" : std::to_string(zoneMinutes));
    const std::string hourPart = std::to_string(static_cast<long>(wholeHours));
    const std::string prefix = year < 1978 ? "TU" : "UTC";
    std::string zoneText = prefix;
    if (textZone < 0) {
        zoneText += " - " + hourPart + minutePart;
    } else if (textZone > 0) {
        zoneText += " + " + hourPart + minutePart;
    }

    texts.timeText += "   " + zoneText;
    texts.dateTimeText = texts.dateText + "  " + texts.timeText;
    return texts;
}

std::optional<ShownMinute> ShownMinuteOf(double workingJulianDay) {
    if (!isShownJulianDay(workingJulianDay)) {
        return std::nullopt;
    }
    const DaySplit split = splitJulianDay(workingJulianDay);
    const double q = (split.hours - split.hour) * 60.0;
    long minute = static_cast<long>(std::floor(q));
    const long second = static_cast<long>(roundHalfEven((q - static_cast<double>(minute)) * 60.0));
    if (second > 30) {
        ++minute;
    }
    ShownMinute shown;
    shown.midnight = split.julianDayNumber - 0.5;
    shown.minuteOfDay = split.hour * 60 + static_cast<int>(minute);
    return shown;
}

double ShownDayOf(double workingJulianDay) {
    const std::optional<ShownMinute> shown = ShownMinuteOf(workingJulianDay);
    return shown ? shown->midnight : workingJulianDay;
}

std::vector<TideEvent> EventsListedOnDay(const TideEventList& list, double day) {
    std::vector<TideEvent> events;
    for (const TideEvent& event : list) {
        const double shownDay = ShownDayOf(event.correctedTime);
        if (shownDay > day) {
            break;
        }
        if (shownDay == day) {
            events.push_back(event);
        }
    }
    return events;
}

std::string FormatTimeText(double workingJulianDay, Language language) {
    const std::optional<ShownMinute> shown = ShownMinuteOf(workingJulianDay);
    if (!shown) {
        return kUnknownText;
    }
    const long hour = shown->hour();
    const long minute = shown->minute();
    return language == Language::French ? TwoDigitsText(hour) + " heures " + TwoDigitsText(minute)
                                        : TwoDigitsText(hour) + " : " + TwoDigitsText(minute);
}

std::string FormatTimeTenthsText(double workingJulianDay, Language language) {
    if (!isShownJulianDay(workingJulianDay)) {
        return kUnknownText;
    }
    workingJulianDay += kSplitNudgeDays;
    const double fraction = workingJulianDay - (std::floor(workingJulianDay - 0.5) + 0.5);
    const double h = 24.0 * fraction;
    const double hours = std::floor(h);
    long tenths = static_cast<long>(roundHalfEven((h - hours) * 600.0));
    if (tenths >= 600) {
        tenths = 599;
    }
    std::string s = std::to_string(tenths);
    if (tenths < 10) {
        s = "0" + s;
    }
    if (tenths < 100) {
        s = "0" + s;
    }
    const bool french = language == Language::French;
    const std::string minutePart =
        french ? s.substr(0, 2) + "," + s.substr(2) + " min" : s.substr(0, 2) + "." + s.substr(2);
    const std::string hourPart =
        TwoDigitsText(static_cast<long>(hours)) + (french ? "heures " : " : ");
    return hourPart + minutePart;
}

double ShownHeightHundredths(float height) {
    // A float has 24 significant bits and 100 needs 7: the product is exact in double.
    return roundHalfEven(std::fabs(static_cast<double>(height)) * 100.0);
}

std::string FormatHeightText(float tideHeight, float heightUnitFactor, Language language) {
    if (!std::isfinite(tideHeight) || std::fabs(tideHeight) > kShownHeightLimit) {
        return kUnknownText;
    }
    const long v = static_cast<long>(ShownHeightHundredths(tideHeight));
    // Every whole digit, two blanks in front of a single one; then the two decimals.
    const long units = v / 100;
    const long hundredths = v % 100;
    std::string s = (units < 10 ? "  " : "") + std::to_string(units) +
                    (language == Language::French ? "," : ".") + (hundredths < 10 ? "0" : "") +
                    std::to_string(hundredths);
    s = (tideHeight >= 0 ? "+" : " -") + s;
    const char* unit = "";
    if (const std::optional<HeightUnit> known = heightUnitOf(heightUnitFactor)) {
        switch (*known) {
        case HeightUnit::Metres:
            unit = " m";
            break;
        case HeightUnit::Feet:
            unit = " ft";
            break;
        case HeightUnit::Fathoms:
            unit = " fath";
            break;
        }
    }
    return s + " " + unit;
}

std::string FormatCoefficientText(float tideCoefficientValue) {
    if (tideCoefficientValue == -1000.0f) {
        return "  ---";
    }
    if (!std::isfinite(tideCoefficientValue) || std::fabs(tideCoefficientValue) > 1.0e6f) {
        return kUnknownText;
    }
    const long value = static_cast<long>(tideCoefficientValue);
    const std::string digits = std::to_string(value);
    return value < 100 ? " " + digits : digits;
}

} // namespace zephrune
