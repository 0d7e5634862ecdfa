/*
 * Imports and exports a whole port directory set: nine record files (three kinds for each of three
 * databases) plus ListePorts.dat, with the fourth database kept out of the set. An import reads
 * the set with readPortDirectorySet and the live fourth-database files with
 * readLiveFourthDatabase. ImportPreparation then runs its steps in a fixed order, each relying on
 * the ones before, and rebuilds the files. importPortDirectory also compares the source with its
 * check file when one is there, asks approval for name repairs, and installs everything through
 * one FileSetChange. An export copies the live files, with a check file of sizes and SHA-256
 * digests, journalled in the Ports folder. Set file indexes follow portDirectoryFileNames: kind
 * major, database minor, with the list at kPortDirectoryListFile.
 */
#include "data/port_directory.h"

#include "data/save_file.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/file_set_change.h"
#include "data/port_database.h"
#include "data/port_entry_checks.h"
#include "data/port_records.h"
#include "data/record_codec.h"
#include "engine/win1252.h"
#include "files/end_gate.h"

#include <QUrl>

namespace zephrune {

namespace {

// Every file of the set, the list included, is held to the record count a port file may hold;
// readPortDirectorySet and splitWholeRecords both use it as their bound.
constexpr int kMaxDirectoryRecords = kMaxPortFileRecords;
// The largest check file: a header line and ten lines of a size, a digest and a file name, each
// far below 400 bytes.
constexpr qint64 kMaxExportCheckBytes = 4096;

using ListField = PortListLayout::Field;
using MainField = MainPortLayout::Field;
using SubField = ForeignSubordinateLayout::Field; // French records share bytes 0 to 253

const FieldSpec& listSpec(ListField field) {
    return Record<PortListLayout>::spec(field);
}
const FieldSpec& subSpec(SubField field) {
    return Record<ForeignSubordinateLayout>::spec(field);
}
// Kinds 2 and 3 both read their name through the foreign subordinate layout, so a French record's
// name comes from the shared leading bytes.
const FieldSpec& nameSpec(PortRecordKind kind) {
    return kind == PortRecordKind::Main ? Record<MainPortLayout>::spec(MainField::PortName)
                                        : subSpec(SubField::PortName);
}

// The three databases of the set, in file order, and the kind and database of set file `index`.
constexpr std::array<PortDatabaseId, 3> kSetDatabases = {
    PortDatabaseId::Own, PortDatabaseId::BuiltIn, PortDatabaseId::Wxtide32};
// Kind is major in set file order: files 0-2 are kind 1, 3-5 kind 2, 6-8 kind 3; index 4 gives 4 /
// 3 + 1 = kind 2.
PortRecordKind kindOfFile(int index) {
    return static_cast<PortRecordKind>(index / 3 + 1);
}
// Database is minor, by index modulo 3 in kSetDatabases order: index 4 gives kSetDatabases[1],
// BuiltIn.
PortDatabaseId databaseOfFile(int index) {
    return kSetDatabases[static_cast<std::size_t>(index % 3)];
}
// The list file uses the list record size; every other index takes the record size of its kind.
int recordSizeOfFile(int index) {
    return index == kPortDirectoryListFile ? PortListLayout::kSize
                                           : portRecordSize(kindOfFile(index));
}

// A text field as stored (Windows-1252 bytes), without its blanks at both ends and the zero bytes
// of an unwritten field. Names are compared this way: exactly, whatever their encoding.
std::string_view storedText(std::string_view record, const FieldSpec& field) {
    // The result is a view into `record` itself, so callers may measure offsets from it, as
    // repairStoredText does.
    std::string_view text = record.substr(static_cast<std::size_t>(field.offset),
                                          static_cast<std::size_t>(field.width));
    // Trailing blanks and zero bytes are dropped, but only blanks are dropped in front: "
    // Brest\0\0" gives "Brest", while a leading zero byte stays.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) {
        text.remove_suffix(1);
    }
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return text;
}

// Whether one stored byte (Windows-1252) is a character no port name may hold.
bool isRefusedNameByte(char byte) {
    // The byte is decoded as Windows-1252 to a code point before the test, so the check matches
    // the stored encoding, not UTF-8.
    return isRefusedInPortName(win1252ToCodePoint(static_cast<unsigned char>(byte)));
}

// Replaces each character of a stored name that no port name may hold by a comma, in place: a
// byte for a byte, so no other byte changes. Only the name is touched (storedText), never the
// blanks or zero bytes that pad the field.
void repairStoredText(std::string& record, const FieldSpec& field) {
    const std::string_view name = storedText(record, field);
    // The name's position is found by pointer difference, which holds only because storedText
    // returns a view into this same record.
    const auto first = static_cast<std::size_t>(name.data() - record.data());
    for (std::size_t i = first; i < first + name.size(); ++i) {
        // Byte for byte, so the name keeps its length and every later field stays where it is.
        if (isRefusedNameByte(record[i])) {
            record[i] = ',';
        }
    }
}

PortDatabaseId storedDatabase(std::string_view record, const FieldSpec& field) {
    // Unknown when the trimmed text names none of the four databases; callers must rule that out
    // before calling tableOf, which asserts on Unknown.
    return DatabaseIndexFromName(codec::readText(record, field));
}

PortRecordKind storedKind(std::string_view record) {
    // The integer is cast without a check, so a kind other than 1, 2 or 3 passes through as an
    // out-of-range value that isKnownPortRecordKind then rejects.
    return static_cast<PortRecordKind>(
        codec::readInteger(record, listSpec(ListField::RecordKind), 0));
}

std::vector<std::string> splitRecords(const QByteArray& bytes, int size) {
    std::vector<std::string> records;
    // A trailing partial record is dropped: 10 bytes in records of 4 give two records, and the
    // last 2 bytes are lost. A caller that must keep the tail slices it off itself, as
    // installPortDirectory does.
    const qsizetype whole = bytes.size() / size;
    records.reserve(static_cast<std::size_t>(whole));
    for (qsizetype i = 0; i < whole; ++i) {
        records.emplace_back(bytes.constData() + i * size, static_cast<std::size_t>(size));
    }
    return records;
}

DirectoryProblem problem(DirectoryFault fault, int file, std::string_view storedName = {}) {
    // The stored name is converted from Windows-1252 to UTF-8 for the report; the file index is a
    // set file, or kPortDirectoryFileCount for a fourth-database file.
    return {fault, file, win1252ToUtf8(storedName)};
}

using PortKeyBytes = std::pair<PortDatabaseId, std::string>; // database, stored trimmed name

// Counts of the stored names of each record file: the nine of the set, then the fourth
// database's three.
class NameCounts {
public:
    void count(int table, const std::vector<std::string>& records, PortRecordKind kind) {
        auto& counts = m_tables[static_cast<std::size_t>(table)];
        for (const std::string& record : records) {
            // One count per record under its trimmed stored name, so a name held twice in one file
            // counts 2, which checkFinalList reports as a duplicate.
            ++counts[std::string(storedText(record, nameSpec(kind)))];
        }
    }
    int of(int table, const std::string& name) const {
        const auto& counts = m_tables[static_cast<std::size_t>(table)];
        const auto found = counts.find(name);
        // Zero for a name the table has never counted.
        return found == counts.end() ? 0 : found->second;
    }

private:
    // Tables 0-8 match the set file indexes; the last three are the fourth database's kinds 1 to
    // 3.
    std::array<std::unordered_map<std::string, int>, 12> m_tables;
};

// The table of NameCounts for a kind and database (1-3: the set's files, 4: the live ones).
int tableOf(PortRecordKind kind, PortDatabaseId database) {
    // Fourth-database tables follow the set's, starting at kPortDirectoryFileCount - 1 for kind 1.
    // Set tables are kindIndex * 3 plus the database's position, so tableOf(kindOfFile(i),
    // databaseOfFile(i)) equals i for each set file, which checkEveryRecordListed relies on.
    const int kindIndex = static_cast<int>(kind) - 1;
    if (database == PortDatabaseId::Fourth) {
        return kPortDirectoryFileCount - 1 + kindIndex;
    }
    for (int i = 0; i < 3; ++i) {
        if (kSetDatabases[static_cast<std::size_t>(i)] == database) {
            return kindIndex * 3 + i;
        }
    }
    // With assertions off, Unknown falls back to table 0.
    assert(false && "unknown database");
    return 0;
}

// The set file (0-8), or kPortDirectoryFileCount for a file of the fourth database.
int fileOfTable(int table) {
    // Maps a table back to a file for problem reports; every fourth-database table becomes
    // kPortDirectoryFileCount, one past the set.
    return table < kPortDirectoryListFile ? table : kPortDirectoryFileCount;
}

// Whether a record holds only values LoadActivePort accepts: the fields of the port's own record
// (zones, position, corrections) and, for a main port, its constituents.
bool portRecordValuesInRange(PortRecordKind kind, std::string_view bytes) {
    // Only the fields the range checks read are copied into a default PortData.
    PortData port;
    if (kind == PortRecordKind::Main) {
        const MainPortRecord main = decodeMainPortRecord(bytes);
        port.constituentZone = main.constituentZone;
        port.displayZone = main.displayZone;
        port.standardZone = main.standardZone;
        port.latitude = main.latitude;
        port.longitude = main.longitude;
        // A main port's constituents are checked first; a value out of range there ends the check
        // before the port fields are looked at.
        if (!firstConstituentValueOutOfRange(main.constituents).empty()) {
            return false;
        }
    } else {
        // Kinds 2 and 3 decode with different readers and fill different correction sets; only the
        // kind's own set is copied, and the other keeps its default.
        const bool foreign = kind == PortRecordKind::ForeignSubordinate;
        const SubordinatePortRecord sub =
            foreign ? decodeForeignRecord(bytes) : decodeFrenchRecord(bytes);
        port.displayZone = sub.displayZone;
        port.standardZone = sub.standardZone;
        port.latitude = sub.latitude;
        port.longitude = sub.longitude;
        if (foreign) {
            port.foreign = sub.foreign;
        } else {
            port.french = sub.french;
        }
    }
    // True only when both the constituent check and the port-value check find no field out of
    // range.
    return firstPortValueOutOfRange(port).empty();
}

} // namespace

