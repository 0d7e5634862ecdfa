// The zone controls of the port lists: a zone chosen for a port stored in its record, the modes,
// the common display zone across a restart and the computer's zone.
#include "support/port_lists_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using testing::Panel;
using testing::PortListsTest;

TEST_F(PortListsTest, ZoneChosenForAPortIsStoredInItsRecord) {
    build();
    activate(1);
    m_panel->option[6]->click();
    EXPECT_TRUE(m_panel->combo2->isEnabled());
    m_panel->combo2->setCurrentIndex(53); // -0.25 h
    EXPECT_EQ(m_state.activePort.port.displayZone, -0.25f);
    EXPECT_TRUE(description().contains("FUSEAU HORAIRE   : - 00 Heures 15 Min"));
    // Reopening the port shows the same zone, from its record.
    m_lists->onPortListActivated(2);
    m_lists->onPortListActivated(1);
    EXPECT_EQ(m_state.activePort.port.displayZone, -0.25f);
    EXPECT_TRUE(m_panel->option[6]->isChecked());
    EXPECT_EQ(m_panel->combo2->currentIndex(), 53);

    // Universal time and the ends of the list.
    m_panel->option[8]->click();
    EXPECT_EQ(m_state.activePort.port.displayZone, 0.0f);
    EXPECT_EQ(m_panel->combo2->currentIndex(), 52);
    m_panel->option[6]->click();
    m_panel->combo2->setCurrentIndex(0);
    EXPECT_EQ(m_state.activePort.port.displayZone, 13.0f);
    m_panel->combo2->setCurrentIndex(104);
    EXPECT_EQ(m_state.activePort.port.displayZone, -13.0f);
    EXPECT_EQ(m_panel->combo2->currentText(), "- 13 Heures 00 Min");

    // A subordinate port's zone goes into its own record.
    m_lists->onPortListActivated(3);
    EXPECT_TRUE(m_panel->option[7]->isChecked()); // standard zone 0 wins over universal time
    m_panel->option[6]->click();
    m_panel->combo2->setCurrentIndex(4); // +12 h
    m_lists->onPortListActivated(1);
    m_lists->onPortListActivated(3);
    EXPECT_EQ(m_state.activePort.port.displayZone, 12.0f);
    EXPECT_EQ(m_messages.requests().size(), 0u);
}

TEST_F(PortListsTest, StoringAZoneChangesOnlyThatRecordsZoneField) {
    const QString path = QDir(m_state.paths.portsFolder).filePath("1Zephrune.dat");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll() + QByteArray("tail", 4); // a partial record
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(before);
    file.close();

    // Bravo is the second main record: its display zone lies at 1073 + 33.
    ASSERT_TRUE(
        WritePortDisplayZone(m_state.paths.portsFolder, m_state.portList.at(2), -3.5f).ok());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    file.close();
    ASSERT_EQ(after.size(), before.size());
    const float zone = -3.5f;
    QByteArray expected = before;
    expected.replace(1073 + 33, 4, reinterpret_cast<const char*>(&zone), 4); // little-endian
    EXPECT_EQ(after, expected);

    // A port its file does not hold writes nothing, and says so (the file has a partial record at
    // its end, so the file is reported as damaged).
    PortListEntry missing = m_state.portList.at(2);
    missing.name = "Zulu";
    EXPECT_EQ(WritePortDisplayZone(m_state.paths.portsFolder, missing, 5.0f).error(),
              ErrorCode::FileDamaged);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
}

// Enter on a zone-mode box clicks it once the key is handled: the click may tell that the zone
// could not be saved.
TEST_F(PortListsTest, EnterOnAZoneModeBoxClicksItOnceTheKeyIsHandled) {
    build();
    activate(1);
    m_panel->option[6]->click();
    m_panel->combo2->setCurrentIndex(53);
    ASSERT_FALSE(m_state.preferences.keepDisplayZone);
    ASSERT_TRUE(m_panel->check1->isEnabled());
    QTest::keyClick(m_panel->check1, Qt::Key_Return);
    EXPECT_FALSE(m_panel->check1->isChecked());
    EXPECT_FALSE(m_state.preferences.keepDisplayZone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_state.preferences.keepDisplayZone; }, 5000));
    EXPECT_TRUE(m_panel->check1->isChecked());
}

TEST_F(PortListsTest, CommonDisplayZoneIsKeptAcrossARestart) {
    build();
    activate(1);
    m_panel->option[6]->click();
    m_panel->combo2->setCurrentIndex(53);
    m_panel->check1->click();
    EXPECT_TRUE(m_state.preferences.keepDisplayZone);
    EXPECT_EQ(m_state.preferences.displayZoneChoice, 1.0f);

    // A new run: the preferences are read again and another port opens in the common zone.
    AppState restarted;
    restarted.paths = m_state.paths;
    const auto stored = LoadPreferences(restarted.paths);
    ASSERT_TRUE(stored.ok());
    EXPECT_TRUE(stored->keepDisplayZone);
    EXPECT_EQ(stored->savedDisplayZone, -0.25f);
    EXPECT_EQ(stored->displayZoneChoice, 1.0f);
    restarted.preferences = stored.value();
    restarted.preferences.activePortIndex = 2;
    ASSERT_TRUE(reloadPortList(restarted).ok());
    Panel panel(Language::French);
    panel.check1->setChecked(true); // restored by the start-up from the preferences
    ShellState shell;
    PortLists lists(restarted, shell, services(), panel.widgets(), PortLists::Hooks{});
    lists.selectStoredChart();
    EXPECT_EQ(restarted.activePort.port.name, "Bravo");
    EXPECT_EQ(restarted.activePort.port.displayZone, -0.25f);
    EXPECT_EQ(panel.combo2->currentIndex(), 53);
    EXPECT_TRUE(panel.richTextBox1->toPlainText().contains("- 00 Heures 15 Min"));
}

TEST_F(PortListsTest, FollowingTheComputerZoneDisablesTheZoneControls) {
    build();
    activate(1);
    m_panel->check2->click();
    EXPECT_EQ(m_state.preferences.displayZoneChoice, 2.0f);
    EXPECT_EQ(m_state.activePort.port.displayZone, 2.0f); // the fake clock's zone
    EXPECT_EQ(m_panel->combo2->currentIndex(), 44);
    EXPECT_FALSE(m_panel->check1->isEnabled());
    EXPECT_FALSE(m_panel->option[6]->isEnabled());
    EXPECT_FALSE(m_panel->combo2->isEnabled());
    m_panel->check2->click();
    EXPECT_EQ(m_state.preferences.displayZoneChoice, 0.0f);
    EXPECT_FALSE(m_state.preferences.keepDisplayZone);
    EXPECT_TRUE(m_panel->check1->isEnabled());
}

} // namespace
} // namespace zephrune
