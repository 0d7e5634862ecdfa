// What the data-source boxes show ticked is what the preferences, their file and the port lists
// hold: ticks delivered while a click's activation waits, a click while a tick's activation waits,
// and an activation dropped because another modal window is up when it comes.
#include "ports/port_description.h"
#include "support/port_lists_fixture.h"
#include "support/qstring_print.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace zephrune {
namespace {

using testing::PortListsTest;

// The fixture's listed ports with the data source (0 built-in, 1 Wxtide32, 2 own) of each, and
// whether each lies within the 60-mile radius of Alpha.
struct Listed {
    const char* name;
    int source;
    bool nearAlpha;
};
const std::vector<Listed> kPorts{
    {"Alpha", 0, false}, {"Bravo", 0, true}, {"Charlie", 1, true}, {"Delta", 2, false}};

TEST_F(PortListsTest, WhatTheSourceBoxesShowIsWhatThePreferencesAndTheListsHold) {
    struct Case {
        const char* what;
        const char* clickedBefore; // a port clicked in List1 before the ticks, or none
        std::vector<int> ticks;    // the boxes toggled, in order
        const char* clickedAfter;  // a port clicked in List1 after the ticks, or none
        bool modalBeforeTheRun;    // another modal window is up when the run comes
        int active;                // the active port in the end
    };
    const std::vector<Case> cases{
        {"a tick while a click's run waits", "Charlie", {0}, nullptr, false, 3},
        {"several ticks while a click's run waits", "Bravo", {1, 2, 1, 2, 2}, nullptr, false, 2},
        // The click's port is no longer listed when its run comes: the click changes nothing, and
        // the port active before stays so.
        {"a source of the clicked port cleared while its run waits",
         "Charlie",
         {1},
         nullptr,
         false,
         1},
        {"a source of the clicked port cleared, then that of the active port",
         "Charlie",
         {1, 0},
         nullptr,
         false,
         1},
        {"a click while a tick's run waits", nullptr, {2}, "Charlie", false, 1},
        {"ticks, the run dropped under another modal window", nullptr, {0, 1}, nullptr, true, 1},
        {"ticks after a click, the run dropped under another modal window",
         "Bravo",
         {2, 1},
         nullptr,
         true,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_state.preferences.sourceEnabled = {true, true, true};
        build(Language::English);
        activate(1); // Alpha
        m_panel->root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_panel->root));
        QListWidget* list1 = m_panel->list1;
        const auto click = [list1](const char* name) {
            const QList<QListWidgetItem*> found = list1->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            QTest::mouseClick(list1->viewport(), Qt::LeftButton, {},
                              list1->visualItemRect(found.front()).center());
        };
        if (c.clickedBefore != nullptr) {
            click(c.clickedBefore);
            ASSERT_TRUE(m_lists->activationPending());
        }
        for (const int source : c.ticks) {
            QListWidgetItem* box = m_panel->list2->item(source);
            box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        if (c.clickedAfter != nullptr) {
            click(c.clickedAfter);
        }
        QDialog other;
        if (c.modalBeforeTheRun) {
            other.setModal(true);
            other.show();
            ASSERT_EQ(QApplication::activeModalWidget(), &other);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_lists->activationPending(); }, 5000));
        other.close();

        std::array<bool, 3> shown{};
        for (int i = 0; i < 3; ++i) {
            shown[static_cast<std::size_t>(i)] =
                m_panel->list2->item(i)->checkState() == Qt::Checked;
        }
        EXPECT_EQ(m_state.preferences.sourceEnabled, shown);
        const auto stored = LoadPreferences(m_state.paths);
        ASSERT_TRUE(stored.ok());
        EXPECT_EQ(stored->sourceEnabled, shown);
        QStringList listed;
        QStringList nearby;
        bool alphaListed = false;
        for (const Listed& port : kPorts) {
            if (shown[static_cast<std::size_t>(port.source)]) {
                listed << port.name;
                alphaListed = alphaListed || QString::fromLatin1(port.name) == "Alpha";
                if (port.nearAlpha) {
                    nearby << port.name;
                }
            }
        }
        EXPECT_EQ(m_panel->items(list1), listed);
        EXPECT_EQ(m_state.activePortIndex(), c.active);
        if (c.active == 1 && alphaListed) {
            EXPECT_EQ(m_panel->items(m_panel->list3), nearby);
        }
        if (c.active == 1 && !alphaListed && !c.modalBeforeTheRun) {
            // The ticks' activation ran: Alpha is suspended, shown as no port.
            EXPECT_EQ(description(), noPortDescriptionText(Language::English));
        }
        EXPECT_TRUE(m_messages.requests().empty());
    }
}

} // namespace
} // namespace zephrune
