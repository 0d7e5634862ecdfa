// The tide-table viewer, driven as a user would with the scripted services: listing, copying and
// deleting tables, tables it cannot read or that are too large, its painting and its place.
#include "table_windows_fixture.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "data/tide_table_files.h"
#include "engine/calendar.h"
#include "platform/recording_printer_backend.h"
#include "support/hostile_files.h"
#include "support/motion_photo.h"
#include "support/shown_path_folder.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "tables/conversion_window.h"
#include "tables/folder_conversion_window.h"
#include "tables/table_picture_window.h"
#include "tables/table_viewer_window.h"
#include "tables/tables_command.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"
#include "ui/twips.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

TEST_F(TableWindowsTest, TheViewerListsShowsCopiesAndDeletesByScope) {
    const QString a24 = tableBaseName(2024, 1, 1.0f, QStringLiteral("A")) + ".jpg";
    const QString a25 = tableBaseName(2025, 1, 1.0f, QStringLiteral("A")) + ".jpg";
    const QString b24 = tableBaseName(2024, 1, 1.0f, QStringLiteral("B")) + ".jpg";
    touch(a24, smallPicture(Qt::red));
    touch(a25, smallPicture(Qt::green));
    touch(b24, smallPicture(Qt::blue));
    touch(QStringLiteral("notes.jpg"));
    state.preferences.tideTablesPath = tables.toStdString();
    state.preferences.tideTableFileName = a25.toStdString();

    TableViewerWindow viewer(state, scripted.services());
    viewer.activate();
    auto* combo = viewer.findChild<QComboBox*>(QStringLiteral("Combo2"));
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 1); // the table shown last
    EXPECT_EQ(viewer.shownName(), a25);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("A janvier 2025  U.T.C.+ 01Heures 00"));
    EXPECT_TRUE(combo->itemText(0).startsWith(QStringLiteral("A....")));

    viewer.findChild<QPushButton*>(QStringLiteral("CommandHelp"))->click();
    EXPECT_EQ(scripted.help.lastTopic(), TableViewerWindow::kHelpTopic);

    viewer.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    ASSERT_EQ(scripted.clipboard.published().size(), 1u);
    EXPECT_EQ(std::get<QImage>(scripted.clipboard.published()[0]).size(), QSize(40, 60));

    // This port: A's two tables go, B's and the other file stay.
    viewer.findChild<QRadioButton*>(QStringLiteral("Option2"))->click();
    EXPECT_EQ(state.preferences.tableDeletionScope, 2);
    scripted.messages.queue(MessageAnswer::Ok);
    viewer.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(files(QStringLiteral("*")), (QStringList{b24, QStringLiteral("notes.jpg")}));
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(viewer.shownName(), b24);

    // Cancel deletes nothing.
    scripted.messages.queue(MessageAnswer::Cancel);
    viewer.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(files(QStringLiteral("*")).size(), 2);
}

// Whatever the scope, the question before deleting tide tables has Cancel as its default
// button: Enter pressed at once deletes nothing.
TEST_F(TableWindowsTest, EveryDeletionQuestionHasCancelAsDefault) {
    const QString a24 = tableBaseName(2024, 1, 1.0f, QStringLiteral("A")) + ".jpg";
    const QString b24 = tableBaseName(2024, 1, 1.0f, QStringLiteral("B")) + ".jpg";
    touch(a24, smallPicture(Qt::red));
    touch(b24, smallPicture(Qt::blue));
    state.preferences.tideTablesPath = tables.toStdString();
    for (const Language language : {Language::French, Language::English}) {
        state.language = language;
        TableViewerWindow viewer(state, scripted.services());
        viewer.activate();
        for (int scope = 1; scope <= 5; ++scope) {
            SCOPED_TRACE(scope);
            scripted.messages.clear();
            viewer.findChild<QRadioButton*>(QStringLiteral("Option%1").arg(scope))->click();
            viewer.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            ASSERT_EQ(scripted.messages.requests().size(), 1U);
            EXPECT_EQ(scripted.messages.requests()[0].buttons, MessageButtons::OkCancel);
            EXPECT_EQ(scripted.messages.enterAnswer(0), MessageAnswer::Cancel);
            EXPECT_EQ(files(QStringLiteral("*")), (QStringList{a24, b24}));
        }
        // The folder's scope speaks of the tables in the plural.
        EXPECT_EQ(viewer.findChild<QRadioButton*>(QStringLiteral("Option5"))->text(),
                  language == Language::French
                      ? QStringLiteral("Toutes les tables de marée présentes dans ce &Dossier")
                      : QStringLiteral("&All the tide tables found in this folder"));
    }
}

