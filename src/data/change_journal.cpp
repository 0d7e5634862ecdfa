#include "data/change_journal.h"

#include "data/save_file.h"
#include "files/end_gate.h"

#include <algorithm>
#include <map>
#include <set>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zephrune {

namespace {

constexpr char kJournalHeader[] = "zephrune-change 1";
constexpr qint64 kMaxJournalBytes = 64 * 1024;

struct JournalEntry {
    QString target; // absolute
    QString staged; // absolute
    QString copy;   // absolute: the temporary copy that writes of the target make (SaveFile);
                    // empty in a journal of an earlier version, which named none
    qint64 size = -1;
    QByteArray digest; // hex SHA-256 of the new contents; empty while preparing
};

struct Journal {
    bool committed = false;
    ChangeScope scope = ChangeScope::Live;
    std::vector<FolderMove> moves; // absolute
    QStringList dropped;           // absolute
    std::vector<JournalEntry> entries;
};

// The most lines a journal may hold besides its header, state, scope and check.
constexpr int kMaxJournalLines = kMaxJournalFiles + 2 * kMaxJournalMoves;

QByteArray journalDigestOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray encodePath(const QDir& base, const QString& path) {
    return QUrl::toPercentEncoding(base.relativeFilePath(path));
}

QString decodePath(const QDir& base, const QByteArray& text) {
    return QDir::cleanPath(base.absoluteFilePath(QUrl::fromPercentEncoding(text)));
}

QByteArray encodeJournal(const QString& journalFolder, const Journal& journal) {
    const QDir base(journalFolder);
    QByteArray text = QByteArray(kJournalHeader) + '\n';
    text += journal.committed ? "state commit\n" : "state prepare\n";
    if (journal.scope == ChangeScope::Copy) {
        text += "scope copy\n";
    }
    for (const FolderMove& move : journal.moves) {
        text += "move " + encodePath(base, move.from) + ' ' + encodePath(base, move.to) + '\n';
    }
    for (const QString& folder : journal.dropped) {
        text += "drop " + encodePath(base, folder) + '\n';
    }
    for (const JournalEntry& entry : journal.entries) {
        text += "file " + QByteArray::number(entry.size) + ' ' +
                (entry.digest.isEmpty() ? QByteArray("-") : entry.digest) + ' ' +
                encodePath(base, entry.target) + ' ' + encodePath(base, entry.staged);
        if (!entry.copy.isEmpty()) {
            text += ' ' + encodePath(base, entry.copy);
        }
        text += '\n';
    }
    text += "check " + journalDigestOf(text) + '\n';
    return text;
}

QString cleanJournalPath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isHiddenName(const QString& name) {
    return name.startsWith(QLatin1Char('.')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

// A folder directly inside the journal folder, with a name of its own.
bool isChildFolderName(const QString& journalFolder, const QString& folder) {
    const QFileInfo info(folder);
    const QString name = info.fileName();
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           QDir::cleanPath(info.absolutePath()) == cleanJournalPath(journalFolder);
}

bool isValidMove(const QString& journalFolder, const FolderMove& move) {
    const bool fromHidden = isHiddenName(QFileInfo(move.from).fileName());
    const bool toHidden = isHiddenName(QFileInfo(move.to).fileName());
    return isChildFolderName(journalFolder, move.from) &&
           isChildFolderName(journalFolder, move.to) && fromHidden != toHidden &&
           (fromHidden ? isHiddenChangeFolder(journalFolder, move.from)
                       : isHiddenChangeFolder(journalFolder, move.to));
}

// A dropped folder is the hidden end of a move that puts a folder aside.
bool isDroppable(const std::vector<FolderMove>& moves, const QString& folder) {
    return std::any_of(moves.begin(), moves.end(), [&folder](const FolderMove& move) {
        return move.to == folder && isHiddenName(QFileInfo(move.to).fileName());
    });
}

bool fromIsHidden(const FolderMove& move) {
    return isHiddenName(QFileInfo(move.from).fileName());
}

// Whether the move was made, read from its hidden end.
bool moveMade(const FolderMove& move) {
    return fromIsHidden(move) ? !QFileInfo::exists(move.from) : QFileInfo::exists(move.to);
}

bool renameFolder(const QString& from, const QString& to) {
    // rename(2) would replace an empty folder at `to`: refused, a move never takes a name in use.
    return !QFileInfo::exists(to) && QFileInfo(from).isDir() && !QFileInfo(from).isSymLink() &&
           std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Removes a hidden folder of the change, with everything in it; a link is removed, not followed.
bool removeChangeFolder(const QString& folder) {
    if (standsInPlaceOfAFolder(folder)) {
        return QFile::remove(folder);
    }
    return !QFileInfo::exists(folder) || QDir(folder).removeRecursively();
}

// The folders the change built: the hidden `from` of each move.
void removeBuiltFolders(const std::vector<FolderMove>& moves) {
    for (const FolderMove& move : moves) {
        if (fromIsHidden(move)) {
            removeChangeFolder(move.from);
        }
    }
}

// The journal of `bytes`, or nothing when any line is not as encodeJournal writes it.
std::optional<Journal> decodeJournal(const QString& journalFolder, const QByteArray& bytes) {
    const qsizetype checkAt = bytes.lastIndexOf("check ");
    if (checkAt < 0 ||
        bytes.mid(checkAt) != "check " + journalDigestOf(bytes.left(checkAt)) + '\n') {
        return std::nullopt;
    }
    const QList<QByteArray> lines = bytes.left(checkAt).split('\n');
    // The text ends with a line end, so the last piece is empty.
    if (lines.size() < 3 || lines.size() > kMaxJournalLines + 4 || lines[0] != kJournalHeader ||
        !lines.back().isEmpty()) {
        return std::nullopt;
    }
    Journal journal;
    if (lines[1] == "state commit") {
        journal.committed = true;
    } else if (lines[1] != "state prepare") {
        return std::nullopt;
    }
    qsizetype first = 2;
    if (lines[2] == "scope copy") {
        journal.scope = ChangeScope::Copy;
        first = 3;
    }
    if (lines.size() - first - 1 > kMaxJournalLines) {
        return std::nullopt;
    }
    const QDir base(journalFolder);
    for (qsizetype i = first; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        if (fields.size() == 3 && fields[0] == "move") {
            // Moves and drops come before the files, each folder a name of the journal folder;
            // only a change of the program's own files moves folders.
            if (journal.scope != ChangeScope::Live || !journal.entries.empty() ||
                !journal.dropped.isEmpty() ||
                static_cast<int>(journal.moves.size()) >= kMaxJournalMoves) {
                return std::nullopt;
            }
            FolderMove move{decodePath(base, fields[1]), decodePath(base, fields[2])};
            if (!isValidMove(journalFolder, move)) {
                return std::nullopt;
            }
            journal.moves.push_back(std::move(move));
            continue;
        }
        if (fields.size() == 2 && fields[0] == "drop") {
            const QString folder = decodePath(base, fields[1]);
            if (!journal.entries.empty() || !isDroppable(journal.moves, folder) ||
                journal.dropped.contains(folder)) {
                return std::nullopt;
            }
            journal.dropped << folder;
            continue;
        }
        if ((fields.size() != 5 && fields.size() != 6) || fields[0] != "file" ||
            static_cast<int>(journal.entries.size()) >= kMaxJournalFiles) {
            return std::nullopt;
        }
        JournalEntry entry;
        bool sizeOk = false;
        entry.size = fields[1].toLongLong(&sizeOk);
        if (!sizeOk || entry.size < -1) {
            return std::nullopt;
        }
        if (fields[2] != "-") {
            entry.digest = fields[2];
        }
        if (journal.committed && (entry.size < 0 || entry.digest.size() != 64)) {
            return std::nullopt;
        }
        entry.target = decodePath(base, fields[3]);
        entry.staged = decodePath(base, fields[4]);
        if (entry.staged != stagedCopyPath(entry.target)) {
            return std::nullopt; // a journal only ever removes or moves a file's staged copy
        }
        if (fields.size() == 6) {
            // ... and removes the temporary copy of a write of its target, a name of the
            // program's alone, beside that target and after its name: a copy named anywhere else
            // (another folder, another file's name) is no copy this change made.
            entry.copy = decodePath(base, fields[5]);
            if (!isTemporarySaveOf(entry.copy, entry.target)) {
                return std::nullopt;
            }
        }
        journal.entries.push_back(std::move(entry));
    }
    return journal;
}

// Whether the file at `path` holds the entry's new contents.
bool holdsNewContents(const QString& path, const JournalEntry& entry) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != entry.size) {
        return false;
    }
    auto bytes = readWholeFile(path, entry.size);
    return bytes && journalDigestOf(*bytes) == entry.digest;
}

bool renameOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void removeFile(const QString& path) {
    QFile::remove(path);
}

std::set<QString> foldersOf(const std::vector<JournalEntry>& entries) {
    std::set<QString> folders;
    for (const JournalEntry& entry : entries) {
        folders.insert(QFileInfo(entry.target).absolutePath());
    }
    return folders;
}

void syncFolders(const std::vector<JournalEntry>& entries) {
    for (const QString& folder : foldersOf(entries)) {
        syncFolder(folder);
    }
}

// Removes the temporary copy that a write of the entry's target left (a process stopped before its
// rename), by the name the journal gives it: a file of that name alone, never a link or a folder.
void removeTargetCopy(const JournalEntry& entry) {
    const QFileInfo copy(entry.copy);
    if (!entry.copy.isEmpty() && copy.isFile() && !copy.isSymLink()) {
        removeFile(entry.copy);
    }
}

void removeStagedCopies(const std::vector<JournalEntry>& entries) {
    std::set<QString> stagedNames;
    for (const JournalEntry& entry : entries) {
        removeFile(entry.staged);
        removeTargetCopy(entry);
        stagedNames.insert(QFileInfo(entry.staged).fileName());
    }
    // A staged copy whose write was stopped before its rename left its linked copy beside it.
    for (const QString& folder : foldersOf(entries)) {
        removeInterruptedSaves(
            folder, [&stagedNames](const QString& name) { return stagedNames.count(name) > 0; });
    }
    syncFolders(entries);
}

void closeJournal(const QString& journalFolder) {
    removeFile(changeJournalPath(journalFolder));
    syncFolder(journalFolder);
}

QStringList targetsOf(const std::vector<JournalEntry>& entries) {
    QStringList names;
    for (const JournalEntry& entry : entries) {
        names << entry.target;
    }
    return names;
}

// The journal at `journalPath` (the journal of `journalFolder`, or one of its later journals), or
// nothing when it cannot be read or fails its checks.
std::optional<Journal> readJournalFile(const QString& journalFolder, const QString& journalPath) {
    const QFileInfo info(journalPath);
    if (!info.isFile() || info.size() > kMaxJournalBytes) {
        return std::nullopt;
    }
    auto bytes = readWholeFile(journalPath, kMaxJournalBytes);
    return bytes ? decodeJournal(journalFolder, *bytes) : std::nullopt;
}

std::optional<Journal> readJournal(const QString& journalFolder) {
    return readJournalFile(journalFolder, changeJournalPath(journalFolder));
}

bool folderReachable(const QString& file) {
    return QFileInfo(QFileInfo(file).absolutePath()).isDir();
}

// Whether the folder of `file` can be entered and changed now: a folder that is gone (a removed
// disk, an unmounted share), that cannot be entered or that is read-only is not, for now.
bool folderWithinReach(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    return QFileInfo(folder).isDir() &&
           ::access(QFile::encodeName(folder).constData(), X_OK | W_OK) == 0;
}

// A journal of what a start could not reach: the files of interrupted changes of the program's
// own files (Live, no folders) whose folder was unreachable (a removed disk, an unmounted share),
// written in the journal's own format with the state of the change they come from. Each is
// resolved by a later start that reaches its folder: with "state prepare" (a change undone or
// given up) its staged and temporary copies are removed; with "state commit" its staged copy is
// moved into place first, when it holds the new contents and the target was not written since
// the copy was staged (a file the user wrote meanwhile stays, and the copy goes), then the same
// copies are removed. Nothing else of the folder is touched.
QString laterJournalPath(const QString& journalFolder, bool committed) {
    return journalFolder + (committed ? QStringLiteral("/.zephrune-later-complete")
                                      : QStringLiteral("/.zephrune-later-undo"));
}

// The entries of a later journal, or none when it is missing or fails its checks (a journal of
// the other state, or one that moves folders, is not one the program wrote there).
std::vector<JournalEntry> readLaterEntries(const QString& journalFolder, bool committed) {
    const std::optional<Journal> later =
        readJournalFile(journalFolder, laterJournalPath(journalFolder, committed));
    if (!later || later->committed != committed || later->scope != ChangeScope::Live ||
        !later->moves.empty() || !later->dropped.isEmpty()) {
        return {};
    }
    return later->entries;
}

// Writes the later journal of `committed` with `entries` (removed when there are none).
bool writeLaterEntries(const QString& journalFolder, bool committed,
                       std::vector<JournalEntry> entries) {
    const QString path = laterJournalPath(journalFolder, committed);
    if (entries.empty()) {
        const bool removed = !QFileInfo::exists(path) || QFile::remove(path);
        syncFolder(journalFolder);
        return removed;
    }
    Journal later;
    later.committed = committed;
    later.entries = std::move(entries);
    const bool written = replaceFileAtomically(path, encodeJournal(journalFolder, later)).ok();
    syncFolder(journalFolder);
    return written;
}

// Adds `entries` to the later journal of `committed`. An entry of the same staged copy already
// in either later journal is dropped: the newer change wrote that copy again. At most
// kMaxJournalFiles entries are kept, the oldest going first. True when written.
bool deferEntries(const QString& journalFolder, bool committed,
                  const std::vector<JournalEntry>& entries) {
    const auto superseded = [&entries](const JournalEntry& old) {
        return std::any_of(entries.begin(), entries.end(),
                           [&old](const JournalEntry& e) { return e.staged == old.staged; });
    };
    std::vector<JournalEntry> other = readLaterEntries(journalFolder, !committed);
    if (std::any_of(other.begin(), other.end(), superseded)) {
        other.erase(std::remove_if(other.begin(), other.end(), superseded), other.end());
        if (!writeLaterEntries(journalFolder, !committed, std::move(other))) {
            return false;
        }
    }
    std::vector<JournalEntry> kept = readLaterEntries(journalFolder, committed);
    kept.erase(std::remove_if(kept.begin(), kept.end(), superseded), kept.end());
    kept.insert(kept.end(), entries.begin(), entries.end());
    if (static_cast<int>(kept.size()) > kMaxJournalFiles) {
        kept.erase(kept.begin(), kept.end() - kMaxJournalFiles);
    }
    return writeLaterEntries(journalFolder, committed, std::move(kept));
}

// The entries of a change of the program's own files whose folder, another than the journal's,
// cannot be reached now (never one of a copy or of a change that moves folders, which are
// recovered whole, nor a file of the journal folder, which the start is reaching).
std::vector<JournalEntry> unreachableEntries(const QString& journalFolder, const Journal& journal) {
    std::vector<JournalEntry> waiting;
    if (journal.scope != ChangeScope::Live || !journal.moves.empty()) {
        return waiting;
    }
    for (const JournalEntry& entry : journal.entries) {
        if (QFileInfo(entry.target).absolutePath() != cleanJournalPath(journalFolder) &&
            !folderWithinReach(entry.target)) {
            waiting.push_back(entry);
        }
    }
    return waiting;
}

std::vector<JournalEntry> entriesBut(const std::vector<JournalEntry>& entries,
                                     const std::vector<JournalEntry>& waiting) {
    std::vector<JournalEntry> rest;
    for (const JournalEntry& entry : entries) {
        if (std::none_of(waiting.begin(), waiting.end(),
                         [&entry](const JournalEntry& w) { return w.staged == entry.staged; })) {
            rest.push_back(entry);
        }
    }
    return rest;
}

// Resolves what a later journal holds of folders reachable now, as laterJournalPath says.
void resolveLaterJournal(const QString& journalFolder, bool committed) {
    const QString path = laterJournalPath(journalFolder, committed);
    if (!QFileInfo::exists(path)) {
        return;
    }
    const std::optional<Journal> later = readJournalFile(journalFolder, path);
    if (!later || later->committed != committed || later->scope != ChangeScope::Live ||
        !later->moves.empty() || !later->dropped.isEmpty()) {
        // Not as the program writes it: it names nothing that may be touched.
        writeLaterEntries(journalFolder, committed, {});
        return;
    }
    std::vector<JournalEntry> reached;
    std::vector<JournalEntry> waiting;
    for (const JournalEntry& entry : later->entries) {
        (folderWithinReach(entry.target) ? reached : waiting).push_back(entry);
    }
    if (reached.empty()) {
        return;
    }
    if (committed) {
        for (const JournalEntry& entry : reached) {
            const QFileInfo target(entry.target);
            const bool untouched =
                !target.exists() || target.lastModified() <= QFileInfo(entry.staged).lastModified();
            if (untouched && !target.isSymLink() && holdsNewContents(entry.staged, entry)) {
                renameOver(entry.staged, entry.target);
            }
        }
    }
    removeStagedCopies(reached);
    writeLaterEntries(journalFolder, committed, std::move(waiting));
}

void resolveLaterJournals(const QString& journalFolder) {
    resolveLaterJournal(journalFolder, true);
    resolveLaterJournal(journalFolder, false);
}

// Gives up a copy that cannot be completed: what it leaves in its folder is a set its check file
// does not describe, which the import refuses.
ChangeRecovery dropCopy(const QString& journalFolder, const Journal& journal,
                        const QStringList& unfinished) {
    ChangeRecovery recovery;
    recovery.outcome = ChangeRecovery::Outcome::Dropped;
    recovery.scope = ChangeScope::Copy;
    recovery.files = unfinished;
    recovery.cause = std::all_of(unfinished.begin(), unfinished.end(), folderReachable)
                         ? ChangeRecovery::Cause::MissingCopies
                         : ChangeRecovery::Cause::UnreachableFolder;
    removeStagedCopies(journal.entries);
    closeJournal(journalFolder);
    return recovery;
}

// Completes or undoes the change of `journal`, or drops it (a copy) or leaves it (a change of the
// program's files) when it can be neither.
ChangeRecovery recoverJournal(const QString& journalFolder, const Journal& journal) {
    ChangeRecovery recovery;
    recovery.scope = journal.scope;
    recovery.files = targetsOf(journal.entries);
    for (const FolderMove& move : journal.moves) {
        recovery.files << (fromIsHidden(move) ? move.to : move.from);
    }
    // The files of the change whose folder cannot be reached now are left to a later start, which
    // removes their staged copies (before the commit) or completes them (after it).
    const std::vector<JournalEntry> waiting = unreachableEntries(journalFolder, journal);
    const std::vector<JournalEntry> reached = entriesBut(journal.entries, waiting);
    if (!waiting.empty() && !deferEntries(journalFolder, journal.committed, waiting)) {
        recovery.outcome = ChangeRecovery::Outcome::Failed;
        recovery.cause = ChangeRecovery::Cause::UnreachableFolder;
        recovery.files = targetsOf(waiting);
        return recovery; // the journal stays
    }
    if (!journal.committed) {
        removeStagedCopies(reached);
        removeBuiltFolders(journal.moves);
        syncFolder(journalFolder);
        closeJournal(journalFolder);
        recovery.outcome = ChangeRecovery::Outcome::Undone;
        recovery.later = targetsOf(waiting);
        return recovery;
    }
    const bool copy = journal.scope == ChangeScope::Copy;

    // Every file is checked before any is moved, so that a damaged copy changes nothing.
    std::vector<const JournalEntry*> toMove;
    QStringList unfinished;
    for (const JournalEntry& entry : reached) {
        if (holdsNewContents(entry.staged, entry)) {
            toMove.push_back(&entry);
        } else if (!holdsNewContents(entry.target, entry)) {
            unfinished << entry.target;
        }
    }
    if (!unfinished.isEmpty()) {
        if (copy) {
            return dropCopy(journalFolder, journal, unfinished);
        }
        recovery.outcome = ChangeRecovery::Outcome::Failed;
        recovery.cause = std::all_of(unfinished.begin(), unfinished.end(), folderReachable)
                             ? ChangeRecovery::Cause::MissingCopies
                             : ChangeRecovery::Cause::UnreachableFolder;
        recovery.files = unfinished;
        return recovery;
    }
    // The moves were made in order: every move before the last one made was made too (a folder
    // put aside may already be dropped, and its hidden name gone).
    std::size_t made = 0;
    for (std::size_t i = 0; i < journal.moves.size(); ++i) {
        if (moveMade(journal.moves[i])) {
            made = i + 1;
        }
    }
    for (std::size_t i = made; i < journal.moves.size(); ++i) {
        const FolderMove& move = journal.moves[i];
        if (!fromIsHidden(move) && !QFileInfo::exists(move.from)) {
            continue; // nothing to put aside
        }
        if (!renameFolder(move.from, move.to)) {
            recovery.outcome = ChangeRecovery::Outcome::Failed;
            recovery.cause = folderReachable(move.to) ? ChangeRecovery::Cause::MissingCopies
                                                      : ChangeRecovery::Cause::UnreachableFolder;
            recovery.files = QStringList{move.from};
            return recovery; // the later moves depend on this one (a name it frees)
        }
    }
    syncFolder(journalFolder);
    for (const JournalEntry* entry : toMove) {
        if (!renameOver(entry->staged, entry->target)) {
            unfinished << entry->target;
        }
    }
    syncFolders(journal.entries);
    if (!unfinished.isEmpty()) {
        if (copy) {
            return dropCopy(journalFolder, journal, unfinished);
        }
        recovery.outcome = ChangeRecovery::Outcome::Failed;
        recovery.cause = ChangeRecovery::Cause::MissingCopies;
        recovery.files = unfinished;
        return recovery;
    }
    removeStagedCopies(reached);
    for (const QString& folder : journal.dropped) {
        removeChangeFolder(folder);
    }
    syncFolder(journalFolder);
    closeJournal(journalFolder);
    recovery.outcome = ChangeRecovery::Outcome::Completed;
    recovery.later = targetsOf(waiting);
    return recovery;
}

} // namespace

QString changeJournalPath(const QString& journalFolder) {
    return journalFolder + QStringLiteral("/.zephrune-change");
}

QString stagedCopyPath(const QString& target) {
    const QFileInfo info(target);
    return QDir::cleanPath(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                           QStringLiteral(".zephrune-new"));
}

bool syncFolderTree(const QString& folder) {
    bool synced = true;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // At most as many entries as the tree holds: the iterator does not follow links.
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink()) {
            continue;
        }
        const int fd = ::open(QFile::encodeName(path).constData(),
                              info.isDir() ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
        if (fd < 0) {
            synced = false;
            continue;
        }
        synced = ::fsync(fd) == 0 && synced;
        ::close(fd);
    }
    return syncFolder(folder) && synced;
}

