// The port lists at start-up and as the user chooses: a port activated by a click or Enter only,
// a data source ticked, the filters, the search radius and a port that cannot be loaded.
#include "ports/port_description.h"
#include "support/port_lists_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using testing::PortListsTest;

TEST_F(PortListsTest, StartUpShowsTheStoredPortWithItsDescriptionZonesAndNeighbours) {
    build();
    activate(1);
    EXPECT_EQ(m_panel->items(m_panel->list1), QStringList({"Alpha", "Bravo", "Charlie", "Delta"}));
    EXPECT_EQ(m_panel->label7->text(), QString::fromUtf8("Liste des Ports (4 références)"));
    EXPECT_EQ(m_panel->list1->currentItem()->text(), "Alpha");
    EXPECT_EQ(m_state.activePort.port.name, "Alpha");
    EXPECT_TRUE(description().startsWith("PORT SELECTIONNE : Alpha\n"
                                         "FUSEAU HORAIRE   : +01 Heures 00 Min\n"));
    EXPECT_TRUE(description().endsWith("FIABILITE : +++"));
    // The standard zone: Option7 with the list disabled at entry 48.
    EXPECT_TRUE(m_panel->option[7]->isChecked());
    EXPECT_FALSE(m_panel->combo2->isEnabled());
    EXPECT_EQ(m_panel->combo2->currentIndex(), 48);
    // Both neighbours lie exactly at the 60-mile radius; Delta (120) and Echo do not count.
    EXPECT_EQ(m_panel->items(m_panel->list3), QStringList({"Bravo", "Charlie"}));
    EXPECT_EQ(m_panel->label1->text(), "2 ports dans un rayon de ");
    // The port loaded, then made active.
    EXPECT_GT(m_state.inputChanges.latestOf(InputChange::PortActivated),
              m_state.inputChanges.latestOf(InputChange::PortLoaded));
    EXPECT_GT(m_state.inputChanges.latestOf(InputChange::PortLoaded), 0u);
    EXPECT_EQ(m_messages.requests().size(), 0u);
    // The start-up selection saved the preferences.
    const auto stored = LoadPreferences(m_state.paths);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->activePortIndex, 1);
}

TEST_F(PortListsTest, AnEmptyPortListLeavesNoPort) {
    m_state.portList = {};
    build();
    activate(1);
    EXPECT_EQ(m_panel->list1->count(), 0);
    EXPECT_FALSE(m_panel->list1->isEnabled());
    EXPECT_EQ(m_panel->label7->text(), "Liste des Ports");
    EXPECT_EQ(m_state.activePortIndex(), 0);
    EXPECT_EQ(description(), noPortDescriptionText(Language::French));
    EXPECT_EQ(m_messages.requests().size(), 0u);
}

TEST_F(PortListsTest, OnlyAClickOrEnterActivatesAPort) {
    build(Language::English);
    activate(1);
    QListWidget* list1 = m_panel->list1;
    m_panel->root.show();
    list1->setFocus();
    QTest::keyClick(list1, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(list1->currentItem()->text(), "Bravo");
    EXPECT_EQ(m_state.activePortIndex(), 1) << "an arrow key must not activate";
    QTest::keyClick(list1, Qt::Key_Return);
    // The activation (which may tell that the port cannot be read) runs once the key is handled.
    EXPECT_EQ(m_state.activePortIndex(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_lists->activationPending(); }, 5000));
    EXPECT_EQ(m_state.activePortIndex(), 2);
    EXPECT_TRUE(description().startsWith("STATION SELECTED    : Bravo"));

    // A mouse click on Charlie.
    QListWidgetItem* charlie = list1->findItems("Charlie", Qt::MatchExactly).front();
    QTest::mouseClick(list1->viewport(), Qt::LeftButton, {},
                      list1->visualItemRect(charlie).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_state.activePortIndex(), 3);
    EXPECT_TRUE(description().contains("SUBORDINATED TO  : Bravo"));

    // Focusing the nearby list selects its first entry without activating it.
    m_panel->list3->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_panel->list3->currentRow(), 0);
    QTest::keyClick(m_panel->list3, Qt::Key_Down);
    EXPECT_EQ(m_state.activePortIndex(), 3);
    QTest::keyClick(m_panel->list3, Qt::Key_Enter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_lists->activationPending(); }, 5000));
    EXPECT_NE(m_state.activePortIndex(), 3);
}

