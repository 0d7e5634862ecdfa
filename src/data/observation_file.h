#pragma once

#include "engine/language.h"
#include "engine/outcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

class QFile;

// The observation file of a tide-gauge station: one Windows-1252 text file per station in the
// tide-gauge folder, named after the station with ".txt". It starts with a 17-line header block
// (odd lines hold text, even lines are empty, each followed by one line feed):
//
//    1  Kelpwright ZaviDorud
//    3  Nom de la station : <name>          | Name of the station : <name>
//    5  Latitude  :  48° 21' N              (two blanks before the colon, two after it)
//    7  Longitude : 004° 47' W
//    9  Date : jj/mm/aaaa                   | Date : mm/jj/aaaa   (the order of day and month)
//   11  Unités : mètres                     | Units : meters
//   13  UTC : +01h 00min                    (the zone of every time in the file, east positive)
//   15  NE PAS MODIFIER L'EN TETE !         | DO NOT MODIFY THE HEADER BLOCK !
//   17  ++++++ ... (54 '+')
//
// then one observation per line, each appended as a line feed followed by the line, so no line
// end follows the last one:
//
//   ### 05 : 03 : 2007 : 09h : 05m : 07s : +003.45m
//       D1   D2   year   hour  min   sec   height (metres, sign, 3 + 2 digits)
//
// D1/D2 is day/month in a "jj/mm/aaaa" file and month/day in a "mm/jj/aaaa" file. Readers accept
// LF, CR LF and CR line ends. The writer and the reader share the limits below: nothing is
// written that the reader would refuse.
namespace zephrune {

// ---- Limits shared by the writer and the reader ------------------------------------------------

// Longest station name, in characters (the station field of the folder record is 90 bytes).
inline constexpr int kMaxStationNameLength = 90;
// Most observation lines in one file; the recording stops there.
inline constexpr int kMaxObservationLines = 32766;
// Most station files in one tide-gauge folder.
inline constexpr int kMaxStations = 100;
// Largest height a line can hold, in centimetres (five digits: 999.99 m).
inline constexpr int kMaxObservationHeightCentimetres = 99999;
// Years an observation line may carry (four digits, Gregorian calendar).
inline constexpr int kFirstObservationYear = 1583;
inline constexpr int kLastObservationYear = 9999;
// Largest observation file read, in bytes: far above 32,766 lines of 47 bytes and the header.
inline constexpr qint64 kMaxObservationFileBytes = 16 * 1024 * 1024;
// Longest file name the file systems take, in bytes (the name is stored as UTF-8).
inline constexpr int kMaxFileNameBytes = 255;
// Minimum spacing of two recorded observations, in seconds.
inline constexpr int kObservationSpacingSeconds = 30 * 60;

// ---- Station names ---------------------------------------------------------------------------

enum class StationNameProblem {
    None,
    ForbiddenCharacter, // \ / | : * ? < > or the double quote, or a control character
    ReservedName,       // "." or "..", the names a file system keeps for folders
    Empty,              // nothing but whitespace
    TooLong,            // more than kMaxStationNameLength characters after trimming
    NotStorable,        // a character Windows-1252 cannot hold
    FileNameTooLong,    // the file name (name + ".txt", UTF-8) exceeds kMaxFileNameBytes
};

// The name as the program keeps it: whitespace of every kind (blanks, tabs, line ends) removed at
// both ends.
QString trimStationName(QStringView name);

// The first problem of a typed name (trimmed first), tested in the order of the enumeration.
StationNameProblem checkStationName(QStringView name);

// Whether `station`, the name of a station file without its ".txt", is a name the program gives
// a station: it passes checkStationName, as the new-station dialog asks, and needs no trimming
// (else the program would name another file). The one rule of the dialog and the folder scan.
bool isStationFileName(QStringView station);

// The file of a station in `folder` (blanks around the folder and the name removed).
QString stationFilePath(const QString& folder, const QString& stationName);

// ---- Header --------------------------------------------------------------------------------

enum class DateOrder { DayFirst, MonthFirst };

// What the new-station dialog gives for a header.
struct StationHeader {
    QString name;
    int latitudeDegrees = 0; // 0..90
    int latitudeMinutes = 0; // 0..59
    bool south = false;
    int longitudeDegrees = 0; // 0..180
    int longitudeMinutes = 0; // 0..59
    bool east = false;
    // Zone of the observations in quarter hours east of Greenwich, -52..52 (the zone list's entry
    // i stands for 52 - i).
    int zoneQuarterHours = 0;
    // The language of the labels; French files are day first, English files month first.
    Language language = Language::French;
};

// The header block as file bytes (Windows-1252), byte-exact, ending with the line feed after the
// '+' line. BadValue when a field is out of its range or the name fails checkStationName.
Outcome<QByteArray> ObservationHeaderBytes(const StationHeader& header);

// What the header of a file says.
struct ObservationHeaderInfo {
    QString stationName; // the text after the station label, trimmed of all whitespace
    DateOrder order = DateOrder::DayFirst;
    float zoneHours = 0.0f; // east positive, -14..14
    int bodyLine = 0;       // 0-based line index just after the '+' line
};

// The header of a decoded file text (line ends already LF): the marks of CheckTideGaugeHeader, in
// order, then the date order and the zone. Nothing when a mark is missing; BadValue (detail
// "zone") when the zone's hours are above 14 or its minutes above 59.
Outcome<ObservationHeaderInfo> ReadObservationHeader(const QString& text);

// ---- Observation lines ------------------------------------------------------------------------

// Clock fields of one observation, in the file's zone.
struct ObservationTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const ObservationTime&, const ObservationTime&) = default;
};