namespace {

// Whether `name` is a name only this program gives a file: hidden, and bearing the program's mark
// (".zephrune-change", ".<name>.zephrune-new").
bool isProgramOnlyName(const QString& name) {
    return name.startsWith(QLatin1Char('.')) && name.contains(QLatin1String("zephrune-"));
}

// The name of the file whose copy an earlier version left as "<name>.XXXXXX" (six letters or
// digits), when that name is one only this program gives (isProgramOnlyName), so that no file of
// the user's can bear it; else empty.
QString targetOfEarlierSave(const QString& fileName) {
    const qsizetype dot = fileName.size() - 1 - kTemporarySaveSuffixLength;
    if (dot <= 0 || fileName[dot] != QLatin1Char('.')) {
        return {};
    }
    const bool suffix = std::all_of(fileName.begin() + dot + 1, fileName.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
    const QString target = fileName.left(dot);
    return suffix && isProgramOnlyName(target) ? target : QString();
}

} // namespace

QStringList removeInterruptedSaves(const QString& folder,
                                   const std::function<bool(const QString& name)>& ours) {
    QStringList removed;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        QString target = targetOfTemporarySave(name);
        if (target.isEmpty()) {
            target = targetOfEarlierSave(name);
        }
        if (!target.isEmpty() && ours(target) && QFile::remove(dir.filePath(name))) {
            removed << name;
        }
    }
    if (!removed.isEmpty()) {
        syncFolder(folder);
    }
    return removed;
}

