// The port directory windows on a scripted shell: the export and import commands, the folder
// chooser, the new-folder window, the name-check window, their messages and the reload of the
// ports after every import.
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/port_database.h"
#include "data/port_directory.h"
#include "data/preferences.h"
#include "files/end_gate.h"
#include "ports/export_window.h"
#include "ports/import_window.h"
#include "ports/name_check_window.h"
#include "ports/new_folder_window.h"
#include "ports/opened_files.h"
#include "ports/port_directory_command.h"
#include "ports/port_directory_texts.h"
#include "support/files.h"
#include "support/shown_path_folder.h"
#include "support/test_ports.h"
#include "ui/file_refusal.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace zephrune {
namespace {

using zephrune::testing::kOwnDatabaseName;

PortData ownPort(const std::string& name, const std::string& reference) {
    PortData port;
    port.databaseName = kOwnDatabaseName;
    port.name = name;
    port.referenceName = reference;
    port.referenceDatabaseName = kOwnDatabaseName;
    port.standardZone = 1.0f;
    port.latitude = 48.375f;
    port.longitude = 4.5f;
    port.constituents.z0 = 400.0f;
    port.constituents.pairs[38] = {2050.0f, 140.0f};
    return port;
}

std::map<QString, QByteArray> snapshot(const QString& folder) {
    return testing::folderSnapshot(folder);
}

void makeEmptySet(const QString& ports) {
    ASSERT_TRUE(QDir().mkpath(ports));
    for (const QString& name : portDirectoryFileNames()) {
        QFile file(ports + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
}

void addPort(const QString& ports, const std::string& name, const std::string& reference,
             PortRecordKind kind = PortRecordKind::Main) {
    ASSERT_TRUE(WritePortRecords(ports, kind, ownPort(name, reference)).ok()) << name;
}

template <typename T> T* child(QWidget* window, const char* name) {
    auto* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A data folder whose Ports hold the main port "Rade" and its French subordinate "Anse", "Rade"
// active; an exchange folder beside it, in a folder whose path has the same 25 characters on every
// machine, so that the windows show each of these paths whole; the commands installed on a scripted
// shell. Every dialog goes to `answer`, keyed by object name, which plays the user.
class PortDirectoryWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        state.paths = DataPaths::under(m_root.path() + QStringLiteral("/Zephrune"));
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        makeEmptySet(state.paths.portsFolder);
        auto prefs = WriteDefaultPreferences(state.paths);
        ASSERT_TRUE(prefs.ok());
        state.preferences = *prefs;
        addPort(state.paths.portsFolder, "Rade", "Rade");
        addPort(state.paths.portsFolder, "Anse", "Rade", PortRecordKind::FrenchSubordinate);
        ASSERT_TRUE(reloadPortList(state).ok());
        state.preferences.activePortIndex = 1;
        ASSERT_TRUE(activateStoredPort(state).ok());
        exchange = m_root.path() + QStringLiteral("/Echange");
        ASSERT_TRUE(QDir().mkpath(exchange));
        scripted.runDialog = [this](QDialog& dialog) {
            dialog.show();
            const auto found = answer.find(dialog.objectName());
            if (found == answer.end()) {
                ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
                dialog.reject();
            } else {
                found->second(dialog);
            }
            return dialog.result();
        };
        installPortDirectoryCommands(shell, state, services);
    }

    // The import window answered: the folder chosen, then Import pressed.
    void importFrom(const QString& folder) {
        answer[QStringLiteral("Import")] = [folder](QDialog& dialog) {
            auto& window = static_cast<ImportWindow&>(dialog);
            window.setFolder(folder);
            child<QPushButton>(&window, "Command2")->click();
        };
    }

    testing::ShownPathFolder m_root;
    AppState state;
    ScriptedServices scripted;
    WindowServices services = scripted.services();
    ScriptedShell shell{state};
    QString exchange;
    std::map<QString, std::function<void(QDialog&)>> answer;
};

TEST_F(PortDirectoryWindowsTest, ExportDeleteAndImportBringThePortsBack) {
    answer[QStringLiteral("Export")] = [this](QDialog& dialog) {
        auto& window = static_cast<ExportWindow&>(dialog);
        window.setFolder(exchange);
        child<QPushButton>(&window, "Command2")->click();
    };
    scripted.messages.queue(MessageAnswer::Ok); // the export's success
    ASSERT_TRUE(shell.runCommand(CommandId::ExportPorts));
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].text, exportDoneText(Language::English));
    const auto exported = snapshot(state.paths.portsFolder);
    EXPECT_EQ(LoadPreferences(state.paths)->portDirectoryFolder, exchange.toStdString());

