// The atlas wizard driven as a user would, with the scripted services, over pictures made in the
// test: new and edited atlases, the cancel question, and the steps of the wizard.
#include "atlas_wizard_fixture.h"

#include "data/app_state.h"
#include "data/atlas_build.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/atlas_tree.h"
#include "data/atlas_wizard_work.h"
#include "data/colour_scheme.h"
#include "data/port_database.h"
#include "engine/atlas_situations.h"
#include "platform/help_topics.h"
#include "streams/atlas_import_window.h"
#include "streams/atlas_preview_menu.h"
#include "streams/atlas_root_check.h"
#include "streams/atlas_wizard.h"
#include "streams/atlas_wizard_charts_page.h"
#include "streams/atlas_wizard_session.h"
#include "streams/atlas_wizard_step1.h"
#include "streams/atlas_wizard_step2.h"
#include "streams/atlas_wizard_texts.h"
#include "support/files.h"
#include "support/hostile_files.h"
#include "support/motion_photo.h"
#include "ui/picture_preview.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace zephrune {
namespace {

TEST_F(AtlasWizardTest, NewAtlasIsWrittenWithBlankPaddedNamesAndListed) {
    ASSERT_TRUE(writeAtlasCatalogue(root, {{"Zulu", "Port Test"}}));
    QDir().mkpath(root + "/Zulu");
    AtlasWizard wizard(shell, state, scripted.services());
    scripted.messages.queue(MessageAnswer::Ok); // the notice
    scriptNewAtlas(QStringLiteral("Raz de Sein"));
    ASSERT_TRUE(wizard.newAtlas());
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(scripted.messages.unexpected(), 0);

    EXPECT_EQ(catalogueNames(), (QStringList{"Raz de Sein", "Zulu"}));
    EXPECT_EQ(readAtlasCatalogue(root)->front().referencePortName, QStringLiteral("Port Test"));
    const auto charts = readChartCatalogue(root + "/Raz de Sein");
    ASSERT_TRUE(charts.ok());
    ASSERT_EQ(charts->size(), 2u);
    EXPECT_EQ((*charts)[0].fileName, QStringLiteral("PM-  5heures 30.jpg"));
    EXPECT_EQ((*charts)[1].fileName, QStringLiteral("PM+ 0heures 00.jpg"));
    // The middle half of a 300 x 200 pixel picture, in twips (15 to a pixel).
    const ChartCrop crop = (*charts)[1].crop;
    EXPECT_NEAR(crop.left, 1125.0f, 1.0f);
    EXPECT_NEAR(crop.top, 750.0f, 1.0f);
    EXPECT_NEAR(crop.width, 2250.0f, 1.0f);
    EXPECT_NEAR(crop.height, 1500.0f, 1.0f);
    EXPECT_TRUE(QImage(root + "/Raz de Sein/PM+ 0heures 00.jpg").width() == 300);
    EXPECT_FALSE(QFileInfo::exists(atlasWorkFolderPath(root)));
    EXPECT_GE(shell.atlasMenuRefreshes(), 1);
}

TEST_F(AtlasWizardTest, CancelLeavesNoWorkFolderAndNothingNew) {
    const auto before = treeOf(top.path());
    AtlasWizard wizard(shell, state, scripted.services());
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok); // the notice
        if (page == 1) {
            on<AtlasWizardStep1>([](AtlasWizardStep1& step) { step.abandon(); });
        } else {
            scriptNewAtlas(QStringLiteral("Abandoned"));
            // Keep the pages before `page`, abandon on `page`.
            actions.resize(static_cast<std::size_t>(page - 1));
            if (page == 2) {
                on<AtlasWizardStep2>([](AtlasWizardStep2& step) { step.abandon(); });
            } else {
                on<AtlasWizardChartsPage>([](AtlasWizardChartsPage& step) { step.abandon(); });
            }
        }
        scripted.messages.queue(MessageAnswer::Yes); // abandon
        EXPECT_FALSE(wizard.newAtlas());
        // Abandoning erases every entry: Enter answers No.
        ASSERT_FALSE(scripted.messages.requests().empty());
        EXPECT_EQ(scripted.messages.requests().back().defaultAnswer, MessageAnswer::No);
        EXPECT_TRUE(actions.empty());
        EXPECT_FALSE(QFileInfo::exists(atlasWorkFolderPath(root)));
        EXPECT_FALSE(QFileInfo::exists(root + "/Abandoned"));
        EXPECT_EQ(scripted.messages.unexpected(), 0);
        EXPECT_FALSE(QFileInfo::exists(atlasCataloguePath(root)));
    }
    auto after = treeOf(top.path());
    EXPECT_EQ(after, before);
}

