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

#include <algorithm>

namespace zephrune {

using namespace port_form_parts;

// Gathers what the field rules need from the form's present state, and lets portFieldStates decide
// which fields are open and which parts are shown.
PortFieldStates PortForm::fieldStates() const {
    PortFieldSituation situation;
    situation.editForm = isEditForm();
    situation.kind = chosenKind();
    situation.extendedMethod = m_method == PredictionMethod::Extended;
    // On the create form a port always counts as loaded; on the edit form only once a port has
    // been chosen (m_editedIndex non-zero).
    situation.portLoaded = !isEditForm() || m_editedIndex != 0;
    situation.constantsImported = m_constantsImported;
    situation.constantsAnalysed = m_constantsAnalysed;
    // Only the degree lists' indexes are compared here; the minute and hemisphere choices play no
    // part in these two flags.
    situation.latitudeAtPole = m_latitudeDegreeBox->currentIndex() == 90;
    situation.longitudeAt180 = m_longitudeDegreeBox->currentIndex() == 180;
    return portFieldStates(situation);
}

// Walks every field known to portFields and applies the computed open state to its control. Fields
// with no control on this form are skipped: fieldControl returns null for the other form's name
// fields.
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
            continue; // always open, or shown with the list frame
        default:
            break;
        }
        // Options are only enabled or disabled; boxes and lists also get repainted through
        // setFieldOpen so their colour follows the state.
        const bool open = states.isOpen(info.field);
        if (info.kind == PortFieldControl::Option) {
            control->setEnabled(open);
        } else {
            setFieldOpen(control, open);
        }
    }
    // The subordinate kind options and the reference list with its label are shown or hidden
    // rather than enabled, so they sit outside the loop above.
    m_frenchOption->setVisible(states.subordinateKindsShown);
    m_foreignOption->setVisible(states.subordinateKindsShown);
    m_referenceBox->setVisible(states.referenceShown);
    m_label[15]->setVisible(states.referenceShown);
    showConstituentList(states.constituentListShown);
}

// Enables or disables the control and paints its background from colour slot 53 when open or 50
// when closed; the text colour comes from slot 52 in both cases.
void PortForm::setFieldOpen(QWidget* field, bool open) {
    field->setEnabled(open);
    const QColor text = toQColor(m_state.colours[52]);
    paintControl(field, toQColor(m_state.colours[open ? 53 : 50]), text);
}

// Save needs a save action, some typed entry (m_entered, set by onFieldEdited) and, on the edit
// form, a loaded port. Delete checks the port chosen in the list, while save copy checks the
// loaded port. On the create form the delete and copy buttons are left as they are.
void PortForm::updateButtons() {
    m_saveButton->setEnabled(static_cast<bool>(m_actions.save) && m_entered &&
                             (!isEditForm() || m_editedIndex != 0));
    if (isEditForm()) {
        m_deleteButton->setEnabled(static_cast<bool>(m_actions.remove) && chosenPortIndex() != 0);
        m_saveCopyButton->setEnabled(static_cast<bool>(m_actions.saveCopy) && m_editedIndex != 0);
    }
}

// Does nothing on the create form. An empty name falls back to the plain form title. When tooltips
// are off, each button's tooltip is cleared to an empty string.
void PortForm::setEditTitleAndTips(const QString& portName) {
    if (!isEditForm()) {
        return;
    }
    const Language language = m_state.language;
    setWindowTitle(portName.isEmpty() ? portFormTitle(m_mode, language)
                                      : editedPortTitle(portName, language));
    const bool tips = m_state.preferences.toolTipsOn;
    m_saveButton->setToolTip(tips ? editSaveToolTip(portName, language) : QString());
    m_deleteButton->setToolTip(tips ? editDeleteToolTip(portName, language) : QString());
    m_saveCopyButton->setToolTip(tips ? editCopyToolTip(portName, language) : QString());
}