    // Both ports are deleted; no port is active any more.
    ASSERT_TRUE(removePortFromFiles(state, 2).ok());
    ASSERT_TRUE(removePortFromFiles(state, 1).ok());
    ASSERT_TRUE(reloadPortList(state).ok());
    state.preferences.activePortIndex = 0;
    ASSERT_EQ(state.portList.count(), 0);

    QSignalSpy reloads(&shell, &WindowShell::portDirectoryChanged);
    importFrom(exchange); // the window starts on the remembered exchange folder anyway
    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::Ok); // the confirmation
    scripted.messages.queue(MessageAnswer::Ok); // the success
    ASSERT_TRUE(shell.runCommand(CommandId::ImportPorts));
    EXPECT_EQ(scripted.messages.unexpected(), 0);
    ASSERT_EQ(scripted.messages.requests().size(), 2u);
    EXPECT_EQ(scripted.messages.requests()[0].text, importConfirmText(Language::English));
    // The import replaces the whole list: Enter at the question imports nothing.
    EXPECT_EQ(scripted.messages.enterAnswer(0), MessageAnswer::Cancel);
    EXPECT_EQ(scripted.messages.requests()[1].text, importDoneText(Language::English, 2));
    EXPECT_EQ(snapshot(state.paths.portsFolder), exported);
    EXPECT_EQ(reloads.count(), 1);
    ASSERT_EQ(state.portList.count(), 2);
    EXPECT_EQ(state.portList.at(1).name, "Rade");
    EXPECT_EQ(state.portList.at(2).name, "Anse");
    EXPECT_EQ(state.activePortIndex(), 0); // none was active before the import
}

TEST_F(PortDirectoryWindowsTest, TheActivePortStaysActiveWhereverTheImportPutsIt) {
    // Another set, in which "Rade" comes second.
    const QString other = m_root.path() + QStringLiteral("/Autre");
    makeEmptySet(other);
    addPort(other, "Cap", "Cap");
    addPort(other, "Rade", "Rade");
    state.preferences.activePortIndex = 1; // "Rade"
    importFrom(other);
    scripted.messages.queue(MessageAnswer::Ok);
    scripted.messages.queue(MessageAnswer::Ok);
    ASSERT_TRUE(shell.runCommand(CommandId::ImportPorts));
    ASSERT_EQ(state.portList.count(), 2);
    EXPECT_EQ(state.activePortIndex(), 2);
    EXPECT_EQ(state.activePort.port.name, "Rade");
    EXPECT_EQ(LoadPreferences(state.paths)->activePortIndex, 2);
}