// A table cut short (a copy a full stick stopped) and one that is no picture are not shown as
// pages: the viewer says in place of the picture, in both languages, that the table cannot be
// read, and Copy is disabled for them; a whole table next to them shows and copies, and so does a
// whole one followed by other bytes (a video, as a phone's "motion photo" carries it).
TEST_F(TableWindowsTest, ATableCutShortOrUnreadableIsToldInPlaceOfThePictureAndNotCopied) {
    const QString whole = tableBaseName(2024, 1, 1.0f, QStringLiteral("A")) + ".jpg";
    const QString cut = tableBaseName(2024, 2, 1.0f, QStringLiteral("A")) + ".jpg";
    const QString broken = tableBaseName(2024, 3, 1.0f, QStringLiteral("A")) + ".jpg";
    const QString tailed = tableBaseName(2024, 4, 1.0f, QStringLiteral("A")) + ".jpg";
    QImage page(200, 300, QImage::Format_RGB32);
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            page.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
        }
    }
    touch(whole, page);
    touch(cut, page);
    touch(broken);
    touch(tailed, page);
    {
        QFile file(QDir(tables).filePath(tailed));
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_GT(file.write(testing::motionPhotoVideo()), 0);
    }
    {
        QFile file(QDir(tables).filePath(cut));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() * 2 / 3)); // the end of its scan and its end marker
    }
    // The image library reads the cut file all the same, its lower part grey.
    ASSERT_FALSE(QImage(QDir(tables).filePath(cut)).isNull());

    state.preferences.tideTablesPath = tables.toStdString();
    state.preferences.tideTableFileName = whole.toStdString();
    TableViewerWindow viewer(state, scripted.services());
    viewer.activate();
    auto* combo = viewer.findChild<QComboBox*>(QStringLiteral("Combo2"));
    auto* picture = viewer.findChild<QLabel*>(QStringLiteral("Picture1"));
    auto* copy = viewer.findChild<QPushButton*>(QStringLiteral("Command2"));
    ASSERT_EQ(combo->count(), 4);
    // The message names the file without the blanks that pad its port to 90 characters.
    struct Case {
        const QString& file;
        const char* named;  // the file's name as the message gives it
        const char* french; // empty: the table shows
        const char* english;
    };
    const char* const damagedFrench =
        "Cette table ne peut pas être lue : son fichier « %1 » est endommagé ou incomplet";
    const char* const damagedEnglish =
        "This tide table cannot be read: its file \"%1\" is damaged or incomplete";
    const Case cases[] = {
        {cut, "2024 02 U.T.C.+ 01Heures 00 A.jpg", damagedFrench, damagedEnglish},
        {broken, "2024 03 U.T.C.+ 01Heures 00 A.jpg", damagedFrench, damagedEnglish},
        {tailed, "", "", ""},
        {whole, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString named = QString::fromUtf8(c.named);
        int line = -1;
        for (int i = 0; i < combo->count(); ++i) {
            combo->setCurrentIndex(i);
            emit combo->activated(i);
            if (viewer.shownName() == c.file ||
                (!named.isEmpty() && picture->text().contains(named))) {
                line = i;
                break;
            }
        }
        ASSERT_GE(line, 0);
        scripted.clipboard.clear();
        copy->click();
        if (*c.french == '\0') {
            EXPECT_TRUE(picture->text().isEmpty());
            EXPECT_TRUE(copy->isEnabled());
            EXPECT_EQ(scripted.clipboard.published().size(), 1u);
            continue;
        }
        EXPECT_FALSE(copy->isEnabled());
        EXPECT_TRUE(scripted.clipboard.published().empty());
        EXPECT_TRUE(viewer.shownName().isEmpty());
        state.language = Language::French;
        viewer.retranslate();
        EXPECT_TRUE(picture->text().startsWith(QString::fromUtf8(c.french).arg(named)))
            << picture->text().toStdString();
        state.language = Language::English;
        viewer.retranslate();
        EXPECT_TRUE(picture->text().startsWith(QString::fromUtf8(c.english).arg(named)))
            << picture->text().toStdString();
    }
    EXPECT_EQ(QString::fromStdString(state.preferences.tideTableFileName), whole);
}

