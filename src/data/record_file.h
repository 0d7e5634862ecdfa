#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include "engine/outcome.h"

// Reading and replacing whole record files. Reads never create a file; every write that replaces a
// file goes through a temporary file in the same folder and an atomic rename, so a failure or a
// crash leaves either the old or the new file, never half of one.
namespace zephrune {

// The whole records of a file, in order, and the bytes of a trailing partial record, kept so that
// no byte is lost.
struct RecordFileContent {
    bool existed = false; // false: the file does not exist (and `records` is empty)
    std::vector<std::string> records;
    std::string tail;
};

// The records of `path`, each `recordSize` bytes. A missing file gives an empty content with
// `existed` false; a file that exists but cannot be read (a folder, no permission) is
// FileUnreadable.
Outcome<RecordFileContent> readRecordFile(const QString& path, int recordSize);

// The bytes of a file, or FileMissing / FileUnreadable.
Outcome<QByteArray> readWholeFile(const QString& path);

// Replaces (or creates) the file at `path` with `contents`. Injectable so that tests can make a
// write fail; the program uses `replaceFileAtomically`.
using FileReplacer = std::function<Status(const QString& path, const QByteArray& contents)>;

// Writes `contents` to a temporary file beside `path` and renames it over `path` (QSaveFile).
// FileUnwritable, with the path as detail, when any step fails; the old file is then untouched.
Status replaceFileAtomically(const QString& path, const QByteArray& contents);

// Writes `contents` into an open QSaveFile and flushes it; false when any byte did not reach the
// temporary file (a full disk, a size limit). The caller then cancels the commit.
bool writeAndFlush(QSaveFile& file, const QByteArray& contents);

// The default replacer, for default arguments.
const FileReplacer& atomicFileReplacer();

// Joins records (and an optional tail) into file contents.
QByteArray joinRecords(const std::vector<std::string>& records, const std::string& tail = {});

} // namespace zephrune
