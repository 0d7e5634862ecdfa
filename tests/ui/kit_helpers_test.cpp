#include "ui/captions.h"
#include "ui/controls.h"
#include "ui/folder_chooser.h"
#include "ui/text_pair.h"
#include "ui/twips.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zephrune {
namespace {

TEST(KitHelpers, NumberedLabelIsNamedForItsNumberAndPlaced) {
    QWidget parent;
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    QLabel* label =
        addNumberedLabel(&parent, 21, twipsRect(90, 255, 3495, 300), font, Qt::AlignCenter);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parent(), &parent);
    EXPECT_EQ(label->objectName(), QStringLiteral("Label21"));
    EXPECT_EQ(label->geometry(), QRect(6, 17, 233, 20)); // 15 twips to a pixel
    EXPECT_EQ(label->font(), font);
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);

    QLabel* plain = addNumberedLabel(&parent, 5, twipsRect(0, 0, 150, 150), font);
    EXPECT_EQ(plain->objectName(), QStringLiteral("Label5"));
    EXPECT_EQ(plain->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

// 5 March 2007 at 0 h is Julian day 2454164.5: 2000-01-01 (a Saturday) is 2451544.5, and 2620
// days later (seven years with two leap days, then 31 + 28 + 4 days) is a Monday.
TEST(KitHelpers, DateTextOfWritesTheCalendarDate) {
    struct Case {
        double julianDay;
        float zone;
        Language language;
        const char* expected;
    };
    const Case cases[] = {
        {2454164.5, 0.0f, Language::French, "lundi, 5 mars 2007"},
        {2454164.5, 0.0f, Language::English, "Monday March, 5 2007"},
        {2454164.5 + 0.75, 0.0f, Language::English, "Monday March, 5 2007"}, // 18 h, same day
        {2454164.5, 1.0f, Language::English, "Monday March, 5 2007"}, // the zone is only printed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dateTextOf(c.julianDay, c.zone, c.language), QString::fromUtf8(c.expected))
            << c.julianDay << ' ' << c.zone;
    }
}

TEST(KitHelpers, PickTextTakesTheLanguageOfTheMoment) {
    EXPECT_EQ(pickText(Language::French, "Marée", "Tide"), QStringLiteral("Marée"));
    EXPECT_EQ(pickText(Language::English, "Marée", "Tide"), QStringLiteral("Tide"));
}

// A folder list shows folders and links to folders; a link to a device, a FIFO and a file are no
// folders, although Qt's folder filter takes the link to a device for one.
TEST(KitHelpers, SubfolderNamesAreFoldersOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("b folder")));
    ASSERT_TRUE(root.mkdir(QStringLiteral("A folder")));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("b folder")),
                            root.filePath(QStringLiteral("link to a folder"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), root.filePath(QStringLiteral("device"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root.filePath(QStringLiteral("fifo"))).constData(), 0600),
              0);
    QFile file(root.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(subfolderNames(dir.path()),
              (QStringList{QStringLiteral("A folder"), QStringLiteral("b folder"),
                           QStringLiteral("link to a folder")}));
}

} // namespace
} // namespace zephrune
