#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QFile>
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

// ---- Reading --------------------------------------------------------------------------------
// Every file the program reads may have been put there by someone else: a file of an import
// source, of an atlas root or source, of the tide-gauge folder, or one of the program's own
// settings files. It is opened only when it is a regular file once links are resolved, and read up
// to the largest size a file of its kind may have, so that a link to a device or a FIFO cannot make
// a read block or run until memory is gone.

// Opens `path` for reading (`file` must be closed). The path is judged before it is opened, so no
// device is ever opened, and the open handle is judged again: the open does not block, so a FIFO
// swapped in between cannot hang it. FileMissing when nothing is there (a dangling link too);
// FileUnreadable for a folder or a file that cannot be opened; FileNotRegular for a device, a
// FIFO or a socket. Details are the path.
Status openRegularFile(const QString& path, QFile& file);

// The bytes of the regular file `path`, at most `maxBytes` of them: FileTooLarge when it holds
// more, judged on its size before anything is read and again while reading (a file that grows).
// The buffer is the file's size, not `maxBytes`. Failures as openRegularFile, plus FileUnreadable
// when a read fails.
Outcome<QByteArray> readWholeFile(const QString& path, qint64 maxBytes);

// The records of `path`, each `recordSize` bytes, at most `maxRecords` whole records followed by
// a partial one: FileTooLarge beyond. A missing file gives an empty content with `existed` false;
// other failures as readWholeFile.
Outcome<RecordFileContent> readRecordFile(const QString& path, int recordSize, int maxRecords);

// The first whole record of `path` (records of `recordSize` bytes, the file at most `maxRecords`
// whole records and a partial one) for which `matches` holds, found by reading the file in pieces
// of a few dozen records into one small buffer: the reading stops at the match, and a large file
// is never held whole. `found` is empty when no record matches; `partialTail` then tells whether
// the file ends in a partial record. Failures as readWholeFile.
struct RecordSearch {
    std::optional<std::string> found;
    bool partialTail = false;
};
Outcome<RecordSearch> findRecordInFile(const QString& path, int recordSize, int maxRecords,
                                       const std::function<bool(std::string_view)>& matches);

// Copies the regular file `from` (opened as openRegularFile does) of at most `maxBytes` to the new
// file `to`, which must not exist (no link is followed there). Failures as readWholeFile, and
// FileUnwritable (detail: `to`) when `to` cannot be made or written; no `to` is then left.
Status copyRegularFile(const QString& from, const QString& to, qint64 maxBytes);

// The largest picture file read or copied, in bytes: the image library refuses to decode a picture
// of more than 256 MiB, and no picture file is much larger than its decoded picture.
inline constexpr qint64 kMaxPictureFileBytes = qint64{256} * 1024 * 1024;

// The largest size of a file of at most `maxRecords` records of `recordSize` bytes and a trailing
// partial record.
constexpr qint64 recordFileMaxBytes(int recordSize, int maxRecords) {
    return (static_cast<qint64>(maxRecords) + 1) * recordSize - 1;
}

// Replaces (or creates) the file at `path` with `contents`. Injectable so that tests can make a
// write fail; the program uses `replaceFileAtomically`.
using FileReplacer = std::function<Status(const QString& path, const QByteArray& contents)>;

// Writes `contents` to the program's temporary copy beside `path` and renames it over `path`
// (SaveFile, data/save_file.h). FileUnwritable, with the path as detail and the system's cause,
// when any step fails; the old file is then untouched and no copy is left.
Status replaceFileAtomically(const QString& path, const QByteArray& contents);

// The default replacer, for default arguments.
const FileReplacer& atomicFileReplacer();

// Joins records (and an optional tail) into file contents.
QByteArray joinRecords(const std::vector<std::string>& records, const std::string& tail = {});

} // namespace zephrune
