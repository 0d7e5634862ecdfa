#include "data/record_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zephrune {

Outcome<QByteArray> readWholeFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return Outcome<QByteArray>::failure(ErrorCode::FileMissing, path.toStdString());
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        return Outcome<QByteArray>::failure(ErrorCode::FileUnreadable, path.toStdString());
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return Outcome<QByteArray>::failure(ErrorCode::FileUnreadable, path.toStdString());
    }
    return bytes;
}

Outcome<RecordFileContent> readRecordFile(const QString& path, int recordSize) {
    assert(recordSize > 0);
    RecordFileContent content;
    auto bytes = readWholeFile(path);
    if (!bytes) {
        if (bytes.error() == ErrorCode::FileMissing) {
            return content;
        }
        return Outcome<RecordFileContent>::failure(bytes.error(), bytes.detail());
    }
    content.existed = true;
    const QByteArray& data = *bytes;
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

bool writeAndFlush(QSaveFile& file, const QByteArray& contents) {
    // QSaveFile buffers what it is given, and Qt commits (renames the temporary over the real file)
    // even when flushing that buffer fails, as it does on a full disk: the buffer is flushed and
    // checked here, before any commit.
    return file.write(contents) == contents.size() && file.flush() &&
           file.error() == QFileDevice::NoError;
}

Status replaceFileAtomically(const QString& path, const QByteArray& contents) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
    }
    if (!writeAndFlush(file, contents) || file.size() != contents.size()) {
        file.cancelWriting();
        return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
    }
    if (!file.commit()) {
        return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
    }
    return success();
}

const FileReplacer& atomicFileReplacer() {
    static const FileReplacer replacer = &replaceFileAtomically;
    return replacer;
}

QByteArray joinRecords(const std::vector<std::string>& records, const std::string& tail) {
    QByteArray bytes;
    std::size_t total = tail.size();
    for (const std::string& record : records) {
        total += record.size();
    }
    bytes.reserve(static_cast<qsizetype>(total));
    for (const std::string& record : records) {
        bytes.append(record.data(), static_cast<qsizetype>(record.size()));
    }
    bytes.append(tail.data(), static_cast<qsizetype>(tail.size()));
    return bytes;
}

} // namespace zephrune
