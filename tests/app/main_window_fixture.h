/*
 * Shared by the main window's tests: a ProgramRun builds the application state on a temporary data
 * folder and a MainWindow whose services are scripted, and it answers every modal dialog through
 * its own callback. A test constructs the run, may set pressHelpInLanguageWindow, then calls
 * start(). It then reads texts through caption, toolTip and menu, which return a placeholder
 * instead of failing when a control or entry is absent. expectTexts checks those texts against the
 * tables below in one language, plus a few list and combo entries.
 */
#pragma once

// A program run of the main window on a temporary data folder with scripted services, and the
// texts its controls and menus show in each language: what the main window's tests share.
#include "app/main_window.h"

#include "app/language_window.h"
#include "app/main_window_texts.h"
#include "app/splash_window.h"
#include "data/app_state.h"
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

// A missing or unreadable file gives "<missing>" rather than empty bytes, so it never matches an
// expected empty file.
inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

using testing::writeFile;

// Every file under a folder, with its content.
inline QMap<QString, QByteArray> folderContents(const QString& folder) {
    // Keys are paths relative to the folder and the map is ordered, so two snapshots compare equal
    // only when the same files hold the same bytes. Hidden files and subfolders are included.
    QMap<QString, QByteArray> contents;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        contents.insert(QDir(folder).relativeFilePath(path), fileBytes(path));
    }
    return contents;
}

// An observation file header, Windows-1252.
inline QByteArray stationFile(const QByteArray& station) {
    // Each header line ends in CRLF, and a line of 54 '+' characters closes the block.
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
        // The paths are set and the ports folder made before the window exists, so the window is
        // built against the final data folder.
        state.paths = DataPaths::under(dataFolder);
        QDir().mkpath(state.paths.portsFolder);
        HelpService& helpService = realHelp != nullptr ? *realHelp : help;
        // The dialog callback captures this. The window is declared after every member it uses, so
        // it is destroyed first, while the services and the dialogs list still exist.
        window = std::make_unique<MainWindow>(
            state, WindowServices{other.messages, helpService, clock, other.clipboard,
                                  other.passwordPrompt, other.colourChooser,
                                  [this](QDialog& d) { return answer(d); }});
    }

    // Each dialog's object name is recorded in order. Any dialog other than the language window
    // and the splash is left as it is, and its current result is returned.
    int answer(QDialog& dialog) {
        dialogs.append(dialog.objectName());
        if (auto* language = qobject_cast<LanguageWindow*>(&dialog)) {
            // F1 reaches the language window only once it is shown and active, hence the wait
            // before the key click.
            if (pressHelpInLanguageWindow) {
                language->show();
                language->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(language));
                QTest::keyClick(language, Qt::Key_F1);
            }
            // A null button name closes the language window without a choice; the start test
            // expects French for that run and an untouched language file.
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

    // The load step runs before the window is shown. The start test relies on this activation, the
    // first one, to write the first-start preferences.
    void start() {
        window->runLoadStep();
        window->show();
        window->activate();
    }

    // A control that is missing, or is neither a button nor a label, yields a placeholder naming
    // it, so a failed comparison shows which name went wrong.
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
    // These references alias members of other, so they must be declared after it: members are
    // initialised in declaration order.
    ScriptedMessageService& messages = other.messages;
    ScriptedHelpService& help = other.help;
    // The second argument, 7200 seconds, is the computer's zone; the start test sees 12:00 UTC
    // shown as 14 : 00 : 00 with UTC + 2 : 00.
    FakeClock clock{QDateTime(QDate(2026, 6, 21), QTime(12, 0), Qt::UTC), 2 * 3600};
    QStringList dialogs;
    std::unique_ptr<MainWindow> window;
    // F1 is pressed in the language window before its button.
    bool pressHelpInLanguageWindow = false;

private:
    // Not owned: the callers pass string literals, and nullptr selects the reject path in answer.
    const char* m_languageButton;
};

// Another open window of the program: counts the language changes it is told about.
class OtherWindow : public QWidget {
public:
    int languageChanges = 0;

protected:
    // Counts only LanguageChange, then hands every event to QWidget so its default handling still
    // runs.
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

// Texts are UTF-8 literals read with fromUtf8, and comparisons are exact, so the leading and
// trailing spaces in some entries are part of what is checked.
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

// Wider than kToolTipTexts: these controls are only checked for a non-empty tooltip, or an empty
// one when tooltips are turned off.
const char* const kToolTipControls[] = {"Check1",  "Check2",   "Combo1",  "Combo2",  "Combo3",
                                        "List1",   "List2",    "List3",   "Option1", "Option2",
                                        "Option3", "Option4",  "Option5", "Option6", "Option7",
                                        "Option8", "Picture1", "Picture2"};

// EXPECT keeps going so every mismatch is reported. The ASSERT on a list's size returns from this
// function before an out-of-range item is read.
inline void expectTexts(const ProgramRun& run, bool french) {
    for (const ExpectedText& t : kMenuTexts) {
        EXPECT_EQ(run.menu(t.name), QString::fromUtf8(french ? t.french : t.english)) << t.name;
    }
    for (const ExpectedText& t : kCaptionTexts) {
        EXPECT_EQ(run.caption(t.name), QString::fromUtf8(french ? t.french : t.english)) << t.name;
    }
    // Label4 carries the program banner whatever the language.
    EXPECT_EQ(run.caption("Label4"), programBanner());
    for (const ExpectedText& t : kToolTipTexts) {
        EXPECT_EQ(run.toolTip(t.name), QString::fromUtf8(french ? t.french : t.english)) << t.name;
    }
    for (const char* name : kToolTipControls) {
        EXPECT_FALSE(run.toolTip(name).isEmpty()) << name;
    }
    const auto* charts = run.window->findChild<QComboBox*>("Combo1");
    // Combo1 must hold 16 charts before items 0 and 9 are read.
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
    // Combo2 holds 105 entries; only entry 53 is checked, and it differs between the languages
    // only in Heures/Hours.
    ASSERT_EQ(zones->count(), 105);
    EXPECT_EQ(zones->itemText(53), french ? "- 00 Heures 15 Min" : "- 00 Hours 15 Min");
}

} // namespace zephrune
