/*
 * Manages a folder's port files: one list file of listed ports and, for each database and record
 * kind, a record file holding the ports themselves. LoadPortList reads the list into 1-based
 * entries. LoadActivePort finds one port's record and, for a subordinate port, the reference main
 * record that supplies the constants. Additions and deletions are staged on a FileSetChange, the
 * record file in stage First and the list in stage Second, then committed through the caller's
 * FileReplacer. Single-field edits rewrite one file through the replacer directly.
 */
#include "data/port_database.h"

#include "engine/numeric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/port_records.h"

namespace zephrune {

namespace {

// A name's position plus one is its PortDatabaseId value; databaseName and DatabaseIndexFromName
// both rely on this order, which also fixes which files each id reads.
constexpr std::array<std::string_view, 4> kDatabaseNames = {"Zephrune", "Wxtide32",
                                                            "Base de donnée personelle", "Sievory"};

constexpr int kMaxRecords = kMaxPortFileRecords;

// Computed in double and narrowed once, so only the final result is rounded to float.
float radians(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * kPi / 180.0);
}

template <typename T> Outcome<T> failed(ErrorCode code, std::string detail) {
    return Outcome<T>::failure(code, std::move(detail));
}

// Finds in a record file the first record whose name field equals `name`: the file is read in
// pieces up to that record, and only that record is copied.
Outcome<std::string> findPortRecord(const QString& path, PortRecordKind kind,
                                    const std::string& name) {
    // The record's name field must equal name exactly, blanks included; nothing is trimmed here.
    auto search = findRecordInFile(
        path, portRecordSize(kind), kMaxRecords,
        [kind, &name](std::string_view record) { return portNameOfRecord(kind, record) == name; });
    if (!search) {
        return failed<std::string>(search.error(), search.detail());
    }
    if (search->found) {
        return std::move(*search->found);
    }
    // When no record matches, a file ending in a partial record counts as damaged rather than as
    // lacking the port.
    return failed<std::string>(
        search->partialTail ? ErrorCode::FileDamaged : ErrorCode::RecordNotFound, name);
}

} // namespace

// Removes only space characters at both ends, not tabs or other white space: "  Brest " gives
// "Brest", and an all-blank text gives an empty view.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// Takes the id's integer value 1 to 4 (value 3 selects the third name); any other value fails the
// assertion.
std::string_view databaseName(PortDatabaseId id) {
    const auto index = static_cast<int>(id);
    assert(index >= 1 && index <= 4);
    return kDatabaseNames[static_cast<std::size_t>(index - 1)];
}

// Trims blanks, then compares exactly and case-sensitively, so a name padded with spaces in a
// fixed-width field still matches.
PortDatabaseId DatabaseIndexFromName(std::string_view name) {
    const std::string_view trimmed = trimBlanks(name);
    for (std::size_t i = 0; i < kDatabaseNames.size(); ++i) {
        if (trimmed == kDatabaseNames[i]) {
            return static_cast<PortDatabaseId>(i + 1);
        }
    }
    return PortDatabaseId::Unknown;
}

// Builds the kind's number, then the database name, then ".dat": a kind of value 2 in the first
// database gives "2Zephrune.dat".
QString portRecordFileName(PortRecordKind kind, PortDatabaseId id) {
    assert(isKnownPortRecordKind(kind));
    const std::string_view name = databaseName(id);
    return QString::number(static_cast<int>(kind)) +
           QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
           QStringLiteral(".dat");
}

QString portListPath(const QString& portsFolder) {
    return portsFolder + QStringLiteral("/ListePorts.dat");
}

QString portRecordPath(const QString& portsFolder, PortRecordKind kind, PortDatabaseId id) {
    return portsFolder + QLatin1Char('/') + portRecordFileName(kind, id);
}

// Indexes are 1-based like listPosition, so index 1 is entries[0].
const PortListEntry& PortList::at(int index) const {
    assert(isValidIndex(index));
    return entries[static_cast<std::size_t>(index - 1)];
}

