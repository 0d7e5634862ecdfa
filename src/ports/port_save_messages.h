#pragma once

#include <QString>

#include "data/port_entry_checks.h"
#include "data/port_form_fields.h"
#include "data/port_save.h"
#include "engine/language.h"
#include "engine/outcome.h"
#include "platform/message_service.h"

// The messages of the port form's save and delete flows, in both languages: what each box says,
// its icon, buttons, title and help topic. Names are inserted trimmed; a paragraph break is a
// blank line.
namespace zephrune {

// Which of the form's saves is running; it chooses wordings, and the closing line of a refusal.
enum class PortSaveOperation {
    NewPort, // the create form's save, a new port of the user's own database
    Edit,    // the edit form's save of the edited port
    Copy,    // the edit form's save as a copy, a new port of the user's own database
};

// The four attached-port dialogs.
enum class AttachedDialogKind {
    SameName,     // an edited main port saved without replacing another port
    Renaming,     // an edited main port saved under the name of another port
    NewReference, // a saved port replaces a main port of the same name
    Deletion,     // the edited main port is deleted
};

struct PortMessageContext {
    Language language = Language::French;
    int helpTopic = 0;
};

// ---- Questions before a save -------------------------------------------------------------------

// "Voulez-vous enregistrer ..."; `name` is the typed name (new port) or the listed name (edit,
// copy). The copy question has the question icon, the others the exclamation icon.
MessageRequest saveQuestion(const PortMessageContext& context, PortSaveOperation operation,
                            const QString& name);

// A name that cannot be saved (never NameProblem::None). The copy's empty-name box is its own.
// `position`: where the control character stands (refusedCharacterPosition), for that problem.
MessageRequest nameProblemMessage(const PortMessageContext& context, PortSaveOperation operation,
                                  NameProblem problem, int position = 0);

// The edit form's new-name box left empty: "Veuillez saisir le nouveau nom du port !".
MessageRequest newNameRequiredMessage(const PortMessageContext& context);

// A box whose text fails its format (never EntryProblem::None), named by `fieldName`
// (entryFieldName). `decimalExample` is the first example of the "##.###" message ("02.275",
// "13.275", ...).
MessageRequest entryProblemMessage(const PortMessageContext& context, EntryProblem problem,
                                   const QString& fieldName,
                                   const QString& decimalExample = QStringLiteral("13.275"));

// A Z0 or amplitude box whose value lies outside its range (isEntryOutOfRange), named by
// `fieldName` (entryFieldName): the range from 0 to highestEntry in the unit the form shows ("cm"
// or "mm" in metres, feet, fathoms), "« Z0 » : La saisie dans ce champ doit être comprise entre 0
// et 2999 cm !", "\"Z0\": The entry in this field must lie between 00.000 and 99.999 feet !".
MessageRequest entryRangeMessage(const PortMessageContext& context, const QString& fieldName,
                                 RangedEntry entry, HeightUnit unit);

// What the entry messages call a box of the form ("Z0", "M2 amplitude", "low water multiplier").
QString entryFieldName(PortField field, Language language);

// A list with no entry chosen, by the list's control name ("Combo5", ...).
MessageRequest listProblemMessage(const PortMessageContext& context, const QString& comboName);

// No kind of port (main, French method, foreign method) is chosen.
MessageRequest kindProblemMessage(const PortMessageContext& context);

// A value the port files could not hold within the limits their reader accepts, by its record
// field name (firstRecordValueOutOfRange: "HighWaterTimeSpring", "Z0", ...); the message names
// the field in the user's words and says that nothing was saved (it is shown before anything is
// asked or written).
MessageRequest valueBeyondLimitsMessage(const PortMessageContext& context,
                                        std::string_view recordField);

// The replace-or-cancel question (OK replaces). `existing` is the listed port of the same name.
MessageRequest replaceQuestion(const PortMessageContext& context, PortSaveOperation operation,
                               const PortListEntry& existing, const QString& newName);

// A port of database 1 or 2 that would be changed or replaced while they are locked.
MessageRequest readOnlySaveRefusal(const PortMessageContext& context, const PortListEntry& port);

// The chosen reference is itself a subordinate port: go on (OK) with its main port?
MessageRequest subordinateReferenceQuestion(const PortMessageContext& context,
                                            const PortListEntry& reference, const QString& name);

// The chosen reference would make the port its own reference.
MessageRequest selfReferenceRefusal(const PortMessageContext& context, SelfReference problem,
                                    const PortListEntry& reference);

// A French-method port on a reference that the method does not allow (never Accepted). `subject`
// is the port being saved (its listed name in the edit form).
MessageRequest frenchReferenceRefusal(const PortMessageContext& context,
                                      FrenchReferenceVerdict verdict,
                                      const PortListEntry& reference, const QString& subject);

// The reference port cannot be read from the port files (`error`, `detail` from the load).
MessageRequest referenceNotFoundMessage(const PortMessageContext& context, const QString& reference,
                                        ErrorCode error, const std::string& detail);

// A French-method port attached to the saved port cannot follow it (never Accepted). `attached`
// is the first such port, `saved` the saved port's name, `referenceMain` the main port the saved
// port ends on (for a subordinate port).
MessageRequest attachedFrenchRefusal(const PortMessageContext& context,
                                     AttachedFrenchVerdict verdict, const QString& attached,
                                     const QString& saved, const QString& reference,
                                     const QString& referenceMain);

// An attached port of database 1 or 2 while they are locked; the closing line is chosen by the
// operation: a new port (create, copy) is to be given another name, a change is cancelled.
MessageRequest attachedReadOnlyRefusal(const PortMessageContext& context, AttachedDialogKind dialog,
                                       PortSaveOperation operation, const PortListEntry& attached,
                                       const QString& mainName);

// The save or the deletion could not be written (`error`, `detail` and, for a file that could not
// be written, the system's `cause` of the failed step). Nothing was changed, but for
// RollbackFailed, which names the file left changed.
MessageRequest portFilesFailureMessage(const PortMessageContext& context, ErrorCode error,
                                       const std::string& detail, bool deletion,
                                       SystemCause cause = SystemCause::Unknown);

// ---- Deletion ----------------------------------------------------------------------------------

MessageRequest deleteQuestion(const PortMessageContext& context, const QString& name);
MessageRequest readOnlyDeleteRefusal(const PortMessageContext& context, const PortListEntry& port);

// ---- The attached-port dialogs ------------------------------------------------------------------

struct AttachedDialogTexts {
    QString warning;    // Label1
    QString confirm;    // Command1
    QString cancel;     // Command2
    QString help;       // Command3
    QString confirmTip; // tooltips
    QString cancelTip;
    QString helpTip;
    QString listTip;
};

AttachedDialogTexts attachedDialogTexts(Language language, AttachedDialogKind dialog,
                                        const QString& mainName);

// The progress line of the deletion dialog ("Suppression de " + name).
QString deletionProgressText(Language language, const QString& name);

} // namespace zephrune
