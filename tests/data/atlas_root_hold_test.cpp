// The atlas root held for a piece of work only: while a work (and the works nested in it) goes on,
// another instance cannot take the root; once the outermost ends, this process keeps no descriptor
// on the root, so that a stick that holds it can be unmounted while the program is idle.
#include "data/atlas_root_hold.h"

#include "support/open_descriptors.h"

#include "atlas_root_folders.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace zephrune {
namespace {

using Hold = AtlasRootLock::Hold;
using testing::descriptorsOpenOn;

class AtlasRootHoldTest : public testing::AtlasRootFolders {};

TEST_F(AtlasRootHoldTest, TheRootIsHeldWhileAWorkGoesOnAndNoDescriptorIsLeftAfter) {
    AtlasRootLock lock;
    AtlasRootLock another; // another instance
    EXPECT_EQ(descriptorsOpenOn(root), 0);
    {
        const AtlasRootHold work(lock, root);
        EXPECT_EQ(work.outcome(), Hold::Held);
        EXPECT_TRUE(lock.holds(root));
        EXPECT_EQ(descriptorsOpenOn(root), 1);
        {
            // A work nested in it (the conversion of an old atlas inside the edit) shares the hold.
            std::optional<AtlasRootHold> nested;
            nested.emplace(lock, root + QStringLiteral("/"));
            EXPECT_EQ(nested->outcome(), Hold::Held);
            const AtlasRootHold moved(std::move(*nested));
            nested.reset();
            EXPECT_EQ(descriptorsOpenOn(root), 1);
        }
        // The nested work's end leaves the outer one's hold.
        EXPECT_TRUE(lock.holds(root));
        EXPECT_EQ(another.hold(root), Hold::InUse);
        EXPECT_TRUE(another.usedByAnother(root));
    }
    EXPECT_FALSE(lock.holds(root));
    EXPECT_EQ(descriptorsOpenOn(root), 0);
    EXPECT_FALSE(another.usedByAnother(root));
    EXPECT_EQ(descriptorsOpenOn(root), 0); // asking leaves no descriptor either
    EXPECT_EQ(another.hold(root), Hold::Held);
    {
        const AtlasRootHold refused(lock, root);
        EXPECT_TRUE(refused.inUse());
    }
    another.release();
    EXPECT_EQ(descriptorsOpenOn(root), 0);
}

// This instance works in one root at a time: the root a work holds is never let go under it.
TEST_F(AtlasRootHoldTest, AWorkInAnotherRootLeavesTheHeldRootHeld) {
    AtlasRootLock lock;
    const AtlasRootHold work(lock, root);
    ASSERT_EQ(work.outcome(), Hold::Held);
    {
        const AtlasRootHold elsewhere(lock, otherRoot);
        EXPECT_TRUE(elsewhere.inUse());
        EXPECT_TRUE(lock.holds(root));
        EXPECT_EQ(descriptorsOpenOn(otherRoot), 0);
    }
    EXPECT_TRUE(lock.holds(root));
    // A root that cannot be locked is used as it is, and counts no work.
    QTemporaryDir free;
    AtlasRootLock idle;
    {
        const AtlasRootHold missing(idle, free.filePath(QStringLiteral("gone")));
        EXPECT_EQ(missing.outcome(), Hold::Unavailable);
    }
    const AtlasRootHold next(idle, otherRoot);
    EXPECT_EQ(next.outcome(), Hold::Held);
}

} // namespace
} // namespace zephrune
