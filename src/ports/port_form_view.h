#pragma once

#include <optional>

#include <QString>

#include "data/port_form_fields.h"
#include "data/port_work_record.h"
#include "engine/port_entry_text.h"
#include "engine/port_types.h"

class QWidget;

// What the save, copy and delete flows see of an open port form: its fields by what they hold,
// never its controls by name. The port form is one; a test gives its own.
namespace zephrune {

class PortFormView {
public:
    virtual ~PortFormView() = default;

    // The window the flows' dialogs open over.
    virtual QWidget* dialogParent() = 0;

    // Every text box of the port as typed (engine/port_entry_text.h).
    virtual PortEntryTexts entryTexts() const = 0;
    // The text a box or a list shows, exactly as shown (not trimmed).
    virtual QString fieldText(PortField field) const = 0;
    // Whether a list has an entry chosen.
    virtual bool listChosen(PortField list) const = 0;
    // The kind chosen by the options, nothing while none is.
    virtual std::optional<PortRecordKind> chosenKind() const = 0;
    // The port as read from the files when the edit form loaded it (nothing in the create form,
    // or when it could not be read). A save keeps from it what the form does not show.
    virtual const std::optional<PortWorkRecord>& portAsRead() const = 0;

    // A flow's answers to the user: a box's or an editable list's new text, its whole text
    // selected, the focus given back to a field.
    virtual void setFieldText(PortField field, const QString& text) = 0;
    virtual void selectFieldText(PortField field) = 0;
    virtual void focusField(PortField field) = 0;
};

} // namespace zephrune