PortListEntry& PortList::at(int index) {
    assert(isValidIndex(index));
    return entries[static_cast<std::size_t>(index - 1)];
}

PortKey portKeyOf(const PortListEntry& entry) {
    return PortKey{entry.name, entry.database};
}

// Linear search comparing name and database; returns the 1-based index of the first match, or 0
// when none matches.
int indexOfPort(const PortList& list, const PortKey& key) {
    for (int index = 1; index <= list.count(); ++index) {
        if (portKeyOf(list.at(index)) == key) {
            return index;
        }
    }
    return 0;
}

Outcome<PortListLoad> LoadPortList(const QString& portsFolder) {
    // The file is read once and each record decoded where it lies.
    auto content = readWholeFile(portListPath(portsFolder),
                                 recordFileMaxBytes(PortListLayout::kSize, kMaxRecords));
    // A list file that does not exist yet loads as an empty list, not an error.
    if (!content && content.error() == ErrorCode::FileMissing) {
        return PortListLoad{};
    }
    if (!content) {
        return failed<PortListLoad>(content.error(), content.detail());
    }
    const auto recordSize = static_cast<qsizetype>(PortListLayout::kSize);
    const qsizetype recordCount = content->size() / recordSize; // at most kMaxRecords (read)
    PortListLoad load;
    // Bytes after the last whole record are counted and skipped; for example, a file of 2.5
    // records reports half a record size as ignored.
    load.ignoredTrailingBytes = static_cast<int>(content->size() % recordSize);
    load.list.entries.reserve(static_cast<std::size_t>(recordCount));
    for (int position = 1; position <= recordCount; ++position) {
        const std::string_view bytes(content->constData() + (position - 1) * recordSize,
                                     static_cast<std::size_t>(recordSize));
        PortListRecord record = decodePortListRecord(bytes);
        PortListEntry entry;
        entry.name = std::move(record.portName);
        entry.latitude = record.latitude;
        entry.longitude = record.longitude;
        entry.databaseName = std::string(trimBlanks(record.databaseName));
        // Resolved from the untrimmed field; DatabaseIndexFromName trims for itself.
        entry.database = DatabaseIndexFromName(record.databaseName);
        entry.kind = static_cast<PortRecordKind>(record.recordKind);
        entry.referenceName = std::move(record.referencePortName);
        entry.sillHeight = record.sillHeight;
        entry.sillStyle = record.sillResultStyle;
        entry.referenceDatabaseName = std::string(trimBlanks(record.referenceDatabaseName));
        entry.referenceDatabase = DatabaseIndexFromName(record.referenceDatabaseName);
        entry.reliability = record.reliability;
        // The record's 1-based place in the file, the same numbering as WriteSillSettings'
        // listIndex.
        entry.listPosition = position;
        entry.shownOnMap = true;
        entry.listed = true;
        // An entry with an unknown database or kind is kept and only reported by position, so the
        // numbering of later entries does not shift.
        if (entry.database == PortDatabaseId::Unknown ||
            entry.referenceDatabase == PortDatabaseId::Unknown) {
            load.unknownDatabaseRecords.push_back(position);
        }
        if (!isKnownPortRecordKind(entry.kind)) {
            load.unknownKindRecords.push_back(position);
        }
        // Written as negated tests so that a NaN coordinate is also caught. Longitude may reach
        // 360. Such entries are kept, with NaN coordinates.
        if (!(std::fabs(entry.latitude) <= 90.0f) || !(std::fabs(entry.longitude) <= 360.0f)) {
            load.offEarthRecords.push_back(position);
            entry.latitude = std::numeric_limits<float>::quiet_NaN();
            entry.longitude = std::numeric_limits<float>::quiet_NaN();
        }
        load.list.entries.push_back(std::move(entry));
    }
    return load;
}

