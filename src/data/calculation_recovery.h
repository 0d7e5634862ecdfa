#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// `CloseCalculationForms` and the pending unexpected error: the recovery after a calculation or
// printing routine failed. The calculation windows close, the main window comes back, and its
// next activation shows the unexpected-error window once.
namespace zephrune {

class CalculationRecovery {
public:
    // The calculation windows, in the order they are closed.
    static constexpr std::array<std::string_view, 7> kCalculationForms = {
        "Quotidienne",     "CalculSeuil",        "TestImprimante",
        "CalculMouillage", "ImpressionAnnuaire", "ImpressionFichierAnnuaire",
        "HauteurParHeure"};

    // A calculation window says how it is closed (its own unload handling runs). `name` is one of
    // `kCalculationForms`; a second registration replaces the first. An empty function removes it.
    void setCloser(std::string_view name, std::function<void()> close);
    // What the main window does last: clear its chart-redraw flags and the controls-filling gate,
    // and show itself.
    void setMainWindowReset(std::function<void()> reset) { m_mainWindowReset = std::move(reset); }

    // `CloseCalculationForms`: marks the error pending, closes the registered calculation windows
    // in order, then resets and shows the main window. Re-entrant calls (a closing window that
    // fails again) only keep the error pending. A second error before the main window showed the
    // first leaves one pending error.
    void closeCalculationForms();

    // `UnexpectedErrorPending`: every caller tests it right after a computing routine and stops
    // at once when it is set, so nothing more is computed or drawn in windows that are gone.
    bool unexpectedErrorPending() const { return m_pending; }
    // The main window's later activation: true (and the error cleared) when one was pending.
    bool takePendingError();

    // `EditPortAfterError`: the unexpected-error window was closed with its edit button.
    bool editPortAfterError = false;

private:
    std::map<std::string, std::function<void()>, std::less<>> m_closers;
    std::function<void()> m_mainWindowReset;
    bool m_pending = false;
    bool m_closing = false;
};

} // namespace zephrune
