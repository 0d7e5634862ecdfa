/*
 * Counts input changes. Each note() raises one shared sequence number and stores it as the latest
 * for that kind, so "changed since s" means a stored number greater than s. FollowedChanges holds
 * two kind sets built by setOf and tests them against those numbers. Kinds in the untilNoPort set
 * count only when later than both the followed mark and the latest NoPort change.
 */
#include "data/input_changes.h"

#include <algorithm>
#include <cassert>

namespace zephrune {
namespace input_changes {

std::size_t indexOf(InputChange change) {
    const auto index = static_cast<std::size_t>(change);
    assert(index < kInputChangeKinds);
    return index;
}

std::array<bool, kInputChangeKinds> setOf(std::initializer_list<InputChange> kinds) {
    std::array<bool, kInputChangeKinds> set{};
    for (const InputChange kind : kinds) {
        set[indexOf(kind)] = true;
    }
    return set;
}

bool anyIn(const InputChanges& changes, const std::array<bool, kInputChangeKinds>& set,
           std::uint64_t since) {
    for (std::size_t i = 0; i < kInputChangeKinds; ++i) {
        // A kind never noted holds 0 and never counts. After note(A) gives 1, a check since 0 is
        // true and since 1 is false.
        if (set[i] && changes.latestOf(static_cast<InputChange>(i)) > since) {
            return true;
        }
    }
    return false;
}

} // namespace input_changes

void InputChanges::note(InputChange change) {
    ++m_latest;
    m_latestOf[input_changes::indexOf(change)] = m_latest;
}

std::uint64_t InputChanges::latestOf(InputChange change) const {
    return m_latestOf[input_changes::indexOf(change)];
}

bool InputChanges::anyAfter(std::uint64_t since, std::initializer_list<InputChange> kinds) const {
    return input_changes::anyIn(*this, input_changes::setOf(kinds), since);
}

FollowedChanges::FollowedChanges(std::initializer_list<InputChange> kinds,
                                 std::initializer_list<InputChange> untilNoPort)
    : m_kinds(input_changes::setOf(kinds)), m_untilNoPort(input_changes::setOf(untilNoPort)) {}

bool FollowedChanges::waiting(const InputChanges& changes) const {
    const std::uint64_t noPort = changes.latestOf(InputChange::NoPort);
    // With m_followed 3 and NoPort at 5, an untilNoPort kind noted at 4 does not count, while one
    // at 6 does.
    return input_changes::anyIn(changes, m_kinds, m_followed) ||
           input_changes::anyIn(changes, m_untilNoPort, std::max(m_followed, noPort));
}

} // namespace zephrune