// Writes the displayed port (m_displayed) into the zone, reliability, mean level and ten amplitude
// and phase controls. On the edit form with the extended method, the constituent list is written
// too.
void PortForm::showPortEntry() {
    // Long names are shown from their start.
    for (QComboBox* list : {m_referenceBox, m_editedPortBox}) {
        if (list != nullptr && list->lineEdit() != nullptr) {
            list->lineEdit()->setCursorPosition(0);
        }
    }
    selectZone(m_constituentZoneBox, m_displayed.constituentZone);
    // The constituent zone just shown becomes the stored zone index on focus.
    m_zoneIndexOnFocus = m_constituentZoneBox->currentIndex();
    // On the create form a main port's standard zone list shows its constituent zone; any other
    // kind shows its standard zone.
    if (!isEditForm()) {
        selectZone(m_standardZoneBox, m_mainPortOption->isChecked() ? m_work.port.constituentZone
                                                                    : m_work.port.standardZone);
    }
    {
        // Signals are blocked so that showing the stored reliability does not run the list's
        // change handling. A reliability with no entry clears the selection to -1.
        const QSignalBlocker block(m_reliabilityBox);
        const auto entry = reliabilityEntry(m_displayed.reliability);
        m_reliabilityBox->setCurrentIndex(entry ? *entry : -1);
    }
    // The time overflow style differs between the edit and create forms, so the same port can give
    // different texts on each.
    const PortEntryTexts texts = portEntryTexts(
        m_displayed, m_unit, isEditForm() ? TimeOverflowStyle::Edit : TimeOverflowStyle::Create);
    m_text[1]->setText(QString::fromStdString(texts.z0));
    // Box b maps to table slot kBoxTableIndex[b]; its amplitude goes to box 2 + b and its phase to
    // box 12 + b. For example, b = 0 fills boxes 2 and 12 from the same slot.
    for (int b = 0; b < 10; ++b) {
        const auto t = static_cast<std::size_t>(kBoxTableIndex[static_cast<std::size_t>(b)]);
        m_text[2 + b]->setText(QString::fromStdString(texts.amplitudes[t]));
        m_text[12 + b]->setText(QString::fromStdString(texts.phases[t]));
    }
    if (isEditForm() && m_method == PredictionMethod::Extended) {
        writeConstituentList();
    }
}

// Fills the foreign and French correction boxes from m_displayed. Each time takes two boxes, hours
// in the given box and minutes in the next. The numbering is not contiguous: the low water offset
// lives in box 43.
void PortForm::showCorrections() {
    const PortEntryTexts texts = portEntryTexts(
        m_displayed, m_unit, isEditForm() ? TimeOverflowStyle::Edit : TimeOverflowStyle::Create);
    const auto time = [this](int hoursBox, const TimeEntryTexts& t) {
        m_text[hoursBox]->setText(QString::fromStdString(t.hours));
        m_text[hoursBox + 1]->setText(QString::fromStdString(t.minutes));
    };
    const auto set = [this](int box, const std::string& t) {
        m_text[box]->setText(QString::fromStdString(t));
    };
    time(22, texts.hwTime);
    set(25, texts.hwRatio);
    set(26, texts.hwOffset);
    time(27, texts.lwTime);
    set(29, texts.lwRatio);
    set(43, texts.lwOffset);
    time(30, texts.hwTimeSpring);
    time(32, texts.hwTimeNeap);
    time(36, texts.lwTimeNeap);
    time(38, texts.lwTimeSpring);
    set(34, texts.hwHeightSpring);
    set(35, texts.hwHeightNeap);
    set(40, texts.lwHeightNeap);
    set(41, texts.lwHeightSpring);
}

