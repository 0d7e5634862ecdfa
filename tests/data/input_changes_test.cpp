#include "data/input_changes.h"

#include <gtest/gtest.h>

#include <vector>

namespace zephrune {
namespace {

using C = InputChange;

TEST(InputChangesTest, EachChangeIsStampedAfterTheOneBefore) {
    InputChanges changes;
    EXPECT_EQ(changes.latest(), 0u);
    EXPECT_EQ(changes.latestOf(C::Zone), 0u);
    EXPECT_FALSE(changes.anyAfter(0, {C::PortLoaded, C::Zone, C::Unit, C::NoPort}));

    changes.note(C::Zone);
    changes.note(C::Unit);
    changes.note(C::Zone);
    EXPECT_EQ(changes.latest(), 3u);
    EXPECT_EQ(changes.latestOf(C::Zone), 3u);
    EXPECT_EQ(changes.latestOf(C::Unit), 2u);
    EXPECT_EQ(changes.latestOf(C::Method), 0u);
    EXPECT_TRUE(changes.anyAfter(2, {C::Zone}));
    EXPECT_FALSE(changes.anyAfter(2, {C::Unit, C::Method}));
    EXPECT_TRUE(changes.anyAfter(1, {C::Unit}));
    EXPECT_FALSE(changes.anyAfter(3, {C::Zone, C::Unit}));
    EXPECT_FALSE(changes.anyAfter(0, {}));
}

// What waits for a follower of the port, zone and unit that also follows the method until no port
// is shown, after the changes noted since it last followed.
TEST(InputChangesTest, AFollowerWaitsForItsKindsUntilItFollowsAndDropsWhatNoPortEnds) {
    const struct {
        const char* what;
        std::vector<InputChange> before; // noted before the follower followed
        std::vector<InputChange> after;  // noted since
        bool waits;
    } cases[] = {
        {"nothing", {}, {}, false},
        {"a zone followed", {C::Zone}, {}, false},
        {"a zone since", {}, {C::Zone}, true},
        {"a kind it does not follow", {}, {C::PortActivated, C::Start}, false},
        {"a method since", {}, {C::Method}, true},
        {"a method, then no port", {}, {C::Method, C::NoPort}, false},
        {"no port, then a method", {}, {C::NoPort, C::Method}, true},
        {"a unit, then no port", {}, {C::Unit, C::NoPort}, true},
        {"a method followed, no port since", {C::Method}, {C::NoPort}, false},
        {"no port followed, a method since", {C::NoPort}, {C::Method}, true},
        {"a zone and a method, then no port", {}, {C::Zone, C::Method, C::NoPort}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InputChanges changes;
        FollowedChanges follower({C::PortLoaded, C::Zone, C::Unit}, {C::Method});
        for (const InputChange change : c.before) {
            changes.note(change);
        }
        follower.followed(changes);
        EXPECT_FALSE(follower.waiting(changes));
        for (const InputChange change : c.after) {
            changes.note(change);
        }
        EXPECT_EQ(follower.waiting(changes), c.waits);
        follower.followed(changes);
        EXPECT_FALSE(follower.waiting(changes));
    }
}

// A follower made after the changes, that has never followed, finds every change of its kinds
// since the start waiting; two followers of one record keep their own place in it.
TEST(InputChangesTest, EachFollowerKeepsWhatItHasFollowed) {
    InputChanges changes;
    changes.note(C::Unit);
    FollowedChanges first({C::Unit});
    FollowedChanges second({C::Unit});
    FollowedChanges other({C::Method});
    EXPECT_TRUE(first.waiting(changes));
    EXPECT_TRUE(second.waiting(changes));
    EXPECT_FALSE(other.waiting(changes));
    first.followed(changes);
    EXPECT_FALSE(first.waiting(changes));
    EXPECT_TRUE(second.waiting(changes));
    changes.note(C::Unit);
    EXPECT_TRUE(first.waiting(changes));
}

} // namespace
} // namespace zephrune
