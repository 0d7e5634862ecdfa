// The atlas wizard and the atlas import driven as a user would, with the scripted services, over
// pictures made in the test.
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
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace zephrune {
namespace {

using test::treeOf;

int situation(double hours) {
    return situationIndex(hours).value();
}

class AtlasWizardTest : public ::testing::Test {
protected:
    AtlasWizardTest() {
        state.paths = DataPaths::under(dataDir.path());
        state.language = Language::French;
        ApplyColourScheme(state.colours, 0.0f);
        root = QDir(top.path()).filePath(QStringLiteral("Cartes de courant"));
        scans = QDir(top.path()).filePath(QStringLiteral("scans"));
        QDir().mkpath(root);
        QDir().mkpath(scans);
        QDir().mkpath(state.paths.portsFolder);
        state.preferences.streamAtlasFolder = root.toStdString();
        // A semi-diurnal port of the user's own database: Z0 4 m, M2 2.05 m.
        PortData port;
        port.databaseName = "Base de donnée personelle";
        port.name = "Port Test";
        port.referenceName = port.name;
        port.referenceDatabaseName = port.databaseName;
        port.constituents.z0 = 400.0f;
        port.constituents.pairs[38] = {2050.0f, 140.0f};
        EXPECT_TRUE(WritePortRecords(state.paths.portsFolder, PortRecordKind::Main, port).ok());
        auto list = LoadPortList(state.paths.portsFolder);
        EXPECT_TRUE(list.ok());
        state.portList = list->list;
        state.preferences.activePortIndex = 1;
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            QImage picture(300, 200, QImage::Format_RGB32);
            picture.fill(colours[i]);
            EXPECT_TRUE(picture.save(scans + QStringLiteral("/scan%1.jpg").arg(i), "JPG"));
        }
        // Every modal dialog (page or small menu) takes the next scripted action.
        scripted.runDialog = [this](QDialog& dialog) {
            if (actions.empty()) {
                ADD_FAILURE() << "unscripted dialog " << dialog.objectName().toStdString();
                return 0;
            }
            auto action = std::move(actions.front());
            actions.pop_front();
            action(dialog);
            return dialog.result();
        };
    }

    template <typename Page> void on(std::function<void(Page&)> act) {
        actions.push_back([act](QDialog& dialog) {
            auto* page = qobject_cast<Page*>(&dialog);
            ASSERT_NE(page, nullptr) << dialog.objectName().toStdString();
            act(*page);
        });
    }
    // The button of the next small menu. A menu opened from within a scripted page comes
    // before the page's followers (`first`); one opened from the test itself comes in order.
    void choose(int button, bool first = true) {
        std::function<void(QDialog&)> action = [button](QDialog& dialog) {
            auto* menu = qobject_cast<AtlasPreviewMenu*>(&dialog);
            ASSERT_NE(menu, nullptr) << dialog.objectName().toStdString();
            menu->choose(button);
        };
        if (first) {
            actions.push_front(std::move(action));
        } else {
            actions.push_back(std::move(action));
        }
    }
    // A corner placed at the fraction (fx, fy) of the painted chart of the current row.
    void placeCorner(AtlasWizardChartsPage& page, int button, float fx, float fy) {
        auto* preview = page.findChild<PicturePreview*>(QStringLiteral("Picture2"));
        const PreviewRect paint = preview->paintRect();
        choose(button);
        page.previewPressed(paint.left + fx * paint.width, paint.top + fy * paint.height,
                            Qt::LeftButton);
    }
    // Steps 1 to 4 of a new atlas "name" with charts at -5.5 h and 0 h (and one at +13 h left
    // out), cropped to the middle half of each picture.
    void scriptNewAtlas(const QString& name) {
        on<AtlasWizardStep1>([name](AtlasWizardStep1& page) {
            page.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(name);
            page.next(); // opens the port list
            page.next();
        });
        on<AtlasWizardStep2>([this](AtlasWizardStep2& page) {
            page.openFolder(scans);
            const std::pair<double, const char*> charts[] = {
                {-5.5, "scan0.jpg"}, {0.0, "scan1.jpg"}, {13.0, "scan2.jpg"}};
            for (const auto& [hours, file] : charts) {
                page.selectSituation(situation(hours));
                page.selectPicture(QString::fromLatin1(file));
                page.addMap();
            }
            page.setTicked(situation(13.0), false);
            page.next();
        });
        on<AtlasWizardChartsPage>([this](AtlasWizardChartsPage& page) {
            ASSERT_EQ(page.rowCount(), 2);
            for (int row = 0; row < 2; ++row) {
                page.selectRow(row);
                placeCorner(page, 0, 0.25f, 0.25f);
                placeCorner(page, 1, 0.75f, 0.75f);
            }
            page.next();
        });
        on<AtlasWizardChartsPage>([](AtlasWizardChartsPage& page) {
            EXPECT_EQ(page.rowCount(), 2);
            page.next();
        });
    }

    QStringList catalogueNames() const {
        const auto catalogue = readAtlasCatalogue(root);
        QStringList names;
        for (const auto& atlas : catalogue.value()) {
            names << atlas.name;
        }
        return names;
    }

    QTemporaryDir dataDir;
    QTemporaryDir top;
    QString root;
    QString scans;
    AppState state;
    ScriptedServices scripted;
    ScriptedShell shell{state};
    std::deque<std::function<void(QDialog&)>> actions;
};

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
// with a message that says why, before any notice or page, and the catalogue is left as it is.
// Before, a new atlas ran the four steps and then failed with "Path/File access error".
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

// A folder of the user's bearing the wizard's work folder's name keeps what is not the wizard's at
// start, and the start says so in the current language, naming the folder and what stays.
TEST_F(AtlasWizardTest, TheStartKeepsTheUsersFilesInTheWorkFolderAndSaysSo) {
    AtlasWizard wizard(shell, state, scripted.services());
    ASSERT_TRUE(writeAtlasCatalogue(root, {}));
    const QString work = atlasWorkFolderPath(root);
    test::writeBytes(work + "/Rapport.doc", "the user's");
    ASSERT_TRUE(writeReferencePortConstants(root, {}));
    struct Case {
        Language language;
        const char* words;
    };
    for (const Case& c : {Case{Language::French, "n'est pas à lui et y a été laissé"},
                          Case{Language::English, "is not its own and was left there"}}) {
        state.language = c.language;
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok);
        EXPECT_EQ(checkAtlasRootAtStart(shell, state, scripted.services(), wizard), 0);
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        const QString text = scripted.messages.requests()[0].text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(work))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Rapport.doc"))) << text.toStdString();
        EXPECT_EQ(scripted.messages.unexpected(), 0);
        EXPECT_TRUE(QFileInfo::exists(work + "/Rapport.doc"));
        EXPECT_FALSE(QFileInfo::exists(referencePortConstantsPath(root)));
    }
}