Outcome<LoadedPort> LoadActivePort(const QString& portsFolder, const PortListEntry& entry) {
    // Refused before any file is opened when the entry's database or kind could not be resolved at
    // load.
    if (entry.database == PortDatabaseId::Unknown) {
        return failed<LoadedPort>(ErrorCode::UnknownDatabase, entry.databaseName);
    }
    if (!isKnownPortRecordKind(entry.kind)) {
        // The damaged value is the list entry's: the message names the list's file.
        return failed<LoadedPort>(ErrorCode::BadValue,
                                  QFileInfo(portListPath(portsFolder)).fileName().toStdString());
    }

    const QString ownPath = portRecordPath(portsFolder, entry.kind, entry.database);
    // Starts as the port's own file. For a subordinate port it becomes the reference main file, so
    // errors in the constants name that file.
    QString constantsPath = ownPath; // the main record that gives the constants
    auto own = findPortRecord(ownPath, entry.kind, entry.name);
    if (!own) {
        return failed<LoadedPort>(own.error(), own.detail());
    }

    LoadedPort loaded; // both correction sets start neutral
    PortData& port = loaded.port;
    MainPortRecord main;
    // A main port is its own reference: the reference name and database are copied from its own
    // fields.
    if (entry.kind == PortRecordKind::Main) {
        main = decodeMainPortRecord(*own);
        port.databaseName = main.databaseName;
        port.constituentZone = main.constituentZone;
        port.displayZone = main.displayZone;
        port.standardZone = main.standardZone;
        port.name = main.portName;
        port.longitude = main.longitude;
        port.latitude = main.latitude;
        port.reliability = main.reliability;
        port.referenceName = port.name;
        port.referenceDatabaseName = port.databaseName;
    } else {
        // The kind chooses the decoder and which of the two sub-records, foreign or french, the
        // port keeps.
        const bool foreign = entry.kind == PortRecordKind::ForeignSubordinate;
        const SubordinatePortRecord sub =
            foreign ? decodeForeignRecord(*own) : decodeFrenchRecord(*own);
        port.databaseName = sub.databaseName;
        port.standardZone = sub.standardZone;
        port.displayZone = sub.displayZone;
        port.name = sub.portName;
        port.longitude = sub.longitude;
        port.latitude = sub.latitude;
        port.referenceName = sub.referencePortName;
        port.referenceDatabaseName = sub.referenceDatabaseName;
        if (foreign) {
            port.foreign = sub.foreign;
        } else {
            port.french = sub.french;
        }
        // The reference database must be known before its main file is searched for the reference
        // port's exact name.
        const PortDatabaseId referenceDatabase = DatabaseIndexFromName(sub.referenceDatabaseName);
        if (referenceDatabase == PortDatabaseId::Unknown) {
            return failed<LoadedPort>(ErrorCode::UnknownDatabase,
                                      std::string(trimBlanks(sub.referenceDatabaseName)));
        }
        constantsPath = portRecordPath(portsFolder, PortRecordKind::Main, referenceDatabase);
        auto reference = findPortRecord(constantsPath, PortRecordKind::Main, sub.referencePortName);
        if (!reference) {
            return failed<LoadedPort>(reference.error(), reference.detail());
        }
        main = decodeMainPortRecord(*reference);
        // A subordinate port's reliability and constituent zone come from its reference record,
        // not from its own.
        port.reliability = main.reliability;
        port.constituentZone = main.constituentZone;
    }
    // By now main holds the record that supplies the constants, whether the port's own or its
    // reference.
    port.constituents = main.constituents;
    // A damaged record is refused whole, naming the file that holds it.
    if (const std::string_view field = firstPortValueOutOfRange(port); !field.empty()) {
        // Only the constituent zone comes from the constants file; any other bad field is blamed
        // on the port's own file.
        const QString& path = field == "ConstituentZone" ? constantsPath : ownPath;
        return failed<LoadedPort>(ErrorCode::BadValue, QFileInfo(path).fileName().toStdString());
    }
    if (!firstConstituentValueOutOfRange(port.constituents).empty()) {
        return failed<LoadedPort>(ErrorCode::BadValue,
                                  QFileInfo(constantsPath).fileName().toStdString());
    }
    // Built only after both checks pass, so tenTableFromSet sees validated constituents.
    port.tenTable = tenTableFromSet(port.constituents);
    // Converts the observer position to radians; a latitude of 45 gives about 0.785.
    loaded.observerLatitude = radians(port.latitude);
    loaded.observerLongitude = radians(port.longitude);
    return loaded;
}

