#include "app/port_lists_wiring.h"

#include "app/chart_view.h"
#include "app/main_window.h"
#include "app/splash_window.h"
#include "data/app_state.h"
#include "data/data_folder.h"
#include "data/port_database.h"
#include "data/port_save.h"
#include "data/preferences.h"
#include "ports/datum_window.h"
#include "ports/prediction_method.h"
#include "support/process_look.h"
#include "ui/scripted_services.h"
#include "ui/window_shell.h"
#include "ui/zone_list.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// The program on a data folder filled from the shipped data, French, with scripted services:
// the splash ends at once.
class ShippedDataRun : public ::testing::Test {
protected:
    void SetUp() override {
        m_scripted.clock.setOffsetSeconds(2 * 3600);
        ASSERT_TRUE(m_dir.isValid());
        const FillReport fill =
            fillDataFolder(m_dir.path(), QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR));
        ASSERT_TRUE(fill.error.isEmpty()) << fill.error.toStdString();
        m_state.paths = DataPaths::under(m_dir.path());
        ASSERT_TRUE(SaveLanguage(m_state.paths, Language::French).ok());
        m_scripted.runDialog = [](QDialog& dialog) {
            if (auto* splash = qobject_cast<SplashWindow*>(&dialog)) {
                splash->show();
                splash->finish();
            }
            return dialog.result();
        };
        m_window = std::make_unique<MainWindow>(m_state, m_scripted.services());
        m_chart = new ChartView(m_state.paths, m_scripted.services(), [] { return true; });
        m_window->setChartView(m_chart);
        m_lists = installPortLists(*m_window, m_state, m_scripted.services(), m_chart);
    }

    void start() {
        m_window->setCommand(CommandId::DailyTideGraph, [] {});
        m_window->runLoadStep();
        m_window->show();
        m_window->activate();
        m_messages.clear(); // the data notice of the splash
    }

    QString description() const {
        return m_window->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"))->toPlainText();
    }

    // A start at night paints the whole application: its look is given back after the window.
    testing::ProcessLookKept m_look;
    QTemporaryDir m_dir;
    AppState m_state;
    // The clock stands at 21 June 2026, 12:00 UTC, in a computer two hours east of Greenwich.
    ScriptedServices m_scripted;
    ScriptedMessageService& m_messages = m_scripted.messages;
    std::unique_ptr<MainWindow> m_window;
    ChartView* m_chart = nullptr;
    std::unique_ptr<PortLists> m_lists;
};

// Before a port is chosen the method indicator beside the options shows no colour of its own: the
// window's background of the scheme in force, at a start with night vision on as after each
// switch (never the day's beige at night).
TEST_F(ShippedDataRun, TheMethodIndicatorWithoutAPortTakesTheSchemesBackground) {
    auto stored = WriteDefaultPreferences(m_state.paths);
    ASSERT_TRUE(stored.ok());
    stored->dayNightScheme = 1.0f;
    ASSERT_TRUE(SavePreferences(m_state.paths, *stored).ok());
    start();
    ASSERT_EQ(m_state.activePortIndex(), 0);
    auto* indicator = m_window->findChild<QWidget*>(QStringLiteral("Picture10"));
    ASSERT_NE(indicator, nullptr);
    const auto shown = [&] {
        const QImage picture = m_window->grab().toImage();
        const QPoint centre = indicator->mapTo(m_window.get(), indicator->rect().center());
        return picture.pixelColor(centre * picture.devicePixelRatio());
    };
    EXPECT_EQ(shown(), QColor(200, 0, 0)); // the night's window background
    EXPECT_EQ(m_lists->method().indicatorColour(), QColor(200, 0, 0));
    for (const float scheme : {0.0f, 1.0f}) {
        m_state.preferences.dayNightScheme = scheme;
        ASSERT_TRUE(recolourForScheme(m_state));
        m_window->shell().applyColours();
        const QColor background = scheme == 0.0f ? QColor(236, 233, 216) : QColor(200, 0, 0);
        EXPECT_EQ(shown(), background);
        EXPECT_EQ(m_lists->method().indicatorColour(), background);
    }
}