// Pictures the user keeps in a folder bearing the work folder's name and picks at step 2 of the
// new-atlas wizard are the user's: cancelling, finishing, or the next start after a stop (the
// chart work file naming them as taken from there) leaves them as they were, and the start names
// them.
TEST_F(AtlasWizardTest, PicturesTheUserKeepsInTheWorkFolderStay) {
    AtlasWizard wizard(shell, state, scripted.services());
    const QString work = atlasWorkFolderPath(root);
    QDir().mkpath(work);
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("/scan%1.jpg").arg(i);
        ASSERT_TRUE(QFile::copy(scans + name, work + name));
    }
    const auto mine = treeOf(work);
    scans = work; // the pictures of step 2
    const QStringList names = {"scan0.jpg", "scan1.jpg", "scan2.jpg"};

    // Cancel on step 3, Yes.
    scripted.messages.queue(MessageAnswer::Ok);  // the notice
    scripted.messages.queue(MessageAnswer::Yes); // abandon
    scriptNewAtlas(QStringLiteral("Abandoned"));
    actions.resize(2);
    on<AtlasWizardChartsPage>([](AtlasWizardChartsPage& page) { page.abandon(); });
    EXPECT_FALSE(wizard.newAtlas());
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(scripted.messages.unexpected(), 0);
    EXPECT_EQ(treeOf(work), mine);

    // Finished.
    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::Ok);
    scriptNewAtlas(QStringLiteral("Raz de Sein"));
    ASSERT_TRUE(wizard.newAtlas());
    EXPECT_EQ(scripted.messages.unexpected(), 0);
    EXPECT_EQ(readChartCatalogue(root + "/Raz de Sein")->size(), 2u);
    EXPECT_EQ(treeOf(work), mine);

    // Stopped after step 2: the next start.
    ASSERT_TRUE(startNewAtlasWork(root).ok());
    std::vector<WizardChart> charts;
    for (int i = 0; i < 3; ++i) {
        putChart(charts, situation(i), work, names[i], 4500, 3000);
    }
    ASSERT_TRUE(writeWizardCharts(root, charts));
    for (const Language language : {Language::French, Language::English}) {
        state.language = language;
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok);
        EXPECT_EQ(checkAtlasRootAtStart(shell, state, scripted.services(), wizard), 0);
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        const QString text = scripted.messages.requests()[0].text;
        for (const QString& name : names) {
            EXPECT_TRUE(text.contains(name)) << text.toStdString();
        }
        EXPECT_EQ(treeOf(work), mine);
    }
}

