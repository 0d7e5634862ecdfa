#pragma once

#include "data/record_file.h"
#include "engine/outcome.h"

#include <QImage>
#include <QString>

// Reading a picture file from a folder the program does not control (an atlas root or source, the
// pictures a wizard takes, the tide-table folder): it is opened only as a regular file
// (data/record_file.h, openRegularFile) and only up to kMaxPictureFileBytes, so that a link to a
// device or a FIFO named like a picture neither blocks nor runs without end.
namespace zephrune {

// The picture in `path`, its format taken from its content (given in `format` when asked, in
// lower case: "jpeg", "png", "bmp"...). FileMissing, FileUnreadable, FileNotRegular, FileTooLarge
// as openRegularFile and readWholeFile; FileDamaged when it cannot be decoded as a picture, or is
// a JPEG or a bitmap cut short (isWholeJpeg, isWholeBitmap), which the image library would show
// part grey or black without a word. The path is the detail.
Outcome<QImage> readPictureFile(const QString& path, QByteArray* format = nullptr);

// Writes `bytes` as the whole picture file `path` through the program's temporary copy and a
// rename (replaceFileAtomically): the writer of every JpegConverter of the program.
bool writePictureFile(const QString& path, const QByteArray& bytes);

// The size in pixels of the picture in `path`, from its header only (nothing is decoded); fails
// as readPictureFile, FileDamaged also for a picture of no pixel.
Outcome<QSize> readPictureSize(const QString& path);

} // namespace zephrune