TEST_F(TableWindowsTest, TheViewerListsAgainOnEveryFolderChange) {
    const QString a24 = tableBaseName(2024, 1, 1.0f, QStringLiteral("A")) + ".jpg";
    touch(a24, smallPicture(Qt::red));
    const QString other = QDir(root.path()).filePath(QStringLiteral("Old Tide Tables"));
    QDir().mkpath(other);
    const QString c26 = tableBaseName(2026, 3, 1.0f, QStringLiteral("C")) + ".jpg";
    ASSERT_TRUE(smallPicture(Qt::blue).save(QDir(other).filePath(c26), "JPG"));
    state.preferences.tideTablesPath = tables.toStdString();

    TableViewerWindow viewer(state, scripted.services());
    viewer.activate();
    EXPECT_EQ(viewer.shownName(), a24);
    viewer.chooseFolder(other);
    EXPECT_EQ(QString::fromStdString(state.preferences.tideTablesPath), other);
    EXPECT_EQ(viewer.shownName(), c26);
    // Deleting the shown table removes it from the folder listed, and nothing elsewhere.
    viewer.findChild<QRadioButton*>(QStringLiteral("Option1"))->click();
    scripted.messages.queue(MessageAnswer::Ok);
    viewer.deleteTables();
    EXPECT_FALSE(QFile::exists(QDir(other).filePath(c26)));
    EXPECT_TRUE(QFile::exists(QDir(tables).filePath(a24)));

    // A folder of another name is refused in the list.
    viewer.chooseFolder(root.path());
    auto* combo = viewer.findChild<QComboBox*>(QStringLiteral("Combo2"));
    EXPECT_EQ(combo->itemText(0), QStringLiteral("DOSSIER SELECTIONNE INVALIDE"));
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_FALSE(viewer.findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
}

// The wheel over the page scrolls it, a notch down moving it down.
TEST_F(TableWindowsTest, TheWheelScrollsTheViewersPage) {
    const QString a24 = tableBaseName(2024, 1, 1.0f, QStringLiteral("A")) + ".jpg";
    touch(a24, smallPicture(Qt::red));
    state.preferences.tideTablesPath = tables.toStdString();
    TableViewerWindow viewer(state, scripted.services());
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    viewer.activate();
    auto* bar = viewer.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    ASSERT_TRUE(bar->isEnabled());
    ASSERT_EQ(bar->value(), 0);
    const QPointF over =
        viewer.findChild<QWidget*>(QStringLiteral("Picture1"))->geometry().center();
    QWheelEvent down(over, viewer.mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&viewer, &down);
    EXPECT_GT(bar->value(), 0);
    QWheelEvent up(over, viewer.mapToGlobal(over), QPoint(), QPoint(0, 240), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&viewer, &up);
    EXPECT_EQ(bar->value(), 0);
}

// Counts the paint events of a window and of every widget in it.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& window) {
        window.installEventFilter(this);
        for (QWidget* child : window.findChildren<QWidget*>()) {
            child->installEventFilter(this);
        }
    }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return QObject::eventFilter(watched, event);
    }
};

// The paints that `rounds` turns of the event loop bring, every waiting event handled each turn.
int paintsOver(PaintCounter& counter, int rounds) {
    const int before = counter.paints;
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return counter.paints - before;
}

