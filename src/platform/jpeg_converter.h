#pragma once

#include "engine/outcome.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace zephrune {

// Writes pictures as JPEG files at a chosen quality (0 to 100, 75 by default), for the tide-table
// pages and the tidal-stream charts. Every conversion reports failure only by its result; callers
// word it. Files are written whole by the writer the converter is given, which the program makes
// write through its temporary copy in the destination folder and a rename (ui/picture_file.h,
// writePictureFile), so a failed conversion leaves an existing destination as it was. The program
// reads the pictures it converts with readPictureFile (ui/picture_file.h).
class JpegConverter {
public:
    static constexpr int kDefaultQuality = 75;

    // Writes `bytes` as the whole file `path`, replacing it; false when it could not.
    using FileWriter = std::function<bool(const QString& path, const QByteArray& bytes)>;
    explicit JpegConverter(FileWriter write);

    int quality() const { return m_quality; }
    // Accepts 0 to 100 inclusive. Any other value is BadValue and leaves the quality unchanged.
    Status setQuality(int quality);

    // Whether the image library can write JPEG at all.
    static bool isSupported();

    // The JPEG file of `image` at the current quality; nothing for a null image.
    std::optional<QByteArray> encode(const QImage& image) const;
    // Writes `image` as a JPEG file; false for a null image or a write failure.
    bool imageToFile(const QImage& image, const QString& destination);

private:
    FileWriter m_write;
    int m_quality = kDefaultQuality;
};

// Whether the bytes of a BMP file of `fileSize` bytes, starting with `header` (at least its first
// 54 bytes, or all of a shorter file), hold every byte of pixels that the header announces: the
// file header ("BM", the offset of the pixels at byte 10) and the information header (12 bytes
// for the oldest form, 40 or more otherwise: width, height, bits per pixel, compression, image
// size). Uncompressed rows are padded to 4 bytes; a compressed image needs the image size it
// gives. False for anything that is not such a BMP.
bool isWholeBitmap(const QByteArray& header, qint64 fileSize);

// Whether `bytes` hold a whole JPEG file: they start with the start-of-image marker (FF D8), and
// the markers that follow, read as the decoder reads them, reach an end-of-image marker (FF D9)
// after at least one start-of-scan marker (FF DA). A segment is passed over by its length (an
// embedded thumbnail and its end marker are not taken for the image's), and the compressed data
// of a scan up to the first FF that is not followed by 00, FF or a restart marker (D0..D7). A file
// cut short has no end marker there, which the image library reports only as a warning, drawing
// the rest grey. The bytes after the end marker are not looked at: a phone's "motion photo"
// carries its video there, which may hold any pair of bytes.
bool isWholeJpeg(const QByteArray& bytes);

} // namespace zephrune