// A data source ticked or cleared in the list (a click on its box, Space, Enter) lists the ports
// again and activates the port anew once the list has handled its event: what the activation
// opens (here the chart-datum window of the unlocked mode and the message of a settings file that
// cannot be written) never runs inside the list's handler.
TEST_F(PortListsTest, ADataSourceTickedActivatesThePortOnceTheListsEventIsHandled) {
    int datumWindows = 0;
    PortLists::Hooks hooks;
    hooks.readOnlyUnlocked = [] { return true; };
    hooks.showZ0Window = [&datumWindows](const ConstituentSet&) { ++datumWindows; };
    build(Language::English, std::move(hooks));
    activate(2); // Bravo, of the built-in database
    m_panel->root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_panel->root));
    // The settings file cannot be written: a folder stands in its place.
    QFile::remove(preferencesPath(m_state.paths));
    ASSERT_TRUE(QDir().mkpath(preferencesPath(m_state.paths)));
    QListWidget* sources = m_panel->list2;
    sources->setGeometry(0, 300, 300, 120);
    QListWidgetItem* wxtide = sources->item(1); // Charlie's database
    enum class Way { ClickOnTheBox, Space, Enter };
    for (const Way way : {Way::ClickOnTheBox, Way::Space, Way::Enter, Way::ClickOnTheBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        datumWindows = 0;
        m_messages.clear();
        m_state.settingsSaveFailureTold = false;
        sources->setFocus();
        sources->setCurrentItem(wxtide);
        const bool ticked = wxtide->checkState() != Qt::Checked;
        switch (way) {
        case Way::ClickOnTheBox: {
            // The box stands at the left of the row.
            const QRect row = sources->visualItemRect(wxtide);
            QTest::mouseClick(sources->viewport(), Qt::LeftButton, {},
                              QPoint(row.left() + row.height() / 2, row.center().y()));
            break;
        }
        case Way::Space:
            QTest::keyClick(sources, Qt::Key_Space);
            break;
        case Way::Enter:
            QTest::keyClick(sources, Qt::Key_Return);
            break;
        }
        ASSERT_EQ(wxtide->checkState() == Qt::Checked, ticked);
        // Nothing of the activation inside the list's event.
        EXPECT_TRUE(m_lists->activationPending());
        EXPECT_EQ(datumWindows, 0);
        EXPECT_TRUE(m_messages.requests().empty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_lists->activationPending(); }, 5000));
        EXPECT_EQ(m_state.preferences.sourceEnabled[1], ticked);
        EXPECT_EQ(m_panel->items(m_panel->list1).contains("Charlie"), ticked);
        EXPECT_EQ(m_state.activePortIndex(), 2);
        EXPECT_EQ(datumWindows, 1);
        ASSERT_EQ(m_messages.requests().size(), 1u);
        EXPECT_TRUE(m_messages.requests()[0].text.contains(QString::fromUtf8("Préférences.dat")));
    }
}

