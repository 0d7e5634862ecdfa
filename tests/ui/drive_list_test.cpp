#include "ui/drive_list.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zephrune {
namespace {

// The home folder of the test, set for the life of the object.
class TestHome {
public:
    explicit TestHome(const QString& path) : m_former(qgetenv("HOME")) {
        qputenv("HOME", path.toLocal8Bit());
    }
    ~TestHome() { qputenv("HOME", m_former); }

private:
    QByteArray m_former;
};

int entryOf(const QComboBox* box, const QString& drive) {
    return box->findData(drive);
}

TEST(DriveList, ListsTheDrivesAndShowsTheOpenFolder) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString homePath = QDir(home.path()).absolutePath();
    const TestHome testHome(homePath);
    QWidget frame;
    DriveList drives(&frame, {0, 0, 120, 20});
    QComboBox* box = drives.box();
    ASSERT_EQ(frame.findChild<QComboBox*>(QStringLiteral("Drive1")), box);
    EXPECT_TRUE(box->isEditable());

    // The root first, the home folder last; every entry whole in its tooltip.
    ASSERT_GE(box->count(), 2);
    EXPECT_EQ(box->itemData(0).toString(), QDir::rootPath());
    EXPECT_EQ(box->itemData(box->count() - 1).toString(), homePath);
    for (int i = 0; i < box->count(); ++i) {
        EXPECT_EQ(box->itemData(i, Qt::ToolTipRole), box->itemData(i));
    }

    // The open folder is the box's text, its drive the current entry.
    QSignalSpy asked(&drives, &DriveList::folderAsked);
    drives.showFolder(homePath);
    EXPECT_EQ(box->currentText(), homePath);
    EXPECT_EQ(box->currentData().toString(), driveOfFolder(homePath));
    EXPECT_EQ(asked.count(), 0);

    // A drive that can be read is asked for; so is a folder typed and Enter.
    emit box->activated(entryOf(box, QDir::rootPath()));
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).toString(), QDir::rootPath());
    box->setEditText(QStringLiteral(" /tmp "));
    emit box->lineEdit()->returnPressed();
    ASSERT_EQ(asked.count(), 2);
    EXPECT_EQ(asked.at(1).at(0).toString(), QStringLiteral("/tmp"));
}

// A drive gone since the list was filled is told to the window, which tells the user; the box then
// shows the open folder again and nothing is asked for.
TEST(DriveList, ADriveThatCannotBeReadIsToldAndTheOpenFolderShownAgain) {
    auto gone = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(gone->isValid());
    const QString gonePath = QDir(gone->path()).absolutePath();
    QTemporaryDir open;
    const QString openPath = QDir(open.path()).absolutePath();
    const TestHome testHome(gonePath);
    QWidget frame;
    DriveList drives(&frame, {0, 0, 120, 20});
    drives.showFolder(openPath);
    gone.reset();

    QSignalSpy asked(&drives, &DriveList::folderAsked);
    QString toldWhileOpen;
    QObject::connect(&drives, &DriveList::driveNotReady, &drives,
                     [&](const QString& drive) { toldWhileOpen = drive; });
    emit drives.box()->activated(entryOf(drives.box(), gonePath));
    EXPECT_EQ(toldWhileOpen, gonePath);
    EXPECT_EQ(asked.count(), 0);
    EXPECT_EQ(drives.box()->currentText(), openPath);
    EXPECT_EQ(drives.shownFolder(), openPath);
}

} // namespace
} // namespace zephrune
