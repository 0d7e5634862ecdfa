#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QString>

#include "data/record_file.h"
#include "engine/outcome.h"
#include "engine/port_types.h"

// The port directory as one exchangeable set of ten files, its copy to a folder of the user's
// choice (export) and its replacement by a set read from such a folder (import). The import reads
// the whole set into memory, checks it and repairs its names there, and only then replaces the
// live files, one atomic replacement each, putting every file back byte for byte when any of them
// fails. No widget here: the windows ask, this layer does.
namespace zephrune {

// ---- The set -----------------------------------------------------------------------------------

inline constexpr int kPortDirectoryFileCount = 10;

// The ten files, in exchange order: "1Base de donnée personelle.dat", "1Zephrune.dat",
// "1Wxtide32.dat", then the same three with "2" and with "3", and "ListePorts.dat" last. The
// fourth database's record files are not part of the set.
const std::array<QString, kPortDirectoryFileCount>& portDirectoryFileNames();

// Position of the port list in the set.
inline constexpr int kPortDirectoryListFile = kPortDirectoryFileCount - 1;

// The bytes of the ten files, in the order of portDirectoryFileNames().
struct PortDirectorySet {
    std::array<QByteArray, kPortDirectoryFileCount> files;

    friend bool operator==(const PortDirectorySet&, const PortDirectorySet&) = default;
};

// Reads the ten files of `folder`, each only when it is a regular file. FileMissing /
// FileUnreadable / FileNotRegular with the path as detail; FileTooLarge (path) for a file longer
// than the kMaxPortFileRecords records a port index can reach, refused before it is read.
Outcome<PortDirectorySet> readPortDirectorySet(const QString& folder);

// ---- The check file of an export -------------------------------------------------------------

// "ListePorts.sum", written by the export beside the ten files: the size and SHA-256 digest of
// each. An export replaces it first and the port list last, so a folder whose export was stopped
// half-way holds files that do not match it, and the import refuses them.
QString exportCheckFileName();

// The check file's text for `set`.
QByteArray exportCheckOf(const PortDirectorySet& set);

// The first file of `set` that `check` (the bytes of a check file) does not describe, or
// kPortDirectoryFileCount when `check` is not a check file; -1 when every file matches.
int firstFileUnlikeCheck(const PortDirectorySet& set, const QByteArray& check);

// ---- Folders -----------------------------------------------------------------------------------

// What a folder offers to the import.
struct ImportFolderCheck {
    std::array<bool, kPortDirectoryFileCount> found{}; // each file present under its exact name
    bool dataFolder = false; // the folder is the program's data folder or lies inside it

    bool complete() const;
    bool valid() const { return complete() && !dataFolder; }
};

// Looks for the ten files in `folder` by exact, case-sensitive name ("listeports.dat" is not the
// port list); a folder of that name is not a file. A folder that does not exist finds nothing.
ImportFolderCheck checkImportFolder(const QString& folder, const QString& dataFolder);

// ---- Port names --------------------------------------------------------------------------------

// Whether a stored name (Windows-1252 bytes) holds a character that no port name may hold
// (isRefusedInPortName: one of \ / : * ? " < > |, or a control character).
bool hasForbiddenNameCharacter(std::string_view name);

// The stored name with each such character replaced by a comma, the other bytes unchanged.
std::string repairPortName(std::string_view name);

// The check of a new folder's name, trimmed of blanks at both ends: at most 25 characters, none
// of them forbidden, not empty. The characters are checked first.
enum class FolderNameFault { None, ForbiddenCharacter, Empty, TooLong };
FolderNameFault checkNewFolderName(const QString& trimmedName);

// ---- Checking an imported set ------------------------------------------------------------------

enum class DirectoryFault {
    None,
    PartialRecord,        // a file is not a whole number of records (file)
    UnknownDatabase,      // a list entry names a database none of the four has (name)
    UnknownKind,          // a list entry's kind is not 1, 2 or 3 (name)
    MissingRecord,        // a listed port has no record in its file (file, name)
    DanglingReference,    // a subordinate port's main port is in no main-port file (name)
    DuplicateName,        // two ports of one database share a name (name)
    DuplicateAfterRepair, // a repaired name equals another port's name in its database (name)
    TooManyRecords,       // a file holds more than the 32,767 records a port index reaches (file)
    UnlistedRecord,       // a record that no list entry names: the list was cut short (file, name)
    NoPort,               // the set lists no port at all
    ValueOutOfRange,      // a record holds a value the port loader refuses (file, name)
    MixedSet, // the files do not match the check file of their export: an export was stopped
              // half-way (file: the first that differs, or kPortDirectoryFileCount when the check
              // file itself is damaged)
};

struct DirectoryProblem {
    DirectoryFault fault = DirectoryFault::None;
    int file = -1;    // index in the set (kPortDirectoryFileCount: a fourth-database file), or -1
    std::string name; // the port concerned, trimmed, when there is one
};

// A port whose name held a forbidden character.
struct NameRepair {
    std::string oldName;
    std::string newName;
    PortDatabaseId database = PortDatabaseId::Unknown;
};

// The live files the import does not replace but must agree with: the live "ListePorts.dat" and
// the fourth database's "1", "2" and "3" + "Sievory.dat".
struct LiveFourthDatabase {
    QByteArray list;
    std::array<QByteArray, 3> records; // by kind - 1
};

// Reads them from the Ports folder; missing files are empty. FileUnreadable (path) otherwise.
Outcome<LiveFourthDatabase> readLiveFourthDatabase(const QString& portsFolder);

// The set the import would install, or why it cannot.
struct PreparedImport {
    DirectoryProblem problem;
    PortDirectorySet set;            // the files to install, names repaired
    std::vector<NameRepair> repairs; // in list order; empty when no name held a forbidden character
    int droppedFourthEntries = 0;    // imported fourth-database entries without a live record
    int carriedFourthEntries = 0;    // live fourth-database entries added to the imported list

