/*
 * Converts between zones in hours and the 105 entries of the zone list, writes zones as text, and
 * maps typed text to an entry. Entries count quarter hours down from kZoneListUtcEntry, so
 * zoneOfZoneListEntry and zoneListEntryOfZone undo each other on list zones, and the latter clamps
 * any other zone to an end of the list. Typed text is first rewritten into the list's own form by
 * zoneListFormOfTyped, then zoneEntryForTyped matches it as a prefix of the list texts.
 * takeTypedZones hands that matcher to the list's typing handler.
 */
#include "ui/zone_list.h"

#include "engine/numeric.h"
#include "ui/list_typing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zephrune {

QString zoneText(double zone, Language language) {
    const QString hours =
        language == Language::French ? QStringLiteral(" Heures ") : QStringLiteral(" Hours ");
    // The minutes come from the absolute zone, rounded half to even: -5.75 gives 345, written "-
    // 05 Hours 45 Min". The sign is tested on the rounded minutes, so -0.001 (0.06 min, rounding
    // to 0) is written "+00 Hours 00 Min".
    const int minutes = static_cast<int>(roundHalfEven(std::fabs(zone) * 60.0));
    return (zone < 0.0 && minutes > 0 ? QStringLiteral("- ") : QStringLiteral("+")) +
           QStringLiteral("%1").arg(minutes / 60, 2, 10, QLatin1Char('0')) + hours +
           QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0')) + QStringLiteral(" Min");
}

QStringList timeZoneListTexts(Language language) {
    QStringList texts;
    texts.reserve(kZoneListSize);
    for (int entry = 0; entry < kZoneListSize; ++entry) {
        texts.append(zoneText(zoneOfZoneListEntry(entry), language));
    }
    return texts;
}

float zoneOfZoneListEntry(int entry) {
    // Entry 0 gives 13, entry 52 gives 0, entry 53 gives -0.25, and entry 104 gives -13.
    return static_cast<float>(kZoneListUtcEntry - entry) / 4.0f;
}

int zoneListEntryOfZone(double zone) {
    if (std::isnan(zone)) {
        return kZoneListUtcEntry; // std::clamp would let NaN through to the conversion
    }
    // Zone 5.75 gives 52 - 23 = 29. Zone 14 gives -4, which clamps to entry 0. Zone 0.125 gives
    // 51.5, which rounds to the even 52.
    const double entry = roundHalfEven(kZoneListUtcEntry - 4.0 * zone);
    return static_cast<int>(std::clamp(entry, 0.0, static_cast<double>(kZoneListSize - 1)));
}

bool zoneListEntryStandsFor(int entry, double zone) {
    return entry == zoneListEntryOfZone(zone);
}

namespace {

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

QString zoneListFormOfTyped(QStringView typed) {
    // A text with no sign is still read as a zone when it starts with a digit: "5" is read as
    // "+5".
    const bool hasSign = typed.startsWith(u'+') || typed.startsWith(u'-');
    if (!hasSign && (typed.isEmpty() || !isAsciiDigit(typed.front()))) {
        return typed.toString(); // not a zone as a mariner writes it: taken as it stands
    }
    const bool negative = typed.startsWith(u'-');
    QStringView rest = hasSign ? typed.mid(1) : typed;
    // Blanks after the sign are dropped, so "- 3" and "-3" end up the same.
    while (!rest.isEmpty() && rest.front() == u' ') {
        rest = rest.mid(1);
    }
    qsizetype digits = 0;
    while (digits < rest.size() && isAsciiDigit(rest[digits])) {
        ++digits;
    }
    // The empty result makes zoneEntryForTyped give -1.
    if (digits > 2) {
        return {}; // no zone of the list has three digits of hours
    }
    const QString sign = negative ? QStringLiteral("- ") : QStringLiteral("+");
    // One digit is the hour on two ("-3" is "- 03"); none leaves the sign alone ("-" begins every
    // zone below zero).
    const QString hours =
        digits == 0 ? QString() : rest.first(digits).toString().rightJustified(2, QLatin1Char('0'));
    // Whatever follows the hour digits is kept as typed, so "+1 Hours 3" becomes "+01 Hours 3".
    return sign + hours + rest.mid(digits).toString();
}

int zoneEntryForTyped(const QStringList& items, QStringView typedText) {
    // Any list of another size is refused, as is empty text.
    if (typedText.isEmpty() || items.size() != kZoneListSize) {
        return -1;
    }
    const QString typed = zoneListFormOfTyped(typedText);
    if (typed.isEmpty()) {
        return -1;
    }
    const auto begins = [&](int entry) {
        return items[entry].startsWith(typed, Qt::CaseInsensitive);
    };
    // The first entry, in list order, whose text begins with the typed form.
    int first = 0;
    while (first < kZoneListSize && !begins(first)) {
        ++first;
    }
    if (first == kZoneListSize) {
        return -1;
    }
    // The zone of an entry in quarter hours: its sign, its hours (|q| / 4) and minutes (|q| % 4).
    const auto quarters = [](int entry) { return kZoneListUtcEntry - entry; };
    const auto sameHour = [&](int a, int b) {
        const int qa = quarters(a);
        const int qb = quarters(b);
        // Same sign and same whole hours. Entry 52 (q = 0) counts as positive, so "+00 Hours 00
        // Min" never shares its hour with the "- 00" entries (q = -1 to -3).
        return (qa >= 0) == (qb >= 0) && std::abs(qa) / 4 == std::abs(qb) / 4;
    };
    // Among matching entries of the first match's hour, the fewest minutes wins, and strict <
    // keeps the earlier entry on a tie. "+01" first matches entry 45 (q = 7, 45 min), then 48 (q =
    // 4, 0 min) wins. "- 00" matches 53 to 55, and 53 (15 min) stays.
    int best = first;
    for (int entry = 0; entry < kZoneListSize; ++entry) {
        if (begins(entry) && sameHour(entry, first) &&
            std::abs(quarters(entry)) % 4 < std::abs(quarters(best)) % 4) {
            best = entry;
        }
    }
    return best;
}

void takeTypedZones(QComboBox* list) {
    takeTypedText(list, TypedCharacters::Any, zoneEntryForTyped);
}

} // namespace zephrune
