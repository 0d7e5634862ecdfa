#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/colour_scheme.h"
#include "data/data_folder.h"
#include "data/password_digest.h"
#include "data/record_file.h"
#include "engine/language.h"
#include "engine/outcome.h"

// The user's settings ("Préférences.dat"), the tide-observation folder ("DossierMarégraphes.dat")
// and the language ("Language.dat"), each one record in the data folder.
namespace zephrune {

// The value of CommonDisplayZone that means "no common display zone".
constexpr std::int32_t kNoCommonDisplayZone = 100000;
// The atlas viewer's zone (`streamSavedDisplayZone`) while none was chosen in its zone list: the
// viewer then shows each atlas in the display zone of the atlas's reference port. Any value
// beyond +-14 h reads the same way.
constexpr float kNoStreamDisplayZone = static_cast<float>(kNoCommonDisplayZone);
// Sounder offsets not set.
constexpr float kOffsetNotSet = 99999.0f;

struct PreferencesState;

// A folder setting whose stored text was set aside at load (folderOfStoredText: a relative text
// that leads out of the data folder): the setting reads blank and no folder is used; the text is
// stored back as it was while the setting stays blank, so that it changes only when the user
// chooses that folder.
struct SetAsideFolderText {
    std::string PreferencesState::*setting = nullptr;
    std::string stored; // the text as the record held it

    friend bool operator==(const SetAsideFolderText&, const SetAsideFolderText&) = default;
};

// The settings the preferences record stores, as the program holds them while it runs. Member
// defaults are the first-start values, except the folders, which `defaultPreferences` fills.
// Colours are red + 256 green + 65536 blue.
struct PreferencesState {
    std::int16_t portKindFilter = 1;  // 1 all ports, 2 main ports only, 3 subordinate ports only
    std::int16_t activePortIndex = 0; // 1-based index in the port list; 0 none
    bool showPortNamesOnHover = true;
    bool showPortsOnMap = true;
    float searchRadiusMiles = 60.0f; // nautical miles
    bool showLegend = false;
    std::array<float, 2> legendPosition = {1.0f, 1.0f}; // left, top
    std::int16_t currentChartIndex = 1; // 1 and up; 0 only in a never-initialised record
    std::array<bool, 3> sourceEnabled = {true, true, true}; // databases 1, 2, 3 listed
    float heightUnitFactor = 1.0f;                          // 1 metres, 0.3048 feet, 1.8288 fathoms

    // The common display zone, hours, exact to the quarter hour; 100000 with keepDisplayZone
    // false when none. Stored rounded to whole hours in the legacy field, and exactly beside it.
    float savedDisplayZone = static_cast<float>(kNoCommonDisplayZone);
    bool keepDisplayZone = false;

    std::int32_t heightTableHours = 24;
    std::int32_t heightTableIncrement = 15; // minutes
    bool heightExportWithExtremes = false;

    // Port symbol colours: main then subordinate port of databases 1, 2, 3 and 4 (the colour
    // table's port category entries, `portCategoryEntry`).
    std::array<Colour, 8> portColours = {rgb(255, 0, 0),   rgb(255, 0, 255), rgb(255, 128, 0),
                                         rgb(255, 255, 0), rgb(0, 255, 0),   rgb(128, 255, 230),
                                         rgb(0, 206, 0),   rgb(92, 239, 88)};
    Colour mapBackgroundColour = rgb(192, 192, 192); // ColourEntry::ChartFill
    Colour shorelineColour = rgb(0, 0, 64);          // ColourEntry::Coastline

    std::int16_t dailyPeriodLength = 1;           // 1 day, 7 week, 30 month
    std::string exportFontName = "Comic Sans MS"; // at most 30 characters are stored
    std::int16_t exportTitleFontSize = 10;
    std::int16_t exportBodyFontSize = 8;
    bool exportAsRichText = true;
    std::array<bool, 3> dailyTextExportOptions = {false, false, true}; // sun, moon, tide table
    std::array<std::int16_t, 3> spareExportOptions = {1, 1, 1};
    std::array<bool, 2> sillExportOptions = {false, true}; // the day's tides, passage times
    std::array<std::int16_t, 12> anchoringExportOptions = {0, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1};
    std::array<std::int16_t, 4> dailyGraphExportOptions = {-1, -1, -1, -1};
    float echoSounderOffset = kOffsetNotSet;      // metres
    float tideGaugeSounderOffset = kOffsetNotSet; // metres
    float chartedDepth = 0.0f;                    // metres, negative: drying height
    std::int16_t anchoringDays = 1;
    float draft = 1.8f;          // metres
    float waterClearance = 1.0f; // metres
    std::string portDirectoryDrive;
    std::string portDirectoryFolder;
    bool firstRunPending = true;
    // The password guarding the protected commands, as its digest; unset: no password. The
    // record's legacy plain-text field is written blank.
    PasswordDigest databasePassword;
    bool portListMapOnly = false;
    bool toolTipsOn = true;
    float dayNightScheme = 0.0f;         // 0 day colours, 1 night colours
    float streamSavedDisplayZone = 0.0f; // hours; the first start sets kNoStreamDisplayZone
    bool linkedZoomMode = false;
    std::string atlasImportDrive;
    std::string atlasImportFolder;
    std::string tideTablesDrive;
    std::string tideTablesPath;
    std::string tideTableFileName; // at most 378 characters are stored
    std::string streamAtlasDrive;
    std::string streamAtlasFolder;
    std::int16_t tableDeletionScope = 1; // 1 table, 2 port, 3 year, 4 month, 5 whole folder
    float displayZoneChoice = 0.0f;      // 0 none, 1 one zone for all ports, 2 computer's, 3 both
    // The folder settings whose stored texts were set aside at load, in the record's order.
    std::vector<SetAsideFolderText> setAsideFolders;