bool isHiddenChangeFolder(const QString& journalFolder, const QString& folder) {
    const QString name = QFileInfo(folder).fileName();
    return isChildFolderName(journalFolder, folder) && isHiddenName(name) &&
           name != QFileInfo(changeJournalPath(journalFolder)).fileName() &&
           name != QFileInfo(laterJournalPath(journalFolder, true)).fileName() &&
           name != QFileInfo(laterJournalPath(journalFolder, false)).fileName() &&
           !name.endsWith(QLatin1String(".zephrune-new"));
}

namespace {

Status commitChange(const std::vector<ChangedFile>& files, const ChangedFolders& folders,
                    const QString& journalFolder, const FileReplacer& replace,
                    const std::function<Status(int replacedCount)>& restore,
                    const ChangeStepObserver& observe, ChangeScope scope) {
    assert(static_cast<int>(files.size()) <= kMaxJournalFiles);
    // One step, whole: once admitted, every write, move and removal of the change is made (or the
    // change is undone) whatever end is asked meanwhile (files/end_gate.h).
    const WholeStep step;
    if (!step.admitted()) {
        return Status::failure(ErrorCode::ProgramEnding, journalFolder.toStdString());
    }
    const auto told = [&observe](ChangeStep step, int file) {
        if (observe) {
            observe(step, file);
        }
    };
    const QString journalPath = changeJournalPath(journalFolder);
    if (QFileInfo::exists(journalPath)) {
        // An earlier copy left pending (its folder was gone when it failed) concerns none of the
        // files a change may touch: completed or dropped now, as the next start would.
        if (const std::optional<Journal> earlier = readJournal(journalFolder);
            earlier && earlier->scope == ChangeScope::Copy) {
            recoverJournal(journalFolder, *earlier);
        }
        if (QFileInfo::exists(journalPath)) {
            return Status::failure(ErrorCode::ChangePending, journalFolder.toStdString());
        }
    }
    Journal journal;
    journal.scope = scope;
    for (const FolderMove& move : folders.moves) {
        journal.moves.push_back({cleanJournalPath(move.from), cleanJournalPath(move.to)});
        if (!isValidMove(journalFolder, journal.moves.back())) {
            return Status::failure(ErrorCode::BadValue, move.from.toStdString());
        }
    }
    for (const QString& folder : folders.dropped) {
        journal.dropped << cleanJournalPath(folder);
        if (!isDroppable(journal.moves, journal.dropped.back())) {
            return Status::failure(ErrorCode::BadValue, folder.toStdString());
        }
    }
    if (static_cast<int>(journal.moves.size()) > kMaxJournalMoves) {
        return Status::failure(ErrorCode::BadValue, journalPath.toStdString());
    }
    // Each target's temporary copy is named before anything is written, so that whatever a stop
    // leaves of a write of the target is removed by its name.
    std::map<QString, QString> copies;
    for (const ChangedFile& file : files) {
        JournalEntry entry;
        entry.target = cleanJournalPath(file.path);
        entry.staged = stagedCopyPath(entry.target);
        entry.copy = freshTemporarySavePath(entry.target);
        if (entry.copy.isEmpty()) {
            return Status::failure(ErrorCode::FileUnwritable, file.path.toStdString());
        }
        copies[entry.target] = entry.copy;
        journal.entries.push_back(std::move(entry));
    }
    const auto abandon = [&](Status failure) {
        removeStagedCopies(journal.entries);
        removeBuiltFolders(journal.moves);
        syncFolder(journalFolder);
        closeJournal(journalFolder);
        return failure;
    };
    const auto unwritable = [](const QString& path) {
        return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
    };
    // A write of the journal or of a staged copy that failed, told as the failure of the file the
    // user knows (the first file of the change; the journal folder for a change of folders alone),
    // with the system's cause (a full disk fails the journal first).
    const auto failedFor = [&files, &journalFolder](const Status& failed, const QString& path) {
        const QString named = !path.isEmpty() ? path
                              : files.empty() ? journalFolder
                                              : files.front().path;
        return Status::failure(ErrorCode::FileUnwritable, named.toStdString(), failed.cause());
    };

    // 1. The intent, so that a stop while building or staging leaves what the next start finds.
    if (Status opened = replaceFileAtomically(journalPath, encodeJournal(journalFolder, journal));
        !opened) {
        removeFile(journalPath);
        return failedFor(opened, {});
    }
    syncFolder(journalFolder);
    told(ChangeStep::JournalOpened, -1);

    // 2. The new folders, complete and on the disk.
    if (folders.build) {
        if (Status built = folders.build(); !built) {
            return abandon(built);
        }
        for (const FolderMove& move : journal.moves) {
            if (fromIsHidden(move) && !syncFolderTree(move.from)) {
                return abandon(unwritable(move.from));
            }
        }
        syncFolder(journalFolder);
        told(ChangeStep::FoldersBuilt, -1);
    }

    // 3. Every new file in full beside its target (SaveFile syncs each before its rename).
    for (std::size_t i = 0; i < files.size(); ++i) {
        JournalEntry& entry = journal.entries[i];
        if (Status staged = replaceFileAtomically(entry.staged, files[i].contents); !staged) {
            return abandon(failedFor(staged, files[i].path));
        }
        entry.size = files[i].contents.size();
        entry.digest = journalDigestOf(files[i].contents);
        told(ChangeStep::FileStaged, static_cast<int>(i));
    }
    syncFolders(journal.entries);

    // 4. The commit: from here on the change is made, now or at the next start.
    journal.committed = true;
    if (Status committed =
            replaceFileAtomically(journalPath, encodeJournal(journalFolder, journal));
        !committed) {
        return abandon(failedFor(committed, {}));
    }
    syncFolder(journalFolder);
    told(ChangeStep::JournalCommitted, -1);

    // Puts the first `made` moves back, the last first; false when one cannot be.
    const auto unmove = [&journal, &journalFolder](std::size_t made) {
        bool back = true;
        for (std::size_t j = made; j-- > 0;) {
            const FolderMove& move = journal.moves[j];
            if (QFileInfo::exists(move.to)) { // a folder put aside that was not there stays so
                back = renameFolder(move.to, move.from) && back;
            }
        }
        syncFolder(journalFolder);
        return back;
    };

    // 5. The folders, in order.
    for (std::size_t i = 0; i < journal.moves.size(); ++i) {
        const FolderMove& move = journal.moves[i];
        // A folder to put aside that is not there (removed meanwhile) has nothing to keep.
        const bool nothingToMove = !fromIsHidden(move) && !QFileInfo::exists(move.from);
        if (!nothingToMove && !renameFolder(move.from, move.to)) {
            if (!unmove(i)) {
                return Status::failure(ErrorCode::RollbackFailed, move.from.toStdString());
            }
            return abandon(unwritable(QFileInfo::exists(move.to) ? move.to : move.from));
        }
        told(ChangeStep::FolderMoved, static_cast<int>(i));
    }
    if (!journal.moves.empty()) {
        syncFolder(journalFolder);
    }

    // 6. The targets, in order, each written (and put back) through the copy the journal names.
    const ChosenTemporaryCopies chosen(std::move(copies));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Status written = replace(files[i].path, files[i].contents);
        if (!written) {
            const Status restored = restore(static_cast<int>(i));
            if (!restored) {
                return restored; // the journal stays: the next start completes the change
            }
            if (!unmove(journal.moves.size())) {
                return Status::failure(ErrorCode::RollbackFailed, journalPath.toStdString());
            }
            return abandon(written);
        }
        told(ChangeStep::FileReplaced, static_cast<int>(i));
    }
    syncFolders(journal.entries);