// What stands where the wizard must make its own is named, in the current language, and left as
// it is: a file bearing the work folder's name (at start, and by both wizards), and a file of the
// user's bearing a chart's name in the work folder (by the edit, which copies nothing then).
TEST_F(AtlasWizardTest, TheFileInTheWayIsNamedAndLeftAsItIs) {
    AtlasWizard wizard(shell, state, scripted.services());
    scripted.messages.queue(MessageAnswer::Ok);
    scriptNewAtlas(QStringLiteral("Raz de Sein"));
    ASSERT_TRUE(wizard.newAtlas());
    const QString work = atlasWorkFolderPath(root);
    const QString chart = work + QStringLiteral("/PM-  5heures 30.jpg");
    struct Case {
        Language language;
        const char* atStart;
        const char* inTheWizard;
    };
    for (const Case& c : {Case{Language::French, "n'est pas un dossier", "empêche l'assistant"},
                          Case{Language::English, "is not a folder", "keeps the wizard from"}}) {
        SCOPED_TRACE(static_cast<int>(c.language));
        state.language = c.language;
        test::writeBytes(work, "my notes");
        const auto before = treeOf(top.path());
        const QString named = QDir::toNativeSeparators(work);

        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok);
        EXPECT_EQ(checkAtlasRootAtStart(shell, state, scripted.services(), wizard), 0);
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        QString text = scripted.messages.requests()[0].text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.atStart))) << text.toStdString();
        EXPECT_TRUE(text.contains(named)) << text.toStdString();

        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok); // the notice
        scripted.messages.queue(MessageAnswer::Ok); // in the way
        EXPECT_FALSE(wizard.newAtlas());
        scripted.messages.queue(MessageAnswer::Ok); // the edit notice
        scripted.messages.queue(MessageAnswer::Ok); // in the way
        EXPECT_FALSE(wizard.editAtlas(QStringLiteral("Raz de Sein")));
        EXPECT_EQ(scripted.messages.unexpected(), 0);
        ASSERT_EQ(scripted.messages.requests().size(), 4u);
        for (const int i : {1, 3}) {
            text = scripted.messages.requests()[i].text;
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.inTheWizard))) << text.toStdString();
            EXPECT_TRUE(text.contains(named)) << text.toStdString();
        }
        EXPECT_EQ(treeOf(top.path()), before);
        ASSERT_TRUE(QFile::remove(work));

        // A file of a chart's name in the work folder, with that chart's very bytes.
        ASSERT_TRUE(QDir().mkpath(work));
        ASSERT_TRUE(QFile::copy(root + QStringLiteral("/Raz de Sein/PM-  5heures 30.jpg"), chart));
        const auto withChart = treeOf(top.path());
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok); // the edit notice
        scripted.messages.queue(MessageAnswer::Ok); // in the way
        EXPECT_FALSE(wizard.editAtlas(QStringLiteral("Raz de Sein")));
        EXPECT_EQ(scripted.messages.unexpected(), 0);
        ASSERT_EQ(scripted.messages.requests().size(), 2u);
        text = scripted.messages.requests()[1].text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.inTheWizard))) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(chart))) << text.toStdString();
        EXPECT_EQ(treeOf(top.path()), withChart);
        QDir(work).removeRecursively();
    }
}

