// A click or Enter on a port of the port list (`List1`) or the nearby list (`List3`) makes that
// port active, whatever the lists went through before its run came: the list read again with the
// port at another index (a port before it deleted, the directory imported in another order)
// makes the clicked port active, not the one at its old index; a data source or a kind filter
// that unlists it changes nothing.
#include "support/port_lists_fixture.h"
#include "support/qstring_print.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zephrune {
namespace {

using testing::PortListsTest;

// How the port is chosen in a list: both lists sort their rows by name.
enum class Way { ClickInList1, EnterInList1, ClickInList3 };
struct WayCase {
    const char* what;
    Way way;
};
const WayCase kWays[] = {{"a click in List1", Way::ClickInList1},
                         {"Enter in List1", Way::EnterInList1},
                         {"a click in List3", Way::ClickInList3}};

class PortListsClicks : public PortListsTest {
protected:
    // The port list read again in `order` (names of the fixture's ports), as after a port deleted
    // or a directory imported: the active port found again by its name, as the reload does.
    void readAgainAs(const std::vector<const char*>& order) {
        const std::string active = m_state.portList.at(m_state.activePortIndex()).name;
        PortList list;
        for (const char* name : order) {
            for (const PortListEntry& entry : m_state.portList.entries) {
                if (entry.name == name) {
                    list.entries.push_back(entry);
                }
            }
        }
        m_state.portList = list;
        int index = 0;
        for (int i = 1; i <= list.count(); ++i) {
            index = list.at(i).name == active ? i : index;
        }
        m_state.preferences.activePortIndex = static_cast<std::int16_t>(index);
        m_lists->portListChanged();
    }

    void choose(Way way, const char* name) {
        QListWidget* list = way == Way::ClickInList3 ? m_panel->list3 : m_panel->list1;
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        if (way == Way::EnterInList1) {
            list->setFocus();
            list->setCurrentItem(found.front());
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(found.front()).center());
        }
    }
};

TEST_F(PortListsClicks, TheRunMakesTheClickedPortActiveWhereverItNowStandsOrChangesNothing) {
    struct Case {
        const char* what;
        std::function<void()> change; // made before the run comes
        const char* active;           // the port active in the end
    };
    const std::vector<Case> cases{
        {"nothing", [] {}, "Charlie"},
        // Charlie moves from index 3 to 2; Delta takes index 3.
        {"the port list read again without Bravo",
         [this] {
             readAgainAs({"Alpha", "Charlie", "Delta", "Echo"});
         },
         "Charlie"},
        {"the port list read again in another order",
         [this] {
             readAgainAs({"Bravo", "Charlie", "Delta", "Echo", "Alpha"});
         },
         "Charlie"},
        {"Charlie's data source cleared",
         [this] { m_panel->list2->item(1)->setCheckState(Qt::Unchecked); }, "Alpha"},
        {"main ports only", [this] { m_panel->option[2]->click(); }, "Alpha"},
        // The source cleared, then the list read again: Charlie neither at its index nor listed.
        {"Charlie's data source cleared, then the list read again without Bravo",
         [this] {
             m_panel->list2->item(1)->setCheckState(Qt::Unchecked);
             readAgainAs({"Alpha", "Charlie", "Delta", "Echo"});
         },
         "Alpha"},
    };
    for (const WayCase& w : kWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.what) + ", then " + c.what);
            m_state.preferences.sourceEnabled = {true, true, true};
            m_state.preferences.portKindFilter = 1;
            ASSERT_TRUE(reloadPortList(m_state).ok());
            m_messages.clear();
            build(Language::English);
            activate(1); // Alpha: Bravo and Charlie nearby
            m_panel->root.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_panel->root));
            choose(w.way, "Charlie");
            ASSERT_TRUE(m_lists->activationPending());
            EXPECT_TRUE(description().startsWith("STATION SELECTED    : Alpha"));
            c.change();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !m_lists->activationPending(); }, 5000));

            const QString active = QString::fromLatin1(c.active);
            EXPECT_TRUE(description().startsWith("STATION SELECTED    : " + active))
                << description().toStdString();
            EXPECT_EQ(QString::fromStdString(m_state.activePort.port.name), active);
            EXPECT_EQ(
                m_state.hasActivePort()
                    ? QString::fromStdString(m_state.portList.at(m_state.activePortIndex()).name)
                    : QString(),
                active);
            ASSERT_NE(m_panel->list1->currentItem(), nullptr);
            EXPECT_EQ(m_panel->list1->currentItem()->text(), active);
            const auto stored = LoadPreferences(m_state.paths);
            ASSERT_TRUE(stored.ok());
            EXPECT_EQ(stored->activePortIndex, m_state.activePortIndex());
            EXPECT_TRUE(m_messages.requests().empty());
        }
    }
}

} // namespace
} // namespace zephrune
