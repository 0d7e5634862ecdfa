/*
 * Turns the port form's save, save-copy and delete buttons into actions that describe the open
 * form in a PortFormAccess, hand it to runPortSave or runPortDeletion, and close the form with
 * PortForm::finish only when the flow reports Saved or Deleted. The access carries a collect
 * callback that gathers the typed entries and, on the edit form, takes values the user left alone
 * back from the port as read, so they are saved unrounded. The actions hold the AppState by
 * reference, so it must outlive them, and hold their own copy of the WindowServices.
 */
#include "ports/port_form_actions.h"

#include "data/app_state.h"
#include "data/port_work_record.h"
#include "engine/constituent_list_text.h"
#include "engine/port_entry_keep.h"
#include "ports/port_form.h"
#include "ports/port_form_save.h"

#include <QPlainTextEdit>

namespace zephrune {

namespace {

// What the form collected, with the values the user left as they were shown taken back from the
// port as the edit form read it when the port was chosen, so that an unchanged value is saved
// unrounded and no constituent outside the ten-constituent table is dropped.
Outcome<PortData> collectAsRead(const PortForm& form) {
    auto record = form.collectEntries();
    // A collection failure is passed on with its error and detail unchanged, so nothing is saved.
    if (!record) {
        return Outcome<PortData>::failure(record.error(), record.detail());
    }
    const std::optional<PortWorkRecord>& read = form.portAsRead();
    // The create form, or an edit form with no port read, saves exactly what was typed.
    if (!form.isEditForm() || !read) {
        return record->port;
    }
    const HeightUnit unit = form.heightUnit();
    // The texts are rebuilt from the read port in the form's current unit and edit overflow style,
    // so that they match what the boxes showed. Any box whose typed text still equals its shown
    // text keeps the read value.
    const PortEntryTexts shown = portEntryTexts(read->port, unit, TimeOverflowStyle::Edit);
    const PortEntryTexts typed = form.entryTexts();
    // The constituent list is compared only when the form was opened in the Extended method and
    // its editor exists. Otherwise keepValuesAsRead gets no list texts.
    if (form.openedMethod() == PredictionMethod::Extended && form.constituentList() != nullptr) {
        const std::string shownList = FormatConstituentList(read->port.constituents, unit);
        const std::string typedList = form.constituentList()->toPlainText().toStdString();
        return keepValuesAsRead(read->port, shown, typed, record->kind, record->port, &shownList,
                                &typedList);
    }
    return keepValuesAsRead(read->port, shown, typed, record->kind, record->port);
}

// The collect callback holds the form by reference, so the returned access must not outlive the
// form.
PortFormAccess accessTo(PortForm& form, PortSaveOperation operation) {
    PortFormAccess access;
    access.form = &form;
    access.operation = operation;
    access.helpTopic = form.isEditForm() ? PortForm::kEditHelpTopic : PortForm::kCreateHelpTopic;
    // The analysed-constants topic takes precedence over the map topic. Without either, the
    // question help falls back to the form's general topic.
    access.questionHelpTopic = form.constantsAnalysed()           ? PortForm::kAnalysisHelpTopic
                               : form.mode() == PortFormMode::Map ? PortForm::kMapHelpTopic
                                                                  : access.helpTopic;
    access.editedIndex = form.editedPortIndex();
    access.unit = form.heightUnit();
    access.collect = [&form] { return collectAsRead(form); };
    return access;
}

// Any other result leaves the form open.
void finishOn(PortForm& form, PortFlowResult result) {
    if (result == PortFlowResult::Saved) {
        form.finish(PortFormOutcome::Saved);
    } else if (result == PortFlowResult::Deleted) {
        form.finish(PortFormOutcome::Deleted);
    }
}

} // namespace

PortFormActions makePortFormActions(AppState& state, const WindowServices& services) {
    PortFormActions actions;
    actions.save = [&state, services](PortForm& form) {
        // The edit form saves over the edited port, and the create form adds a new one.
        const PortSaveOperation operation =
            form.isEditForm() ? PortSaveOperation::Edit : PortSaveOperation::NewPort;
        finishOn(form, runPortSave(state, services, accessTo(form, operation)));
    };
    actions.saveCopy = [&state, services](PortForm& form) {
        finishOn(form, runPortSave(state, services, accessTo(form, PortSaveOperation::Copy)));
    };
    actions.remove = [&state, services](PortForm& form) {
        PortFormAccess access = accessTo(form, PortSaveOperation::Edit);
        // Deletion targets the port chosen in the list rather than the edited port index that
        // accessTo filled in.
        access.editedIndex = form.chosenPortIndex(); // a port that cannot be read goes too
        finishOn(form, runPortDeletion(state, services, access));
    };
    return actions;
}

} // namespace zephrune
