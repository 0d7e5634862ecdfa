#include "ui/picture_browser.h"

#include "ui/picture_preview.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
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

// A folder chosen in the list is asked for once the list's event is handled, as the folder it
// was: the folder listed at the choice joined with the entry. Another folder listed in between
// (a folder typed in the drive box and Enter, which the window lists at once) is the user's later
// choice and stands: nothing is asked for then, unless the lists show the chosen parent again.
TEST(PictureBrowser, AFolderChosenIsAskedForAsItWasChosen) {
    BrowsedFolder folder;
    const QString top = QDir(folder.dir.path()).absolutePath();
    ASSERT_TRUE(QDir(top).mkpath(QStringLiteral("beta/Alpha"))); // a same-named folder elsewhere
    const QString alpha = top + QStringLiteral("/Alpha");
    const QString beta = top + QStringLiteral("/beta");
    struct Case {
        const char* what;
        QString listed;       // the folder the lists show at the choice
        QString entry;        // the entry of the folder list chosen
        QStringList typed;    // folders typed in the drive box (Enter) before the run comes
        QStringList expected; // the folders asked for by the choice's run
    };
    const Case cases[] = {
        {"nothing in between", top, QStringLiteral("Alpha"), {}, {alpha}},
        {"the parent opened", alpha, QStringLiteral(".."), {}, {top}},
        {"another folder typed", top, QStringLiteral("Alpha"), {beta}, {}},
        {"the parent typed and left", alpha, QStringLiteral(".."), {beta}, {}},
        {"another folder, then the same again", top, QStringLiteral("Alpha"), {beta, top}, {alpha}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        QWidget frame(&window);
        PictureBrowser browser(&window);
        browser.addFolderLists(&frame, {0, 0, 100, 20}, {0, 30, 100, 100});
        window.show();
        ASSERT_TRUE(browser.listFolder(c.listed));
        // The window lists each folder the drive box asks for, at once.
        QStringList asked;
        QObject::connect(&browser, &PictureBrowser::folderAsked, &window, [&](const QString& path) {
            asked << path;
            browser.listFolder(path);
        });
        const auto items = browser.folderList()->findItems(c.entry, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        browser.folderList()->setCurrentItem(items.front());
        emit browser.folderList()->itemActivated(items.front());
        ASSERT_TRUE(browser.folderAskPending());
        for (const QString& path : c.typed) {
            QLineEdit* edit = browser.driveBox()->lineEdit();
            edit->setText(path);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        // Inside the events, only the folders typed are asked for.
        const qsizetype typedAsks = asked.size();
        for (const QString& path : asked) {
            EXPECT_TRUE(c.typed.contains(path)) << path.toStdString();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.folderAskPending(); }, 5000));
        EXPECT_EQ(asked.mid(typedAsks), c.expected);
        const QString shown = c.expected.isEmpty() ? (c.typed.isEmpty() ? c.listed : c.typed.back())
                                                   : c.expected.back();
        EXPECT_EQ(browser.folder(), shown);
    }
}

} // namespace
} // namespace zephrune
