#pragma once

#include "data/preferences.h"
#include "engine/language.h"

#include <QObject>

#include <optional>

class QColor;
class QComboBox;
class QFrame;
class QLabel;

namespace zephrune {

// The main window's zone mode, as the viewer's follow step takes it from the preferences
// (`keepDisplayZone`, `savedDisplayZone`).
struct CommonZoneMode {
    bool kept = false; // the main window imposes one zone on every port
    float zone = 0.0f; // that zone, hours east (kNoCommonDisplayZone when none is kept)
};

// The zone the atlas viewer shows, hours east of Greenwich: the zone the main window imposes on
// every port (`common`), else the one last chosen in the viewer's own list (`ownZone`, the
// preferences' `streamSavedDisplayZone`), else, none chosen yet, the display zone of the atlas's
// reference port (`referencePortZone`; nothing while no atlas is loaded). Each only when it is a
// zone (isZoneInRange); 0 when none is.
float AtlasViewerZoneToShow(CommonZoneMode common, float ownZone,
                            std::optional<float> referencePortZone);

// The atlas viewer's own zone list `Combo2` under its caption `Label2`, in the viewer's `Frame3`:
// the 105 zones of ui/zone_list.h, typed zones taken. It shows the zone on show, and is disabled
// while the main window imposes its zone on every port (the viewer then follows the common zone).
//
// A choice of the user is told through `entryChosen`; the list shown or filled in code signals
// nothing.
class AtlasViewerZoneList : public QObject {
    Q_OBJECT
public:
    // Builds the caption and the list inside `frame`, which owns them and this.
    explicit AtlasViewerZoneList(QFrame* frame);

    QComboBox* list() const { return m_list; }
    QLabel* caption() const { return m_caption; }

    // The list shows `zone` (the nearest end of the list beyond +-13 h), enabled unless the main
    // window imposes it (`imposed`).
    void show(float zone, bool imposed);
    // The caption and the 105 entries in `language`, then `show(zone, imposed)`.
    void retranslate(Language language, float zone, bool imposed);

    // The zone that choosing `entry` gives while the list shows `shown`: `shown` itself when
    // `entry` is the entry that shows it (a zone beyond +-13 h keeps its exact value), else the
    // entry's zone; nothing for an entry outside the list.
    static std::optional<float> zoneOfEntry(int entry, float shown);

signals:
    // The user chose `entry`.
    void entryChosen(int entry);

private:
    QLabel* m_caption = nullptr; // `Label2`
    QComboBox* m_list = nullptr; // `Combo2`
    bool m_filling = false;
};

} // namespace zephrune
