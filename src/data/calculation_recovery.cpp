/*
 * Keeps the pending-error flag and runs the recovery action, guarding against re-entry from
 * windows that fail while closing.
 */
#include "data/calculation_recovery.h"

namespace zephrune {

void CalculationRecovery::closeCalculationForms() {
    m_pending = true;
    if (m_closing) {
        return;
    }
    m_closing = true;
    if (m_action) {
        m_action();
    }
    m_closing = false;
}

bool CalculationRecovery::takePendingError() {
    const bool pending = m_pending;
    m_pending = false;
    return pending;
}

} // namespace zephrune