    bool ok() const { return problem.fault == DirectoryFault::None; }
};

// Checks an imported set before anything is touched, and repairs its names in memory:
// - every file is a whole number of records of its kind;
// - every list entry names a known database, reference database and kind;
// - names with a forbidden or control character are repaired (repairPortName) in the port list
// (name, and the
//   reference of every entry that names the port in the same database), in the port's own record
//   and in the reference of every subordinate record that names it in that database; names are
//   compared trimmed and exactly;
// - the fourth database's record files are not in the set, so its list entries must describe the
//   live ones: an imported entry of that database stays (bytes and place) only when the live
//   record file of its kind holds its name; a live entry the imported list lacks is appended; its
//   names are never repaired;
// - afterwards, in the final list: no two entries of one database share a name, every entry has
//   exactly one record of its name in its file, and every subordinate port (list entry and
//   record) names a main port that a main-port file holds;
// - every record of the nine files is named by an entry of the final list (a list cut short would
//   hide the ports it no longer names), and the list names at least one port;
// - every record holds numbers inside the limits LoadActivePort checks (engine/port_types.h).
// Untouched records keep their bytes: an exported set that needs no repair comes back identical.
PreparedImport prepareImport(const PortDirectorySet& incoming, const LiveFourthDatabase& live);

// ---- Replacing and copying ---------------------------------------------------------------------

// Replaces the ten live files of `portsFolder` by `set` as one FileSetChange: one atomic
// replacement each, the nine record files first and the port list last. When a replacement fails,
// every file already replaced is put back byte for byte (or removed when it did not exist) and the
// failure is given (FileUnwritable, path); RollbackFailed (path) when a file could not be put back.
// FileUnreadable when a live file cannot be read first.
Status installPortDirectory(const QString& portsFolder, const PortDirectorySet& set,
                            const FileReplacer& replace = atomicFileReplacer());

// What became of an import.
enum class ImportStage {
    Installed,    // the live set is the imported one
    DataFolder,   // the source is the data folder or inside it: nothing read
    Unreadable,   // a file of the source could not be read (`status`)
    Refused,      // the set is not sound (`problem`): nothing changed
    Abandoned,    // names needed repairing and the user declined: nothing changed
    NotInstalled, // the live files could not be replaced (`status`); they were put back, unless
                  // `status` is RollbackFailed
};

struct ImportResult {
    ImportStage stage = ImportStage::Installed;
    Status status = success();
    DirectoryProblem problem;
    std::vector<NameRepair> repairs;
    int droppedFourthEntries = 0;
    int carriedFourthEntries = 0;
    // Ports imported into the installed set: the fourth database's entries, which stay this
    // computer's and which the port lists never show, are not counted.
    int portCount = 0;
};

// Asked, with the repairs prepareImport made, before a set whose names were repaired is
// installed; false abandons the import.
using RepairApproval = std::function<bool(const std::vector<NameRepair>&)>;

// The whole import of the set in `source` into `portsFolder`: read (readPortDirectorySet), refuse a
// set that its check file, when there is one, does not describe (MixedSet; a file cut short is
// told as such first), check and repair
// (prepareImport, against the live fourth database), ask `approve` when a name was repaired,
// install (installPortDirectory). Nothing is written before the last step.
ImportResult importPortDirectory(const QString& portsFolder, const QString& dataFolder,
                                 const QString& source, const RepairApproval& approve,
                                 const FileReplacer& replace = atomicFileReplacer());

// Copies the ten live files of `portsFolder` (a missing one as an empty file) and their check file
// into `target`, as one FileSetChange journalled in `portsFolder`: the check file first, the port
// list last. A failure puts back what `target` held (a file it did not hold is removed), and a
// process stopped half-way is completed at the next start, so `target` ends with the old set or
// the new one; when `target` cannot be reached at that start (a removed disk), the export is
// dropped instead (a copy changes none of the live files) and `target` may hold a mixed set, which
// the import refuses. BadValue ("data folder") when `target` is the data folder or inside it;
// FileMissing when `target` is no folder; FileUnreadable / FileUnwritable / RollbackFailed
// (path); ChangePending while an interrupted change of the live files is still pending. One step
// (files/end_gate.h, WholeStep) from its first read of the port files: an end asked while it reads
// or writes lets it end whole; refused as it begins once the end was asked, it reads and writes
// nothing and tells ProgramEnding (detail: `target`).
Status exportPortDirectory(const QString& portsFolder, const QString& dataFolder,
                           const QString& target,
                           const FileReplacer& replace = atomicFileReplacer());

} // namespace zephrune
