#include "data/data_folder_lock.h"

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// A second instance on one data folder is refused while the first runs; once the first has been
// killed (SIGKILL: it could not remove its lock), the folder is taken over.
TEST(DataFolderLock, ASecondInstanceIsRefusedUntilTheFirstHasDied) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t first = fork();
    if (first == 0) {
        const DataFolderLock lock(dir.path());
        const char held = lock.state() == DataFolderLock::State::Held ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        pause(); // until killed
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');

    {
        const DataFolderLock second(dir.path());
        EXPECT_EQ(second.state(), DataFolderLock::State::HeldElsewhere);
        EXPECT_EQ(second.holderProcess(), first);
    }

    kill(first, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    close(ready[0]);
    close(ready[1]);
    const DataFolderLock taken(dir.path());
    EXPECT_EQ(taken.state(), DataFolderLock::State::Held);
    // Within one process too, a second lock of the same folder is refused.
    EXPECT_EQ(DataFolderLock(dir.path()).state(), DataFolderLock::State::HeldElsewhere);
}

} // namespace
} // namespace zephrune
