#include "app/main_window.h"

#include "app/language_window.h"
#include "app/main_window_texts.h"
#include "app/splash_window.h"
#include "data/app_state.h"
#include "data/password_digest.h"
#include "data/preferences.h"
#include "platform/clock.h"
#include "platform/help_window.h"
#include "platform/qt_help_service.h"
#include "platform/scripted_help_service.h"
#include "platform/scripted_message_service.h"
#include "support/files.h"
#include "ui/scripted_services.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include <sys/stat.h>

namespace zephrune {
namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

using testing::writeFile;

// Every file under a folder, with its content.
QMap<QString, QByteArray> folderContents(const QString& folder) {
    QMap<QString, QByteArray> contents;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        contents.insert(QDir(folder).relativeFilePath(path), fileBytes(path));
    }
    return contents;
}

// An observation file header, Windows-1252.
QByteArray stationFile(const QByteArray& station) {
    return "Kelpwright ZaviDorud\r\nName of the station : " + station +
           "\r\nLatitude  : 47.5\r\nLongitude : 3.2\r\nDate : mm/jj/aaaa\r\nUnits : meters\r\n"
           "UTC : +1h 0min\r\nDO NOT MODIFY THE HEADER BLOCK !\r\n" +
           QByteArray(54, '+') + "\r\n";
}

// A program run on a temporary data folder with scripted services. The language window is
// answered by a click on the button of `languageButton` (none: the window is closed without a
// choice); the splash is ended at once, which shows the data notice.
class ProgramRun {
public:
    // `realHelp`, when given, replaces the scripted help service.
    explicit ProgramRun(const QString& dataFolder, const char* languageButton = "Command1",
                        HelpService* realHelp = nullptr)
        : m_languageButton(languageButton) {
        state.paths = DataPaths::under(dataFolder);
        QDir().mkpath(state.paths.portsFolder);
        HelpService& helpService = realHelp != nullptr ? *realHelp : help;
        window = std::make_unique<MainWindow>(
            state, WindowServices{other.messages, helpService, clock, other.clipboard,
                                  other.passwordPrompt, other.colourChooser,
                                  [this](QDialog& d) { return answer(d); }});
    }

    int answer(QDialog& dialog) {
        dialogs.append(dialog.objectName());
        if (auto* language = qobject_cast<LanguageWindow*>(&dialog)) {
            if (pressHelpInLanguageWindow) {
                language->show();
                language->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(language));
                QTest::keyClick(language, Qt::Key_F1);
            }
            if (m_languageButton != nullptr) {
                language->findChild<QToolButton*>(m_languageButton)->click();
            } else {
                language->reject();
            }
        } else if (auto* splash = qobject_cast<SplashWindow*>(&dialog)) {
            splash->finish();
        }
        return dialog.result();
    }

    void start() {
        window->runLoadStep();
        window->show();
        window->activate();
    }

    QString caption(const char* name) const {
        QWidget* control = window->findChild<QWidget*>(name);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            return button->text();
        }
        if (auto* label = qobject_cast<QLabel*>(control)) {
            return label->text();
        }
        return QStringLiteral("<no control %1>").arg(name);
    }
    QString toolTip(const char* name) const {
        QWidget* control = window->findChild<QWidget*>(name);
        return control != nullptr ? control->toolTip() : QStringLiteral("<no control>");
    }
    QString menu(const char* name) const {
        QAction* action = window->menuEntry(name);
        return action != nullptr ? action->text() : QStringLiteral("<no entry>");
    }

    AppState state;
    // The services the main window does not script here.
    ScriptedServices other;
    ScriptedMessageService& messages = other.messages;
    ScriptedHelpService& help = other.help;
    FakeClock clock{QDateTime(QDate(2026, 6, 21), QTime(12, 0), Qt::UTC), 2 * 3600};
    QStringList dialogs;
    std::unique_ptr<MainWindow> window;
    // F1 is pressed in the language window before its button.
    bool pressHelpInLanguageWindow = false;

private:
    const char* m_languageButton;
};

// Another open window of the program: counts the language changes it is told about.
class OtherWindow : public QWidget {
public:
    int languageChanges = 0;

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) {
            ++languageChanges;
        }
        QWidget::changeEvent(event);
    }
};

// Every control and menu entry named by the window's text tables, checked against the texts of
// the window as designed.
struct ExpectedText {
    const char* name;
    const char* french;
    const char* english;
};

const ExpectedText kMenuTexts[] = {
    {"TheDay", "&Courbe journalière", "&Daily tide graph"},
    {"Mouillage", "&Mouillage, échouage  ", "&Anchoring, beaching"},
    {"HauteurALHeure", "&Hauteur d'eau à une heure donnée", "&Water height at a given time"},
    {"ImporteAtlas", "&Importer un atlas de cartes de courant ",
     "&Importation of a tidal stream atlas"},
    {"Options", "&Options", "&Settings"},
    {"Brasserie", "&Brasses", "F&athoms"},
    {"Maregraf", "&Observation de la marée et détermination des constantes harmoniques",
     "&Tide observations and tidal constituents extraction"},
    {"French", "&Francais", "&Francais"},
    {"Fin", "&Quitter", "&Quit"},
};

const ExpectedText kCaptionTexts[] = {
    {"Check1", " Appliquer ce fuseau à tous les ports", " Use the same timezone in all stations"},
    {"Label3", "Heure = GMT", "Timezone = GMT"},
    {"Label6", "Source des données", "Data provenance"},
    {"Option2", "Port Principaux", "Main Stations"},
    {"Option4", " 21 ondes", " 21 constituents"},
    {"Option7", "Heure légale couramment en usage", "Winter timezone"},
    {"Label7", "Liste des Ports", "Stations list"},
    {"Label1", "0 port dans un rayon de ", "0 station within a radius of "},
};

