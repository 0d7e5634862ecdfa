// The port form's lists: the position, zone and reliability lists, the port and reference lists
// and what choosing in them does, and the constituent list.
#include "data/app_state.h"
#include "engine/constituent_list_text.h"
#include "platform/clipboard_service.h"
#include "platform/message_service.h"
#include "ports/port_form.h"
#include "ports/port_form_parts.h"
#include "ports/port_form_texts.h"
#include "ui/position_lists.h"
#include "ui/settings_save.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/zone_list.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace zephrune {

using namespace port_form_parts;

namespace {

constexpr TextPair kListValueOutOfRange = {
    "La valeur de la ligne %1 de la liste des ondes est hors limites : la liste n'a pas été lue.",
    "The value of line %1 of the constituent list is out of range: the list was not read."};

} // namespace

// Each list starts with nothing chosen and shows its placeholder. The zone lists use
// kZonePlaceholder, the same text that selectZone puts back for an unset zone.
void PortForm::fillLists() {
    fillDegreeList(m_latitudeDegreeBox, DegreeRange::Latitude, QStringLiteral("   --   "));
    fillDegreeList(m_longitudeDegreeBox, DegreeRange::Longitude, QStringLiteral("   --   "));
    fillMinuteList(m_latitudeMinuteBox, QStringLiteral("  --  "));
    fillMinuteList(m_longitudeMinuteBox, QStringLiteral("  --  "));
    fillListUnchosen(m_latitudeHemisphereBox, {QStringLiteral("N"), QStringLiteral("S")},
                     QStringLiteral("--"));
    fillListUnchosen(m_longitudeHemisphereBox, {QStringLiteral("W"), QStringLiteral("E")},
                     QStringLiteral("--"));
    fillListUnchosen(m_standardZoneBox, timeZoneListTexts(m_state.language), kZonePlaceholder);
    fillListUnchosen(m_constituentZoneBox, timeZoneListTexts(m_state.language), kZonePlaceholder);
    fillListUnchosen(m_reliabilityBox, reliabilityItems(m_state.language),
                     QStringLiteral("   --   "));
}

// Port list indexes run from 1 to count() inclusive, and 0 means no port. stable_sort keeps list
// order among names that compare equal under the locale. Combo entry i stands for port
// m_referencePorts[i]. The signal blockers keep the clearing and filling from reaching the
// selection handlers. Both lists end with no selection: empty edit text for the reference list,
// the placeholder for the edit list.
void PortForm::fillPortLists() {
    const PortList& list = m_state.portList;
    // The reference list: every port, sorted by name.
    m_referencePorts.clear();
    for (int i = 1; i <= list.count(); ++i) {
        m_referencePorts.push_back(i);
    }
    std::stable_sort(m_referencePorts.begin(), m_referencePorts.end(), [&list](int a, int b) {
        return QString::fromStdString(list.at(a).name)
                   .localeAwareCompare(QString::fromStdString(list.at(b).name)) < 0;
    });
    {
        const QSignalBlocker block(m_referenceBox);
        m_referenceBox->clear();
        for (int index : m_referencePorts) {
            m_referenceBox->addItem(QString::fromStdString(list.at(index).name));
        }
        m_referenceBox->setCurrentIndex(-1);
        m_referenceBox->setEditText(QString());
    }
    if (!isEditForm()) {
        return;
    }
    // The ports to edit: all, or only those the main window lists.
    m_editListPorts.clear();
    for (int i = 1; i <= list.count(); ++i) {
        // With portListMapOnly set, only the ports the main window lists are kept; m_editListPorts
        // then maps combo entries to port indexes the same way.
        if (!m_state.preferences.portListMapOnly || list.at(i).listed) {
            m_editListPorts.push_back(i);
        }
    }
    const QSignalBlocker block(m_editedPortBox);
    m_editedPortBox->clear();
    for (int index : m_editListPorts) {
        m_editedPortBox->addItem(QString::fromStdString(list.at(index).name));
    }
    m_editedPortBox->setCurrentIndex(-1);
    m_editedPortBox->setEditText(kReferencePlaceholder);
}

