// The port form's fields: which are open (the field rules of data/port_form_fields.h), what they
// show of the port, the user's typing into the work record, and the fields as the save flows read
// them (PortFormView).
#include "data/app_state.h"
#include "engine/constituent_list_text.h"
#include "ports/port_form.h"
#include "ports/port_form_parts.h"
#include "ports/port_form_texts.h"
#include "ui/window_look.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace zephrune {

using namespace port_form_parts;

// Gathers the facts the field rules depend on and leaves the decision to portFieldStates. A create
// form always counts as having a port loaded; an edit form counts as loaded only once
// m_editedIndex is not 0. Entry 90 of the latitude degree list and entry 180 of the longitude
// degree list are what the rules receive as the pole and 180° cases.
PortFieldStates PortForm::fieldStates() const {
    PortFieldSituation situation;
    situation.editForm = isEditForm();
    situation.kind = chosenKind();
    situation.extendedMethod = m_method == PredictionMethod::Extended;
    situation.portLoaded = !isEditForm() || m_editedIndex != 0;
    situation.constantsImported = m_constantsImported;
    situation.constantsAnalysed = m_constantsAnalysed;
    situation.latitudeAtPole = m_latitudeDegreeBox->currentIndex() == 90;
    situation.longitudeAt180 = m_longitudeDegreeBox->currentIndex() == 180;
    return portFieldStates(situation);
}

// Opens or closes each field's control as fieldStates decides. It then shows or hides the controls
// whose presence depends on the kind. A field with no control in this form gets null from
// fieldControl and is skipped.
void PortForm::applyFieldStates() {
    const PortFieldStates states = fieldStates();
    for (const PortFieldInfo& info : portFields()) {
        QWidget* control = fieldControl(info.field);
        if (control == nullptr) {
            continue;
        }
        switch (info.field) {
        case PortField::NewPortName:
        case PortField::EditedPortName:
        case PortField::EditedPort:
        case PortField::StandardZone:
        case PortField::ConstituentList:
            // The rules' open flag is never applied to these five here.
            continue; // always open, or shown with the list frame
        default:
            break;
        }
        const bool open = states.isOpen(info.field);
        // Options are only enabled or disabled. Boxes and lists also go through setFieldOpen, so a
        // closed one is repainted as well.
        if (info.kind == PortFieldControl::Option) {
            control->setEnabled(open);
        } else {
            setFieldOpen(control, open);
        }
    }
    // Hidden options and reference controls keep whatever enabled state the loop gave them.
    m_frenchOption->setVisible(states.subordinateKindsShown);
    m_foreignOption->setVisible(states.subordinateKindsShown);
    m_referenceBox->setVisible(states.referenceShown);
    m_referenceLabel->setVisible(states.referenceShown);
    showConstituentList(states.constituentListShown);
}

// A closed field takes the window background and an open one the field background, so the two can
// be told apart at a glance. The text colour stays the same in both, and both colours come from
// the user's colour table.
void PortForm::setFieldOpen(QWidget* field, bool open) {
    field->setEnabled(open);
    const QColor text = toQColor(m_state.colours[ColourEntry::Text]);
    paintControl(
        field,
        toQColor(
            m_state.colours[open ? ColourEntry::FieldBackground : ColourEntry::WindowBackground]),
        text);
}

void PortForm::updateButtons() {
    // Save needs a save action, something typed since the form opened, and, on the edit form, a
    // loaded port. m_entered is only set by onFieldEdited.
    m_saveButton->setEnabled(static_cast<bool>(m_actions.save) && m_entered &&
                             (!isEditForm() || m_editedIndex != 0));
    if (isEditForm()) {
        // Delete follows the port chosen in the list, while save-a-copy follows the port loaded.
        // Index 0 counts as none, as in fieldStates.
        m_deleteButton->setEnabled(static_cast<bool>(m_actions.remove) && chosenPortIndex() != 0);
        m_saveCopyButton->setEnabled(static_cast<bool>(m_actions.saveCopy) && m_editedIndex != 0);
    }
}

