// The main window's start: the load step (language, splash) and the first activation's set-up.
#include "app/main_window.h"

#include "app/language_window.h"
#include "app/splash_window.h"
#include "app/startup_notices.h"
#include "data/app_state.h"
#include "data/observation_file.h"
#include "data/port_database.h"
#include "data/preferences.h"
#include "platform/help_key.h"
#include "platform/help_service.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ui/commands.h"
#include "ui/file_refusal.h"
#include "ui/window_place.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

namespace zephrune {

// ---- Load step ---------------------------------------------------------------------------------

void MainWindow::runLoadStep() {
    // Tide-observation folder: a damaged or unreadable record is read as no folder, left as it
    // is and told once the language is known.
    const Outcome<TideGaugeFolder> folder = LoadTideGaugeFolder(m_state.paths);
    if (folder.ok()) {
        m_state.tideGaugeFolder = folder.value();
        // What station writes stopped before their rename left there.
        removeInterruptedStationSaves(QString::fromStdString(m_state.tideGaugeFolder.path));
    }
    m_shell.tideGaugeRescanPending = true;
    m_shell.monitoringActive = false;
    m_lastClockZone = kNoClockZoneYet;

    // Two display options are taken from the preferences before anything is shown; the whole
    // record is read by the first activation.
    if (auto stored = LoadPreferences(m_state.paths); stored.ok()) {
        m_state.preferences.toolTipsOn = stored->toolTipsOn;
        m_state.preferences.dayNightScheme = stored->dayNightScheme;
    } else {
        m_state.preferences.toolTipsOn = true;
        m_state.preferences.dayNightScheme = 0.0f;
    }
    ApplyColourScheme(m_state.colours, m_state.preferences.dayNightScheme);
    // The messages of the start and the data notice come before the windows take their colours:
    // Qt's own surfaces take the scheme now.
    applySchemeToServices();

    readLanguage();
    if (!folder.ok()) {
        MessageRequest request;
        request.icon = MessageIcon::Exclamation;
        request.text =
            (m_state.language == Language::French
                 ? QStringLiteral("Le fichier du dossier des observations de la marée « %1 » est "
                                  "endommagé ou illisible : aucun dossier d'observations n'est "
                                  "retenu. Le fichier est laissé tel quel ; il sera remplacé "
                                  "quand vous choisirez à nouveau le dossier.")
                 : QStringLiteral("The tide observation folder file \"%1\" is damaged or cannot "
                                  "be read: no observation folder is set. The file is left as it "
                                  "is; it will be replaced when you choose the folder again."))
                .arg(tideGaugeFolderPath(m_state.paths));
        request.text = withFileRefusal(m_state.language, folder, request.text);
        m_services.messages.show(request);
    }
    m_services.help.setLanguage(m_state.language);
    emit m_shellSide->languageRead(m_state.language);
    // The system asked the program to end while the start waited on a window: it goes no further.
    if (programEndBegun()) {
        return;
    }
    runSplash();
    if (programEndBegun()) {
        return;
    }

    // What the start read is new to every window (the sill form starts over, the daily graph may
    // compute).
    m_state.inputChanges.note(InputChange::Start);
    m_fillingControls = true;
    menuEntry(QStringLiteral("Lynx"))->setChecked(m_state.preferences.nightVision());
    menuEntry(QStringLiteral("Taupe"))->setChecked(!m_state.preferences.nightVision());
    updateLanguageMarks();
    applyColours();
    // The temporary files of an interrupted port-directory import.
    for (const char* prefix : {"Temp1", "Temp2", "Temp3"}) {
        for (const PortDatabaseId database : {PortDatabaseId::Own, PortDatabaseId::BuiltIn,
                                              PortDatabaseId::Wxtide32, PortDatabaseId::Fourth}) {
            const std::string_view name = databaseName(database);
            QFile::remove(QDir(m_state.paths.portsFolder)
                              .filePath(QString::fromUtf8(prefix) +
                                        QString::fromUtf8(name.data(), std::ssize(name)) +
                                        QStringLiteral(".dat")));
        }
    }
    QFile::remove(QDir(m_state.paths.portsFolder).filePath(QStringLiteral("TempListePorts.dat")));
    m_loaded = true;
    m_clockTimer->start();
}

void MainWindow::readLanguage() {
    const auto stored = LoadLanguage(m_state.paths);
    if (stored.ok() && stored.value().has_value()) {
        m_state.language = *stored.value();
        return;
    }
    // No language yet, or a file that holds no valid code: ask. A window closed without a choice
    // leaves the file as it is, so the question comes again at the next start; this run is in
    // French.
    LanguageWindow window(this);
    if (m_state.preferences.nightVision()) {
        window.setNight(m_state.colours);
    }
    new HelpKey(&window, m_services.help, kHelpTopicLanguage);
    m_services.run(window);
    const std::optional<Language> chosen = window.chosenLanguage();
    m_state.language = chosen.value_or(Language::French);
    if (chosen) {
        if (const Status saved = SaveLanguage(m_state.paths, *chosen); !saved.ok()) {
            MessageRequest request;
            request.text = m_state.language == Language::French
                               ? QStringLiteral("Le choix de la langue n'a pas pu être "
                                                "enregistré dans « %1 ».")
                               : QStringLiteral("The language could not be saved in \"%1\".");
            request.text = withUnwritableReason(m_state.language, saved,
                                                request.text.arg(languagePath(m_state.paths)));
            m_services.messages.show(request);
        }
    }
}

void MainWindow::runSplash() {
    SplashWindow splash(m_state.language, m_services.messages, this);
    splash.setNight(m_state.preferences.nightVision());
    splash.setStartupWork([this] {
        centreOnScreen();
        emit m_shellSide->portListLoading();
    });
    splash.setPrinterCheck([this] { emit m_shellSide->printerCheckDue(); });
    m_services.run(splash);
}

void MainWindow::centreOnScreen() {
    // Centred in each direction in which the screen is more than 1.2 times as large as the
    // window; otherwise the window keeps its designed place in that direction.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    ensurePolished();
    layout()->activate();
    const QRect area = screen->availableGeometry();
    const QSize own = frameGeometry().size().expandedTo(sizeHint());
    QPoint place = pos();
    if (area.height() > 1.2 * own.height()) {
        place.setY(area.top() + (area.height() - own.height()) / 2);
    }
    if (area.width() > 1.2 * own.width()) {
        place.setX(area.left() + (area.width() - own.width()) / 2);
    }
    placeFrameAt(this, place, nullptr);
}

void MainWindow::demarrage() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    fillDataSourceList();
    const Status loaded = readPreferencesInto(m_state);
    if (!loaded.ok()) {
        // A damaged or unreadable preferences file: the run goes on with the first-start
        // settings (but the two options read at load). The next settings change rewrites the
        // file, so a copy of what it held is kept beside it first (an existing copy is kept).
        PreferencesState defaults = defaultPreferences(m_state.paths);
        defaults.toolTipsOn = m_state.preferences.toolTipsOn;
        defaults.dayNightScheme = m_state.preferences.dayNightScheme;
        m_state.preferences = defaults;
        const QString path = preferencesPath(m_state.paths);
        const QString kept = keepDamagedPreferencesCopy(m_state.paths);
        const bool copied = !kept.isEmpty();
        const bool french = m_state.language == Language::French;
        MessageRequest request;
        if (copied) {
            request.text = french ? QStringLiteral("Le fichier des préférences « %1 » est "
                                                   "illisible ou endommagé. Une copie en est "
                                                   "gardée dans « %2 » ; les réglages initiaux "
                                                   "servent pendant cette session.")
                                  : QStringLiteral("The settings file \"%1\" cannot be read or is "
                                                   "damaged. A copy of it is kept in \"%2\"; the "
                                                   "initial settings are used for this session.");
            request.text = request.text.arg(path, kept);
        } else {
            request.text = french ? QStringLiteral("Le fichier des préférences « %1 » est "
                                                   "illisible ou endommagé ; aucune copie n'a pu "
                                                   "en être gardée. Les réglages initiaux servent "
                                                   "pendant cette session.")
                                  : QStringLiteral("The settings file \"%1\" cannot be read or is "
                                                   "damaged; no copy of it could be kept. The "
                                                   "initial settings are used for this session.");
            request.text = request.text.arg(path);
        }
        request.text = withFileRefusal(m_state.language, loaded, request.text);
        m_services.messages.show(request);
    }
    // Stored folders that lead out of the data folder are not used, and the user is told.
    reportSetAsideFolders(m_state, m_services.messages);
    m_shell.protectedAccessGranted = !m_state.preferences.databasePassword.isSet();
    updateToolTipMarks();
    updatePrintMenus();
    m_state.predictionMethod = PredictionMethod::Simplified;
    fillDataSourceList();
    fillRadiusList();
    m_nearbyList->setEnabled(false);