// The lists, filled again after the import, may show fewer ports than were imported (the chart
// holds only some, or the filters leave some out): the user is then told how many they show and
// why; when they show all, nothing more is said. The lists are played by the test.
TEST_F(PortDirectoryWindowsTest, AListShowingFewerPortsThanImportedIsExplained) {
    struct Case {
        std::vector<bool> listed; // the flags the lists set for the new set
        const char* told;         // the third message, nullptr: none
    };
    const Case cases[] = {
        {{true, true, true}, nullptr},
        {{true, false, true}, "The stations list shows 2 of the 3 stations imported:"},
        {{false, false, false}, "The stations list shows 0 of the 3 stations imported:"},
    };
    const QString other = m_root.path() + QStringLiteral("/Autre");
    makeEmptySet(other);
    addPort(other, "Cap", "Cap");
    addPort(other, "Rade", "Rade");
    addPort(other, "Baie", "Baie");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed.size());
        const QMetaObject::Connection lists =
            QObject::connect(&shell, &WindowShell::portDirectoryChanged, &shell,
                             [this, &c] { shell.shellState().portListedFlags = c.listed; });
        importFrom(other);
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok); // the confirmation
        scripted.messages.queue(MessageAnswer::Ok); // the success
        scripted.messages.queue(MessageAnswer::Ok); // what the list shows
        ASSERT_TRUE(shell.runCommand(CommandId::ImportPorts));
        QObject::disconnect(lists);
        ASSERT_EQ(state.portList.count(), 3);
        const auto& requests = scripted.messages.requests();
        ASSERT_GE(requests.size(), 2u);
        EXPECT_EQ(requests[1].text, importDoneText(Language::English, 3));
        if (c.told == nullptr) {
            EXPECT_EQ(requests.size(), 2u);
        } else {
            ASSERT_EQ(requests.size(), 3u);
            EXPECT_TRUE(requests[2].text.startsWith(QString::fromUtf8(c.told)))
                << requests[2].text.toStdString();
            EXPECT_EQ(requests[2].helpTopic, kImportHelpTopic);
        }
    }
}

TEST_F(PortDirectoryWindowsTest, ImportIsEnabledOnlyOnACompleteFolderOutsideTheDataFolder) {
    ASSERT_TRUE(
        exportPortDirectory(state.paths.portsFolder, state.paths.dataFolder, exchange).ok());
    const QString partial = m_root.path() + QStringLiteral("/Partiel");
    makeEmptySet(partial);
    QFile::remove(partial + QStringLiteral("/ListePorts.dat"));
    QFile(partial + QStringLiteral("/listeports.dat")).open(QIODevice::WriteOnly);
    const QString twoMissing = m_root.path() + QStringLiteral("/DeuxManquants");
    makeEmptySet(twoMissing);
    QFile::remove(twoMissing + QStringLiteral("/ListePorts.dat"));
    QFile::remove(twoMissing + QLatin1Char('/') + portDirectoryFileNames()[0]);
    const QString second = portDirectoryFileNames()[0];
    const QString empty = m_root.path() + QStringLiteral("/Vide");
    ASSERT_TRUE(QDir().mkpath(empty));
    // The line under the folder names what keeps Import disabled, in both languages.
    const struct {
        const char* what;
        QString folder;
        bool enabled;
        const char* fr;
        const char* en;
    } cases[] = {
        {"an exported set", exchange, true, "", ""},
        {"the list in another letter case", partial, false, "Fichier manquant : ListePorts.dat",
         "Missing file: ListePorts.dat"},
        {"two files missing", twoMissing, false, "", ""},
        {"no file at all", empty, false, "Aucun annuaire de ports dans ce dossier.",
         "No list of stations in this folder."},
        {"the data folder's Ports", state.paths.portsFolder, false,
         "Ce dossier est celui des donn\xC3\xA9"
         "es du programme.",
         "This folder is the program's own data folder."},
        {"the data folder", state.paths.dataFolder, false,
         "Ce dossier est celui des donn\xC3\xA9"
         "es du programme.",
         "This folder is the program's own data folder."},
    };
    for (const Language language : {Language::French, Language::English}) {
        state.language = language;
        ImportWindow window(state, services);
        auto* import = child<QPushButton>(&window, "Command2");
        auto* path = child<QLabel>(&window, "Label4");
        auto* missing = child<QLabel>(&window, "Label5");
        for (const auto& c : cases) {
            window.setFolder(c.folder);
            EXPECT_EQ(import->isEnabled(), c.enabled) << c.what;
            EXPECT_EQ(path->text(), c.folder) << c.what;
            EXPECT_EQ(path->styleSheet().contains(QStringLiteral("#ff0000")), !c.enabled) << c.what;
            QString expected = QString::fromUtf8(language == Language::French ? c.fr : c.en);
            if (c.folder == twoMissing) {
                expected = (language == Language::French
                                ? QStringLiteral("Fichiers manquants : ListePorts.dat et %1")
                                : QStringLiteral("Missing files: ListePorts.dat and %1"))
                               .arg(second);
            }
            EXPECT_EQ(missing->text(), expected) << c.what;
        }
    }
}

