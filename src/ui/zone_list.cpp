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
    return static_cast<float>(kZoneListUtcEntry - entry) / 4.0f;
}

int zoneListEntryOfZone(double zone) {
    if (std::isnan(zone)) {
        return kZoneListUtcEntry; // std::clamp would let NaN through to the conversion
    }
    const double entry = roundHalfEven(kZoneListUtcEntry - 4.0 * zone);
    return static_cast<int>(std::clamp(entry, 0.0, static_cast<double>(kZoneListSize - 1)));
}

bool zoneListEntryStandsFor(int entry, double zone) {
    return entry == zoneListEntryOfZone(zone);
}

int zoneEntryForTyped(const QStringList& items, QStringView typed) {
    if (typed.isEmpty() || items.size() != kZoneListSize) {
        return -1;
    }
    const auto begins = [&](int entry) {
        return items[entry].startsWith(typed, Qt::CaseInsensitive);
    };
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
        return (qa >= 0) == (qb >= 0) && std::abs(qa) / 4 == std::abs(qb) / 4;
    };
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
