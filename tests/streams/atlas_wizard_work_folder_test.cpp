// The atlas wizard's work folder: the user's files in it stay, an interrupted change is completed
// at the start, and failed copies change nothing.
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
#include "support/atlas_work_kept_words.h"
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

// A folder of the user's bearing the wizard's work folder's name keeps what is not the wizard's at
// start, and the start says so in the current language, naming the folder and what stays.
TEST_F(AtlasWizardTest, TheStartKeepsTheUsersFilesInTheWorkFolderAndSaysSo) {
    AtlasWizard wizard(shell, state, scripted.services());
    ASSERT_TRUE(writeAtlasCatalogue(root, {}));
    const QString work = atlasWorkFolderPath(root);
    test::writeBytes(work + "/Rapport.doc", "the user's");
    ASSERT_TRUE(writeReferencePortConstants(root, {}));
    for (const testing::KeptFilesWords& c : testing::kAtlasWorkKeptWords) {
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

// What stands where the wizard must make its own is named, in the current language: a file
// bearing the work folder's name (at start, and by both wizards) is left as it is; a file of the
// user's bearing a chart's name in the work folder is set aside under a kept name, and the edit
// starts.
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
        const char* setAside;
    };
    for (const Case& c :
         {Case{Language::French, "n'est pas un dossier", "empêche l'assistant", "mis de côté"},
          Case{Language::English, "is not a folder", "keeps the wizard from", "set aside"}}) {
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

        // A file of a chart's name in the work folder, with that chart's very bytes: not the
        // wizard's, it is set aside under a kept name, named with its folder, and the edit starts.
        ASSERT_TRUE(QDir().mkpath(work));
        ASSERT_TRUE(QFile::copy(root + QStringLiteral("/Raz de Sein/PM-  5heures 30.jpg"), chart));
        auto withChart = treeOf(top.path());
        const QString keptName = keptFileName(QStringLiteral("PM-  5heures 30.jpg"), 1);
        const QDir topDir(top.path());
        withChart[topDir.relativeFilePath(work + QLatin1Char('/') + keptName)] =
            withChart[topDir.relativeFilePath(chart)];
        withChart.erase(topDir.relativeFilePath(chart));
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok); // the edit notice
        scripted.messages.queue(MessageAnswer::Ok); // set aside
        on<AtlasWizardStep1>([](AtlasWizardStep1& step) { step.abandon(); });
        scripted.messages.queue(MessageAnswer::Yes); // abandon
        EXPECT_FALSE(wizard.editAtlas(QStringLiteral("Raz de Sein")));
        EXPECT_TRUE(actions.empty());
        EXPECT_EQ(scripted.messages.unexpected(), 0);
        ASSERT_EQ(scripted.messages.requests().size(), 3u);
        text = scripted.messages.requests()[1].text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.setAside))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("PM-  5heures 30.jpg"))) << text.toStdString();
        EXPECT_TRUE(text.contains(keptName)) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(work))) << text.toStdString();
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

