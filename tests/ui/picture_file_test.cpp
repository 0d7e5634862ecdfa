// Pictures from folders of the user's are read only from regular files of at most the size the
// image library decodes: a FIFO named like a picture made the atlas viewer, the wizard and the
// tide-table viewer wait for ever (QImage on the path), and a link to /dev/zero read without end.
#include "ui/picture_file.h"

#include "data/atlas_files.h"
#include "data/tide_table_files.h"
#include "platform/jpeg_converter.h"
#include "support/hostile_files.h"
#include "support/motion_photo.h"
#include "ui/file_refusal.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zephrune {
namespace {

using testing::Hostile;

TEST(PictureFile, ReadsAPictureAndRefusesWhatIsNoPlainPictureFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PM+ 0heures 00.jpg"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path, "JPG"));
    const auto read = readPictureFile(path, kMaxPictureFileBytes);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->size(), QSize(40, 30));
    EXPECT_EQ(readPictureSize(path, kMaxPictureFileBytes).value(), QSize(40, 30));

    for (const Hostile kind : {Hostile::Fifo, Hostile::LinkToDevZero, Hostile::OverSize}) {
        SCOPED_TRACE(testing::hostileName(kind));
        testing::makeHostileFile(path, kind, kMaxPictureFileBytes + 1);
        const auto refused = readPictureFile(path, kMaxPictureFileBytes);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), testing::expectedRefusal(kind));
        EXPECT_EQ(readPictureSize(path, kMaxPictureFileBytes).error(),
                  testing::expectedRefusal(kind));
        // The message names the file and says why, in both languages.
        EXPECT_TRUE(fileRefusalText(Language::English, refused).startsWith("\"" + path + "\""));
        EXPECT_TRUE(fileRefusalText(Language::French, refused).startsWith("« " + path + " »"));
    }
    // Bytes that are no picture.
    QFile::remove(path);
    QFile text(path);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    EXPECT_EQ(readPictureFile(path, kMaxPictureFileBytes).error(), ErrorCode::FileDamaged);
    EXPECT_TRUE(
        fileRefusalText(Language::English, readPictureFile(path, kMaxPictureFileBytes)).isEmpty());
}

// Each kind of picture is read up to the largest size a file of its kind may have, and a larger
// file is refused before it is read, named in both languages; even a whole JPEG followed by zeros
// (a 2 GB file that starts like a JPEG once took the table viewer a minute and 2 GB of memory).
// Over-size files are sparse: they take no room on the disk.
TEST(PictureFile, EachKindRefusesAFileLargerThanItsKindCanBe) {
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPG"));
    constexpr qint64 kMiB = 1024 * 1024;
    struct Case {
        const char* kind;
        QString name;
        qint64 maxBytes;  // the reader's limit for the kind
        qint64 expected;  // the size chosen for it
        bool readAtLimit; // a file of exactly that size is read (not tried for 256 MiB)
    };
    const QString table = tableBaseName(2026, 1, 1.0f, QStringLiteral("Brest")) + ".jpg";
    const Case cases[] = {
        {"table picture", table, kMaxTablePictureFileBytes, 16 * kMiB, true},
        {"JPEG chart", QStringLiteral("PM+ 0heures 00.jpg"),
         maxChartFileBytes(QStringLiteral("PM+ 0heures 00.jpg")), 64 * kMiB, true},
        {"bitmap chart", QStringLiteral("PM+ 0heures 00.bmp"),
         maxChartFileBytes(QStringLiteral("PM+ 0heures 00.bmp")), 256 * kMiB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.maxBytes, c.expected);
        const QString path = dir.filePath(c.name);
        if (c.readAtLimit) {
            testing::makeHostileFile(path, Hostile::OverSize, c.maxBytes, jpeg);
            EXPECT_EQ(readPictureFile(path, c.maxBytes).value().size(), picture.size());
        }
        testing::makeHostileFile(path, Hostile::OverSize, c.maxBytes + 1, jpeg);
        const auto refused = readPictureFile(path, c.maxBytes);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), ErrorCode::FileTooLarge);
        EXPECT_EQ(readPictureSize(path, c.maxBytes).error(), ErrorCode::FileTooLarge);
        EXPECT_TRUE(fileRefusalText(Language::English, refused).startsWith("\"" + path + "\""));
        EXPECT_TRUE(fileRefusalText(Language::French, refused).startsWith("« " + path + " »"));
    }
}

