#include "data/port_directory.h"

#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "data/file_set_change.h"
#include "data/port_database.h"
#include "data/port_records.h"
#include "data/record_codec.h"
#include "engine/win1252.h"

namespace zephrune {

namespace {

constexpr int kMaxRecords = 32767; // port indexes are 16-bit
constexpr std::string_view kForbidden = "\\/:*?\"<>|";

using ListField = PortListLayout::Field;
using MainField = MainPortLayout::Field;
using SubField = ForeignSubordinateLayout::Field; // French records share bytes 0 to 253

const FieldSpec& listSpec(ListField field) {
    return Record<PortListLayout>::spec(field);
}
const FieldSpec& subSpec(SubField field) {
    return Record<ForeignSubordinateLayout>::spec(field);
}
const FieldSpec& nameSpec(PortRecordKind kind) {
    return kind == PortRecordKind::Main ? Record<MainPortLayout>::spec(MainField::PortName)
                                        : subSpec(SubField::PortName);
}

// The three databases of the set, in file order, and the kind and database of set file `index`.
constexpr std::array<PortDatabaseId, 3> kSetDatabases = {
    PortDatabaseId::Own, PortDatabaseId::BuiltIn, PortDatabaseId::Wxtide32};
PortRecordKind kindOfFile(int index) {
    return static_cast<PortRecordKind>(index / 3 + 1);
}
PortDatabaseId databaseOfFile(int index) {
    return kSetDatabases[static_cast<std::size_t>(index % 3)];
}
int recordSizeOfFile(int index) {
    return index == kPortDirectoryListFile ? PortListLayout::kSize
                                           : portRecordSize(kindOfFile(index));
}

// A text field as stored (Windows-1252 bytes), without its blanks at both ends and the zero bytes
// of an unwritten field. Names are compared this way: exactly, whatever their encoding.
std::string_view storedText(std::string_view record, const FieldSpec& field) {
    std::string_view text = record.substr(static_cast<std::size_t>(field.offset),
                                          static_cast<std::size_t>(field.width));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) {
        text.remove_suffix(1);
    }
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return text;
}

// Replaces each forbidden character of a stored text field by a comma, in place. The forbidden
// characters are ASCII, the same byte in Windows-1252, so no other byte changes.
void repairStoredText(std::string& record, const FieldSpec& field) {
    for (int i = field.offset; i < field.offset + field.width; ++i) {
        char& c = record[static_cast<std::size_t>(i)];
        if (kForbidden.find(c) != std::string_view::npos) {
            c = ',';
        }
    }
}

PortDatabaseId storedDatabase(std::string_view record, const FieldSpec& field) {
    return DatabaseIndexFromName(codec::readText(record, field));
}

PortRecordKind storedKind(std::string_view record) {
    return static_cast<PortRecordKind>(
        codec::readInteger(record, listSpec(ListField::RecordKind), 0));
}

std::vector<std::string> splitRecords(const QByteArray& bytes, int size) {
    std::vector<std::string> records;
    const qsizetype whole = bytes.size() / size;
    records.reserve(static_cast<std::size_t>(whole));
    for (qsizetype i = 0; i < whole; ++i) {
        records.emplace_back(bytes.constData() + i * size, static_cast<std::size_t>(size));
    }
    return records;
}

DirectoryProblem problem(DirectoryFault fault, int file, std::string_view storedName = {}) {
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
            ++counts[std::string(storedText(record, nameSpec(kind)))];
        }
    }
    int of(int table, const std::string& name) const {
        const auto& counts = m_tables[static_cast<std::size_t>(table)];
        const auto found = counts.find(name);
        return found == counts.end() ? 0 : found->second;
    }

private:
    std::array<std::unordered_map<std::string, int>, 12> m_tables;
};