// The active index is 0 when there is no active port. If that port is not in the filtered edit
// list, nothing is selected and choosePortEntry(-1) leaves the form cleared. Otherwise the entry
// is its position in m_editListPorts. It is set with signals blocked and then passed on
// explicitly, so choosePortEntry runs exactly once.
void PortForm::preselectActivePort() {
    const int active = m_state.hasActivePort() ? m_state.activePortIndex() : 0;
    const auto found = std::find(m_editListPorts.begin(), m_editListPorts.end(), active);
    if (active == 0 || found == m_editListPorts.end()) {
        const QSignalBlocker block(m_editedPortBox);
        m_editedPortBox->setCurrentIndex(-1);
        m_editedPortBox->setEditText(kReferencePlaceholder);
        choosePortEntry(-1);
        return;
    }
    const int entry = static_cast<int>(found - m_editListPorts.begin());
    {
        const QSignalBlocker block(m_editedPortBox);
        m_editedPortBox->setCurrentIndex(entry);
    }
    choosePortEntry(entry);
}

// In the edit form the shown constituents survive the reset. A new port is instead set to the Own
// database, both by id and by name.
void PortForm::clearPortEntry() {
    const ConstituentSet keep = m_displayed.constituents;
    m_work = clearedWorkRecord();
    m_displayed = m_work.port;
    if (isEditForm()) {
        m_displayed.constituents = keep;
    } else {
        m_work.database = PortDatabaseId::Own;
        m_work.port.databaseName = std::string(databaseName(PortDatabaseId::Own));
    }
}

// Only the edit form loads ports. m_building is saved and restored rather than cleared, so a
// caller already building (chooseListFilter) stays in that state. An entry outside the list maps
// to index 0, which leaves the form cleared.
void PortForm::choosePortEntry(int entry) {
    if (!isEditForm()) {
        return;
    }
    const WaitCursor wait;
    const bool wasBuilding = m_building;
    m_building = true;
    m_editedIndex = 0;
    m_damagedIndex = 0;
    m_asRead.reset();
    clearPortEntry();
    const int index = entry >= 0 && entry < static_cast<int>(m_editListPorts.size())
                          ? m_editListPorts[static_cast<std::size_t>(entry)]
                          : 0;
    if (index != 0) {
        auto loaded = LoadEditedPort(m_state.paths.portsFolder, m_state.portList.at(index));
        if (loaded) {
            m_work = std::move(loaded).value();
            m_asRead = m_work;
            m_displayed = m_work.port;
            m_editedIndex = index;
        } else {
            m_damagedIndex = index;
            MessageRequest request;
            request.title = kProgramVersionTitle;
            request.icon = MessageIcon::Exclamation;
            request.helpTopic = kEditHelpTopic;
            request.text = (m_state.language == Language::French
                                ? QStringLiteral("Le port « %1 » ne peut pas être lu (%2).")
                                : QStringLiteral("The station \"%1\" cannot be read (%2)."))
                               .arg(trimmedText(m_state.portList.at(index).name),
                                    QString::fromStdString(loaded.detail()));
            m_services.messages.show(request);
        }
    }
    showPosition();
    QString name;
    if (m_editedIndex != 0) {
        name = trimmedText(m_state.portList.at(m_editedIndex).name);
        const QString reference = trimmedText(m_work.port.referenceName);
        const QSignalBlocker block(m_referenceBox);
        // The reference list is matched on trimmed text; when no entry matches, its current
        // selection is left as it was.
        for (int i = 0; i < m_referenceBox->count(); ++i) {
            if (m_referenceBox->itemText(i).trimmed() == reference) {
                m_referenceBox->setCurrentIndex(i);
                break;
            }
        }
    }
    setEditTitleAndTips(name);
    showPortEntry();
    showCorrections();
    {
        const QSignalBlocker block(m_nameField);
        m_nameField->setText(m_editedIndex != 0 ? name : kReferencePlaceholder);
    }
    // A freshly loaded port counts as not yet changed by the user.
    m_entered = false;
    m_building = wasBuilding;
    updateButtons();
}

