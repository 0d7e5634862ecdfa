// The program itself killed (SIGKILL) at random instants of its start, around the moment it makes
// its lock, on a data folder on each kind of file system it accepts: the disk here, a tmpfs, and
// the images of a FAT and an exFAT medium (a USB stick: no hard links; mounted through FUSE, as
// this computer's kernel may have no FAT of its own). Whatever it left, the lock is none or a
// whole one, never empty nor partial, and the next start never asks: it takes the folder. A kind
// that cannot be made here is skipped with the reason.
#include "data/lock/data_folder_lock.h"
#include "support/file_system_folders.h"
#include "support/lock_files.h"
#include "support/sandboxed_starts.h"
#include "support/started_program.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <random>
#include <string>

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
    ASSERT_NO_FATAL_FAILURE(testing::measureTimeToLock(place.top(), folder, toLockMs));
    std::mt19937 draw(103);
    constexpr int kKills = 16;
    int wholeLeft = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Half the starts find the lock a killed program left (taking it over), half none.
        if (kill % 2 == 0) {
            QFile::remove(lockOf(folder));
        }
        ASSERT_NO_FATAL_FAILURE(
            testing::killAtARandomInstantOfItsStart(place.top(), folder, toLockMs, draw));
        ASSERT_TRUE(testing::wholeOrNone(folder)) << testing::bytesOf(lockOf(folder)).toStdString();
        wholeLeft += QFileInfo::exists(lockOf(folder)) ? 1 : 0;
        if (!wholeStarts) {
            const DataFolderLock next(folder, [] {});
            ASSERT_EQ(next.state(), DataFolderLock::State::Held);
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(testing::takeThenLeaveTheLock(place.top(), folder));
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