TEST_F(PortDirectoryWindowsTest, TheWindowsStartOnTheRememberedFolderOutsideTheDataFolder) {
    const struct {
        const char* what;
        QString remembered;
        QString start;
    } cases[] = {
        {"an export folder", exchange, exchange},
        {"with blanks around it", QStringLiteral("  ") + exchange + QStringLiteral("  "), exchange},
        {"a folder that is gone", exchange + QStringLiteral("/parti"), QDir::homePath()},
        {"the data folder's Ports", state.paths.portsFolder, QDir::homePath()},
        {"nothing", QString(), QDir::homePath()},
    };
    for (const auto& c : cases) {
        state.preferences.portDirectoryFolder = c.remembered.toStdString();
        EXPECT_EQ(ExportWindow(state, services).folder(), c.start) << c.what;
        EXPECT_EQ(ImportWindow(state, services).folder(), c.start) << c.what;
    }
}

TEST_F(PortDirectoryWindowsTest, TheFolderChooserChangesTheFolderShown) {
    ImportWindow window(state, services);
    answer[QStringLiteral("FolderChooser")] = [this](QDialog& dialog) {
        auto& chooser = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(chooser.fileMode(), QFileDialog::Directory);
        chooser.selectFile(exchange);
        dialog.accept(); // QFileDialog::accept, through the public base
    };
    child<QPushButton>(&window, "Dir1")->click();
    EXPECT_EQ(window.folder(), exchange);
    // A cancelled chooser changes nothing.
    answer[QStringLiteral("FolderChooser")] = [](QDialog& dialog) { dialog.reject(); };
    child<QPushButton>(&window, "Dir1")->click();
    EXPECT_EQ(window.folder(), exchange);
}

