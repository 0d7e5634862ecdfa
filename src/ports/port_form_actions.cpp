#include "ports/port_form_actions.h"

namespace zephrune {

PortFormActions makePortFormActions(AppState& /*state*/, const WindowServices& /*services*/) {
    // Saving, copying and deleting are not offered yet: their buttons stay disabled.
    return {};
}

} // namespace zephrune
