// What step 2 of the atlas wizard shows ticked is what its work holds, and what the built atlas
// holds: ticks delivered faster than the page takes them (the program busy through several
// clicks), ticks delivered while a refused tick is told, and a tick followed by Cancel answered No
// (the question a modal window).
#include "atlas_wizard_fixture.h"

#include "data/atlas_files.h"
#include "engine/atlas_situations.h"
#include "streams/atlas_wizard.h"
#include "streams/atlas_wizard_charts_page.h"
#include "streams/atlas_wizard_step2.h"
#include "ui/scripted_services.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zephrune {
namespace atlas_wizard_ticks_test {
namespace {

// The scripted answers, with something done while a box is up (once, for the next box): what the
// user's clicks, queued while the program was busy, do once the box's own loop runs.
class MessagesWithHook : public MessageService {
public:
    explicit MessagesWithHook(ScriptedMessageService& answers) : m_answers(answers) {}

protected:
    MessageAnswer ask(const MessageRequest& request) override {
        if (auto hook = std::exchange(whileShown, nullptr)) {
            hook();
        }
        return m_answers.show(request);
    }

public:
    std::function<void()> whileShown;

private:
    ScriptedMessageService& m_answers;
};

// The hours from high water of the situations the work includes.
std::set<double> includedHours(const std::vector<WizardChart>& charts) {
    std::set<double> hours;
    for (const WizardChart& chart : charts) {
        if (chart.included) {
            hours.insert(chart.hoursFromHighWater);
        }
    }
    return hours;
}

class AtlasWizardTicksTest : public AtlasWizardTest {
protected:
    WindowServices services() { return scripted.servicesWith(messages); }
    // A click on the box of situation `hours` of step 2's list.
    static void clickBox(QListWidget* situations, double hours) {
        QListWidgetItem* item = situations->item(situation(hours));
        situations->scrollToItem(item);
        const QRect row = situations->visualItemRect(item);
        QTest::mouseClick(situations->viewport(), Qt::LeftButton, {},
                          QPoint(row.left() + row.height() / 2, row.center().y()));
    }