    if (const auto unit = heightUnitOf(m_state.preferences.heightUnitFactor)) {
        markHeightUnit(*unit);
    }

    fillZoneList();
    {
        const QSignalBlocker blockCommonZone(m_commonZoneCheck);
        const QSignalBlocker blockComputerZone(m_computerZoneCheck);
        const float choice = m_state.preferences.displayZoneChoice;
        if (!m_state.preferences.keepDisplayZone || choice == 0.0f) {
            m_commonZoneCheck->setChecked(false);
            m_computerZoneCheck->setChecked(false);
            m_state.preferences.keepDisplayZone = false;
        } else if (choice == 1.0f || choice == 2.0f || choice == 3.0f) {
            m_commonZoneCheck->setChecked(choice != 2.0f);
            m_computerZoneCheck->setChecked(choice != 1.0f);
            if (choice != 1.0f) {
                m_state.preferences.savedDisplayZone = readComputerClock().ComputerZone;
            }
            m_state.preferences.keepDisplayZone = true;
            m_state.activePort.port.displayZone = m_state.preferences.savedDisplayZone;
        }
    }
    applyColours();
    fillChartList();
    {
        const int kind = m_state.preferences.portKindFilter;
        if (kind >= 1 && kind <= 3) {
            const QSignalBlocker blocker(m_options[kind - 1]);
            m_options[kind - 1]->setChecked(true);
        }
    }
    // The single commands of the stored active port; its activation follows with the stored
    // chart.
    m_portActive = m_state.preferences.activePortIndex != 0;
    for (const CommandInfo& command : commandTable()) {
        const QString name = QString::fromLatin1(command.objectName);
        if (QAction* action = menuEntry(name);
            command.needsActivePort && action != nullptr && action->menu() == nullptr) {
            enableMenuEntry(*action, m_portActive && m_commands.contains(name));
        }
    }
    QApplication::restoreOverrideCursor();
}

} // namespace zephrune