TEST_F(ShippedDataRun, APortChosenInTheListOrOnTheChartBecomesActive) {
    start();
    auto* list1 = m_window->findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_GT(m_state.portList.count(), 0);
    ASSERT_TRUE(m_window->started());
    ASSERT_GT(list1->count(), 0) << m_chart->listedFlags().size() << " chart "
                                 << m_chart->currentChartIndex();
    // A first start has no active port.
    EXPECT_EQ(description(), QStringLiteral("\n\n            PAS DE PORT SELECTIONNE"));
    QAction* theDay = m_window->menuEntry(QStringLiteral("TheDay"));
    EXPECT_FALSE(theDay->isEnabled());

    const QList<QListWidgetItem*> found =
        list1->findItems(QStringLiteral("Brest"), Qt::MatchStartsWith);
    ASSERT_FALSE(found.isEmpty());
    list1->scrollToItem(found.front());
    QTest::mouseClick(list1->viewport(), Qt::LeftButton, {},
                      list1->visualItemRect(found.front()).center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(description().startsWith(QStringLiteral("PORT SELECTIONNE : Brest")))
        << description().toStdString();
    EXPECT_TRUE(description().contains(QStringLiteral("LATITUDE         :  48°")));
    EXPECT_EQ(m_chart->activePort(), m_state.activePortIndex() - 1);
    EXPECT_TRUE(theDay->isEnabled());
    // A command without a handler stays disabled.
    EXPECT_FALSE(m_window->menuEntry(QStringLiteral("CreationFichier"))->isEnabled());

    // The language switch rewrites the description in English.
    QSignalSpy switched(&m_window->shell(), &WindowShell::languageSwitched);
    m_window->requestLanguage(Language::English);
    ASSERT_TRUE(switched.wait(5000));
    EXPECT_TRUE(description().startsWith(QStringLiteral("STATION SELECTED    : Brest")))
        << description().toStdString();

    // A Wxtide32 port picked on the chart.
    int wxtide = 0;
    for (int i = 1; i <= m_state.portList.count(); ++i) {
        if (m_state.portList.at(i).database == PortDatabaseId::Wxtide32 &&
            m_state.portList.at(i).listed) {
            wxtide = i;
            break;
        }
    }
    ASSERT_NE(wxtide, 0);
    emit m_chart->portPicked(wxtide - 1);
    EXPECT_EQ(m_state.activePortIndex(), wxtide);
    EXPECT_TRUE(description().contains(QStringLiteral("PROVENANCE       : Wxtide32")));
    for (const MessageRequest& request : m_messages.requests()) {
        ADD_FAILURE() << request.text.toStdString();
    }

    // The chart moved to a regional chart: the list follows the ports now on it.
    const int worldCount = list1->count();
    ASSERT_TRUE(m_chart->selectChart(2));
    emit m_chart->viewChanged();
    EXPECT_GT(list1->count(), 0);
    EXPECT_LT(list1->count(), worldCount);
    // The active port is not on that chart: no port, no calculation.
    EXPECT_FALSE(theDay->isEnabled());
    for (int row = 0; row < list1->count(); ++row) {
        const int index = list1->item(row)->data(Qt::UserRole).toInt();
        EXPECT_TRUE(m_chart->listedFlags()[static_cast<std::size_t>(index - 1)]);
    }

    const QString shot = qEnvironmentVariable("ZEPHRUNE_TEST_SCREENSHOT");
    if (!shot.isEmpty()) {
        m_window->grab().save(shot);
    }
}

// Alert (82.49 N) lies beyond all the shipped charts: the world chart lists it, a click in the
// list makes it active, and the calculations open for it.
TEST_F(ShippedDataRun, APortBeyondEveryChartCanBeChosen) {
    start();
    ASSERT_EQ(m_chart->currentChartIndex(), 1);
    auto* list1 = m_window->findChild<QListWidget*>(QStringLiteral("List1"));
    QListWidgetItem* item = nullptr;
    for (QListWidgetItem* found : list1->findItems(QStringLiteral("Alert"), Qt::MatchStartsWith)) {
        if (m_state.portList.at(found->data(Qt::UserRole).toInt()).latitude > 82.0f) {
            item = found;
        }
    }
    ASSERT_NE(item, nullptr);
    const int alert = item->data(Qt::UserRole).toInt();
    list1->scrollToItem(item);
    QTest::mouseClick(list1->viewport(), Qt::LeftButton, {}, list1->visualItemRect(item).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_state.activePortIndex(), alert);
    EXPECT_TRUE(description().startsWith(QStringLiteral("PORT SELECTIONNE : Alert")))
        << description().toStdString();
    EXPECT_TRUE(m_window->menuEntry(QStringLiteral("TheDay"))->isEnabled());
    EXPECT_FALSE(m_chart->drawnFlags()[static_cast<std::size_t>(alert - 1)]);
    // No regional chart lists it.
    for (int chart = 2; m_chart->selectChart(chart); ++chart) {
        EXPECT_FALSE(m_chart->listedFlags()[static_cast<std::size_t>(alert - 1)]) << chart;
    }
    EXPECT_TRUE(m_chart->selectChart(1));
}

TEST_F(ShippedDataRun, AChangedPortDirectoryIsListedAndItsActivePortActivated) {
    start();
    auto* list1 = m_window->findChild<QListWidget*>(QStringLiteral("List1"));
    const int listed = list1->count();
    // A port of the user's own appears in the files, the list is read again and "Brest" chosen.
    PortData own;
    own.databaseName = "Base de donn\xC3\xA9"
                       "e personelle";
    own.name = "Anse Neuve";
    own.referenceName = own.name;
    own.referenceDatabaseName = own.databaseName;
    own.latitude = 48.3f;
    own.longitude = 4.6f;
    own.constituents.z0 = 400.0f;
    ASSERT_TRUE(WritePortRecords(m_state.paths.portsFolder, PortRecordKind::Main, own).ok());
    ASSERT_TRUE(reloadPortList(m_state).ok());
    for (int i = 1; i <= m_state.portList.count(); ++i) {
        if (m_state.portList.at(i).name == "Brest") {
            m_state.preferences.activePortIndex = static_cast<std::int16_t>(i);
        }
    }
    m_window->shell().announcePortDirectoryChanged();
    EXPECT_EQ(list1->count(), listed + 1);
    EXPECT_TRUE(description().startsWith(QStringLiteral("PORT SELECTIONNE : Brest")))
        << description().toStdString();
    EXPECT_EQ(m_chart->activePort(), m_state.activePortIndex() - 1);
}

TEST_F(ShippedDataRun, TheHiddenUnlockSwitchesTheModeForTheRunOnly) {
    start();
    EXPECT_FALSE(m_state.readOnlyDatabasesUnlocked);
    emit m_chart->unlockToggled();
    EXPECT_TRUE(m_state.readOnlyDatabasesUnlocked);
    emit m_chart->unlockToggled();
    EXPECT_FALSE(m_state.readOnlyDatabasesUnlocked);
    emit m_chart->unlockToggled();
    // The mode is not part of the preferences: a new run starts locked.
    AppState next;
    next.paths = m_state.paths;
    EXPECT_FALSE(next.readOnlyDatabasesUnlocked);
    EXPECT_EQ(m_messages.unexpected(), 0);
}

// In the hidden unlock mode every activation opens the chart-datum window over the main window,
// on the active port's constants; what it estimates is not written back.
TEST_F(ShippedDataRun, TheHiddenUnlockOpensTheChartDatumWindowAtEveryActivation) {
    struct Shown {
        float z0;
        float zone;
    };
    std::vector<Shown> shown;
    const auto splashOnly = m_scripted.runDialog;
    m_scripted.runDialog = [&shown, splashOnly](QDialog& dialog) {
        if (auto* datum = qobject_cast<DatumWindow*>(&dialog)) {
            EXPECT_NE(datum->parentWidget(), nullptr);
            shown.push_back({datum->inputs().constituents.z0, datum->inputs().constituentZone});
            return 0;
        }
        return splashOnly(dialog);
    };
    start();
    const int brest = findPortNamed(m_state.portList, "Brest");
    const int conquet = findPortNamed(m_state.portList, "Le Conquet");
    ASSERT_NE(brest, 0);
    ASSERT_NE(conquet, 0);
    emit m_chart->portPicked(brest - 1);
    ASSERT_EQ(m_state.activePortIndex(), brest);
    EXPECT_TRUE(shown.empty()); // locked: an activation opens nothing
    const PortData before = m_state.activePort.port;
    emit m_chart->unlockToggled(); // the active port is activated again
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().z0, before.constituents.z0);
    EXPECT_EQ(shown.front().zone, before.constituentZone);
    EXPECT_EQ(m_state.activePort.port.constituents.z0, before.constituents.z0);
    emit m_chart->portPicked(conquet - 1);
    EXPECT_EQ(shown.size(), 2u);
    emit m_chart->unlockToggled(); // locked again
    emit m_chart->portPicked(brest - 1);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(m_messages.unexpected(), 0);
}