const std::array<QString, kPortDirectoryFileCount>& portDirectoryFileNames() {
    // Built once, on the first call, as a function-local static: the record files in set order,
    // then the list name last.
    static const std::array<QString, kPortDirectoryFileCount> names = [] {
        std::array<QString, kPortDirectoryFileCount> list;
        for (int i = 0; i < kPortDirectoryListFile; ++i) {
            list[static_cast<std::size_t>(i)] =
                portRecordFileName(kindOfFile(i), databaseOfFile(i));
        }
        list[kPortDirectoryListFile] = QStringLiteral("ListePorts.dat");
        return list;
    }();
    return names;
}

Outcome<PortDirectorySet> readPortDirectorySet(const QString& folder) {
    PortDirectorySet set;
    for (int i = 0; i < kPortDirectoryFileCount; ++i) {
        const QString path =
            folder + QLatin1Char('/') + portDirectoryFileNames()[static_cast<std::size_t>(i)];
        // Whole records only: the largest file is kMaxDirectoryRecords of them.
        auto bytes =
            readWholeFile(path, static_cast<qint64>(kMaxDirectoryRecords) * recordSizeOfFile(i));
        // Any failure, a missing file included, refuses the whole set; unlike
        // readLiveFourthDatabase, nothing here counts as empty.
        if (!bytes) {
            return Outcome<PortDirectorySet>::failure(bytes.error(), bytes.detail());
        }
        set.files[static_cast<std::size_t>(i)] = std::move(bytes).value();
    }
    return set;
}