// A work record the wizard cannot read (a FIFO, a link, a file too large, names of paths) and its
// own work files after the folder was copied away and back (each a new file) keep neither wizard
// from starting: each is set aside under a free name of the program's, kept as it was, and
// named with its folder in the current language; the wizard then starts.
TEST_F(AtlasWizardTest, WhatTheWizardCannotReadIsSetAsideAndTheWizardStarts) {
    AtlasWizard wizard(shell, state, scripted.services());
    scripted.messages.queue(MessageAnswer::Ok);
    scriptNewAtlas(QStringLiteral("Raz de Sein"));
    ASSERT_TRUE(wizard.newAtlas());
    const QString work = atlasWorkFolderPath(root);
    const QString recordName = QLatin1String(kAtlasEditCopiesName);
    const QString record = work + QLatin1Char('/') + recordName;
    const std::string v2 = "Zephrune atlas work files 2\n";
    struct Case {
        const char* what;
        std::function<void()> make;
        bool recordIsTheWizards; // a record the wizard reads, and may remove
    };
    const Case cases[] = {
        {"a record that is a FIFO",
         [&] { testing::makeHostileFile(record, testing::Hostile::Fifo, 0); }, false},
        {"a record that is a link to /dev/zero",
         [&] { testing::makeHostileFile(record, testing::Hostile::LinkToDevZero, 0); }, false},
        {"a record too large",
         [&] { testing::makeHostileFile(record, testing::Hostile::OverSize, 1024 * 1024, "Z"); },
         false},
        {"a record naming a path with ..",
         [&] { test::writeBytes(record, v2 + "../Raz de Sein/PM-  5heures 30.jpg\n"); }, false},
        {"a record naming a path with /", [&] { test::writeBytes(record, v2 + "a/b\n"); }, false},
        {"the edit's work copied away and back",
         [&] {
             ASSERT_TRUE(startAtlasEditWork(root, QStringLiteral("Raz de Sein")).ok());
             ASSERT_TRUE(writeReferencePortConstants(root, {}));
             for (const auto& [name, bytes] : test::shapeOf(work)) {
                 ASSERT_TRUE(QFile::remove(work + QLatin1Char('/') + name));
                 test::writeBytes(work + QLatin1Char('/') + name, bytes.toStdString());
             }
         },
         true},
    };
    struct Words {
        Language language;
        const char* words;
    };
    const Words languages[] = {{Language::French, "mis de côté"}, {Language::English, "set aside"}};
    for (const Case& c : cases) {
        for (const bool edit : {false, true}) {
            for (const Words& l : languages) {
                SCOPED_TRACE(::testing::Message()
                             << c.what << (edit ? ", edit" : ", new")
                             << (l.language == Language::French ? ", fr" : ", en"));
                c.make();
                const auto before = test::shapeOf(work);
                state.language = l.language;
                scripted.messages.clear();
                scripted.messages.queue(MessageAnswer::Ok); // the notice
                scripted.messages.queue(MessageAnswer::Ok); // set aside
                on<AtlasWizardStep1>([](AtlasWizardStep1& step) { step.abandon(); });
                scripted.messages.queue(MessageAnswer::Yes); // abandon
                EXPECT_FALSE(edit ? wizard.editAtlas(QStringLiteral("Raz de Sein"))
                                  : wizard.newAtlas());
                EXPECT_TRUE(actions.empty()) << "the wizard did not start";
                actions.clear();
                EXPECT_EQ(scripted.messages.unexpected(), 0);
                ASSERT_EQ(scripted.messages.requests().size(), 3u);
                const QString text = scripted.messages.requests()[1].text;
                EXPECT_TRUE(text.contains(QString::fromUtf8(l.words))) << text.toStdString();
                EXPECT_TRUE(text.contains(QDir::toNativeSeparators(work))) << text.toStdString();
                // Everything that was there is there still, under its name or under a kept name
                // that the message names with the name it bore.
                const auto after = test::shapeOf(work);
                for (const auto& [name, shape] : before) {
                    if (name == recordName && c.recordIsTheWizards) {
                        continue;
                    }
                    const auto same = after.find(name);
                    if (same != after.end() && same->second == shape) {
                        continue;
                    }
                    const auto kept = after.find(keptFileName(name, 1));
                    ASSERT_NE(kept, after.end()) << name.toStdString();
                    EXPECT_EQ(kept->second, shape) << name.toStdString();
                    EXPECT_TRUE(text.contains(name)) << text.toStdString();
                    EXPECT_TRUE(text.contains(kept->first)) << text.toStdString();
                }
                if (!c.recordIsTheWizards) {
                    EXPECT_TRUE(after.count(keptFileName(recordName, 1)));
                }
                EXPECT_FALSE(after.count(recordName));
                ASSERT_TRUE(QDir(work).removeRecursively());
            }
        }
    }
}

} // namespace
} // namespace zephrune
