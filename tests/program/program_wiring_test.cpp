// The window areas installed as the program installs them: every leaf entry of every menu has a
// handler, the recto-verso entry opens the duplex choice, and the printer set-up of a first start
// prints its test page.
#include "program/program_wiring.h"

#include "app/main_window.h"
#include "app/splash_window.h"
#include "data/app_state.h"
#include "data/atlas_build.h"
#include "data/colour_scheme.h"
#include "data/data_folder.h"
#include "data/preferences.h"
#include "data/print_settings.h"
#include "support/scripted_program.h"
#include "ui/scripted_services.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace zephrune {
namespace {

class ProgramWiringTest : public ::testing::Test, protected testing::ScriptedProgram {
protected:
    ProgramWiringTest() {
        state.paths = DataPaths::under(folder.path());
        // The shipped port files, only read here.
        state.paths.portsFolder = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR) + "/Ports";
        state.preferences = defaultPreferences(state.paths);
        ApplyColourScheme(state.colours, 0.0f);
        scripted.runDialog = [this](QDialog& dialog) {
            shown << dialog.objectName();
            const auto answer = answers.find(dialog.objectName());
            if (answer != answers.end()) {
                answer->second(dialog);
            } else {
                dialog.reject();
            }
            return dialog.result();
        };
    }

    // The main window goes while the answers it may ask for are still there.
    ~ProgramWiringTest() override { destroyMainWindow(); }

    static void click(QDialog& dialog, const char* button) {
        auto* found = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(found, nullptr) << button;
        found->click();
    }

    QStringList shown;
    std::map<QString, std::function<void(QDialog&)>> answers;
};

// Walks a menu tree: `leaf` for every entry that opens no submenu.
void forEachLeaf(const QList<QAction*>& actions, const std::function<void(QAction*)>& leaf) {
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            continue;
        }
        if (QMenu* menu = action->menu()) {
            forEachLeaf(menu->actions(), leaf);
        } else {
            leaf(action);
        }
    }
}

// A menu entry without a handler does nothing when chosen: after the program's install calls,
// none is left, in any menu, the thirty items of each atlas menu included.
TEST_F(ProgramWiringTest, EveryLeafCommandOfEveryMenuHasAHandler) {
    MainWindow& window = compose();
    QStringList leaves;
    QStringList unhandled;
    forEachLeaf(window.menuBar()->actions(), [&](QAction* action) {
        leaves << action->objectName();
        if (!window.hasCommandHandler(action->objectName())) {
            unhandled << action->objectName();
        }
    });
    EXPECT_EQ(unhandled, QStringList());
    // Every single command of the command table that opens no submenu is among the leaves walked.
    for (const CommandInfo& command : commandTable()) {
        const QString name = QString::fromLatin1(command.objectName);
        if (command.arraySize > 0) {
            EXPECT_TRUE(leaves.contains(name + QStringLiteral("(30)"))) << command.objectName;
            continue;
        }
        QAction* entry = window.menuEntry(name);
        ASSERT_NE(entry, nullptr) << command.objectName;
        EXPECT_EQ(leaves.contains(name), entry->menu() == nullptr) << command.objectName;
    }
    EXPECT_TRUE(leaves.contains(QStringLiteral("ChoixRectoVerso")));
}

// Settings > Printer settings > "Recto-verso or single page printing" opens the duplex choice of
// the menu, which stores the choice at once.
TEST_F(ProgramWiringTest, TheRectoVersoEntryOpensTheDuplexChoiceAndStoresIt) {
    MainWindow& window = compose();
    state.printSettings.printerConfigured = true;
    state.printSettings.printerName = QStringLiteral("PDF");
    state.printSettings.paperSizeCode = 9;
    state.printSettings.pageWidthTwips = 11907;
    state.printSettings.pageHeightTwips = 16840;
    state.printSettings.printQuality = -3;

    QAction* entry = window.menuEntry(QStringLiteral("ChoixRectoVerso"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    for (const bool rectoVerso : {true, false}) {
        shown.clear();
        answers[QStringLiteral("PageRectoVerso")] = [rectoVerso](QDialog& dialog) {
            click(dialog, rectoVerso ? "Command2" : "Command1");
        };
        entry->trigger();
        EXPECT_EQ(shown, QStringList{QStringLiteral("PageRectoVerso")});
        EXPECT_EQ(state.printSettings.manualDuplex, rectoVerso);
        const auto stored = ReadPrintSettings(PrintSettingsPaths::in(folder.path()));
        ASSERT_TRUE(stored.ok() && stored->has_value());
        EXPECT_EQ((*stored)->manualDuplex, rectoVerso);
    }
    // Escape (the window closed without a choice) changes nothing.
    shown.clear();
    answers.erase(QStringLiteral("PageRectoVerso"));
    entry->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("PageRectoVerso")});
    EXPECT_FALSE(state.printSettings.manualDuplex);
}