// Validates port, encodes its record and its list entry, and appends both to the files held by
// change. Every check on the port itself runs before change is touched.
Status stagePortRecords(FileSetChange& change, const QString& portsFolder, PortRecordKind kind,
                        const PortData& port, const KeptPortSettings* kept) {
    if (!isKnownPortRecordKind(kind)) {
        return Status::failure(ErrorCode::BadValue, std::to_string(static_cast<int>(kind)));
    }
    const PortDatabaseId database = DatabaseIndexFromName(port.databaseName);
    if (database == PortDatabaseId::Unknown) {
        return Status::failure(ErrorCode::UnknownDatabase, port.databaseName);
    }
    const std::string dbName(databaseName(database));
    const std::string name(trimBlanks(port.name));
    if (name.empty()) {
        return Status::failure(ErrorCode::BadValue, "PortName");
    }
    const bool isMain = kind == PortRecordKind::Main;
    // What the reader would refuse is never written.
    PortData written = port;
    // The display zone written is the kept one when settings are kept, otherwise the standard
    // zone; validation checks this value, not port.displayZone.
    written.displayZone = kept != nullptr ? kept->displayZone : port.standardZone;
    if (const std::string_view field = firstRecordValueOutOfRange(kind, written); !field.empty()) {
        return Status::failure(ErrorCode::BadValue, std::string(field));
    }
    // A main port refers to itself. A subordinate port needs a non-blank reference name and a
    // known reference database.
    std::string referenceName = name;
    std::string referenceDbName = dbName;
    if (!isMain) {
        referenceName = std::string(trimBlanks(port.referenceName));
        if (referenceName.empty()) {
            return Status::failure(ErrorCode::BadValue, "ReferencePortName");
        }
        const PortDatabaseId referenceDatabase = DatabaseIndexFromName(port.referenceDatabaseName);
        if (referenceDatabase == PortDatabaseId::Unknown) {
            return Status::failure(ErrorCode::UnknownDatabase, port.referenceDatabaseName);
        }
        // The table's spelling is written, without any padding the input name carried.
        referenceDbName = std::string(databaseName(referenceDatabase));
    }

    // Starts as a success holding an empty string; each branch replaces it with the encoder's
    // result, which may be a failure.
    Outcome<std::string> recordBytes = std::string();
    if (isMain) {
        MainPortRecord record;
        record.databaseName = dbName;
        record.constituentZone = port.constituentZone;
        record.displayZone = written.displayZone;
        record.standardZone = port.standardZone;
        record.constituents = port.constituents;
        record.portName = name;
        record.longitude = port.longitude;
        record.latitude = port.latitude;
        record.reliability = port.reliability;
        recordBytes = encodeMainPortRecord(record);
    } else {
        SubordinatePortRecord record;
        record.longitude = port.longitude;
        record.latitude = port.latitude;
        record.referencePortName = referenceName;
        record.standardZone = port.standardZone;
        record.displayZone = written.displayZone;
        record.databaseName = dbName;
        record.referenceDatabaseName = referenceDbName;
        record.portName = name;
        record.foreign = port.foreign;
        record.french = port.french;
        recordBytes = kind == PortRecordKind::ForeignSubordinate ? encodeForeignRecord(record)
                                                                 : encodeFrenchRecord(record);
    }
    if (!recordBytes) {
        return Status::failureOf(recordBytes);
    }

    PortListRecord listRecord;
    listRecord.portName = name;
    listRecord.latitude = port.latitude;
    listRecord.longitude = port.longitude;
    listRecord.databaseName = dbName;
    listRecord.recordKind = static_cast<std::int16_t>(kind);
    listRecord.reserved = 0;
    listRecord.referencePortName = referenceName;
    // Without kept settings the new list entry gets sill height 0 and result style 1.
    listRecord.sillHeight = kept != nullptr ? kept->sillHeight : 0.0f;
    listRecord.sillResultStyle = kept != nullptr ? kept->sillResultStyle : 1.0f;
    listRecord.referenceDatabaseName = referenceDbName;
    listRecord.reliability = port.reliability;
    auto listBytes = encodePortListRecord(listRecord);
    if (!listBytes) {
        return Status::failureOf(listBytes);
    }

    const QString recordPath = portRecordPath(portsFolder, kind, database);
    const QString listPath = portListPath(portsFolder);
    auto records = change.records(recordPath, portRecordSize(kind));
    if (!records) {
        return Status::failureOf(records);
    }
    auto list = change.records(listPath, PortListLayout::kSize);
    if (!list) {
        return Status::failureOf(list);
    }
    // Full when either file already holds kMaxRecords, checked before anything is appended.
    if ((*records)->records.size() >= static_cast<std::size_t>(kMaxRecords) ||
        (*list)->records.size() >= static_cast<std::size_t>(kMaxRecords)) {
        return Status::failure(ErrorCode::ListFull, name);
    }

    // The new record goes right after the last whole record of each file, over a partial tail.
    (*records)->tail.clear();
    (*records)->records.push_back(std::move(recordBytes).value());
    // The files are only staged here, the record file in stage First and the list in stage Second;
    // WritePortRecords writes them with commit.
    change.markChanged(recordPath, FileSetChange::Stage::First);
    (*list)->tail.clear();
    (*list)->records.push_back(std::move(listBytes).value());
    change.markChanged(listPath, FileSetChange::Stage::Second);
    return success();
}

