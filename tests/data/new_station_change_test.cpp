// A new tide-gauge station is one change of two folders: its file in the user's tide-gauge folder
// and the record of the data folder that makes it the current station. Each replacement failing,
// or the process killed before, inside or after each of them, then the next start (the data
// folder's fill): both files new or both as before, and nothing else in either folder. The end
// asked at each replacement lets the change end whole; asked before, nothing is written.
#include "data/change_journal.h"
#include "data/data_folder.h"
#include "data/preferences.h"
#include "data/save_file.h"
#include "files/end_gate.h"
#include "support/files.h"
#include "support/kill_child.h"
#include "support/stopping_replacer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QDateTime>

#include <map>
#include <optional>
#include <string>

namespace zephrune {
namespace new_station_change_test {
namespace {

using Tree = std::map<QString, QByteArray>;

class NewStationChange : public ::testing::Test {
protected:
    void SetUp() override {
        forgetEndGate();
        ASSERT_TRUE(m_dir.isValid());
        m_data = m_dir.filePath(QStringLiteral("data"));
        m_gauges = m_dir.filePath(QStringLiteral("Tide gauges"));
        ASSERT_TRUE(QDir().mkpath(m_data));
        ASSERT_TRUE(QDir().mkpath(m_gauges));
        m_paths = DataPaths::under(m_data);
        m_older.path = m_gauges.toStdString();
        m_older.station = "Houat";
        m_newer = m_older;
        m_newer.station = "Hoedic";
    }
    void TearDown() override { forgetEndGate(); }

    QString station(const char* name) const {
        return m_gauges + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".txt");
    }
    Tree snapshot() const {
        return testing::treeSnapshot(m_dir.path(), testing::TreeDetail::FilesAndFolders);
    }
    // The folders before the change: the older station's file and the record that chooses it;
    // with `replacing`, a file of the new station's name is there already, older.
    void makeBefore(bool replacing) {
        QDir(m_gauges).removeRecursively();
        QDir(m_data).removeRecursively();
        QDir().mkpath(m_gauges);
        QDir().mkpath(m_data);
        ASSERT_TRUE(replaceFileAtomically(station("Houat"), "Houat's header\n").ok());
        if (replacing) {
            ASSERT_TRUE(replaceFileAtomically(station("Hoedic"), "older Hoedic\n").ok());
        }
        ASSERT_TRUE(SaveTideGaugeFolder(m_paths, m_older).ok());
    }

    // A new station "Hoedic" whose save was killed before its first replacement, then a start
    // with the tide-gauge folder away at `away` (an unplugged disk).
    void startWithTheFolderAway(const QString& away) {
        makeBefore(false);
        EXPECT_TRUE(testing::killedInChild([&] {
            int calls = 0;
            SaveNewStation(m_paths, m_newer, station("Hoedic"), "Hoedic's header\n",
                           testing::stoppingReplacer(calls, 1, "killed before"));
        }));
        ASSERT_TRUE(QDir().rename(m_gauges, away));
        fillDataFolder(m_data, {});
    }