TEST_F(ShippedDataRun, SettingsThatCannotBeSavedAreToldOnceAndHoldForTheRun) {
    start();
    // The preferences file cannot be replaced any more.
    const QString path = preferencesPath(m_state.paths);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    int picked = 0;
    for (int i = 1; i <= m_state.portList.count() && picked < 2; ++i) {
        if (m_state.portList.at(i).listed) {
            emit m_chart->portPicked(i - 1);
            EXPECT_EQ(m_state.activePortIndex(), i);
            ++picked;
        }
    }
    ASSERT_EQ(picked, 2);
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_TRUE(m_messages.requests()[0].text.contains(
        QString::fromUtf8("Les préférences n'ont pas pu être enregistrées")));
}

TEST_F(ShippedDataRun, FollowingTheComputerZoneStoresItsChangeInThePortRecord) {
    start();
    auto* list1 = m_window->findChild<QListWidget*>(QStringLiteral("List1"));
    const QList<QListWidgetItem*> found =
        list1->findItems(QStringLiteral("Brest"), Qt::MatchStartsWith);
    ASSERT_FALSE(found.isEmpty());
    m_lists->onPortListActivated(found.front()->data(Qt::UserRole).toInt());
    ASSERT_TRUE(description().startsWith(QStringLiteral("PORT SELECTIONNE : Brest")));
    const int brest = m_state.activePortIndex();

    m_window->findChild<QCheckBox*>(QStringLiteral("Check2"))->click();
    EXPECT_EQ(m_state.activePort.port.displayZone, 2.0f);
    // Summer time ends on the computer: the next ticks follow it.
    m_window->clockTick();
    m_scripted.clock.setOffsetSeconds(3600);
    m_window->clockTick();
    EXPECT_EQ(m_state.activePort.port.displayZone, 1.0f);
    EXPECT_EQ(m_window->findChild<QComboBox*>(QStringLiteral("Combo2"))->currentIndex(), 48);
    EXPECT_TRUE(description().contains(QStringLiteral("FUSEAU HORAIRE   : +01 Heures 00 Min")));
    const auto stored = LoadActivePort(m_state.paths.portsFolder, m_state.portList.at(brest));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->port.displayZone, 1.0f);
    const auto preferences = LoadPreferences(m_state.paths);
    ASSERT_TRUE(preferences.ok());
    EXPECT_EQ(preferences->savedDisplayZone, 1.0f);
    EXPECT_EQ(preferences->displayZoneChoice, 2.0f);
}

