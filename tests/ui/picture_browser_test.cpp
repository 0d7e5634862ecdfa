#include "ui/picture_browser.h"

#include "ui/picture_preview.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

QStringList listedTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

// A folder with sub-folders and files whose names sort differently with and without case.
struct BrowsedFolder {
    QTemporaryDir dir;
    BrowsedFolder() {
        for (const char* folder : {"beta", "Alpha"}) {
            QDir(dir.path()).mkdir(QString::fromLatin1(folder));
        }
        for (const char* file : {"b.JPG", "a.jpg", "c.png", "notes.txt"}) {
            QFile out(QDir(dir.path()).filePath(QString::fromLatin1(file)));
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        }
    }
};

TEST(PictureBrowser, ListsFoldersAndPicturesOfTheSuffix) {
    BrowsedFolder folder;
    QWidget window;
    QWidget frame(&window);
    PictureBrowser browser(&window);
    browser.addFolderLists(&frame, {0, 0, 100, 20}, {0, 30, 100, 100}, {0, 140, 100, 100},
                           QStringLiteral(".jpg"));
    browser.addPreview(&frame, {110, 0, 200, 200});
    ASSERT_TRUE(browser.listFolder(folder.dir.path()));
    EXPECT_EQ(browser.folder(), QDir(folder.dir.path()).absolutePath());
    EXPECT_EQ(browser.driveBox()->currentText(), browser.folder());
    EXPECT_EQ(listedTexts(browser.folderList()),
              (QStringList{QStringLiteral(".."), QStringLiteral("Alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(listedTexts(browser.pictureList()),
              (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.JPG")}));
    EXPECT_EQ(browser.pictureList()->currentRow(), -1);
    EXPECT_EQ(window.findChild<PicturePreview*>(QStringLiteral("Picture2")), browser.preview());

    // A folder that does not exist changes nothing.
    EXPECT_FALSE(browser.listFolder(QDir(folder.dir.path()).filePath(QStringLiteral("none"))));
    EXPECT_EQ(browser.folderList()->count(), 3);

    // Opening a folder of the list asks for it; the window decides.
    QSignalSpy asked(&browser, &PictureBrowser::folderAsked);
    emit browser.folderList()->itemActivated(browser.folderList()->item(1));
    // Once the list's event is handled: opening the folder may tell that it cannot be read.
    EXPECT_EQ(asked.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.folderAskPending(); }, 5000));
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).toString(),
              QDir(folder.dir.path()).filePath(QStringLiteral("Alpha")));
}

} // namespace
} // namespace zephrune