    QTemporaryDir m_dir;
    QString m_data;
    QString m_gauges;
    DataPaths m_paths;
    TideGaugeFolder m_older;
    TideGaugeFolder m_newer;
};

TEST_F(NewStationChange, TheStationAndTheRecordThatChoosesItChangeAsOne) {
    for (const bool replacing : {false, true}) {
        makeBefore(replacing);
        const Tree before = snapshot();
        ASSERT_TRUE(SaveNewStation(m_paths, m_newer, station("Hoedic"), "Hoedic's header\n").ok());
        const Tree after = snapshot();
        ASSERT_NE(after, before);
        const auto stateOf = [&] {
            const Tree now = snapshot();
            return now == before ? "old" : now == after ? "new" : "MIXED";
        };
        // Which replacement (1 the station's file, 2 the record) and how.
        for (int at = 1; at <= 2; ++at) {
            for (const std::string how :
                 {"fails", "killed before", "killed inside", "killed after"}) {
                SCOPED_TRACE(how + " at replacement " + std::to_string(at) +
                             (replacing ? ", a station replaced" : ", a new file"));
                makeBefore(replacing);
                int calls = 0;
                const FileReplacer stopping = testing::stoppingReplacer(calls, at, how);
                if (how == "fails") {
                    EXPECT_FALSE(SaveNewStation(m_paths, m_newer, station("Hoedic"),
                                                "Hoedic's header\n", stopping)
                                     .ok());
                    EXPECT_STREQ(stateOf(), "old");
                    continue;
                }
                EXPECT_TRUE(testing::killedInChild([&] {
                    SaveNewStation(m_paths, m_newer, station("Hoedic"), "Hoedic's header\n",
                                   stopping);
                }));
                fillDataFolder(m_data, {}); // as the program's next start does
                EXPECT_STRNE(stateOf(), "MIXED");
                const auto read = LoadTideGaugeFolder(m_paths);
                ASSERT_TRUE(read.ok());
                EXPECT_EQ(read->station == "Hoedic",
                          QFile(station("Hoedic")).open(QIODevice::ReadOnly) &&
                              QFile(station("Hoedic")).size() ==
                                  qint64(sizeof "Hoedic's header\n" - 1));
            }
        }
    }
}

TEST_F(NewStationChange, TheEndAskedAtAReplacementLetsItEndWholeAndAskedBeforeWritesNothing) {
    for (int at = 0; at < 2; ++at) {
        SCOPED_TRACE("the end asked before replacement " + std::to_string(at + 1));
        forgetEndGate();
        makeBefore(false);
        int replacements = 0;
        const FileReplacer asking = [&](const QString& target, const QByteArray& bytes) {
            if (replacements++ == at) {
                noteEndAsked();
            }
            return replaceFileAtomically(target, bytes);
        };
        EXPECT_TRUE(
            SaveNewStation(m_paths, m_newer, station("Hoedic"), "Hoedic's header\n", asking).ok());
        forgetEndGate();
        EXPECT_EQ(LoadTideGaugeFolder(m_paths)->station, "Hoedic");
        EXPECT_TRUE(QFile::exists(station("Hoedic")));
        EXPECT_FALSE(QFile::exists(changeJournalPath(m_data)));
    }
    makeBefore(false);
    const Tree before = snapshot();
    noteEndAsked();
    EXPECT_EQ(SaveNewStation(m_paths, m_newer, station("Hoedic"), "Hoedic's header\n").error(),
              ErrorCode::ProgramEnding);
    forgetEndGate();
    EXPECT_EQ(snapshot(), before);
}

// Where the tide-gauge folder is at the starts that follow a stopped change.
enum class Reach {
    AtOnce,      // reachable at the first start, as always
    SecondStart, // unreachable at the first start (a removed disk), back at the second
    Never,       // gone for good
};

// Where the change stopped: before its commit (at a step, the process killed there) or at one of
// its replacements (stoppingReplacer).
struct StopPoint {
    std::string name;
    std::optional<ChangeStep> step; // before the commit
    int file = -1;                  // of `step`
    int replacement = 0;            // after it: 1 the station's file, 2 the record
    std::string how;
    bool committed = false;
};

std::vector<StopPoint> stopPoints() {
    std::vector<StopPoint> points{
        {"journal opened", ChangeStep::JournalOpened, -1, 0, {}, false},
        {"station staged", ChangeStep::FileStaged, 0, 0, {}, false},
        {"record staged", ChangeStep::FileStaged, 1, 0, {}, false},
    };
    for (int at = 1; at <= 2; ++at) {
        for (const std::string how : {"killed before", "killed inside", "killed after"}) {
            points.push_back(
                {how + " at replacement " + std::to_string(at), std::nullopt, -1, at, how, true});
        }
    }
    return points;
}

// A change stopped at any point, the tide-gauge folder unreachable at the start that follows:
// the data folder is usable at once (no change pending, the record readable), nothing is done
// in the folder while it is away, and the start that reaches it again ends the change as its
// journal says (undone before the commit, completed after it), its staged copies gone and
// nothing else of the folder touched. A folder gone for good holds up nothing.
TEST_F(NewStationChange, AFolderUnreachableAtTheStartHasTheChangeEndedWhenItIsBack) {
    const QString away = m_dir.filePath(QStringLiteral("unplugged disk"));
    const QString other = m_dir.filePath(QStringLiteral("Other gauges"));
    // A file of the user's whose name looks like a staged copy: never the program's to remove.
    const QString decoy = m_gauges + QStringLiteral("/.Houat.txt.zephrune-new");
    const auto prepare = [&](bool replacing) {
        makeBefore(replacing);
        QDir(other).removeRecursively();
        QDir(away).removeRecursively();
        ASSERT_TRUE(replaceFileAtomically(decoy, "the user's own\n").ok());
    };
    for (const bool replacing : {false, true}) {
        prepare(replacing);
        const Tree before = snapshot();
        ASSERT_TRUE(SaveNewStation(m_paths, m_newer, station("Hoedic"), "Hoedic's header\n").ok());
        const Tree after = snapshot();
        for (const StopPoint& point : stopPoints()) {
            for (const Reach reach : {Reach::AtOnce, Reach::SecondStart, Reach::Never}) {
                SCOPED_TRACE(point.name + ", folder " +
                             (reach == Reach::AtOnce        ? "reachable at once"
                              : reach == Reach::SecondStart ? "back at the second start"
                                                            : "gone for good") +
                             (replacing ? ", a station replaced" : ", a new file"));
                prepare(replacing);
                EXPECT_TRUE(testing::killedInChild([&] {
                    if (point.step) {
                        const ChangeStepObserver stop = [&point](ChangeStep step, int file) {
                            if (step == *point.step && file == point.file) {
                                testing::killSelf();
                            }
                        };
                        commitJournalled(
                            {ChangedFile{station("Hoedic"), "Hoedic's header\n"},
                             ChangedFile{tideGaugeFolderPath(m_paths),
                                         tideGaugeFolderBytes(m_paths, m_newer)}},
                            newStationJournalFolder(m_paths), replaceFileAtomically,
                            [](int) { return success(); }, stop);
                        return;
                    }
                    int calls = 0;
                    SaveNewStation(m_paths, m_newer, station("Hoedic"), "Hoedic's header\n",
                                   testing::stoppingReplacer(calls, point.replacement, point.how));
                }));
                const Tree stopped = testing::treeSnapshot(m_gauges);
                if (reach != Reach::AtOnce) {
                    ASSERT_TRUE(QDir().rename(m_gauges, away));
                    fillDataFolder(m_data, {});
                    // The data folder is usable: no change pending, the record read, and a new
                    // station elsewhere saved.
                    EXPECT_FALSE(QFile::exists(changeJournalPath(m_data)));
                    EXPECT_TRUE(LoadTideGaugeFolder(m_paths).ok());
                    // Nothing was done in the folder while it was away.
                    EXPECT_EQ(testing::treeSnapshot(away), stopped);
                }
                if (reach == Reach::Never) {
                    fillDataFolder(m_data, {});
                    EXPECT_EQ(testing::treeSnapshot(away), stopped);
                    EXPECT_FALSE(QFile::exists(changeJournalPath(m_data)));
                    ASSERT_TRUE(QDir().mkpath(other));
                    TideGaugeFolder elsewhere = m_newer;
                    elsewhere.path = other.toStdString();
                    EXPECT_TRUE(SaveNewStation(m_paths, elsewhere, other + "/Hoedic.txt",
                                               "Hoedic's header\n")
                                    .ok());
                    EXPECT_EQ(LoadTideGaugeFolder(m_paths)->path, other.toStdString());
                    fillDataFolder(m_data, {});
                    EXPECT_EQ(testing::treeSnapshot(away), stopped);
                    continue;
                }
                if (reach == Reach::SecondStart) {
                    ASSERT_TRUE(QDir().rename(away, m_gauges));
                }
                fillDataFolder(m_data, {});
                const Tree now = snapshot();
                EXPECT_TRUE(now == (point.committed ? after : before))
                    << (now == before  ? "old"
                        : now == after ? "new"
                                       : "mixed: a file or a copy left");
                EXPECT_TRUE(QFile::exists(decoy));
            }
        }
    }
}

// A station file the user wrote between the start that could not reach its folder and the one
// that does is the user's: the staged copy goes, the file stays.
TEST_F(NewStationChange, AFileWrittenWhileTheChangeWaitedForItsFolderStays) {
    const QString away = m_dir.filePath(QStringLiteral("unplugged disk"));
    ASSERT_NO_FATAL_FAILURE(startWithTheFolderAway(away));
    EXPECT_EQ(LoadTideGaugeFolder(m_paths)->station, "Hoedic");
    ASSERT_TRUE(QDir().rename(away, m_gauges));
    const QString staged = stagedCopyPath(station("Hoedic"));
    ASSERT_TRUE(QFile::exists(staged));
    ASSERT_TRUE(replaceFileAtomically(station("Hoedic"), "the user's own\n").ok());
    QFile written(station("Hoedic"));
    ASSERT_TRUE(written.open(QIODevice::ReadWrite));
    ASSERT_TRUE(written.setFileTime(QFileInfo(staged).lastModified().addSecs(60),
                                    QFileDevice::FileModificationTime));
    written.close();
    fillDataFolder(m_data, {});
    EXPECT_EQ(testing::treeSnapshot(m_gauges),
              (Tree{{QStringLiteral("Houat.txt"), "Houat's header\n"},
                    {QStringLiteral("Hoedic.txt"), "the user's own\n"}}));
    EXPECT_EQ(testing::treeSnapshot(m_data, testing::TreeDetail::Files)
                  .count(QStringLiteral(".zephrune-later-complete")),
              0u);
}

// What a start keeps for a folder it cannot reach is checked like the journal: one that fails its
// check names nothing to touch, and goes without a file of either folder being removed.
TEST_F(NewStationChange, AKeptRecordOfAnUnreachableFolderThatFailsItsCheckTouchesNothing) {
    const QString away = m_dir.filePath(QStringLiteral("unplugged disk"));
    ASSERT_NO_FATAL_FAILURE(startWithTheFolderAway(away));
    const QStringList kept =
        QDir(m_data).entryList({QStringLiteral(".zephrune-later-*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(kept.size(), 1);
    QFile record(QDir(m_data).filePath(kept.front()));
    ASSERT_TRUE(record.open(QIODevice::Append));
    ASSERT_GT(record.write("file 1 - x .x.zephrune-new\n"), 0);
    record.close();
    ASSERT_TRUE(QDir().rename(away, m_gauges));
    const Tree gauges = testing::treeSnapshot(m_gauges);
    fillDataFolder(m_data, {});
    EXPECT_EQ(testing::treeSnapshot(m_gauges), gauges);
    EXPECT_FALSE(record.exists());
}

} // namespace
} // namespace new_station_change_test
} // namespace zephrune