// The printer set-up at the end of a first start: no port is active yet (the first start makes
// none active) and the shipped list has no "Lorient"; the test page prints the tides of Brest, in
// French whatever the language but for the weekdays, its job's name too, and leaves no port active.
TEST_F(ProgramWiringTest, TheTestPageOfAFirstStartPrintsBrestInBothLanguages) {
    struct Case {
        Language language;
        const char* weekday; // 1 June 2026 was a Monday
    };
    for (const Case c : {Case{Language::French, "lun"}, Case{Language::English, "Mon"}}) {
        SCOPED_TRACE(c.weekday);
        QFile::remove(PrintSettingsPaths::in(folder.path()).record);
        state.printSettings = PrintSettings{};
        state.language = c.language;
        shown.clear();
        const std::size_t sentBefore = printer.sentJobs().size();
        MainWindow& window = compose();
        WindowShell& shell = window.shell();
        emit shell.portListLoading(); // the splash reads the port list

        scripted.messages.queue(MessageAnswer::Ok); // set printing up now
        answers[QStringLiteral("SelectionImprimante")] = [](QDialog& d) { click(d, "Command1"); };
        answers[QStringLiteral("FormatPapier")] = [](QDialog& dialog) {
            dialog.findChild<QListWidget*>(QStringLiteral("List1"))->setCurrentRow(8); // A4
            click(dialog, "Command1");
        };
        answers[QStringLiteral("QualiteImpression")] = [](QDialog& d) { click(d, "Command1"); };
        answers[QStringLiteral("Marges")] = [](QDialog& dialog) {
            for (const char* field : {"Text1", "Text2", "Text3", "Text4"}) {
                dialog.findChild<QLineEdit*>(QString::fromLatin1(field))
                    ->setText(QStringLiteral("10"));
            }
            click(dialog, "Command1");
        };
        answers[QStringLiteral("PageRectoVersoInitiale")] = [](QDialog& d) {
            click(d, "Command1");
        };
        answers[QStringLiteral("TestImprimante")] = [](QDialog& dialog) {
            click(dialog, "Command1");
            dialog.reject();
        };
        emit shell.printerCheckDue();

        EXPECT_EQ(shown, (QStringList{"SelectionImprimante", "FormatPapier", "QualiteImpression",
                                      "Marges", "PageRectoVersoInitiale", "TestImprimante"}));
        EXPECT_TRUE(state.printSettings.printerConfigured);
        ASSERT_EQ(printer.sentJobs().size(), sentBefore + 1);
        const RecordedSheet& sheet = printer.sentJobs().back()->sheets.front();
        QStringList texts;
        for (const RecordedText& text : sheet.texts) {
            texts << text.text;
        }
        EXPECT_EQ(printer.sentJobs().back()->settings.documentName,
                  QStringLiteral("Brest - Juin 2026"));
        EXPECT_TRUE(texts.filter(QStringLiteral("BREST; JUIN 2026")).size() == 1)
            << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.contains(QString::fromLatin1(c.weekday)));
        EXPECT_GE(texts.count(QStringLiteral("P.M.")), 55); // a month of semidiurnal tides
        EXPECT_GE(texts.count(QStringLiteral("B.M.")), 55);
        EXPECT_EQ(state.preferences.activePortIndex, 0);       // made active for the print only
        EXPECT_TRUE(scripted.messages.requests().size() == 1); // the question, nothing else
        scripted.messages.clear();
        destroyMainWindow();
    }
}