// The program destroys the port lists before the window's controls they post from: an
// activation asked for just before never runs on lists that are gone.
TEST_F(PortListsTest, AnActivationAskedForJustBeforeTheListsGoNeverRuns) {
    build(Language::English);
    activate(1);
    m_panel->root.show();
    QListWidget* list1 = m_panel->list1;
    QListWidgetItem* charlie = list1->findItems("Charlie", Qt::MatchExactly).front();
    QTest::mouseClick(list1->viewport(), Qt::LeftButton, {},
                      list1->visualItemRect(charlie).center());
    ASSERT_TRUE(m_lists->activationPending());
    m_lists.reset();
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    ASSERT_TRUE(QTest::qWaitFor([&ran] { return ran; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_state.activePortIndex(), 1);
}

TEST_F(PortListsTest, FiltersSuspendAndRestoreTheActivePort) {
    build();
    activate(1);
    // Unchecking the built-in database: Alpha is suspended, shown as no port.
    m_panel->list2->item(0)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_lists->activationPending(); }, 5000));
    EXPECT_EQ(m_panel->items(m_panel->list1), QStringList({"Charlie", "Delta"}));
    EXPECT_EQ(m_state.activePortIndex(), 1);
    EXPECT_EQ(description(), noPortDescriptionText(Language::French));
    EXPECT_FALSE(m_panel->option[4]->isChecked());
    EXPECT_FALSE(m_panel->option[5]->isChecked());
    EXPECT_FALSE(m_panel->option[7]->isEnabled());
    EXPECT_FALSE(m_panel->list3->isEnabled());
    EXPECT_EQ(m_panel->label1->text(), "0 port dans un rayon de ");
    // The computer's zone (+2 h) in the disabled zone list.
    EXPECT_EQ(m_panel->combo2->currentIndex(), 44);
    EXPECT_FALSE(m_panel->combo2->isEnabled());
    EXPECT_EQ(m_state.activePort.constituentCount, 0);
    // Checking it again brings Alpha back.
    m_panel->list2->item(0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_lists->activationPending(); }, 5000));
    EXPECT_TRUE(description().startsWith("PORT SELECTIONNE : Alpha"));
    EXPECT_TRUE(m_panel->option[5]->isChecked());

    // Main ports only, then subordinate ports only.
    m_panel->option[2]->click();
    EXPECT_EQ(m_panel->items(m_panel->list1), QStringList({"Alpha", "Bravo"}));
    EXPECT_EQ(m_panel->items(m_panel->list3), QStringList({"Bravo"}));
    m_panel->option[3]->click();
    EXPECT_EQ(m_panel->items(m_panel->list1), QStringList({"Charlie", "Delta"}));
    EXPECT_EQ(m_state.preferences.portKindFilter, 3);
    EXPECT_EQ(description(), noPortDescriptionText(Language::French));
}

TEST_F(PortListsTest, RadiusListWidensTheNearbyList) {
    build(Language::English);
    activate(1);
    m_panel->combo3->setCurrentIndex(11); // 120 miles
    EXPECT_EQ(m_state.preferences.searchRadiusMiles, 120.0f);
    EXPECT_EQ(m_panel->items(m_panel->list3), QStringList({"Bravo", "Charlie", "Delta"}));
    EXPECT_EQ(m_panel->label1->text(), "3 stations within a radius of ");
    m_panel->combo3->setCurrentIndex(4); // 50 miles
    EXPECT_TRUE(m_panel->items(m_panel->list3).isEmpty());
    EXPECT_EQ(m_panel->label1->text(), "0 station within a radius of ");
}

TEST_F(PortListsTest, APortThatCannotBeLoadedLeavesNoPortAndSaysWhy) {
    build();
    activate(2);
    ASSERT_EQ(m_state.activePort.port.name, "Bravo");
    // Alpha's record disappears from the built-in database: its record file is emptied.
    QFile file(QDir(m_state.paths.portsFolder).filePath("1Zephrune.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    m_lists->onPortListActivated(1);
    EXPECT_EQ(m_state.activePortIndex(), 0);
    EXPECT_EQ(description(), noPortDescriptionText(Language::French));
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_TRUE(m_messages.requests()[0].text.startsWith(
        QString::fromUtf8("Le port Alpha ne peut pas être chargé")));
    EXPECT_FALSE(m_panel->option[4]->isChecked());
    EXPECT_FALSE(m_panel->option[5]->isChecked());
}

} // namespace
} // namespace zephrune
