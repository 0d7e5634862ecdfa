#include "ui/zone_list.h"

#include "engine/numeric.h"

#include <algorithm>
#include <cmath>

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

} // namespace zephrune
