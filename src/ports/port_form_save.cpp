#include "ports/port_form_save.h"

#include <array>
#include <optional>

#include <QApplication>
#include <QDialog>

#include "data/app_state.h"
#include "data/port_entry_checks.h"
#include "data/port_form_fields.h"
#include "data/port_save.h"
#include "data/save_file.h" // WholeStep (files/end_gate.h)
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ports/attached_ports_dialog.h"
#include "ui/wait_cursor.h"

namespace zephrune {

namespace {

constexpr const char* kOwnDatabase = "Base de donnée personelle";

// The first example of the "##.###" message of Z0 (Text1) and the ten amplitudes.
constexpr std::array<const char*, 11> kDecimalExamples = {"13.275", "15.275", "17.275", "19.275",
                                                          "21.275", "24.275", "26.275", "28.275",
                                                          "30.275", "32.275", "34.275"};

QString controlOf(PortField field) {
    const std::string_view name = portFieldInfo(field).control;
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

class SaveFlow {
public:
    SaveFlow(AppState& state, const WindowServices& services, const PortFormAccess& access)
        : m_state(state), m_services(services),
          m_access(access), m_context{state.language, access.helpTopic} {}

    PortFlowResult save();
    PortFlowResult remove();

private:
    QString text(PortField field) const { return m_access.form->fieldText(field); }
    void focus(PortField field) const { m_access.form->focusField(field); }
    bool tell(const MessageRequest& request) const {
        QApplication::beep();
        return m_services.messages.show(request) == MessageAnswer::Ok;
    }
    bool refuse(const MessageRequest& request, PortField field) const {
        tell(request);
        focus(field);
        return false;
    }
    // The save (or the deletion) is one step from the person's confirmation (files/end_gate.h):
    // an end asked once the question was answered lets its reads of the port files and its write
    // go on whole, and the program ends after it. False when the end was asked before the answer
    // was taken: nothing is saved, and that is told in the words of a step refused at the end. A
    // later question is no part of the step: it is let go while that question shows
    // (letGoForQuestion) and taken again at its answer.
    bool confirmed(bool deletion = false) {
        m_step.emplace();
        if (m_step->admitted()) {
            return true;
        }
        m_step.reset();
        tell(portFilesFailureMessage(m_context, ErrorCode::ProgramEnding, {}, deletion));
        return false;
    }
    void letGoForQuestion() { m_step.reset(); }
    // A later question of the save: true when answered OK and the step is taken again.
    bool askFurther(const MessageRequest& request) {
        letGoForQuestion();
        return tell(request) && confirmed();
    }

    PortField nameBox() const {
        return m_access.operation == PortSaveOperation::NewPort ? PortField::NewPortName
                                                                : PortField::EditedPortName;
    }
    bool isLocked(PortDatabaseId database) const {
        return !m_state.readOnlyDatabasesUnlocked && isReadOnlyDatabase(database);
    }

    bool checkName();
    bool valuesWithinLimits();
    std::string_view valueBeyondLimits(PortRecordKind kind, const PortData& stored,
                                       PortData& written) const;
    bool refuseValueBeyondLimits(std::string_view field, const PortData& written) const;
    bool validateEntries();
    bool checkBox(PortField box, EntryFormat format, const QString& decimalExample = {});
    bool confirmAttached(AttachedDialogKind kind, const PortListEntry& main,
                         const SavedPortShape& shape);

    AppState& m_state;
    const WindowServices& m_services;
    const PortFormAccess& m_access;
    PortMessageContext m_context;

    std::optional<WholeStep> m_step; // from the confirmation to the end of the flow
    std::optional<PortListEntry> m_edited;
    QString m_name; // the trimmed name the port is saved under
    PortRecordKind m_kind = PortRecordKind::Main;
    int m_referenceIndex = 0;
    std::optional<LoadedPort> m_reference;
};

bool SaveFlow::checkName() {
    const QString typed = text(nameBox());
    const NameProblem problem = checkPortName(typed);
    if (problem == NameProblem::None) {
        m_name = typed.trimmed();
        return true;
    }
    tell(nameProblemMessage(m_context, m_access.operation, problem,
                            refusedCharacterPosition(typed)));
    if (problem == NameProblem::Empty) {
        m_access.form->setFieldText(nameBox(), QString(11, QLatin1Char(' ')));
    } else if (problem == NameProblem::ForbiddenCharacter ||
               problem == NameProblem::ControlCharacter) {
        m_access.form->selectFieldText(nameBox());
    }
    focus(nameBox());
    return false;
}

// The port as its record stores it (`written`: the stored port with the display zone the save
// gives it) and the first of its values that the record could not hold, or an empty view.
std::string_view SaveFlow::valueBeyondLimits(PortRecordKind kind, const PortData& stored,
                                             PortData& written) const {
    written = stored;
    written.displayZone = written.standardZone;
    // An edited port keeps the display zone it was read with.
    if (m_access.operation == PortSaveOperation::Edit) {
        const std::optional<PortWorkRecord>& read = m_access.form->portAsRead();
        if (read && !isUnsetEntry(read->port.displayZone)) {
            written.displayZone = read->port.displayZone;
        }
    }
    return firstRecordValueOutOfRange(kind, written);
}

bool SaveFlow::refuseValueBeyondLimits(std::string_view field, const PortData& written) const {
    tell(valueBeyondLimitsMessage(m_context, field));
    if (const auto box = fieldOfRecordValue(field, written.constituents)) {
        focus(*box);
    }
    return false;
}

// A value of the port as typed that its record could not hold is refused before the user is
// asked anything: nothing is written, and a question that speaks of a final change would be
// followed by a refusal. Only what the form alone tells is judged here: the typed values, and a
// subordinate port's corrections composed with those of the chosen reference when it can be read.
// Whatever cannot be judged yet (a text that is not a number, no reference) is left to the checks
// that follow the question, in their order, and so is every value of a list that has no choice
// (an unset position or zone is not a value beyond the limits: the list check says what to do).
bool SaveFlow::valuesWithinLimits() {
    const std::optional<PortRecordKind> kind = m_access.form->chosenKind();
    if (!kind || !m_access.collect) {
        return true;
    }
    for (const PortField list : requiredListFields()) {
        if (!m_access.form->listChosen(list)) {
            return true;
        }
    }
    if (*kind == PortRecordKind::Main) {
        for (const PortField list : {PortField::ConstituentZone, PortField::Reliability}) {
            if (!m_access.form->listChosen(list)) {
                return true;
            }
        }
    }
    auto collected = m_access.collect();
    if (!collected) {
        return true;
    }
    PortRecordKind referenceKind = PortRecordKind::Main;
    std::optional<LoadedPort> reference;
    if (*kind != PortRecordKind::Main) {
        const QString chosen = text(PortField::Reference);
        const int index =
            chosen.trimmed().isEmpty() ? 0 : findPortNamed(m_state.portList, chosen.toStdString());
        if (index == 0) {
            return true;
        }
        referenceKind = m_state.portList.at(index).kind;
        auto loaded = LoadActivePort(m_state.paths.portsFolder, m_state.portList.at(index));
        if (!loaded) {
            return true;
        }
        reference = std::move(loaded).value();
    }
    const auto stored = storedPortForm(*kind, std::move(collected).value(), referenceKind,
                                       reference ? &reference->port : nullptr);
    if (!stored) {
        return true;
    }
    PortData written;
    if (const std::string_view field = valueBeyondLimits(*kind, *stored, written); !field.empty()) {
        return refuseValueBeyondLimits(field, written);
    }
    return true;
}

bool SaveFlow::checkBox(PortField box, EntryFormat format, const QString& decimalExample) {
    const EntryProblem problem = checkEntry(format, text(box));
    if (problem == EntryProblem::None) {
        return true;
    }
    return refuse(entryProblemMessage(m_context, problem, entryFieldName(box, m_context.language),
                                      decimalExample),
                  box);
}

bool SaveFlow::validateEntries() {
    const PortFormView& form = *m_access.form;
    for (const PortField list : requiredListFields()) {
        if (!form.listChosen(list)) {
            return refuse(listProblemMessage(m_context, controlOf(list)), list);
        }
    }
    const std::optional<PortRecordKind> chosen = form.chosenKind();
    if (!chosen) {
        return refuse(kindProblemMessage(m_context), PortField::MainKind);
    }
    m_kind = *chosen;
    const PortRecordKind kind = m_kind;
    if (kind != PortRecordKind::Main) {
        const QString chosenName = text(PortField::Reference);
        m_referenceIndex = chosenName.trimmed().isEmpty()
                               ? 0
                               : findPortNamed(m_state.portList, chosenName.toStdString());
        if (m_referenceIndex == 0) {
            tell(listProblemMessage(m_context, controlOf(PortField::Reference)));
            if (chosenName.isEmpty()) {
                m_access.form->setFieldText(PortField::Reference, QString(5, QLatin1Char(' ')));
            }
            focus(PortField::Reference);
            return false;
        }
        const PortListEntry& reference = m_state.portList.at(m_referenceIndex);
        const SelfReference self = checkSelfReference(reference, m_name.toStdString(),
                                                      m_edited ? m_edited->name : std::string());
        if (self != SelfReference::None) {
            return refuse(selfReferenceRefusal(m_context, self, reference), PortField::Reference);
        }
    }
    if (kind == PortRecordKind::Main) {
        for (const PortField list : {PortField::ConstituentZone, PortField::Reliability}) {
            if (!form.listChosen(list)) {
                return refuse(listProblemMessage(m_context, controlOf(list)), list);
            }
        }
        // The unit the form shows the values in.
        const HeightUnit unit = m_access.unit;
        const bool metric = unit == HeightUnit::Metres;
        for (int i = 0; i < 11; ++i) {
            const PortField box = i == 0 ? PortField::Z0 : amplitudeField(i - 1);
            // A value past the box's range (the overflow mark among them) is told as such, in
            // the unit shown, before its format is looked at.
            const RangedEntry ranged = *rangedEntryOf(box);
            if (isEntryOutOfRange(ranged, unit, text(box))) {
                return refuse(entryRangeMessage(m_context, entryFieldName(box, m_context.language),
                                                ranged, unit),
                              box);
            }
            if (!checkBox(box, *entryFormatOf(box, metric),
                          QString::fromLatin1(kDecimalExamples[static_cast<std::size_t>(i)]))) {
                return false;
            }
        }
        for (int i = 0; i < 10; ++i) {
            if (!checkBox(phaseField(i), EntryFormat::WholeNumber)) {
                return false;
            }
        }
    } else if (kind == PortRecordKind::FrenchSubordinate) {
        for (const PortField box : frenchCorrectionFields()) {
            if (!checkBox(box, *entryFormatOf(box, true))) {
                return false;
            }
        }
    } else {
        for (const PortField box : foreignCorrectionFields()) {
            if (!checkBox(box, *entryFormatOf(box, true))) {
                return false;
            }
        }
    }
    return true;
}

bool SaveFlow::confirmAttached(AttachedDialogKind kind, const PortListEntry& main,
                               const SavedPortShape& shape) {
    std::vector<int> attached;
    std::vector<QString> names;
    for (const int index : attachedPortIndexes(m_state.portList, main.name)) {
        // The edited port itself, attached to the port it replaces, is being saved.
        if (m_edited && index == m_access.editedIndex) {
            continue;
        }
        attached.push_back(index);
        names.push_back(QString::fromStdString(m_state.portList.at(index).name));
    }
    if (names.empty()) {
        return true;
    }
    const QString mainName = QString::fromStdString(main.name).trimmed();
    letGoForQuestion();
    AttachedPortsDialog dialog(m_state, m_services, kind, mainName, names, m_access.helpTopic,
                               m_access.form->dialogParent());
    dialog.setConfirmCheck([&](AttachedPortsDialog& shown) {
        // A port of a read-only database: the last one in list order is named.
        const PortListEntry* locked = nullptr;
        for (const int index : attached) {
            if (isLocked(m_state.portList.at(index).database)) {
                locked = &m_state.portList.at(index);
            }
        }
        if (locked != nullptr) {
            shown.select(QString::fromStdString(locked->name));
            tell(attachedReadOnlyRefusal(m_context, kind, m_access.operation, *locked, mainName));
            return false;
        }
        for (const int index : attached) {
            const PortListEntry& entry = m_state.portList.at(index);
            shown.select(QString::fromStdString(entry.name));
            if (entry.kind != PortRecordKind::FrenchSubordinate) {
                continue;
            }
            const PortRecordKind referenceKind = m_referenceIndex != 0
                                                     ? m_state.portList.at(m_referenceIndex).kind
                                                     : PortRecordKind::Main;
            const AttachedFrenchVerdict verdict = checkAttachedFrenchBase(
                shape, referenceKind, m_reference ? &m_reference->port : nullptr);
            if (verdict != AttachedFrenchVerdict::Accepted) {
                const QString reference =
                    m_referenceIndex != 0
                        ? QString::fromStdString(m_state.portList.at(m_referenceIndex).name)
                        : QString();
                const QString referenceMain =
                    m_reference ? QString::fromStdString(m_reference->port.referenceName)
                                : QString();
                tell(attachedFrenchRefusal(m_context, verdict,
                                           QString::fromStdString(entry.name).trimmed(), m_name,
                                           reference.trimmed(), referenceMain.trimmed()));
                return false;
            }
        }
        return true;
    });
    return m_services.run(dialog) == QDialog::Accepted &&
           confirmed(kind == AttachedDialogKind::Deletion);
}

PortFlowResult SaveFlow::save() {
    const PortSaveOperation operation = m_access.operation;
    const bool editing = operation != PortSaveOperation::NewPort;
    if (editing) {
        if (!m_state.portList.isValidIndex(m_access.editedIndex)) {
            return PortFlowResult::Stayed;
        }
        m_edited = m_state.portList.at(m_access.editedIndex);
    }
    const QString oldName = m_edited ? QString::fromStdString(m_edited->name).trimmed() : QString();

    // A value no record can hold: refused before the question.
    if (!valuesWithinLimits()) {
        return PortFlowResult::Stayed;
    }
    // 1. The question.
    PortMessageContext questionContext = m_context;
    questionContext.helpTopic = m_access.questionHelpTopic;
    if (!tell(saveQuestion(questionContext, operation,
                           editing ? oldName : text(PortField::NewPortName))) ||
        !confirmed()) {
        return PortFlowResult::Stayed;
    }
    // 2. A copy under the copied port's own name takes "Copie de" that name.
    if (operation == PortSaveOperation::Copy &&
        text(PortField::EditedPortName).trimmed() == oldName) {
        m_access.form->setFieldText(PortField::EditedPortName, (m_state.language == Language::French
                                                                    ? QStringLiteral("Copie de ")
                                                                    : QStringLiteral("Copy of ")) +
                                                                   oldName);
    }
    // 3. The name, 4. every field.
    if (!checkName() || !validateEntries()) {
        return PortFlowResult::Stayed;
    }
    // 5. Another port of the same name (in the edit form, not the edited port itself).
    const int existingIndex =
        findPortNamed(m_state.portList, m_name.toStdString(),
                      operation == PortSaveOperation::Edit ? m_access.editedIndex : 0);
    std::optional<PortListEntry> existing;
    if (existingIndex != 0) {
        existing = m_state.portList.at(existingIndex);
        if (!askFurther(replaceQuestion(m_context, operation, *existing, m_name))) {
            focus(operation == PortSaveOperation::Edit ? PortField::EditedPort : nameBox());
            return PortFlowResult::Stayed;
        }
    }
    // 6. The read-only databases.
    if (operation == PortSaveOperation::Edit && isLocked(m_edited->database)) {
        refuse(readOnlySaveRefusal(m_context, *m_edited), PortField::EditedPort);
        return PortFlowResult::Stayed;
    }
    if (existing && isLocked(existing->database)) {
        refuse(readOnlySaveRefusal(m_context, *existing),
               operation == PortSaveOperation::Copy ? PortField::EditedPort : nameBox());
        return PortFlowResult::Stayed;
    }
    // 7. The reference of a subordinate port: its main port, its constants, the French rules.
    const PortRecordKind kind = m_kind;
    const PortField cancelFocus =
        operation == PortSaveOperation::Edit ? PortField::EditedPort : nameBox();
    if (kind != PortRecordKind::Main) {
        const PortListEntry& reference = m_state.portList.at(m_referenceIndex);
        if (reference.kind != PortRecordKind::Main &&
            !askFurther(subordinateReferenceQuestion(
                m_context, reference, operation == PortSaveOperation::Edit ? oldName : m_name))) {
            focus(cancelFocus);
            return PortFlowResult::Stayed;
        }
        auto loaded = LoadActivePort(m_state.paths.portsFolder, reference);
        if (!loaded) {
            refuse(referenceNotFoundMessage(m_context, QString::fromStdString(reference.name),
                                            loaded.error(), loaded.detail()),
                   PortField::Reference);
            return PortFlowResult::Stayed;
        }
        m_reference = std::move(loaded).value();
        if (kind == PortRecordKind::FrenchSubordinate) {
            const FrenchReferenceVerdict verdict =
                checkFrenchReference(reference.kind, m_reference->port);
            if (verdict != FrenchReferenceVerdict::Accepted) {
                refuse(frenchReferenceRefusal(m_context, verdict, reference,
                                              editing ? oldName : m_name),
                       PortField::Reference);
                return PortFlowResult::Stayed;
            }
        }
    }
    // 8. The port as typed.
    auto collected = m_access.collect ? m_access.collect()
                                      : Outcome<PortData>::failure(ErrorCode::BadValue, "Form");
    if (!collected) {
        refuse(entryProblemMessage(m_context, EntryProblem::NotWholeNumber,
                                   QString::fromStdString(collected.detail())),
               nameBox());
        return PortFlowResult::Stayed;
    }
    PortData port = std::move(collected).value();
    SavedPortShape shape;
    shape.kind = kind;
    const TenConstituentTable& ten = port.tenTable;
    shape.formFactor =
        formFactor(ten.amplitudes[2], ten.amplitudes[1], ten.amplitudes[4], ten.amplitudes[6]);
    shape.typedForeign = port.foreign;

    // The port as stored; a value its reader would refuse is refused here, by its field.
    port.name = m_name.toStdString();
    port.databaseName = operation == PortSaveOperation::Edit
                            ? std::string(databaseName(m_edited->database))
                            : std::string(kOwnDatabase);
    const PortRecordKind referenceKind =
        m_referenceIndex != 0 ? m_state.portList.at(m_referenceIndex).kind : PortRecordKind::Main;
    auto stored = storedPortForm(kind, std::move(port), referenceKind,
                                 m_reference ? &m_reference->port : nullptr);
    // An edited port keeps its display zone and its sill; a new port and a copy take defaults.
    std::optional<KeptPortSettings> kept;
    if (operation == PortSaveOperation::Edit) {
        const std::optional<PortWorkRecord>& read = m_access.form->portAsRead();
        kept = KeptPortSettings{read ? read->port.displayZone : kUnsetEntry, m_edited->sillHeight,
                                m_edited->sillStyle};
    }
    if (stored) {
        if (kept && isUnsetEntry(kept->displayZone)) {
            kept->displayZone = stored->standardZone;
        }
        PortData written;
        if (const std::string_view field = valueBeyondLimits(kind, *stored, written);
            !field.empty()) {
            refuseValueBeyondLimits(field, written);
            return PortFlowResult::Stayed;
        }
    }

    // 9. The ports attached to the ports the save changes.
    if (operation == PortSaveOperation::Edit) {
        if (!confirmAttached(existing ? AttachedDialogKind::Renaming : AttachedDialogKind::SameName,
                             *m_edited, shape)) {
            focus(PortField::EditedPort);
            return PortFlowResult::Stayed;
        }
    }
    if (existing && !confirmAttached(AttachedDialogKind::NewReference, *existing, shape)) {
        focus(cancelFocus);
        return PortFlowResult::Stayed;
    }

    // 10. The transaction; none once the program's end has begun while a question waited.
    if (programEndBegun()) {
        return PortFlowResult::Stayed;
    }
    WaitCursor wait;
    if (!stored) {
        tell(portFilesFailureMessage(
            m_context, stored.error(),
            m_referenceIndex != 0 ? m_state.portList.at(m_referenceIndex).name : stored.detail(),
            false));
        return PortFlowResult::Stayed;
    }
    PortSaveRequest request;
    request.kind = kind;
    request.port = std::move(stored).value();
    if (operation == PortSaveOperation::Edit) {
        request.edited = m_edited;
    }
    request.replaced = existing;
    request.kept = kept;
    auto saved = SavePortChange(m_state.paths.portsFolder, m_state.portList, request);
    if (!saved) {
        tell(portFilesFailureMessage(m_context, saved.error(), saved.detail(), false,
                                     saved.cause()));
        // A failed roll-back left a file changed: the list is read again.
        return saved.error() == ErrorCode::RollbackFailed ? PortFlowResult::Saved
                                                          : PortFlowResult::Stayed;
    }
    // What shows a port finds it again under its new name; a replaced port is gone, though the
    // saved port now bears its name.
    if (request.replaced) {
        m_state.portKeyChanges.noteRemoved(portKeyOf(*request.replaced));
    }
    if (request.edited) {
        m_state.portKeyChanges.noteRenamed(
            portKeyOf(*request.edited),
            PortKey{request.port.name, DatabaseIndexFromName(request.port.databaseName)});
    }
    return PortFlowResult::Saved;
}

PortFlowResult SaveFlow::remove() {
    if (!m_state.portList.isValidIndex(m_access.editedIndex)) {
        return PortFlowResult::Stayed;
    }
    const PortListEntry port = m_state.portList.at(m_access.editedIndex);
    const QString portName = QString::fromStdString(port.name).trimmed();
    if (!tell(deleteQuestion(m_context, portName)) || !confirmed(true)) {
        return PortFlowResult::Stayed;
    }
    if (isLocked(port.database)) {
        tell(readOnlyDeleteRefusal(m_context, port));
        return PortFlowResult::Stayed;
    }
    const std::vector<int> attached = attachedPortIndexes(m_state.portList, port.name);
    if (!attached.empty()) {
        std::vector<QString> names;
        for (const int index : attached) {
            names.push_back(QString::fromStdString(m_state.portList.at(index).name));
        }
        letGoForQuestion();
        AttachedPortsDialog dialog(m_state, m_services, AttachedDialogKind::Deletion, portName,
                                   names, m_access.helpTopic, m_access.form->dialogParent());
        dialog.setConfirmCheck([&](AttachedPortsDialog& shown) {
            const PortListEntry* locked = nullptr;
            for (const int index : attached) {
                if (isLocked(m_state.portList.at(index).database)) {
                    locked = &m_state.portList.at(index);
                }
            }
            if (locked == nullptr) {
                return true;
            }
            shown.select(QString::fromStdString(locked->name));
            tell(attachedReadOnlyRefusal(m_context, AttachedDialogKind::Deletion,
                                         PortSaveOperation::Edit, *locked, portName));
            return false;
        });
        if (m_services.run(dialog) != QDialog::Accepted || !confirmed(true)) {
            return PortFlowResult::Stayed;
        }
    }
    // None once the program's end has begun while a question waited.
    if (programEndBegun()) {
        return PortFlowResult::Stayed;
    }
    WaitCursor wait;
    auto removed =
        DeletePortWithAttached(m_state.paths.portsFolder, m_state.portList, m_access.editedIndex);
    if (!removed) {
        tell(portFilesFailureMessage(m_context, removed.error(), removed.detail(), true,
                                     removed.cause()));
        return removed.error() == ErrorCode::RollbackFailed ? PortFlowResult::Deleted
                                                            : PortFlowResult::Stayed;
    }
    for (const int index : attached) {
        m_state.portKeyChanges.noteRemoved(portKeyOf(m_state.portList.at(index)));
    }
    m_state.portKeyChanges.noteRemoved(portKeyOf(port));
    return PortFlowResult::Deleted;
}

} // namespace

PortFlowResult runPortSave(AppState& state, const WindowServices& services,
                           const PortFormAccess& access) {
    assert(access.form != nullptr);
    return SaveFlow(state, services, access).save();
}

PortFlowResult runPortDeletion(AppState& state, const WindowServices& services,
                               const PortFormAccess& access) {
    assert(access.form != nullptr);
    return SaveFlow(state, services, access).remove();
}

} // namespace zephrune
