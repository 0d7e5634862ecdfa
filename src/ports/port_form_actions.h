#pragma once

#include <functional>

// What the port form's database buttons do. The form calls out through these and knows nothing of
// saving or deleting itself; the install function gives every form it opens the actions of
// `makePortFormActions`.
namespace zephrune {

struct AppState;
struct WindowServices;
class PortForm;

// One button's work on the open form. It closes the form with `PortForm::finish` when it is done
// and leaves the form open (after telling the user why) when it is not.
using PortFormAction = std::function<void(PortForm& form)>;

struct PortFormActions {
    PortFormAction save;     // `Command1`, both forms
    PortFormAction saveCopy; // `Command4`, edit form
    PortFormAction remove;   // `Command3`, edit form
};

// The actions of the program's port forms.
PortFormActions makePortFormActions(AppState& state, const WindowServices& services);

} // namespace zephrune
