#pragma once

// The look of the whole application kept for the tests after a test that changes it: the night
// switch of the main window (and a start whose preferences ask for night vision) gives Qt's own
// surfaces, the tooltips and the style the night's colours application-wide
// (ui/window_look.h: paintApplication), and they stay so when the window goes, as the program
// ends with its window.
#include "data/colour_scheme.h"
#include "support/application_state.h"
#include "ui/window_look.h"

namespace zephrune::testing {

// Ends the night of the whole application as the day switch ends it, whichever colours it had.
inline void endApplicationNight() {
    paintApplication(ColourTable{}, false);
}

// The application's look as it was when the object was made, given back when it goes: the night
// ended as the program ends it, then the palettes, font, style and style sheet set back. A fixture
// that makes a main window holds one, declared before the window so that it outlives it.
class ProcessLookKept {
public:
    ProcessLookKept() : m_look(application_state::Look::now()) {}
    ~ProcessLookKept() {
        endApplicationNight();
        m_look.setBack();
    }
    ProcessLookKept(const ProcessLookKept&) = delete;
    ProcessLookKept& operator=(const ProcessLookKept&) = delete;

private:
    application_state::Look m_look;
};

} // namespace zephrune::testing