const ExpectedText kToolTipTexts[] = {
    {"Check2",
     "Cocher cette option pour appliquer le fuseau horaire de l'horloge interne de l'ordinateur "
     "à tous les ports et aux cartes de courant",
     "Check this option to select the timezone assumed by the computer system"},
    {"Combo3", "Rayon de la recherche autour du port sélectionné",
     "Radius of research around the selected station"},
    {"Option5", "Utiliser la procédure de calcul étendue (116 ondes élémentaires)",
     "Extended tide prediction procedure using 116 harmonic constituents"},
    {"Option8", "Temps Universel", "U.T.C."},
    {"Picture1", "Clic gauche pour sélectionner un port, clic droit pour contrôler la carte",
     "Left button to select a station, right button to adjust map settings"},
    {"Picture2", "Maintenir le bouton gauche enfoncé pour déplacer cette fenêtre",
     "maintain the left button down to move this windows"},
};

const char* const kToolTipControls[] = {"Check1",  "Check2",   "Combo1",  "Combo2",  "Combo3",
                                        "List1",   "List2",    "List3",   "Option1", "Option2",
                                        "Option3", "Option4",  "Option5", "Option6", "Option7",
                                        "Option8", "Picture1", "Picture2"};

void expectTexts(const ProgramRun& run, bool french) {
    for (const ExpectedText& t : kMenuTexts) {
        EXPECT_EQ(run.menu(t.name), QString::fromUtf8(french ? t.french : t.english)) << t.name;
    }
    for (const ExpectedText& t : kCaptionTexts) {
        EXPECT_EQ(run.caption(t.name), QString::fromUtf8(french ? t.french : t.english)) << t.name;
    }
    EXPECT_EQ(run.caption("Label4"), programBanner());
    for (const ExpectedText& t : kToolTipTexts) {
        EXPECT_EQ(run.toolTip(t.name), QString::fromUtf8(french ? t.french : t.english)) << t.name;
    }
    for (const char* name : kToolTipControls) {
        EXPECT_FALSE(run.toolTip(name).isEmpty()) << name;
    }
    const auto* charts = run.window->findChild<QComboBox*>("Combo1");
    ASSERT_EQ(charts->count(), 16);
    EXPECT_EQ(charts->itemText(0), french
                                       ? QString::fromUtf8("Planisphère en projection de Mercator")
                                       : QString("World Map in Mercator's Projection"));
    EXPECT_EQ(charts->itemText(9), french
                                       ? QString::fromUtf8("Pacifique Ouest, Japon, Corée")
                                       : QString("Western Pacific Ocean, Japanese Islands, Corea"));
    const auto* sources = run.window->findChild<QListWidget*>("List2");
    ASSERT_EQ(sources->count(), 3);
    EXPECT_EQ(sources->item(2)->text(), french ? QString::fromUtf8("Base de données personnelle")
                                               : QString("Owner's data base"));
    const auto* zones = run.window->findChild<QComboBox*>("Combo2");
    ASSERT_EQ(zones->count(), 105);
    EXPECT_EQ(zones->itemText(53), french ? "- 00 Heures 15 Min" : "- 00 Hours 15 Min");
}

// Each row of the caption and tooltip tables reaches the control of its role, the one of the
// object name the form gives it, in both languages.
TEST(MainWindowTexts, EachTableRowReachesTheControlOfItsRole) {
    const std::pair<MainControl, const char*> roles[] = {
        {MainControl::CommonZoneCheck, "Check1"},
        {MainControl::ComputerZoneCheck, "Check2"},
        {MainControl::CopyMessageLabel, "Label2"},
        {MainControl::ZoneTitleLabel, "Label3"},
        {MainControl::KindTitleLabel, "Label5"},
        {MainControl::SourceTitleLabel, "Label6"},
        {MainControl::AllPortsOption, "Option1"},
        {MainControl::MainPortsOption, "Option2"},
        {MainControl::SubordinatePortsOption, "Option3"},
        {MainControl::SimplifiedOption, "Option4"},
        {MainControl::ExtendedOption, "Option5"},
        {MainControl::ChosenZoneOption, "Option6"},
        {MainControl::StandardZoneOption, "Option7"},
        {MainControl::UniversalTimeOption, "Option8"},
        {MainControl::ChartBox, "Combo1"},
        {MainControl::ZoneBox, "Combo2"},
        {MainControl::RadiusBox, "Combo3"},
        {MainControl::ChartPortList, "List1"},
        {MainControl::SourceList, "List2"},
        {MainControl::NearbyList, "List3"},
        {MainControl::ChartPicture, "Picture1"},
        {MainControl::LegendPicture, "Picture2"},
    };
    ASSERT_EQ(std::size(roles), static_cast<std::size_t>(kMainControlCount));
    const auto control = [&roles](const MainWindow& window, MainControl role) -> QWidget* {
        for (const auto& [r, name] : roles) {
            if (r == role) {
                return window.findChild<QWidget*>(QString::fromLatin1(name));
            }
        }
        return nullptr;
    };
    AppState state;
    state.preferences.toolTipsOn = true;
    ScriptedServices scripted;
    MainWindow window(state, scripted.services());
    for (const Language language : {Language::French, Language::English}) {
        state.language = language;
        window.retranslate();
        for (const ControlText& row : controlCaptionTexts()) {
            QWidget* caption = control(window, row.control);
            ASSERT_NE(caption, nullptr);
            QString text;
            if (auto* button = qobject_cast<QAbstractButton*>(caption)) {
                text = button->text();
            } else if (auto* label = qobject_cast<QLabel*>(caption)) {
                text = label->text();
            }
            EXPECT_EQ(text, row.text.in(language)) << caption->objectName().toStdString();
        }
        for (const ControlText& row : toolTipTexts()) {
            QWidget* tipped = control(window, row.control);
            ASSERT_NE(tipped, nullptr);
            EXPECT_EQ(tipped->toolTip(), row.text.in(language))
                << tipped->objectName().toStdString();
        }
    }
}

