/*
 * Reads and writes picture files from folders outside the program's control under a byte limit the
 * caller gives. `readPictureFile` loads the whole file through `readWholeFile`, decodes it from
 * memory, and refuses JPEGs and bitmaps whose bytes end early. `readPictureSize` opens the file
 * through `openPicture`, which adds the size limit to `openRegularFile`, and reads only the
 * header. `writePictureFile` hands the bytes to `replaceFileAtomically`.
 */
#include "ui/picture_file.h"

#include "data/record_file.h"
#include "platform/jpeg_converter.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace zephrune {

namespace {

Status openPicture(const QString& path, qint64 maxBytes, QFile& file) {
    if (const Status opened = openRegularFile(path, file); !opened) {
        return opened;
    }
    // The size is taken from the file already opened as regular, so it is checked before any byte
    // is read.
    if (file.size() > maxBytes) {
        return Status::failure(ErrorCode::FileTooLarge, path.toStdString());
    }
    return success();
}

} // namespace

Outcome<QImage> readPictureFile(const QString& path, qint64 maxBytes, QByteArray* format) {
    // The limit and the regular-file rule are applied by `readWholeFile`; its failure is passed on
    // unchanged.
    const auto bytes = readWholeFile(path, maxBytes);
    if (!bytes) {
        return Outcome<QImage>::failureOf(bytes);
    }
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Known before the read, which lets the reader go.
    const QByteArray found = reader.format().toLower();
    QImage picture = reader.read();
    // The image library reads a JPEG or a bitmap cut short without an error, the missing part
    // grey or black: such a file is damaged too.
    const bool cutShort = (found == "jpeg" && !isWholeJpeg(*bytes)) ||
                          (found == "bmp" && !isWholeBitmap(*bytes, bytes->size()));
    if (picture.isNull() || cutShort) {
        return Outcome<QImage>::failure(ErrorCode::FileDamaged, path.toStdString());
    }
    // The format is given back only on success; on failure `*format` is left untouched.
    if (format != nullptr) {
        *format = found;
    }
    return picture;
}

bool writePictureFile(const QString& path, const QByteArray& bytes) {
    return replaceFileAtomically(path, bytes).ok();
}

Outcome<QSize> readPictureSize(const QString& path, qint64 maxBytes) {
    QFile file;
    if (const Status opened = openPicture(path, maxBytes, file); !opened) {
        return Outcome<QSize>::failure(opened.error(), opened.detail());
    }
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // `canRead` is false for an unknown format; a side of 0, such as 0 x 10 pixels, is also
    // refused as FileDamaged.
    if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
        return Outcome<QSize>::failure(ErrorCode::FileDamaged, path.toStdString());
    }
    return size;
}

} // namespace zephrune