// An atlas change stopped half-way (here the process is stopped by an exception where a kill
// would have stopped it) is completed at start, before anything is asked, and the user is told.
TEST_F(AtlasWizardTest, AnInterruptedChangeIsCompletedAtStartAndTold) {
    AtlasWizard wizard(shell, state, scripted.services());
    scripted.messages.queue(MessageAnswer::Ok);
    scriptNewAtlas(QStringLiteral("Raz de Sein"));
    ASSERT_TRUE(wizard.newAtlas());
    AtlasBuild build;
    build.root = root;
    build.name = QStringLiteral("Raz de Sein Nord");
    build.referencePortName = QStringLiteral("Port Test");
    build.replacedName = QStringLiteral("Raz de Sein");
    const auto charts = readChartCatalogue(root + "/Raz de Sein");
    ASSERT_TRUE(charts.ok());
    for (const ChartCatalogueEntry& chart : *charts) {
        build.charts.push_back({root + "/Raz de Sein/" + chart.fileName, false, chart});
    }
    struct Stopped {};
    AtlasBuildSeams seams;
    seams.observe = [](ChangeStep step, int index) {
        if (step == ChangeStep::FolderMoved && index == 1) {
            throw Stopped{}; // the folders moved, the catalogue not yet written
        }
    };
    EXPECT_THROW(buildAtlas(build, seams), Stopped);
    EXPECT_EQ(catalogueNames(), QStringList{"Raz de Sein"});
    EXPECT_FALSE(QFileInfo::exists(root + "/Raz de Sein"));

    scripted.messages.clear();
    const int refreshes = shell.atlasMenuRefreshes();
    EXPECT_EQ(checkAtlasRootAtStart(shell, state, scripted.services(), wizard), 0);
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("a été achevée")));
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("Raz de Sein Nord")));
    EXPECT_EQ(catalogueNames(), QStringList{"Raz de Sein Nord"});
    EXPECT_GT(shell.atlasMenuRefreshes(), refreshes);
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Raz de Sein Nord", "Répertoire.dat"}));
}

// The copy of each finish fails: the root is as before (the edited atlas whole and listed), and
// the wizard offers the last step again, where the user cancels.
TEST_F(AtlasWizardTest, ForcedCopyFailuresChangeNothing) {
    AtlasWizard wizard(shell, state, scripted.services());
    scripted.messages.queue(MessageAnswer::Ok);
    scriptNewAtlas(QStringLiteral("Brest"));
    ASSERT_TRUE(wizard.newAtlas());
    const auto before = treeOf(top.path());
    int copies = 0;
    wizard.setCopier([&copies](const QString& from, const QString& to) {
        // Copies into a build folder fail from the second one.
        return (!to.contains(QStringLiteral("/.atlas-build")) || ++copies < 2) &&
               QFile::copy(from, to);
    });

    // New atlas.
    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::Ok);  // notice
    scripted.messages.queue(MessageAnswer::Ok);  // copy failed
    scripted.messages.queue(MessageAnswer::Yes); // abandon on step 4
    scriptNewAtlas(QStringLiteral("Ouessant"));
    on<AtlasWizardChartsPage>([](AtlasWizardChartsPage& page) { page.abandon(); });
    EXPECT_FALSE(wizard.newAtlas());
    EXPECT_EQ(scripted.messages.unexpected(), 0);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(treeOf(top.path()), before);

    // Edit.
    copies = 0;
    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::Ok);  // edit notice
    scripted.messages.queue(MessageAnswer::Yes); // record
    scripted.messages.queue(MessageAnswer::Ok);  // copy failed
    scripted.messages.queue(MessageAnswer::Yes); // abandon
    on<AtlasWizardStep1>([](AtlasWizardStep1& page) { page.next(); });
    on<AtlasWizardStep2>([](AtlasWizardStep2& page) { page.next(); });
    on<AtlasWizardChartsPage>([](AtlasWizardChartsPage& page) { page.next(); });
    on<AtlasWizardChartsPage>([](AtlasWizardChartsPage& page) { page.next(); });
    on<AtlasWizardChartsPage>([](AtlasWizardChartsPage& page) { page.abandon(); });
    EXPECT_FALSE(wizard.editAtlas(QStringLiteral("Brest")));
    EXPECT_EQ(scripted.messages.unexpected(), 0);
    EXPECT_EQ(treeOf(top.path()), before);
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
    page.activate();
    page.openFolder(scans);
    page.selectSituation(situation(1.0));
    page.selectPicture(QStringLiteral("scan0.jpg"));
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