TEST(MainWindowStart, FirstStartInEnglishThenFrenchThenExit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramRun run(dir.path());
    run.messages.queue(MessageAnswer::Ok);
    run.pressHelpInLanguageWindow = true;
    run.start();
    // F1 in the language window opened its page.
    ASSERT_FALSE(run.help.calls().empty());
    EXPECT_EQ(run.help.calls().front().contextNumber, 310);

    // The language was asked for before the splash and stored as the 8-byte English code.
    EXPECT_EQ(run.dialogs, QStringList({"Language", "Presentation"}));
    EXPECT_EQ(fileBytes(dir.filePath("Language.dat")), QByteArray("Anglais "));
    EXPECT_EQ(run.state.language, Language::English);
    // The data notice came at the end of the splash, in English, with its help topic.
    ASSERT_EQ(run.messages.requests().size(), 1u);
    EXPECT_EQ(run.messages.requests()[0].title, "Zephrune");
    EXPECT_EQ(run.messages.requests()[0].helpTopic, 2);
    EXPECT_TRUE(run.messages.requests()[0].text.startsWith("    This software uses various data"));
    EXPECT_EQ(run.messages.unexpected(), 0);
    // The first activation wrote the first-start preferences.
    EXPECT_EQ(QFileInfo(dir.filePath(QString::fromUtf8("Préférences.dat"))).size(), 2706);
    EXPECT_TRUE(run.window->started());
    EXPECT_TRUE(run.window->menuEntry("Anglais")->isChecked());
    EXPECT_FALSE(run.window->menuEntry("French")->isChecked());
    EXPECT_TRUE(run.window->menuEntry("BulleEtChampagne")->isChecked());
    EXPECT_TRUE(run.window->menuEntry("Metrique")->isChecked());
    EXPECT_EQ(run.window->findChild<QComboBox*>("Combo3")->currentText(), " 60 miles");

    // The title: program name and the clock, 12:00 UTC in the computer's zone UTC+2 (no port).
    EXPECT_EQ(run.window->windowTitle(),
              programBanner() + "  :  Sunday June, 21 2026  14 : 00 : 00   UTC + 2 : 00");
    run.clock.advanceSeconds(75);
    run.window->clockTick();
    EXPECT_EQ(run.window->windowTitle(),
              programBanner() + "  :  Sunday June, 21 2026  14 : 01 : 15   UTC + 2 : 00");

    expectTexts(run, false);

    // Switch to French with the help window and another window open: the help window is closed
    // first, then the texts change and the other window is told to retranslate.
    OtherWindow other;
    other.show();
    other.languageChanges = 0;
    run.help.openTopic(2);
    ASSERT_TRUE(run.help.isOpen());
    QSignalSpy switched(&run.window->shell(), &WindowShell::languageSwitched);
    run.window->menuEntry("French")->trigger();
    EXPECT_EQ(run.menu("Fin"), "&Quit"); // nothing before the chain has run
    ASSERT_TRUE(switched.wait(3000));
    EXPECT_FALSE(run.help.isOpen());
    EXPECT_EQ(fileBytes(dir.filePath("Language.dat")), QByteArray("Francais"));
    EXPECT_TRUE(run.window->menuEntry("French")->isChecked());
    EXPECT_FALSE(run.window->menuEntry("Anglais")->isChecked());
    EXPECT_EQ(run.help.language(), Language::French);
    EXPECT_EQ(other.languageChanges, 1);
    expectTexts(run, true);
    EXPECT_EQ(run.window->windowTitle(),
              programBanner() + QString::fromUtf8("  :  dimanche, 21 juin 2026  14heures 01min "
                                                  "15sec   UTC + 2 H 00"));

    // Tooltips hidden: no control shows one, the method options included; the choice is saved.
    run.window->menuEntry("PlusDeGazDansLEau")->trigger();
    for (const char* name : kToolTipControls) {
        EXPECT_TRUE(run.toolTip(name).isEmpty()) << name;
    }
    EXPECT_TRUE(run.window->menuEntry("PlusDeGazDansLEau")->isChecked());
    EXPECT_FALSE(run.window->menuEntry("BulleEtChampagne")->isChecked());
    ASSERT_TRUE(LoadPreferences(run.state.paths).ok());
    EXPECT_FALSE(LoadPreferences(run.state.paths)->toolTipsOn);
    // They stay hidden through a language switch.
    switched.clear();
    run.window->menuEntry("Anglais")->trigger();
    ASSERT_TRUE(switched.wait(3000));
    EXPECT_EQ(run.menu("Fin"), "&Quit");
    for (const char* name : kToolTipControls) {
        EXPECT_TRUE(run.toolTip(name).isEmpty()) << name;
    }

    // Exit with the help window open: it is closed through the service, the program ends, and
    // nothing is written on the way out.
    run.help.openContents();
    const auto before = folderContents(dir.path());
    QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);
    run.window->menuEntry("Fin")->trigger();
    EXPECT_FALSE(run.window->programEnding());
    ASSERT_TRUE(ended.wait(3000));
    EXPECT_TRUE(run.window->programEnding());
    EXPECT_FALSE(run.help.isOpen());
    EXPECT_EQ(run.help.calls().back().kind, ScriptedHelpService::Kind::CloseAll);
    EXPECT_FALSE(run.window->isVisible());
    EXPECT_EQ(folderContents(dir.path()), before);
}

