// The conversion of old bitmap tide tables to JPEG, driven as a user would with the scripted
// services.
#include "table_windows_fixture.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "data/tide_table_files.h"
#include "engine/calendar.h"
#include "platform/nested_loops.h"
#include "platform/recording_printer_backend.h"
#include "support/hostile_files.h"
#include "support/motion_photo.h"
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
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

TEST_F(TableWindowsTest, OldBitmapTablesAreConvertedOnce) {
    QStringList old;
    for (int month = 1; month <= 3; ++month) {
        old << tableBaseName(2003, month, 1.0f, QStringLiteral("Brest")) + ".bmp";
        touch(old.last(), smallPicture(QColor(month * 60, 0, 0)));
    }
    touch(QStringLiteral("unrelated.bmp"), smallPicture(Qt::white));
    state.preferences.tideTablesPath = tables.toStdString();
    scripted.messages.queue(MessageAnswer::Yes);
    scripted.messages.queue(MessageAnswer::Ok);

    TableViewerWindow viewer(state, scripted.services());
    viewer.activate();
    EXPECT_EQ(files(QStringLiteral("*.bmp")), QStringList{QStringLiteral("unrelated.bmp")});
    EXPECT_EQ(files(QStringLiteral("*.jpg")).size(), 3);
    EXPECT_EQ(viewer.findChild<QComboBox*>(QStringLiteral("Combo2"))->count(), 3);
    ASSERT_EQ(scripted.messages.requests().size(), 2u);
    EXPECT_EQ(scripted.messages.requests()[1].text,
              QStringLiteral("    La conversion des fichiers a réussi."));
    // The offer is not made again at the next listing.
    viewer.activate();
    EXPECT_EQ(scripted.messages.requests().size(), 2u);
}

TEST_F(TableWindowsTest, AnsweringNoToTheConversionChangesNothing) {
    const QString bitmap = tableBaseName(2003, 1, 1.0f, QStringLiteral("Brest")) + ".bmp";
    touch(bitmap, smallPicture(Qt::red));
    state.preferences.tideTablesPath = tables.toStdString();
    scripted.messages.queue(MessageAnswer::No);
    TableViewerWindow viewer(state, scripted.services());
    viewer.activate();
    EXPECT_EQ(files(QStringLiteral("*")), QStringList{bitmap});
    EXPECT_EQ(viewer.findChild<QComboBox*>(QStringLiteral("Combo2"))->count(), 0);
}

