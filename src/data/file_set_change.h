#pragma once

#include <deque>
#include <string>
#include <vector>

#include <QString>

#include "data/record_file.h"
#include "engine/outcome.h"

// A change of several record files, staged in memory and written as one: either every file takes
// its new contents or, when a write fails, every file already written is put back, so the folder
// is left byte for byte as it was.
namespace zephrune {

class FileSetChange {
public:
    // The stage at which a changed file is written; files of an earlier stage are written first,
    // files of one stage in the order in which they were first changed. Callers choose stages so
    // that a crash between two writes (which no roll-back can cover) leaves what was already
    // written usable: new records first, then the index that names them, then removals.
    enum class Stage { First = 0, Second = 1, Third = 2 };

    // The records of `path` as staged so far, read from the file at first use (a missing file is
    // an empty content with `existed` false). The pointer stays valid for the life of the change.
    // FileUnreadable when the file exists but cannot be read; a file is always read with the record
    // size of its first use.
    Outcome<RecordFileContent*> records(const QString& path, int recordSize);

    // Notes that the staged records of `path` (opened with `records`) were changed, to be written
    // at `stage`; the earliest stage given for a file holds.
    void markChanged(const QString& path, Stage stage);

    // Whether anything was changed.
    bool empty() const;

    // Writes every changed file, each atomically through `replace`. When a write fails, the files
    // already written are put back in the reverse order, and the write's error is given;
    // RollbackFailed (detail: the file) when one of them cannot be put back. A file that did not
    // exist before is removed again.
    Status commit(const FileReplacer& replace);

private:
    struct StagedFile {
        QString path;
        int recordSize = 0;
        RecordFileContent before;
        RecordFileContent after;
        bool changed = false;
        Stage stage = Stage::Third;
        int firstChange = 0;
    };

    StagedFile* find(const QString& path);

    std::deque<StagedFile> m_files;
    int m_changes = 0;
};

} // namespace zephrune
