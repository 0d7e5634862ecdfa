#pragma once

#include <functional>

// `CloseCalculationForms` and the pending unexpected error: the recovery after a calculation or
// printing routine failed. The calculation windows close, the main window comes back, and its
// next activation shows the unexpected-error window once.
namespace zephrune {

class CalculationRecovery {
public:
    // What the recovery closes and shows: the calculation windows, each closed by its own unload
    // handling in the fixed recovery order, then the main window cleared of its redraw flags and
    // the controls-filling gate, and shown. The window layer sets it once.
    void setRecoveryAction(std::function<void()> action) { m_action = std::move(action); }

    // `CloseCalculationForms`: marks the error pending, then runs the recovery action. Re-entrant
    // calls (a closing window that fails again) only keep the error pending. A second error before
    // the main window showed the first leaves one pending error.
    void closeCalculationForms();

    // `UnexpectedErrorPending`: every caller tests it right after a computing routine and stops
    // at once when it is set, so nothing more is computed or drawn in windows that are gone.
    bool unexpectedErrorPending() const { return m_pending; }
    // The main window's later activation: true (and the error cleared) when one was pending.
    bool takePendingError();

    // `EditPortAfterError`: the unexpected-error window was closed with its edit button.
    bool editPortAfterError = false;

private:
    std::function<void()> m_action;
    bool m_pending = false;
    bool m_closing = false;
};

} // namespace zephrune
