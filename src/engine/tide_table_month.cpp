/*
 * Builds one month of the tide-table page and formats the texts shown on it. SetUpTideTableMonth
 * fixes the month's bounds and runs the high and low water search. TableDayOfRow and
 * TidesOfTableDay then map each row to its date and to indexes into that list. The Table*Text
 * functions each format one cell or the heading and keep no state between calls. UpperCaseText
 * round-trips through Windows-1252 so that accented letters can be capitalised by byte arithmetic.
 */
#include "engine/tide_table_month.h"

#include "engine/calendar.h"
#include "engine/height_table.h"
#include "engine/numeric.h"
#include "engine/texts.h"
#include "engine/win1252.h"

#include <cmath>
#include <cstdio>

namespace zephrune {

namespace {

// Julian day of the first of a month at midnight.
double firstOfMonth(int year, int month) {
    CalendarState date;
    date.DateYear = year;
    date.DateMonth = month;
    date.DateDay = 1;
    date.DateHour = 0.0f;
    date.DateMinute = 0;
    date.DateSecond = 0;
    return DateToJulianDay(date);
}

} // namespace

Outcome<TideTableMonth> SetUpTideTableMonth(const DaySamplingInputs& inputs, double dayInMonth) {
    TideTableMonth month;
    const CalendarState date = JulianDayToDate(dayInMonth);
    month.year = date.DateYear;
    month.month = date.DateMonth;
    month.firstDay = firstOfMonth(month.year, month.month);
    // December rolls into January of the next year, so the last day is always the day before the
    // next month's first.
    const int nextMonth = month.month == 12 ? 1 : month.month + 1;
    const int nextYear = month.month == 12 ? month.year + 1 : month.year;
    month.lastDay = firstOfMonth(nextYear, nextMonth) - 1.0;
    // The midnights differ by a whole number of days, so lround only absorbs floating error.
    // February 2024 gives lastDay − firstDay = 28 and a count of 29.
    month.dayCount = static_cast<int>(std::lround(month.lastDay - month.firstDay)) + 1;
    month.searchDays = SearchDaysForPeriod(month.firstDay, month.lastDay,
                                           inputs.tide.constituentZone, inputs.displayZone);
    month.hasHarmonicData = inputs.tide.hasHarmonicData;
    // The list is allocated before the harmonic-data check, so a port without data still returns a
    // non-null, empty list.
    month.events = std::make_unique<TideEventList>();
    if (!month.hasHarmonicData) {
        return month;
    }
    Outcome<TideEventList> found = FindCorrectedHighLowWaters(inputs, month.searchDays);
    if (!found) {
        // Both the error and its detail are carried over; no partial month is returned.
        return Outcome<TideTableMonth>::failure(found.error(), found.detail());
    }
    *month.events = std::move(found).value();
    return month;
}

int TableDayOfRow(const TideTableMonth& month, int row) {
    if (row < 1 || row > month.dayCount) {
        return 0;
    }
    // The noon of the row's date: its date whatever the rounding of a midnight.
    return JulianDayToDate(month.firstDay + (row - 1) + 0.5).DateDay;
}

TideTableDay TidesOfTableDay(const TideEventList& list, double day, bool hasHarmonicData) {
    TideTableDay result;
    if (!hasHarmonicData) {
        // Without harmonic data the row counts as having tides, with count and total at 0, so it
        // is not treated as a day missing its tides.
        result.hasTides = true;
        return result;
    }
    for (int i = 0; i < list.count(); ++i) {
        if (ShownDayOf(list[i].correctedTime) != day) {
            continue;
        }
        result.hasTides = true;
        ++result.total;
        // Only the first kTidesPerTableDay matches in list order are kept, but total keeps
        // counting. Five tides on one day give count 4 and total 5, which makes hasMoreThanShown
        // true.
        if (result.count < kTidesPerTableDay) {
            result.events[static_cast<std::size_t>(result.count)] = i;
            ++result.count;
        }
    }
    return result;
}

std::string TableKindText(bool isHigh, Language language) {
    if (language == Language::French) {
        return isHigh ? "P.M." : "B.M.";
    }
    return isHigh ? "H.W." : "L.W.";
}

std::string TableTimeText(double time, Language language) {
    const std::optional<ShownMinute> shown = ShownMinuteOf(time);
    if (!shown) {
        return "?";
    }
    return TwoDigitsText(shown->hour()) + (language == Language::French ? " h " : " : ") +
           TwoDigitsText(shown->minute());
}

std::string TableHeightText(float height, float heightUnitFactor, Language language) {
    // Out-of-range or non-finite heights are turned away before the conversion to long.
    if (!std::isfinite(height) || std::fabs(height) > 1.0e6f) {
        return "?";
    }
    const long v = static_cast<long>(ShownHeightHundredths(height));
    char buffer[32];
    // Zero-padding to four digits guarantees at least two whole digits before the last two are
    // split off. For example, 456 hundredths gives "0456", which is split into "04" and "56".
    std::snprintf(buffer, sizeof buffer, "%04ld", v);
    const std::string digits = buffer;
    const std::size_t whole = digits.size() - 2;
    std::string text = height < 0.0 ? "-" : " ";
    text += digits.substr(0, whole);
    text += language == Language::French ? "," : ".";
    text += digits.substr(whole);
    text += " ";
    // The factors are compared exactly as floats. Any other factor leaves the text ending in the
    // blank appended above.
    if (heightUnitFactor == 1.0f) {
        text += "m";
    } else if (heightUnitFactor == 0.3048f) {
        text += "ft";
    } else if (heightUnitFactor == 1.8288f) {
        text += "fath";
    }
    return text;
}

std::string TableCoefficientText(bool isHigh, int coefficient) {
    if (!isHigh || coefficient == kNoCoefficient) {
        return {};
    }
    return std::to_string(coefficient);
}

TableZoneParts TableZonePartsOf(float zone) {
    const double a = std::fabs(static_cast<double>(zone));
    long hours = static_cast<long>(basicInt(a));
    long minutes = static_cast<long>(roundHalfEven(60.0 * (a - static_cast<double>(hours))));
    // Rounding the minutes can reach 60: for example, a zone of 1.9999 gives round(59.994) = 60,
    // which is carried into 2 hours and 0 minutes.
    if (minutes >= 60) {
        minutes -= 60;
        ++hours;
    }
    return {zone < 0.0f ? "- " : "+ ", TwoDigitsText(hours), TwoDigitsText(minutes)};
}

std::string TableZoneText(float zone, Language language) {
    const TableZoneParts parts = TableZonePartsOf(zone);
    return "U.T.C." + parts.sign + parts.hours +
           (language == Language::French ? "Heures " : " : ") + parts.minutes;
}

std::string TableFileZoneText(float zone) {
    // File names always use the French form, whatever the display language.
    return TableZoneText(zone, Language::French);
}

std::string TableMonthName(int month, Language language) {
    return MonthNameText(month, language);
}

namespace {

// Only spaces are trimmed; a text of nothing but spaces gives an empty string.
std::string trimmedMonthText(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

} // namespace

std::string TableHeadingText(const std::string& portName, int month, int year, float zone,
                             Language language, bool fourDigitYear) {
    char yearText[24];
    // With fourDigitYear the year is zero-padded, so 800 gives "0800"; otherwise it is written as
    // is.
    std::snprintf(yearText, sizeof yearText, fourDigitYear ? "%04d" : "%d", year);
    // Only the port, the month name and the year are upper-cased; the zone text is appended
    // afterwards and keeps its own case.
    const std::string main = trimmedMonthText(UpperCaseText(
        trimmedMonthText(portName) + "; " + TableMonthName(month, language) + " " + yearText));
    return trimmedMonthText(main + " " + TableZoneText(zone, language));
}

std::string TableWeekdayText(double day, Language language) {
    const std::string date = FormatDateTimeText(day, 0.0f, language).dateText;
    // Keeps the first three bytes of the date text that FormatDateTimeText gives for zone 0.
    return date.substr(0, 3);
}

std::string TableDayNumberText(int day) {
    const std::string digits = std::to_string(day);
    // One-digit days are padded to three characters (" 9 ").
    return day >= 1 && day <= 9 ? " " + digits + " " : digits;
}

std::string UpperCaseText(const std::string& text) {
    const std::optional<std::string> bytes = utf8ToWin1252(text);
    // A text that Windows-1252 cannot hold falls back to upper-casing ASCII letters only; every
    // other byte, including multi-byte sequences, is left unchanged.
    if (!bytes) {
        std::string ascii = text;
        for (char& c : ascii) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return ascii;
    }
    std::string upper = *bytes;
    for (char& c : upper) {
        const auto b = static_cast<unsigned char>(c);
        unsigned char u = b;
        if (b >= 'a' && b <= 'z') {
            u = static_cast<unsigned char>(b - 'a' + 'A');
        } else if (b >= 0xE0 && b <= 0xFE && b != 0xF7) {
            u = static_cast<unsigned char>(b - 0x20);
        } else if (b == 0x9A || b == 0x9C || b == 0x9E) { // š œ ž
            u = static_cast<unsigned char>(b - 0x10);
        } else if (b == 0xFF) { // ÿ
            u = 0x9F;
        }
        c = static_cast<char>(u);
    }
    return win1252ToUtf8(upper);
}

} // namespace zephrune
