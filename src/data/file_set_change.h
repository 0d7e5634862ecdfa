#pragma once

#include <deque>
#include <string>
#include <vector>

#include <QString>

#include "data/change_journal.h"
#include "data/port_records.h"
#include "data/record_codec.h"
#include "data/record_file.h"
#include "engine/outcome.h"

// A change of several record files, staged in memory and written as one: either every file takes
// its new contents or, when a write fails, every file already written is put back, so the folder
// is left byte for byte as it was. The write is journalled (commitJournalled): a process stopped
// half-way leaves a journal from which the next start completes or undoes the change.
namespace zephrune {

class FileSetChange {
public:
    // The stage at which a changed file is written; files of an earlier stage are written first,
    // files of one stage in the order in which they were first changed. Callers choose stages so
    // that a crash between two writes (which no roll-back can cover) leaves what was already
    // written usable: new records first, then the index that names them, then removals.
    enum class Stage { First = 0, Second = 1, Third = 2 };

    // The files a change reads are port files: at most kMaxPortFileRecords records of the
    // largest port record (a file read whole is held to the same size). A larger file is
    // FileTooLarge and is not read.
    static constexpr int kMaxRecords = kMaxPortFileRecords;
    static constexpr qint64 kMaxWholeFileBytes =
        recordFileMaxBytes(MainPortLayout::kSize, kMaxPortFileRecords);

    // The records of `path` as staged so far, read from the file at first use (a missing file is
    // an empty content with `existed` false). The pointer stays valid for the life of the change.
    // FileUnreadable when the file exists but cannot be read (FileNotRegular, FileTooLarge: see
    // kMaxRecords); a file is always read with the record size of its first use.
    Outcome<RecordFileContent*> records(const QString& path, int recordSize);

    // Notes that the staged records of `path` (opened with `records`) were changed, to be written
    // at `stage`; the earliest stage given for a file holds.
    void markChanged(const QString& path, Stage stage);

    // Stages the whole new contents of a file that is not read as records (detail: FileUnreadable
    // when it exists but cannot be read), to be written at `stage`.
    Status stageWholeFile(const QString& path, QByteArray contents, Stage stage);

    // Whether anything was changed.
    bool empty() const;

    // Writes every changed file, each atomically through `replace`, under the journal of
    // `journalFolder` (commitJournalled). When a write fails, the files already written are put
    // back in the reverse order, and the write's error is given; RollbackFailed (detail: the file)
    // when one of them cannot be put back, the journal then left for the next start to complete
    // the change. A file that did not exist before is removed again. `scope`: Copy when the files
    // are copies of the program's files written elsewhere (change_journal.h), which a start drops
    // when it cannot complete them.
    Status commit(const FileReplacer& replace, const QString& journalFolder,
                  const ChangeStepObserver& observe = {}, ChangeScope scope = ChangeScope::Live);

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
