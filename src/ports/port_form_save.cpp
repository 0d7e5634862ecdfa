#include "ports/port_form_save.h"

#include <array>
#include <optional>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>

#include "data/app_state.h"
#include "data/port_entry_checks.h"
#include "data/port_save.h"
#include "platform/message_service.h"
#include "ports/attached_ports_dialog.h"
#include "ui/wait_cursor.h"

namespace zephrune {

namespace {

constexpr const char* kOwnDatabase = "Base de donnée personelle";

// One box of the full check before a save and its format.
struct BoxCheck {
    const char* box;
    EntryFormat format;
};

// The French-method boxes in the order they are checked: per time, hours then minutes; then the
// heights.
constexpr BoxCheck kFrenchBoxes[] = {
    {"Text30", EntryFormat::SignedHours},  {"Text31", EntryFormat::Minutes},
    {"Text32", EntryFormat::SignedHours},  {"Text33", EntryFormat::Minutes},
    {"Text36", EntryFormat::SignedHours},  {"Text37", EntryFormat::Minutes},
    {"Text38", EntryFormat::SignedHours},  {"Text39", EntryFormat::Minutes},
    {"Text34", EntryFormat::SignedHeight}, {"Text35", EntryFormat::SignedHeight},
    {"Text40", EntryFormat::SignedHeight}, {"Text41", EntryFormat::SignedHeight},
};

// The foreign-method boxes, checked at save too, so that a box never typed into (a multiplier of
// 0.00, an overflow mark) is never saved.
constexpr BoxCheck kForeignBoxes[] = {
    {"Text22", EntryFormat::SignedHours}, {"Text23", EntryFormat::Minutes},
    {"Text25", EntryFormat::Multiplier},  {"Text26", EntryFormat::SignedHeight},
    {"Text27", EntryFormat::SignedHours}, {"Text28", EntryFormat::Minutes},
    {"Text29", EntryFormat::Multiplier},  {"Text43", EntryFormat::SignedHeight},
};

// The first example of the "##.###" message of Z0 (Text1) and the ten amplitudes.
constexpr std::array<const char*, 11> kDecimalExamples = {"13.275", "15.275", "17.275", "19.275",
                                                          "21.275", "24.275", "26.275", "28.275",
                                                          "30.275", "32.275", "34.275"};

class SaveFlow {
public:
    SaveFlow(AppState& state, const WindowServices& services, const PortFormAccess& access)
        : m_state(state), m_services(services),
          m_access(access), m_context{state.language, access.helpTopic} {}

    PortFlowResult save();
    PortFlowResult remove();

private:
    template <typename T> T* control(const char* name) const {
        return m_access.form->findChild<T*>(QString::fromLatin1(name));
    }
    QString text(const char* name) const {
        if (auto* box = control<QLineEdit>(name)) {
            return box->text();
        }
        if (auto* list = control<QComboBox>(name)) {
            return list->currentText();
        }
        return {};
    }
    bool checked(const char* name) const {
        auto* option = control<QRadioButton>(name);
        return option != nullptr && option->isChecked();
    }
    void focus(const char* name) const {
        if (auto* widget = m_access.form->findChild<QWidget*>(QString::fromLatin1(name))) {
            widget->setFocus(Qt::OtherFocusReason);
        }
    }
    bool tell(const MessageRequest& request) const {
        QApplication::beep();
        return m_services.messages.show(request) == MessageAnswer::Ok;
    }
    bool refuse(const MessageRequest& request, const char* focusName) const {
        tell(request);
        focus(focusName);
        return false;
    }

    const char* nameBox() const {
        return m_access.operation == PortSaveOperation::NewPort ? "Text24" : "Text44";
    }
    PortRecordKind chosenKind() const {
        if (checked("Option1")) {
            return PortRecordKind::Main;
        }
        return checked("Option2") ? PortRecordKind::FrenchSubordinate
                                  : PortRecordKind::ForeignSubordinate;
    }
    bool isLocked(PortDatabaseId database) const {
        return !m_state.readOnlyDatabasesUnlocked && isReadOnlyDatabase(database);
    }

    bool checkName();
    bool validateEntries();
    bool checkBox(const BoxCheck& check, const QString& decimalExample = {},
                  bool zeroLevel = false);
    bool confirmAttached(AttachedDialogKind kind, const PortListEntry& main,
                         const SavedPortShape& shape);

    AppState& m_state;
    const WindowServices& m_services;
    const PortFormAccess& m_access;
    PortMessageContext m_context;

