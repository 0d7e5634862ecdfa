/*
 * Keeps the program's end gate as two process-wide atomic flags, an atomic count of open end-work
 * scopes and a per-thread count of admitted steps. endRefusesSteps combines all four. The scope
 * classes raise a count in their constructor and lower it in their destructor, so they must end in
 * the reverse order of their making. EndOwnWorkAside zeroes both counts for its lifetime.
 */
#include "files/end_gate.h"

#include <atomic>
#include <cassert>
#include <utility>

namespace zephrune {

namespace {
namespace end_gate {

std::atomic<bool> closed{false};
// Set from a signal's handler: lock-free, as a handler needs.
std::atomic<bool> asked{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// Shared by every thread, unlike the step count below, so end work opened in one thread lets steps
// through in any thread.
std::atomic<int> ownWork{0};
// The admitted `WholeStep`s under way in this thread.
thread_local int admittedSteps = 0;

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
    return endAsked() && end_gate::ownWork == 0 && end_gate::admittedSteps == 0;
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

// Admission is read only here, so an end asked while the step runs never withdraws it.
WholeStep::WholeStep() : m_admitted(!endRefusesSteps()) {
    if (m_admitted) {
        ++end_gate::admittedSteps;
    }
}

WholeStep::~WholeStep() {
    if (m_admitted) {
        --end_gate::admittedSteps;
        assert(end_gate::admittedSteps >= 0);
    }
}

// Both counts are moved into the object and zeroed, so a nested loop's steps are judged as if no
// scope were open. The destructor restores them and asserts that the loop closed every scope it
// opened.
EndOwnWorkAside::EndOwnWorkAside()
    : m_setAside(end_gate::ownWork.exchange(0)),
      m_stepsSetAside(std::exchange(end_gate::admittedSteps, 0)) {}

EndOwnWorkAside::~EndOwnWorkAside() {
    [[maybe_unused]] const int within = end_gate::ownWork.exchange(m_setAside);
    assert(within == 0);
    [[maybe_unused]] const int steps = std::exchange(end_gate::admittedSteps, m_stepsSetAside);
    assert(steps == 0);
}

} // namespace zephrune
