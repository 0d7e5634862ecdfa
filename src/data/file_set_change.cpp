#include "data/file_set_change.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

namespace zephrune {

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
        assert(file->recordSize == recordSize);
        return &file->after;
    }
    auto content = readRecordFile(path, recordSize);
    if (!content) {
        return Outcome<RecordFileContent*>::failure(content.error(), content.detail());
    }
    StagedFile& file = m_files.emplace_back();
    file.path = path;
    file.recordSize = recordSize;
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
        file->firstChange = ++m_changes;
    } else if (stage < file->stage) {
        file->stage = stage;
    }
}

bool FileSetChange::empty() const {
    return std::none_of(m_files.begin(), m_files.end(),
                        [](const StagedFile& file) { return file.changed; });
}

Status FileSetChange::commit(const FileReplacer& replace) {
    std::vector<const StagedFile*> order;
    for (const StagedFile& file : m_files) {
        if (file.changed) {
            order.push_back(&file);
        }
    }
    std::sort(order.begin(), order.end(), [](const StagedFile* a, const StagedFile* b) {
        return a->stage != b->stage ? a->stage < b->stage : a->firstChange < b->firstChange;
    });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const StagedFile& file = *order[i];
        const Status written = replace(file.path, joinRecords(file.after.records, file.after.tail));
        if (written) {
            continue;
        }
        Status outcome = written;
        for (std::size_t j = i; j-- > 0;) {
            const StagedFile& done = *order[j];
            const bool restored =
                done.before.existed
                    ? replace(done.path, joinRecords(done.before.records, done.before.tail)).ok()
                    : (QFile::remove(done.path) || !QFileInfo::exists(done.path));
            if (!restored && outcome.error() != ErrorCode::RollbackFailed) {
                outcome = Status::failure(ErrorCode::RollbackFailed, done.path.toStdString());
            }
        }
        return outcome;
    }
    return success();
}

} // namespace zephrune