bool ImportFolderCheck::complete() const {
    // True only when each of the set's files was found.
    for (const bool present : found) {
        if (!present) {
            return false;
        }
    }
    return true;
}

ImportFolderCheck checkImportFolder(const QString& folder, const QString& dataFolder) {
    ImportFolderCheck check;
    const QDir dir(folder);
    if (!folder.isEmpty() && dir.exists()) {
        // Hidden and system files count as present, and names are matched case-sensitively, so a
        // file that differs only in case is not found.
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (int i = 0; i < kPortDirectoryFileCount; ++i) {
            check.found[static_cast<std::size_t>(i)] = files.contains(
                portDirectoryFileNames()[static_cast<std::size_t>(i)], Qt::CaseSensitive);
        }
    }
    // Computed even when the folder does not exist; an empty folder string is never flagged.
    check.dataFolder = !folder.isEmpty() && isSameOrInsideFolder(folder, dataFolder);
    return check;
}

bool hasForbiddenNameCharacter(std::string_view name) {
    // Tested byte by byte as Windows-1252, so the name must be in its stored form, not UTF-8.
    return std::any_of(name.begin(), name.end(), isRefusedNameByte);
}

std::string repairPortName(std::string_view name) {
    // The result has the input's length: each refused byte becomes a comma, so the repaired name
    // fits the same field.
    std::string repaired(name);
    for (char& c : repaired) {
        if (isRefusedNameByte(c)) {
            c = ',';
        }
    }
    return repaired;
}

FolderNameFault checkNewFolderName(const QString& trimmedName) {
    // Forbidden characters are tested first, per UTF-16 unit, so a name that is both too long and
    // holds one reports ForbiddenCharacter; an empty name skips this loop.
    for (const QChar c : trimmedName) {
        if (isPortNameForbiddenCharacter(c.unicode())) {
            return FolderNameFault::ForbiddenCharacter;
        }
    }
    if (trimmedName.isEmpty()) {
        return FolderNameFault::Empty;
    }
    // The limit counts UTF-16 units, not stored bytes: a 26-unit name is TooLong.
    if (trimmedName.size() > 25) {
        return FolderNameFault::TooLong;
    }
    return FolderNameFault::None;
}

Outcome<LiveFourthDatabase> readLiveFourthDatabase(const QString& portsFolder) {
    LiveFourthDatabase live;
    // A missing file leaves its buffer empty and is not an error; any other read failure ends the
    // whole read with that error.
    const auto read = [](const QString& path, QByteArray& into) -> Status {
        auto bytes = readWholeFile(path, FileSetChange::kMaxWholeFileBytes);
        if (bytes) {
            into = std::move(bytes).value();
        } else if (bytes.error() != ErrorCode::FileMissing) {
            return Status::failure(bytes.error(), bytes.detail());
        }
        return success();
    };
    // The whole live list is read, every database in it, because followLiveFourthDatabase picks
    // the fourth-database entries out of it.
    if (Status status = read(portListPath(portsFolder), live.list); !status) {
        return Outcome<LiveFourthDatabase>::failure(status.error(), status.detail());
    }
    for (int kind = 1; kind <= 3; ++kind) {
        const QString path =
            portRecordPath(portsFolder, static_cast<PortRecordKind>(kind), PortDatabaseId::Fourth);
        if (Status status = read(path, live.records[static_cast<std::size_t>(kind - 1)]); !status) {
            return Outcome<LiveFourthDatabase>::failure(status.error(), status.detail());
        }
    }
    return live;
}