// Only the edit form names the port in its title and tips, and the create form returns at once. An
// empty name falls back to the mode's plain title.
void PortForm::setEditTitleAndTips(const QString& portName) {
    if (!isEditForm()) {
        return;
    }
    const Language language = m_state.language;
    setWindowTitle(portName.isEmpty() ? portFormTitle(m_mode, language)
                                      : editedPortTitle(portName, language));
    const bool tips = m_state.preferences.toolTipsOn;
    // With tool tips off in the preferences, the three tips are cleared rather than left as they
    // were.
    m_saveButton->setToolTip(tips ? editSaveToolTip(portName, language) : QString());
    m_deleteButton->setToolTip(tips ? editDeleteToolTip(portName, language) : QString());
    m_saveCopyButton->setToolTip(tips ? editCopyToolTip(portName, language) : QString());
}

// Writes the values held in m_displayed into the zone, reliability and value boxes, converted to
// the height unit in use.
void PortForm::showPortEntry() {
    // Long names are shown from their start.
    for (QComboBox* list : {m_referenceBox, m_editedPortBox}) {
        if (list != nullptr && list->lineEdit() != nullptr) {
            list->lineEdit()->setCursorPosition(0);
        }
    }
    selectZone(m_constituentZoneBox, m_displayed.constituentZone);
    // Reset to the value just shown, in step with what onFocusChanged records when the zone list
    // takes the focus.
    m_zoneIndexOnFocus = m_constituentZoneBox->currentIndex();
    // On the create form, the standard zone follows the constituent zone for a main port and the
    // port's own standard zone otherwise. On the edit form it is set in showPosition instead.
    if (!isEditForm()) {
        selectZone(m_standardZoneBox, m_mainPortOption->isChecked() ? m_work.port.constituentZone
                                                                    : m_work.port.standardZone);
    }
    {
        // Blocked, so that showing the value does not pass for the user's choice. A reliability
        // with no list entry leaves the list unchosen (-1).
        const QSignalBlocker block(m_reliabilityBox);
        const auto entry = reliabilityEntry(m_displayed.reliability);
        m_reliabilityBox->setCurrentIndex(entry ? *entry : -1);
    }
    // The overflow style differs by form, so one value can read differently on the create form and
    // on the edit form.
    const PortEntryTexts texts =
        portEntryTexts(m_displayed, heightUnit(),
                       isEditForm() ? TimeOverflowStyle::Edit : TimeOverflowStyle::Create);
    fieldBox(PortField::Z0)->setText(QString::fromStdString(texts.z0));
    // The boxes are in screen order. kBoxTableIndex maps each column to its slot in the ten-value
    // table, and onFieldEdited and entryTexts use the same mapping, so what is read back lands
    // where it was shown.
    for (int column = 0; column < 10; ++column) {
        const auto t = static_cast<std::size_t>(kBoxTableIndex[static_cast<std::size_t>(column)]);
        fieldBox(amplitudeField(column))->setText(QString::fromStdString(texts.amplitudes[t]));
        fieldBox(phaseField(column))->setText(QString::fromStdString(texts.phases[t]));
    }
    // Only the edit form under the extended method writes the full constituent list here.
    if (isEditForm() && m_method == PredictionMethod::Extended) {
        writeConstituentList();
    }
}

