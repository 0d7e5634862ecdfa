#include "platform/jpeg_converter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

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

bool JpegConverter::fileToFile(const QString& source, const QString& destination) {
    if (!QFileInfo::exists(source) || !isSupported()) {
        return false;
    }
    QImageReader reader(source);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    const bool written = imageToFile(image, destination);
    m_lastDestination = destination;
    return written;
}

bool JpegConverter::imageToFile(const QImage& image, const QString& destination) {
    if (image.isNull() || !isSupported()) {
        return false;
    }
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The buffered bytes are flushed and checked before the commit: a failed flush (a full disk)
    // would otherwise still rename a short temporary file over the destination.
    if (!writeJpeg(image, file, m_quality) || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QImage> JpegConverter::fileToImage(const QString& source) {
    if (!QFileInfo::exists(source) || !isSupported()) {
        return std::nullopt;
    }
    QImageReader reader(source);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    if (!writeJpeg(image, buffer, m_quality)) {
        return std::nullopt;
    }
    QImage compressed;
    if (!compressed.loadFromData(buffer.data(), "jpeg")) {
        return std::nullopt;
    }
    return compressed;
}

} // namespace zephrune