// A start whose preferences name no atlas root (a first start, or a user who never chose one)
// works on the sample root of the data folder: an atlas change that a stopped program left there
// is completed before the menus and the viewer read the root, and told once the activation is
// over; the viewer then opens the atlas the change made.
TEST_F(ProgramWiringTest, AStartWithoutStoredRootRecoversTheSampleRootBeforeReadingIt) {
    ASSERT_TRUE(fillDataFolder(folder.path(), QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)).ok);
    state.paths.portsFolder = DataPaths::under(folder.path()).portsFolder;
    ASSERT_TRUE(state.preferences.streamAtlasFolder.empty());
    const QString root = folder.path() + QStringLiteral("/Tidal Stream Maps");
    const QString sample = QStringLiteral("Brest (sample)");
    const QString renamed = QStringLiteral("Brest (renamed)");

    // The sample atlas renamed, the program stopped once the folders were swapped and before the
    // catalogue named the new one: the catalogue lists an atlas whose folder is gone.
    AtlasBuild build;
    build.root = root;
    build.name = renamed;
    build.referencePortName = QStringLiteral("Brest");
    build.replacedName = sample;
    const auto charts = readChartCatalogue(root + QLatin1Char('/') + sample);
    ASSERT_TRUE(charts.ok());
    for (const ChartCatalogueEntry& chart : *charts) {
        build.charts.push_back(
            {root + QLatin1Char('/') + sample + QLatin1Char('/') + chart.fileName, false, chart});
    }
    struct Stopped {};
    AtlasBuildSeams seams;
    seams.observe = [](ChangeStep step, int index) {
        if (step == ChangeStep::FolderMoved && index == 1) {
            throw Stopped{};
        }
    };
    EXPECT_THROW(buildAtlas(build, seams), Stopped);
    ASSERT_TRUE(QFileInfo::exists(changeJournalPath(root)));
    ASSERT_FALSE(QFileInfo::exists(root + QLatin1Char('/') + sample));

    MainWindow& window = compose();
    WindowShell& shell = window.shell();
    emit shell.portListLoading();
    emit shell.preferencesLoaded();

    // Decided and recovered at once, before the activation goes on to read the catalogue.
    EXPECT_EQ(
        QDir::fromNativeSeparators(QString::fromStdString(state.preferences.streamAtlasFolder)),
        root);
    EXPECT_FALSE(QFileInfo::exists(changeJournalPath(root)));
    const auto listed = readAtlasCatalogue(root);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().name, renamed);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !scripted.messages.requests().empty(); }, 5000));
    EXPECT_TRUE(scripted.messages.requests().front().text.contains(QStringLiteral("achevée")));
    EXPECT_TRUE(scripted.messages.requests().front().text.contains(renamed));

    // The viewer reads the atlas whole: no message calls it corrupted.
    scripted.messages.clear();
    ASSERT_TRUE(static_cast<bool>(shell.atlasViewerOpener()));
    shell.atlasViewerOpener()(renamed);
    EXPECT_TRUE(scripted.messages.requests().empty())
        << scripted.messages.requests().front().text.toStdString();
    shell.windows().unloadAll();
}