// Fills the correction boxes of both subordinate kinds from the same texts; applyFieldStates alone
// decides which of them are open.
void PortForm::showCorrections() {
    const PortEntryTexts texts =
        portEntryTexts(m_displayed, heightUnit(),
                       isEditForm() ? TimeOverflowStyle::Edit : TimeOverflowStyle::Create);
    const auto set = [this](PortField box, const std::string& t) {
        fieldBox(box)->setText(QString::fromStdString(t));
    };
    // Each time shows in two boxes, its hours and its minutes, as portEntryTexts split it.
    const auto time = [&set](PortField hours, PortField minutes, const TimeEntryTexts& t) {
        set(hours, t.hours);
        set(minutes, t.minutes);
    };
    using F = PortField;
    time(F::ForeignHwHours, F::ForeignHwMinutes, texts.hwTime);
    set(F::ForeignHwRatio, texts.hwRatio);
    set(F::ForeignHwOffset, texts.hwOffset);
    time(F::ForeignLwHours, F::ForeignLwMinutes, texts.lwTime);
    set(F::ForeignLwRatio, texts.lwRatio);
    set(F::ForeignLwOffset, texts.lwOffset);
    time(F::FrenchHwSpringHours, F::FrenchHwSpringMinutes, texts.hwTimeSpring);
    time(F::FrenchHwNeapHours, F::FrenchHwNeapMinutes, texts.hwTimeNeap);
    time(F::FrenchLwNeapHours, F::FrenchLwNeapMinutes, texts.lwTimeNeap);
    time(F::FrenchLwSpringHours, F::FrenchLwSpringMinutes, texts.lwTimeSpring);
    set(F::FrenchHwSpringHeight, texts.hwHeightSpring);
    set(F::FrenchHwNeapHeight, texts.hwHeightNeap);
    set(F::FrenchLwNeapHeight, texts.lwHeightNeap);
    set(F::FrenchLwSpringHeight, texts.lwHeightSpring);
}

// Shows the kind and position of m_work.port, then reapplies the field rules.
void PortForm::showPosition() {
    if (isEditForm()) {
        if (m_editedIndex != 0) {
            chooseKind(m_work.kind, false);
        } else {
            // With no port loaded, every kind option is cleared. Exclusivity is lifted meanwhile,
            // because an exclusive button group will not uncheck its checked button.
            m_kinds->setExclusive(false);
            for (QRadioButton* option : {m_mainPortOption, m_frenchOption, m_foreignOption}) {
                option->setChecked(false);
            }
            m_kinds->setExclusive(true);
        }
    }
    // positionIndexes splits each coordinate into three list entries. The lists are blocked, so
    // setting them runs no change handlers. A value it cannot split leaves all three lists
    // unchosen.
    const auto show = [](QComboBox* degrees, QComboBox* minutes, QComboBox* hemisphere,
                         float value) {
        const QSignalBlocker b1(degrees);
        const QSignalBlocker b2(minutes);
        const QSignalBlocker b3(hemisphere);
        const auto indexes = positionIndexes(value);
        // A degree index past the end of this list leaves only the degrees unchosen, while the
        // minutes and hemisphere are still shown.
        degrees->setCurrentIndex(indexes && indexes->degrees < degrees->count() ? indexes->degrees
                                                                                : -1);
        minutes->setCurrentIndex(indexes ? indexes->minutes : -1);
        hemisphere->setCurrentIndex(indexes ? indexes->hemisphere : -1);
    };
    show(m_latitudeDegreeBox, m_latitudeMinuteBox, m_latitudeHemisphereBox, m_work.port.latitude);
    show(m_longitudeDegreeBox, m_longitudeMinuteBox, m_longitudeHemisphereBox,
         m_work.port.longitude);
    if (isEditForm()) {
        selectZone(m_standardZoneBox, m_work.port.standardZone);
    }
    // Last, because the kind and degree entries just set are what fieldStates reads to decide
    // which fields are open.
    applyFieldStates();
}

