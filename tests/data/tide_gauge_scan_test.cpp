/*
 * Checks how a tide gauge station file is recognised from its header and how a folder of such
 * files becomes a station list. `header()` builds a complete valid file text, in French or
 * English. The header test feeds variants of it to `CheckTideGaugeHeader` after `latin1()` turns
 * the bytes into characters. The scan tests write files into a temporary folder and call
 * `ScanTideGaugeFolder` with a drive and a folder. They then read the sorted `stations`, the
 * `stationsLeftOut` count, the `folderGiven` and `folderReachable` flags, and the two menu
 * visibility predicates.
 */
#include "data/tide_gauge_scan.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// A header as the observation windows write it, in French or in English, Windows-1252 bytes.
QByteArray header(bool french, const QByteArray& station = "Brest") {
    // The maker mark must stand as a whole word, since the test that lengthens it into a longer
    // word expects rejection.
    QByteArray text = "Kelpwright ZaviDorud\r\n";
    text += (french ? "Nom de la station : " : "Name of the station : ") + station + "\r\n";
    text += "Latitude  : 48.3833\r\nLongitude : 4.4950\r\n";
    text += french ? "Date : jj/mm/aaaa\r\n" : "Date : mm/jj/aaaa\r\n";
    text += french ? "Unit\xE9s : m\xE8tres\r\n" : "Units : meters\r\n";
    text += "UTC : +1h 0min\r\n";
    text += french ? "NE PAS MODIFIER L'EN TETE !\r\n" : "DO NOT MODIFY THE HEADER BLOCK !\r\n";
    // Exactly 54 plus signs close the header block; a run of 53 is rejected.
    text += QByteArray(54, '+') + "\r\n";
    // One observation line follows the header, so a valid file is never just a header.
    text += "01/06/2026 12:00 4.52\r\n";
    return text;
}

using testing::writeFile;