Status WritePortRecords(const QString& portsFolder, PortRecordKind kind, const PortData& port,
                        const FileReplacer& replace) {
    FileSetChange change;
    if (Status staged = stagePortRecords(change, portsFolder, kind, port); !staged) {
        return staged;
    }
    // Creates the folder first so that the first port of a new folder can be written.
    QDir().mkpath(portsFolder);
    return change.commit(replace, portsFolder);
}

Outcome<DeletionReport> stagePortDeletion(FileSetChange& change, const QString& portsFolder,
                                          const PortListEntry& entry,
                                          FileSetChange::Stage recordStage) {
    if (entry.database == PortDatabaseId::Unknown) {
        return failed<DeletionReport>(ErrorCode::UnknownDatabase, entry.databaseName);
    }
    if (!isKnownPortRecordKind(entry.kind)) {
        return failed<DeletionReport>(ErrorCode::BadValue,
                                      std::to_string(static_cast<int>(entry.kind)));
    }
    // Matches trimmed names, so a padded record of the same name also goes, and every duplicate is
    // removed, not just the first.
    const std::string_view name = trimBlanks(entry.name);
    const QString recordPath = portRecordPath(portsFolder, entry.kind, entry.database);
    const QString listPath = portListPath(portsFolder);

    auto records = change.records(recordPath, portRecordSize(entry.kind));
    if (!records) {
        return failed<DeletionReport>(records.error(), records.detail());
    }
    auto list = change.records(listPath, PortListLayout::kSize);
    if (!list) {
        return failed<DeletionReport>(list.error(), list.detail());
    }

    DeletionReport report;
    std::vector<std::string> keptRecords;
    for (std::string& record : (*records)->records) {
        if (trimBlanks(portNameOfRecord(entry.kind, record)) == name) {
            ++report.recordsRemoved;
        } else {
            keptRecords.push_back(std::move(record));
        }
    }
    (*records)->records = std::move(keptRecords);
    std::vector<std::string> keptList;
    for (std::string& bytes : (*list)->records) {
        const PortListRecord record = decodePortListRecord(bytes);
        // A list entry goes only when both its name and database match; its kind is not compared.
        if (trimBlanks(record.portName) == name &&
            DatabaseIndexFromName(record.databaseName) == entry.database) {
            ++report.listEntriesRemoved;
        } else {
            keptList.push_back(std::move(bytes));
        }
    }
    (*list)->records = std::move(keptList);
    report.listCount = static_cast<int>((*list)->records.size());

    // Files are marked only when something was removed, so a deletion that finds nothing stages no
    // change. recordStage lets a caller put the record file in another stage.
    if (report.recordsRemoved > 0) {
        change.markChanged(recordPath, recordStage);
    }
    if (report.listEntriesRemoved > 0) {
        change.markChanged(listPath, FileSetChange::Stage::Second);
    }
    return report;
}

