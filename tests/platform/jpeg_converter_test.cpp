#include "platform/jpeg_converter.h"

#include "data/record_file.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
} // namespace zephrune