    MessagesWithHook messages{scripted.messages};
};

// The situations with a picture added before the clicks, all ticked by the addition.
const std::vector<double> kAdded{-5.5, -1.0, 0.0, 2.0, 4.5};
// A situation without a picture: its tick is refused.
constexpr double kWithoutPicture = 3.0;

TEST_F(AtlasWizardTicksTest, WhatStepTwoShowsTickedIsWhatTheWorkAndTheAtlasHold) {
    struct Case {
        const char* what;
        std::vector<double> clicked; // boxes clicked before the page takes any of them
        bool cancelAnsweredNo;       // then Cancel, answered No, its question a modal window
        // Boxes clicked while the refused tick of kWithoutPicture (clicked first) is told.
        std::vector<double> whileTold;
        std::set<double> held; // the situations ticked in the end
    };
    const std::vector<Case> cases{
        {"two boxes cleared", {-5.5, 0.0}, false, {}, {-1.0, 2.0, 4.5}},
        {"five clicks, one box cleared and ticked again",
         {-1.0, 2.0, 4.5, -1.0, -5.5},
         false,
         {},
         {-1.0, 0.0}},
        {"a tick refused, boxes cleared while it is told",
         {kWithoutPicture},
         false,
         {0.0, 4.5, -5.5},
         {-1.0, 2.0}},
        {"a box cleared, then Cancel answered No", {2.0}, true, {}, {-5.5, -1.0, 0.0, 4.5}},
        {"boxes cleared and a tick refused, then Cancel answered No",
         {-5.5, kWithoutPicture, 4.5},
         true,
         {},
         {-1.0, 0.0, 2.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Ticks %1").arg(&c - cases.data());
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok); // the notice
        AtlasWizard wizard(shell, state, services());
        on<AtlasWizardStep1>([name](AtlasWizardStep1& page) {
            page.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(name);
            page.next(); // opens the port list
            page.next();
        });
        on<AtlasWizardStep2>([&](AtlasWizardStep2& page) {
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            page.openFolder(scans);
            for (std::size_t i = 0; i < kAdded.size(); ++i) {
                page.selectSituation(situation(kAdded[i]));
                page.selectPicture(QStringLiteral("scan%1.jpg").arg(i % 3));
                page.addMap();
            }
            auto* situations = page.findChild<QListWidget*>(QStringLiteral("List1"));
            auto* chosen = page.findChild<QListWidget*>(QStringLiteral("List2"));
            ASSERT_EQ(chosen->count(), static_cast<int>(kAdded.size()));
            if (!c.whileTold.empty()) {
                scripted.messages.queue(MessageAnswer::Ok); // the refusal
                messages.whileShown = [&] {
                    for (const double hours : c.whileTold) {
                        clickBox(situations, hours);
                    }
                };
            }
            // Clicks one after another, the page taking none of them in between.
            for (const double hours : c.clicked) {
                clickBox(situations, hours);
            }
            if (c.cancelAnsweredNo) {
                // The question is a modal window, whose loop runs what waits meanwhile.
                messages.whileShown = [&page] {
                    QDialog question(&page);
                    question.setModal(true);
                    question.show();
                    EXPECT_EQ(QApplication::activeModalWidget(), &question);
                    EXPECT_TRUE(
                        QTest::qWaitFor([&page] { return !page.listActionPending(); }, 5000));
                };
                scripted.messages.queue(MessageAnswer::No);
                QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("Command3")),
                                  Qt::LeftButton);
                EXPECT_TRUE(page.isVisible()); // not closed
            }
            ASSERT_TRUE(QTest::qWaitFor([&page] { return !page.listActionPending(); }, 5000));
            EXPECT_FALSE(messages.whileShown) << "a box expected was not shown";
            // The boxes, the chosen maps and the work file all hold the same situations.
            std::set<double> shown;
            QStringList labels;
            for (int row = 0; row < situations->count(); ++row) {
                if (situations->item(row)->checkState() == Qt::Checked) {
                    shown.insert(situationOffset(row));
                    labels << situations->item(row)->text();
                }
            }
            EXPECT_EQ(shown, c.held);
            QStringList chosenLabels;
            for (int row = 0; row < chosen->count(); ++row) {
                chosenLabels << chosen->item(row)->text();
            }
            EXPECT_EQ(chosenLabels, labels);
            const auto work = readWizardCharts(root);
            ASSERT_TRUE(work.ok());
            EXPECT_EQ(includedHours(*work), c.held);
            page.next();
        });
        on<AtlasWizardChartsPage>([&](AtlasWizardChartsPage& page) {
            ASSERT_EQ(page.rowCount(), static_cast<int>(c.held.size()));
            for (int row = 0; row < page.rowCount(); ++row) {
                page.selectRow(row);
                placeCorner(page, 0, 0.25f, 0.25f);
                placeCorner(page, 1, 0.75f, 0.75f);
            }
            page.next();
        });
        on<AtlasWizardChartsPage>([](AtlasWizardChartsPage& page) { page.next(); });
        ASSERT_TRUE(wizard.newAtlas());
        EXPECT_TRUE(actions.empty());
        actions.clear();
        EXPECT_EQ(scripted.messages.unexpected(), 0);
        EXPECT_EQ(scripted.messages.pending(), 0u);
        // The built atlas holds the charts ticked, and no other.
        const auto built = readChartCatalogue(root + QLatin1Char('/') + name);
        ASSERT_TRUE(built.ok());
        std::set<double> charts;
        for (const ChartCatalogueEntry& chart : *built) {
            charts.insert(chart.hoursFromHighWater);
        }
        EXPECT_EQ(charts, c.held);
    }
}

} // namespace
} // namespace atlas_wizard_ticks_test
} // namespace zephrune