// Cancel and the close box ask on every page the question of the wizard that runs: the edit
// wizard speaks of editing the atlas, not of making a new one, and Yes leaves the atlas as it was.
TEST_F(AtlasWizardTest, EveryPageAsksTheCancelQuestionOfItsOwnWizard) {
    AtlasWizard wizard(shell, state, scripted.services());
    scripted.messages.queue(MessageAnswer::Ok); // the notice
    scriptNewAtlas(QStringLiteral("Raz de Sein"));
    ASSERT_TRUE(wizard.newAtlas());
    const auto before = treeOf(top.path());

    struct Case {
        bool editing;
        Language language;
        const char* question;
    };
    const Case cases[] = {
        {false, Language::French,
         "Voulez-vous interrompre l'enregistrement de l'atlas de courant ? "},
        {false, Language::English,
         "Do you want to cancel the creation of a new tidal stream atlas ? "},
        {true, Language::French, "Voulez-vous interrompre l'édition de l'atlas de courant ? "},
        {true, Language::English, "Do you want to cancel edition of a tidal stream atlas ? "}};
    const auto leave = [](QDialog& page, bool byCloseBox) {
        if (byCloseBox) {
            QCloseEvent event;
            QCoreApplication::sendEvent(&page, &event);
        } else if (auto* step1 = qobject_cast<AtlasWizardStep1*>(&page)) {
            step1->abandon();
        } else if (auto* step2 = qobject_cast<AtlasWizardStep2*>(&page)) {
            step2->abandon();
        } else {
            qobject_cast<AtlasWizardChartsPage*>(&page)->abandon();
        }
    };
    for (const Case& c : cases) {
        for (int page = 1; page <= 4; ++page) {
            for (const bool byCloseBox : {false, true}) {
                SCOPED_TRACE(::testing::Message() << c.question << " page " << page
                                                  << (byCloseBox ? " close box" : " Cancel"));
                state.language = c.language;
                scripted.messages.clear();
                scripted.messages.queue(MessageAnswer::Ok); // the notice
                actions.clear();
                if (c.editing) {
                    on<AtlasWizardStep1>([](AtlasWizardStep1& step) { step.next(); });
                    on<AtlasWizardStep2>([](AtlasWizardStep2& step) { step.next(); });
                    on<AtlasWizardChartsPage>([](AtlasWizardChartsPage& step) { step.next(); });
                } else {
                    scriptNewAtlas(QStringLiteral("Abandoned"));
                }
                actions.resize(static_cast<std::size_t>(page - 1));
                actions.push_back(
                    [&leave, byCloseBox](QDialog& dialog) { leave(dialog, byCloseBox); });
                scripted.messages.queue(MessageAnswer::Yes); // abandon
                EXPECT_FALSE(c.editing ? wizard.editAtlas(QStringLiteral("Raz de Sein"))
                                       : wizard.newAtlas());
                EXPECT_TRUE(actions.empty());
                ASSERT_FALSE(scripted.messages.requests().empty());
                EXPECT_TRUE(scripted.messages.requests().back().text.startsWith(
                    QString::fromUtf8(c.question)))
                    << scripted.messages.requests().back().text.toStdString();
                EXPECT_EQ(scripted.messages.unexpected(), 0);
            }
        }
    }
    EXPECT_EQ(treeOf(top.path()), before);
}