class AtlasImportWindowTest : public AtlasWizardTest {
protected:
    AtlasImportWindowTest() {
        source = QDir(top.path()).filePath(QStringLiteral("usb/Tidal Stream Maps"));
        QDir().mkpath(source + "/Raz de Sein");
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        EXPECT_TRUE(picture.save(source + "/Raz de Sein/HW+ 2hours 00min.jpg", "JPG"));
        EXPECT_TRUE(picture.save(source + "/Raz de Sein/HW- 1hours 30min.jpg", "JPG"));
        test::writeBytes(source + "/Raz de Sein/Répertoire.dat",
                         test::chartRecord(2.0f, 0, 1800, 0, 1200, "HW+ 2hours 00min.jpg") +
                             test::chartRecord(-1.5f, 100, 900, 100, 600, "HW- 1hours 30min.jpg"));
        test::writeBytes(source + "/Répertoire.dat",
                         test::atlasRecord("Raz de Sein", "Port Test") +
                             test::atlasRecord("../Escape", "Port Test") +
                             test::atlasRecord("Broken", "Port Test"));
        test::writeBytes(source + "/Broken/Répertoire.dat",
                         test::chartRecord(1.0f, 0, 10, 0, 10, "../../x.jpg"));
    }
    QString source;
};

TEST_F(AtlasImportWindowTest, ImportsFromAnotherRootWithoutTouchingIt) {
    const auto sourceBefore = treeOf(QDir(top.path()).filePath(QStringLiteral("usb")));
    AtlasWizard wizard(shell, state, scripted.services());
    on<AtlasImportWindow>([this](AtlasImportWindow& window) {
        window.openFolder(root); // the local root is refused
        EXPECT_TRUE(window.offeredAtlases().isEmpty());
        window.openFolder(QDir(top.path()).filePath(QStringLiteral("usb")));
        EXPECT_TRUE(window.offeredAtlases().isEmpty());
        window.openFolder(source);
        EXPECT_EQ(window.offeredAtlases(), (QStringList{"Broken", "Raz de Sein"}));
        window.chooseAtlas(QStringLiteral("Broken"));
        EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
        window.chooseAtlas(QStringLiteral("Raz de Sein"));
        ASSERT_TRUE(window.analysis().ok());
        EXPECT_EQ(window.analysis().charts.front().hoursFromHighWater, -1.5f);
        window.importChosen();
    });
    scripted.messages.queue(MessageAnswer::Ok); // I1
    ASSERT_TRUE(wizard.importAtlas());
    EXPECT_EQ(scripted.messages.unexpected(), 0);
    EXPECT_EQ(catalogueNames(), QStringList{"Raz de Sein"});
    EXPECT_EQ(readChartCatalogue(root + "/Raz de Sein")->size(), 2u);
    EXPECT_EQ(QString::fromStdString(state.preferences.atlasImportFolder), source);
    EXPECT_EQ(treeOf(QDir(top.path()).filePath(QStringLiteral("usb"))), sourceBefore);
    EXPECT_FALSE(QFileInfo::exists(QDir(top.path()).filePath(QStringLiteral("usb/Escape"))));
}

