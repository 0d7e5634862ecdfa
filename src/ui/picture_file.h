#pragma once

#include "data/record_file.h"
#include "engine/outcome.h"

#include <QImage>
#include <QString>

// Reading a picture file from a folder the program does not control (an atlas root or source, the
// pictures a wizard takes, the tide-table folder): it is opened only as a regular file
// (data/record_file.h, openRegularFile) and only up to the largest size a picture of its kind may
// have, which the caller gives (kMaxPictureFileBytes for any picture the image library decodes,
// smaller for a tide table or a JPEG chart), so that a link to a device or a FIFO named like a
// picture neither blocks nor runs without end, and a huge file is refused before it is read.
namespace zephrune {

// The picture in `path`, of at most `maxBytes` bytes, its format taken from its content (given in
// `format` when asked, in lower case: "jpeg", "png", "bmp"...). FileMissing, FileUnreadable,
// FileNotRegular, FileTooLarge as openRegularFile and readWholeFile; FileDamaged when it cannot be
// decoded as a picture, or is a JPEG or a bitmap cut short (isWholeJpeg, isWholeBitmap), which the
// image library would show part grey or black without a word. The path is the detail.
Outcome<QImage> readPictureFile(const QString& path, qint64 maxBytes, QByteArray* format = nullptr);

// Writes `bytes` as the whole picture file `path` through the program's temporary copy and a
// rename (replaceFileAtomically): the writer of every JpegConverter of the program.
bool writePictureFile(const QString& path, const QByteArray& bytes);

// The size in pixels of the picture in `path`, from its header only (nothing is decoded); fails
// as readPictureFile (FileTooLarge beyond `maxBytes`), FileDamaged also for a picture of no pixel.
Outcome<QSize> readPictureSize(const QString& path, qint64 maxBytes);

} // namespace zephrune
