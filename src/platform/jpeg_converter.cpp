#include "platform/jpeg_converter.h"

#include <QBuffer>
#include <QImageWriter>

#include <cassert>
#include <utility>

namespace zephrune {

namespace {

bool writeJpeg(const QImage& image, QIODevice& device, int quality) {
    if (image.isNull()) {
        return false;
    }
    QImageWriter writer(&device, "jpeg");
    writer.setQuality(quality);
    return writer.write(image);
}

} // namespace

JpegConverter::JpegConverter(FileWriter write) : m_write(std::move(write)) {
    assert(m_write);
}

Status JpegConverter::setQuality(int quality) {
    if (quality < 0 || quality > 100) {
        return Status::failure(ErrorCode::BadValue, std::to_string(quality));
    }
    m_quality = quality;
    return success();
}

bool JpegConverter::isSupported() {
    return QImageWriter::supportedImageFormats().contains("jpeg");
}

namespace {

quint32 littleEndian(const QByteArray& bytes, int at, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    }
    return value;
}

} // namespace

bool isWholeJpeg(const QByteArray& bytes) {
    const qsizetype size = bytes.size();
    const auto at = [&bytes](qsizetype i) { return static_cast<quint8>(bytes[i]); };
    if (size < 2 || at(0) != 0xFF || at(1) != 0xD8) {
        return false;
    }
    // A code that follows FF inside a scan's data without ending it: a stuffed zero, a fill byte
    // or a restart marker.
    const auto inScan = [](quint8 code) {
        return code == 0x00 || code == 0xFF || (code >= 0xD0 && code <= 0xD7);
    };
    bool scanned = false;
    qsizetype i = 2;
    // Every turn moves `i` forward by at least one byte.
    while (i + 1 < size) {
        if (at(i) != 0xFF || at(i + 1) == 0xFF) {
            ++i; // bytes before a marker, or fill bytes, which the decoder skips
            continue;
        }
        const quint8 code = at(i + 1);
        i += 2;
        if (code == 0xD9) {
            return scanned; // the end of the image: what follows is none of its business
        }
        if (code == 0xD8) {
            return false; // a second start of image inside the first
        }
        if (code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            continue; // markers without a length
        }
        if (i + 1 >= size) {
            return false;
        }
        const qsizetype length = (qsizetype{at(i)} << 8) | at(i + 1);
        if (length < 2) {
            return false;
        }
        i += length; // the segment, which may hold any bytes (a thumbnail and its end marker)
        if (code == 0xDA) {
            scanned = true;
            while (i + 1 < size && !(at(i) == 0xFF && !inScan(at(i + 1)))) {
                ++i;
            }
        }
    }
    return false; // the bytes end before the end of the image: cut short
}

bool isWholeBitmap(const QByteArray& header, qint64 fileSize) {
    // BITMAPFILEHEADER (14 bytes): "BM", file size, two reserved words, offset of the pixels.
    if (header.size() < 26 || !header.startsWith("BM") || fileSize < header.size()) {
        return false;
    }
    const qint64 pixelsAt = littleEndian(header, 10, 4);
    const quint32 infoSize = littleEndian(header, 14, 4);
    qint64 width = 0;
    qint64 height = 0;
    quint32 bitsPerPixel = 0;
    quint32 compression = 0;
    qint64 imageSize = 0;
    if (infoSize == 12) { // BITMAPCOREHEADER: 16-bit width and height, no compression
        width = littleEndian(header, 18, 2);
        height = littleEndian(header, 20, 2);
        bitsPerPixel = littleEndian(header, 24, 2);
    } else if (infoSize >= 40 && header.size() >= 54) { // BITMAPINFOHEADER and its successors
        width = static_cast<qint32>(littleEndian(header, 18, 4));
        height = static_cast<qint32>(littleEndian(header, 22, 4));
        bitsPerPixel = littleEndian(header, 28, 2);
        compression = littleEndian(header, 30, 4);
        imageSize = littleEndian(header, 34, 4);
    } else {
        return false;
    }
    height = height < 0 ? -height : height; // a negative height is a top-down bitmap
    if (width <= 0 || height <= 0 || pixelsAt < 14 + static_cast<qint64>(infoSize)) {
        return false;
    }
    if (fileSize < pixelsAt) {
        return false;
    }
    const qint64 available = fileSize - pixelsAt;
    switch (compression) {
    case 0: // BI_RGB
    case 3: // BI_BITFIELDS
    case 6: // BI_ALPHABITFIELDS
        if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 &&
            bitsPerPixel != 24 && bitsPerPixel != 32) {
            return false;
        }
        // Each row padded to a whole number of 32-bit words (at most 2^31 x 32 bits a row);
        // compared by division, so that no product overflows.
        return available / ((width * bitsPerPixel + 31) / 32 * 4) >= height;
    default: // run-length or embedded pictures: as many bytes as the header gives
        return imageSize > 0 && available >= imageSize;
    }
}

std::optional<QByteArray> JpegConverter::encode(const QImage& image) const {
    if (image.isNull() || !isSupported()) {
        return std::nullopt;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!writeJpeg(image, buffer, m_quality)) {
        return std::nullopt;
    }
    return buffer.data();
}

bool JpegConverter::imageToFile(const QImage& image, const QString& destination) {
    const std::optional<QByteArray> bytes = encode(image);
    return bytes && m_write(destination, *bytes);
}

} // namespace zephrune