// The new filter is saved as a preference first. The constituent list is hidden before the port
// lists are refilled and the active port is chosen again.
void PortForm::chooseListFilter(bool mapOnly) {
    if (m_building || !isEditForm()) {
        return;
    }
    const WaitCursor wait;
    m_state.preferences.portListMapOnly = mapOnly;
    saveSettingsOrTell(m_state, m_services.messages, SaveNotice::OncePerRun);
    m_building = true;
    showConstituentList(false);
    fillPortLists();
    preselectActivePort();
    m_building = false;
}

// The index is worked out before the m_building check but used only after it. The shown constants
// are reset to unset before the load, so a reference that cannot be read leaves blank fields. In
// the edit form with the main option checked, the reference name is the typed name and the full
// constituent set is copied as well.
void PortForm::chooseReferenceEntry(int entry) {
    const int index = entry >= 0 && entry < static_cast<int>(m_referencePorts.size())
                          ? m_referencePorts[static_cast<std::size_t>(entry)]
                          : 0;
    if (m_building) {
        return;
    }
    const WaitCursor wait;
    m_displayed.constituentZone = kUnsetEntry;
    m_displayed.tenTable.meanLevel = kUnsetEntry;
    m_displayed.tenTable.amplitudes.fill(kUnsetEntry);
    m_displayed.tenTable.phases.fill(kUnsetEntry);
    m_displayed.reliability = kReliabilityUnset;
    m_entered = true;
    if (index != 0) {
        const PortListEntry& chosen = m_state.portList.at(index);
        m_work.port.referenceName =
            isEditForm() && m_mainPortOption->isChecked() ? typedName().toStdString() : chosen.name;
        // The constants of the chosen port's main port, from that main port's own database.
        auto constants = LoadReferenceConstants(m_state.paths.portsFolder, chosen);
        if (constants) {
            m_displayed.constituentZone = constants->constituentZone;
            m_displayed.tenTable = constants->tenTable;
            m_displayed.reliability = constants->reliability;
            if (isEditForm() && m_mainPortOption->isChecked()) {
                m_displayed.constituents = constants->constituents;
            }
        }
    }
    showPortEntry();
    updateButtons();
}

void PortForm::onConstituentZoneChosen() {
    // The phases depend on the zone they are expressed in: changing it while phases are given
    // asks first, and Cancel puts the list back where it stood when it got the focus.
    bool phasesGiven = false;
    // A phase counts as given only if its box parses to a nonzero number; blank or zero boxes do
    // not bring up the question.
    for (int column = 0; column < 10; ++column) {
        const auto phase = readEntryNumber(fieldBox(phaseField(column))->text().toStdString());
        phasesGiven = phasesGiven || (phase && *phase != 0.0);
    }
    if (phasesGiven) {
        QApplication::beep();
        const bool fr = m_state.language == Language::French;
        MessageRequest request;
        request.icon = MessageIcon::Exclamation;
        request.buttons = MessageButtons::OkCancel;
        request.helpTopic = isEditForm() ? kEditHelpTopic : kCreateHelpTopic;
        request.text =
            fr ? QStringLiteral(
                     "La valeur de la situation des ondes élémentaires de la marée est dépendante "
                     "du fuseau horaire selon lequel sont conduits les calculs.\n\nLe fuseau "
                     "horaire généralement saisi ici est celui de l'heure légale la plus souvent "
                     "en "
                     "usage dans le pays, par exemple l'heure d'hiver (G.M.T. + 1) en France.\n\n"
                     "Ne modifiez pas ce fuseau horaire sans corriger au besoin la situation des "
                     "ondes élémentaires de marée.")
               : QStringLiteral(
                     "The phases of the harmonic constituents depends on the timezone in use when "
                     "calculating the tide.\n\nUsually, this timezone is not that in which we want "
                     "to express the results, but that commonly used in the concerned state, eg "
                     "the winter timezone (GMT +1) in France.\n\nDo not change this timezone "
                     "without change the phase of the harmonic constituents if necessary.");
        if (m_services.messages.show(request) != MessageAnswer::Ok) {
            const QSignalBlocker block(m_constituentZoneBox);
            // On Cancel the list returns to m_zoneIndexOnFocus with signals blocked, and neither
            // record changes.
            m_constituentZoneBox->setCurrentIndex(m_zoneIndexOnFocus);
            m_constituentZoneBox->setFocus();
            return;
        }
    }
    m_work.port.constituentZone = chosenConstituentZone();
    // The create form shows the new zone at once, while the edit form keeps the displayed zone as
    // it was.
    if (!isEditForm()) {
        m_displayed.constituentZone = m_work.port.constituentZone;
    }
    // The standard time of a main port follows its constants' zone.
    if (m_mainPortOption->isChecked()) {
        // The blocker stops the standard-zone handler from running for this mirrored choice.
        const QSignalBlocker block(m_standardZoneBox);
        m_standardZoneBox->setCurrentIndex(m_constituentZoneBox->currentIndex());
    }
    m_entered = true;
    updateButtons();
}