TEST(MainWindowStart, ExitClosesTheRealHelpWindow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    QtHelpService realHelp(QtHelpService::defaultBookFolders(dir.path()));
    if (realHelp.findBookFolder(Language::English).isEmpty()) {
        GTEST_SKIP() << "the help books are not built";
    }
    ProgramRun run(dir.path(), "Command1", &realHelp);
    run.start();
    QTest::keyClick(run.window.get(), Qt::Key_F1);
    const QPointer<HelpWindow> helpWindow = realHelp.window();
    ASSERT_FALSE(helpWindow.isNull());
    EXPECT_TRUE(helpWindow->isVisible());

    QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);
    run.window->menuEntry("Fin")->trigger();
    ASSERT_TRUE(ended.wait(3000));
    EXPECT_TRUE(helpWindow.isNull());
    EXPECT_EQ(realHelp.window(), nullptr);
}

TEST(MainWindowStart, CloseButtonRunsTheExitChain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramRun run(dir.path(), "Command2");
    run.start();
    EXPECT_EQ(fileBytes(dir.filePath("Language.dat")), QByteArray("Francais"));
    EXPECT_TRUE(run.window->windowTitle().trimmed().startsWith("Zephrune"));
    EXPECT_EQ(run.window->objectName(), "Ecran_Principal");

    // While automatic recording runs, the exit asks first; No keeps the program running.
    // It names the station being recorded, not the folder's current station (a station created
    // meanwhile becomes the current one).
    run.window->shellState().monitoringActive = true;
    run.window->shellState().monitoredStationName = "Port Tudy";
    run.state.tideGaugeFolder.station = "Houat";
    run.messages.clear();
    run.messages.queue(MessageAnswer::No);
    QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);
    EXPECT_FALSE(run.window->close());
    ASSERT_EQ(run.messages.requests().size(), 1u);
    EXPECT_EQ(run.messages.requests()[0].title, "AVERTISSEMENT IMPORTANT");
    EXPECT_TRUE(run.messages.requests()[0].text.contains("constantes harmoniques pour Port Tudy."));
    EXPECT_FALSE(run.messages.requests()[0].text.contains("Houat"));
    EXPECT_FALSE(ended.wait(400));
    EXPECT_TRUE(run.window->isVisible());
    // The same question in English, spelt as the recording window's own close warning.
    run.state.language = Language::English;
    run.messages.clear();
    run.messages.queue(MessageAnswer::No);
    EXPECT_FALSE(run.window->close());
    ASSERT_EQ(run.messages.requests().size(), 1u);
    EXPECT_EQ(run.messages.requests()[0].title, "IMPORTANT WARNING");
    EXPECT_TRUE(run.messages.requests()[0].text.startsWith(
        "     To determine the harmonic constituents of the tide in Port Tudy, an automatic "
        "monitoring of water height is under way.\n\n"));
    EXPECT_FALSE(ended.wait(400));
    run.state.language = Language::French;

    run.messages.queue(MessageAnswer::Yes);
    EXPECT_FALSE(run.window->close());
    ASSERT_TRUE(ended.wait(3000));
    EXPECT_FALSE(run.window->isVisible());
}

