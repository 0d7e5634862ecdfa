// The program itself killed (SIGKILL) at random instants of its start, around the moment it makes
// its lock, on a data folder on each kind of file system it accepts: the disk here, a tmpfs, and
// the images of a FAT and an exFAT medium (a USB stick: no hard links; mounted through FUSE, as
// this computer's kernel may have no FAT of its own). Whatever it left, the lock is none or a
// whole one, never empty nor partial, and the next start never asks: it takes the folder. A kind
// that cannot be made here is skipped with the reason.
#include "data/data_folder_lock.h"
#include "support/file_system_folders.h"
#include "support/lock_files.h"
#include "support/sandboxed_starts.h"
#include "support/started_program.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <optional>
#include <random>
#include <string>

#include <unistd.h>

namespace zephrune {
namespace lock_making_start_test {
namespace {

using testing::FileSystemKind;
using testing::kEndWaitMs;
using testing::lockOf;

class ProgramKilledMakingItsLock : public ::testing::TestWithParam<FileSystemKind> {};

TEST_P(ProgramKilledMakingItsLock, TheLockIsNoneOrWholeAndTheNextStartNeverAsks) {
    testing::FolderOnFileSystem place(GetParam());
    if (!place.ok()) {
        GTEST_SKIP() << place.reason();
    }
    const QString folder = place.folder();
    // The program fills a folder on the FAT image only in part (its FUSE file system takes no
    // accented name): the next start there is judged by the lock's own taking.
    const bool wholeStarts = GetParam() != FileSystemKind::FatImage;
    // How long a start takes to its lock here.
    qint64 toLockMs = 0;
    {
        QElapsedTimer clock;
        clock.start();
        testing::LaunchedProgram measured(testing::Sandbox::Host, place.top(), folder);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return measured.pid() > 0 && testing::lockHolder(folder) == measured.pid(); },
            testing::kStartMs));
        toLockMs = clock.elapsed();
        ASSERT_EQ(::kill(measured.pid(), SIGKILL), 0);
        ASSERT_TRUE(testing::waitForEnd(measured, kEndWaitMs).has_value());
    }
    std::mt19937 draw(103);
    constexpr int kKills = 16;
    int wholeLeft = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Half the starts find the lock a killed program left (taking it over), half none.
        if (kill % 2 == 0) {
            QFile::remove(lockOf(folder));
        }
        const int delayUs = std::uniform_int_distribution<int>(
            static_cast<int>(toLockMs * 500), static_cast<int>(toLockMs * 1500))(draw);
        {
            testing::ProgramStart how;
            how.top = place.top();
            how.data = folder;
            how.errorsKept = true;
            testing::StartedProgram started(how);
            ::usleep(static_cast<useconds_t>(delayUs));
            ASSERT_EQ(::kill(started.pid(), SIGKILL), 0);
            ASSERT_TRUE(testing::waitForEnd(started, kEndWaitMs).has_value());
        }
        ASSERT_TRUE(testing::wholeOrNone(folder)) << testing::bytesOf(lockOf(folder)).toStdString();
        wholeLeft += QFileInfo::exists(lockOf(folder)) ? 1 : 0;
        if (!wholeStarts) {
            const DataFolderLock next(folder, [] {});
            ASSERT_EQ(next.state(), DataFolderLock::State::Held);
            continue;
        }
        testing::LaunchedProgram next(testing::Sandbox::Host, place.top(), folder);
        QString told;
        ASSERT_EQ(testing::outcomeOf(next, folder, told),
                  std::optional<testing::Outcome>(testing::Outcome::Takes))
            << told.toStdString();
        ASSERT_EQ(::kill(next.pid(), SIGKILL), 0); // leaves a lock for the next take-over
        ASSERT_TRUE(testing::waitForEnd(next, kEndWaitMs).has_value());
    }
    std::cout << "[          ] " << testing::nameOf(GetParam()) << ": a start takes its lock in "
              << toLockMs << " ms here; " << kKills << " kills: " << wholeLeft
              << " left a whole lock, " << kKills - wholeLeft << " none\n";
}

INSTANTIATE_TEST_SUITE_P(FileSystems, ProgramKilledMakingItsLock,
                         ::testing::Values(FileSystemKind::Disk, FileSystemKind::Tmpfs,
                                           FileSystemKind::FatImage, FileSystemKind::ExfatImage),
                         [](const ::testing::TestParamInfo<FileSystemKind>& info) {
                             return std::string(testing::nameOf(info.param));
                         });

} // namespace
} // namespace lock_making_start_test
} // namespace zephrune