// From the keyboard alone: Enter on the folder chooser button opens the chooser; once a folder is
// chosen, the next Enter exports into it, and the chooser does not open again.
TEST_F(PortDirectoryWindowsTest, EnterAfterAFolderIsChosenExports) {
    ExportWindow window(state, services);
    int choosers = 0;
    answer[QStringLiteral("FolderChooser")] = [this, &choosers](QDialog& dialog) {
        ++choosers;
        static_cast<QFileDialog&>(dialog).selectFile(exchange);
        dialog.accept();
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_EQ(QApplication::focusWidget(), child<QPushButton>(&window, "Dir1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(choosers, 1);
    ASSERT_EQ(window.folder(), exchange);

    scripted.messages.queue(MessageAnswer::Ok); // the export's success
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(choosers, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QFile::exists(exchange + QStringLiteral("/ListePorts.dat")));
}

// From the keyboard alone, with New folder: a cancelled New folder leaves the focus on its button,
// so Enter opens it again; once the new folder is made and shown, the next Enter exports into it.
TEST_F(PortDirectoryWindowsTest, EnterAfterANewFolderIsMadeExports) {
    ExportWindow window(state, services);
    window.setFolder(exchange);
    int asked = 0;
    answer[QStringLiteral("Nouveau_Dossier")] = [&asked](QDialog& dialog) {
        ++asked;
        if (asked == 1) {
            child<QPushButton>(&dialog, "Command2")->click(); // Cancel
            return;
        }
        child<QLineEdit>(&dialog, "Text1")->setText(QStringLiteral("Sauvegarde 2026"));
        child<QPushButton>(&dialog, "Command1")->click();
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    auto* newFolder = child<QPushButton>(&window, "Command1");
    for (int tabs = 0; tabs < 8 && QApplication::focusWidget() != newFolder; ++tabs) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), newFolder);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(window.folder(), exchange);
    EXPECT_EQ(QApplication::focusWidget(), newFolder);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(asked, 2);
    const QString made = exchange + QStringLiteral("/Sauvegarde 2026");
    ASSERT_EQ(window.folder(), made);

    scripted.messages.queue(MessageAnswer::Ok); // the export's success
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QFile::exists(made + QStringLiteral("/ListePorts.dat")));
}

// Cancelled, the chooser leaves the focus on its button: Enter opens it again.
TEST_F(PortDirectoryWindowsTest, EnterAfterACancelledChooserOpensItAgain) {
    ExportWindow window(state, services);
    int choosers = 0;
    answer[QStringLiteral("FolderChooser")] = [&choosers](QDialog& dialog) {
        ++choosers;
        dialog.reject();
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    for (int expected : {1, 2}) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(choosers, expected);
    }
    EXPECT_TRUE(window.isVisible());
}

TEST_F(PortDirectoryWindowsTest, NamesAreRepairedOnlyWhenTheUserAgrees) {
    const QString source = m_root.path() + QStringLiteral("/Noms");
    makeEmptySet(source);
    addPort(source, "Rade/Nord", "Rade/Nord");
    addPort(source, "Anse", "Rade/Nord", PortRecordKind::ForeignSubordinate);
    const auto before = snapshot(state.paths.portsFolder);

    // Cancel in the name-check window: the invalid-names message, nothing changed.
    importFrom(source);
    answer[QStringLiteral("VerificationCaracteres")] = [](QDialog& dialog) {
        EXPECT_TRUE(child<QLabel>(&dialog, "Label2")->isVisible());
        child<QPushButton>(&dialog, "Command1")->click();
    };
    scripted.messages.queue(MessageAnswer::Ok);
    scripted.messages.queue(MessageAnswer::Ok);
    ASSERT_TRUE(shell.runCommand(CommandId::ImportPorts));
    ASSERT_EQ(scripted.messages.requests().size(), 2u);
    EXPECT_EQ(scripted.messages.requests()[1].text, importNamesNotRepairedText(Language::English));
    EXPECT_EQ(scripted.messages.requests()[1].helpTopic, kImportHelpTopic);
    EXPECT_EQ(snapshot(state.paths.portsFolder), before);
    EXPECT_EQ(state.activePortIndex(), 1); // reloaded all the same: "Rade" is still there

    // Make the correction: the repaired set is installed and the subordinate port follows.
    answer[QStringLiteral("VerificationCaracteres")] = [](QDialog& dialog) {
        auto* correct = child<QPushButton>(&dialog, "Command2");
        correct->click();
        EXPECT_FALSE(correct->isEnabled());
        EXPECT_FALSE(child<QPushButton>(&dialog, "Command1")->isEnabled());
        EXPECT_EQ(child<QLabel>(&dialog, "Label3")->text(), QStringLiteral("Rade/Nord"));
        EXPECT_EQ(child<QLabel>(&dialog, "Label4")->text(), QStringLiteral("Rade,Nord"));
    };
    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::Ok);
    scripted.messages.queue(MessageAnswer::Ok);
    ASSERT_TRUE(shell.runCommand(CommandId::ImportPorts));
    // The success message names each renamed port.
    EXPECT_EQ(scripted.messages.requests().back().text,
              QStringLiteral("The importation of the list of stations has been properly "
                             "conducted: 2 stations imported.\n\nStations renamed (forbidden "
                             "characters replaced by a comma):\n  \"Rade/Nord\" becomes "
                             "\"Rade,Nord\""));
    ASSERT_EQ(state.portList.count(), 2);
    EXPECT_EQ(state.portList.at(1).name, "Rade,Nord");
    EXPECT_EQ(state.portList.at(2).referenceName, "Rade,Nord");
    EXPECT_TRUE(LoadActivePort(state.paths.portsFolder, state.portList.at(2)).ok());
}

