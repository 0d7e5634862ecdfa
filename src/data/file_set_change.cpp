/*
 * Stages per-path changes in memory, keeping each file's contents before and after, then commits
 * them through the journal in stage order. records() and stageWholeFile() create an entry on first
 * use. markChanged() flags it and numbers its first change. commit() sorts the flagged entries,
 * serialises them and passes a routine that restores files already replaced, the last first.
 * m_files is a deque, so pointers returned by records() stay valid as entries are added.
 */
#include "data/file_set_change.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

namespace zephrune {

// Paths are compared as exact strings; two spellings of one file give two entries.
FileSetChange::StagedFile* FileSetChange::find(const QString& path) {
    for (StagedFile& file : m_files) {
        if (file.path == path) {
            return &file;
        }
    }
    return nullptr;
}

Outcome<RecordFileContent*> FileSetChange::records(const QString& path, int recordSize) {
    if (StagedFile* file = find(path)) {
        // Later calls return the staged contents, not the file again, and must use the record size
        // of the first call.
        assert(file->recordSize == recordSize);
        return &file->after;
    }
    auto content = readRecordFile(path, recordSize, kMaxRecords);
    if (!content) {
        return Outcome<RecordFileContent*>::failureOf(content);
    }
    StagedFile& file = m_files.emplace_back();
    file.path = path;
    file.recordSize = recordSize;
    // `before` is copied before `content` is moved into `after`; the other order would leave
    // `before` holding moved-from data.
    file.before = *content;
    file.after = std::move(content).value();
    return &file.after;
}

void FileSetChange::markChanged(const QString& path, Stage stage) {
    StagedFile* file = find(path);
    assert(file != nullptr);
    if (!file->changed) {
        file->changed = true;
        file->stage = stage;
        // The first file changed gets 1. This number breaks ties between files of one stage in
        // commit.
        file->firstChange = ++m_changes;
    } else if (stage < file->stage) {
        file->stage = stage;
    }
}

Status FileSetChange::stageWholeFile(const QString& path, QByteArray contents, Stage stage) {
    StagedFile* file = find(path);
    if (file == nullptr) {
        auto before = readWholeFile(path, kMaxWholeFileBytes);
        // A missing file is staged with `existed` false, so a failed commit removes it again
        // instead of rewriting it.
        if (!before && before.error() != ErrorCode::FileMissing) {
            return Status::failureOf(before);
        }
        file = &m_files.emplace_back();
        file->path = path;
        // Record size 0 marks a whole file; its bytes live in `tail`, with no records.
        file->recordSize = 0;
        file->before.existed = before.ok();
        if (before) {
            file->before.tail = before->toStdString();
        }
    }
    assert(file->recordSize == 0);
    file->after.existed = true;
    file->after.records.clear();
    file->after.tail.assign(contents.constData(), static_cast<std::size_t>(contents.size()));
    markChanged(path, stage);
    return success();
}

bool FileSetChange::empty() const {
    return std::none_of(m_files.begin(), m_files.end(),
                        [](const StagedFile& file) { return file.changed; });
}

Status FileSetChange::commit(const FileReplacer& replace, const QString& journalFolder,
                             const ChangeStepObserver& observe, ChangeScope scope) {
    std::vector<const StagedFile*> order;
    for (const StagedFile& file : m_files) {
        if (file.changed) {
            order.push_back(&file);
        }
    }
    // Entries A (Second, change 1) and B (First, change 2) are written B then A.
    std::sort(order.begin(), order.end(), [](const StagedFile* a, const StagedFile* b) {
        return a->stage != b->stage ? a->stage < b->stage : a->firstChange < b->firstChange;
    });
    // With nothing changed, no journal is written.
    if (order.empty()) {
        return success();
    }
    std::vector<ChangedFile> files;
    files.reserve(order.size());
    for (const StagedFile* file : order) {
        files.push_back({file->path, joinRecords(file->after.records, file->after.tail)});
    }
    // Puts back the first `replaced` files, the last written first.
    const auto restore = [&](int replaced) {
        Status outcome = success();
        // Counts from replaced - 1 down to 0; a value of 0 restores nothing.
        for (auto j = static_cast<std::size_t>(replaced); j-- > 0;) {
            const StagedFile& done = *order[j];
            const bool restored =
                done.before.existed
                    ? replace(done.path, joinRecords(done.before.records, done.before.tail)).ok()
                    : (QFile::remove(done.path) || !QFileInfo::exists(done.path));
            // Only the first failed file is named, but the loop goes on restoring the rest.
            if (!restored && outcome.ok()) {
                outcome = Status::failure(ErrorCode::RollbackFailed, done.path.toStdString());
            }
        }
        return outcome;
    };
    return commitJournalled(files, journalFolder, replace, restore, observe, scope);
}

} // namespace zephrune
