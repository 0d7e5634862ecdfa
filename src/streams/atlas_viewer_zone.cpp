/*
 * Picks the zone the atlas viewer shows and runs its zone list: a caption and combo box built in
 * the frame, filled in the chosen language and set to a zone, with a chosen entry turned back into
 * a zone. The m_filling flag silences the list's index signal while show and retranslate set or
 * refill it, so only the user's picks emit entryChosen.
 */
#include "streams/atlas_viewer_zone.h"

#include "engine/port_types.h"
#include "streams/atlas_viewer_texts.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include "ui/zone_list.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>

namespace zephrune {

// Order: the imposed zone, then the viewer's own, then the reference port's, each only if in
// range; otherwise 0.
float AtlasViewerZoneToShow(CommonZoneMode common, float ownZone,
                            std::optional<float> referencePortZone) {
    if (common.kept && isZoneInRange(common.zone)) {
        return common.zone; // the zone the main window imposes on every port
    }
    if (isZoneInRange(ownZone)) {
        return ownZone; // the zone last chosen in the viewer
    }
    // None chosen yet: the zone of the atlas's reference port.
    if (referencePortZone && isZoneInRange(*referencePortZone)) {
        return *referencePortZone;
    }
    return 0.0f;
}

AtlasViewerZoneList::AtlasViewerZoneList(QFrame* frame) : QObject(frame) {
    m_caption = addLabel(frame, QStringLiteral("Label2"), twipsRect(40, 60, 1500, 330));
    m_list = addControl<QComboBox>(frame, QStringLiteral("Combo2"), twipsRect(1570, 50, 2400, 350));
    m_list->setMaxVisibleItems(20);
    takeTypedZones(m_list);
    // currentIndexChanged also fires on clear, addItems and setCurrentIndex, hence the m_filling
    // check.
    connect(m_list, &QComboBox::currentIndexChanged, this, [this](int entry) {
        if (!m_filling) {
            emit entryChosen(entry);
        }
    });
}

void AtlasViewerZoneList::show(float zone, bool imposed) {
    m_list->setEnabled(!imposed);
    m_filling = true;
    m_list->setCurrentIndex(zoneListEntryOfZone(zone));
    m_filling = false;
}

void AtlasViewerZoneList::retranslate(Language language, float zone, bool imposed) {
    m_caption->setText(viewer_texts::kZoneLabel.in(language));
    m_filling = true;
    // Clearing drops the selection, so show sets the entry again afterwards.
    m_list->clear();
    m_list->addItems(timeZoneListTexts(language));
    m_filling = false;
    show(zone, imposed);
}

std::optional<float> AtlasViewerZoneList::zoneOfEntry(int entry, float shown) {
    // Out-of-range entries, such as -1 from an emptied combo box, give no zone.
    if (entry < 0 || entry >= kZoneListSize) {
        return std::nullopt;
    }
    // When the entry stands for the zone on show, that zone is returned unchanged.
    return zoneListEntryStandsFor(entry, shown) ? shown : zoneOfZoneListEntry(entry);
}

} // namespace zephrune