// Every change of the zone mode, and of the zone it keeps for every port, is announced on the
// shell, where the windows with a zone of their own (the atlas viewer) hear it: ticking and
// clearing "Use the same timezone in all stations", a zone picked while it is ticked, the
// computer's zone followed by "Check2" when it changes. A zone picked without a mode is not.
TEST_F(ShippedDataRun, TheZoneModeIsAnnouncedOnTheShell) {
    start();
    auto* list1 = m_window->findChild<QListWidget*>(QStringLiteral("List1"));
    const QList<QListWidgetItem*> found =
        list1->findItems(QStringLiteral("Brest"), Qt::MatchStartsWith);
    ASSERT_FALSE(found.isEmpty());
    m_lists->onPortListActivated(found.front()->data(Qt::UserRole).toInt());
    auto* check1 = m_window->findChild<QCheckBox*>(QStringLiteral("Check1"));
    auto* check2 = m_window->findChild<QCheckBox*>(QStringLiteral("Check2"));
    auto* combo2 = m_window->findChild<QComboBox*>(QStringLiteral("Combo2"));
    auto* option6 = m_window->findChild<QRadioButton*>(QStringLiteral("Option6"));
    QSignalSpy announced(&m_window->shell(), &WindowShell::commonZoneChanged);
    bool keptWhenAnnounced = false;
    float zoneWhenAnnounced = 0.0f;
    QObject::connect(&m_window->shell(), &WindowShell::commonZoneChanged, [&] {
        keptWhenAnnounced = m_state.preferences.keepDisplayZone;
        zoneWhenAnnounced = m_state.preferences.savedDisplayZone;
    });

    option6->click();
    combo2->setCurrentIndex(kZoneListUtcEntry - 12); // +3 h, no mode: nothing to announce
    EXPECT_EQ(announced.count(), 0);
    check1->click();
    ASSERT_EQ(announced.count(), 1);
    EXPECT_TRUE(keptWhenAnnounced);
    EXPECT_EQ(zoneWhenAnnounced, 3.0f);
    combo2->setCurrentIndex(kZoneListUtcEntry - 16); // +4 h, kept for every port
    ASSERT_EQ(announced.count(), 2);
    EXPECT_EQ(zoneWhenAnnounced, 4.0f);
    check1->click();
    ASSERT_EQ(announced.count(), 3);
    EXPECT_FALSE(keptWhenAnnounced);

    check2->click(); // the computer's zone, two hours east
    ASSERT_EQ(announced.count(), 4);
    EXPECT_EQ(zoneWhenAnnounced, 2.0f);
    m_window->clockTick();
    m_scripted.clock.setOffsetSeconds(3600);
    m_window->clockTick();
    ASSERT_EQ(announced.count(), 5);
    EXPECT_EQ(zoneWhenAnnounced, 1.0f);
}

} // namespace
} // namespace zephrune