// The windows are told once that their owner goes, while its records still exist: at the end of
// the exit chain, before the program ends, or when the main window is destroyed without it.
TEST(MainWindowStart, TheWindowsAreToldOnceThatTheirOwnerGoes) {
    const struct {
        const char* what;
        bool exitChain;
        QStringList moments;
    } cases[] = {{"Quit", true, {"ownerClosing Port Tudy", "programEnded"}},
                 {"destroyed", false, {"ownerClosing Port Tudy"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ProgramRun run(dir.path(), "Command2");
        run.start();
        MainWindow* owner = run.window.get();
        owner->shellState().monitoredStationName = QStringLiteral("Port Tudy");
        QStringList moments;
        QObject::connect(&owner->shell(), &WindowShell::ownerClosing, [&moments, owner] {
            moments << QStringLiteral("ownerClosing ") + owner->shellState().monitoredStationName;
        });
        QObject::connect(&owner->shell(), &WindowShell::programEnded,
                         [&moments] { moments << QStringLiteral("programEnded"); });
        if (c.exitChain) {
            QSignalSpy ended(&owner->shell(), &WindowShell::programEnded);
            owner->menuEntry("Fin")->trigger();
            EXPECT_TRUE(moments.isEmpty()); // the help window is closed first
            ASSERT_TRUE(ended.wait(3000));
        }
        run.window.reset();
        EXPECT_EQ(moments, c.moments);
    }
}

TEST(MainWindowStart, LanguageFileWithoutValidCodeIsAskedAgain) {
    const struct {
        const char* what;
        QByteArray stored;
    } cases[] = {{"empty file", ""}, {"unknown code", "Deutsch "}, {"short code", "Anglais"}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.filePath("Language.dat"), c.stored);
        // The language window is closed without a choice: French for this run, file untouched.
        ProgramRun run(dir.path(), nullptr);
        run.start();
        EXPECT_EQ(run.dialogs.value(0), "Language") << c.what;
        EXPECT_EQ(run.state.language, Language::French) << c.what;
        EXPECT_EQ(fileBytes(dir.filePath("Language.dat")), c.stored) << c.what;
        expectTexts(run, true);
    }
    // A valid code is not asked for.
    QTemporaryDir dir;
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    ProgramRun run(dir.path());
    run.start();
    EXPECT_EQ(run.dialogs, QStringList({"Presentation"}));
    EXPECT_EQ(run.state.language, Language::English);
}

TEST(MainWindowCommands, CommandsOfThisWindowAndDisabledOnes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    ProgramRun run(dir.path());
    run.window->runLoadStep();

    // While the controls are being filled (before the first activation), the language entries
    // do nothing.
    QSignalSpy switched(&run.window->shell(), &WindowShell::languageSwitched);
    run.window->menuEntry("French")->trigger();
    EXPECT_FALSE(switched.wait(400));
    run.window->show();
    run.window->activate();

    // Commands whose handlers are not installed are there but disabled.
    for (const char* name :
         {"TheDay", "Seuil", "Mouillage", "HauteurALHeure", "LaMareeATable",
          "ConsutlationFichiersTables", "RepertoireAtlasCourant", "Coloris", "FormatExport",
          "MauxDpasse", "Neumeua", "Lynx", "Taupe", "DescriptionPort", "NouveauPort",
          "ChercheMaregraph", "Droits", "ChoixLieuCourant(1)"}) {
        ASSERT_NE(run.window->menuEntry(name), nullptr) << name;
        EXPECT_FALSE(run.window->menuEntry(name)->isEnabled()) << name;
    }
    for (const char* name : {"Problos", "Options", "Idiome", "AuSujetDe", "Fin", "HelpMe"}) {
        EXPECT_TRUE(run.window->menuEntry(name)->isEnabled()) << name;
    }
    // No printer configured yet: the printer set-up entry instead of the print entries.
    EXPECT_TRUE(run.window->menuEntry("Reimpressionant")->isVisible());
    EXPECT_FALSE(run.window->menuEntry("Impressionant")->isVisible());

    // Help: the menu opens topic 2, F1 the main window's topic 300.
    run.window->menuEntry("HelpMe")->trigger();
    EXPECT_EQ(run.help.lastTopic(), 2);
    QTest::keyClick(run.window.get(), Qt::Key_F1);
    EXPECT_EQ(run.help.lastTopic(), 300);

    run.messages.clear();
    run.window->menuEntry("Subjction")->trigger();
    ASSERT_EQ(run.messages.requests().size(), 1u);
    EXPECT_EQ(run.messages.requests()[0].title, kProgramVersionTitle + QLatin1Char(' '));
    EXPECT_TRUE(run.messages.requests()[0].text.startsWith(programVersionLine() + "\n\n"));
    EXPECT_EQ(run.messages.requests()[0].helpTopic, 2);

    // Fathoms: check marks, the calculators asked to recompute, the unit saved.
    run.state.recalculation = RecalculationFlags();
    run.window->menuEntry("Brasserie")->trigger();
    EXPECT_TRUE(run.window->menuEntry("Brasserie")->isChecked());
    EXPECT_FALSE(run.window->menuEntry("Metrique")->isChecked());
    EXPECT_TRUE(run.state.recalculation.dailyRecomputeNeeded);
    EXPECT_TRUE(run.state.recalculation.heightTableRecalcNeeded);
    EXPECT_TRUE(run.state.recalculation.sillRecalcNeeded);
    EXPECT_TRUE(run.state.recalculation.anchoringRecalcNeeded);
    EXPECT_FLOAT_EQ(LoadPreferences(run.state.paths)->heightUnitFactor, 1.8288f);

    // Two language requests in a row: one switch, to the language asked for last, and the
    // pointer restored.
    switched.clear();
    run.window->menuEntry("French")->trigger();
    run.window->menuEntry("Anglais")->trigger();
    ASSERT_TRUE(switched.wait(3000));
    EXPECT_FALSE(switched.wait(400));
    EXPECT_EQ(switched.count(), 1);
    EXPECT_EQ(run.state.language, Language::English);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The echo-sounder heading is guarded: while a password is set and not given, opening it runs the
// access check from the event loop, never inside the menu's popup; a refused check leaves the
// menus closed, a granted one opens them again down to the heading. Once access is given, and for
// an unguarded heading, nothing is asked.
TEST(MainWindowCommands, TheGuardedSounderHeadingChecksAccessBeforeItsItemsShow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    ProgramRun run(dir.path());
    run.start();
    run.state.preferences.databasePassword = MakePasswordDigest(QStringLiteral("Amer"));
    run.window->shellState().protectedAccessGranted = false;
    int checks = 0;
    bool granted = false;
    run.window->shell().setAccessCheck([&] {
        ++checks;
        run.window->shellState().protectedAccessGranted = granted;
        return granted;
    });
    auto* sounder = run.window->findChild<QMenu*>(QStringLiteral("SondierControle"));
    auto* options = run.window->findChild<QMenu*>(QStringLiteral("Options"));
    ASSERT_NE(sounder, nullptr);
    ASSERT_NE(options, nullptr);

    options->popup(run.window->mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(checks, 0);
    options->close();

    sounder->popup(run.window->mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(checks, 0); // not inside the popup
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks == 1; }, 5000));
    EXPECT_FALSE(sounder->isVisible());
    EXPECT_FALSE(options->isVisible());

    granted = true;
    sounder->popup(run.window->mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(checks, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks == 2; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sounder->isVisible(); }, 5000));
    EXPECT_TRUE(options->isVisible());
    sounder->close();
    options->close();

    sounder->popup(run.window->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::processEvents();
    EXPECT_EQ(checks, 2);
    EXPECT_TRUE(sounder->isVisible());
    sounder->close();
}

TEST(MainWindowStart, DamagedPreferencesAreCopiedBeforeTheRunGoesOn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    const QString preferences = dir.filePath(QString::fromUtf8("Préférences.dat"));
    const QByteArray damaged(1000, 'x');
    writeFile(preferences, damaged);
    ProgramRun run(dir.path());
    run.start();
    EXPECT_TRUE(run.window->started());
    const QString kept = MainWindow::damagedPreferencesCopyPath(run.state.paths);
    EXPECT_EQ(fileBytes(kept), damaged);
    EXPECT_EQ(fileBytes(preferences), damaged);
    EXPECT_EQ(run.state.preferences.currentChartIndex, 1);
    bool told = false;
    for (const MessageRequest& r : run.messages.requests()) {
        told = told || r.text.contains(kept);
    }
    EXPECT_TRUE(told);
}

// A preferences file that is no plain file, or larger than one record, is not read at start (a
// FIFO made the start wait for ever; 1 GiB was read whole): it is moved aside whole, the user is
// told why, with its name, and the run goes on with the first-start settings.
TEST(MainWindowStart, PreferencesThatCannotBeReadAreMovedAsideWhole) {
    for (const bool fifo : {true, false}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.filePath("Language.dat"), "Anglais ");
        const QString preferences = dir.filePath(QString::fromUtf8("Préférences.dat"));
        const QByteArray name = QFile::encodeName(preferences);
        if (fifo) {
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        } else {
            QFile file(preferences);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(qint64{1} << 30)); // sparse
        }
        ProgramRun run(dir.path());
        run.start();
        EXPECT_TRUE(run.window->started()) << fifo;
        const QString kept = MainWindow::damagedPreferencesCopyPath(run.state.paths);
        const QFileInfo keptInfo(kept);
        EXPECT_TRUE(fifo ? !keptInfo.isFile() && keptInfo.exists()
                         : keptInfo.size() == (qint64{1} << 30))
            << fifo;
        EXPECT_EQ(run.state.preferences.currentChartIndex, 1) << fifo;
        bool told = false;
        for (const MessageRequest& r : run.messages.requests()) {
            told = told || (r.text.contains(preferences) && r.text.contains(kept) &&
                            r.text.contains(fifo ? "not a plain file" : "larger than"));
        }
        EXPECT_TRUE(told) << fifo;
    }
}

