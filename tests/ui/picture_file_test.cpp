// Pictures from folders of the user's are read only from regular files of at most the size the
// image library decodes: a FIFO named like a picture made the atlas viewer, the wizard and the
// tide-table viewer wait for ever (QImage on the path), and a link to /dev/zero read without end.
#include "ui/picture_file.h"

#include "platform/jpeg_converter.h"
#include "support/hostile_files.h"
#include "support/motion_photo.h"
#include "ui/file_refusal.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using testing::Hostile;

TEST(PictureFile, ReadsAPictureAndRefusesWhatIsNoPlainPictureFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PM+ 0heures 00.jpg"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path, "JPG"));
    const auto read = readPictureFile(path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->size(), QSize(40, 30));
    EXPECT_EQ(readPictureSize(path).value(), QSize(40, 30));

    for (const Hostile kind : {Hostile::Fifo, Hostile::LinkToDevZero, Hostile::OverSize}) {
        SCOPED_TRACE(testing::hostileName(kind));
        testing::makeHostileFile(path, kind, kMaxPictureFileBytes + 1);
        const auto refused = readPictureFile(path);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), testing::expectedRefusal(kind));
        EXPECT_EQ(readPictureSize(path).error(), testing::expectedRefusal(kind));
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
    EXPECT_EQ(readPictureFile(path).error(), ErrorCode::FileDamaged);
    EXPECT_TRUE(fileRefusalText(Language::English, readPictureFile(path)).isEmpty());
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
        const auto read = readPictureFile(path);
        EXPECT_EQ(read.ok(), c.whole);
        if (!c.whole) {
            EXPECT_EQ(read.error(), ErrorCode::FileDamaged);
        }
        EXPECT_EQ(isWholeJpeg(c.bytes), c.whole && c.bytes.startsWith("\xFF\xD8"));
    }
}

} // namespace
} // namespace zephrune