// The table of NameCounts for a kind and database (1-3: the set's files, 4: the live ones).
int tableOf(PortRecordKind kind, PortDatabaseId database) {
    const int kindIndex = static_cast<int>(kind) - 1;
    if (database == PortDatabaseId::Fourth) {
        return kPortDirectoryFileCount - 1 + kindIndex;
    }
    for (int i = 0; i < 3; ++i) {
        if (kSetDatabases[static_cast<std::size_t>(i)] == database) {
            return kindIndex * 3 + i;
        }
    }
    assert(false && "unknown database");
    return 0;
}

// The set file (0-8), or kPortDirectoryFileCount for a file of the fourth database.
int fileOfTable(int table) {
    return table < kPortDirectoryListFile ? table : kPortDirectoryFileCount;
}

bool moveByRename(const QString& from, const QString& to) {
    return QFile::rename(from, to);
}

} // namespace

const std::array<QString, kPortDirectoryFileCount>& portDirectoryFileNames() {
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
        const QFileInfo info(path);
        if (info.exists() && info.isFile() &&
            info.size() > static_cast<qint64>(kMaxRecords) * recordSizeOfFile(i)) {
            return Outcome<PortDirectorySet>::failure(ErrorCode::FileDamaged, path.toStdString());
        }
        auto bytes = readWholeFile(path);
        if (!bytes) {
            return Outcome<PortDirectorySet>::failure(bytes.error(), bytes.detail());
        }
        set.files[static_cast<std::size_t>(i)] = std::move(bytes).value();
    }
    return set;
}

bool isSameOrInsideFolder(const QString& folder, const QString& container) {
    const auto absolute = [](const QString& path) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    const QString inner = absolute(folder);
    const QString outer = absolute(container);
    if (outer == QStringLiteral("/")) {
        return true;
    }
    return inner == outer || inner.startsWith(outer + QLatin1Char('/'));
}

bool ImportFolderCheck::complete() const {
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
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (int i = 0; i < kPortDirectoryFileCount; ++i) {
            check.found[static_cast<std::size_t>(i)] = files.contains(
                portDirectoryFileNames()[static_cast<std::size_t>(i)], Qt::CaseSensitive);
        }
    }
    check.dataFolder = !folder.isEmpty() && isSameOrInsideFolder(folder, dataFolder);
    return check;
}

bool hasForbiddenNameCharacter(std::string_view name) {
    return name.find_first_of(kForbidden) != std::string_view::npos;
}

std::string repairPortName(std::string_view name) {
    std::string repaired(name);
    for (char& c : repaired) {
        if (kForbidden.find(c) != std::string_view::npos) {
            c = ',';
        }
    }
    return repaired;
}

FolderNameFault checkNewFolderName(const QString& trimmedName) {
    for (const QChar c : trimmedName) {
        if (c.unicode() < 128 &&
            kForbidden.find(static_cast<char>(c.unicode())) != std::string_view::npos) {
            return FolderNameFault::ForbiddenCharacter;
        }
    }
    if (trimmedName.isEmpty()) {
        return FolderNameFault::Empty;
    }
    if (trimmedName.size() > 25) {
        return FolderNameFault::TooLong;
    }
    return FolderNameFault::None;
}