TEST(MainWindowClock, EveryRealZoneTicks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    ProgramRun run(dir.path());
    run.clock.setOffsetSeconds(13 * 3600);
    run.start();
    auto* zones = run.window->findChild<QComboBox*>("Combo2");
    auto* computerZone = run.window->findChild<QCheckBox*>("Check2");
    computerZone->setChecked(true);
    run.window->clockTick();
    EXPECT_EQ(zones->currentIndex(), -1); // the list moves only when the zone changes

    const struct {
        int offsetMinutes;
        int entry;
        const char* zoneText;
    } cases[] = {{14 * 60, 0, "UTC + 14 : 00"},
                 {13 * 60 + 45, 0, "UTC + 13 : 45"},
                 {-12 * 60, 100, "UTC - 12 : 00"},
                 {5 * 60 + 45, 29, "UTC + 5 : 45"}};
    for (const auto& c : cases) {
        run.clock.setOffsetSeconds(c.offsetMinutes * 60);
        run.state.recalculation = RecalculationFlags();
        run.window->clockTick();
        EXPECT_EQ(zones->currentIndex(), c.entry) << c.zoneText;
        // The calculators recompute in the new zone.
        EXPECT_TRUE(run.state.recalculation.sillRecalcNeeded) << c.zoneText;
        EXPECT_TRUE(run.state.recalculation.anchoringRecalcNeeded) << c.zoneText;
        EXPECT_FLOAT_EQ(run.state.activePort.port.displayZone, c.offsetMinutes / 60.0f)
            << c.zoneText;
        EXPECT_TRUE(run.window->windowTitle().endsWith(c.zoneText))
            << run.window->windowTitle().toStdString();
    }
}

TEST(MainWindowTideGauge, ScanSetsTheStationListAndMenus) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QTemporaryDir observations;
    ASSERT_TRUE(observations.isValid());
    writeFile(QDir(observations.path()).filePath("Le Palais.txt"), stationFile("Le Palais"));
    writeFile(QDir(observations.path()).filePath("Houat.txt"), stationFile("Houat"));
    writeFile(QDir(observations.path()).filePath("Notes.txt"), "shopping list\r\n");
    ASSERT_TRUE(QFile::link(QDir(observations.path()).filePath("gone"),
                            QDir(observations.path()).filePath("Hoedic.txt")));
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    const QString folderRecord = dir.filePath(QString::fromUtf8("DossierMarégraphes.dat"));

    {
        DataPaths paths = DataPaths::under(dir.path());
        ASSERT_TRUE(
            SaveTideGaugeFolder(paths, {"/", observations.path().toStdString(), "Houat"}).ok());
        ProgramRun run(dir.path());
        run.start();
        EXPECT_EQ(run.window->shellState().tideGaugeFiles, QStringList({"Houat", "Le Palais"}));
        EXPECT_TRUE(run.window->menuEntry("NouveauMaregraf")->isVisible());
        EXPECT_TRUE(run.window->menuEntry("SondeAutomatique")->isVisible());
        EXPECT_TRUE(run.window->menuEntry("Exztractor")->isVisible());
    }
    {
        // The folder is gone (an unplugged stick): entries hidden, the user told, record kept.
        DataPaths paths = DataPaths::under(dir.path());
        const QString stick = QDir(observations.path()).filePath("stick");
        ASSERT_TRUE(SaveTideGaugeFolder(paths, {"/", stick.toStdString(), "Houat"}).ok());
        const QByteArray stored = fileBytes(folderRecord);
        ProgramRun run(dir.path());
        run.start();
        EXPECT_TRUE(run.window->shellState().tideGaugeFiles.isEmpty());
        EXPECT_FALSE(run.window->menuEntry("NouveauMaregraf")->isVisible());
        EXPECT_FALSE(run.window->menuEntry("SondeAutomatique")->isVisible());
        EXPECT_FALSE(run.window->menuEntry("Exztractor")->isVisible());
        bool told = false;
        for (const MessageRequest& r : run.messages.requests()) {
            told = told || r.text.contains(stick);
        }
        EXPECT_TRUE(told);
        EXPECT_EQ(fileBytes(folderRecord), stored);
        EXPECT_EQ(run.state.tideGaugeFolder.path, stick.toStdString());
        EXPECT_FALSE(QFileInfo::exists(stick));
    }
}

