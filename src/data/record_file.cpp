/*
 * Opens files for reading only when they are regular files, and reads them under hard size caps:
 * whole, as fixed-size records, or record by record in a small buffer that stops at the first
 * match. It also copies a regular file to a new path and replaces files through SaveFile.
 * openRegularFile is the shared gate: readWholeFile, findRecordInFile and copyRegularFile all open
 * through it, then check the handle's size against their cap before reading, and keep counting
 * while reading because the size may change. readRecordFile builds on readWholeFile and treats a
 * missing file as empty, and joinRecords produces the inverse byte layout.
 */
#include "data/record_file.h"

#include "data/save_file.h"
#include "files/end_gate.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cassert>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephrune {

Status openRegularFile(const QString& path, QFile& file) {
    assert(!file.isOpen());
    const std::string detail = path.toStdString();
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // stat follows links, so a link is judged by what it ends on. An empty path short-circuits
    // before stat and is reported as FileMissing whatever errno holds.
    if (path.isEmpty() || ::stat(name.constData(), &status) != 0) {
        return Status::failure(errno == ENOENT || errno == ENOTDIR || path.isEmpty()
                                   ? ErrorCode::FileMissing
                                   : ErrorCode::FileUnreadable,
                               detail);
    }
    if (S_ISDIR(status.st_mode)) {
        return Status::failure(ErrorCode::FileUnreadable, detail);
    }
    if (!S_ISREG(status.st_mode)) {
        return Status::failure(ErrorCode::FileNotRegular, detail);
    }
    // Without blocking, and judged again on the handle: the path may have changed since.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return Status::failure(errno == ENOENT ? ErrorCode::FileMissing : ErrorCode::FileUnreadable,
                               detail);
    }
    // Checking the handle rather than the path catches a path swapped after the stat. A folder
    // keeps FileUnreadable, as in the earlier path check.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool directory = S_ISDIR(status.st_mode);
        ::close(fd);
        return Status::failure(directory ? ErrorCode::FileUnreadable : ErrorCode::FileNotRegular,
                               detail);
    }
    // O_NONBLOCK was needed only for the open, and clearing it lets later reads block normally.
    // The descriptor is closed by hand here because no QFile holds it when this chain fails.
    if (const int flags = ::fcntl(fd, F_GETFL);
        flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Status::failure(ErrorCode::FileUnreadable, detail);
    }
    return success();
}

Outcome<QByteArray> readWholeFile(const QString& path, qint64 maxBytes) {
    assert(maxBytes >= 0);
    using Result = Outcome<QByteArray>;
    QFile file;
    if (const Status opened = openRegularFile(path, file); !opened) {
        return Result::failure(opened.error(), opened.detail());
    }
    const qint64 size = file.size();
    if (size > maxBytes) {
        return Result::failure(ErrorCode::FileTooLarge, path.toStdString());
    }
    // One byte more than the file holds, so that the end is seen in one pass; a file that grows
    // while it is read gets more room, up to one byte past the largest size.
    QByteArray bytes(static_cast<qsizetype>(size + 1), Qt::Uninitialized);
    qint64 total = 0;
    while (total <= maxBytes) { // each pass reads at least one byte or ends the loop
        if (total == bytes.size()) {
            // Growth doubles what has been read, capped at maxBytes + 1. Example: an 11-byte
            // buffer that fills becomes min(101, 22) = 22 bytes when maxBytes is 100. Reaching
            // maxBytes + 1 ends the loop with FileTooLarge.
            bytes.resize(static_cast<qsizetype>(std::min(maxBytes + 1, 2 * total)));
        }
        const qint64 got = file.read(bytes.data() + total, bytes.size() - total);
        if (got < 0) {
            return Result::failure(ErrorCode::FileUnreadable, path.toStdString());
        }
        // A zero read is the end of the file, so a file that shrank simply ends early. Example: a
        // 10-byte file reads 10 bytes into its 11-byte buffer, then 0.
        if (got == 0) {
            break;
        }
        total += got;
    }
    if (total > maxBytes) {
        return Result::failure(ErrorCode::FileTooLarge, path.toStdString());
    }
    // Trims the spare byte and any growth room, so the array holds exactly what was read.
    bytes.resize(static_cast<qsizetype>(total));
    return bytes;
}

Outcome<RecordSearch> findRecordInFile(const QString& path, int recordSize, int maxRecords,
                                       const std::function<bool(std::string_view)>& matches) {
    assert(recordSize > 0 && maxRecords >= 0);
    using Result = Outcome<RecordSearch>;
    // This allows maxRecords whole records plus up to recordSize - 1 bytes of a partial one.
    const qint64 maxBytes = recordFileMaxBytes(recordSize, maxRecords);
    QFile file;
    if (const Status opened = openRegularFile(path, file); !opened) {
        return Result::failure(opened.error(), opened.detail());
    }
    if (file.size() > maxBytes) {
        return Result::failure(ErrorCode::FileTooLarge, path.toStdString());
    }
    // About 64 kB of whole records, at least one.
    const qsizetype size = recordSize;
    // Example: 100-byte records give 655 records, or 65,500 bytes, while a 70,000-byte record
    // gives a capacity of one record.
    const qsizetype capacity = size * std::max<qsizetype>(1, 65536 / size);
    const qsizetype bufferSize =
        static_cast<qsizetype>(std::min<qint64>(capacity, file.size() + 1));
    // Small files shrink the buffer to their size plus one, but never below one record. Since
    // fewer than one record is carried over, each read always has room for at least one byte.
    QByteArray buffer(std::max(bufferSize, size), Qt::Uninitialized);
    qsizetype held = 0; // bytes in the buffer not yet judged: less than one record between passes
    qint64 total = 0;
    while (total <= maxBytes) { // each pass reads at least one byte or ends the loop
        const qint64 got = file.read(buffer.data() + held, buffer.size() - held);
        if (got < 0) {
            return Result::failure(ErrorCode::FileUnreadable, path.toStdString());
        }
        if (got == 0) {
            break;
        }
        total += got;
        if (total > maxBytes) {
            return Result::failure(ErrorCode::FileTooLarge, path.toStdString());
        }
        held += static_cast<qsizetype>(got);
        // Only whole records are judged. With 100-byte records and 250 bytes held, two records are
        // tested and 50 bytes move to the front for the next pass.
        const qsizetype whole = held / size * size;
        for (qsizetype start = 0; start < whole; start += size) {
            const std::string_view record(buffer.constData() + start,
                                          static_cast<std::size_t>(size));
            if (matches(record)) {
                // The match is copied out because the buffer is local.
                return RecordSearch{std::string(record), false};
            }
        }
        std::copy(buffer.constData() + whole, buffer.constData() + held, buffer.data());
        held -= whole;
    }
    // Reached only when no record matched; a nonzero leftover means the file ended inside a
    // record.
    return RecordSearch{std::nullopt, held != 0};
}