Outcome<LiveFourthDatabase> readLiveFourthDatabase(const QString& portsFolder) {
    LiveFourthDatabase live;
    const auto read = [](const QString& path, QByteArray& into) -> Status {
        auto bytes = readWholeFile(path);
        if (bytes) {
            into = std::move(bytes).value();
        } else if (bytes.error() != ErrorCode::FileMissing) {
            return Status::failure(bytes.error(), bytes.detail());
        }
        return success();
    };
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

PreparedImport prepareImport(const PortDirectorySet& incoming, const LiveFourthDatabase& live) {
    PreparedImport result;
    const auto refuse = [&result](DirectoryProblem found) {
        result.problem = std::move(found);
        result.repairs.clear();
        return result;
    };

    // Whole records only, and no more than a port index reaches.
    std::array<std::vector<std::string>, kPortDirectoryListFile> files;
    for (int i = 0; i < kPortDirectoryFileCount; ++i) {
        const QByteArray& bytes = incoming.files[static_cast<std::size_t>(i)];
        if (bytes.size() % recordSizeOfFile(i) != 0) {
            return refuse(problem(DirectoryFault::PartialRecord, i));
        }
        if (bytes.size() / recordSizeOfFile(i) > kMaxRecords) {
            return refuse(problem(DirectoryFault::TooManyRecords, i));
        }
    }
    for (int i = 0; i < kPortDirectoryListFile; ++i) {
        files[static_cast<std::size_t>(i)] =
            splitRecords(incoming.files[static_cast<std::size_t>(i)], recordSizeOfFile(i));
    }
    const std::vector<std::string> imported =
        splitRecords(incoming.files[kPortDirectoryListFile], PortListLayout::kSize);

    // Known databases and kinds.
    for (const std::string& record : imported) {
        const std::string_view name = storedText(record, listSpec(ListField::PortName));
        if (storedDatabase(record, listSpec(ListField::DatabaseName)) == PortDatabaseId::Unknown ||
            storedDatabase(record, listSpec(ListField::ReferenceDatabaseName)) ==
                PortDatabaseId::Unknown) {
            return refuse(problem(DirectoryFault::UnknownDatabase, kPortDirectoryListFile, name));
        }
        if (!isKnownPortRecordKind(storedKind(record))) {
            return refuse(problem(DirectoryFault::UnknownKind, kPortDirectoryListFile, name));
        }
    }

    // The fourth database stays as it lives here: its entries follow its live record files.
    NameCounts counts;
    std::array<std::vector<std::string>, 3> fourth;
    for (int k = 0; k < 3; ++k) {
        const auto kind = static_cast<PortRecordKind>(k + 1);
        fourth[static_cast<std::size_t>(k)] =
            splitRecords(live.records[static_cast<std::size_t>(k)], portRecordSize(kind));
        counts.count(tableOf(kind, PortDatabaseId::Fourth), fourth[static_cast<std::size_t>(k)],
                     kind);
    }
    const auto fourthHolds = [&counts](const std::string& record) {
        const std::string name(storedText(record, listSpec(ListField::PortName)));
        return counts.of(tableOf(storedKind(record), PortDatabaseId::Fourth), name) > 0;
    };
    std::vector<std::string> list;
    list.reserve(imported.size());
    std::set<std::string> fourthListed;
    for (const std::string& record : imported) {
        if (storedDatabase(record, listSpec(ListField::DatabaseName)) == PortDatabaseId::Fourth) {
            if (!fourthHolds(record)) {
                ++result.droppedFourthEntries;
                continue;
            }
            fourthListed.emplace(storedText(record, listSpec(ListField::PortName)));
        }
        list.push_back(record);
    }
    for (const std::string& record : splitRecords(live.list, PortListLayout::kSize)) {
        if (storedDatabase(record, listSpec(ListField::DatabaseName)) != PortDatabaseId::Fourth ||
            storedDatabase(record, listSpec(ListField::ReferenceDatabaseName)) ==
                PortDatabaseId::Unknown ||
            !isKnownPortRecordKind(storedKind(record)) || !fourthHolds(record)) {
            continue;
        }
        if (fourthListed.emplace(storedText(record, listSpec(ListField::PortName))).second) {
            if (list.size() >= static_cast<std::size_t>(kMaxRecords)) {
                return refuse(problem(DirectoryFault::TooManyRecords, kPortDirectoryListFile));
            }
            list.push_back(record);
            ++result.carriedFourthEntries;
        }
    }

    // Names with a forbidden character, repaired wherever they are named in the set.
    std::map<PortKeyBytes, std::string> renamed;
    for (const std::string& record : list) {
        const PortDatabaseId database = storedDatabase(record, listSpec(ListField::DatabaseName));
        const std::string_view name = storedText(record, listSpec(ListField::PortName));
        if (database == PortDatabaseId::Fourth || !hasForbiddenNameCharacter(name)) {
            continue;
        }
        const std::string repaired = repairPortName(name);
        if (renamed.emplace(PortKeyBytes{database, std::string(name)}, repaired).second) {
            result.repairs.push_back({win1252ToUtf8(name), win1252ToUtf8(repaired), database});
        }
    }
    const auto isRenamed = [&renamed](PortDatabaseId database, std::string_view name) {
        return renamed.count(PortKeyBytes{database, std::string(name)}) > 0;
    };
    if (!renamed.empty()) {
        for (std::string& record : list) {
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
            for (std::string& record : files[static_cast<std::size_t>(i)]) {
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
    }
    std::set<PortKeyBytes> repairedNames;
    for (const auto& [key, repaired] : renamed) {
        repairedNames.emplace(key.first, repaired);
    }

    // The final list: unique names per database, one record each, references that resolve.
    for (int i = 0; i < kPortDirectoryListFile; ++i) {
        counts.count(i, files[static_cast<std::size_t>(i)], kindOfFile(i));
    }
    const auto duplicate = [&repairedNames](const PortKeyBytes& key, int file) {
        return problem(repairedNames.count(key) > 0 ? DirectoryFault::DuplicateAfterRepair
                                                    : DirectoryFault::DuplicateName,
                       file, key.second);
    };
    const auto mainExists = [&counts](PortDatabaseId database, const std::string& name) {
        return database != PortDatabaseId::Unknown &&
               counts.of(tableOf(PortRecordKind::Main, database), name) > 0;
    };
    std::set<PortKeyBytes> listed;
    for (const std::string& record : list) {
        const PortDatabaseId database = storedDatabase(record, listSpec(ListField::DatabaseName));
        const PortRecordKind kind = storedKind(record);
        PortKeyBytes key{database, std::string(storedText(record, listSpec(ListField::PortName)))};
        if (!listed.insert(key).second) {
            return refuse(duplicate(key, kPortDirectoryListFile));
        }
        const int table = tableOf(kind, database);
        const int held = counts.of(table, key.second);
        if (held == 0) {
            return refuse(problem(DirectoryFault::MissingRecord, fileOfTable(table), key.second));
        }
        if (held > 1) {
            return refuse(duplicate(key, fileOfTable(table)));
        }
        if (kind == PortRecordKind::Main) {
            continue;
        }
        if (!mainExists(storedDatabase(record, listSpec(ListField::ReferenceDatabaseName)),
                        std::string(storedText(record, listSpec(ListField::ReferencePortName))))) {
            return refuse(
                problem(DirectoryFault::DanglingReference, kPortDirectoryListFile, key.second));
        }
        const std::vector<std::string>& own =
            database == PortDatabaseId::Fourth
                ? fourth[static_cast<std::size_t>(static_cast<int>(kind) - 1)]
                : files[static_cast<std::size_t>(table)];
        for (const std::string& port : own) {
            if (storedText(port, nameSpec(kind)) != key.second) {
                continue;
            }
            if (!mainExists(storedDatabase(port, subSpec(SubField::ReferenceDatabaseName)),
                            std::string(storedText(port, subSpec(SubField::ReferencePortName))))) {
                return refuse(
                    problem(DirectoryFault::DanglingReference, fileOfTable(table), key.second));
            }
            break;
        }
    }

    for (int i = 0; i < kPortDirectoryListFile; ++i) {
        result.set.files[static_cast<std::size_t>(i)] =
            joinRecords(files[static_cast<std::size_t>(i)]);
    }
    result.set.files[kPortDirectoryListFile] = joinRecords(list);
    return result;
}

Status installPortDirectory(const QString& portsFolder, const PortDirectorySet& set,
                            const FileReplacer& replace) {
    QDir().mkpath(portsFolder);
    FileSetChange change;
    for (int i = 0; i < kPortDirectoryFileCount; ++i) {
        const QString path =
            portsFolder + QLatin1Char('/') + portDirectoryFileNames()[static_cast<std::size_t>(i)];
        const int size = recordSizeOfFile(i);
        auto staged = change.records(path, size);
        if (!staged) {
            return Status::failure(staged.error(), staged.detail());
        }
        const QByteArray& bytes = set.files[static_cast<std::size_t>(i)];
        RecordFileContent& content = **staged;
        content.existed = true;
        content.records = splitRecords(bytes, size);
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
    ImportResult result;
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
    auto live = readLiveFourthDatabase(portsFolder);
    if (!live) {
        result.stage = ImportStage::Unreadable;
        result.status = Status::failure(live.error(), live.detail());
        return result;
    }
    PreparedImport prepared = prepareImport(*incoming, *live);
    result.problem = prepared.problem;
    result.repairs = prepared.repairs;
    result.droppedFourthEntries = prepared.droppedFourthEntries;
    result.carriedFourthEntries = prepared.carriedFourthEntries;
    if (!prepared.ok()) {
        result.stage = ImportStage::Refused;
        return result;
    }
    if (!prepared.repairs.empty() && !(approve && approve(prepared.repairs))) {
        result.stage = ImportStage::Abandoned;
        return result;
    }
    result.status = installPortDirectory(portsFolder, prepared.set, replace);
    result.stage = result.status ? ImportStage::Installed : ImportStage::NotInstalled;
    return result;
}

const FileMover& renamingFileMover() {
    static const FileMover mover = &moveByRename;
    return mover;
}

Status exportPortDirectory(const QString& portsFolder, const QString& dataFolder,
                           const QString& target, const FileReplacer& replace,
                           const FileMover& move) {
    if (isSameOrInsideFolder(target, dataFolder)) {
        return Status::failure(ErrorCode::BadValue, "data folder");
    }
    if (!QFileInfo(target).isDir()) {
        return Status::failure(ErrorCode::FileMissing, target.toStdString());
    }
    const auto& names = portDirectoryFileNames();
    std::array<QByteArray, kPortDirectoryFileCount> contents;
    for (int i = 0; i < kPortDirectoryFileCount; ++i) {
        auto bytes =
            readWholeFile(portsFolder + QLatin1Char('/') + names[static_cast<std::size_t>(i)]);
        if (bytes) {
            contents[static_cast<std::size_t>(i)] = std::move(bytes).value();
        } else if (bytes.error() != ErrorCode::FileMissing) {
            return Status::failure(bytes.error(), bytes.detail());
        }
    }

    // The whole set first goes into a temporary folder beside its final place.
    QTemporaryDir staging(target + QStringLiteral("/.zephrune-export-XXXXXX"));
    const QString aside = staging.path() + QStringLiteral("/previous");
    if (!staging.isValid() || !QDir().mkpath(aside)) {
        return Status::failure(ErrorCode::FileUnwritable, target.toStdString());
    }
    for (int i = 0; i < kPortDirectoryFileCount; ++i) {
        const QString path = staging.path() + QLatin1Char('/') + names[static_cast<std::size_t>(i)];
        if (Status written = replace(path, contents[static_cast<std::size_t>(i)]); !written) {
            return written;
        }
    }

    // Then into place, the files of an older export moved aside until every one is in.
    std::vector<QString> movedIn;
    std::vector<QString> movedAside;
    const auto undo = [&](Status failure) {
        for (const QString& name : movedIn) {
            QFile::remove(target + QLatin1Char('/') + name);
        }
        for (const QString& name : movedAside) {
            if (!QFile::rename(aside + QLatin1Char('/') + name, target + QLatin1Char('/') + name)) {
                failure = Status::failure(ErrorCode::RollbackFailed,
                                          (target + QLatin1Char('/') + name).toStdString());
            }
        }
        return failure;
    };
    for (const QString& name : names) {
        const QString destination = target + QLatin1Char('/') + name;
        const QFileInfo existing(destination);
        if (existing.exists() || existing.isSymLink()) {
            if (!move(destination, aside + QLatin1Char('/') + name)) {
                return undo(Status::failure(ErrorCode::FileUnwritable, destination.toStdString()));
            }
            movedAside.push_back(name);
        }
        if (!move(staging.path() + QLatin1Char('/') + name, destination)) {
            return undo(Status::failure(ErrorCode::FileUnwritable, destination.toStdString()));
        }
        movedIn.push_back(name);
    }
    return success();
}

} // namespace zephrune