namespace {

// The checks and repairs of an imported set, one step each, in the order prepareImport runs them.
// A step that finds a fault gives it; the set is refused at the first.
class ImportPreparation {
public:
    // Only references are kept, so both inputs must outlive the object.
    ImportPreparation(const PortDirectorySet& incoming, const LiveFourthDatabase& live)
        : m_incoming(incoming), m_live(live) {}

    // The steps run in a fixed order, and each later step relies on earlier ones.
    // checkDatabasesAndKinds keeps tableOf away from Unknown, and followLiveFourthDatabase fills
    // the fourth tables that fourthHolds reads. repairForbiddenNames runs before checkFinalList
    // counts the set's names, and checkFinalList fills the listed pairs that
    // checkEveryRecordListed looks up.
    PreparedImport run() {
        for (const auto step :
             {&ImportPreparation::splitWholeRecords, &ImportPreparation::checkDatabasesAndKinds,
              &ImportPreparation::followLiveFourthDatabase,
              &ImportPreparation::repairForbiddenNames, &ImportPreparation::checkFinalList,
              &ImportPreparation::checkEveryRecordListed, &ImportPreparation::checkValues}) {
            if (std::optional<DirectoryProblem> found = (this->*step)()) {
                m_result.problem = std::move(*found);
                // A refused set reports no repairs, so the caller never asks approval for a set it
                // will not install.
                m_result.repairs.clear();
                return std::move(m_result);
            }
        }
        // On success, each set file is rebuilt from its records, repaired or not, and the list
        // from m_list, which may have gained or lost fourth-database entries.
        for (int i = 0; i < kPortDirectoryListFile; ++i) {
            m_result.set.files[static_cast<std::size_t>(i)] = joinRecords(recordsOf(i));
        }
        m_result.set.files[kPortDirectoryListFile] = joinRecords(m_list);
        return std::move(m_result);
    }

private:
    using Found = std::optional<DirectoryProblem>;

    std::vector<std::string>& recordsOf(int file) {
        return m_files[static_cast<std::size_t>(file)];
    }
    const std::vector<std::string>& recordsOf(int file) const {
        return m_files[static_cast<std::size_t>(file)];
    }

    // Whole records only, and no more than a port index reaches.
    Found splitWholeRecords() {
        // Each file, the list included, must hold only whole records and at most
        // kMaxDirectoryRecords of them; the first file that fails is reported by its index.
        for (int i = 0; i < kPortDirectoryFileCount; ++i) {
            const QByteArray& bytes = m_incoming.files[static_cast<std::size_t>(i)];
            if (bytes.size() % recordSizeOfFile(i) != 0) {
                return problem(DirectoryFault::PartialRecord, i);
            }
            if (bytes.size() / recordSizeOfFile(i) > kMaxDirectoryRecords) {
                return problem(DirectoryFault::TooManyRecords, i);
            }
        }
        // Files are split only after every one has passed, so no later step sees a partial set.
        for (int i = 0; i < kPortDirectoryListFile; ++i) {
            recordsOf(i) =
                splitRecords(m_incoming.files[static_cast<std::size_t>(i)], recordSizeOfFile(i));
        }
        m_imported = splitRecords(m_incoming.files[kPortDirectoryListFile], PortListLayout::kSize);
        return std::nullopt;
    }

    // Every list entry names a known database, reference database and kind.
    Found checkDatabasesAndKinds() {
        // Only the imported list is checked here; live fourth-database entries are screened as
        // they are carried over.
        for (const std::string& record : m_imported) {
            const std::string_view name = storedText(record, listSpec(ListField::PortName));
            if (storedDatabase(record, listSpec(ListField::DatabaseName)) ==
                    PortDatabaseId::Unknown ||
                storedDatabase(record, listSpec(ListField::ReferenceDatabaseName)) ==
                    PortDatabaseId::Unknown) {
                return problem(DirectoryFault::UnknownDatabase, kPortDirectoryListFile, name);
            }
            if (!isKnownPortRecordKind(storedKind(record))) {
                return problem(DirectoryFault::UnknownKind, kPortDirectoryListFile, name);
            }
        }
        return std::nullopt;
    }

    bool fourthHolds(const std::string& listRecord) const {
        const std::string name(storedText(listRecord, listSpec(ListField::PortName)));
        // Looks in the live fourth-database file of the entry's kind for a record of the entry's
        // name; the kind must already be known valid.
        return m_counts.of(tableOf(storedKind(listRecord), PortDatabaseId::Fourth), name) > 0;
    }

