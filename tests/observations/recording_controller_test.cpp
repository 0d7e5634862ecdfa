// The recording without its window: a fake clock, a scripted depth source, and writes that fail
// on demand.
#include "observations/recording_controller.h"
#include "platform/clock.h"
#include "platform/depth_source.h"
#include "support/files.h"
#include "support/private_tmpfs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zephrune {
namespace {

using testing::writeFile;

QByteArray header(DateOrder order, const char* zone = "+01h 00min") {
    const bool dayFirst = order == DateOrder::DayFirst;
    return QByteArray("Kelpwright ZaviDorud\n\nNom de la station : Houat\n\n"
                      "Latitude  :  47\xB0 23' N\n\nLongitude : 002\xB0 58' W\n\n") +
           (dayFirst ? "Date : jj/mm/aaaa\n\n" : "Date : mm/jj/aaaa\n\n") +
           "Unit\xE9s : m\xE8tres\n\nUTC : " + zone + "\n\nNE PAS MODIFIER L'EN TETE !\n\n" +
           QByteArray(54, '+') + "\n";
}

QByteArray read(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

class Recording : public ::testing::Test {
protected:
    Recording() : path(QDir(dir.path()).filePath(QStringLiteral("Houat.txt"))) {}

    // 2007-03-05 08:05:07 UTC: 09:05:07 in the file's zone +1 h.
    FakeClock clock{QDateTime(QDate(2007, 3, 5), QTime(8, 5, 7), Qt::UTC)};
    ScriptedDepthSource depths;
    QTemporaryDir dir;
    QString path;
};

TEST_F(Recording, FirstTickRecordsThenEveryThirtyMinutes) {
    writeFile(path, header(DateOrder::DayFirst));
    RecordingController controller(clock, depths);
    ASSERT_TRUE(controller.open(path).ok());
    EXPECT_EQ(controller.tick(0.5f, nullptr).result, TickResult::Idle); // not started
    controller.start();
    depths.queue(2.95f);
    EXPECT_EQ(controller.tick(0.5f, nullptr).result, TickResult::Recorded);
    EXPECT_EQ(read(path),
              header(DateOrder::DayFirst) + "\n### 05 : 03 : 2007 : 09h : 05m : 07s : +003.45m");
    EXPECT_EQ(controller.writtenCount(), 1);

    // Every 6 s for 30 minutes less a second: nothing is due, the sounder is not asked.
    for (int second = 6; second < 1800; second += 6) {
        clock.setUtc(QDateTime(QDate(2007, 3, 5), QTime(8, 5, 7), Qt::UTC).addSecs(second));
        ASSERT_EQ(controller.tick(0.5f, nullptr).result, TickResult::NotDue) << second;
    }
    EXPECT_EQ(depths.requests(), 1);
    // 30 minutes after: due. No depth: nothing written, and asked again at the next tick.
    clock.setUtc(QDateTime(QDate(2007, 3, 5), QTime(8, 35, 7), Qt::UTC));
    EXPECT_EQ(controller.tick(0.5f, nullptr).result, TickResult::NoDepth);
    depths.queue(0.0f); // not a depth
    EXPECT_EQ(controller.tick(0.5f, nullptr).result, TickResult::NoDepth);
    clock.advanceSeconds(6);
    depths.queue(12.34f - 0.5f);
    EXPECT_EQ(controller.tick(0.5f, nullptr).result, TickResult::Recorded);
    EXPECT_TRUE(read(path).endsWith("\n### 05 : 03 : 2007 : 09h : 35m : 13s : +012.34m"));
    EXPECT_EQ(controller.writtenCount(), 2);

    // The clock set back: nothing until it is 30 minutes past the latest observation again.
    clock.setUtc(QDateTime(QDate(2007, 3, 5), QTime(7, 0), Qt::UTC));
    EXPECT_EQ(controller.tick(0.5f, nullptr).result, TickResult::NotDue);
    EXPECT_EQ(depths.requests(), 4);
}

TEST_F(Recording, MonthFirstFileGetsMonthThenDay) {
    writeFile(path, header(DateOrder::MonthFirst, "-03h 30min"));
    RecordingController controller(clock, depths);
    ASSERT_TRUE(controller.open(path).ok());
    controller.start();
    depths.queue(9.5f);
    EXPECT_EQ(controller.tick(0.0f, nullptr).result, TickResult::Recorded);
    // 08:05:07 UTC is 04:35:07 at -3 h 30 min.
    EXPECT_TRUE(read(path).endsWith("\n### 03 : 05 : 2007 : 04h : 35m : 07s : +009.50m"));
}

TEST_F(Recording, StopsAtTheLineLimit) {
    // 32,765 observations, one a minute from 2000-01-01.
    QByteArray file = header(DateOrder::DayFirst);
    const QDateTime first(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < kMaxObservationLines - 1; ++i) {
        file += *ObservationLineBytes(observationTimeAt(first.addSecs(60 * i), 0.0f),
                                      DateOrder::DayFirst, 1.0);
    }
    writeFile(path, file);
    RecordingController controller(clock, depths);
    ASSERT_TRUE(controller.open(path).ok());
    EXPECT_EQ(controller.writtenCount(), 32765);
    controller.start();
    depths.queue(2.0f);
    EXPECT_EQ(controller.tick(0.0f, nullptr).result, TickResult::Recorded);
    EXPECT_EQ(controller.writtenCount(), 32766);
    clock.advanceSeconds(1800);
    depths.queue(2.0f);
    EXPECT_EQ(controller.tick(0.0f, nullptr).result, TickResult::LimitReached);
    EXPECT_EQ(depths.requests(), 1);
    EXPECT_EQ(read(path).count("\n###"), 32766);
}

TEST_F(Recording, WriteFailureMidRunLosesNothingAndCountsWhatWasWritten) {
    writeFile(path, header(DateOrder::DayFirst));
    bool diskFull = false;
    // A full disk takes part of a line, then refuses.
    const ObservationWriter write = [&diskFull](QFile& file, const QByteArray& bytes) {
        if (diskFull) {
            file.write(bytes.left(10));
            file.flush();
            return false;
        }
        return writeAndSync(file, bytes);
    };
    RecordingController controller(clock, depths, write);
    ASSERT_TRUE(controller.open(path).ok());
    controller.start();
    depths.queue(1.0f);
    ASSERT_EQ(controller.tick(0.0f, nullptr).result, TickResult::Recorded);
    const QByteArray afterFirst = read(path);

    diskFull = true;
    clock.advanceSeconds(1800);
    depths.queue(2.0f);
    EXPECT_EQ(controller.tick(0.0f, nullptr).result, TickResult::WriteFailed);
    EXPECT_EQ(controller.writtenCount(), 1);
    EXPECT_EQ(controller.pendingCount(), 1);
    EXPECT_EQ(read(path), afterFirst); // the cut part was taken back
    EXPECT_TRUE(controller.text().endsWith(QStringLiteral("+002.00m"))); // still shown
    // The next ticks retry the kept line without a new reading, and not before 30 minutes.
    clock.advanceSeconds(6);
    EXPECT_EQ(controller.tick(0.0f, nullptr).result, TickResult::WriteFailed);
    EXPECT_EQ(depths.requests(), 2);

    diskFull = false;
    clock.advanceSeconds(6);
    EXPECT_EQ(controller.tick(0.0f, nullptr).result, TickResult::NotDue);
    EXPECT_EQ(controller.writtenCount(), 2);
    EXPECT_EQ(controller.pendingCount(), 0);
    const auto content = ReadObservationFile(path);
    ASSERT_TRUE(content.ok());
    ASSERT_EQ(content->scan.observations.size(), 2u);
    EXPECT_EQ(content->scan.refusedCount, 0);
    EXPECT_DOUBLE_EQ(content->scan.observations[1].metres, 2.0);
    EXPECT_EQ(content->scan.observations[1].time, (ObservationTime{2007, 3, 5, 9, 35, 7}));
}

// The end of the program with a line kept after a failed write: it gets one last attempt, which
// writes it whole when the disk takes it again and leaves the file as it was when it still refuses;
// the recording stops either way.
TEST_F(Recording, TheEndOfTheProgramWritesTheKeptLinesOnceMore) {
    const struct {
        const char* what;
        bool diskFullAtTheEnd;
        int observations;
    } cases[] = {{"room again", false, 2}, {"still full", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, header(DateOrder::DayFirst));
        bool diskFull = false;
        int writes = 0;
        const ObservationWriter write = [&diskFull, &writes](QFile& file, const QByteArray& bytes) {
            ++writes;
            if (diskFull) {
                file.write(bytes.left(10));
                file.flush();
                return false;
            }
            return writeAndSync(file, bytes);
        };
        FakeClock endClock{QDateTime(QDate(2007, 3, 5), QTime(8, 5, 7), Qt::UTC)};
        RecordingController controller(endClock, depths, write);
        ASSERT_TRUE(controller.open(path).ok());
        controller.start();
        depths.queue(1.0f);
        ASSERT_EQ(controller.tick(0.0f, nullptr).result, TickResult::Recorded);
        diskFull = true;
        endClock.advanceSeconds(1800);
        depths.queue(2.0f);
        ASSERT_EQ(controller.tick(0.0f, nullptr).result, TickResult::WriteFailed);
        const QByteArray firstOnly =
            header(DateOrder::DayFirst) + "\n### 05 : 03 : 2007 : 09h : 05m : 07s : +001.00m";
        ASSERT_EQ(read(path), firstOnly);

        diskFull = c.diskFullAtTheEnd;
        const int writesBefore = writes;
        EXPECT_EQ(controller.finish(), !c.diskFullAtTheEnd);
        EXPECT_EQ(writes, writesBefore + 1); // one attempt, no reading of the sounder
        EXPECT_FALSE(controller.running());
        EXPECT_EQ(read(path),
                  c.diskFullAtTheEnd
                      ? firstOnly
                      : firstOnly + "\n### 05 : 03 : 2007 : 09h : 35m : 07s : +002.00m");
        const auto content = ReadObservationFile(path);
        ASSERT_TRUE(content.ok());
        EXPECT_EQ(static_cast<int>(content->scan.observations.size()), c.observations);
        EXPECT_EQ(content->scan.refusedCount, 0);
        // Stopped: a later tick does nothing.
        EXPECT_EQ(controller.tick(0.0f, nullptr).result, TickResult::Idle);
        EXPECT_EQ(controller.finish(), !c.diskFullAtTheEnd);
        EXPECT_EQ(writes, writesBefore + 1);
    }
}

// A disk that is really full: a tmpfs of its own, filled up. The file ends a few bytes before the
// end of its last page, so that the file system takes the first bytes of the next line and refuses
// the rest. The cut part is taken back at once, and the line is written whole by the next tick
// once there is room again; the file is never taken for one changed on disk.
TEST_F(Recording, AFullDiskLeavesNoCutLine) {
    testing::PrivateTmpfs disk(64);
    if (!disk.ok()) {
        GTEST_SKIP() << disk.reason();
    }
    const QString station = QDir(disk.path()).filePath(QStringLiteral("Houat.txt"));
    const long page = ::sysconf(_SC_PAGESIZE);
    QByteArray bytes = header(DateOrder::DayFirst);
    // Observations every half hour on 4 March 2007, until the last page has 8 to 40 bytes free (a
    // line is 48 bytes).
    for (int i = 0;
         i < 1000 && !(page - bytes.size() % page >= 8 && page - bytes.size() % page <= 40); ++i) {
        bytes += *ObservationLineBytes({2007, 3, 4, i / 2 % 24, i % 2 * 30, 0}, DateOrder::DayFirst,
                                       1.0 + i % 100 / 100.0);
    }
    ASSERT_LE(page - bytes.size() % page, 40);
    writeFile(station, bytes);
    // The rest of the disk is filled.
    const int filler = ::open(QDir(disk.path()).filePath(QStringLiteral("filler")).toLocal8Bit(),
                              O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(filler, 0);
    const QByteArray block(static_cast<qsizetype>(page), 'x');
    for (int i = 0; i < 64 * 1024 / page + 4; ++i) {
        if (::write(filler, block.constData(), static_cast<size_t>(block.size())) <= 0) {
            break;
        }
    }
    ::close(filler);
    struct statvfs room {};
    ASSERT_EQ(::statvfs(disk.path().toLocal8Bit().constData(), &room), 0);
    ASSERT_EQ(room.f_bavail, 0U);

    RecordingController controller(clock, depths);
    ASSERT_TRUE(controller.open(station).ok());
    controller.start();
    depths.queue(2.0f);
    EXPECT_EQ(controller.tick(0.0f, nullptr).result, TickResult::WriteFailed);
    EXPECT_EQ(read(station), bytes); // no part of the line is left
    EXPECT_EQ(controller.pendingCount(), 1);

    ASSERT_TRUE(QFile::remove(QDir(disk.path()).filePath(QStringLiteral("filler"))));
    clock.advanceSeconds(6);
    const TickOutcome next = controller.tick(0.0f, nullptr);
    EXPECT_EQ(next.result, TickResult::NotDue); // the kept line written, no new reading due
    EXPECT_FALSE(next.fileChangedOnDisk);
    EXPECT_EQ(controller.pendingCount(), 0);
    const auto content = ReadObservationFile(station);
    ASSERT_TRUE(content.ok());
    EXPECT_EQ(content->scan.refusedCount, 0);
    ASSERT_FALSE(content->scan.observations.empty());
    EXPECT_EQ(content->scan.observations.back().time, (ObservationTime{2007, 3, 5, 9, 5, 7}));
    EXPECT_EQ(read(station).left(bytes.size()), bytes);
}

TEST_F(Recording, CrashBetweenTicksKeepsEveryEarlierLine) {
    writeFile(path, header(DateOrder::DayFirst));
    {
        RecordingController controller(clock, depths);
        ASSERT_TRUE(controller.open(path).ok());
        controller.start();
        for (int i = 0; i < 3; ++i) {
            depths.queue(1.0f + static_cast<float>(i));
            ASSERT_EQ(controller.tick(0.0f, nullptr).result, TickResult::Recorded);
            clock.advanceSeconds(1800);
        }
        // The program ends here without a stop: nothing more happens to the file.
    }
    // A power cut in the middle of the next write left part of a line.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n### 05 : 03 : 20");
    }
    RecordingController again(clock, depths);
    ASSERT_TRUE(again.open(path).ok());
    EXPECT_EQ(again.writtenCount(), 3);
    EXPECT_EQ(again.content().scan.refusedCount, 1);
    again.start();
    depths.queue(4.0f);
    EXPECT_EQ(again.tick(0.0f, nullptr).result, TickResult::Recorded);
    const auto content = ReadObservationFile(path);
    ASSERT_TRUE(content.ok());
    ASSERT_EQ(content->scan.observations.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(content->scan.observations[i].metres, 1.0 + i);
    }
}

TEST_F(Recording, ChangeOnDiskIsKeptAndFollowed) {
    writeFile(path, header(DateOrder::DayFirst));
    RecordingController controller(clock, depths);
    ASSERT_TRUE(controller.open(path).ok());
    controller.start();
    depths.queue(1.0f);
    ASSERT_EQ(controller.tick(0.0f, nullptr).result, TickResult::Recorded);
    // The user adds a note by hand meanwhile.
    const QByteArray edited = read(path) + "\nnote: moved to berth 12";
    writeFile(path, edited);
    clock.advanceSeconds(1800);
    depths.queue(2.0f);
    const TickOutcome outcome = controller.tick(0.0f, nullptr);
    EXPECT_EQ(outcome.result, TickResult::Recorded);
    EXPECT_TRUE(outcome.fileChangedOnDisk);
    EXPECT_TRUE(read(path).startsWith(edited)); // the note is kept
    EXPECT_EQ(controller.writtenCount(), 2);

    // The file removed: the recording cannot go on, the line is kept for the window.
    QFile::remove(path);
    clock.advanceSeconds(1800);
    depths.queue(3.0f);
    EXPECT_EQ(controller.tick(0.0f, nullptr).result, TickResult::FileLost);
    EXPECT_EQ(controller.pendingCount(), 1);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Recording, KeepsTheStationItStartedWith) {
    writeFile(path, header(DateOrder::DayFirst));
    RecordingController controller(clock, depths);
    ASSERT_TRUE(controller.open(path).ok());
    controller.start();
    // Whatever the folder record says meanwhile, the path is the one opened.
    depths.queue(1.0f);
    EXPECT_EQ(controller.tick(0.0f, nullptr).result, TickResult::Recorded);
    EXPECT_EQ(controller.path(), path);
}

TEST_F(Recording, HeightThatDoesNotFitIsNotRecorded) {
    writeFile(path, header(DateOrder::DayFirst));
    RecordingController controller(clock, depths);
    ASSERT_TRUE(controller.open(path).ok());
    controller.start();
    depths.queue(1500.0f);
    EXPECT_EQ(controller.tick(0.0f, nullptr).result, TickResult::HeightTooLarge);
    EXPECT_EQ(read(path), header(DateOrder::DayFirst));
}

TEST(OffsetText, RoundedTwoDecimals) {
    EXPECT_EQ(formatRoundedTwoDecimals(0.05, true), QStringLiteral("0,05"));
    EXPECT_EQ(formatRoundedTwoDecimals(1.234, false), QStringLiteral("1.23"));
    EXPECT_EQ(formatRoundedTwoDecimals(-0.5, true), QStringLiteral("-0,50"));
    EXPECT_EQ(formatRoundedTwoDecimals(-0.5, false), QStringLiteral("-0.50"));
    EXPECT_EQ(formatRoundedTwoDecimals(12.345, false), QStringLiteral("12.34"));
}

} // namespace
} // namespace zephrune