    // 7. The copies and the folders put aside, then the journal.
    removeStagedCopies(journal.entries);
    told(ChangeStep::StagedFilesRemoved, -1);
    if (!journal.dropped.isEmpty()) {
        for (const QString& folder : journal.dropped) {
            removeChangeFolder(folder);
        }
        syncFolder(journalFolder);
        told(ChangeStep::FoldersRemoved, -1);
    }
    closeJournal(journalFolder);
    told(ChangeStep::JournalClosed, -1);
    return success();
}

} // namespace

Status commitJournalled(const std::vector<ChangedFile>& files, const QString& journalFolder,
                        const FileReplacer& replace,
                        const std::function<Status(int replacedCount)>& restore,
                        const ChangeStepObserver& observe, ChangeScope scope) {
    return commitChange(files, ChangedFolders{}, journalFolder, replace, restore, observe, scope);
}

Status commitJournalled(const std::vector<ChangedFile>& files, const ChangedFolders& folders,
                        const QString& journalFolder, const FileReplacer& replace,
                        const std::function<Status(int replacedCount)>& restore,
                        const ChangeStepObserver& observe) {
    return commitChange(files, folders, journalFolder, replace, restore, observe,
                        ChangeScope::Live);
}

ChangeRecovery recoverInterruptedChange(const QString& journalFolder) {
    const WholeStep step; // what the start completes or undoes, it does whole
    // A journal whose write was stopped before its rename left its linked copy: the journal it
    // was to replace (or none) is the one that holds. So with the later journals.
    const QStringList journalNames{QFileInfo(changeJournalPath(journalFolder)).fileName(),
                                   QFileInfo(laterJournalPath(journalFolder, true)).fileName(),
                                   QFileInfo(laterJournalPath(journalFolder, false)).fileName()};
    removeInterruptedSaves(journalFolder, [&journalNames](const QString& name) {
        return journalNames.contains(name);
    });
    if (!QFileInfo::exists(changeJournalPath(journalFolder))) {
        resolveLaterJournals(journalFolder);
        return {};
    }
    const std::optional<Journal> journal = readJournal(journalFolder);
    if (!journal) {
        ChangeRecovery recovery;
        recovery.outcome = ChangeRecovery::Outcome::Failed;
        recovery.cause = ChangeRecovery::Cause::DamagedJournal;
        return recovery;
    }
    const ChangeRecovery recovery = recoverJournal(journalFolder, *journal);
    if (!QFileInfo::exists(changeJournalPath(journalFolder))) {
        // Only once no change is pending: a pending one may still need a staged copy they name.
        resolveLaterJournals(journalFolder);
    }
    return recovery;
}