    // Whether the folder `setting` was set aside at load and the user has not chosen it since.
    bool setAside(std::string PreferencesState::*setting) const;

    // Whether night vision is on (`dayNightScheme` 1): the one way the program asks it.
    bool nightVision() const { return dayNightScheme == 1.0f; }

    friend bool operator==(const PreferencesState&, const PreferencesState&) = default;
};

// The first-start settings: the member defaults, with the port directory folders and the
// tide-table folder set to the data folder (and its Ports folder).
PreferencesState defaultPreferences(const DataPaths& paths);

// The preferences file of the data folder, "Préférences.dat" (UTF-8).
inline constexpr char kPreferencesFileName[] = "Préférences.dat";
QString preferencesPath(const DataPaths& paths);

// The number of the last name a copy of a damaged preferences file may take.
inline constexpr int kLastDamagedPreferencesCopy = 9999;

// The name (alone, no folder) of the copy of a damaged preferences file numbered `number`, 1 to
// kLastDamagedPreferencesCopy, in the order the start tries them: "Préférences.dat.endommage" for
// 1, "Préférences.dat.endommage<number>" (no leading zeros) for the others.
QString damagedPreferencesCopyName(int number);

// Keeps what the damaged (or unreadable) preferences file holds before anything replaces it: a copy
// in the data folder at the first name of damagedPreferencesCopyName, by number, where nothing
// stands yet (what stands there, a copy of another damaged file or a file of the
// user's, is never overwritten), written through the program's temporary copy; a name that holds
// these very bytes already (kept at an earlier start) is given instead. A file that is not read
// at all (larger than a preferences record, or no regular file) is moved there whole. Gives the
// copy's path, or nothing when no copy holds the file (no file, no room, no rights, every name
// taken).
QString keepDamagedPreferencesCopy(const DataPaths& paths);

// Whether `name` (a name alone, no folder) is one of the names a copy of a damaged preferences
// file takes: damagedPreferencesCopyName of a number from 1 to kLastDamagedPreferencesCopy.
bool isDamagedPreferencesCopyName(const QString& name);

// Every file of the data folder the settings writers of this file write (through the program's
// temporary copy): the preferences, the tide-observation folder record and the language. Their
// damaged copies, many names, are known by isDamagedPreferencesCopyName. The start's clean-up of
// stopped writes takes its names from here.
QStringList writtenSettingsPaths(const DataPaths& paths);

// Reads "Préférences.dat". FileMissing when the file is missing or empty (the first start);
// a password stored in the clear in the legacy field is given as its digest (trimmed of blanks);
// FileTooLarge (detail: the path, nothing read) when it is longer than one record, FileNotRegular
// when it is no regular file; FileDamaged (detail: the path) when it is shorter than one record,
// when every byte of it is zero,
// or when a setting holds a value no version writes: a height unit other than the three, a port
// filter outside 1..3, a negative port index, a search radius, legend position, day and night
// scheme or zone choice that is not a number or is out of range, a kept common zone beyond 14 h,
// a daily period outside 1..366 days, an export font size outside 1..200; FileUnreadable. Never
// creates the file.
// Conversions: CommonDisplayZone gives keepDisplayZone (not 100000) and savedDisplayZone (the
// exact zone when the record holds one that rounds to the stored whole hours, else the whole
// hours); HeightTableSettings H gives hours |H| / 10000, increment |H| mod 10000 and the extremes
// flag H >= 1. The folders are read with folderOfStoredText: a text it sets aside (a relative text
// that leads out of the data folder) reads blank and is kept in setAsideFolders.
Outcome<PreferencesState> LoadPreferences(const DataPaths& paths);

// Writes the settings into "Préférences.dat", keeping every byte of the record it does not own
// (the reserved bytes) as the file held them. CommonDisplayZone is savedDisplayZone rounded to
// whole hours, halves to even (100000 when none); the exact zone is stored beside it. A folder
// inside the data folder is stored relative to it (storedFolderText), so that a copy of the data
// folder keeps to its own files; a folder text set aside at load is stored back as it was while
// its setting stays blank (setAsideFolders). Texts are cut to their fields; a character
// Windows-1252 lacks is stored as '?'. FileUnwritable on failure, the old file then untouched. The
// save is one step (files/end_gate.h, WholeStep) from its read of the stored record: an end asked
// while it reads lets it write whole; refused as it begins once the end was asked, it reads and
// writes nothing and tells ProgramEnding.
Status SavePreferences(const DataPaths& paths, const PreferencesState& state,
                       const FileReplacer& replace = atomicFileReplacer());

// Writes a first-start record (all other bytes zero) and gives the settings it holds.
Outcome<PreferencesState>
WriteDefaultPreferences(const DataPaths& paths, const FileReplacer& replace = atomicFileReplacer());

// The start-up sequence: the stored settings; when the file is missing or was never initialised
// (CurrentChartIndex 0, other bytes set), the first-start record is written and its settings
// given. An empty file is damaged (FileDamaged), as a file cut short is. A damaged (as
// LoadPreferences says, a blanked record included) or unreadable file is an error and is left as it
// is, for the caller to keep a copy of before anything replaces it. A record that still holds a
// password in the clear (in the legacy field) is rewritten at once with its digest and the clear
// field blank; when that rewrite fails the settings are still given and the next save converts it.
Outcome<PreferencesState>
LoadPreferencesAtStartup(const DataPaths& paths,
                         const FileReplacer& replace = atomicFileReplacer());

// ---- Tide-observation folder -------------------------------------------------------------------

struct TideGaugeFolder {
    std::string drive;
    std::string path;
    std::string station; // at most 90 characters
    // The stored texts of the drive and the path set aside at load (folderOfStoredText: a relative
    // text that leads out of the data folder; the field then reads blank), stored back as they
    // were while the field stays blank; empty when none was.
    std::string setAsideDrive{};
    std::string setAsidePath{};

