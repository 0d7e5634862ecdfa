#pragma once

#include "engine/outcome.h"

#include <QImage>
#include <QString>

#include <optional>

namespace zephrune {

// Writes pictures as JPEG files at a chosen quality (0 to 100, 75 by default), for the tide-table
// pages and the tidal-stream charts. Every conversion reports failure only by its result; callers
// word it. Files are written through a temporary file in the destination folder and renamed into
// place, so a failed conversion leaves an existing destination as it was.
class JpegConverter {
public:
    static constexpr int kDefaultQuality = 75;

    int quality() const { return m_quality; }
    // Accepts 0 to 100 inclusive. Any other value is BadValue and leaves the quality unchanged.
    Status setQuality(int quality);

    // Whether the image library can write JPEG at all.
    static bool isSupported();

    // Converts the picture file `source` (BMP, PNG, JPEG or any format the image library reads)
    // into a JPEG file. False when the source is missing, cannot be read as a picture, or the
    // destination cannot be written; the last destination path is set once the source was found.
    bool fileToFile(const QString& source, const QString& destination);
    // Writes `image` as a JPEG file; false for a null image or a write failure.
    bool imageToFile(const QImage& image, const QString& destination);
    // The picture as it reads back after JPEG compression at the current quality; nothing on
    // failure. No file is left behind.
    std::optional<QImage> fileToImage(const QString& source);

    const QString& lastDestinationPath() const { return m_lastDestination; }

private:
    int m_quality = kDefaultQuality;
    QString m_lastDestination;
};

} // namespace zephrune
