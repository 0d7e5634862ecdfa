#include "data/change_journal.h"

#include <algorithm>
#include <set>

#include <QCryptographicHash>
#include <QDir>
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
    qint64 size = -1;
    QByteArray digest; // hex SHA-256 of the new contents; empty while preparing
};

struct Journal {
    bool committed = false;
    ChangeScope scope = ChangeScope::Live;
    std::vector<JournalEntry> entries;
};

QByteArray digestOf(const QByteArray& bytes) {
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
    for (const JournalEntry& entry : journal.entries) {
        text += "file " + QByteArray::number(entry.size) + ' ' +
                (entry.digest.isEmpty() ? QByteArray("-") : entry.digest) + ' ' +
                encodePath(base, entry.target) + ' ' + encodePath(base, entry.staged) + '\n';
    }
    text += "check " + digestOf(text) + '\n';
    return text;
}

// The journal of `bytes`, or nothing when any line is not as encodeJournal writes it.
std::optional<Journal> decodeJournal(const QString& journalFolder, const QByteArray& bytes) {
    const qsizetype checkAt = bytes.lastIndexOf("check ");
    if (checkAt < 0 || bytes.mid(checkAt) != "check " + digestOf(bytes.left(checkAt)) + '\n') {
        return std::nullopt;
    }
    const QList<QByteArray> lines = bytes.left(checkAt).split('\n');
    // The text ends with a line end, so the last piece is empty.
    if (lines.size() < 3 || lines.size() > kMaxJournalFiles + 4 || lines[0] != kJournalHeader ||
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
    if (lines.size() - first - 1 > kMaxJournalFiles) {
        return std::nullopt;
    }
    const QDir base(journalFolder);
    for (qsizetype i = first; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        if (fields.size() != 5 || fields[0] != "file") {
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
    return bytes && digestOf(*bytes) == entry.digest;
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

void removeStagedCopies(const std::vector<JournalEntry>& entries) {
    for (const JournalEntry& entry : entries) {
        removeFile(entry.staged);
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

// The journal of `journalFolder`, or nothing when it cannot be read or fails its checks.
std::optional<Journal> readJournal(const QString& journalFolder) {
    const QString journalPath = changeJournalPath(journalFolder);
    const QFileInfo info(journalPath);
    if (!info.isFile() || info.size() > kMaxJournalBytes) {
        return std::nullopt;
    }
    auto bytes = readWholeFile(journalPath, kMaxJournalBytes);
    return bytes ? decodeJournal(journalFolder, *bytes) : std::nullopt;
}

bool folderReachable(const QString& file) {
    return QFileInfo(QFileInfo(file).absolutePath()).isDir();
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
    if (!journal.committed) {
        removeStagedCopies(journal.entries);
        closeJournal(journalFolder);
        recovery.outcome = ChangeRecovery::Outcome::Undone;
        return recovery;
    }
    const bool copy = journal.scope == ChangeScope::Copy;

    // Every file is checked before any is moved, so that a damaged copy changes nothing.
    std::vector<const JournalEntry*> toMove;
    QStringList unfinished;
    for (const JournalEntry& entry : journal.entries) {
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
    removeStagedCopies(journal.entries);
    closeJournal(journalFolder);
    recovery.outcome = ChangeRecovery::Outcome::Completed;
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

bool syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

Status commitJournalled(const std::vector<ChangedFile>& files, const QString& journalFolder,
                        const FileReplacer& replace,
                        const std::function<Status(int replacedCount)>& restore,
                        const ChangeStepObserver& observe, ChangeScope scope) {
    assert(static_cast<int>(files.size()) <= kMaxJournalFiles);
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
    for (const ChangedFile& file : files) {
        JournalEntry entry;
        entry.target = QDir::cleanPath(QFileInfo(file.path).absoluteFilePath());
        entry.staged = stagedCopyPath(entry.target);
        journal.entries.push_back(std::move(entry));
    }
    const auto abandon = [&](const std::string& detail) {
        removeStagedCopies(journal.entries);
        closeJournal(journalFolder);
        return Status::failure(ErrorCode::FileUnwritable, detail);
    };

    // 1. The intent, so that a stop while staging leaves copies the next start can find.
    if (!replaceFileAtomically(journalPath, encodeJournal(journalFolder, journal))) {
        removeFile(journalPath);
        return Status::failure(ErrorCode::FileUnwritable, journalPath.toStdString());
    }
    syncFolder(journalFolder);
    told(ChangeStep::JournalOpened, -1);

    // 2. Every new file in full beside its target (QSaveFile syncs each before its rename).
    for (std::size_t i = 0; i < files.size(); ++i) {
        JournalEntry& entry = journal.entries[i];
        if (!replaceFileAtomically(entry.staged, files[i].contents)) {
            return abandon(files[i].path.toStdString());
        }
        entry.size = files[i].contents.size();
        entry.digest = digestOf(files[i].contents);
        told(ChangeStep::FileStaged, static_cast<int>(i));
    }
    syncFolders(journal.entries);

    // 3. The commit: from here on the change is made, now or at the next start.
    journal.committed = true;
    if (!replaceFileAtomically(journalPath, encodeJournal(journalFolder, journal))) {
        return abandon(journalPath.toStdString());
    }
    syncFolder(journalFolder);
    told(ChangeStep::JournalCommitted, -1);

    // 4. The targets, in order.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Status written = replace(files[i].path, files[i].contents);
        if (!written) {
            const Status restored = restore(static_cast<int>(i));
            if (!restored) {
                return restored; // the journal stays: the next start completes the change
            }
            removeStagedCopies(journal.entries);
            closeJournal(journalFolder);
            return written;
        }
        told(ChangeStep::FileReplaced, static_cast<int>(i));
    }
    syncFolders(journal.entries);

    // 5. The copies, then the journal.
    removeStagedCopies(journal.entries);
    told(ChangeStep::StagedFilesRemoved, -1);
    closeJournal(journalFolder);
    told(ChangeStep::JournalClosed, -1);
    return success();
}

ChangeRecovery recoverInterruptedChange(const QString& journalFolder) {
    if (!QFileInfo::exists(changeJournalPath(journalFolder))) {
        return {};
    }
    const std::optional<Journal> journal = readJournal(journalFolder);
    if (!journal) {
        ChangeRecovery recovery;
        recovery.outcome = ChangeRecovery::Outcome::Failed;
        recovery.cause = ChangeRecovery::Cause::DamagedJournal;
        return recovery;
    }
    return recoverJournal(journalFolder, *journal);
}

bool abandonInterruptedChange(const QString& journalFolder) {
    if (const std::optional<Journal> journal = readJournal(journalFolder)) {
        removeStagedCopies(journal->entries);
    } else {
        QDir folder(journalFolder);
        for (const QString& name :
             folder.entryList({QStringLiteral(".*.zephrune-new")}, QDir::Files | QDir::Hidden)) {
            removeFile(folder.filePath(name));
        }
    }
    closeJournal(journalFolder);
    return !QFileInfo::exists(changeJournalPath(journalFolder));
}

} // namespace zephrune