// An import confirmed before the end was asked is made whole: the end asked at any of the reads
// that follow the confirmation (of the set, of the live files, of the check file, of what the
// replacement reads) lets the import end as it would have, the set installed and nothing told of
// the end. The names' question is no part of the step: the end asked before its answer (while it
// shows, or at a read before it) refuses the import, which changes nothing and says so in the words
// of a step refused at the end.
TEST_F(PortDirectoryWindowsTest, AnImportConfirmedBeforeTheEndIsAskedIsMadeWhole) {
    struct Case {
        const char* what;
        const char* mainName; // a name with a forbidden character is repaired after the question
    };
    const Case cases[] = {
        {"a set as exported", "Baie"},
        {"a set whose names are repaired", "Baie/Sud"},
    };
    const QString ports = state.paths.portsFolder;
    const auto before = snapshot(ports);
    const std::string root = m_root.path().toStdString() + '/';
    const QString ending = QStringLiteral("The program is closing: nothing was changed.");
    ASSERT_EQ(programEndingText(Language::English), ending);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString source =
            m_root.path() + QStringLiteral("/Source ") + QString::number(&c - cases);
        makeEmptySet(source);
        addPort(source, c.mainName, c.mainName);
        addPort(source, "Cap", c.mainName, PortRecordKind::FrenchSubordinate);
        addPort(source, "Pointe", c.mainName, PortRecordKind::ForeignSubordinate);

        // The import from the live set as it was, the end asked at the read `endAt` (from 1) of a
        // file under the test's folder, or at the names' question; the reads counted, and those
        // made before the question (-1 when it was not asked).
        int readsAtQuestion = -1;
        const auto importWith = [&](int endAt, bool endAtQuestion, int& reads,
                                    const char* questionAnswer = "Command2") {
            forgetEndGate();
            for (const QString& name : QDir(ports).entryList(QDir::Files | QDir::Hidden)) {
                EXPECT_TRUE(QFile::remove(ports + QLatin1Char('/') + name));
            }
            for (const auto& [name, bytes] : before) {
                QFile file(ports + QLatin1Char('/') + name);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(bytes);
            }
            scripted.messages.clear();
            scripted.messages.queue(MessageAnswer::Ok); // the confirmation
            scripted.messages.queue(MessageAnswer::Ok); // what became of the import
            readsAtQuestion = -1;
            answer[QStringLiteral("VerificationCaracteres")] = [&, endAtQuestion,
                                                                questionAnswer](QDialog& dialog) {
                readsAtQuestion = reads;
                if (endAtQuestion) {
                    noteEndAsked(); // as a signal's handler marks it
                }
                child<QPushButton>(&dialog, questionAnswer)->click();
            };
            ImportWindow window(state, services);
            window.setFolder(source);
            reads = 0;
            {
                const testing::OpenedForReading watch([&](const std::string& path) {
                    if (path.rfind(root, 0) == 0 && ++reads == endAt) {
                        noteEndAsked();
                    }
                });
                window.importSet();
            }
            forgetEndGate();
            return window.result();
        };
        const auto toldTexts = [this] {
            QStringList texts;
            for (const MessageRequest& request : scripted.messages.requests()) {
                texts.append(request.text);
            }
            return texts.join(QStringLiteral("\n--\n"));
        };

        // No end: what the import reads and leaves.
        int reads = 0;
        const ImportResult whole = importWith(0, false, reads);
        ASSERT_EQ(whole.stage, ImportStage::Installed) << toldTexts().toStdString();
        const auto imported = snapshot(ports);
        ASSERT_TRUE(imported != before);
        ASSERT_GE(reads, 10);
        const int readCount = reads;
        const int question = readsAtQuestion;
        EXPECT_EQ(question >= 0, !whole.repairs.empty());

        for (int at = 1; at <= readCount; ++at) {
            SCOPED_TRACE("the end asked at read " + std::to_string(at));
            const ImportResult result = importWith(at, false, reads);
            EXPECT_GE(reads, at);
            if (at <= question) {
                EXPECT_EQ(result.stage, ImportStage::NotInstalled);
                EXPECT_EQ(result.status.error(), ErrorCode::ProgramEnding);
                EXPECT_TRUE(snapshot(ports) == before);
                EXPECT_EQ(scripted.messages.requests().back().text, ending)
                    << toldTexts().toStdString();
                continue;
            }
            EXPECT_EQ(result.stage, ImportStage::Installed) << toldTexts().toStdString();
            EXPECT_EQ(result.portCount, 3);
            EXPECT_TRUE(snapshot(ports) == imported);
            EXPECT_FALSE(toldTexts().contains(ending)) << toldTexts().toStdString();
        }

        // The end asked while the question shows, whether the names are corrected or not (a
        // question the end keeps from the screen is answered by no one).
        for (const char* questionAnswer : {"Command2", "Command1"}) {
            if (whole.repairs.empty()) {
                break;
            }
            SCOPED_TRACE(std::string("the end asked at the names' question, answered by ") +
                         questionAnswer);
            const ImportResult result = importWith(0, true, reads, questionAnswer);
            EXPECT_EQ(result.stage, ImportStage::NotInstalled);
            EXPECT_EQ(result.status.error(), ErrorCode::ProgramEnding);
            EXPECT_TRUE(snapshot(ports) == before);
            ASSERT_FALSE(scripted.messages.requests().empty());
            EXPECT_EQ(scripted.messages.requests().back().text, ending)
                << toldTexts().toStdString();
        }
    }
    answer.erase(QStringLiteral("VerificationCaracteres"));
}