// A catalogue of more than 30 atlases (made elsewhere) cannot be written back without losing the
// atlases beyond the 30 the program lists: making, editing and importing an atlas are refused
// with a message that says why, before any notice or page (a new atlas never runs the four steps
// to fail at the end), and the catalogue is left as it is.
TEST_F(AtlasWizardTest, AnOverFullCatalogueIsRefusedBeforeAnythingIsAsked) {
    QByteArray bytes;
    for (int i = 1; i <= 31; ++i) {
        bytes += QByteArray("Atlas " + QByteArray::number(i)).leftJustified(70, ' ') +
                 QByteArray("Port Test").leftJustified(90, ' ');
    }
    const QString catalogue = atlasCataloguePath(root);
    {
        QFile file(catalogue);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Atlas 1")));
    const auto before = treeOf(top.path());
    AtlasWizard wizard(shell, state, scripted.services());
    const std::function<bool()> commands[] = {
        [&wizard] { return wizard.newAtlas(); },
        [&wizard] { return wizard.editAtlas(QStringLiteral("Atlas 1")); },
        [&wizard] { return wizard.importAtlas(); },
    };
    for (const auto& command : commands) {
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok);
        EXPECT_FALSE(command());
        EXPECT_EQ(scripted.messages.unexpected(), 0);
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        const QString text = scripted.messages.requests().front().text;
        EXPECT_TRUE(text.contains(catalogue)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("plus de 30 atlas"))) << text.toStdString();
        EXPECT_TRUE(actions.empty());
    }
    EXPECT_EQ(treeOf(top.path()), before);

    // A catalogue of exactly 30: a new atlas is refused at once, with the reason.
    bytes.chop(AtlasCatalogueLayout::kSize);
    {
        QFile file(catalogue);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::Ok);
    EXPECT_FALSE(wizard.newAtlas());
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(scripted.messages.requests().front().text.contains(
        QStringLiteral("contient déjà 30 atlas")));
    EXPECT_TRUE(actions.empty());
}

TEST_F(AtlasWizardTest, EditRenamesAndPadsWithZeros) {
    AtlasWizard wizard(shell, state, scripted.services());
    scripted.messages.queue(MessageAnswer::Ok);
    scriptNewAtlas(QStringLiteral("Raz de Sein"));
    ASSERT_TRUE(wizard.newAtlas());
    const auto original = readChartCatalogue(root + "/Raz de Sein").value();

    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::Ok);  // the edit notice
    scripted.messages.queue(MessageAnswer::Yes); // record the changes
    on<AtlasWizardStep1>([](AtlasWizardStep1& page) {
        auto* text = page.findChild<QLineEdit*>(QStringLiteral("Text1"));
        EXPECT_EQ(text->text(), QStringLiteral("Raz de Sein"));
        text->setText(QStringLiteral("Raz de Sein Nord"));
        page.next();
    });
    on<AtlasWizardStep2>([](AtlasWizardStep2& page) { page.next(); });
    on<AtlasWizardChartsPage>([](AtlasWizardChartsPage& page) { page.next(); });
    on<AtlasWizardChartsPage>([](AtlasWizardChartsPage& page) { page.next(); });
    ASSERT_TRUE(wizard.editAtlas(QStringLiteral("Raz de Sein")));
    EXPECT_EQ(scripted.messages.unexpected(), 0);

    EXPECT_EQ(catalogueNames(), QStringList{"Raz de Sein Nord"});
    EXPECT_FALSE(QFileInfo::exists(root + "/Raz de Sein"));
    const auto edited = readChartCatalogue(root + "/Raz de Sein Nord");
    ASSERT_TRUE(edited.ok());
    ASSERT_EQ(edited->size(), 2u);
    EXPECT_EQ((*edited)[0].fileName, QStringLiteral("PM- 05heures 30.jpg"));
    EXPECT_EQ((*edited)[1].fileName, QStringLiteral("PM+00heures 00.jpg"));
    EXPECT_EQ((*edited)[0].crop, original[0].crop);
    EXPECT_FALSE(QFileInfo::exists(atlasWorkFolderPath(root)));
}

