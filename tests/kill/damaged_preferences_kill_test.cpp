// The copy of a damaged preferences file kept under a further name (the nine first names taken)
// is written by a process that is killed at random moments: the damaged file, the earlier copies
// and the user's files stay as they were, the copy is whole or absent, and the next start cleans
// the stopped write and keeps the copy whole, once.
#include "data/app_state.h"
#include "data/data_folder.h"
#include "data/preferences.h"
#include "support/files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace {

// The rounds: ZEPHRUNE_RANDOM_KILLS times 20 (2 unless set).
int rounds() {
    const char* set = std::getenv("ZEPHRUNE_RANDOM_KILLS");
    const int kills = set != nullptr ? std::atoi(set) : 2;
    return 20 * std::max(kills, 1);
}

TEST(DamagedPreferencesKill, AKilledFurtherCopyIsWholeOrAbsentAndTheRestUntouched) {
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> moment(0, 3000); // microseconds after the child starts
    int whole = 0;
    int stoppedWrites = 0;
    for (int round = 0; round < rounds(); ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const DataPaths paths = DataPaths::under(dir.path());
        const QString preferences = preferencesPath(paths);
        // Large enough for its write to take a moment, within a record's size.
        const QByteArray damaged(PreferencesLayout::kSize - 1, static_cast<char>('a' + round % 26));
        testing::writeFile(preferences, damaged);
        for (int number = 1; number <= 9; ++number) {
            const QString copy = paths.file(damagedPreferencesCopyName(number));
            testing::writeFile(copy, "earlier " + QFileInfo(copy).fileName().toUtf8());
        }
        const auto before = testing::folderSnapshot(dir.path());
        const QString kept = QFileInfo(preferences).fileName() + QStringLiteral(".endommage10");

        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            const char go = 'S';
            [[maybe_unused]] const ssize_t written = ::write(ready[1], &go, 1);
            keepDamagedPreferencesCopy(paths);
            ::pause(); // until killed
            ::_exit(0);
        }
        ::close(ready[1]);
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);

        // Nothing but the copy (whole) and a stopped write of it is new; nothing else changed.
        auto after = testing::folderSnapshot(dir.path());
        if (after.count(kept) != 0) {
            EXPECT_EQ(after[kept], damaged);
            ++whole;
            after.erase(kept);
        }
        for (auto it = after.begin(); it != after.end();) {
            if (it->first.startsWith(QString::fromUtf8(".Préférences.dat.endommage10.zephrune-"))) {
                ++stoppedWrites;
                it = after.erase(it);
            } else {
                ++it;
            }
        }
        EXPECT_EQ(after, before);

        // The next start: its clean-up, then the copy kept whole, once.
        removeInterruptedDataFolderSaves(paths, QString());
        EXPECT_EQ(keepDamagedPreferencesCopy(paths), dir.filePath(kept));
        auto next = testing::folderSnapshot(dir.path());
        EXPECT_EQ(next[kept], damaged);
        next.erase(kept);
        EXPECT_EQ(next, before);
    }
    std::cout << "copies whole at the kill: " << whole << ", stopped writes: " << stoppedWrites
              << ", of " << rounds() << " kills\n";
}

} // namespace
} // namespace zephrune