    // The fourth database stays as it lives here: an imported entry of it stays only when the live
    // record file holds its port, and a live entry the imported list lacks is appended.
    Found followLiveFourthDatabase() {
        // The live fourth-database record files are split and counted here; a partial tail in them
        // is dropped, not refused.
        for (int k = 0; k < 3; ++k) {
            const auto kind = static_cast<PortRecordKind>(k + 1);
            auto& fourth = m_fourth[static_cast<std::size_t>(k)];
            fourth =
                splitRecords(m_live.records[static_cast<std::size_t>(k)], portRecordSize(kind));
            m_counts.count(tableOf(kind, PortDatabaseId::Fourth), fourth, kind);
        }
        m_list.reserve(m_imported.size());
        std::set<std::string> fourthListed;
        // Imported entries keep their order; a fourth-database entry whose port the live file
        // lacks is dropped and counted.
        for (const std::string& record : m_imported) {
            if (storedDatabase(record, listSpec(ListField::DatabaseName)) ==
                PortDatabaseId::Fourth) {
                if (!fourthHolds(record)) {
                    ++m_result.droppedFourthEntries;
                    continue;
                }
                // Keyed by name only, without kind: a live entry whose name is already listed,
                // under any kind, is not carried over.
                fourthListed.emplace(storedText(record, listSpec(ListField::PortName)));
            }
            m_list.push_back(record);
        }
        // A live entry is carried, in live list order, only when it belongs to the fourth
        // database, has a known reference database and kind, and its record is held.
        for (const std::string& record : splitRecords(m_live.list, PortListLayout::kSize)) {
            if (storedDatabase(record, listSpec(ListField::DatabaseName)) !=
                    PortDatabaseId::Fourth ||
                storedDatabase(record, listSpec(ListField::ReferenceDatabaseName)) ==
                    PortDatabaseId::Unknown ||
                !isKnownPortRecordKind(storedKind(record)) || !fourthHolds(record)) {
                continue;
            }
            if (fourthListed.emplace(storedText(record, listSpec(ListField::PortName))).second) {
                // The list may reach kMaxDirectoryRecords but not pass it; a carried entry beyond
                // that refuses the set.
                if (m_list.size() >= static_cast<std::size_t>(kMaxDirectoryRecords)) {
                    return problem(DirectoryFault::TooManyRecords, kPortDirectoryListFile);
                }
                m_list.push_back(record);
                ++m_result.carriedFourthEntries;
            }
        }
        return std::nullopt;
    }

    bool isRenamed(PortDatabaseId database, std::string_view name) const {
        return m_renamed.count(PortKeyBytes{database, std::string(name)}) > 0;
    }

    // Names with a forbidden or control character, repaired wherever they are named in the set.
    Found repairForbiddenNames() {
        // Fourth-database names stay as they are. Each other (database, name) pair holding a
        // refused byte is recorded once, so a name listed twice yields one reported repair.
        for (const std::string& record : m_list) {
            const PortDatabaseId database =
                storedDatabase(record, listSpec(ListField::DatabaseName));
            const std::string_view name = storedText(record, listSpec(ListField::PortName));
            if (database == PortDatabaseId::Fourth || !hasForbiddenNameCharacter(name)) {
                continue;
            }
            const std::string repaired = repairPortName(name);
            if (m_renamed.emplace(PortKeyBytes{database, std::string(name)}, repaired).second) {
                m_result.repairs.push_back(
                    {win1252ToUtf8(name), win1252ToUtf8(repaired), database});
            }
        }
        if (m_renamed.empty()) {
            return std::nullopt;
        }
        // Every place the name occurs is rewritten: the list's own and reference names, each set
        // record's name under its file's database, and a subordinate record's reference name under
        // its reference database. Lookups use the unrepaired name read from each record as it
        // stands.
        for (std::string& record : m_list) {
            if (isRenamed(storedDatabase(record, listSpec(ListField::DatabaseName)),
                          storedText(record, listSpec(ListField::PortName)))) {
                repairStoredText(record, listSpec(ListField::PortName));
            }
            if (isRenamed(storedDatabase(record, listSpec(ListField::ReferenceDatabaseName)),
                          storedText(record, listSpec(ListField::ReferencePortName)))) {
                repairStoredText(record, listSpec(ListField::ReferencePortName));
            }
        }
        for (int i = 0; i < kPortDirectoryListFile; ++i) {
            const PortRecordKind kind = kindOfFile(i);
            for (std::string& record : recordsOf(i)) {
                if (isRenamed(databaseOfFile(i), storedText(record, nameSpec(kind)))) {
                    repairStoredText(record, nameSpec(kind));
                }
                if (kind != PortRecordKind::Main &&
                    isRenamed(storedDatabase(record, subSpec(SubField::ReferenceDatabaseName)),
                              storedText(record, subSpec(SubField::ReferencePortName)))) {
                    repairStoredText(record, subSpec(SubField::ReferencePortName));
                }
            }
        }
        // Each repaired name is kept with its database, so that a duplicate found later is
        // reported as DuplicateAfterRepair.
        for (const auto& [key, repaired] : m_renamed) {
            m_repairedNames.emplace(key.first, repaired);
        }
        return std::nullopt;
    }

    DirectoryProblem duplicate(const PortKeyBytes& key, int file) const {
        return problem(m_repairedNames.count(key) > 0 ? DirectoryFault::DuplicateAfterRepair
                                                      : DirectoryFault::DuplicateName,
                       file, key.second);
    }

    bool mainExists(PortDatabaseId database, const std::string& name) const {
        // Returns false on Unknown before tableOf is reached, because a reference read from a
        // record may name no known database.
        return database != PortDatabaseId::Unknown &&
               m_counts.of(tableOf(PortRecordKind::Main, database), name) > 0;
    }