// Reads the box the user changed into m_work.port, converting from the shown height unit. Text
// that does not read leaves the stored value as it was, since store ignores an empty result, yet
// the form is still marked as entered.
void PortForm::onFieldEdited(PortField field) {
    const std::string text = fieldBox(field)->text().toStdString();
    PortData& port = m_work.port;
    const auto store = [](float& target, std::optional<double> value) {
        if (value) {
            target = static_cast<float>(*value);
        }
    };
    using F = PortField;
    // Either box of a time pair rereads both, so typing into the minutes keeps the hours that were
    // already there.
    const auto minutes = [this](F hoursBox, F minutesBox) {
        return readTimeEntryMinutes(fieldBox(hoursBox)->text().toStdString(),
                                    fieldBox(minutesBox)->text().toStdString());
    };
    // French times are kept in hours while foreign ones stay in minutes. For example, 90 minutes
    // is stored as 1.5.
    const auto hours = [&minutes](F hoursBox, F minutesBox) -> std::optional<double> {
        const auto value = minutes(hoursBox, minutesBox);
        return value ? std::optional<double>(*value / 60.0) : std::nullopt;
    };
    // Relies on the ten amplitude fields and then the ten phase fields being consecutive enum
    // values, so any n from AmplitudeSa up to PhaseSa + 9 is a table box.
    const auto n = static_cast<int>(field);
    const auto firstAmplitude = static_cast<int>(F::AmplitudeSa);
    const auto firstPhase = static_cast<int>(F::PhaseSa);
    if (field == F::Z0) {
        // On the create form, the ten-value table and the full constituent set are kept equal as
        // the user types. The edit form leaves the set alone until collectEntries.
        store(port.tenTable.meanLevel, readZ0Entry(text, heightUnit()));
        if (!isEditForm()) {
            port.constituents.z0 = port.tenTable.meanLevel;
        }
    } else if (n >= firstAmplitude && n < firstPhase + 10) {
        const bool amplitude = n < firstPhase;
        const auto t = static_cast<std::size_t>(kBoxTableIndex[static_cast<std::size_t>(
            amplitude ? n - firstAmplitude : n - firstPhase)]);
        float& target = amplitude ? port.tenTable.amplitudes[t] : port.tenTable.phases[t];
        // Only amplitudes are converted from the height unit; phases are read as plain numbers.
        store(target, amplitude ? readAmplitudeEntry(text, heightUnit()) : readEntryNumber(text));
        if (!isEditForm()) {
            // kTenConstituentPositions gives each table slot its place in the full constituent
            // set.
            ConstituentPair& pair =
                port.constituents.pairs[static_cast<std::size_t>(kTenConstituentPositions[t])];
            (amplitude ? pair.amplitude : pair.phase) = target;
        }
    } else {
        switch (field) {
        case F::ForeignHwHours:
        case F::ForeignHwMinutes:
            store(port.foreign.hwTimeMinutes, minutes(F::ForeignHwHours, F::ForeignHwMinutes));
            break;
        case F::ForeignLwHours:
        case F::ForeignLwMinutes:
            store(port.foreign.lwTimeMinutes, minutes(F::ForeignLwHours, F::ForeignLwMinutes));
            break;
        case F::ForeignHwRatio:
            store(port.foreign.hwHeightRatio, readEntryNumber(text));
            break;
        case F::ForeignLwRatio:
            store(port.foreign.lwHeightRatio, readEntryNumber(text));
            break;
        case F::ForeignHwOffset:
            store(port.foreign.hwHeightOffset, readHeightCorrection(text, heightUnit()));
            break;
        case F::ForeignLwOffset:
            store(port.foreign.lwHeightOffset, readHeightCorrection(text, heightUnit()));
            break;
        case F::FrenchHwSpringHours:
        case F::FrenchHwSpringMinutes:
            store(port.french.hwTimeSpring,
                  hours(F::FrenchHwSpringHours, F::FrenchHwSpringMinutes));
            break;
        case F::FrenchHwNeapHours:
        case F::FrenchHwNeapMinutes:
            store(port.french.hwTimeNeap, hours(F::FrenchHwNeapHours, F::FrenchHwNeapMinutes));
            break;
        case F::FrenchLwNeapHours:
        case F::FrenchLwNeapMinutes:
            store(port.french.lwTimeNeap, hours(F::FrenchLwNeapHours, F::FrenchLwNeapMinutes));
            break;
        case F::FrenchLwSpringHours:
        case F::FrenchLwSpringMinutes:
            store(port.french.lwTimeSpring,
                  hours(F::FrenchLwSpringHours, F::FrenchLwSpringMinutes));
            break;
        case F::FrenchHwSpringHeight:
            store(port.french.hwHeightSpring, readHeightCorrection(text, heightUnit()));
            break;
        case F::FrenchHwNeapHeight:
            store(port.french.hwHeightNeap, readHeightCorrection(text, heightUnit()));
            break;
        case F::FrenchLwNeapHeight:
            store(port.french.lwHeightNeap, readHeightCorrection(text, heightUnit()));
            break;
        case F::FrenchLwSpringHeight:
            store(port.french.lwHeightSpring, readHeightCorrection(text, heightUnit()));
            break;
        // Fields not handled here change nothing and leave the entered flag alone.
        default:
            return;
        }
    }
    // Marks the form as changed, which is what can enable Save.
    m_entered = true;
    updateButtons();
}