TEST(MainWindowAtlas, MenusFollowTheCatalogueWithoutCreatingIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    const QString atlases = dir.filePath("Atlas");
    ASSERT_TRUE(QDir().mkpath(atlases));
    ProgramRun run(dir.path());
    run.start();
    run.state.preferences.streamAtlasFolder = atlases.toStdString();

    // An atlas folder without a catalogue: no atlas, and the catalogue is not created.
    run.window->activate();
    const QString catalogue = QDir(atlases).filePath(QString::fromUtf8("Répertoire.dat"));
    EXPECT_FALSE(QFileInfo::exists(catalogue));
    EXPECT_FALSE(run.window->menuEntry("AfficheLieuCourant")->isVisible());
    EXPECT_TRUE(run.window->menuEntry("NouveauSiteCarteCourant")->isVisible());

    const auto record = [](const QByteArray& name) {
        return name.leftJustified(70, ' ') + QByteArray("Brest").leftJustified(90, ' ');
    };
    writeFile(catalogue, record("Iroise") + record("Golfe du Morbihan"));
    run.window->activate();
    EXPECT_TRUE(run.window->menuEntry("AfficheLieuCourant")->isVisible());
    EXPECT_EQ(run.window->menuEntry("ChoixLieuCourant(2)")->text(), "Golfe du Morbihan");
    EXPECT_TRUE(run.window->menuEntry("VireCetAtlas(2)")->isVisible());
    EXPECT_FALSE(run.window->menuEntry("EditionAtlasCourant(3)")->isVisible());

    QByteArray thirty;
    for (int i = 1; i <= 30; ++i) {
        thirty += record("Atlas " + QByteArray::number(i));
    }
    writeFile(catalogue, thirty);
    run.window->activate();
    EXPECT_TRUE(run.window->menuEntry("ChoixLieuCourant(30)")->isVisible());
    EXPECT_FALSE(run.window->menuEntry("NouveauSiteCarteCourant")->isVisible());
    EXPECT_FALSE(run.window->menuEntry("ImporteAtlas")->isVisible());
}

// A catalogue of more than 30 atlases (made elsewhere) lists its first 30 and says so, once; the
// new-atlas and import entries stay hidden. Before, every atlas disappeared without a word and
// "New atlas" stayed offered, to fail later with a generic message.
TEST(MainWindowAtlas, AnOverFullCatalogueListsItsFirstAtlasesAndSaysSo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    const QString atlases = dir.filePath("Atlas");
    ASSERT_TRUE(QDir().mkpath(atlases));
    ProgramRun run(dir.path());
    run.start();
    run.state.preferences.streamAtlasFolder = atlases.toStdString();
    const QString catalogue = QDir(atlases).filePath(QString::fromUtf8("Répertoire.dat"));
    QByteArray bytes;
    for (int i = 1; i <= 31; ++i) {
        bytes += QByteArray("Atlas " + QByteArray::number(i)).leftJustified(70, ' ') +
                 QByteArray("Brest").leftJustified(90, ' ');
    }
    writeFile(catalogue, bytes);
    const auto toldAboutCatalogue = [&run, &catalogue] {
        int told = 0;
        for (const MessageRequest& r : run.messages.requests()) {
            told += r.text.contains(catalogue) ? 1 : 0;
        }
        return told;
    };
    run.window->activate();
    EXPECT_EQ(run.window->shellState().atlasCatalogueCount, 30);
    EXPECT_EQ(run.window->menuEntry("ChoixLieuCourant(30)")->text(), "Atlas 30");
    EXPECT_TRUE(run.window->menuEntry("EditionAtlasCourant(1)")->isVisible());
    EXPECT_FALSE(run.window->menuEntry("NouveauSiteCarteCourant")->isVisible());
    EXPECT_FALSE(run.window->menuEntry("ImporteAtlas")->isVisible());
    ASSERT_EQ(toldAboutCatalogue(), 1);
    EXPECT_TRUE(run.messages.requests().back().text.contains("more than 30 atlases"));
    // Told once, not at every activation.
    run.window->activate();
    run.window->activate();
    EXPECT_EQ(toldAboutCatalogue(), 1);
    EXPECT_EQ(fileBytes(catalogue), bytes);

    // A catalogue that is a FIFO: no atlas, said with the file named, and no wait.
    QFile::remove(catalogue);
    ASSERT_EQ(::mkfifo(QFile::encodeName(catalogue).constData(), 0600), 0);
    run.window->activate();
    EXPECT_EQ(run.window->shellState().atlasCatalogueCount, 0);
    EXPECT_EQ(toldAboutCatalogue(), 2);
    EXPECT_TRUE(run.messages.requests().back().text.contains("not a plain file"));
}

// The print menus follow the print settings at every activation: the tide-table print command and
// the printer sub-menu while a printer is configured, the printer check while none is.
TEST(MainWindowCommands, ThePrintMenusFollowThePrinterSettings) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    ProgramRun run(dir.path());
    run.start();
    for (const bool configured : {true, false}) {
        run.state.printSettings.printerConfigured = configured;
        run.window->activate();
        EXPECT_EQ(run.window->menuEntry("LaMareeATable")->isVisible(), configured);
        EXPECT_EQ(run.window->menuEntry("Impressionant")->isVisible(), configured);
        EXPECT_EQ(run.window->menuEntry("Reimpressionant")->isVisible(), !configured);
    }
}