// `fromLatin1` maps each byte to the code point of the same value, so the accented bytes in the
// French units line reach the checker as é and è.
QString latin1(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

TEST(TideGaugeHeader, AcceptsOnlyTheMarksInOrder) {
    struct Case {
        const char* what;
        QByteArray text;
        bool valid;
    };
    // A French header whose units line is swapped for the English one stays valid, so each mark
    // may come from either language.
    QByteArray mixed = header(true);
    mixed.replace("Unit\xE9s : m\xE8tres", "Units : meters");
    QByteArray swapped = header(true);
    swapped.replace("Latitude  : 48.3833\r\nLongitude : 4.4950",
                    "Longitude : 4.4950\r\nLatitude  : 48.3833");
    QByteArray shortRun = header(false);
    shortRun.replace(QByteArray(54, '+'), QByteArray(53, '+'));
    QByteArray partWord = header(false);
    partWord.replace("Kelpwright ZaviDorud", "Kelpwright ZaviDorudes");
    QByteArray oneBlank = header(false);
    oneBlank.replace("Latitude  :", "Latitude :");
    // Order matters (latitude before longitude), spacing matters (two blanks before the latitude
    // colon), but letter case does not.
    const Case cases[] = {
        {"French header", header(true), true},
        {"English header", header(false), true},
        {"French and English marks mixed", mixed, true},
        {"any case", header(false).toLower(), true},
        {"latitude and longitude swapped", swapped, false},
        {"53 plus signs", shortRun, false},
        {"maker mark inside a longer word", partWord, false},
        {"one blank before the latitude colon", oneBlank, false},
        {"empty file", QByteArray(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckTideGaugeHeader(latin1(c.text)), c.valid) << c.what;
    }
}

TEST(TideGaugeScan, ListsOnlyValidStationFilesSorted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    writeFile(folder.filePath("Roscoff.txt"), header(true, "Roscoff"));
    // The upper-case extension is still accepted, and the station name is the file name without
    // its extension, keeping its own case.
    writeFile(folder.filePath("brest.TXT"), header(false, "brest"));
    // Has the maker mark but no complete header, so it is not listed.
    writeFile(folder.filePath("Concarneau.txt"), "Kelpwright ZaviDorud\r\nnotes\r\n");
    // A valid header under another extension is not listed.
    writeFile(folder.filePath("Audierne.dat"), header(true, "Audierne"));
    // A station file that cannot be read: a link to a file that is gone.
    ASSERT_TRUE(QFile::link(folder.filePath("gone.bin"), folder.filePath("Lost.txt")));
    // A folder named like a station file must be skipped.
    ASSERT_TRUE(folder.mkdir("Folder.txt"));

    const TideGaugeScan scan = ScanTideGaugeFolder("/", dir.path());
    EXPECT_TRUE(scan.folderGiven);
    EXPECT_TRUE(scan.folderReachable);
    // "brest" before "Roscoff" shows the sort ignores case, since an ordinal compare would put
    // capital R first. The unreadable link and the directory add nothing to the left-out count.
    EXPECT_EQ(scan.stations, QStringList({"brest", "Roscoff"}));
    EXPECT_EQ(scan.stationsLeftOut, 0);
    EXPECT_TRUE(scan.newTideGaugeVisible());
    EXPECT_TRUE(scan.recordingVisible());
}

// Files whose station name the new-station dialog refuses are not listed, though their header is
// valid: a control character in the name, "." or "..", blanks around the name.
TEST(TideGaugeScan, LeavesOutFilesWhoseStationNameIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    // Each name has a control character, is "." or ".." once ".txt" is removed, or has a blank at
    // either end.
    const char* const refused[] = {"Bre\nst.txt", "Tab\tbed.txt", "Bell\x7F.txt", "..txt",
                                   "...txt",      " Blank.txt",   "Blank .txt"};
    for (const char* name : refused) {
        writeFile(folder.filePath(QString::fromUtf8(name)), header(true, "Brest"));
    }
    // "...." without ".txt" leaves "...", which is not "." or "..", so it is accepted like a
    // hidden file name.
    for (const char* name : {"Roscoff.txt", "....txt", ".Hidden.txt"}) {
        writeFile(folder.filePath(QString::fromUtf8(name)), header(true, "Roscoff"));
    }
    const TideGaugeScan scan = ScanTideGaugeFolder("/", dir.path());
    EXPECT_EQ(scan.stations, QStringList({"...", ".Hidden", "Roscoff"}));
    EXPECT_EQ(scan.stationsLeftOut, 0);
}

TEST(TideGaugeScan, MenuStatesFollowTheFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder that exists but holds no valid station file.
    writeFile(QDir(dir.path()).filePath("Notes.txt"), "nothing here\r\n");

    // Only invalid files: a new station can be created, nothing recorded or extracted.
    const TideGaugeScan invalidOnly = ScanTideGaugeFolder("/", dir.path());
    EXPECT_TRUE(invalidOnly.newTideGaugeVisible());
    EXPECT_FALSE(invalidOnly.recordingVisible());

    // No folder chosen, or no drive: everything hidden.
    EXPECT_FALSE(ScanTideGaugeFolder("", "").newTideGaugeVisible());
    // A folder without a drive counts as no folder chosen.
    EXPECT_FALSE(ScanTideGaugeFolder("", dir.path()).newTideGaugeVisible());

    // A folder that is gone (an unplugged stick): everything hidden and nothing created.
    const QString gone = QDir(dir.path()).filePath("stick/Marees");
    const TideGaugeScan unreachable = ScanTideGaugeFolder("/", gone);
    EXPECT_TRUE(unreachable.folderGiven);
    EXPECT_FALSE(unreachable.folderReachable);
    EXPECT_FALSE(unreachable.newTideGaugeVisible());
    EXPECT_FALSE(unreachable.recordingVisible());
    // The scan only reads: it does not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST(TideGaugeScan, KeepsAtMostOneHundredStations) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Zero-padded names make the alphabetical order match the numeric one, so S001 to S103 sort in
    // sequence.
    for (int i = 1; i <= 103; ++i) {
        const QByteArray name = QByteArray("S") + QByteArray::number(i).rightJustified(3, '0');
        writeFile(QDir(dir.path()).filePath(QString::fromLatin1(name + ".txt")),
                  header(true, name));
    }
    const TideGaugeScan scan = ScanTideGaugeFolder("/", dir.path());
    // Only the first `kMaxTideGaugeFiles` names in sorted order are kept, and the three beyond
    // them are counted as left out.
    ASSERT_EQ(scan.stations.size(), kMaxTideGaugeFiles);
    EXPECT_EQ(scan.stations.front(), "S001");
    EXPECT_EQ(scan.stations.back(), "S100");
    EXPECT_EQ(scan.stationsLeftOut, 3);
}

} // namespace
} // namespace zephrune