// An atlas folder the catalogue does not name (its record lost) is offered at start: No leaves it
// as it is; Yes runs the edit wizard on it, where its reference port is chosen, and lists it.
TEST_F(AtlasWizardTest, AnUnlistedAtlasIsOfferedAtStartAndListedThroughTheEditWizard) {
    AtlasWizard wizard(shell, state, scripted.services());
    scripted.messages.queue(MessageAnswer::Ok);
    scriptNewAtlas(QStringLiteral("Raz de Sein"));
    ASSERT_TRUE(wizard.newAtlas());
    ASSERT_TRUE(writeAtlasCatalogue(root, {}));
    const auto before = treeOf(top.path());

    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::No);
    EXPECT_EQ(checkAtlasRootAtStart(shell, state, scripted.services(), wizard), 0);
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    const MessageRequest& question = scripted.messages.requests()[0];
    EXPECT_TRUE(question.text.contains(QStringLiteral("« Raz de Sein »")));
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    EXPECT_EQ(question.helpTopic, kHelpTopicUnlistedAtlas);
    EXPECT_EQ(treeOf(top.path()), before);

    scripted.messages.clear();
    state.language = Language::English;
    scripted.messages.queue(MessageAnswer::Yes); // list it
    scripted.messages.queue(MessageAnswer::Yes); // record the changes
    on<AtlasWizardStep1>([](AtlasWizardStep1& page) {
        EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(),
                  QStringLiteral("Raz de Sein"));
        page.next(); // opens the port list
        page.next();
    });
    on<AtlasWizardStep2>([](AtlasWizardStep2& page) { page.next(); });
    on<AtlasWizardChartsPage>([](AtlasWizardChartsPage& page) { page.next(); });
    on<AtlasWizardChartsPage>([](AtlasWizardChartsPage& page) { page.next(); });
    EXPECT_EQ(checkAtlasRootAtStart(shell, state, scripted.services(), wizard), 1);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(scripted.messages.unexpected(), 0);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(
        QStringLiteral("holds a complete atlas that the list of atlases does not name")));
    EXPECT_EQ(catalogueNames(), QStringList{"Raz de Sein"});
    EXPECT_EQ(readAtlasCatalogue(root)->front().referencePortName, QStringLiteral("Port Test"));
    EXPECT_EQ(readChartCatalogue(root + "/Raz de Sein")->size(), 2u);

    // Nothing more to offer at the next start.
    scripted.messages.clear();
    EXPECT_EQ(checkAtlasRootAtStart(shell, state, scripted.services(), wizard), 0);
    EXPECT_TRUE(scripted.messages.requests().empty());
}
TEST_F(AtlasWizardTest, StepTwoRefusesATickWithoutPictureAndLimitsTheZoom) {
    ASSERT_TRUE(startNewAtlasWork(root).ok());
    AtlasWizardSession session;
    session.root = root;
    AtlasWizardStep2 page(state, scripted.services(), session, nullptr);
    page.activate();
    page.setTicked(situation(3.0), true);
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(session.charts.empty());
    EXPECT_FALSE(QFileInfo::exists(wizardChartsPath(root)) &&
                 QFileInfo(wizardChartsPath(root)).size() > 0);

    page.openFolder(scans);
    page.selectPicture(QStringLiteral("scan0.jpg"));
    auto* preview = page.findChild<PicturePreview*>(QStringLiteral("Picture2"));
    // A press outside the painted chart (above the picture, which is wider than the box's
    // proportions and so centred down) opens nothing.
    ASSERT_GT(preview->paintRect().top, 10.0f);
    page.previewPressed(preview->paintRect().left + 10.0f, 5.0f);
    EXPECT_TRUE(actions.empty());
    int zoomIns = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        bool enabled = false;
        on<AtlasPreviewMenu>([&enabled](AtlasPreviewMenu& menu) {
            enabled = menu.button(1)->isEnabled();
            menu.choose(enabled ? 1 : 4);
        });
        const PreviewRect paint = preview->paintRect();
        page.previewPressed(paint.left + paint.width / 2, paint.top + paint.height / 2);
        if (!enabled) {
            break;
        }
        ++zoomIns;
    }
    EXPECT_EQ(zoomIns, 6);
    EXPECT_FLOAT_EQ(session.zoom, 11.390625f);
}