TEST_F(AtlasImportWindowTest, AConflictIsAskedAndCancelKeepsTheLocalAtlas) {
    test::writeBytes(root + "/Raz de Sein/old.jpg", "old");
    ASSERT_TRUE(writeChartCatalogue(root + "/Raz de Sein",
                                    {ChartCatalogueEntry{0.0f, {0, 1, 0, 1}, "old.jpg"}}));
    ASSERT_TRUE(writeAtlasCatalogue(root, {{"Raz de Sein", "Other"}}));
    const auto before = treeOf(root);
    AtlasImportWindow window(state, scripted.services(), root);
    window.openFolder(source);
    window.chooseAtlas(QStringLiteral("Raz de Sein"));
    scripted.messages.queue(MessageAnswer::Cancel);
    window.importChosen();
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(scripted.messages.requests()[0].defaultAnswer, MessageAnswer::Cancel);
    EXPECT_FALSE(window.confirmed());
    EXPECT_EQ(treeOf(root), before);
    scripted.messages.queue(MessageAnswer::Ok);
    window.importChosen();
    EXPECT_TRUE(window.confirmed());
    EXPECT_EQ(window.replacedName(), QStringLiteral("Raz de Sein"));
    EXPECT_EQ(treeOf(root), before); // nothing is deleted before the copy
}

// The import's picture check reads each chart whole: a JPEG cut short (a copy a full stick
// stopped), whose header alone reads well, is refused.
TEST(AtlasImportPictureCheck, AChartCutShortIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("PM+ 0heures 00.jpg"));
    QImage chart(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < chart.height(); ++y) {
        for (int x = 0; x < chart.width(); ++x) {
            chart.setPixel(x, y, qRgb((x * 11) % 256, (y * 7) % 256, ((x + 2 * y) * 3) % 256));
        }
    }
    ASSERT_TRUE(chart.save(path, "JPG"));
    EXPECT_TRUE(readableChartPicture(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() * 2 / 3));
    file.close();
    EXPECT_FALSE(readableChartPicture(path));
}

// A JPEG chart larger than a chart can be (a whole chart followed by zeros up to 64 MiB and one
// byte, sparse) is refused by the import's check without being read.
TEST(AtlasImportPictureCheck, AChartLargerThanAChartCanBeIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("PM+ 0heures 00.jpg"));
    QImage chart(160, 120, QImage::Format_RGB32);
    chart.fill(Qt::darkBlue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(chart.save(&buffer, "JPG"));
    testing::makeHostileFile(path, testing::Hostile::OverSize, qint64{64} * 1024 * 1024, jpeg);
    EXPECT_TRUE(readableChartPicture(path));
    testing::makeHostileFile(path, testing::Hostile::OverSize, qint64{64} * 1024 * 1024 + 1, jpeg);
    EXPECT_FALSE(readableChartPicture(path));
}

// A whole chart with bytes after its end marker (a phone's "motion photo" and its video) is read
// as the image library reads it, and the import takes it; cut short before the video, it is not.
TEST(AtlasImportPictureCheck, AChartWithAVideoAfterItsEndIsTaken) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("PM+ 0heures 00.jpg"));
    QImage chart(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < chart.height(); ++y) {
        for (int x = 0; x < chart.width(); ++x) {
            chart.setPixel(x, y, qRgb((x * 11) % 256, (y * 7) % 256, ((x + 2 * y) * 3) % 256));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(chart.save(&buffer, "JPG"));
    testing::writeFile(path, jpeg + testing::motionPhotoVideo());
    ASSERT_EQ(QImage(path).size(), chart.size());
    EXPECT_TRUE(readableChartPicture(path));
    testing::writeFile(path, jpeg.left(jpeg.size() * 2 / 3) + testing::motionPhotoVideo());
    EXPECT_FALSE(readableChartPicture(path));
}

} // namespace
} // namespace zephrune