// Whether the fields make a real date and time (year kFirstObservationYear..kLastObservationYear,
// a day the month has, 00:00:00..23:59:59).
bool isValidObservationTime(const ObservationTime& time);

// Julian day (in the file's zone) of valid fields.
double observationJulianDay(const ObservationTime& time);

// The clock fields of a universal time in a zone (hours east), to the whole second (the fraction
// of the second is dropped).
ObservationTime observationTimeAt(const QDateTime& utc, float zoneHours);

// The height field: "+003.45m" for 3.45, "-000.00m" for -0.004 (the sign is that of the height,
// the centimetres rounded half to even). Nothing beyond kMaxObservationHeightCentimetres or for a
// value that is not a number.
std::optional<QString> formatObservationHeight(double metres);

// One observation as appended: a line feed and the line, in the file's date order. Nothing when
// the time is not valid or the height does not fit.
std::optional<QByteArray> ObservationLineBytes(const ObservationTime& time, DateOrder order,
                                               double metres);

// Why a line after the header was refused.
enum class LineProblem {
    NotObservation, // text that is not a "###" line
    BadLayout,      // fields missing, not numbers, or without their h/m/s/m marks
    BadDate,        // no such date (31 February) or a year out of range
    BadTime,        // hour, minute or second out of range
    BadHeight,      // a height that is not a number or above 999.99 m
};

struct Observation {
    ObservationTime time;
    double julianDay = 0.0; // in the file's zone
    double metres = 0.0;
    int lineNumber = 0; // 1-based line of the file
};

struct RefusedLine {
    int lineNumber = 0; // 1-based line of the file
    LineProblem problem = LineProblem::NotObservation;
};

// The observations of a file after its header. Blank lines are skipped; a refused line is
// reported and skipped, so one damaged line never hides the lines after it.
struct ObservationScan {
    std::vector<Observation> observations;
    // The first refused lines (at most kMaxReportedLines) and how many there are in all.
    static constexpr int kMaxReportedLines = 20;
    std::vector<RefusedLine> refused;
    int refusedCount = 0;
    // Julian day of the latest observation, whatever the order of the lines; -1 when none.
    double lastJulianDay = -1.0;
};

// Scans the lines of a decoded text from line `fromLine` (0-based) on.
ObservationScan ScanObservationLines(const QString& text, DateOrder order, int fromLine);

// ---- Files -----------------------------------------------------------------------------------

// The text of a file: Windows-1252 decoded, CR LF and lone CR turned into LF.
QString decodeObservationText(const QByteArray& bytes);

// A station file read whole.
struct ObservationFileContent {
    ObservationHeaderInfo header;
    ObservationScan scan;
    QString text; // decoded, LF line ends
    qint64 size = 0;
};

// Reads, checks and scans a station file. FileMissing / FileUnreadable when it cannot be read,
// FileNotRegular when it is no regular file, FileTooLarge (nothing read) when it is larger than
// kMaxObservationFileBytes, FileDamaged when its header marks are missing, BadValue when its zone
// is out of range. The path is the detail.
Outcome<ObservationFileContent> ReadObservationFile(const QString& path);

// Writes the bytes into an open file and pushes them to the disk; false when any byte did not
// get there. Replaced in tests to make a write fail.
using ObservationWriter = std::function<bool(QFile& file, const QByteArray& bytes)>;
bool writeAndSync(QFile& file, const QByteArray& bytes);

enum class AppendResult {
    Written,
    Failed,        // nothing of the bytes is left in the file (a cut write is taken back)
    ChangedOnDisk, // the file is not the size it had: changed, moved or removed meanwhile
    Refused,       // refused as it began, the program's end being asked: nothing was written
};

// Appends `bytes` at the end of the file at `path`, provided the file still holds exactly
// `expectedSize` bytes; the bytes are flushed and synced before it returns. The file is never
// rewritten: the earlier bytes are not touched. A write that fails half-way is cut back to
// `expectedSize`. The append is one step (files/end_gate.h, WholeStep): refused as it begins once
// the program's end was asked, it writes nothing and gives Refused.
AppendResult AppendObservationBytes(const QString& path, qint64 expectedSize,
                                    const QByteArray& bytes,
                                    const ObservationWriter& write = writeAndSync);

// Creates (or, with `replace`, replaces) a station file holding `bytes`, through a temporary file
// and a rename. FileUnwritable when it could not be written (nothing changed then).
Status WriteNewStationFile(const QString& path, const QByteArray& bytes);

// What lies at a station's path.
enum class StationFileState {
    Absent,
    Station,    // a file whose header is a station header
    NotStation, // a file (or folder) that is not a station file: never replaced
};
// The state of the station file of `name` in `folder`; `existingPath` receives the path of the
// file found, whose name may differ from the station's in letter case only.
StationFileState stationFileState(const QString& folder, const QString& name,
                                  QString* existingPath = nullptr);

// Removes from the tide-gauge folder `folder` what station writes and write tests stopped before
// their end left: the program's temporary copies (removeInterruptedSaves, data/change_journal.h)
// of station files ("<name>.txt", the extension compared without regard to case) and of the write
// test; any other file stays. Run at start. Gives the names removed.
QStringList removeInterruptedStationSaves(const QString& folder);

} // namespace zephrune
