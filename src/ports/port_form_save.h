#pragma once

#include <functional>

#include <QString>

#include "engine/height_unit.h"
#include "engine/outcome.h"
#include "engine/port_types.h"
#include "platform/help_topics.h"
#include "ports/port_form_view.h"
#include "ports/port_save_messages.h"
#include "ui/window_services.h"

// The port form's save, save-as-copy and delete flows: every question, check and message in their
// order, then one transaction on the port files. The flows read the form through its typed view
// (ports/port_form_view.h) and give the focus back to the field a message is about; they never
// close the form: the caller does, from the result.
namespace zephrune {

struct AppState;

// What the flows need of the open form besides its controls.
struct PortFormAccess {
    PortFormView* form = nullptr;
    PortSaveOperation operation = PortSaveOperation::NewPort; // the delete flow ignores it
    int helpTopic = kHelpTopicPortCreate; // of every message: the create or the edit form's
    // Of the first question: the create form's, or that of the place the form was opened from
    // (the chart: kHelpTopicPortFromChart).
    int questionHelpTopic = kHelpTopicPortCreate;
    int editedIndex = 0; // the edit form: list index of the port it was loaded from
    // The unit the form shows its heights in, the one it was built for: the save checks each box
    // in it, whatever unit the preferences hold now.
    HeightUnit unit = HeightUnit::Metres;
    // Every field in storage units (the work record as typed), or BadValue naming the field that
    // holds no number. For a subordinate port, its own correction set.
    std::function<Outcome<PortData>()> collect;
};

enum class PortFlowResult {
    Stayed,  // cancelled or refused: nothing written, the form stays open
    Saved,   // the port was written; it is the last port of the list
    Deleted, // the port and the ports attached to it were removed
};

// `SaveNewPort`, `SaveEditedPort` and `SavePortCopy` by `access.operation`.
PortFlowResult runPortSave(AppState& state, const WindowServices& services,
                           const PortFormAccess& access);

// The edit form's delete command.
PortFlowResult runPortDeletion(AppState& state, const WindowServices& services,
                               const PortFormAccess& access);

} // namespace zephrune