// Reads every value box back as text, in the layout portEntryTexts produces, so collectEntries can
// parse them all at once.
PortEntryTexts PortForm::entryTexts() const {
    PortEntryTexts texts;
    const auto get = [this](PortField box) { return fieldBox(box)->text().toStdString(); };
    const auto time = [&get](PortField hours, PortField minutes) {
        return TimeEntryTexts{get(hours), get(minutes)};
    };
    using F = PortField;
    texts.z0 = get(F::Z0);
    for (int column = 0; column < 10; ++column) {
        const auto t = static_cast<std::size_t>(kBoxTableIndex[static_cast<std::size_t>(column)]);
        texts.amplitudes[t] = get(amplitudeField(column));
        texts.phases[t] = get(phaseField(column));
    }
    texts.hwTime = time(F::ForeignHwHours, F::ForeignHwMinutes);
    texts.hwRatio = get(F::ForeignHwRatio);
    texts.hwOffset = get(F::ForeignHwOffset);
    texts.lwTime = time(F::ForeignLwHours, F::ForeignLwMinutes);
    texts.lwRatio = get(F::ForeignLwRatio);
    texts.lwOffset = get(F::ForeignLwOffset);
    texts.hwTimeSpring = time(F::FrenchHwSpringHours, F::FrenchHwSpringMinutes);
    texts.hwTimeNeap = time(F::FrenchHwNeapHours, F::FrenchHwNeapMinutes);
    texts.lwTimeNeap = time(F::FrenchLwNeapHours, F::FrenchLwNeapMinutes);
    texts.lwTimeSpring = time(F::FrenchLwSpringHours, F::FrenchLwSpringMinutes);
    texts.hwHeightSpring = get(F::FrenchHwSpringHeight);
    texts.hwHeightNeap = get(F::FrenchHwNeapHeight);
    texts.lwHeightNeap = get(F::FrenchLwNeapHeight);
    texts.lwHeightSpring = get(F::FrenchLwSpringHeight);
    return texts;
}