    friend bool operator==(const TideGaugeFolder&, const TideGaugeFolder&) = default;
};

QString tideGaugeFolderPath(const DataPaths& paths);

// Reads "DossierMarégraphes.dat"; a missing file gives empty values. The drive and the path are
// stored relative to the data folder when inside it (storedFolderText, folderOfStoredText), an
// absolute path as written by earlier versions is read as it is; a relative text that leads out of
// the data folder is set aside (setAsideDrive, setAsidePath) and its field read blank. FileDamaged
// (detail: the path) when it is empty, is shorter than one record, or holds a byte no written text
// holds (a control byte, DEL or an unassigned Windows-1252 byte): the program writes the record
// whole, its fields padded with blanks. FileTooLarge when it is longer than one record,
// FileNotRegular when it is no regular file, FileUnreadable when it cannot be read.
Outcome<TideGaugeFolder> LoadTideGaugeFolder(const DataPaths& paths);
// Whether every field can be stored whole: Windows-1252 text within its width (drive and path 255
// bytes as stored, relative to the data folder when inside it: storedFolderText; station 90).
bool fitsTideGaugeFolderRecord(const DataPaths& paths, const TideGaugeFolder& folder);
// BadValue, and nothing written, when a field does not fit (fitsTideGaugeFolderRecord): a cut path
// would name another folder.
Status SaveTideGaugeFolder(const DataPaths& paths, const TideGaugeFolder& folder,
                           const FileReplacer& replace = atomicFileReplacer());

// The record as SaveTideGaugeFolder writes it.
QByteArray tideGaugeFolderBytes(const DataPaths& paths, const TideGaugeFolder& folder);

// A new station: its file `stationPath` (in the tide-gauge folder) made to hold `header`, and the
// record `folder` (which names it the current station) written, as one change journalled in the
// data folder (newStationJournalFolder, data/change_journal.h): a stop at any instant leaves both
// new or both as before once the next start has recovered the data folder, never the new station
// listed but not chosen, nor chosen but missing. A station file already there (replaced after the
// person's answer) is put back when the record cannot be written; one that was not there is
// removed. BadValue (nothing written) when the record does not fit (fitsTideGaugeFolderRecord);
// FileUnwritable when a file cannot be read or written (both then as before); RollbackFailed as
// commitJournalled. One step (files/end_gate.h) from its read of the station file: refused as it
// begins once the end was asked, it does nothing and tells ProgramEnding.
Status SaveNewStation(const DataPaths& paths, const TideGaugeFolder& folder,
                      const QString& stationPath, const QByteArray& header,
                      const FileReplacer& replace = atomicFileReplacer());
// The folder of the new station's journal: the data folder.
QString newStationJournalFolder(const DataPaths& paths);

// ---- Language ----------------------------------------------------------------------------------

QString languagePath(const DataPaths& paths);

// The 8-character code of a language: "Francais" or "Anglais " (trailing blank).
std::string languageCode(Language language);

// Reads "Language.dat": nothing when the file is missing or empty (the language must be asked
// for); BadValue when its code is neither language; FileDamaged when it is shorter than one record,
// FileTooLarge when it is longer; FileNotRegular when it is no regular file.
Outcome<std::optional<Language>> LoadLanguage(const DataPaths& paths);
Status SaveLanguage(const DataPaths& paths, Language language,
                    const FileReplacer& replace = atomicFileReplacer());

} // namespace zephrune
