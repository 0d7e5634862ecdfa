// Typing in the port form's lists: a port name typed whole in the reference list chooses that
// port (data/port_field_checks.h), and a zone typed in a zone list chooses it (ui/zone_list.h).
// The degree and minute lists take digits by themselves (ui/position_lists.h).
#include "data/port_field_checks.h"
#include "ports/port_form.h"
#include "ui/list_typing.h"
#include "ui/zone_list.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace zephrune {

void PortForm::connectTyping() {
    // The degree and minute lists take typed digits by themselves (ui/position_lists.h).
    takeTypedZones(m_standardZoneBox);
    takeTypedZones(m_constituentZoneBox);
}

void PortForm::chooseTypedReference() {
    QComboBox* list = m_referenceBox;
    if (!list->isVisible() || !list->isEnabled()) {
        return;
    }
    const int entry = entryNamed(itemsOf(list), list->currentText());
    if (entry < 0 || (entry == list->currentIndex() &&
                      list->currentText().trimmed() == list->itemText(entry).trimmed())) {
        return;
    }
    {
        const QSignalBlocker block(list);
        list->setCurrentIndex(entry);
    }
    chooseReferenceEntry(entry);
}

} // namespace zephrune