    std::optional<PortListEntry> m_edited;
    QString m_name; // the trimmed name the port is saved under
    int m_referenceIndex = 0;
    std::optional<LoadedPort> m_reference;
};

bool SaveFlow::checkName() {
    QLineEdit* box = control<QLineEdit>(nameBox());
    if (box == nullptr) {
        return false;
    }
    const NameProblem problem = checkPortName(box->text());
    if (problem == NameProblem::None) {
        m_name = box->text().trimmed();
        return true;
    }
    tell(nameProblemMessage(m_context, m_access.operation, problem));
    if (problem == NameProblem::Empty) {
        box->setText(QString(11, QLatin1Char(' ')));
    } else if (problem == NameProblem::ForbiddenCharacter) {
        box->selectAll();
    }
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

bool SaveFlow::checkBox(const BoxCheck& check, const QString& decimalExample, bool zeroLevel) {
    const EntryProblem problem = checkEntry(check.format, text(check.box));
    if (problem == EntryProblem::None) {
        return true;
    }
    return refuse(entryProblemMessage(m_context, problem, decimalExample, zeroLevel), check.box);
}

bool SaveFlow::validateEntries() {
    auto chosen = [this](const char* name) {
        auto* list = control<QComboBox>(name);
        return list != nullptr && list->currentIndex() != -1;
    };
    for (const char* list :
         {"Combo5", "Combo2", "Combo7", "Combo3", "Combo8", "Combo9", "Combo4"}) {
        if (!chosen(list)) {
            return refuse(listProblemMessage(m_context, QString::fromLatin1(list)), list);
        }
    }
    if (!checked("Option1") && !checked("Option2") && !checked("Option3")) {
        return refuse(kindProblemMessage(m_context), "Option1");
    }
    const PortRecordKind kind = chosenKind();
    if (kind != PortRecordKind::Main) {
        auto* combo1 = control<QComboBox>("Combo1");
        const QString chosenName = combo1 != nullptr ? combo1->currentText() : QString();
        m_referenceIndex = chosenName.trimmed().isEmpty()
                               ? 0
                               : findPortNamed(m_state.portList, chosenName.toStdString());
        if (m_referenceIndex == 0) {
            tell(listProblemMessage(m_context, QStringLiteral("Combo1")));
            if (combo1 != nullptr && chosenName.isEmpty()) {
                combo1->setEditText(QString(5, QLatin1Char(' ')));
            }
            focus("Combo1");
            return false;
        }
        const PortListEntry& reference = m_state.portList.at(m_referenceIndex);
        const SelfReference self = checkSelfReference(reference, m_name.toStdString(),
                                                      m_edited ? m_edited->name : std::string());
        if (self != SelfReference::None) {
            return refuse(selfReferenceRefusal(m_context, self, reference), "Combo1");
        }
    }
    if (kind == PortRecordKind::Main) {
        for (const char* list : {"Combo6", "Combo11"}) {
            if (!chosen(list)) {
                return refuse(listProblemMessage(m_context, QString::fromLatin1(list)), list);
            }
        }
        const bool metric = m_state.preferences.heightUnitFactor == 1.0f;
        for (int i = 0; i < 11; ++i) {
            const QByteArray box = "Text" + QByteArray::number(i + 1);
            if (!checkBox(
                    {box.constData(), metric ? EntryFormat::WholeNumber : EntryFormat::Decimal},
                    QString::fromLatin1(kDecimalExamples[static_cast<std::size_t>(i)]), i == 0)) {
                return false;
            }
        }
        for (int i = 12; i <= 21; ++i) {
            const QByteArray box = "Text" + QByteArray::number(i);
            if (!checkBox({box.constData(), EntryFormat::WholeNumber})) {
                return false;
            }
        }
    } else {
        const auto& boxes =
            kind == PortRecordKind::FrenchSubordinate
                ? std::vector<BoxCheck>(std::begin(kFrenchBoxes), std::end(kFrenchBoxes))
                : std::vector<BoxCheck>(std::begin(kForeignBoxes), std::end(kForeignBoxes));
        for (const BoxCheck& check : boxes) {
            if (!checkBox(check)) {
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
    AttachedPortsDialog dialog(m_state, m_services, kind, mainName, names, m_access.helpTopic,
                               m_access.form);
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
    return m_services.run(dialog) == QDialog::Accepted;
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

    // 1. The question.
    PortMessageContext questionContext = m_context;
    questionContext.helpTopic = m_access.questionHelpTopic;
    if (!tell(saveQuestion(questionContext, operation, editing ? oldName : text("Text24")))) {
        return PortFlowResult::Stayed;
    }
    // 2. A copy under the copied port's own name takes "Copie de" that name.
    if (operation == PortSaveOperation::Copy && text("Text44").trimmed() == oldName) {
        if (auto* box = control<QLineEdit>("Text44")) {
            box->setText((m_state.language == Language::French ? QStringLiteral("Copie de ")
                                                               : QStringLiteral("Copy of ")) +
                         oldName);
        }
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
        if (!tell(replaceQuestion(m_context, operation, *existing, m_name))) {
            focus(operation == PortSaveOperation::Edit ? "Combo10" : nameBox());
            return PortFlowResult::Stayed;
        }
    }
    // 6. The read-only databases.
    if (operation == PortSaveOperation::Edit && isLocked(m_edited->database)) {
        refuse(readOnlySaveRefusal(m_context, *m_edited), "Combo10");
        return PortFlowResult::Stayed;
    }
    if (existing && isLocked(existing->database)) {
        refuse(readOnlySaveRefusal(m_context, *existing),
               operation == PortSaveOperation::Copy ? "Combo10" : nameBox());
        return PortFlowResult::Stayed;
    }
    // 7. The reference of a subordinate port: its main port, its constants, the French rules.
    const PortRecordKind kind = chosenKind();
    const char* cancelFocus = operation == PortSaveOperation::Edit ? "Combo10" : nameBox();
    if (kind != PortRecordKind::Main) {
        const PortListEntry& reference = m_state.portList.at(m_referenceIndex);
        if (reference.kind != PortRecordKind::Main &&
            !tell(subordinateReferenceQuestion(
                m_context, reference, operation == PortSaveOperation::Edit ? oldName : m_name))) {
            focus(cancelFocus);
            return PortFlowResult::Stayed;
        }
        auto loaded = LoadActivePort(m_state.paths.portsFolder, reference);
        if (!loaded) {
            refuse(referenceNotFoundMessage(m_context, QString::fromStdString(reference.name),
                                            loaded.error(), loaded.detail()),
                   "Combo1");
            return PortFlowResult::Stayed;
        }
        m_reference = std::move(loaded).value();
        if (kind == PortRecordKind::FrenchSubordinate) {
            const FrenchReferenceVerdict verdict =
                checkFrenchReference(reference.kind, m_reference->port);
            if (verdict != FrenchReferenceVerdict::Accepted) {
                refuse(frenchReferenceRefusal(m_context, verdict, reference,
                                              editing ? oldName : m_name),
                       "Combo1");
                return PortFlowResult::Stayed;
            }
        }
    }
    // 8. The port as typed.
    auto collected = m_access.collect ? m_access.collect()
                                      : Outcome<PortData>::failure(ErrorCode::BadValue, "Form");
    if (!collected) {
        refuse(entryProblemMessage(m_context, EntryProblem::NotWholeNumber), nameBox());
        return PortFlowResult::Stayed;
    }
    PortData port = std::move(collected).value();
    SavedPortShape shape;
    shape.kind = kind;
    const TenConstituentTable& ten = port.tenTable;
    shape.formFactor =
        formFactor(ten.amplitudes[2], ten.amplitudes[1], ten.amplitudes[4], ten.amplitudes[6]);
    shape.typedForeign = port.foreign;

    // 9. The ports attached to the ports the save changes.
    if (operation == PortSaveOperation::Edit) {
        if (!confirmAttached(existing ? AttachedDialogKind::Renaming : AttachedDialogKind::SameName,
                             *m_edited, shape)) {
            focus("Combo10");
            return PortFlowResult::Stayed;
        }
    }
    if (existing && !confirmAttached(AttachedDialogKind::NewReference, *existing, shape)) {
        focus(cancelFocus);
        return PortFlowResult::Stayed;
    }

    // 10. The port as stored, and the transaction.
    WaitCursor wait;
    port.name = m_name.toStdString();
    port.databaseName = operation == PortSaveOperation::Edit
                            ? std::string(databaseName(m_edited->database))
                            : std::string(kOwnDatabase);
    const PortRecordKind referenceKind =
        m_referenceIndex != 0 ? m_state.portList.at(m_referenceIndex).kind : PortRecordKind::Main;
    auto stored = storedPortForm(kind, std::move(port), referenceKind,
                                 m_reference ? &m_reference->port : nullptr);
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
    auto saved = SavePortChange(m_state.paths.portsFolder, m_state.portList, request);
    if (!saved) {
        tell(portFilesFailureMessage(m_context, saved.error(), saved.detail(), false));
        // A failed roll-back left a file changed: the list is read again.
        return saved.error() == ErrorCode::RollbackFailed ? PortFlowResult::Saved
                                                          : PortFlowResult::Stayed;
    }
    return PortFlowResult::Saved;
}

PortFlowResult SaveFlow::remove() {
    if (!m_state.portList.isValidIndex(m_access.editedIndex)) {
        return PortFlowResult::Stayed;
    }
    const PortListEntry port = m_state.portList.at(m_access.editedIndex);
    const QString portName = QString::fromStdString(port.name).trimmed();
    if (!tell(deleteQuestion(m_context, portName))) {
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
        AttachedPortsDialog dialog(m_state, m_services, AttachedDialogKind::Deletion, portName,
                                   names, m_access.helpTopic, m_access.form);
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
        if (m_services.run(dialog) != QDialog::Accepted) {
            return PortFlowResult::Stayed;
        }
    }
    WaitCursor wait;
    auto removed =
        DeletePortWithAttached(m_state.paths.portsFolder, m_state.portList, m_access.editedIndex);
    if (!removed) {
        tell(portFilesFailureMessage(m_context, removed.error(), removed.detail(), true));
        return removed.error() == ErrorCode::RollbackFailed ? PortFlowResult::Deleted
                                                            : PortFlowResult::Stayed;
    }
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