void PortForm::writeConstituentList() {
    // m_listFilling brackets the write, and m_listUnchanged is set after it, marking the text as
    // matching m_displayed.
    m_listFilling = true;
    // The labels bold, the values plain; the caret on the Z0 value.
    m_constituentListField->setListText(
        QString::fromStdString(FormatConstituentList(m_displayed.constituents, heightUnit())));
    // Every writing of the list also puts it on the clipboard, as rich or plain text.
    const RichReport report = m_constituentListField->listReport();
    if (m_state.preferences.exportAsRichText) {
        publishReport(m_services.clipboard, report);
    } else {
        // The plain export leaves the first two clipboard slots empty and fills only the third
        // with the plain text.
        m_services.clipboard.setTexts(ClipboardTexts{{}, {}, toPlainText(report)});
    }
    m_listFilling = false;
    m_listUnchanged = true;
}

void PortForm::showConstituentList(bool shown) {
    if (!shown) {
        m_constituentListFrame->hide();
        return;
    }
    // Over the French and foreign frames, down to the buttons.
    const QRect french = m_frenchFrame->geometry();
    // The frame begins 375 twips below the French frame's top and reaches down to the button
    // frame. The field is inset 120 twips from the left and 270 twips from the frame's top, and
    // stops 4 pixels short of its bottom.
    const int top = french.top() + twipsRect(0, 0, 0, 375).height();
    const int bottom = m_buttonFrame->geometry().top();
    m_constituentListFrame->setGeometry(0, top, french.width(), bottom - top);
    m_constituentListField->setGeometry(
        twipsRect(120, 270, 10080, 0).x(), twipsRect(0, 270, 0, 0).y(),
        twipsRect(0, 0, 10080, 0).width(), bottom - top - twipsRect(0, 270, 0, 0).y() - 4);
    m_constituentListFrame->show();
    // raise() puts the frame above the French and foreign frames it covers.
    m_constituentListFrame->raise();
}

void PortForm::readConstituentList() {
    // The edit form skips a list that has not changed since it was written, so values are not
    // rewritten from their own formatted text.
    if (m_building || m_constituentListFrame->isHidden() || (isEditForm() && m_listUnchanged)) {
        return;
    }
    const Outcome<ConstituentSet> read =
        ParseConstituentList(m_constituentListField->listText().toStdString(), heightUnit());
    // On a parse failure, neither record changes and the list stays as typed.
    if (!read) {
        tell(kListValueOutOfRange.in(m_state.language)
                 .arg(QString::fromStdString(read.detail()).toInt() + 1));
        return;
    }
    // Both records take the parsed set and the ten-constituent table derived from it.
    for (PortData* port : {&m_work.port, &m_displayed}) {
        port->constituents = *read;
        port->tenTable = tenTableFromSet(*read);
    }
    m_listUnchanged = true;
    // The edit form writes the list again (its values in the unit's format); the create form
    // leaves the text as typed.
    showPortEntry();
}

} // namespace zephrune