// Step 2 names what is wrong: a file that is not a JPEG picture is refused as such, not as a drive
// that is not ready, and a folder that cannot be listed is told while the lists and the folder box
// keep the folder they showed.
TEST_F(AtlasWizardTest, StepTwoTellsAPictureThatIsNotJpegAndAFolderThatCannotBeOpened) {
    ASSERT_TRUE(startNewAtlasWork(root).ok());
    testing::writeFile(scans + QStringLiteral("/notes.jpg"), "not a picture");
    QImage png(40, 30, QImage::Format_RGB32);
    png.fill(Qt::yellow);
    ASSERT_TRUE(png.save(scans + QStringLiteral("/drawing.jpg"), "PNG"));
    AtlasWizardSession session;
    session.root = root;
    AtlasWizardStep2 page(state, scripted.services(), session, nullptr);
    page.activate();
    page.openFolder(scans);
    auto* drive = page.findChild<QComboBox*>(QStringLiteral("Drive1"));
    auto* files = page.findChild<QListWidget*>(QStringLiteral("File1"));
    auto* add = page.findChild<QPushButton*>(QStringLiteral("Command1"));
    const QString scansShown = QDir(scans).absolutePath();
    ASSERT_EQ(files->count(), 5);

    struct Case {
        Language language;
        QString file;   // a picture to select, or empty
        QString folder; // else a folder to open
        QString text;
    };
    const QString missing = QDir(top.path()).filePath(QStringLiteral("gone"));
    const QString notAFolder = scans + QStringLiteral("/scan0.jpg");
    const Case cases[] = {
        {Language::English,
         QStringLiteral("notes.jpg"),
         {},
         QDir::toNativeSeparators(scans + "/notes.jpg") +
             " is not a JPEG picture (.jpg): it cannot be added to the atlas."},
        {Language::French,
         QStringLiteral("drawing.jpg"),
         {},
         QDir::toNativeSeparators(scans + "/drawing.jpg") +
             QString::fromUtf8(" n'est pas une image JPEG (.jpg) : elle ne peut pas être ajoutée "
                               "à l'atlas.")},
        {Language::English,
         {},
         missing,
         "The folder " + QDir::toNativeSeparators(missing) +
             " cannot be opened: it does not exist or may not be read."},
        {Language::French,
         {},
         notAFolder,
         "Le dossier " + QDir::toNativeSeparators(notAFolder) +
             QString::fromUtf8(" ne peut pas être ouvert : il n'existe pas ou sa lecture n'est pas "
                               "permise.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        state.language = c.language;
        page.selectPicture(QStringLiteral("scan1.jpg"));
        ASSERT_TRUE(add->isEnabled());
        scripted.messages.clear();
        if (!c.file.isEmpty()) {
            page.selectPicture(c.file);
            EXPECT_FALSE(add->isEnabled());
        } else {
            drive->setEditText(c.folder);
            page.openFolder(c.folder);
        }
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        EXPECT_EQ(scripted.messages.requests()[0].text, c.text);
        EXPECT_EQ(page.folder(), scansShown);
        EXPECT_EQ(drive->currentText(), scansShown);
        EXPECT_EQ(files->count(), 5);
    }
}

TEST_F(AtlasWizardTest, StepThreeRefusesACornerOnTheWrongSide) {
    ASSERT_TRUE(startNewAtlasWork(root).ok());
    AtlasWizardSession session;
    session.root = root;
    session.charts.resize(1);
    session.charts[0].sourceFolder = scans;
    session.charts[0].sourceFileName = QStringLiteral("scan0.jpg");
    session.charts[0].hoursFromHighWater = 1.0f;
    session.charts[0].crop = {0, 4500, 0, 3000};
    session.charts[0].included = true;
    AtlasWizardChartsPage page(AtlasWizardChartsPage::Kind::Cropping, state, scripted.services(),
                               session, nullptr);
    page.activate();
    placeCorner(page, 1, 0.5f, 0.5f); // lower-right in the middle
    EXPECT_TRUE(session.charts[0].lowerRightSet);
    const ChartCrop placed = session.charts[0].crop;
    // An upper-left corner right of the lower-right one is refused; the menu opens again and
    // the user cancels.
    choose(0, false);
    choose(2, false);
    auto* preview = page.findChild<PicturePreview*>(QStringLiteral("Picture2"));
    const PreviewRect paint = preview->paintRect();
    page.previewPressed(paint.left + 0.75f * paint.width, paint.top + 0.25f * paint.height,
                        Qt::LeftButton);
    EXPECT_EQ(session.charts[0].crop, placed);
    EXPECT_FALSE(session.charts[0].upperLeftSet);
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    // Next names the chart that lacks its upper-left corner and stays.
    scripted.messages.clear();
    page.next();
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("PM+ 1heures 00")));
    EXPECT_EQ(session.step, 1); // untouched by a refused Next
}

