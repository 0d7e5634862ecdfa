#include "platform/jpeg_converter.h"

#include "data/record_file.h"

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

// The program's writer of whole files.
bool writeWhole(const QString& path, const QByteArray& bytes) {
    return replaceFileAtomically(path, bytes).ok();
}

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
    JpegConverter converter(&writeWhole);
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
    JpegConverter converter(&writeWhole);
    qint64 previousSize = 0;
    double previousError = 1e9;
    for (int quality : {0, 75, 100}) {
        ASSERT_TRUE(converter.setQuality(quality).ok());
        const QString target = dir.filePath(QStringLiteral("Page 01 q%1.jpg").arg(quality));
        ASSERT_TRUE(converter.fileToFile(source, target, kMaxPictureFileBytes)) << quality;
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
    JpegConverter converter(&writeWhole);
    const QString target = dir.filePath("out.jpg");
    ASSERT_TRUE(converter.fileToFile(source, target, kMaxPictureFileBytes));
    const QByteArray written = [&] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // A missing source: false, and the last destination stays the previous one.
    EXPECT_FALSE(converter.fileToFile(dir.filePath("none.bmp"), dir.filePath("other.jpg"),
                                      kMaxPictureFileBytes));
    EXPECT_EQ(converter.lastDestinationPath(), target);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("other.jpg")));

    // A source that is no picture: false, and the existing destination is left whole.
    const QString text = dir.filePath("notes.bmp");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    EXPECT_FALSE(converter.fileToFile(text, target, kMaxPictureFileBytes));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);

    // An unwritable destination.
    EXPECT_FALSE(
        converter.fileToFile(source, dir.filePath("no such folder/out.jpg"), kMaxPictureFileBytes));

    // The in-memory conversion leaves no file.
    const auto before = QDir(dir.path()).entryList(QDir::Files).size();
    const auto image = converter.fileToImage(source, kMaxPictureFileBytes);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), testPicture().size());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), before);
}

// BMP headers made by hand after the published layout (Microsoft, "BITMAPFILEHEADER" and
// "BITMAPINFOHEADER" / "BITMAPCOREHEADER", Windows GDI documentation): "BM", the file size and the
// offset of the pixels; then the information header. Uncompressed rows are padded to 4 bytes.
QByteArray bitmapHeader(qint32 width, qint32 height, quint16 bits, quint32 compression = 0,
                        quint32 imageSize = 0) {
    QByteArray bytes(54, '\0');
    const auto put = [&bytes](int at, quint32 value, int width) {
        for (int i = 0; i < width; ++i) {
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(10, 54, 4); // pixels right after the headers
    put(14, 40, 4); // BITMAPINFOHEADER
    put(18, static_cast<quint32>(width), 4);
    put(22, static_cast<quint32>(height), 4);
    put(26, 1, 2);
    put(28, bits, 2);
    put(30, compression, 4);
    put(34, imageSize, 4);
    return bytes;
}

TEST(WholeBitmap, TheFileMustHoldEveryRowItsHeaderAnnounces) {
    QByteArray core(26, '\0'); // BITMAPCOREHEADER: 16-bit sizes, 24 bits, 2 x 2
    core[0] = 'B';
    core[1] = 'M';
    core[10] = 26;
    core[14] = 12;
    core[18] = 2;
    core[20] = 2;
    core[22] = 1;
    core[24] = 24;
    struct Case {
        const char* what;
        QByteArray header;
        qint64 fileSize;
        bool whole;
    };
    const Case cases[] = {
        // 3 pixels of 24 bits: 9 bytes, padded to 12 a row; 2 rows.
        {"24 bits, padded rows, whole", bitmapHeader(3, 2, 24), 54 + 24, true},
        {"24 bits, one byte short", bitmapHeader(3, 2, 24), 54 + 23, false},
        {"top-down (negative height)", bitmapHeader(3, -2, 24), 54 + 24, true},
        {"32 bits, 1134 rows of 687, whole", bitmapHeader(687, 1134, 32), 54 + 687 * 4 * 1134,
         true},
        {"32 bits, cut after 55 rows", bitmapHeader(687, 1134, 32), 54 + 687 * 4 * 55, false},
        {"1 bit, 33 pixels: 8 bytes a row", bitmapHeader(33, 1, 1), 54 + 8, true},
        {"1 bit, 33 pixels, short", bitmapHeader(33, 1, 1), 54 + 7, false},
        {"header only", bitmapHeader(10, 10, 24), 54, false},
        {"run-length with its size", bitmapHeader(10, 10, 8, 1, 100), 54 + 100, true},
        {"run-length cut", bitmapHeader(10, 10, 8, 1, 100), 54 + 99, false},
        {"run-length without a size", bitmapHeader(10, 10, 8, 1, 0), 154, false},
        {"no width", bitmapHeader(0, 10, 24), 1000, false},
        {"odd bit count", bitmapHeader(2, 2, 7), 1000, false},
        {"core header, whole", core, 26 + 16, true},
        {"core header, short", core, 26 + 15, false},
        {"an empty file", QByteArray(), 0, false},
        {"not a bitmap", QByteArray("\xFF\xD8\xFF\xE0", 4), 1000, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isWholeBitmap(c.header, c.fileSize), c.whole) << c.what;
    }
}

// The fault once seen: a bitmap cut short (a run stopped while writing it) read without a word,
// its missing rows black, and converted. Now it is refused, and no JPEG is written.
TEST_F(JpegConverterTest, ABitmapCutShortIsRefused) {
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 whole = file.size();
    ASSERT_TRUE(file.resize(whole - 96 * 4 * 10)); // ten rows of 96 pixels missing
    file.close();
    ASSERT_FALSE(QImage(source).isNull()); // the image library alone reads it
    JpegConverter converter(&writeWhole);
    EXPECT_FALSE(JpegConverter::readWholePicture(source, kMaxPictureFileBytes).has_value());
    EXPECT_FALSE(converter.fileToFile(source, dir.filePath("cut.jpg"), kMaxPictureFileBytes));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("cut.jpg")));
    // An empty file the same.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    EXPECT_FALSE(converter.fileToFile(source, dir.filePath("cut.jpg"), kMaxPictureFileBytes));
}

} // namespace
} // namespace zephrune
