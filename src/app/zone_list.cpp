/*
 * Builds the user's time-zone list, one entry per quarter hour from +13 h down to -13 h, and
 * converts between an entry index and a zone in hours.
 */
#include "app/zone_list.h"

#include "engine/numeric.h"

#include <algorithm>

namespace zephrune {

QStringList timeZoneListTexts(Language language) {
    const QString hours =
        language == Language::French ? QStringLiteral(" Heures ") : QStringLiteral(" Hours ");
    const auto entry = [&](const QString& sign, int h, int m) {
        return sign + QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')) + hours +
               QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) + QStringLiteral(" Min");
    };
    QStringList texts;
    texts.reserve(kZoneListSize);
    texts.append(entry(QStringLiteral("+"), 13, 0));
    // Each hour from 12 down to 0 gives four quarters, 45 to 0, so "+00 Hours 00 Min" lands at
    // index 52, right after the +13 entry.
    for (int h = 12; h >= 0; --h) {
        for (int m : {45, 30, 15, 0}) {
            texts.append(entry(QStringLiteral("+"), h, m));
        }
    }
    for (int h = 0; h <= 12; ++h) {
        for (int m : {0, 15, 30, 45}) {
            if (h == 0 && m == 0) {
                continue;
            }
            texts.append(entry(QStringLiteral("- "), h, m));
        }
    }
    texts.append(entry(QStringLiteral("- "), 13, 0));
    return texts;
}

float zoneOfZoneListEntry(int entry) {
    return static_cast<float>(kZoneListUtcEntry - entry) / 4.0f;
}

int zoneListEntryOfZone(double zone) {
    // A zone one quarter hour higher sits one entry earlier: zone 5.5 gives kZoneListUtcEntry -
    // 22; zones past either end clamp to the first or last entry.
    const double entry = roundHalfEven(kZoneListUtcEntry - 4.0 * zone);
    return static_cast<int>(std::clamp(entry, 0.0, static_cast<double>(kZoneListSize - 1)));
}

bool zoneListEntryStandsFor(int entry, double zone) {
    return entry == zoneListEntryOfZone(zone);
}

} // namespace zephrune