TEST_F(PortDirectoryWindowsTest, ARefusedSetIsToldAndChangesNothing) {
    ASSERT_TRUE(
        exportPortDirectory(state.paths.portsFolder, state.paths.dataFolder, exchange).ok());
    QFile list(exchange + QStringLiteral("/ListePorts.dat"));
    ASSERT_TRUE(list.resize(list.size() - 1));
    const auto before = snapshot(state.paths.portsFolder);
    QSignalSpy reloads(&shell, &WindowShell::portDirectoryChanged);
    importFrom(exchange);
    scripted.messages.queue(MessageAnswer::Ok);
    scripted.messages.queue(MessageAnswer::Ok);
    ASSERT_TRUE(shell.runCommand(CommandId::ImportPorts));
    ASSERT_EQ(scripted.messages.requests().size(), 2u);
    const MessageRequest& told = scripted.messages.requests()[1];
    EXPECT_EQ(told.icon, MessageIcon::Critical);
    EXPECT_TRUE(told.text.contains(QStringLiteral("\"ListePorts.dat\" is truncated")))
        << told.text.toStdString();
    EXPECT_EQ(snapshot(state.paths.portsFolder), before);
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_EQ(state.activePortIndex(), 1);
}

TEST_F(PortDirectoryWindowsTest, CancellingTheConfirmationKeepsTheWindowOpen) {
    ASSERT_TRUE(
        exportPortDirectory(state.paths.portsFolder, state.paths.dataFolder, exchange).ok());
    ImportWindow window(state, services);
    window.show();
    window.setFolder(exchange);
    scripted.messages.queue(MessageAnswer::Cancel);
    child<QPushButton>(&window, "Command2")->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.imported());
}

TEST_F(PortDirectoryWindowsTest, ExportRefusesTheDataFolderAndStaysOpen) {
    ASSERT_TRUE(QDir().mkpath(state.paths.dataFolder + QStringLiteral("/Copie")));
    for (const QString& folder : {state.paths.dataFolder, state.paths.portsFolder,
                                  state.paths.dataFolder + QStringLiteral("/Copie")}) {
        ExportWindow window(state, services);
        window.show();
        window.setFolder(folder);
        scripted.messages.clear();
        for (const char* command : {"Command1", "Command2"}) {
            child<QPushButton>(&window, command)->click();
            EXPECT_TRUE(window.isVisible()) << command;
        }
        ASSERT_EQ(scripted.messages.requests().size(), 2u);
        for (const MessageRequest& request : scripted.messages.requests()) {
            EXPECT_EQ(request.text, exportIntoDataFolderText(Language::English));
            EXPECT_EQ(request.helpTopic, kExportHelpTopic);
        }
    }
    EXPECT_FALSE(QFile::exists(state.paths.dataFolder + QStringLiteral("/Copie/ListePorts.dat")));
}

