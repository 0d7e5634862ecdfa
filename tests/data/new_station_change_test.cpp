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

#include <map>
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

} // namespace
} // namespace new_station_change_test
} // namespace zephrune