// Maps a field to its control in this form. The two name fields share m_nameField, and any field
// not listed is taken to be a value box.
QWidget* PortForm::fieldControl(PortField field) const {
    if ((field == PortField::NewPortName && isEditForm()) ||
        (field == PortField::EditedPortName && !isEditForm()) ||
        (field == PortField::EditedPort && !isEditForm())) {
        return nullptr; // the other form's controls (`Text24` and `Text44` hold the progress panel)
    }
    if (field == PortField::NewPortName || field == PortField::EditedPortName) {
        return m_nameField;
    }
    switch (field) {
    case PortField::Reference:
        return m_referenceBox;
    case PortField::LatitudeDegrees:
        return m_latitudeDegreeBox;
    case PortField::LatitudeMinutes:
        return m_latitudeMinuteBox;
    case PortField::LatitudeHemisphere:
        return m_latitudeHemisphereBox;
    case PortField::LongitudeDegrees:
        return m_longitudeDegreeBox;
    case PortField::LongitudeMinutes:
        return m_longitudeMinuteBox;
    case PortField::LongitudeHemisphere:
        return m_longitudeHemisphereBox;
    case PortField::StandardZone:
        return m_standardZoneBox;
    case PortField::ConstituentZone:
        return m_constituentZoneBox;
    case PortField::Reliability:
        return m_reliabilityBox;
    case PortField::EditedPort:
        return m_editedPortBox;
    case PortField::MainKind:
        return m_mainPortOption;
    case PortField::FrenchKind:
        return m_frenchOption;
    case PortField::ForeignKind:
        return m_foreignOption;
    case PortField::ConstituentList:
        return m_constituentListField;
    default:
        return fieldBox(field); // the boxes of the port's values
    }
}

// Returns the text as the user sees it: a box's text, a list's current text or the constituent
// list's plain text. Any other control, or none at all, gives an empty string.
QString PortForm::fieldText(PortField field) const {
    QWidget* control = fieldControl(field);
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        return box->text();
    }
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        return list->currentText();
    }
    if (control == m_constituentListField) {
        return m_constituentListField->toPlainText();
    }
    return {};
}

// True once an entry is picked. A list this form lacks counts as not chosen. Typed text that no
// longer matches the entry is not checked here, unlike in the leave check.
bool PortForm::listChosen(PortField list) const {
    auto* combo = qobject_cast<QComboBox*>(fieldControl(list));
    return combo != nullptr && combo->currentIndex() != -1;
}

// Only boxes and editable lists take the text; any other control is left unchanged.
void PortForm::setFieldText(PortField field, const QString& text) {
    QWidget* control = fieldControl(field);
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->setText(text);
    } else if (auto* list = qobject_cast<QComboBox*>(control);
               list != nullptr && list->isEditable()) {
        list->setEditText(text);
    }
}

// Selects only where there is a line edit; other controls are left untouched.
void PortForm::selectFieldText(PortField field) {
    QWidget* control = fieldControl(field);
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->selectAll();
    } else if (auto* list = qobject_cast<QComboBox*>(control);
               list != nullptr && list->lineEdit() != nullptr) {
        list->lineEdit()->selectAll();
    }
}