void PortForm::showPosition() {
    // On the edit form with no port loaded, all three kind options are unchecked. Exclusivity is
    // lifted first, because an exclusive QButtonGroup will not let its checked button be
    // unchecked.
    if (isEditForm()) {
        if (m_editedIndex != 0) {
            chooseKind(m_work.kind, false);
        } else {
            m_kinds->setExclusive(false);
            for (QRadioButton* option : {m_mainPortOption, m_frenchOption, m_foreignOption}) {
                option->setChecked(false);
            }
            m_kinds->setExclusive(true);
        }
    }
    // Sets one position's three lists under signal blockers. When positionIndexes gives no value,
    // all three selections are cleared to -1.
    const auto show = [](QComboBox* degrees, QComboBox* minutes, QComboBox* hemisphere,
                         float value) {
        const QSignalBlocker b1(degrees);
        const QSignalBlocker b2(minutes);
        const QSignalBlocker b3(hemisphere);
        const auto indexes = positionIndexes(value);
        // A degree index past the end of the list gives -1 rather than a selection. Minutes and
        // hemisphere are set without this count check.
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
    // Runs last because the open states depend on the kind and degree choices made just above.
    applyFieldStates();
}

// Finds which box was edited by its index n in m_text; a box not found gives the array length and
// ends at the default case. The text is parsed into the work record, and the old value is kept
// whenever parsing yields nothing. Even then, any handled box still sets m_entered.
void PortForm::onFieldEdited(QLineEdit* field) {
    const int n = static_cast<int>(std::find(std::begin(m_text), std::end(m_text), field) -
                                   std::begin(m_text));
    const std::string text = field->text().toStdString();
    PortData& port = m_work.port;
    const auto store = [](float& target, std::optional<double> value) {
        if (value) {
            target = static_cast<float>(*value);
        }
    };
    if (n == 1) {
        store(port.tenTable.meanLevel, readZ0Entry(text, m_unit));
        // On the create form the constituent set mirrors the ten table as it is typed; on the edit
        // form collectEntries rebuilds the set instead.
        if (!isEditForm()) {
            port.constituents.z0 = port.tenTable.meanLevel;
        }
    } else if (n >= 2 && n <= 21) {
        // Boxes 2 to 11 are amplitudes and 12 to 21 phases. For example, n = 14 is a phase for
        // slot kBoxTableIndex[2]. Phases are read without the height unit.
        const bool amplitude = n <= 11;
        const auto t = static_cast<std::size_t>(
            kBoxTableIndex[static_cast<std::size_t>(amplitude ? n - 2 : n - 12)]);
        float& target = amplitude ? port.tenTable.amplitudes[t] : port.tenTable.phases[t];
        store(target, amplitude ? readAmplitudeEntry(text, m_unit) : readEntryNumber(text));
        if (!isEditForm()) {
            ConstituentPair& pair =
                port.constituents.pairs[static_cast<std::size_t>(kTenConstituentPositions[t])];
            (amplitude ? pair.amplitude : pair.phase) = target;
        }
    } else {
        // Editing either box of a time re-reads both its hours and minutes boxes. Foreign times
        // are stored in minutes; French times are stored in hours, so 90 minutes becomes 1.5.
        const auto minutes = [this](int hoursBox) {
            return readTimeEntryMinutes(m_text[hoursBox]->text().toStdString(),
                                        m_text[hoursBox + 1]->text().toStdString());
        };
        const auto hours = [&minutes](int hoursBox) -> std::optional<double> {
            const auto value = minutes(hoursBox);
            return value ? std::optional<double>(*value / 60.0) : std::nullopt;
        };
        switch (n) {
        case 22:
        case 23:
            store(port.foreign.hwTimeMinutes, minutes(22));
            break;
        case 27:
        case 28:
            store(port.foreign.lwTimeMinutes, minutes(27));
            break;
        case 25:
            store(port.foreign.hwHeightRatio, readEntryNumber(text));
            break;
        case 29:
            store(port.foreign.lwHeightRatio, readEntryNumber(text));
            break;
        case 26:
            store(port.foreign.hwHeightOffset, readHeightCorrection(text, m_unit));
            break;
        case 43:
            store(port.foreign.lwHeightOffset, readHeightCorrection(text, m_unit));
            break;
        case 30:
        case 31:
            store(port.french.hwTimeSpring, hours(30));
            break;
        case 32:
        case 33:
            store(port.french.hwTimeNeap, hours(32));
            break;
        case 36:
        case 37:
            store(port.french.lwTimeNeap, hours(36));
            break;
        case 38:
        case 39:
            store(port.french.lwTimeSpring, hours(38));
            break;
        case 34:
            store(port.french.hwHeightSpring, readHeightCorrection(text, m_unit));
            break;
        case 35:
            store(port.french.hwHeightNeap, readHeightCorrection(text, m_unit));
            break;
        case 40:
            store(port.french.lwHeightNeap, readHeightCorrection(text, m_unit));
            break;
        case 41:
            store(port.french.lwHeightSpring, readHeightCorrection(text, m_unit));
            break;
        // Boxes not listed here, such as the name boxes 24 and 44, leave the record and the
        // buttons untouched.
        default:
            return;
        }
    }
    m_entered = true;
    updateButtons();
}

// Reads the current box texts into PortEntryTexts, using the same box numbering that showPortEntry
// and showCorrections write. This is the input collectEntries passes to collectPortEntryTexts.
PortEntryTexts PortForm::entryTexts() const {
    PortEntryTexts texts;
    const auto get = [this](int n) { return m_text[n]->text().toStdString(); };
    const auto time = [&get](int hoursBox) {
        return TimeEntryTexts{get(hoursBox), get(hoursBox + 1)};
    };
    texts.z0 = get(1);
    for (int b = 0; b < 10; ++b) {
        const auto t = static_cast<std::size_t>(kBoxTableIndex[static_cast<std::size_t>(b)]);
        texts.amplitudes[t] = get(2 + b);
        texts.phases[t] = get(12 + b);
    }
    texts.hwTime = time(22);
    texts.hwRatio = get(25);
    texts.hwOffset = get(26);
    texts.lwTime = time(27);
    texts.lwRatio = get(29);
    texts.lwOffset = get(43);
    texts.hwTimeSpring = time(30);
    texts.hwTimeNeap = time(32);
    texts.lwTimeNeap = time(36);
    texts.lwTimeSpring = time(38);
    texts.hwHeightSpring = get(34);
    texts.hwHeightNeap = get(35);
    texts.lwHeightNeap = get(40);
    texts.lwHeightSpring = get(41);
    return texts;
}

// Maps a field to its widget through the control name in its PortFieldInfo. For boxes, the digits
// after "Text" index m_text, so "Text25" gives m_text[25]. Lists and options are found as children
// by object name. The list box kind always gives the constituent list field.
QWidget* PortForm::fieldControl(PortField field) const {
    if ((field == PortField::NewPortName && isEditForm()) ||
        (field == PortField::EditedPortName && !isEditForm()) ||
        (field == PortField::EditedPort && !isEditForm())) {
        return nullptr; // the other form's controls (`Text24` and `Text44` hold the progress panel)
    }
    const PortFieldInfo& info = portFieldInfo(field);
    const auto number = [&info](std::string_view prefix) {
        return QByteArray(info.control.data() + prefix.size(),
                          static_cast<qsizetype>(info.control.size() - prefix.size()))
            .toInt();
    };
    const QString objectName =
        QString::fromLatin1(info.control.data(), static_cast<qsizetype>(info.control.size()));
    switch (info.kind) {
    case PortFieldControl::Box:
        return m_text[number("Text")];
    case PortFieldControl::List:
        return findChild<QComboBox*>(objectName);
    case PortFieldControl::Option:
        return findChild<QRadioButton*>(objectName);
    case PortFieldControl::ListBox:
        return m_constituentListField;
    }
    return nullptr;
}

// Returns the line edit text, the list's current text or the constituent list's plain text. Any
// other control, or none, gives an empty string.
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

// True only for a list control with a selection; a null or non-list control gives false.
bool PortForm::listChosen(PortField list) const {
    auto* combo = qobject_cast<QComboBox*>(fieldControl(list));
    return combo != nullptr && combo->currentIndex() != -1;
}

// Only line edits and editable lists take the text; any other control is left unchanged.
void PortForm::setFieldText(PortField field, const QString& text) {
    QWidget* control = fieldControl(field);
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->setText(text);
    } else if (auto* list = qobject_cast<QComboBox*>(control);
               list != nullptr && list->isEditable()) {
        list->setEditText(text);
    }
}

