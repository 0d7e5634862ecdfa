#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "data/file_set_change.h"
#include "data/record_file.h"
#include "engine/outcome.h"
#include "engine/port_types.h"

// Access to the port database in the Ports folder: the port directory "ListePorts.dat" and, per
// database, the record files "1", "2" and "3" followed by the database file name.
namespace zephrune {

// A name or text field without the blanks at both ends (spaces only, as the records pad them).
std::string_view trimBlanks(std::string_view text);

// ---- Databases ---------------------------------------------------------------------------------

// The database name stored in the records: "Zephrune", "Wxtide32", "Base de donnée personelle",
// "Sievory". Asserts on Unknown.
std::string_view databaseName(PortDatabaseId id);

// The database whose name equals `name` after trimming blanks at both ends, exactly (case and
// accents count), or Unknown.
PortDatabaseId DatabaseIndexFromName(std::string_view name);

// The record file of a kind in a database: "1Zephrune.dat", "3Base de donnée personelle.dat", ...
QString portRecordFileName(PortRecordKind kind, PortDatabaseId id);

QString portListPath(const QString& portsFolder);
QString portRecordPath(const QString& portsFolder, PortRecordKind kind, PortDatabaseId id);

// ---- Port list ---------------------------------------------------------------------------------

// The port directory in memory: "ListePorts.dat" in record order, so that a port's list index is
// its record number. Indexes are 1-based, as stored in the preferences (0 = no port).
struct PortList {
    std::vector<PortListEntry> entries;

    int count() const { return static_cast<int>(entries.size()); }
    bool isValidIndex(int index) const { return index >= 1 && index <= count(); }
    const PortListEntry& at(int index) const;
    PortListEntry& at(int index);
};

// What identifies a port of the directory while the program runs: its name as the list holds it
// and its database. Two ports of one name in two databases are two ports; a list index is not an
// identity, since it holds only until the list is read again.
struct PortKey {
    std::string name;
    PortDatabaseId database = PortDatabaseId::Unknown;

    friend bool operator==(const PortKey&, const PortKey&) = default;
};

PortKey portKeyOf(const PortListEntry& entry);

// The first index of `list` whose port is `key`; 0 when the list does not hold it.
int indexOfPort(const PortList& list, const PortKey& key);

// A loaded port directory with what was odd in the file. Neither makes the load fail: every record
// is listed, in file order.
struct PortListLoad {
    PortList list;
    // 1-based records whose database or reference database name is none of the four; their
    // entries carry PortDatabaseId::Unknown and cannot be loaded.
    std::vector<int> unknownDatabaseRecords;
    // 1-based records whose kind is not 1, 2 or 3; their entries cannot be loaded either.
    std::vector<int> unknownKindRecords;
    // 1-based records whose latitude is beyond +-90 degrees or longitude beyond +-360 degrees, or
    // not a number: their entries hold NaN for both, so that no distance and no place on a chart
    // is ever computed from them (every comparison with NaN is false); the file keeps its bytes.
    std::vector<int> offEarthRecords;
    // Bytes of a trailing partial record, ignored (a file of 261 bytes holds one port).
    int ignoredTrailingBytes = 0;
};

// Reads "ListePorts.dat" of the Ports folder. A missing file is an empty directory (nothing is
// created); a file that cannot be read is FileUnreadable, one that is not a regular file
// FileNotRegular. More than kMaxPortFileRecords records is FileTooLarge, since port indexes are
// 16-bit in the preferences; the file is then not read.
Outcome<PortListLoad> LoadPortList(const QString& portsFolder);

// ---- Loading one port --------------------------------------------------------------------------

// A port loaded from its record files, and the observer position it implies.
struct LoadedPort {
    PortData port;
    float observerLatitude = 0.0f;  // radians, North positive
    float observerLongitude = 0.0f; // radians, West positive
};

// Loads the port of a list entry. A main port is read from "1" + its database's file name; a
// subordinate port from "2" or "3" + its database's file name, then its main port, by name, from
// "1" + the file name of the database its record names. Records are matched on the whole name
// field (trailing blanks aside), exactly; the first match wins. Both correction sets start
// neutral and only the port's own kind's set is taken from its record. The ten-constituent table
// is derived from the constituents. HasHarmonicData and the zone override are not decided here
// (see CheckExtendedConstantsPresent).
//
// Errors (nothing is half loaded: the caller's port stays as it was):
//   UnknownDatabase  the entry's database, or the reference database of a subordinate record, is
//                    none of the four (detail: the name);
//   BadValue         the entry's kind is not 1, 2 or 3 (detail: "ListePorts.dat", the file
//                    that holds the entry); or a value of the
//                    port's record or of its main port's record is not a number or lies outside
//                    its limits (engine/port_types.h; detail: the file name of that record);
//   FileMissing / FileUnreadable / FileNotRegular / FileTooLarge  a record file (detail: its
//                    path);
//   RecordNotFound   the port, or its main port, is not in its file (detail: the name);
//   FileDamaged      as RecordNotFound, in a file whose length is not a whole number of records.
Outcome<LoadedPort> LoadActivePort(const QString& portsFolder, const PortListEntry& entry);

// ---- Writing and deleting ----------------------------------------------------------------------

// Appends a port to its record file and to "ListePorts.dat", the record file first. The database
// is `port.databaseName` (one of the four). Written as the port form stores a port:
//   main port: ConstituentZone = port.constituentZone, DisplayZone and StandardZone both =
//     port.standardZone, the 233 constituents as they are, name, position, reliability; its list
//     entry names itself and its own database as reference;
//   subordinate port: position, reference name and database, both zones = port.standardZone,
//     database, name, and the correction set of its kind only;
//   list entry: SillHeight 0, SillResultStyle 1, Reserved 0.
// The new record goes right after the last whole record of each file (over a partial tail). The
// caller has removed any record of the same name first; nothing is searched here.
// Each file is replaced atomically; when the list cannot be written the record file is put back
// as it was, so that a failure changes nothing. Errors: BadValue (an empty name, a text too long
// or not storable in Windows-1252, a value the record reader would refuse,
// firstRecordValueOutOfRange; detail: the field), UnknownDatabase, FileUnreadable,
// FileUnwritable; RollbackFailed (detail: the record file) when the list could not be written
// and the record file could not be put back either, so it holds the new record.
Status WritePortRecords(const QString& portsFolder, PortRecordKind kind, const PortData& port,
                        const FileReplacer& replace = atomicFileReplacer());

struct DeletionReport {
    int recordsRemoved = 0;     // from the record file of the port's kind and database
    int listEntriesRemoved = 0; // from "ListePorts.dat"
    int listCount = 0;          // whole records "ListePorts.dat" holds afterwards
};

// Removes a port from the record file of its kind and database (every record whose name, trimmed
// of blanks at both ends, equals the entry's name) and from "ListePorts.dat" (every record whose
// name AND database name equal the entry's). The other records keep their order and bytes, as does
// a trailing partial record. A file from which nothing is removed is not rewritten; a missing
// record file counts as empty. The record file is replaced first, then the list; when the list
// cannot be replaced the record file is put back, so that a failure leaves both files as they
// were. The in-memory list is not touched: callers reload it (the port count falls only by
// `listEntriesRemoved`). Errors: UnknownDatabase, BadValue (kind), FileUnreadable, FileUnwritable;
// RollbackFailed (detail: the record file) when the list could not be replaced and the record
// file could not be put back either, so it lacks the port while the list still names it.
Outcome<DeletionReport> DeletePort(const QString& portsFolder, const PortListEntry& entry,
                                   const FileReplacer& replace = atomicFileReplacer());

// ---- Staged changes ----------------------------------------------------------------------------
// The same changes staged into a FileSetChange, so that several of them are written as one (a
// save replaces a port, removes another and updates the ports attached to them). Nothing is
// written until the change is committed; the errors are those above, found while staging.

// What a port saved again keeps of its earlier self, though the port form does not show it: the
// display zone of its record (hours) and the sill height (metres) and result style of its list
// entry. A port written without it takes the standard zone, 0 m and the sill texts (1).
struct KeptPortSettings {
    float displayZone = 0.0f;
    float sillHeight = 0.0f;
    float sillResultStyle = 1.0f;

