#pragma once

// What the parts of the port form (port_form*.cpp) share: the placeholders of its lists and the
// small steps between its zone lists and the work record. Only the form's own files include it.
#include "data/port_form_fields.h"
#include "engine/port_entry_text.h"
#include "ui/zone_list.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QString>

#include <array>
#include <string>

namespace zephrune::port_form_parts {

// The ten-constituent table index of each amplitude box `Text2`..`Text11` (and phase box
// `Text12`..`Text21`).
inline constexpr const std::array<int, 10>& kBoxTableIndex = kTenTableIndexOfBox;

// The blank-framed placeholders of the lists.
inline const QString kZonePlaceholder =
    QString(14, QLatin1Char(' ')) + QStringLiteral("--") + QString(14, QLatin1Char(' '));
inline const QString kReferencePlaceholder =
    QString(60, QLatin1Char(' ')) + QStringLiteral("--") + QString(60, QLatin1Char(' '));

inline QString trimmedText(const std::string& text) {
    return QString::fromStdString(text).trimmed();
}

// The zone of a zone list's entry, kUnsetEntry while none is chosen.
inline float zoneOrUnset(const QComboBox* list) {
    return list->currentIndex() < 0 ? kUnsetEntry : zoneOfZoneListEntry(list->currentIndex());
}

// Selects the entry of a zone list, or none with the placeholder for an unset zone.
inline void selectZone(QComboBox* list, float zone) {
    const QSignalBlocker block(list);
    if (isUnsetEntry(zone)) {
        list->setCurrentIndex(-1);
        list->setPlaceholderText(kZonePlaceholder);
        return;
    }
    list->setCurrentIndex(zoneListEntryOfZone(zone));
}

} // namespace zephrune::port_form_parts