// An announced change of the print settings (a printer check or dialog) has the print menus follow
// at once, without waiting for the next activation.
TEST(MainWindowCommands, ThePrintMenusFollowAnAnnouncedChangeAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    ProgramRun run(dir.path());
    run.start();
    for (const bool configured : {true, false, true}) {
        run.state.printSettings.printerConfigured = configured;
        run.window->shell().announcePrintSettingsChanged();
        EXPECT_EQ(run.window->menuEntry("LaMareeATable")->isVisible(), configured);
        EXPECT_EQ(run.window->menuEntry("Impressionant")->isVisible(), configured);
        EXPECT_EQ(run.window->menuEntry("Reimpressionant")->isVisible(), !configured);
    }
}

TEST(MainWindowAtlas, ArrayItemsRunTheirCommandWithTheAtlasName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    const QString atlases = dir.filePath("Atlas");
    ASSERT_TRUE(QDir().mkpath(atlases));
    ProgramRun run(dir.path());
    run.start();
    run.state.preferences.streamAtlasFolder = atlases.toStdString();
    const auto record = [](const QByteArray& name) {
        return name.leftJustified(70, ' ') + QByteArray("Brest").leftJustified(90, ' ');
    };
    writeFile(QDir(atlases).filePath(QString::fromUtf8("Répertoire.dat")),
              record("Iroise") + record("Raz & Sein"));
    // Refreshed on request, without an activation.
    run.window->shell().refreshAtlasMenus();
    EXPECT_EQ(run.window->shellState().atlasCatalogueCount, 2);
    QAction* second = run.window->menuEntry("ChoixLieuCourant(2)");
    EXPECT_TRUE(second->isVisible());
    // A "&" shows as itself, not as an access key.
    EXPECT_EQ(second->text(), "Raz && Sein");

    std::vector<std::pair<int, QString>> opened;
    EXPECT_FALSE(second->isEnabled());
    run.window->shell().setArrayCommand(
        CommandId::ViewStreamAtlas,
        [&opened](int index, const QString& name) { opened.emplace_back(index, name); });
    EXPECT_TRUE(second->isEnabled());
    second->trigger();
    run.window->menuEntry("ChoixLieuCourant(1)")->trigger();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], std::make_pair(2, QStringLiteral("Raz & Sein")));
    EXPECT_EQ(opened[1], std::make_pair(1, QStringLiteral("Iroise")));

    // A guarded array (delete) asks for access first.
    int removed = 0;
    run.window->shell().setArrayCommand(CommandId::RemoveStreamAtlas,
                                        [&removed](int, const QString&) { ++removed; });
    run.window->shell().setAccessCheck([] { return false; });
    run.window->menuEntry("VireCetAtlas(1)")->trigger();
    EXPECT_EQ(removed, 0);
    run.window->shell().setAccessCheck([] { return true; });
    run.window->menuEntry("VireCetAtlas(1)")->trigger();
    EXPECT_EQ(removed, 1);
}

} // namespace
} // namespace zephrune

namespace zephrune {
namespace {

// A menu entry that cannot be chosen now (no port active) is drawn greyed: none of its pixels is
// in the text colour that the entries one can choose are drawn in.
TEST(MainWindowLook, MenuEntriesThatCannotBeChosenAreGreyed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    ProgramRun run(dir.path());
    run.window->runLoadStep();
    run.window->show();
    run.window->activate();

    // The pixels of `entry`'s row in its open menu that are exactly the menu's text colour.
    const auto textPixels = [](QAction* entry) {
        QMenu* menu = nullptr;
        for (QObject* holder : entry->associatedObjects()) {
            menu = menu != nullptr ? menu : qobject_cast<QMenu*>(holder);
        }
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr) {
            return -1;
        }
        menu->popup(QPoint(0, 0));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QImage picture = menu->grab().toImage();
        const QRgb text = menu->palette().color(QPalette::Active, QPalette::Text).rgb();
        const QRect row = menu->actionGeometry(entry) & picture.rect();
        int count = 0;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left(); x <= row.right(); ++x) {
                count += (picture.pixel(x, y) & 0xffffff) == (text & 0xffffff) ? 1 : 0;
            }
        }
        menu->hide();
        return count;
    };
    QAction* chosen = run.window->menuEntry("AuSujetDe");
    ASSERT_TRUE(chosen->isEnabled());
    EXPECT_GT(textPixels(chosen), 0);
    for (const char* name : {"DescriptionPort", "TheDay"}) {
        QAction* entry = run.window->menuEntry(name);
        ASSERT_FALSE(entry->isEnabled()) << name;
        EXPECT_EQ(textPixels(entry), 0) << name;
    }
}

TEST(MainWindowLook, ScreenshotsAreWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Francais");
    ProgramRun run(dir.path());
    run.start();
    const QImage main = run.window->grab().toImage();
    ASSERT_FALSE(main.isNull());
    EXPECT_TRUE(main.save("/tmp/zephrune_main_window.png"));

    LanguageWindow language;
    language.show();
    EXPECT_TRUE(language.grab().save("/tmp/zephrune_language_window.png"));

    SplashWindow splash(Language::French, run.messages);
    QImage picture(960, 686, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        splash.paint(painter, picture.size());
    }
    EXPECT_TRUE(picture.save("/tmp/zephrune_splash_start.png"));
    run.messages.queue(MessageAnswer::Ok);
    splash.finish();
    {
        QPainter painter(&picture);
        splash.paint(painter, picture.size());
    }
    EXPECT_TRUE(picture.save("/tmp/zephrune_splash_end.png"));
}

} // namespace
} // namespace zephrune