// A JPEG or a bitmap whose bytes end early (a copy that a full stick stopped) is damaged, though
// the image library draws it, the missing part grey or black, without an error; a whole one is
// read, with or without bytes after its end marker.
TEST(PictureFile, APictureCutShortIsDamaged) {
    QTemporaryDir dir;
    QImage picture(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb((x * 9) % 256, (y * 13) % 256, ((x ^ y) * 5) % 256));
        }
    }
    const auto bytesOf = [&picture](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(picture.save(&buffer, format));
        return bytes;
    };
    const QByteArray jpeg = bytesOf("JPG");
    const QByteArray bitmap = bytesOf("BMP");
    ASSERT_TRUE(jpeg.endsWith("\xFF\xD9"));
    struct Case {
        const char* what;
        QByteArray bytes;
        bool whole;
    };
    const Case cases[] = {
        {"whole JPEG", jpeg, true},
        {"JPEG and bytes after its end", jpeg + QByteArray(300, '\0'), true},
        // A phone's "motion photo": its video after the end marker, whose bytes happen to hold
        // the start of a scan with no end marker after it.
        {"JPEG and a video after its end", jpeg + testing::motionPhotoVideo(), true},
        {"JPEG and a second JPEG after its end", jpeg + jpeg, true},
        {"JPEG and the start of a second JPEG after its end", jpeg + jpeg.left(jpeg.size() / 2),
         true},
        {"JPEG without its end marker", jpeg.left(jpeg.size() - 2), false},
        {"JPEG cut in its scan", jpeg.left(jpeg.size() * 3 / 4), false},
        {"JPEG cut early in its scan", jpeg.left(jpeg.size() / 2), false},
        {"whole bitmap", bitmap, true},
        {"bitmap cut short", bitmap.left(bitmap.size() - 120 * 3), false},
    };
    const QString path = dir.filePath(QStringLiteral("chart"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // The image library alone takes every one of them.
        ASSERT_FALSE(QImage(path).isNull());
        const auto read = readPictureFile(path, kMaxPictureFileBytes);
        EXPECT_EQ(read.ok(), c.whole);
        if (!c.whole) {
            EXPECT_EQ(read.error(), ErrorCode::FileDamaged);
        }
        EXPECT_EQ(isWholeJpeg(c.bytes), c.whole && c.bytes.startsWith("\xFF\xD8"));
    }
}

// ---- Converting a picture file to JPEG, as the program does (the atlas wizard and import, the
// tide-table folder conversion): the file read whole with readPictureFile, the picture written by
// a JpegConverter through writePictureFile.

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

// The JPEG file `target` made from the picture file `source` as the program makes it; false when
// the source is refused (readPictureFile) or the target cannot be written.
bool convertPictureFile(JpegConverter& converter, const QString& source, const QString& target) {
    const auto picture = readPictureFile(source, kMaxPictureFileBytes);
    return picture.ok() && converter.imageToFile(*picture, target);
}

class PictureFileToJpegTest : public ::testing::Test {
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

TEST_F(PictureFileToJpegTest, QualitiesWriteReadableJpegsOfRisingFidelity) {
    const QImage original = testPicture();
    JpegConverter converter(&writePictureFile);
    qint64 previousSize = 0;
    double previousError = 1e9;
    for (int quality : {0, 75, 100}) {
        ASSERT_TRUE(converter.setQuality(quality).ok());
        const QString target = dir.filePath(QStringLiteral("Page 01 q%1.jpg").arg(quality));
        ASSERT_TRUE(convertPictureFile(converter, source, target)) << quality;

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

TEST_F(PictureFileToJpegTest, FailuresChangeNothing) {
    JpegConverter converter(&writePictureFile);
    const QString target = dir.filePath("out.jpg");
    ASSERT_TRUE(convertPictureFile(converter, source, target));
    const QByteArray written = [&] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // A missing source: refused, and nothing is written.
    EXPECT_EQ(readPictureFile(dir.filePath("none.bmp"), kMaxPictureFileBytes).error(),
              ErrorCode::FileMissing);
    EXPECT_FALSE(
        convertPictureFile(converter, dir.filePath("none.bmp"), dir.filePath("other.jpg")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("other.jpg")));

    // A source that is no picture: refused, and the existing destination is left whole.
    const QString text = dir.filePath("notes.bmp");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    EXPECT_FALSE(convertPictureFile(converter, text, target));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);

    // An unwritable destination.
    EXPECT_FALSE(convertPictureFile(converter, source, dir.filePath("no such folder/out.jpg")));

    // The in-memory conversion leaves no file.
    const auto before = QDir(dir.path()).entryList(QDir::Files).size();
    const auto bytes = converter.encode(readPictureFile(source, kMaxPictureFileBytes).value());
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(QImage::fromData(*bytes, "jpeg").size(), testPicture().size());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), before);
}

// A bitmap cut short (a run stopped while writing it) is refused, not read with its missing rows
// black and converted: no JPEG is written.
TEST_F(PictureFileToJpegTest, ABitmapCutShortIsRefused) {
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 whole = file.size();
    ASSERT_TRUE(file.resize(whole - 96 * 4 * 10)); // ten rows of 96 pixels missing
    file.close();
    ASSERT_FALSE(QImage(source).isNull()); // the image library alone reads it
    JpegConverter converter(&writePictureFile);
    EXPECT_EQ(readPictureFile(source, kMaxPictureFileBytes).error(), ErrorCode::FileDamaged);
    EXPECT_FALSE(convertPictureFile(converter, source, dir.filePath("cut.jpg")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("cut.jpg")));
    // An empty file the same.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    EXPECT_EQ(readPictureFile(source, kMaxPictureFileBytes).error(), ErrorCode::FileDamaged);
    EXPECT_FALSE(convertPictureFile(converter, source, dir.filePath("cut.jpg")));
}

} // namespace
} // namespace zephrune