void PortForm::focusField(PortField field) {
    // Does nothing for a field that has no control in this form.
    if (QWidget* control = fieldControl(field)) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

QString PortForm::typedName() const {
    // Leading and trailing blanks are dropped, so blanks written into the box read as an empty
    // name.
    return m_nameField->text().trimmed();
}

QString PortForm::chosenReferenceName() const {
    return m_referenceBox->currentText().trimmed();
}

// Unset (kUnsetEntry) unless all three lists have a choice. Otherwise positionFromIndexes turns
// the three entries back into one value.
float PortForm::chosenLatitude() const {
    if (m_latitudeDegreeBox->currentIndex() < 0 || m_latitudeMinuteBox->currentIndex() < 0 ||
        m_latitudeHemisphereBox->currentIndex() < 0) {
        return kUnsetEntry;
    }
    return positionFromIndexes({m_latitudeDegreeBox->currentIndex(),
                                m_latitudeMinuteBox->currentIndex(),
                                m_latitudeHemisphereBox->currentIndex()});
}

float PortForm::chosenLongitude() const {
    if (m_longitudeDegreeBox->currentIndex() < 0 || m_longitudeMinuteBox->currentIndex() < 0 ||
        m_longitudeHemisphereBox->currentIndex() < 0) {
        return kUnsetEntry;
    }
    return positionFromIndexes({m_longitudeDegreeBox->currentIndex(),
                                m_longitudeMinuteBox->currentIndex(),
                                m_longitudeHemisphereBox->currentIndex()});
}

float PortForm::chosenStandardZone() const {
    return zoneOrUnset(m_standardZoneBox);
}

float PortForm::chosenConstituentZone() const {
    return zoneOrUnset(m_constituentZoneBox);
}

int PortForm::chosenReliability() const {
    return reliabilityOfEntry(m_reliabilityBox->currentIndex());
}

// Builds the record a save writes from m_work and the current controls, without changing the form.
// It fails with BadValue and "Kind" when no kind is chosen. It fails with collectPortEntryTexts's
// error when a value box does not read. On the extended method, a constituent list that does not
// read fails with its detail after "ConstituentList ".
Outcome<PortWorkRecord> PortForm::collectEntries() const {
    PortWorkRecord record = m_work;
    const std::optional<PortRecordKind> kind = chosenKind();
    if (!kind) {
        return Outcome<PortWorkRecord>::failure(ErrorCode::BadValue, "Kind");
    }
    record.kind = *kind;
    const bool main = *kind == PortRecordKind::Main;
    const bool extended = m_method == PredictionMethod::Extended;
    // record.port goes in with the texts, and the result replaces it whole before the controls'
    // values are laid over it.
    auto port = collectPortEntryTexts(entryTexts(), heightUnit(), *kind, record.port);
    if (!port) {
        return Outcome<PortWorkRecord>::failure(port.error(), port.detail());
    }
    record.port = std::move(port).value();
    PortData& p = record.port;
    p.latitude = chosenLatitude();
    p.longitude = chosenLongitude();
    p.standardZone = chosenStandardZone();
    // The display zone is set back to the standard zone on every collect.
    p.displayZone = p.standardZone;
    p.name = typedName().toStdString();
    // A new port always goes to the user's own database, while an edited one keeps its database.
    if (!isEditForm()) {
        record.database = PortDatabaseId::Own;
    }
    p.databaseName = std::string(databaseName(record.database));
    // A main port is its own reference, with the same name and database, and carries the zone,
    // reliability and constants.
    if (main) {
        p.constituentZone = chosenConstituentZone();
        p.reliability = static_cast<std::int16_t>(chosenReliability());
        p.referenceName = p.name;
        record.referenceDatabase = record.database;
        // Under the extended method the typed list is the source and the ten-value table is
        // derived from it; otherwise the table is the source.
        if (extended) {
            auto set = ParseConstituentList(m_constituentListField->toPlainText().toStdString(),
                                            heightUnit());
            if (!set) {
                return Outcome<PortWorkRecord>::failure(set.error(),
                                                        "ConstituentList " + set.detail());
            }
            p.constituents = *set;
            p.tenTable = tenTableFromSet(p.constituents);
        } else if (isEditForm()) {
            p.constituents = setFromTenTable(p.tenTable);
        } else {
            p.constituents.z0 = p.tenTable.meanLevel;
            for (std::size_t t = 0; t < 10; ++t) {
                ConstituentPair& pair =
                    p.constituents.pairs[static_cast<std::size_t>(kTenConstituentPositions[t])];
                pair = {p.tenTable.amplitudes[t], p.tenTable.phases[t]};
            }
        }
    } else {
        // A subordinate port names its reference as typed. When resolveReference finds the name in
        // the port list, the stored name and database become that entry's. A name it does not find
        // keeps the reference database and reliability from m_work.
        p.referenceName = chosenReferenceName().toStdString();
        if (const auto resolved = resolveReference(m_state.portList, p.referenceName)) {
            p.referenceName = resolved->name;
            record.referenceDatabase = resolved->database;
            // The reliability is the main port's, on a new port as on an edited one.
            p.reliability = referenceReliability(m_state.portList, *resolved);
        }
    }
    // With no info for the reference database, its name stays as it was in m_work.
    if (const PortDatabaseInfo* info = portDatabaseInfo(record.referenceDatabase)) {
        p.referenceDatabaseName = std::string(info->fileWord);
    }
    return record;
}

} // namespace zephrune