void PortForm::selectFieldText(PortField field) {
    QWidget* control = fieldControl(field);
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->selectAll();
    } else if (auto* list = qobject_cast<QComboBox*>(control);
               list != nullptr && list->lineEdit() != nullptr) {
        list->lineEdit()->selectAll();
    }
}

// Does nothing when the field has no control on this form.
void PortForm::focusField(PortField field) {
    if (QWidget* control = fieldControl(field)) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

// The name is typed in box 44 on the edit form and box 24 on the create form, trimmed of
// surrounding spaces.
QString PortForm::typedName() const {
    return (isEditForm() ? m_text[44] : m_text[24])->text().trimmed();
}

QString PortForm::chosenReferenceName() const {
    return m_referenceBox->currentText().trimmed();
}

// Returns kUnsetEntry unless all three latitude lists have a selection.
float PortForm::chosenLatitude() const {
    if (m_latitudeDegreeBox->currentIndex() < 0 || m_latitudeMinuteBox->currentIndex() < 0 ||
        m_latitudeHemisphereBox->currentIndex() < 0) {
        return kUnsetEntry;
    }
    return positionFromIndexes({m_latitudeDegreeBox->currentIndex(),
                                m_latitudeMinuteBox->currentIndex(),
                                m_latitudeHemisphereBox->currentIndex()});
}

// Same rule as chosenLatitude, applied to the longitude lists.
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

// The index may be -1 when nothing is chosen; reliabilityOfEntry receives it as is.
int PortForm::chosenReliability() const {
    return reliabilityOfEntry(m_reliabilityBox->currentIndex());
}

// Builds the record to save from a copy of m_work, so values the form does not show carry over. It
// fails with "Kind" when no kind is chosen, and passes on any failure from parsing the box texts.
// Position, zones and name are then taken from the controls.
Outcome<PortWorkRecord> PortForm::collectEntries() const {
    PortWorkRecord record = m_work;
    const std::optional<PortRecordKind> kind = chosenKind();
    if (!kind) {
        return Outcome<PortWorkRecord>::failure(ErrorCode::BadValue, "Kind");
    }
    record.kind = *kind;
    const bool main = *kind == PortRecordKind::Main;
    const bool extended = m_method == PredictionMethod::Extended;
    auto port = collectPortEntryTexts(entryTexts(), m_unit, *kind, record.port);
    if (!port) {
        return Outcome<PortWorkRecord>::failure(port.error(), port.detail());
    }
    record.port = std::move(port).value();
    PortData& p = record.port;
    p.latitude = chosenLatitude();
    p.longitude = chosenLongitude();
    p.standardZone = chosenStandardZone();
    // The display zone is always set equal to the standard zone.
    p.displayZone = p.standardZone;
    p.name = typedName().toStdString();
    if (!isEditForm()) {
        // A new port always goes into the Own database; an edited port keeps its database.
        record.database = PortDatabaseId::Own;
    }
    p.databaseName = std::string(databaseName(record.database));
    // A main port is its own reference, with its reference name and database copied from its own.
    if (main) {
        p.constituentZone = chosenConstituentZone();
        p.reliability = static_cast<std::int16_t>(chosenReliability());
        p.referenceName = p.name;
        record.referenceDatabase = record.database;
        // With the extended method the parsed list wins and the ten table is derived from it. A
        // parse failure has its detail prefixed with "ConstituentList ".
        if (extended) {
            auto set =
                ParseConstituentList(m_constituentListField->toPlainText().toStdString(), m_unit);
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
            // Copies the ten table into the set at kTenConstituentPositions, the same mapping
            // onFieldEdited mirrors as values are typed.
            for (std::size_t t = 0; t < 10; ++t) {
                ConstituentPair& pair =
                    p.constituents.pairs[static_cast<std::size_t>(kTenConstituentPositions[t])];
                pair = {p.tenTable.amplitudes[t], p.tenTable.phases[t]};
            }
        }
    } else {
        p.referenceName = chosenReferenceName().toStdString();
        // When the reference resolves, its stored name replaces the typed one and its database and
        // reliability are taken. Otherwise the typed name stays, and the database and reliability
        // keep their m_work values.
        if (const auto resolved = resolveReference(m_state.portList, p.referenceName)) {
            p.referenceName = resolved->name;
            record.referenceDatabase = resolved->database;
            // The reliability is the main port's, on a new port as on an edited one.
            p.reliability = referenceReliability(m_state.portList, *resolved);
        }
    }
    // An unknown reference database leaves referenceDatabaseName as it came from m_work.
    if (const PortDatabaseInfo* info = portDatabaseInfo(record.referenceDatabase)) {
        p.referenceDatabaseName = std::string(info->fileWord);
    }
    return record;
}

} // namespace zephrune
