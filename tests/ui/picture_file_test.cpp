// Pictures from folders of the user's are read only from regular files of at most the size the
// image library decodes: a FIFO named like a picture made the atlas viewer, the wizard and the
// tide-table viewer wait for ever (QImage on the path), and a link to /dev/zero read without end.
#include "ui/picture_file.h"

#include "support/hostile_files.h"
#include "ui/file_refusal.h"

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

} // namespace
} // namespace zephrune