TEST_F(PortDirectoryWindowsTest, NewFolderChecksTheNameThenMakesTheFolder) {
    ExportWindow window(state, services);
    window.setFolder(exchange);
    // Each refused name keeps the window open; the trimmed name is then made and shown.
    const struct {
        QString typed;
        FolderNameFault fault;
        QString left; // the name box after the message
    } refused[] = {
        {QStringLiteral("Ports/2026"), FolderNameFault::ForbiddenCharacter,
         QStringLiteral("Ports/2026")},
        {QStringLiteral("   "), FolderNameFault::Empty, QString(13, QLatin1Char(' '))},
        {QString(26, QLatin1Char('a')), FolderNameFault::TooLong, QString(26, QLatin1Char('a'))},
    };
    answer[QStringLiteral("Nouveau_Dossier")] = [&](QDialog& dialog) {
        auto* name = child<QLineEdit>(&dialog, "Text1");
        EXPECT_EQ(name->text(), QStringLiteral("List of stations"));
        for (const auto& c : refused) {
            name->setText(c.typed);
            child<QPushButton>(&dialog, "Command1")->click();
            EXPECT_TRUE(dialog.isVisible()) << c.typed.toStdString();
            EXPECT_EQ(scripted.messages.requests().back().text,
                      folderNameFaultText(Language::English, c.fault));
            EXPECT_EQ(name->text(), c.left);
        }
        name->setText(QStringLiteral("  Sauvegarde 2026  "));
        child<QPushButton>(&dialog, "Command1")->click();
    };
    child<QPushButton>(&window, "Command1")->click();
    EXPECT_EQ(window.folder(), exchange + QStringLiteral("/Sauvegarde 2026"));
    EXPECT_TRUE(QFileInfo(window.folder()).isDir());

    // Cancel makes nothing; a folder that exists already is told.
    answer[QStringLiteral("Nouveau_Dossier")] = [](QDialog& dialog) {
        child<QPushButton>(&dialog, "Command2")->click();
    };
    window.setFolder(exchange);
    child<QPushButton>(&window, "Command1")->click();
    EXPECT_EQ(window.folder(), exchange);
    answer[QStringLiteral("Nouveau_Dossier")] = [](QDialog& dialog) {
        child<QLineEdit>(&dialog, "Text1")->setText(QStringLiteral("Sauvegarde 2026"));
        child<QPushButton>(&dialog, "Command1")->click();
    };
    scripted.messages.clear();
    child<QPushButton>(&window, "Command1")->click();
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].text,
              folderCreationFailedText(Language::English, exchange));
    EXPECT_EQ(window.folder(), exchange);
}

TEST_F(PortDirectoryWindowsTest, CaptionsFollowTheLanguageAndTooltipsTheirSwitch) {
    const struct {
        Language language;
        bool tips;
        const char* importTitle;
        const char* exportCommand;
        const char* importTip;
    } cases[] = {
        {Language::French, true, " Importation d'un annuaire de ports", "&Exporter",
         "Importer l'annuaire des ports situ\xC3\xA9 dans le dossier sp\xC3\xA9"
         "cifi\xC3\xA9"},
        {Language::English, true, " Importation of a list of stations", "&Export",
         "Import the list of stations found in the specified folder"},
        {Language::English, false, " Importation of a list of stations", "&Export", ""},
    };
    for (const auto& c : cases) {
        state.language = c.language;
        state.preferences.toolTipsOn = c.tips;
        ImportWindow import(state, services);
        ExportWindow exportWindow(state, services);
        EXPECT_EQ(import.windowTitle(), QString::fromUtf8(c.importTitle));
        EXPECT_EQ(child<QPushButton>(&exportWindow, "Command2")->text(),
                  QString::fromUtf8(c.exportCommand));
        EXPECT_EQ(child<QPushButton>(&import, "Command2")->toolTip(),
                  QString::fromUtf8(c.importTip));
        for (QWidget* widget : exportWindow.findChildren<QWidget*>()) {
            if (!c.tips) {
                EXPECT_TRUE(widget->toolTip().isEmpty()) << widget->objectName().toStdString();
            }
        }
    }
}

TEST_F(PortDirectoryWindowsTest, TheCommandsAreGuarded) {
    shell.setAccessCheck([] { return false; });
    EXPECT_FALSE(shell.runCommand(CommandId::ExportPorts));
    EXPECT_FALSE(shell.runCommand(CommandId::ImportPorts));
    shell.setAccessCheck([] { return true; });
    answer[QStringLiteral("Export")] = [](QDialog& dialog) { dialog.reject(); };
    EXPECT_TRUE(shell.runCommand(CommandId::ExportPorts));
}

} // namespace
} // namespace zephrune