    // The final list: unique names per database, one record each, references that resolve.
    Found checkFinalList() {
        // The set's names are counted only now, after the repairs, so the counts match the
        // rewritten records.
        for (int i = 0; i < kPortDirectoryListFile; ++i) {
            m_counts.count(i, recordsOf(i), kindOfFile(i));
        }
        std::set<PortKeyBytes> listed;
        for (const std::string& record : m_list) {
            const PortDatabaseId database =
                storedDatabase(record, listSpec(ListField::DatabaseName));
            const PortRecordKind kind = storedKind(record);
            PortKeyBytes key{database,
                             std::string(storedText(record, listSpec(ListField::PortName)))};
            // The pair of database and name must be unique within the list, across kinds.
            if (!listed.insert(key).second) {
                return duplicate(key, kPortDirectoryListFile);
            }
            const int table = tableOf(kind, database);
            m_listedRecords.emplace(table, key.second);
            const int held = m_counts.of(table, key.second);
            // held counts the records of this name in the file of the entry's kind and database:
            // none is MissingRecord, and two or more is a duplicate in that file.
            if (held == 0) {
                return problem(DirectoryFault::MissingRecord, fileOfTable(table), key.second);
            }
            if (held > 1) {
                return duplicate(key, fileOfTable(table));
            }
            if (kind == PortRecordKind::Main) {
                continue;
            }
            // For a subordinate port, the list's reference must name a main port held in the main
            // file of the reference database.
            if (!mainExists(
                    storedDatabase(record, listSpec(ListField::ReferenceDatabaseName)),
                    std::string(storedText(record, listSpec(ListField::ReferencePortName))))) {
                return problem(DirectoryFault::DanglingReference, kPortDirectoryListFile,
                               key.second);
            }
            // The port's own record comes from the live fourth-database files or from the set.
            // Since held is 1, the first record of this name is the only one, and its stored
            // reference must resolve as well.
            const std::vector<std::string>& own =
                database == PortDatabaseId::Fourth
                    ? m_fourth[static_cast<std::size_t>(static_cast<int>(kind) - 1)]
                    : recordsOf(table);
            for (const std::string& port : own) {
                if (storedText(port, nameSpec(kind)) != key.second) {
                    continue;
                }
                if (!mainExists(
                        storedDatabase(port, subSpec(SubField::ReferenceDatabaseName)),
                        std::string(storedText(port, subSpec(SubField::ReferencePortName))))) {
                    return problem(DirectoryFault::DanglingReference, fileOfTable(table),
                                   key.second);
                }
                break;
            }
        }
        return std::nullopt;
    }

    // Every record of the set is named by an entry of the list: a list cut short (a copy stopped
    // on a whole record, an empty list) would hide the ports it no longer names. A set with no
    // port at all would leave the program without any.
    Found checkEveryRecordListed() {
        // Looks up (file, name) pairs: for a set file, the file index equals the table index that
        // checkFinalList stored. Fourth-database records need no entry.
        for (int i = 0; i < kPortDirectoryListFile; ++i) {
            const PortRecordKind kind = kindOfFile(i);
            for (const std::string& record : recordsOf(i)) {
                const std::string_view name = storedText(record, nameSpec(kind));
                if (m_listedRecords.count({i, std::string(name)}) == 0) {
                    return problem(DirectoryFault::UnlistedRecord, i, name);
                }
            }
        }
        // m_list also counts carried fourth-database entries, so NoPort arises only when the list
        // holds no entry at all.
        if (m_list.empty()) {
            return problem(DirectoryFault::NoPort, kPortDirectoryListFile);
        }
        return std::nullopt;
    }

    // Every record holds values the port loader accepts (numbers inside the limits of
    // engine/port_types.h), so that no imported port is refused later when it is chosen.
    Found checkValues() {
        // Only the set's record files are checked; fourth-database records stay as they live.
        for (int i = 0; i < kPortDirectoryListFile; ++i) {
            const PortRecordKind kind = kindOfFile(i);
            for (const std::string& record : recordsOf(i)) {
                if (!portRecordValuesInRange(kind, record)) {
                    return problem(DirectoryFault::ValueOutOfRange, i,
                                   storedText(record, nameSpec(kind)));
                }
            }
        }
        return std::nullopt;
    }

    const PortDirectorySet& m_incoming;
    const LiveFourthDatabase& m_live;
    PreparedImport m_result;
    // Records of the nine set files, indexed like the set and repaired in place.
    std::array<std::vector<std::string>, kPortDirectoryListFile> m_files;
    std::vector<std::string> m_imported; // the list as it came
    std::vector<std::string> m_list;     // the list to install
    // The fourth-database tables are filled by followLiveFourthDatabase, the set's tables by
    // checkFinalList.
    NameCounts m_counts;
    std::array<std::vector<std::string>, 3> m_fourth; // the live fourth database's records
    // Key is the database and the name before repair; the value is the repaired name.
    std::map<PortKeyBytes, std::string> m_renamed;
    // Database and repaired name, so that duplicate() can tell DuplicateAfterRepair from
    // DuplicateName.
    std::set<PortKeyBytes> m_repairedNames;
    std::set<std::pair<int, std::string>> m_listedRecords; // set file, stored name
};

} // namespace