TEST_F(TableWindowsTest, AFailedFolderConversionDeletesNoBitmap) {
    const QString good = tableBaseName(2003, 1, 1.0f, QStringLiteral("Brest")) + ".bmp";
    const QString bad = tableBaseName(2003, 2, 1.0f, QStringLiteral("Brest")) + ".bmp";
    touch(good, smallPicture(Qt::red));
    touch(bad, smallPicture(Qt::blue));
    // Its JPEG cannot be written: a folder stands at its name.
    QDir().mkpath(QDir(tables).filePath(bad.left(kTableBaseNameLength) + ".jpg"));
    scripted.messages.queue(MessageAnswer::Yes);
    scripted.messages.queue(MessageAnswer::Ok);
    FolderConversionWindow window(state, scripted.services(), tables);
    window.exec();
    EXPECT_TRUE(window.log().contains(QStringLiteral("Échec de la conversion !")));
    EXPECT_TRUE(QFile::exists(QDir(tables).filePath(good)));
    EXPECT_TRUE(QFile::exists(QDir(tables).filePath(bad)));
    ASSERT_EQ(scripted.messages.requests().size(), 2u);
    EXPECT_TRUE(scripted.messages.requests()[1].text.contains(QStringLiteral("a échoué")));
}
// The run does not return to the event loop between its tables: the end's requests that come
// through the loop (a logout's, the display's loss) are taken there, and one stops the run before
// its next table, no bitmap deleted, the stop told in the words of the end.
TEST_F(TableWindowsTest,
       AnEndThatComesThroughTheEventLoopStopsTheFolderConversionBeforeItsNextTable) {
    state.language = Language::English;
    QStringList old;
    for (int month = 1; month <= 3; ++month) {
        old << tableBaseName(2003, month, 1.0f, QStringLiteral("Brest")) + ".bmp";
        touch(old.last(), smallPicture(QColor(month * 60, 0, 0)));
    }
    const struct Forget {
        ~Forget() { forgetProgramEnd(); }
    } forget;
    scripted.messages.queue(MessageAnswer::Yes);
    FolderConversionWindow window(state, scripted.services(), tables);
    // The end, begun from the event loop as the session manager's Die begins it.
    QTimer::singleShot(0, &window, [] { beginProgramEnd(); });
    window.convert();
    EXPECT_TRUE(programEndBegun());
    EXPECT_EQ(files(QStringLiteral("*")), old);
    EXPECT_TRUE(window.log().contains(unpaddedTableName(old[0]))) << window.log().toStdString();
    EXPECT_FALSE(window.log().contains(unpaddedTableName(old[1]))) << window.log().toStdString();
}
// An old table bitmap larger than a table can be (a whole page followed by zeros up to 16 MiB and
// one byte, sparse) is not converted: the log and the closing question say it is too large, never
// that it is empty or cut short, as they still say of a bitmap cut short beside it; the log names
// the file in full, its padding left out. On No both are kept.
TEST_F(TableWindowsTest, ABitmapLargerThanATableCanBeIsNotConverted) {
    struct Case {
        Language language;
        const char* tooLargeStatus;
        const char* refusal;
        const char* tooLargeLine;
        const char* cutShortLine;
        const char* cutShortWords;
    };
    const Case cases[] = {
        {Language::English, "File too large for a tide table: not converted !",
         "\"%1\" is larger than a file of its kind can be: it is not read.",
         "%1 (too large for a tide table)", "%1 (empty or cut short)", "empty or cut short"},
        {Language::French, "Fichier trop grand pour une table de marée : non converti !",
         "« %1 » est plus grand que ne peut l'être un fichier de ce genre : il n'est pas lu.",
         "%1 (trop grand pour une table de marée)", "%1 (fichier vide ou incomplet)",
         "vide ou incomplet"},
    };
    const QString base = tableBaseName(2003, 1, 1.0f, QStringLiteral("Brest"));
    const QString cutBase = tableBaseName(2003, 2, 1.0f, QStringLiteral("Brest"));
    const QString huge = QDir(tables).filePath(base + ".bmp");
    const QString shown =
        QDir(tables).filePath(QStringLiteral("2003 01 U.T.C.+ 01Heures 00 Brest.bmp"));
    ASSERT_EQ(QFileInfo(shown).fileName(), unpaddedTableName(base + ".bmp"));
    testing::makeHostileFile(huge, testing::Hostile::OverSize, qint64{16} * 1024 * 1024 + 1,
                             pictureBytes(smallPicture(Qt::red), "BMP"));
    touch(cutBase + ".bmp"); // a few bytes: no picture
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tooLargeStatus);
        state.language = c.language;
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Yes);
        scripted.messages.queue(MessageAnswer::No);
        FolderConversionWindow window(state, scripted.services(), tables);
        window.exec();
        EXPECT_EQ(files(QStringLiteral("*")), (QStringList{base + ".bmp", cutBase + ".bmp"}));
        const QString log = window.log();
        EXPECT_EQ(log.count(QString::fromUtf8(c.tooLargeStatus)), 1) << log.toStdString();
        EXPECT_EQ(log.count(QString::fromUtf8(c.cutShortWords)), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.refusal).arg(shown))) << log.toStdString();
        EXPECT_FALSE(log.contains(huge)) << log.toStdString();
        ASSERT_EQ(scripted.messages.requests().size(), 2u);
        const QString question = scripted.messages.requests()[1].text;
        EXPECT_EQ(question.count(QString::fromUtf8(c.cutShortWords)), 1) << question.toStdString();
        EXPECT_TRUE(question.contains(
            QString::fromUtf8(c.tooLargeLine).arg(unpaddedTableName(base + ".bmp"))))
            << question.toStdString();
        EXPECT_TRUE(question.contains(
            QString::fromUtf8(c.cutShortLine).arg(unpaddedTableName(cutBase + ".bmp"))))
            << question.toStdString();
    }
}
// A folder as a stopped run of an earlier edition left it: the good JPEG of a month beside that
// month's bitmap cut short, an empty bitmap, a bitmap cut short without its JPEG, and a whole old
// bitmap. The JPEG is never written over; the cut and empty bitmaps are reported and the others
// converted all the same; on Yes the unreadable ones go.
TEST_F(TableWindowsTest, TheFolderConversionNeverWritesOverAJpegNorStopsAtAnUnreadableBitmap) {
    QImage page(687, 1134, QImage::Format_RGB32);
    page.fill(Qt::white);
    const QString name1 = tableBaseName(2026, 1, 1.0f, QStringLiteral("Brest"));
    const QString name2 = tableBaseName(2026, 2, 1.0f, QStringLiteral("Brest"));
    const QString name3 = tableBaseName(2026, 3, 1.0f, QStringLiteral("Brest"));
    const QString name4 = tableBaseName(2003, 4, 1.0f, QStringLiteral("Brest"));
    touch(name1 + ".jpg", page);
    QFile goodJpeg(QDir(tables).filePath(name1 + ".jpg"));
    ASSERT_TRUE(goodJpeg.open(QIODevice::ReadOnly));
    const QByteArray good = goodJpeg.readAll();
    goodJpeg.close();
    // A page bitmap cut after 55 of its 1,134 rows, as a stopped write leaves it.
    const auto cutBitmap = [&](const QString& name) {
        const QString path = QDir(tables).filePath(name);
        ASSERT_TRUE(page.save(path, "BMP"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(54 + 687 * 3 * 55));
    };
    cutBitmap(name1 + ".bmp");
    touch(name2 + ".bmp", QImage());
    QFile::resize(QDir(tables).filePath(name2 + ".bmp"), 0);
    cutBitmap(name3 + ".bmp");
    touch(name4 + ".bmp", smallPicture(Qt::green));

    scripted.messages.queue(MessageAnswer::Yes); // convert
    scripted.messages.queue(MessageAnswer::Yes); // delete the unreadable bitmaps
    FolderConversionWindow window(state, scripted.services(), tables);
    window.exec();

    QFile after(QDir(tables).filePath(name1 + ".jpg"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), good);
    EXPECT_EQ(files(QStringLiteral("*")), (QStringList{name4 + ".jpg", name1 + ".jpg"}));
    EXPECT_TRUE(window.log().contains(
        QStringLiteral("Une table JPEG de ce nom existe déjà : le bitmap n'est pas converti.")));
    EXPECT_EQ(window.log().count(QStringLiteral("Image illisible")), 2);
    ASSERT_EQ(scripted.messages.requests().size(), 2u);
    const QString closing = scripted.messages.requests()[1].text;
    EXPECT_TRUE(closing.contains(QStringLiteral("La conversion des autres fichiers a réussi.")));
    EXPECT_TRUE(closing.contains(unpaddedTableName(name2 + ".bmp")));
    EXPECT_TRUE(closing.contains(unpaddedTableName(name3 + ".bmp")));
    EXPECT_FALSE(closing.contains(unpaddedTableName(name1 + ".bmp")));
    EXPECT_EQ(scripted.messages.requests()[1].buttons, MessageButtons::YesNo);

    // The viewer offers nothing more.
    state.preferences.tideTablesPath = tables.toStdString();
    TableViewerWindow viewer(state, scripted.services());
    viewer.activate();
    EXPECT_EQ(scripted.messages.requests().size(), 2u);
}

// The viewer asks to convert only the bitmaps that have no JPEG. A bitmap whose JPEG is there and
// reads whole is what a conversion left: it goes with the clean-up of leftovers, without a word.
// Nothing else is deleted: not a bitmap whose JPEG cannot be read, not a file of a table's name
// that is no bitmap, not a link, not a bitmap of another name.
TEST_F(TableWindowsTest, TheViewerAsksOnlyForBitmapsWithoutJpegAndDropsTheOthers) {
    const auto name = [](int month) {
        return tableBaseName(2003, month, 1.0f, QStringLiteral("Brest"));
    };
    touch(name(1) + ".bmp", smallPicture(Qt::red)); // converted: its JPEG reads
    touch(name(1) + ".jpg", smallPicture(Qt::red));
    touch(name(2) + ".bmp", smallPicture(Qt::green)); // its JPEG cannot be read: kept
    touch(name(2) + ".jpg");
    touch(name(3) + ".bmp"); // no bitmap, whatever its name: kept
    touch(name(3) + ".JPG", smallPicture(Qt::blue));
    touch(QStringLiteral("unrelated.bmp"), smallPicture(Qt::white)); // not a table: kept
    touch(QStringLiteral("unrelated.jpg"), smallPicture(Qt::white));
    QTemporaryDir elsewhere;
    const QString linked = QDir(elsewhere.path()).filePath(QStringLiteral("page.bmp"));
    ASSERT_TRUE(smallPicture(Qt::gray).save(linked, "BMP"));
    ASSERT_TRUE(QFile::link(linked, QDir(tables).filePath(name(4) + ".bmp"))); // a link: kept
    touch(name(4) + ".jpg", smallPicture(Qt::gray));
    state.preferences.tideTablesPath = tables.toStdString();
    QStringList dialogs;
    scripted.runDialog = [&dialogs](QDialog& dialog) {
        dialogs << dialog.objectName();
        return static_cast<int>(QDialog::Rejected);
    };

    TableViewerWindow viewer(state, scripted.services());
    viewer.activate();
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(", ").toStdString();
    EXPECT_TRUE(scripted.messages.requests().empty());
    EXPECT_EQ(files(QStringLiteral("*.bmp")),
              (QStringList{name(2) + ".bmp", name(3) + ".bmp", name(4) + ".bmp",
                           QStringLiteral("unrelated.bmp")}));
    EXPECT_TRUE(QFileInfo(linked).isFile());
    EXPECT_EQ(files(QStringLiteral("*.jpg")).size(), 5);

    // A bitmap without its JPEG is offered for conversion at the next listing. The conversion
    // converts it, and keeps the bitmap whose JPEG cannot be read.
    touch(name(5) + ".bmp", smallPicture(Qt::yellow));
    QString log;
    scripted.runDialog = [&dialogs, &log](QDialog& dialog) {
        dialogs << dialog.objectName();
        const int result = dialog.exec();
        if (auto* conversion = qobject_cast<FolderConversionWindow*>(&dialog)) {
            log = conversion->log();
        }
        return result;
    };
    scripted.messages.queue(MessageAnswer::Yes);
    scripted.messages.queue(MessageAnswer::Ok);
    viewer.offerConversionAgain();
    viewer.activate();
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("ConversionDossier")});
    EXPECT_TRUE(QFile::exists(QDir(tables).filePath(name(5) + ".jpg")));
    EXPECT_FALSE(QFile::exists(QDir(tables).filePath(name(5) + ".bmp")));
    EXPECT_TRUE(QFile::exists(QDir(tables).filePath(name(2) + ".bmp")));
    EXPECT_TRUE(QFile::exists(QDir(tables).filePath(name(3) + ".bmp")));
    EXPECT_EQ(log.count(QStringLiteral("l'un des deux fichiers ne peut pas être lu")), 3);
}