// A data folder copied elsewhere (a backup put back, a folder carried to another computer) is a
// program of its own: a start on the copy works on the copy's atlas root and leaves every file of
// the original as it was, although the original holds an atlas change that a stopped program left
// unfinished, which the start completes.
TEST_F(ProgramWiringTest, AStartOnACopiedDataFolderWorksOnTheCopyAndLeavesTheOriginalWhole) {
    const DataPaths original = DataPaths::under(folder.filePath(QStringLiteral("Zephrune")));
    const DataPaths copy = DataPaths::under(folder.filePath(QStringLiteral("Copy")));
    ASSERT_TRUE(fillDataFolder(original.dataFolder, QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)).ok);
    const QString originalRoot = sampleAtlasRootPath(original);
    PreferencesState stored = defaultPreferences(original);
    stored.streamAtlasFolder = originalRoot.toStdString();
    ASSERT_TRUE(SavePreferences(original, stored).ok());

    // The sample atlas being renamed when the program was stopped.
    const QString sample = QStringLiteral("Brest (sample)");
    AtlasBuild build;
    build.root = originalRoot;
    build.name = QStringLiteral("Brest (renamed)");
    build.referencePortName = QStringLiteral("Brest");
    build.replacedName = sample;
    const auto charts = readChartCatalogue(originalRoot + QLatin1Char('/') + sample);
    ASSERT_TRUE(charts.ok());
    for (const ChartCatalogueEntry& chart : *charts) {
        build.charts.push_back(
            {originalRoot + QLatin1Char('/') + sample + QLatin1Char('/') + chart.fileName, false,
             chart});
    }
    struct Stopped {};
    AtlasBuildSeams seams;
    seams.observe = [](ChangeStep step, int index) {
        if (step == ChangeStep::FolderMoved && index == 1) {
            throw Stopped{};
        }
    };
    EXPECT_THROW(buildAtlas(build, seams), Stopped);
    ASSERT_TRUE(QFileInfo::exists(changeJournalPath(originalRoot)));

    // The whole data folder copied, hidden files included, as a file manager copies it.
    const auto tree = [](const QString& top) {
        std::map<QString, QByteArray> files;
        QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            files[QDir(top).relativeFilePath(path)] = it.fileInfo().isDir() ? QByteArray("<folder>")
                                                      : file.open(QIODevice::ReadOnly)
                                                          ? file.readAll()
                                                          : QByteArray("<unreadable>");
        }
        return files;
    };
    const auto before = tree(original.dataFolder);
    ASSERT_TRUE(QDir().mkpath(copy.dataFolder));
    for (const auto& [name, bytes] : before) {
        const QString target = copy.dataFolder + QLatin1Char('/') + name;
        ASSERT_TRUE(bytes == "<folder>" ? QDir().mkpath(target)
                                        : QFile::copy(original.dataFolder + '/' + name, target))
            << name.toStdString();
    }

    state.paths = copy;
    const auto loaded = LoadPreferences(copy);
    ASSERT_TRUE(loaded.ok());
    state.preferences = *loaded;
    MainWindow& window = compose();
    WindowShell& shell = window.shell();
    emit shell.portListLoading();
    emit shell.preferencesLoaded();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !scripted.messages.requests().empty(); }, 5000));

    EXPECT_EQ(
        QDir::fromNativeSeparators(QString::fromStdString(state.preferences.streamAtlasFolder)),
        sampleAtlasRootPath(copy));
    EXPECT_FALSE(QFileInfo::exists(changeJournalPath(sampleAtlasRootPath(copy))));
    EXPECT_EQ(tree(original.dataFolder), before);
    shell.windows().unloadAll();
}

// A start with the stored printer away hides the tide-table printing; once the printer is back,
// "Checking the printer" in the real main window shows the print entries again at once (no other
// window opened and closed, no activation) and says that printing is available again.
TEST_F(ProgramWiringTest, ThePrinterFoundAgainFromTheMenuShowsThePrintMenusAtOnce) {
    QTemporaryDir portsFolder; // a start writes nothing into the shipped ports
    state.paths.portsFolder = portsFolder.path();
    state.language = Language::English;
    QFile language(folder.filePath(QStringLiteral("Language.dat")));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    language.write("Anglais ");
    language.close();
    PrintSettings stored;
    stored.pageHeightTwips = 16840;
    stored.pageWidthTwips = 11907;
    stored.paperSizeCode = 9;
    stored.printQuality = -4;
    stored.printerIndex = 0;
    stored.printerName = QStringLiteral("PDF");
    ASSERT_TRUE(WritePrintSettings(PrintSettingsPaths::in(folder.path()), stored).ok());
    printers.printers.clear(); // the printer is away at start
    answers[QStringLiteral("Presentation")] = [](QDialog& dialog) {
        static_cast<SplashWindow&>(dialog).finish();
    };

    MainWindow& window = start();
    ASSERT_TRUE(window.started());
    ASSERT_FALSE(state.printSettings.printerConfigured);
    QAction* check = window.menuEntry(QStringLiteral("Reimpressionant"));
    ASSERT_TRUE(check->isVisible());
    ASSERT_FALSE(window.menuEntry(QStringLiteral("LaMareeATable"))->isVisible());

    printers.printers = {QStringLiteral("PDF")};
    scripted.messages.clear();
    check->trigger();
    EXPECT_TRUE(state.printSettings.printerConfigured);
    EXPECT_TRUE(window.menuEntry(QStringLiteral("LaMareeATable"))->isVisible());
    EXPECT_TRUE(window.menuEntry(QStringLiteral("Impressionant"))->isVisible());
    EXPECT_FALSE(check->isVisible());
    ASSERT_EQ(scripted.messages.requests().size(), 1U);
    EXPECT_TRUE(scripted.messages.requests()[0].text.startsWith(
        QStringLiteral("The printer \"PDF\" is available again")));
}

} // namespace
} // namespace zephrune