PreparedImport prepareImport(const PortDirectorySet& incoming, const LiveFourthDatabase& live) {
    // A fresh preparation for each call, run at once while both inputs are alive.
    return ImportPreparation(incoming, live).run();
}

Status installPortDirectory(const QString& portsFolder, const PortDirectorySet& set,
                            const FileReplacer& replace) {
    // The result of creating the folder is not checked.
    QDir().mkpath(portsFolder);
    FileSetChange change;
    for (int i = 0; i < kPortDirectoryFileCount; ++i) {
        const QString path =
            portsFolder + QLatin1Char('/') + portDirectoryFileNames()[static_cast<std::size_t>(i)];
        const int size = recordSizeOfFile(i);
        auto staged = change.records(path, size);
        // A staging failure returns before anything is written.
        if (!staged) {
            return Status::failure(staged.error(), staged.detail());
        }
        const QByteArray& bytes = set.files[static_cast<std::size_t>(i)];
        RecordFileContent& content = **staged;
        // Each file is staged as existing, with all its records and its tail, so every file of the
        // set is replaced whole.
        content.existed = true;
        content.records = splitRecords(bytes, size);
        // A trailing partial record would be kept as the tail; a prepared set holds none.
        const qsizetype whole = bytes.size() - bytes.size() % size;
        content.tail.assign(bytes.constData() + whole,
                            static_cast<std::size_t>(bytes.size() - whole));
        // The record files first, then the list that names their ports.
        change.markChanged(path, i == kPortDirectoryListFile ? FileSetChange::Stage::Second
                                                             : FileSetChange::Stage::First);
    }
    return change.commit(replace, portsFolder);
}

ImportResult importPortDirectory(const QString& portsFolder, const QString& dataFolder,
                                 const QString& source, const RepairApproval& approve,
                                 const FileReplacer& replace) {
    // Each outcome sets a stage: DataFolder, Unreadable, Refused, Abandoned, Installed or
    // NotInstalled, and the first one that applies ends the import.
    ImportResult result;
    // A source that is the data folder or lies inside it is refused before anything is read.
    if (isSameOrInsideFolder(source, dataFolder)) {
        result.stage = ImportStage::DataFolder;
        return result;
    }
    auto incoming = readPortDirectorySet(source);
    if (!incoming) {
        result.stage = ImportStage::Unreadable;
        result.status = Status::failure(incoming.error(), incoming.detail());
        return result;
    }
    // Read before preparing, because the fourth database follows what lives here, not the imported
    // files.
    auto live = readLiveFourthDatabase(portsFolder);
    if (!live) {
        result.stage = ImportStage::Unreadable;
        result.status = Status::failure(live.error(), live.detail());
        return result;
    }
    PreparedImport prepared = prepareImport(*incoming, *live);
    // When the source holds a check file, it must describe these very files. The exception is a
    // set already refused for a partial record or too many records, which keeps that fault.
    if (const QString checkPath = source + QLatin1Char('/') + exportCheckFileName();
        QFileInfo::exists(checkPath) && prepared.problem.fault != DirectoryFault::PartialRecord &&
        prepared.problem.fault != DirectoryFault::TooManyRecords) {
        auto check = readWholeFile(checkPath, kMaxExportCheckBytes);
        // A check that is not a regular file, or is over kMaxExportCheckBytes, makes the import
        // Unreadable. Any other failure to read it counts as a check unlike the set, with index
        // kPortDirectoryFileCount.
        if (!check && (check.error() == ErrorCode::FileNotRegular ||
                       check.error() == ErrorCode::FileTooLarge)) {
            result.stage = ImportStage::Unreadable;
            result.status = Status::failure(check.error(), check.detail());
            return result;
        }
        const int unlike =
            check ? firstFileUnlikeCheck(*incoming, *check) : kPortDirectoryFileCount;
        // -1 means every line matched. Any other index is reported as MixedSet for that file,
        // ahead of the preparation's own problem.
        if (unlike >= 0) {
            result.stage = ImportStage::Refused;
            result.problem = {DirectoryFault::MixedSet, unlike, {}};
            return result;
        }
    }
    result.problem = prepared.problem;
    result.repairs = prepared.repairs;
    result.droppedFourthEntries = prepared.droppedFourthEntries;
    result.carriedFourthEntries = prepared.carriedFourthEntries;
    if (!prepared.ok()) {
        result.stage = ImportStage::Refused;
        return result;
    }
    // Repairs need an approval callback that accepts them; with no callback, the import is
    // Abandoned.
    if (!prepared.repairs.empty() && !(approve && approve(prepared.repairs))) {
        result.stage = ImportStage::Abandoned;
        return result;
    }
    result.status = installPortDirectory(portsFolder, prepared.set, replace);
    result.stage = result.status ? ImportStage::Installed : ImportStage::NotInstalled;
    // The ports imported: the fourth database's entries stay this computer's, and the port lists
    // never show them.
    result.portCount = 0;
    // Counted from the prepared list, whatever the outcome of the install.
    for (const std::string& record :
         splitRecords(prepared.set.files[kPortDirectoryListFile], PortListLayout::kSize)) {
        if (storedDatabase(record, listSpec(ListField::DatabaseName)) != PortDatabaseId::Fourth) {
            ++result.portCount;
        }
    }
    return result;
}