Outcome<DeletionReport> DeletePort(const QString& portsFolder, const PortListEntry& entry,
                                   const FileReplacer& replace) {
    FileSetChange change;
    auto report = stagePortDeletion(change, portsFolder, entry, FileSetChange::Stage::First);
    if (!report) {
        return report;
    }
    if (Status written = change.commit(replace, portsFolder); !written) {
        return Outcome<DeletionReport>::failureOf(written);
    }
    // The counts may be zero when neither file held the port; that is not a failure.
    return report;
}

Status WritePortDisplayZone(const QString& portsFolder, const PortListEntry& entry,
                            float displayZone, const FileReplacer& replace) {
    if (entry.database == PortDatabaseId::Unknown) {
        return Status::failure(ErrorCode::UnknownDatabase, entry.databaseName);
    }
    if (!isKnownPortRecordKind(entry.kind)) {
        return Status::failure(ErrorCode::BadValue, std::to_string(static_cast<int>(entry.kind)));
    }
    const QString path = portRecordPath(portsFolder, entry.kind, entry.database);
    // Reads the whole file so it can be rewritten with only one field changed.
    auto content = readRecordFile(path, portRecordSize(entry.kind), kMaxRecords);
    if (!content) {
        return Status::failureOf(content);
    }
    // A missing file comes back as a successful read with existed false, and is refused here.
    if (!content->existed) {
        return Status::failure(ErrorCode::FileMissing, path.toStdString());
    }
    for (std::string& bytes : content->records) {
        // Only the first record whose name equals entry.name exactly is patched; later duplicates
        // are left as they are.
        if (portNameOfRecord(entry.kind, bytes) != entry.name) {
            continue;
        }
        // Only the display-zone field is set, through the layout of the entry's kind; the record's
        // other bytes stay as read.
        if (entry.kind == PortRecordKind::Main) {
            auto record = Record<MainPortLayout>::fromBytes(bytes);
            record->setF32(MainPortLayout::Field::DisplayZone, displayZone);
            bytes = record->bytes();
        } else if (entry.kind == PortRecordKind::ForeignSubordinate) {
            auto record = Record<ForeignSubordinateLayout>::fromBytes(bytes);
            record->setF32(ForeignSubordinateLayout::Field::DisplayZone, displayZone);
            bytes = record->bytes();
        } else {
            auto record = Record<FrenchSubordinateLayout>::fromBytes(bytes);
            record->setF32(FrenchSubordinateLayout::Field::DisplayZone, displayZone);
            bytes = record->bytes();
        }
        // Rebuilds the file from every record plus the untouched partial tail and hands it whole
        // to replace.
        return replace(path, joinRecords(content->records, content->tail));
    }
    // Not found: FileDamaged if the file ends in a partial record, otherwise RecordNotFound.
    return Status::failure(
        content->tail.empty() ? ErrorCode::RecordNotFound : ErrorCode::FileDamaged, entry.name);
}

Status WriteSillSettings(const QString& portsFolder, int listIndex, const PortKey& port,
                         float sillHeight, float sillResultStyle, const FileReplacer& replace) {
    const QString path = portListPath(portsFolder);
    auto content = readRecordFile(path, PortListLayout::kSize, kMaxRecords);
    if (!content) {
        return Status::failureOf(content);
    }
    // listIndex is 1-based and must fall within the whole records.
    if (listIndex < 1 || static_cast<std::size_t>(listIndex) > content->records.size()) {
        return Status::failure(ErrorCode::RecordNotFound, port.name);
    }
    std::string& bytes = content->records[static_cast<std::size_t>(listIndex - 1)];
    auto record = Record<PortListLayout>::fromBytes(bytes);
    // The record at that position must still carry this port's exact name and database, so another
    // port now in that place is not overwritten.
    if (record->text(PortListLayout::Field::PortName) != port.name ||
        DatabaseIndexFromName(record->text(PortListLayout::Field::DatabaseName)) != port.database) {
        return Status::failure(ErrorCode::RecordNotFound, port.name);
    }
    // Only the two sill fields change; the rest of the record keeps its bytes.
    record->setF32(PortListLayout::Field::SillHeight, sillHeight);
    record->setF32(PortListLayout::Field::SillResultStyle, sillResultStyle);
    bytes = record->bytes();
    return replace(path, joinRecords(content->records, content->tail));
}