Status copyRegularFile(const QString& from, const QString& to, qint64 maxBytes) {
    QFile source;
    if (const Status opened = openRegularFile(from, source); !opened) {
        return opened;
    }
    if (source.size() > maxBytes) {
        return Status::failure(ErrorCode::FileTooLarge, from.toStdString());
    }
    // The guard is taken before the target is created, so when it is not admitted no file appears
    // at `to`.
    const WholeStep step;
    if (!step.admitted()) {
        return Status::failure(ErrorCode::ProgramEnding, to.toStdString()); // no copy is made
    }
    QFile target(to);
    // NewOnly refuses an existing `to`, so nothing there is overwritten.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return Status::failure(ErrorCode::FileUnwritable, to.toStdString());
    }
    // Every failure after the target exists goes through this, closing and deleting the partial
    // copy. The detail names whichever side failed.
    const auto fail = [&target, &to](ErrorCode code, const QString& path) {
        target.close();
        QFile::remove(to);
        return Status::failure(code, path.toStdString());
    };
    constexpr qint64 kChunk = 1024 * 1024;
    // Sized to the file plus one byte, up to 1 MiB, so a small file is copied in one read and its
    // end seen in the next.
    QByteArray chunk(static_cast<qsizetype>(std::min(kChunk, source.size() + 1)),
                     Qt::Uninitialized);
    qint64 total = 0;
    while (total <= maxBytes) { // each pass copies at least one byte or ends the loop
        const qint64 got = source.read(chunk.data(), chunk.size());
        if (got < 0) {
            return fail(ErrorCode::FileUnreadable, from);
        }
        if (got == 0) {
            break;
        }
        total += got;
        if (total > maxBytes) {
            return fail(ErrorCode::FileTooLarge, from);
        }
        if (target.write(chunk.constData(), got) != got) {
            return fail(ErrorCode::FileUnwritable, to);
        }
    }
    // flush pushes Qt's buffered bytes to the file before success is reported.
    if (!target.flush()) {
        return fail(ErrorCode::FileUnwritable, to);
    }
    target.close();
    return success();
}

Outcome<RecordFileContent> readRecordFile(const QString& path, int recordSize, int maxRecords) {
    assert(recordSize > 0 && maxRecords >= 0);
    RecordFileContent content;
    auto bytes = readWholeFile(path, recordFileMaxBytes(recordSize, maxRecords));
    if (!bytes) {
        // Only FileMissing becomes an empty result; every other failure, FileTooLarge included, is
        // passed on.
        if (bytes.error() == ErrorCode::FileMissing) {
            return content;
        }
        return Outcome<RecordFileContent>::failure(bytes.error(), bytes.detail());
    }
    content.existed = true;
    const QByteArray& data = *bytes;
    // Example: 10 bytes of 4-byte records give two records and a 2-byte tail.
    const qsizetype whole = data.size() / recordSize;
    content.records.reserve(static_cast<std::size_t>(whole));
    for (qsizetype i = 0; i < whole; ++i) {
        content.records.emplace_back(data.constData() + i * recordSize,
                                     static_cast<std::size_t>(recordSize));
    }
    const qsizetype used = whole * recordSize;
    content.tail.assign(data.constData() + used, static_cast<std::size_t>(data.size() - used));
    return content;
}

Status replaceFileAtomically(const QString& path, const QByteArray& contents) {
    SaveFile file(path);
    // Open, write and commit run in that order, and each failure returns at once. SaveFile's
    // destructor then removes any temporary copy.
    if (Status opened = file.open(); !opened) {
        return opened;
    }
    if (Status written = file.write(contents); !written) {
        return written;
    }
    return file.commit();
}

const FileReplacer& atomicFileReplacer() {
    // A function-local static, built once on first use, so a reference to it can serve as a
    // default argument.
    static const FileReplacer replacer = &replaceFileAtomically;
    return replacer;
}

QByteArray joinRecords(const std::vector<std::string>& records, const std::string& tail) {
    QByteArray bytes;
    std::size_t total = tail.size();
    for (const std::string& record : records) {
        total += record.size();
    }
    // The total is summed first so the appends do not reallocate.
    bytes.reserve(static_cast<qsizetype>(total));
    for (const std::string& record : records) {
        bytes.append(record.data(), static_cast<qsizetype>(record.size()));
    }
    bytes.append(tail.data(), static_cast<qsizetype>(tail.size()));
    return bytes;
}

} // namespace zephrune