QString exportCheckFileName() {
    return QStringLiteral("ListePorts.sum");
}

namespace {

// First line of every check file; firstFileUnlikeCheck treats a file with any other first line as
// malformed.
constexpr char kCheckHeader[] = "zephrune-export 1";

// The line holds the size, the SHA-256 digest in hex and the percent-encoded name, separated by
// blanks. Encoding turns a blank in a name into %20, so each line has exactly two blanks. A
// 520-byte file gives "520 <64 hex digits> <name>".
QByteArray checkLineOf(const QString& name, const QByteArray& bytes) {
    return QByteArray::number(bytes.size()) + ' ' +
           QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + ' ' +
           QUrl::toPercentEncoding(name) + '\n';
}

} // namespace

QByteArray exportCheckOf(const PortDirectorySet& set) {
    // Lines follow set file order, so files are compared by position, not by name.
    QByteArray text = QByteArray(kCheckHeader) + '\n';
    for (int i = 0; i < kPortDirectoryFileCount; ++i) {
        text += checkLineOf(portDirectoryFileNames()[static_cast<std::size_t>(i)],
                            set.files[static_cast<std::size_t>(i)]);
    }
    return text;
}

int firstFileUnlikeCheck(const PortDirectorySet& set, const QByteArray& check) {
    // A well-formed check splits into the header, one line per file and an empty piece after the
    // last newline: kPortDirectoryFileCount + 2 pieces.
    const QList<QByteArray> lines = check.split('\n');
    if (lines.size() != kPortDirectoryFileCount + 2 || lines.front() != kCheckHeader ||
        !lines.back().isEmpty()) {
        // Any other shape is reported as kPortDirectoryFileCount, one past the set's files.
        return kPortDirectoryFileCount;
    }
    // The expected text is rebuilt from the set and compared line by line. The first unlike file's
    // index is returned, for example 2 when only the third file differs, and -1 when all match.
    const QByteArray expected = exportCheckOf(set);
    const QList<QByteArray> wanted = expected.split('\n');
    for (int i = 0; i < kPortDirectoryFileCount; ++i) {
        if (lines[i + 1] != wanted[i + 1]) {
            return i;
        }
    }
    return -1;
}

Status exportPortDirectory(const QString& portsFolder, const QString& dataFolder,
                           const QString& target, const FileReplacer& replace) {
    // Exporting into the data folder is refused with BadValue.
    if (isSameOrInsideFolder(target, dataFolder)) {
        return Status::failure(ErrorCode::BadValue, "data folder");
    }
    // The target must be an existing folder; none is created.
    if (!QFileInfo(target).isDir()) {
        return Status::failure(ErrorCode::FileMissing, target.toStdString());
    }
    // One step from the reads of the port files to the last write of their copies: an end asked
    // while it reads lets the export asked for end whole (files/end_gate.h).
    const WholeStep step;
    if (!step.admitted()) {
        // Refused with ProgramEnding when the gate no longer admits a step; nothing has been read
        // by then.
        return Status::failure(ErrorCode::ProgramEnding, target.toStdString());
    }
    const auto& names = portDirectoryFileNames();
    PortDirectorySet set;
    for (int i = 0; i < kPortDirectoryFileCount; ++i) {
        auto bytes =
            readWholeFile(portsFolder + QLatin1Char('/') + names[static_cast<std::size_t>(i)],
                          FileSetChange::kMaxWholeFileBytes);
        // A missing live file is exported as an empty file, and its check line gives size 0.
        if (bytes) {
            set.files[static_cast<std::size_t>(i)] = std::move(bytes).value();
        } else if (bytes.error() != ErrorCode::FileMissing) {
            return Status::failure(bytes.error(), bytes.detail());
        }
    }
    // The check file first, so that a stop half-way leaves files it does not describe; the list
    // that names the ports last.
    FileSetChange change;
    Status staged = change.stageWholeFile(target + QLatin1Char('/') + exportCheckFileName(),
                                          exportCheckOf(set), FileSetChange::Stage::First);
    // Staging stops at the first failure, which is returned before anything is written.
    for (int i = 0; staged && i < kPortDirectoryFileCount; ++i) {
        staged =
            change.stageWholeFile(target + QLatin1Char('/') + names[static_cast<std::size_t>(i)],
                                  set.files[static_cast<std::size_t>(i)],
                                  i == kPortDirectoryListFile ? FileSetChange::Stage::Third
                                                              : FileSetChange::Stage::Second);
    }
    if (!staged) {
        return staged;
    }
    // Journalled in the Ports folder, which is always there at the next start; the target may be
    // a removable disk, gone by then: the journal says the change is a copy, which the start then
    // drops instead of keeping it pending.
    QDir().mkpath(portsFolder);
    return change.commit(replace, portsFolder, {}, ChangeScope::Copy);
}

} // namespace zephrune