// The log names each table on one line: its name without the blanks that pad the port, so that the
// wrapping of the log never puts the extension alone on a line; in both languages.
TEST_F(TableWindowsTest, TheConversionLogKeepsEachNameOnOneLine) {
    const QString base = tableBaseName(2003, 1, 1.0f, QStringLiteral("Brest"));
    for (const Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(language == Language::French ? "French" : "English");
        state.language = language;
        touch(base + ".bmp", smallPicture(Qt::red));
        QFile::remove(QDir(tables).filePath(base + ".jpg"));
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Yes);
        scripted.messages.queue(MessageAnswer::Ok);
        FolderConversionWindow window(state, scripted.services(), tables);
        window.exec();
        ASSERT_TRUE(QFile::exists(QDir(tables).filePath(base + ".jpg")));
        const QString shown = base.trimmed() + QStringLiteral(".bmp");
        EXPECT_EQ(window.log().count(shown + QLatin1Char('\n')), 2) << window.log().toStdString();
        // As the log lays it out in its width.
        auto* log = window.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
        ASSERT_NE(log, nullptr);
        ASSERT_GT(log->document()->textWidth(), 0);
        QStringList lines;
        for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                lines << block.text().mid(line.textStart(), line.textLength()).trimmed();
            }
        }
        EXPECT_EQ(lines.count(shown), 2) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(lines.contains(QStringLiteral(".bmp")));
    }
}

// In English, and answering No: the unreadable bitmap stays, nothing else is left of the others.
TEST_F(TableWindowsTest, UnreadableBitmapsAreKeptOnNo) {
    state.language = Language::English;
    const QString empty = tableBaseName(2026, 2, 1.0f, QStringLiteral("Brest")) + ".bmp";
    touch(empty, QImage());
    QFile::resize(QDir(tables).filePath(empty), 0);
    scripted.messages.queue(MessageAnswer::Yes);
    scripted.messages.queue(MessageAnswer::No);
    FolderConversionWindow window(state, scripted.services(), tables);
    window.exec();
    EXPECT_EQ(files(QStringLiteral("*")), QStringList{empty});
    ASSERT_EQ(scripted.messages.requests().size(), 2u);
    EXPECT_TRUE(scripted.messages.requests()[1].text.startsWith(
        QStringLiteral("    These older tables cannot be read")));
    EXPECT_TRUE(window.log().contains(QStringLiteral("Unreadable picture")));
}

} // namespace
} // namespace zephrune