// Adds to the list each port in the own database's three record files that the list does not yet
// name, and returns how many were added.
Outcome<int> RelistOwnDatabasePorts(const QString& portsFolder, const FileReplacer& replace) {
    const QString listPath = portListPath(portsFolder);
    auto list = readRecordFile(listPath, PortListLayout::kSize, kMaxRecords);
    if (!list) {
        return failed<int>(list.error(), list.detail());
    }
    const std::string own(databaseName(PortDatabaseId::Own));
    // Holds trimmed names, so a record whose name is already listed for the own database is
    // skipped whatever its kind.
    std::vector<std::string> listed; // names of the own database's ports in the list
    for (const std::string& bytes : list->records) {
        const PortListRecord record = decodePortListRecord(bytes);
        if (trimBlanks(record.databaseName) == own) {
            listed.emplace_back(trimBlanks(record.portName));
        }
    }
    int added = 0;
    // Main records are visited first, so when two files hold the same name, the main record is the
    // one listed.
    for (const PortRecordKind kind : {PortRecordKind::Main, PortRecordKind::ForeignSubordinate,
                                      PortRecordKind::FrenchSubordinate}) {
        auto records = readRecordFile(portRecordPath(portsFolder, kind, PortDatabaseId::Own),
                                      portRecordSize(kind), kMaxRecords);
        if (!records) {
            return failed<int>(records.error(), records.detail());
        }
        for (const std::string& bytes : records->records) {
            // A subordinate entry is given no reliability, sill height or sill style here.
            PortListRecord entry;
            entry.databaseName = own;
            entry.recordKind = static_cast<std::int16_t>(kind);
            if (kind == PortRecordKind::Main) {
                const MainPortRecord port = decodeMainPortRecord(bytes);
                entry.portName = std::string(trimBlanks(port.portName));
                entry.latitude = port.latitude;
                entry.longitude = port.longitude;
                entry.referencePortName = entry.portName;
                entry.referenceDatabaseName = own;
                entry.reliability = port.reliability;
            } else {
                const SubordinatePortRecord port = kind == PortRecordKind::ForeignSubordinate
                                                       ? decodeForeignRecord(bytes)
                                                       : decodeFrenchRecord(bytes);
                entry.portName = std::string(trimBlanks(port.portName));
                entry.latitude = port.latitude;
                entry.longitude = port.longitude;
                entry.referencePortName = std::string(trimBlanks(port.referencePortName));
                entry.referenceDatabaseName = std::string(trimBlanks(port.referenceDatabaseName));
            }
            // Skips blank names and names already listed. Each added name joins listed, so a name
            // repeated across the files is listed only once.
            if (entry.portName.empty() ||
                std::find(listed.begin(), listed.end(), entry.portName) != listed.end()) {
                continue;
            }
            auto encoded = encodePortListRecord(entry);
            if (!encoded || list->records.size() >= static_cast<std::size_t>(kMaxRecords)) {
                continue; // a record that cannot be listed stays in its file, unlisted
            }
            list->records.push_back(std::move(encoded).value());
            listed.push_back(entry.portName);
            ++added;
        }
    }
    // The list file is rewritten only when at least one entry was added.
    if (added > 0) {
        if (Status written = replace(listPath, joinRecords(list->records, list->tail)); !written) {
            return Outcome<int>::failureOf(written);
        }
    }
    return added;
}

} // namespace zephrune
