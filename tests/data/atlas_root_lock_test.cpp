// The lock of an atlas root: one holder at a time whatever path leads to the root, let go when its
// holder ends or is killed, and following the root when it changes. Each AtlasRootLock opens the
// root for itself, so two of them in one process stand for two instances, as the kill tests'
// real processes do.
#include "data/atlas_root_lock.h"

#include "support/kill_child.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace {

using Hold = AtlasRootLock::Hold;

class AtlasRootLockTest : public ::testing::Test {
protected:
    AtlasRootLockTest() {
        root = dir.filePath(QStringLiteral("Cartes de courant"));
        otherRoot = dir.filePath(QStringLiteral("usb/Tidal Stream Maps"));
        EXPECT_TRUE(QDir().mkpath(root));
        EXPECT_TRUE(QDir().mkpath(otherRoot));
    }

    QTemporaryDir dir;
    QString root;
    QString otherRoot;
};

TEST_F(AtlasRootLockTest, OneHolderAtATimeWhateverPathLeadsToTheRoot) {
    AtlasRootLock first;
    AtlasRootLock second;
    EXPECT_FALSE(first.holds(root));
    ASSERT_EQ(first.hold(root), Hold::Held);
    EXPECT_TRUE(first.holds(root));
    EXPECT_EQ(first.hold(root + QStringLiteral("/")), Hold::Held); // already held
    EXPECT_EQ(second.hold(root), Hold::InUse);
    EXPECT_FALSE(second.holds(root));
    // A link to the root, and a path through "..", name the same folder.
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(root, link));
    EXPECT_EQ(second.hold(link), Hold::InUse);
    EXPECT_TRUE(first.holds(link));
    EXPECT_EQ(second.hold(otherRoot + QStringLiteral("/../../Cartes de courant")), Hold::InUse);
    // No file is written into the root for the lock.
    EXPECT_TRUE(
        QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // Asking takes nothing.
    EXPECT_TRUE(second.usedByAnother(root));
    EXPECT_FALSE(first.usedByAnother(root));
    EXPECT_FALSE(first.usedByAnother(otherRoot));
    EXPECT_EQ(second.hold(otherRoot), Hold::Held);
    EXPECT_TRUE(first.usedByAnother(otherRoot));
    second.release();

    first.release();
    EXPECT_FALSE(second.usedByAnother(root));
    EXPECT_EQ(second.hold(link), Hold::Held);
    EXPECT_EQ(first.hold(root), Hold::InUse);
}

// The lock follows the root: the old root's lock goes once the new one is held (or cannot be
// locked, or none is named); a new root that another holds leaves the old one held.
TEST_F(AtlasRootLockTest, TheLockFollowsTheRootButNotIntoARootInUse) {
    AtlasRootLock mine;
    AtlasRootLock another;
    ASSERT_EQ(mine.hold(root), Hold::Held);
    ASSERT_EQ(another.hold(otherRoot), Hold::Held);
    EXPECT_EQ(mine.hold(otherRoot), Hold::InUse);
    EXPECT_TRUE(mine.holds(root));

    another.release();
    EXPECT_EQ(mine.hold(otherRoot), Hold::Held);
    EXPECT_FALSE(mine.holds(root));
    EXPECT_EQ(another.hold(root), Hold::Held);
    another.release();

    const struct {
        const char* what;
        QString root;
    } gone[] = {{"a missing folder", dir.filePath(QStringLiteral("gone"))},
                {"no root", QString()},
                {"a blank root", QStringLiteral("  ")}};
    for (const auto& next : gone) {
        SCOPED_TRACE(next.what);
        ASSERT_EQ(mine.hold(root), Hold::Held);
        EXPECT_EQ(mine.hold(next.root), Hold::Unavailable);
        EXPECT_FALSE(mine.holds(root));
        EXPECT_EQ(another.hold(root), Hold::Held);
        another.release();
    }
}

// A holder killed (or ended) leaves nothing behind: the next one takes the lock at once.
TEST_F(AtlasRootLockTest, AKilledHolderLeavesNoLockBehind) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        ::close(ready[0]);
        AtlasRootLock held;
        const char told = held.hold(root) == Hold::Held ? 'H' : 'N';
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &told, 1);
        for (;;) {
            ::pause(); // until killed
        }
    }
    ::close(ready[1]);
    char told = 0;
    ASSERT_EQ(::read(ready[0], &told, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(told, 'H');
    AtlasRootLock next;
    EXPECT_EQ(next.hold(root), Hold::InUse);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(next.hold(root), Hold::Held);
}

} // namespace
} // namespace zephrune
