#include "files/end_gate.h"

#include <atomic>
#include <cassert>

namespace zephrune {

namespace {
namespace end_gate {

std::atomic<bool> closed{false};
// Set from a signal's handler: lock-free, as a handler needs.
std::atomic<bool> asked{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<int> ownWork{0};

} // namespace end_gate
} // namespace

void closeEndGate() {
    end_gate::closed = true;
}

void noteEndAsked() {
    end_gate::asked.store(true);
}

bool endAsked() {
    return end_gate::closed || end_gate::asked;
}

void forgetEndGate() {
    end_gate::closed = false;
    end_gate::asked = false;
}

bool endGateClosed() {
    return end_gate::closed;
}

bool endRefusesSteps() {
    return endAsked() && end_gate::ownWork == 0;
}

bool endOwnWorkRuns() {
    return end_gate::ownWork > 0;
}

EndOwnWork::EndOwnWork() {
    ++end_gate::ownWork;
}

EndOwnWork::~EndOwnWork() {
    [[maybe_unused]] const int left = --end_gate::ownWork;
    assert(left >= 0);
}

EndOwnWorkAside::EndOwnWorkAside() : m_setAside(end_gate::ownWork.exchange(0)) {}

EndOwnWorkAside::~EndOwnWorkAside() {
    [[maybe_unused]] const int within = end_gate::ownWork.exchange(m_setAside);
    assert(within == 0);
}

} // namespace zephrune