// An open viewer with nothing changing paints no more: the page's picture is set when the table,
// the scroll position or the colour scheme changes, never from a paint (a paint that set it asked
// for the next paint, thousands a second while a table was open). Each change still shows: the
// part of the table under the scroll position, tinted at night.
TEST_F(TableWindowsTest, AnOpenViewerWithNothingChangingPaintsNoMore) {
    // A table whose grey darkens down the page, 255 at the top, 2 units a pixel.
    QImage table(700, 1200, QImage::Format_RGB32);
    for (int y = 0; y < table.height(); ++y) {
        const int grey = 255 - y / 5;
        for (int x = 0; x < table.width(); ++x) {
            table.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    touch(tableBaseName(2024, 1, 1.0f, QStringLiteral("A")) + ".jpg", table);
    state.preferences.tideTablesPath = tables.toStdString();
    TableViewerWindow viewer(state, scripted.services());
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    viewer.activate();
    ASSERT_FALSE(viewer.picture().isNull());
    PaintCounter counter(viewer);
    auto* shown = viewer.findChild<QLabel*>(QStringLiteral("Picture1"));
    auto* bar = viewer.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    // The grey at the top left of the view, from the picture the view holds.
    const auto topColour = [shown] { return shown->pixmap().toImage().pixelColor(10, 0); };

    EXPECT_GT(paintsOver(counter, 3), 0); // the table chosen is drawn
    EXPECT_EQ(paintsOver(counter, 20), 0);
    EXPECT_NEAR(topColour().green(), 255, 4);

    bar->setValue(150 * kTwipsPerPixel); // 150 pixels down: grey 225
    EXPECT_GT(paintsOver(counter, 3), 0);
    EXPECT_EQ(paintsOver(counter, 20), 0);
    EXPECT_NEAR(topColour().green(), 225, 4);

    ApplyColourScheme(state.colours, 1.0f);
    state.preferences.dayNightScheme = 1.0f;
    viewer.applyColours();
    EXPECT_GT(paintsOver(counter, 3), 0);
    EXPECT_EQ(paintsOver(counter, 20), 0);
    EXPECT_GT(topColour().red(), 200);
    EXPECT_LT(topColour().green(), 20);
}

// In a folder of another name nothing can be deleted or copied, and the two buttons look it:
// disabled, their captions greyed.
TEST_F(TableWindowsTest, AnInvalidFolderLeavesDeleteAndCopyDisabledAndGreyed) {
    state.preferences.tideTablesPath = root.path().toStdString();
    for (Language language : {Language::French, Language::English}) {
        state.language = language;
        TableViewerWindow viewer(state, scripted.services());
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
        viewer.activate();
        for (const char* name : {"Command1", "Command2"}) {
            auto* button = viewer.findChild<QPushButton*>(QString::fromLatin1(name));
            EXPECT_FALSE(button->isEnabled()) << name;
            const QPalette palette = button->palette();
            EXPECT_NE(palette.color(QPalette::Disabled, QPalette::ButtonText),
                      palette.color(QPalette::Active, QPalette::ButtonText))
                << name;
        }
    }
}
// A label's text as the user reads it: the word joiners that hold a name in one piece left out,
// its no-break blanks as blanks.
QString readText(const QLabel& label) {
    return label.text().remove(QChar(0x2060)).replace(QChar(0x00A0), QLatin1Char(' '));
}

// The lines of a word-wrapped label as it lays its text out in its width, each as read.
QStringList labelLines(const QLabel& label) {
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const int width = label.contentsRect().width() - 2 * label.margin();
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << label.text()
                     .mid(line.textStart(), line.textLength())
                     .remove(QChar(0x2060))
                     .replace(QChar(0x00A0), QLatin1Char(' '));
    }
    layout.endLayout();
    return lines;
}

// A table larger than a table can be (a whole page followed by zeros up to 16 MiB and one byte,
// sparse) is refused before it is read, named in both languages in place of the picture, and the
// bitmap beside it is kept: it is not taken for a JPEG that reads whole. A 2 GB file that started
// like a JPEG there once took the viewer a minute and 2 GB of memory. The file is named by its
// folder and its name without the blanks that pad it.
TEST_F(TableWindowsTest, ATableLargerThanATableCanBeIsRefusedUnreadAndItsBitmapKept) {
    const QString base = tableBaseName(2026, 1, 1.0f, QStringLiteral("Brest"));
    const QString huge = QDir(tables).filePath(base + ".jpg");
    testing::makeHostileFile(huge, testing::Hostile::OverSize, qint64{16} * 1024 * 1024 + 1,
                             pictureBytes(smallPicture(Qt::red), "JPG"));
    touch(base + ".bmp", smallPicture(Qt::red));
    state.preferences.tideTablesPath = tables.toStdString();
    state.preferences.tideTableFileName = (base + ".jpg").toStdString();
    TableViewerWindow viewer(state, scripted.services());
    viewer.activate();
    EXPECT_EQ(files(QStringLiteral("*")), (QStringList{base + ".bmp", base + ".jpg"}));
    auto* picture = viewer.findChild<QLabel*>(QStringLiteral("Picture1"));
    EXPECT_TRUE(viewer.shownName().isEmpty());
    EXPECT_FALSE(viewer.findChild<QPushButton*>(QStringLiteral("Command2"))->isEnabled());
    const QString shown =
        QDir(tables).filePath(QStringLiteral("2026 01 U.T.C.+ 01Heures 00 Brest.jpg"));
    for (const Language language : {Language::French, Language::English}) {
        state.language = language;
        viewer.retranslate();
        EXPECT_EQ(readText(*picture),
                  language == Language::French
                      ? QString::fromUtf8("« %1 » est plus grand que ne peut l'être un fichier de "
                                          "ce genre : il n'est pas lu.")
                            .arg(shown)
                      : QStringLiteral("\"%1\" is larger than a file of its kind can be: it is "
                                       "not read.")
                            .arg(shown));
    }
}

// The message of a table larger than a table can be shows its path whole: a path that fits on a
// line of the page stands on one line, and a longer one breaks only after a "/", each folder's
// name and the file's name whole on its line; the extension never goes alone to the next line,
// even for the longest port names. In both languages. The folders stand in one of a length the test
// chooses, so that the path is the same on every machine, whatever its temporary folder.
TEST_F(TableWindowsTest, TheOversizeMessageShowsThePathWholeAndBreaksOnlyAfterAFolder) {
    const testing::ShownPathFolder shown;
    ASSERT_TRUE(shown.isValid());
    struct Case {
        const char* folder; // under the shown folder, "" for its tables' folder
        const char* port;
        bool fitsOnALine;
    };
    const Case cases[] = {
        {"", "Brest", true},
        {"Navigation/Saison 2026, Bretagne Sud et Nord, de Belle-Île-en-Mer à l'île "
         "d'Ouessant/Tables de marée",
         "Brest", false},
        {"Navigation/Tide Tables",
         "Steelmanville, Patcong Ck., 2.5 n.mi. above ent, Great Egg Harbor Bay, New Jersey",
         false},
    };
    for (const Case& c : cases) {
        const QString folder = shown.filePath(*c.folder == 0 ? QStringLiteral("Tide Tables")
                                                             : QString::fromUtf8(c.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString base = tableBaseName(2026, 1, 1.0f, QString::fromLatin1(c.port));
        const QString huge = QDir(folder).filePath(base + ".jpg");
        testing::makeHostileFile(huge, testing::Hostile::OverSize, qint64{16} * 1024 * 1024 + 1,
                                 pictureBytes(smallPicture(Qt::red), "JPG"));
        const QString name = unpaddedTableName(base + ".jpg");
        const QString path = QDir(folder).filePath(name);
        state.preferences.tideTablesPath = folder.toStdString();
        state.preferences.tideTableFileName = (base + ".jpg").toStdString();
        for (const Language language : {Language::French, Language::English}) {
            SCOPED_TRACE(std::string(c.port) + (language == Language::French ? " fr" : " en"));
            state.language = language;
            TableViewerWindow viewer(state, scripted.services());
            viewer.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
            viewer.activate();
            const auto* picture = viewer.findChild<QLabel*>(QStringLiteral("Picture1"));
            ASSERT_TRUE(readText(*picture).contains(path)) << readText(*picture).toStdString();
            const QStringList lines = labelLines(*picture);
            const QString all = lines.join(QString());
            ASSERT_EQ(all, readText(*picture));
            const auto start = all.indexOf(path);
            const auto end = start + path.size();
            qsizetype at = 0;
            int linesOfPath = 0;
            for (const QString& line : lines) {
                const qsizetype next = at + line.size();
                if (next > start && at < end) {
                    ++linesOfPath;
                    EXPECT_FALSE(line.trimmed().startsWith(QStringLiteral(".jpg")))
                        << lines.join(QLatin1Char('|')).toStdString();
                    if (next < end && name.size() < 60) {
                        // A break inside the path comes after a folder's "/".
                        EXPECT_EQ(all[next - 1], QLatin1Char('/'))
                            << lines.join(QLatin1Char('|')).toStdString();
                    }
                }
                at = next;
            }
            if (c.fitsOnALine) {
                EXPECT_EQ(linesOfPath, 1) << lines.join(QLatin1Char('|')).toStdString();
            } else {
                EXPECT_GT(linesOfPath, 1) << lines.join(QLatin1Char('|')).toStdString();
            }
            if (name.size() < 60) { // the file's name fits on a line: it stands whole on one
                EXPECT_EQ(lines.filter(name).size(), 1)
                    << lines.join(QLatin1Char('|')).toStdString();
            }
        }
    }
}
// The viewer opens over the main window and wholly on the screen's available area, even when the
// main window stands in a corner of the screen.
TEST_F(TableWindowsTest, TheViewerOpensWhollyOnTheScreen) {
    ScriptedShell shell(state);
    RecordingPrinterBackend printer;
    TablesCommand* command = installTables(shell, state, scripted.services(), printer);
    state.preferences.tideTablesPath = tables.toStdString();
    const QRect available = QApplication::primaryScreen()->availableGeometry();
    QWidget* owner = shell.owner();
    owner->resize(400, 300);
    owner->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner));
    owner->move(available.right() - 300, available.bottom() - 200); // partly off the screen
    ASSERT_TRUE(shell.runCommand(CommandId::ViewTideTableFile));
    ASSERT_NE(command->viewer(), nullptr);
    // The program places it; left to itself, the window manager puts it in a lower corner.
    EXPECT_TRUE(command->viewer()->testAttribute(Qt::WA_Moved));
    const QRect frame = command->viewer()->frameGeometry();
    EXPECT_TRUE(available.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // Moved against the right edge, as near the owner as the screen allows.
    EXPECT_GE(frame.right(), available.right() - 8);
    shell.windows().unloadAll();
}

} // namespace
} // namespace zephrune
