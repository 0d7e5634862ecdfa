#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The scan of the tide-observation folder: which files of the folder are station files
// (observation files with a valid header), and which tide-gauge menu entries follow from it.
namespace zephrune {

// Most station names kept from one scan.
inline constexpr int kMaxTideGaugeFiles = 100;

// Whether `text` holds the header marks of an observation file, in this order: the maker line,
// the station name, latitude, longitude, date layout, units, UTC offset with its "h" and "min",
// the do-not-modify line and a run of 54 "+". Each mark is looked for after the end of the
// previous one, ignoring case; a mark with a French and an English form is tried in French
// first, then in English from the same place, so a header mixing both languages is accepted.
// The word marks must stand as whole words; "h", "min" and the "+" run are plain text.
bool CheckTideGaugeHeader(const QString& text);

// Where the marks of a valid header were found (offsets in the text).
struct TideGaugeHeaderMarks {
    qsizetype stationLabelEnd = 0; // just past "Nom de la station :" / "Name of the station :"
    bool monthFirst = false;       // "Date : mm/jj/aaaa" was found, not "Date : jj/mm/aaaa"
    qsizetype utcLabelEnd = 0;     // just past "UTC :"
    qsizetype hourMark = 0;        // the "h" after it
    qsizetype minuteMark = 0;      // the "min" after that
    qsizetype end = 0;             // just past the run of 54 '+'
};

// The marks of CheckTideGaugeHeader, or nothing when one is missing. The one header check of the
// program: the folder scan and the observation-file reader both use it.
std::optional<TideGaugeHeaderMarks> FindTideGaugeHeaderMarks(const QString& text);

// The bytes read of a file for its header: its first 64 KiB.
inline constexpr qint64 kTideGaugeHeaderBytes = 64 * 1024;

// The same for the first kTideGaugeHeaderBytes of a file read as Windows-1252 text; a file that
// cannot be read, or is no regular file (a FIFO, a device), is not a station file and is not
// opened.
bool CheckTideGaugeHeaderFile(const QString& path);

// What one scan found.
struct TideGaugeScan {
    // The stored folder is set (path and drive not blank).
    bool folderGiven = false;
    // The folder exists and could be listed. A folder that is set but unreachable (an unplugged
    // stick, a removed network share) keeps its stored record; only the entries are hidden.
    bool folderReachable = false;
    // Station names (file names without ".txt") of the files whose header is valid and whose
    // name is one the program gives a station (isStationFileName: no control character, not "."
    // nor "..", no blanks around it), sorted without regard to case, at most kMaxTideGaugeFiles
    // of them.
    QStringList stations;
    // Station files found beyond the first kMaxTideGaugeFiles (not listed).
    int stationsLeftOut = 0;

    // "New tide gauge" needs a reachable folder; recording and extraction need a station.
    bool newTideGaugeVisible() const { return folderGiven && folderReachable; }
    bool recordingVisible() const { return !stations.isEmpty(); }
};

// Scans the folder `path` (blanks around it ignored) for "*.txt" files (the extension compared
// without case) and checks the header of each. `drive` is the stored drive of the folder; a blank
// drive or path means no folder was chosen. Reads only: nothing is created or written.
TideGaugeScan ScanTideGaugeFolder(const QString& drive, const QString& path);

} // namespace zephrune