// A picture put on a half hour that has one already asks before replacing it, with No as the
// default answer: Enter keeps the chart in place.
TEST_F(AtlasWizardTest, StepTwoAsksBeforeReplacingAChartAndEnterKeepsIt) {
    ASSERT_TRUE(startNewAtlasWork(root).ok());
    AtlasWizardSession session;
    session.root = root;
    AtlasWizardStep2 page(state, scripted.services(), session, nullptr);
    chooseFirstScanAtOneHour(page);
    page.addMap();
    ASSERT_EQ(session.charts.size(), 1u);
    ASSERT_TRUE(scripted.messages.requests().empty());
    page.selectPicture(QStringLiteral("scan1.jpg"));
    page.addMap(); // nothing scripted: the box's Escape answer, No
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(scripted.messages.requests()[0].defaultAnswer, MessageAnswer::No);
    ASSERT_EQ(session.charts.size(), 1u);
    EXPECT_EQ(session.charts[0].sourceFileName, QStringLiteral("scan0.jpg"));
    scripted.messages.queue(MessageAnswer::Yes);
    page.addMap();
    EXPECT_EQ(session.charts[0].sourceFileName, QStringLiteral("scan1.jpg"));
}

// The picture the list shows chosen is the picture "Add" puts on the half hour, with its own size,
// also when its reading never came (dropped while another window stood over the page): the page
// reads it then.
TEST_F(AtlasWizardTest, StepTwoAddsThePictureItsListShowsChosen) {
    QImage tall(150, 400, QImage::Format_RGB32);
    tall.fill(Qt::yellow);
    ASSERT_TRUE(tall.save(scans + QStringLiteral("/tall.jpg"), "JPG"));
    ASSERT_TRUE(startNewAtlasWork(root).ok());
    AtlasWizardSession session;
    session.root = root;
    AtlasWizardStep2 page(state, scripted.services(), session, nullptr);
    chooseFirstScanAtOneHour(page);
    auto* pictures = page.findChild<QListWidget*>(QStringLiteral("File1"));
    ASSERT_NE(pictures, nullptr);
    const QList<QListWidgetItem*> found =
        pictures->findItems(QStringLiteral("tall.jpg"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    {
        // The list moves to the tall picture, and its run never comes.
        const QSignalBlocker quiet(pictures);
        pictures->setCurrentItem(found.front());
    }
    page.addMap();
    ASSERT_EQ(session.charts.size(), 1u);
    EXPECT_EQ(session.charts[0].sourceFileName, QStringLiteral("tall.jpg"));
    // The tall picture's shape, not the first picture's (300 by 200).
    ASSERT_GT(session.charts[0].crop.height, 0.0f);
    EXPECT_FLOAT_EQ(session.charts[0].crop.width / session.charts[0].crop.height, 150.0f / 400.0f);
}

// The corner dialog marks its two corner buttons with the dots of the corners they place, so that
// the colours tell the corners apart with the tooltips off: red the upper-left, green the
// lower-right. A click on a dot is a click on its button.
TEST_F(AtlasWizardTest, TheCornerButtonsCarryTheRedAndGreenDots) {
    state.preferences.toolTipsOn = false;
    AtlasPreviewMenu menu(QStringLiteral("PointeCarteCourant"), kCornerCaptions, kCornerTips, state,
                          scripted.services(), 924, nullptr, kCornerDotColours);
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QImage shot = menu.grab().toImage();
    const struct {
        const char* box;
        int button;
        QColor colour;
    } dots[] = {{"Picture1", 0, QColor(255, 0, 0)}, {"Picture2", 1, QColor(0, 255, 0)}};
    for (const auto& dot : dots) {
        SCOPED_TRACE(dot.box);
        auto* box = menu.findChild<QWidget*>(QString::fromLatin1(dot.box));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parentWidget(), menu.button(dot.button));
        EXPECT_FALSE(box->isEnabled());
        EXPECT_TRUE(menu.button(dot.button)->toolTip().isEmpty());
        // The dot's centre lies 70 twips (4.67 pixels) in from its box's corner.
        const QPoint centre = box->mapTo(&menu, QPoint(5, 5));
        EXPECT_EQ(shot.pixelColor(centre), dot.colour);
        menu.resetChoice();
        QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {}, centre);
        EXPECT_EQ(menu.choice(), dot.button);
        menu.show();
    }
    EXPECT_EQ(menu.findChild<QWidget*>(QStringLiteral("Picture3")), nullptr);
}

} // namespace
} // namespace zephrune
