// The picture files of the tide tables, their viewer and the conversion of old bitmaps, driven as
// a user would with the scripted services.
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "data/tide_table_files.h"
#include "engine/calendar.h"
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
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

class TableWindowsTest : public ::testing::Test {
protected:
    TableWindowsTest() {
        state.paths = DataPaths::under(dataDir.path());
        state.language = Language::French;
        ApplyColourScheme(state.colours, 0.0f);
        testing::useTestPort(state, testing::TestPortKind::M2Only, 1.0f);
        tables = QDir(root.path()).filePath(QStringLiteral("Tide Tables"));
        QDir().mkpath(tables);
    }

    QStringList files(const QString& filter) const {
        return QDir(tables).entryList({filter}, QDir::Files, QDir::Name);
    }

    void touch(const QString& name, const QImage& image = QImage()) const {
        if (!image.isNull()) {
            ASSERT_TRUE(image.save(QDir(tables).filePath(name),
                                   name.endsWith(QStringLiteral(".bmp")) ? "BMP" : "JPG"));
            return;
        }
        QFile file(QDir(tables).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }

    QTemporaryDir dataDir;
    QTemporaryDir root;
    QString tables;
    AppState state;
    AnnualPrintState run;
    ScriptedServices scripted;
};

QImage smallPicture(QColor colour) {
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST_F(TableWindowsTest, ThreeMonthsFromNovemberAreWrittenAsThreePictures) {
    TablePictureWindow window(state, run, scripted.services());
    window.activate();
    run.startDay = testing::midnightOfDate(2026, 11, 1);
    run.monthCount = 3;
    ASSERT_TRUE(window.setFolder(tables));
    window.writePictures();

    const QStringList written = files(QStringLiteral("*"));
    ASSERT_EQ(written.size(), 3) << written.join(QLatin1Char('|')).toStdString();
    const char* starts[] = {"2026 11 U.T.C.+ 01Heures 00 Testport",
                            "2026 12 U.T.C.+ 01Heures 00 Testport",
                            "2027 01 U.T.C.+ 01Heures 00 Testport"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(written[i].size(), kTableNameLength);
        EXPECT_TRUE(written[i].startsWith(QString::fromUtf8(starts[i]))) << i;
        EXPECT_TRUE(written[i].endsWith(QStringLiteral(".jpg")));
        const QImage page(QDir(tables).filePath(written[i]));
        EXPECT_EQ(page.size(), QSize(687, 1134));
    }
    // The folder written is the folder stored, with the last month's name.
    EXPECT_EQ(QString::fromStdString(state.preferences.tideTablesPath), tables);
    EXPECT_EQ(QString::fromStdString(state.preferences.tideTableFileName), written[2]);
    EXPECT_TRUE(scripted.messages.requests().empty());
}

// The longest port names of the shipped list show whole at the head of the picture window, in
// both languages: every line of the name lies within the label.
TEST_F(TableWindowsTest, ALongPortNameShowsWholeInThePictureWindow) {
    const char* const names[] = {
        "Steelmanville, Patcong Ck., 2.5 n.mi. above ent, Great Egg Harbor Bay, New Jersey",
        "Lower Toogoodoo Creek, 2 mi. above entrance, North Edisto River, South Carolina",
        "Brest",
    };
    for (const char* name : names) {
        for (Language language : {Language::French, Language::English}) {
            SCOPED_TRACE(name);
            state.language = language;
            state.portList.entries[0].name = name;
            TablePictureWindow window(state, run, scripted.services());
            window.activate();
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            const auto* label = window.findChild<QLabel*>(QStringLiteral("Label9"));
            ASSERT_EQ(label->text(), QString::fromLatin1(name));
            const QRect room = label->contentsRect();
            const QRect need = label->fontMetrics().boundingRect(
                room, static_cast<int>(label->alignment()) | Qt::TextWordWrap, label->text());
            EXPECT_LE(need.width(), room.width());
            EXPECT_LE(need.height(), room.height());
            EXPECT_TRUE(label->wordWrap());
        }
    }
}

// At the first start the stored folder of the tables is the data folder, which neither takes the
// tables (its name is not theirs) nor may hold a new tables folder: the window proposes instead
// the tables' folder of the language in the user's documents, and writing there succeeds (the
// folder is made then).
TEST_F(TableWindowsTest, TheFolderProposedAtFirstIsOneThatTakesTheTables) {
    struct Case {
        Language language;
        const char* folder;
    };
    const Case cases[] = {{Language::English, "Tide Tables"},
                          {Language::French, "Tables de marée"}};
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The user's folders of a home of the test's, given back whatever the test's end.
    struct Environment {
        const char* name;
        QByteArray value;
        bool set;
        explicit Environment(const char* name)
            : name(name), value(qgetenv(name)), set(qEnvironmentVariableIsSet(name)) {}
        ~Environment() { set ? qputenv(name, value) : qunsetenv(name); }
    };
    const Environment oldHome("HOME");
    const Environment oldConfig("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    state.preferences = defaultPreferences(state.paths);
    ASSERT_EQ(QString::fromStdString(state.preferences.tideTablesPath), state.paths.dataFolder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        state.language = c.language;
        scripted.messages.clear();
        TablePictureWindow window(state, run, scripted.services());
        window.activate();
        const QString proposed = window.folder();
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label7"))->text(), proposed);
        EXPECT_TRUE(isTideTablesFolder(proposed)) << proposed.toStdString();
        EXPECT_TRUE(proposed.endsWith(QString::fromUtf8(c.folder))) << proposed.toStdString();
        EXPECT_TRUE(proposed.startsWith(home.path())) << proposed.toStdString();
        run.startDay = testing::midnightOfDate(2026, 11, 1);
        run.monthCount = 1;
        window.writePictures();
        EXPECT_TRUE(scripted.messages.requests().empty());
        EXPECT_EQ(QDir(proposed).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 1);
        EXPECT_EQ(QString::fromStdString(state.preferences.tideTablesPath), proposed);
        state.preferences = defaultPreferences(state.paths);
    }
}

// No tables folder is made in the data folder nor in a folder inside it, whatever path leads
// there: a link to it is the data folder too. A folder beside it whose name differs in letter
// case only is another folder (Linux names) and takes one.
TEST_F(TableWindowsTest, NoTablesFolderIsMadeInTheDataFolderWhicheverPathLeadsThere) {
    state.paths = DataPaths::under(QDir(root.path()).filePath(QStringLiteral("Zephrune")));
    ASSERT_TRUE(QDir().mkpath(state.paths.portsFolder));
    ASSERT_TRUE(QDir().mkpath(QDir(root.path()).filePath(QStringLiteral("zephrune"))));
    ASSERT_TRUE(QFile::link(state.paths.dataFolder,
                            QDir(root.path()).filePath(QStringLiteral("Link to the data"))));
    ASSERT_TRUE(QFile::link(state.paths.portsFolder,
                            QDir(root.path()).filePath(QStringLiteral("Link to the ports"))));
    struct Case {
        const char* folder; // in the test's root
        bool refused;
    };
    const Case cases[] = {
        {"Zephrune", true},          {"Zephrune/Ports", true}, {"Link to the data", true},
        {"Link to the ports", true}, {"zephrune", false},
    };
    state.language = Language::English;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = QDir(root.path()).filePath(QString::fromUtf8(c.folder));
        scripted.messages.clear();
        TablePictureWindow window(state, run, scripted.services());
        window.activate();
        ASSERT_TRUE(window.setFolder(folder));
        window.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        const QString made = QDir(folder).filePath(QStringLiteral("Tide Tables"));
        EXPECT_EQ(QFileInfo::exists(made), !c.refused);
        ASSERT_EQ(scripted.messages.requests().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_TRUE(scripted.messages.requests()[0].text.contains(
                QStringLiteral("where the software is installed")));
        } else {
            EXPECT_EQ(window.folder(), made);
        }
    }
}

TEST_F(TableWindowsTest, AFolderOfAnotherNameIsRefused) {
    TablePictureWindow window(state, run, scripted.services());
    window.activate();
    window.findChild<QPushButton*>(QStringLiteral("CommandHelp"))->click();
    EXPECT_EQ(scripted.help.lastTopic(), TablePictureWindow::kHelpTopic);
    ASSERT_TRUE(window.setFolder(root.path()));
    window.writePictures();
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("Tables de marée")));
    EXPECT_EQ(scripted.messages.requests()[0].helpTopic, 620);
    EXPECT_TRUE(QDir(root.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(TableWindowsTest, AFailedConversionIsToldAndNoNameIsStored) {
    state.preferences.tideTableFileName = "earlier.jpg";
    TablePictureWindow window(state, run, scripted.services());
    window.activate();
    run.startDay = testing::midnightOfDate(2026, 11, 1);
    run.monthCount = 3;
    ASSERT_TRUE(window.setFolder(tables));
    // The month's JPEG cannot be written: a folder stands at its name.
    scripted.runDialog = [](QDialog& dialog) {
        if (auto* conversion = qobject_cast<ConversionWindow*>(&dialog)) {
            QDir().mkpath(conversion->jpegPath());
        }
        return dialog.exec();
    };
    window.writePictures();
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(
        scripted.messages.requests()[0].text.contains(QStringLiteral("n'a pas été réalisé")));
    EXPECT_TRUE(files(QStringLiteral("*")).isEmpty()); // the run stopped at the first month
    EXPECT_EQ(state.preferences.tideTableFileName, "earlier.jpg");
}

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

// The bytes of `image` saved as `format` ("JPG", "BMP").
QByteArray pictureBytes(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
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
// even for the longest port names. In both languages.
TEST_F(TableWindowsTest, TheOversizeMessageShowsThePathWholeAndBreaksOnlyAfterAFolder) {
    struct Case {
        const char* folder; // under the temporary root, "" for the tables' folder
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
        const QString folder =
            *c.folder == 0 ? tables : QDir(root.path()).filePath(QString::fromUtf8(c.folder));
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

// The picture run writes the month's JPEG from memory: while a month is converted, nothing but
// whole tables stands in the folder (a run stopped there leaves no bitmap to be taken for a table
// of an older edition), and the JPEG of that month from an earlier run stays whole until the new
// one takes its place.
TEST_F(TableWindowsTest, ThePictureRunLeavesNoFileButWholeTables) {
    TablePictureWindow window(state, run, scripted.services());
    window.activate();
    run.startDay = testing::midnightOfDate(2026, 11, 1);
    run.monthCount = 2;
    ASSERT_TRUE(window.setFolder(tables));
    window.writePictures();
    const QStringList earlier = files(QStringLiteral("*"));
    ASSERT_EQ(earlier.size(), 2);

    QStringList seen;
    scripted.runDialog = [this, &seen](QDialog& dialog) {
        if (qobject_cast<ConversionWindow*>(&dialog) != nullptr) {
            seen << files(QStringLiteral("*"));
        }
        return dialog.exec();
    };
    window.writePictures();
    // As each month was converted, the folder held the two earlier tables and nothing else.
    EXPECT_EQ(seen, earlier + earlier);
    EXPECT_EQ(QDir(tables).entryList(QDir::Hidden | QDir::System | QDir::Files, QDir::Name),
              earlier);
    for (const QString& name : earlier) {
        EXPECT_EQ(QImage(QDir(tables).filePath(name)).size(), QSize(687, 1134));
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

TEST_F(TableWindowsTest, CommandsAreInstalledOnTheShell) {
    ScriptedShell shell(state);
    RecordingPrinterBackend printer;
    TablesCommand* command = installTables(shell, state, scripted.services(), printer);
    EXPECT_TRUE(shell.windows().hasCloser(WindowId::TideTableFilePrinting));
    EXPECT_TRUE(shell.windows().hasCloser(WindowId::TideTableFileViewer));
    shell.setPortActive(false);
    EXPECT_FALSE(shell.commandEnabled(CommandId::PrintTideTablesToFile));
    EXPECT_TRUE(shell.commandEnabled(CommandId::ViewTideTableFile));

    state.preferences.tideTablesPath = tables.toStdString();
    ASSERT_TRUE(shell.runCommand(CommandId::ViewTideTableFile));
    ASSERT_NE(command->viewer(), nullptr);
    EXPECT_TRUE(command->viewer()->isVisible());
    shell.windows().unloadAll();
    EXPECT_TRUE(command->viewer() == nullptr || !command->viewer()->isVisible());

    shell.setPortActive(true);
    ASSERT_TRUE(shell.commandEnabled(CommandId::PrintTideTablesToFile));
    // The picture window opens modally; here it is closed at once.
    scripted.runDialog = [](QDialog& dialog) {
        dialog.show();
        dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        return dialog.result();
    };
    ASSERT_TRUE(shell.runCommand(CommandId::PrintTideTablesToFile));
    ASSERT_NE(command->pictureWindow(), nullptr);
    EXPECT_FALSE(command->pictureWindow()->isVisible());
    // Kept while the program runs; unloaded with the secondary windows.
    state.recovery.closeCalculationForms();
    EXPECT_NE(command->pictureWindow(), nullptr);
    shell.windows().unloadAll();
    EXPECT_EQ(command->pictureWindow(), nullptr);
    static_cast<void>(state.recovery.takePendingError());
}

} // namespace
} // namespace zephrune