bool abandonInterruptedChange(const QString& journalFolder) {
    const WholeStep step;
    if (const std::optional<Journal> journal = readJournal(journalFolder)) {
        // What cannot be reached now is removed by a later start that reaches it.
        const std::vector<JournalEntry> waiting = unreachableEntries(journalFolder, *journal);
        if (!waiting.empty() && !deferEntries(journalFolder, false, waiting)) {
            return false; // the journal stays: nothing the change wrote is forgotten
        }
        removeStagedCopies(entriesBut(journal->entries, waiting));
        // A folder built for the change and not moved yet is a staged copy as well; a folder put
        // aside stays (it may hold all there is of what the change replaced).
        for (const FolderMove& move : journal->moves) {
            if (fromIsHidden(move) && !moveMade(move)) {
                removeChangeFolder(move.from);
            }
        }
    } else {
        QDir folder(journalFolder);
        for (const QString& name :
             folder.entryList({QStringLiteral(".*.zephrune-new")}, QDir::Files | QDir::Hidden)) {
            removeFile(folder.filePath(name));
        }
    }
    closeJournal(journalFolder);
    if (QFileInfo::exists(changeJournalPath(journalFolder))) {
        return false;
    }
    resolveLaterJournals(journalFolder);
    return true;
}

} // namespace zephrune
