#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace zephrune {

// A change of the program-wide inputs, named for what changed. Whoever makes the change notes it
// (`InputChanges::note`); a window that rebuilds only for a change says which kinds it follows
// (`FollowedChanges`). No kind names a window.
enum class InputChange {
    PortLoaded,    // a port's records were loaded as the active port
    PortActivated, // a port was made active: its method, constituent count and zone were chosen
    Zone,          // a display zone was chosen, by the user or by the computer's clock
    Unit,          // the height unit
    Method,        // the prediction method
    Start,         // the program started: what it read is new to every window
    NoPort,        // no port is shown as active
};
inline constexpr std::size_t kInputChangeKinds = 7;
static_assert(static_cast<std::size_t>(InputChange::NoPort) + 1 == kInputChangeKinds);

// The record of the changes of one run. Each change is stamped with the next number of one count
// (1, 2, ...), and the record keeps the stamp of the latest change of each kind; a stamp of 0 is
// "before any change". A window keeps the stamp it has followed up to, so a new window adds nothing
// here and a change marks every window that follows its kind, open or not yet made.
class InputChanges {
public:
    void note(InputChange change);

    // The stamp of the latest change of any kind (0 before the first).
    std::uint64_t latest() const { return m_latest; }
    // The stamp of the latest change of `change`'s kind (0 when there was none).
    std::uint64_t latestOf(InputChange change) const;
    // Whether a change of one of `kinds` was noted after the stamp `since`.
    bool anyAfter(std::uint64_t since, std::initializer_list<InputChange> kinds) const;

private:
    std::uint64_t m_latest = 0;
    std::array<std::uint64_t, kInputChangeKinds> m_latestOf{};
};

// The changes one window (or one part of a window) follows, and how far it has followed them. A
// change of a followed kind waits from the moment it is noted until the window says it has
// followed (`followed`, which takes every change noted so far). A window that has not followed
// yet has every change of its kinds since the start of the run waiting.
class FollowedChanges {
public:
    // `kinds` wait until followed. `untilNoPort` wait as well, but a later `NoPort` drops them:
    // once no port is shown, what they asked for is not asked any more.
    explicit FollowedChanges(std::initializer_list<InputChange> kinds,
                             std::initializer_list<InputChange> untilNoPort = {});

    bool waiting(const InputChanges& changes) const;
    void followed(const InputChanges& changes) { m_followed = changes.latest(); }

private:
    std::array<bool, kInputChangeKinds> m_kinds{};
    std::array<bool, kInputChangeKinds> m_untilNoPort{};
    std::uint64_t m_followed = 0;
};

} // namespace zephrune