    friend bool operator==(const KeptPortSettings&, const KeptPortSettings&) = default;
};

// WritePortRecords staged: the record file is written at the first stage, the list at the second.
// `kept`, when given, replaces the display zone and the sill settings a new port takes.
Status stagePortRecords(FileSetChange& change, const QString& portsFolder, PortRecordKind kind,
                        const PortData& port, const KeptPortSettings* kept = nullptr);

// DeletePort staged: the record file is written at `recordStage`, the list at the second stage.
// A change that appends a port and removes another stages the removal at the third stage, so
// that the new records are on disk before the old ones go.
Outcome<DeletionReport> stagePortDeletion(FileSetChange& change, const QString& portsFolder,
                                          const PortListEntry& entry,
                                          FileSetChange::Stage recordStage);

// Lists in "ListePorts.dat" every port of the user's own database ("1", "2" and "3" + its file
// name) that the list does not name, appended in file and record order, as WritePortRecords lists
// a port (a subordinate port's reliability not given). Used after a damaged list was replaced by
// the shipped one, which knows nothing of the user's ports. Gives how many were added; the list
// is rewritten atomically only when one was. Errors: FileUnreadable, FileUnwritable.
Outcome<int> RelistOwnDatabasePorts(const QString& portsFolder,
                                    const FileReplacer& replace = atomicFileReplacer());

// ---- Changing single fields --------------------------------------------------------------------

// Stores a new display zone (hours) in the port's own record (the first whose name field equals
// the entry's name, as LoadActivePort finds it), changing nothing else; the file is replaced
// atomically. Errors as LoadActivePort for finding the record, FileUnwritable for the write.
Status WritePortDisplayZone(const QString& portsFolder, const PortListEntry& entry,
                            float displayZone, const FileReplacer& replace = atomicFileReplacer());

// Stores the sill height (metres) and result style (0 gate texts, 1 sill texts) in list record
// `listIndex` (1-based), after checking that the record still holds the port `port`, its name and
// its database (an index taken before the list file changed would otherwise mark another port,
// perhaps one of the same name in another database): RecordNotFound when the index is past the
// end or holds another port.
Status WriteSillSettings(const QString& portsFolder, int listIndex, const PortKey& port,
                         float sillHeight, float sillResultStyle,
                         const FileReplacer& replace = atomicFileReplacer());

} // namespace zephrune
