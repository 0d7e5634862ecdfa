// The lock of an atlas root: one holder at a time whatever path leads to the root, let go when its
// holder ends or is killed, and following the root when it changes. Each AtlasRootLock opens the
// root for itself, so two of them in one process stand for two instances, as the kill tests'
// real processes do.
#include "data/atlas_root_lock.h"

#include "support/kill_child.h"

#include "atlas_root_folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>

#include <poll.h>

#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace {

using Hold = AtlasRootLock::Hold;

class AtlasRootLockTest : public testing::AtlasRootFolders {};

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

// Asking takes nothing: another instance asking over and over (the atlas viewer, before it keeps
// its views) never makes a take of the root fail, and it sees every hold. Two real processes: the
// child asks without pause, the parent takes and lets go the root 20,000 times, then holds it
// while the child asks again.
TEST_F(AtlasRootLockTest, AskingNeverMakesATakeFail) {
    constexpr int kTakes = 20000;
    constexpr std::int64_t kMaxAsks = 50'000'000; // the child's bound, should the parent be lost
    constexpr int kAsksWhileHeld = 2000;
    int words[2];  // parent to child: 'S' stop asking, 'H' the root is held, ask
    int report[2]; // child to parent: 'R' asking; then the counts
    ASSERT_EQ(::pipe(words), 0);
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = fork();
    if (child == 0) {
        ::close(words[1]);
        ::close(report[0]);
        AtlasRootLock asker;
        const auto send = [&report](const void* bytes, std::size_t size) {
            [[maybe_unused]] const ssize_t written = ::write(report[1], bytes, size);
        };
        send("R", 1);
        std::int64_t asks = 0;
        for (; asks < kMaxAsks; ++asks) {
            asker.usedByAnother(root);
            if (asks % 64 == 0) {
                pollfd word{words[0], POLLIN, 0};
                if (::poll(&word, 1, 0) > 0) {
                    break;
                }
            }
        }
        char stop = 0;
        [[maybe_unused]] const ssize_t read = ::read(words[0], &stop, 1);
        send(&asks, sizeof asks);
        // The root held by the parent: every answer must say so.
        char held = 0;
        [[maybe_unused]] const ssize_t readHeld = ::read(words[0], &held, 1);
        std::int64_t seen = 0;
        for (int i = 0; i < kAsksWhileHeld; ++i) {
            seen += asker.usedByAnother(root) ? 1 : 0;
        }
        send(&seen, sizeof seen);
        _exit(0);
    }
    ::close(words[0]);
    ::close(report[1]);
    char ready = 0;
    ASSERT_EQ(::read(report[0], &ready, 1), 1);
    ASSERT_EQ(ready, 'R');
    int refused = 0;
    for (int take = 0; take < kTakes; ++take) {
        AtlasRootLock taker;
        refused += taker.hold(root) == Hold::Held ? 0 : 1;
        taker.release();
    }
    ASSERT_EQ(::write(words[1], "S", 1), 1);
    std::int64_t asks = 0;
    ASSERT_EQ(::read(report[0], &asks, sizeof asks), static_cast<ssize_t>(sizeof asks));
    AtlasRootLock holder;
    ASSERT_EQ(holder.hold(root), Hold::Held);
    ASSERT_EQ(::write(words[1], "H", 1), 1);
    std::int64_t seen = 0;
    ASSERT_EQ(::read(report[0], &seen, sizeof seen), static_cast<ssize_t>(sizeof seen));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ::close(words[1]);
    ::close(report[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(refused, 0) << "of " << kTakes << " takes, while the other asked " << asks
                          << " times";
    EXPECT_GT(asks, 0);
    EXPECT_EQ(seen, kAsksWhileHeld);
}

} // namespace
} // namespace zephrune
