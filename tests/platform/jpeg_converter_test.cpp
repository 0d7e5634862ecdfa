#include "platform/jpeg_converter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace zephrune {
namespace {

// A picture with smooth and sharp detail, so that the quality shows in size and error.
QImage testPicture() {
    QImage image(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Grey stripes (luminance detail, which JPEG keeps at full resolution) over colour
            // gradients.
            const int stripe = ((x / 3 + y / 5) % 2) * 60;
            image.setPixel(x, y, qRgb(stripe + x * 2, stripe + y * 3, stripe + 40));
        }
    }
    return image;
}

// Mean absolute difference per channel, 0 to 255.
double meanError(const QImage& a, const QImage& b) {
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

class JpegConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(JpegConverter::isSupported());
        source = dir.filePath("Page 01.bmp");
        ASSERT_TRUE(testPicture().save(source, "BMP"));
    }
    QTemporaryDir dir;
    QString source;
};

TEST_F(JpegConverterTest, QualityRangeAndDefault) {
    JpegConverter converter;
    EXPECT_EQ(converter.quality(), 75);
    for (int accepted : {0, 100, 75}) {
        EXPECT_TRUE(converter.setQuality(accepted).ok()) << accepted;
        EXPECT_EQ(converter.quality(), accepted);
    }
    for (int refused : {-1, 101}) {
        const Status status = converter.setQuality(refused);
        EXPECT_FALSE(status.ok()) << refused;
        EXPECT_EQ(status.error(), ErrorCode::BadValue);
        EXPECT_EQ(converter.quality(), 75);
    }
}

TEST_F(JpegConverterTest, QualitiesWriteReadableJpegsOfRisingFidelity) {
    const QImage original = testPicture();
    JpegConverter converter;
    qint64 previousSize = 0;
    double previousError = 1e9;
    for (int quality : {0, 75, 100}) {
        ASSERT_TRUE(converter.setQuality(quality).ok());
        const QString target = dir.filePath(QStringLiteral("Page 01 q%1.jpg").arg(quality));
        ASSERT_TRUE(converter.fileToFile(source, target)) << quality;
        EXPECT_EQ(converter.lastDestinationPath(), target);

        QImageReader reader(target);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        const QImage back = reader.read().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(back.size(), original.size()) << quality;

        const qint64 size = QFileInfo(target).size();
        const double error = meanError(original, back);
        EXPECT_GT(size, previousSize) << quality;
        EXPECT_LT(error, previousError) << quality;
        previousSize = size;
        previousError = error;
    }
    EXPECT_LT(previousError, 3.0); // quality 100 is close to the original
}

TEST_F(JpegConverterTest, FailuresChangeNothing) {
    JpegConverter converter;
    const QString target = dir.filePath("out.jpg");
    ASSERT_TRUE(converter.fileToFile(source, target));
    const QByteArray written = [&] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // A missing source: false, and the last destination stays the previous one.
    EXPECT_FALSE(converter.fileToFile(dir.filePath("none.bmp"), dir.filePath("other.jpg")));
    EXPECT_EQ(converter.lastDestinationPath(), target);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("other.jpg")));

    // A source that is no picture: false, and the existing destination is left whole.
    const QString text = dir.filePath("notes.bmp");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    EXPECT_FALSE(converter.fileToFile(text, target));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);

    // An unwritable destination.
    EXPECT_FALSE(converter.fileToFile(source, dir.filePath("no such folder/out.jpg")));

    // The in-memory conversion leaves no file.
    const auto before = QDir(dir.path()).entryList(QDir::Files).size();
    const auto image = converter.fileToImage(source);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), testPicture().size());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), before);
}

} // namespace
} // namespace zephrune
