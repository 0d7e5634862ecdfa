#include "files/end_gate.h"

#include <atomic>
#include <cassert>

namespace zephrune {

namespace {
namespace end_gate {

std::atomic<bool> closed{false};
std::atomic<int> ownWork{0};

} // namespace end_gate
} // namespace

void closeEndGate() {
    end_gate::closed = true;
}

void forgetEndGate() {
    end_gate::closed = false;
}

bool endGateClosed() {
    return end_gate::closed;
}

bool endRefusesSteps() {
    return end_gate::closed && end_gate::ownWork == 0;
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
