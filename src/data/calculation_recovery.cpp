#include "data/calculation_recovery.h"

#include <algorithm>
#include <cassert>

namespace zephrune {

void CalculationRecovery::setCloser(std::string_view name, std::function<void()> close) {
    assert(std::find(kCalculationForms.begin(), kCalculationForms.end(), name) !=
           kCalculationForms.end());
    if (close) {
        m_closers.insert_or_assign(std::string(name), std::move(close));
    } else if (const auto it = m_closers.find(name); it != m_closers.end()) {
        m_closers.erase(it);
    }
}

void CalculationRecovery::closeCalculationForms() {
    m_pending = true;
    if (m_closing) {
        return;
    }
    m_closing = true;
    for (std::string_view name : kCalculationForms) {
        if (const auto it = m_closers.find(name); it != m_closers.end()) {
            // A copy: the window may unregister itself while it closes.
            const std::function<void()> close = it->second;
            close();
        }
    }
    if (m_mainWindowReset) {
        m_mainWindowReset();
    }
    m_closing = false;
}

bool CalculationRecovery::takePendingError() {
    const bool pending = m_pending;
    m_pending = false;
    return pending;
}

} // namespace zephrune
