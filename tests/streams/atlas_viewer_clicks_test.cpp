// The atlas viewer's charts open what a click or a key asks for (the zoom dialogs, the full-screen
// chart) once the event is handled, never inside the chart's own handler.
#include "atlas_viewer_fixture.h"

#include "streams/atlas_viewer_window.h"
#include "streams/chart_zoom_dialogs.h"
#include "ui/scripted_services.h"
#include "ui/zone_list.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace zephrune {
namespace atlas_viewer_clicks_test {
namespace {

TEST_F(AtlasViewerTest, ChartClicksAndKeysOpenTheirDialogsOnceTheEventIsHandled) {
    AtlasViewerWindow& v = viewer();
    v.show();
    ASSERT_TRUE(v.openAtlas(kAtlas));
    bool delivering = false;
    int runInside = 0;
    QStringList run;
    m_services.runDialog = [&](QDialog& dialog) {
        run << dialog.objectName();
        runInside += delivering ? 1 : 0;
        if (auto* full = qobject_cast<ChartFullScreenWindow*>(&dialog)) {
            // A right click on the full-screen chart: its zoom dialog, after the click.
            delivering = true;
            QTest::mouseClick(full, Qt::RightButton, {}, full->chartRect().center().toPoint());
            delivering = false;
            EXPECT_TRUE(full->zoomPending());
            EXPECT_TRUE(QTest::qWaitFor([full] { return !full->zoomPending(); }, 5000));
        }
        dialog.reject();
        return dialog.result();
    };
    const auto deliver = [&](QWidget* target, Qt::MouseButton button) {
        delivering = true;
        QTest::mouseClick(target, button, {}, target->rect().center());
        delivering = false;
    };
    const auto ranAfter = [&](const QStringList& expected) {
        EXPECT_TRUE(run.isEmpty());
        EXPECT_TRUE(v.chartDialogPending());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !v.chartDialogPending(); }, 5000));
        EXPECT_EQ(run, expected);
        run.clear();
    };
    const QString viewerZoom = QStringLiteral("ControleCarteCourantAffichette");
    auto* box = v.findChild<QWidget*>(QStringLiteral("Picture1(0)"));
    auto* enlarged = v.findChild<QWidget*>(QStringLiteral("Picture3"));
    ASSERT_TRUE(box && enlarged);

    deliver(box, Qt::RightButton);
    ranAfter({viewerZoom});
    deliver(box, Qt::LeftButton); // enlarges the chart, no dialog
    EXPECT_FALSE(v.chartDialogPending());
    ASSERT_TRUE(enlarged->isVisible());
    deliver(enlarged, Qt::RightButton);
    ranAfter({viewerZoom});
    deliver(enlarged, Qt::LeftButton);
    ranAfter({QStringLiteral("CarteCourantPleinEcran"),
              QStringLiteral("ControleCarteCourantPleinEcran")});
    ASSERT_TRUE(enlarged->isVisible());
    delivering = true;
    QTest::keyClick(enlarged, Qt::Key_Return);
    delivering = false;
    ranAfter({QStringLiteral("CarteCourantPleinEcran"),
              QStringLiteral("ControleCarteCourantPleinEcran")});
    EXPECT_EQ(runInside, 0);
}

// What a later event of the same batch does before a run comes.
enum class Later {
    None,
    ChartOn,
    ChartBack,
    PageOn,
    PageUpKey,
    PageDownKey,
    EnlargeSame,
    ZoneEast,
    Minimise
};

struct LaterCase {
    const char* what;
    bool fromEnlarged; // the press on the enlarged view of box 1's chart, else on box 1
    Later later;
    bool shown; // the chart pressed is still shown (where the run can act on it)
};

// Does `later` as the user would, with the viewer's own controls.
void doLater(AtlasViewerWindow& v, Later later) {
    auto* enlarged = v.findChild<QWidget*>(QStringLiteral("Picture3"));
    const auto click = [&v](const char* name) {
        auto* button = v.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    switch (later) {
    case Later::None:
        break;
    case Later::ChartOn:
        click("Command3");
        break;
    case Later::ChartBack:
        click("Command2");
        break;
    case Later::PageOn:
        click("Command4");
        break;
    case Later::PageUpKey:
        QTest::keyClick(enlarged, Qt::Key_PageUp);
        break;
    case Later::PageDownKey:
        QTest::keyClick(enlarged, Qt::Key_PageDown);
        break;
    case Later::ZoneEast: // the zone list's entry of +05, chosen at once
        v.findChild<QComboBox*>(QStringLiteral("Combo2"))
            ->setCurrentIndex(zoneListEntryOfZone(5.0));
        break;
    case Later::Minimise: // Escape on a box
        QTest::keyClick(v.findChild<QWidget*>(QStringLiteral("Picture1(4)")), Qt::Key_Escape);
        break;
    case Later::EnlargeSame: {
        auto* box = v.findChild<QWidget*>(QStringLiteral("Picture1(1)"));
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        break;
    }
    }
}

// The viewer opened afresh for each case, and the run of a press awaited.
class AtlasViewerLaterTest : public AtlasViewerTest {
protected:
    // A new viewer on the sample atlas in the zone of +02 (a zone chosen is kept from case to
    // case), box 1's chart enlarged when `enlarge`.
    AtlasViewerWindow& freshViewer(bool enlarge) {
        m_viewer.reset();
        m_state.preferences.streamSavedDisplayZone = 2.0f;
        AtlasViewerWindow& v = viewer();
        v.show();
        EXPECT_TRUE(v.openAtlas(kAtlas));
        if (enlarge) {
            QWidget* box = v.findChild<QWidget*>(QStringLiteral("Picture1(1)"));
            QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
            EXPECT_EQ(v.enlargedPosition(), 1);
        }
        return v;
    }
    // Waits for the run posted by the events just delivered; `inside` counts the dialogs run
    // while they were delivered.
    static void awaitRun(AtlasViewerWindow& v, int inside) {
        EXPECT_TRUE(v.chartDialogPending());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !v.chartDialogPending(); }, 5000));
        EXPECT_EQ(inside, 0);
    }
};

// A right click on a chart opens its zoom dialog once the event is handled, on the chart the
// click chose: a page turned, the enlarged view moved or another zone chosen before the run comes
// leave it the chart pressed, found where the page shows it now, or nothing when the page no
// longer shows it (a box under the enlarged view does not show it). The zoom dialog is answered
// "zoom in" (the views kept per chart), and the chart zoomed is the one whose view changed: the
// chart and instant of the slot pressed, under the caption the window showed over it.
TEST_F(AtlasViewerLaterTest, AChartsZoomOpensOnTheChartPressed) {
    m_state.preferences.linkedZoomMode = false;
    const LaterCase cases[] = {
        {"box, nothing later", false, Later::None, true},
        {"box, a chart on", false, Later::ChartOn, true},
        {"box, a chart back", false, Later::ChartBack, true},
        {"box, a page on", false, Later::PageOn, false},
        {"box, then its chart enlarged", false, Later::EnlargeSame, true},
        {"box, another zone", false, Later::ZoneEast, true},
        {"box, the viewer minimised", false, Later::Minimise, false},
        {"enlarged, another zone", true, Later::ZoneEast, true},
        {"enlarged, a chart on", true, Later::ChartOn, true},
        {"enlarged, Page Down", true, Later::PageDownKey, false},
        {"enlarged, Page Up", true, Later::PageUpKey, false},
    };
    for (const LaterCase& c : cases) {
        SCOPED_TRACE(c.what);
        AtlasViewerWindow& v = freshViewer(c.fromEnlarged);
        auto* box = v.findChild<QWidget*>(QStringLiteral("Picture1(1)"));
        auto* enlarged = v.findChild<QWidget*>(QStringLiteral("Picture3"));
        ASSERT_TRUE(box && enlarged);
        const QString pressedCaption = v.captionOf(1);
        // Each slot by its chart and instant (universal time), with its view before the press.
        struct SlotKey {
            int chart = 0;
            double instant = 0.0;
            StreamChartView view;
        };
        const auto keysOf = [&v] {
            std::vector<SlotKey> keys;
            for (std::size_t s = 0; s < v.chartSlots().size(); ++s) {
                const ChartSlot& slot = v.chartSlots()[s];
                keys.push_back({slot.chart, slot.time - v.displayZone() / 24.0,
                                v.viewOfSlot(static_cast<int>(s))});
            }
            return keys;
        };
        const std::vector<SlotKey> before = keysOf();
        const SlotKey pressedSlot = before[static_cast<std::size_t>(v.pageFirstSlot() + 1)];
        QStringList run;
        bool delivering = false;
        int runInside = 0;
        m_services.runDialog = [&](QDialog& dialog) {
            run << dialog.objectName();
            runInside += delivering ? 1 : 0;
            // Zoom in, or out once the chart is zoomed in as far as it goes (the views of the
            // charts pressed are kept from case to case).
            auto* zoomIn = dialog.findChild<QPushButton*>(QStringLiteral("Command2"));
            auto* zoomOut = dialog.findChild<QPushButton*>(QStringLiteral("Command3"));
            if (zoomIn != nullptr && zoomOut != nullptr) {
                (zoomIn->isEnabled() ? zoomIn : zoomOut)->click();
            }
            return dialog.result();
        };
        delivering = true;
        QWidget* pressed = c.fromEnlarged ? enlarged : box;
        QTest::mouseClick(pressed, Qt::RightButton, {}, pressed->rect().center());
        doLater(v, c.later);
        delivering = false;
        awaitRun(v, runInside);
        if (!c.shown) {
            // No dialog, and so no view changed (a page on may compute the period again).
            EXPECT_TRUE(run.isEmpty()) << run.join(u',').toStdString();
            continue;
        }
        // The slots whose view changed, by their chart and instant; the captions of those of the
        // page as the window shows them.
        std::vector<std::pair<int, double>> zoomed;
        QStringList zoomedCaptions;
        const std::vector<SlotKey> after = keysOf();
        for (std::size_t s = 0; s < after.size(); ++s) {
            for (const SlotKey& was : before) {
                if (was.chart == after[s].chart &&
                    std::abs(was.instant - after[s].instant) * 1440.0 < 1.0 &&
                    was.view != after[s].view) {
                    zoomed.emplace_back(after[s].chart, after[s].instant);
                    const int p = static_cast<int>(s) - v.pageFirstSlot();
                    zoomedCaptions << (p >= 0 && p < kSlotsPerPage ? v.captionOf(p) : QString());
                }
            }
        }
        ASSERT_EQ(zoomed.size(), 1u);
        EXPECT_EQ(zoomed[0].first, pressedSlot.chart);
        EXPECT_NEAR(zoomed[0].second, pressedSlot.instant, 1.0 / 1440.0);
        if (c.later != Later::ZoneEast) {
            EXPECT_EQ(zoomedCaptions, QStringList{pressedCaption});
        } else {
            EXPECT_FALSE(zoomedCaptions.front().isEmpty()); // on the page
        }
        EXPECT_EQ(run, QStringList{QStringLiteral("ControleCarteCourantAffichette")});
    }
}

// Enter or a left click on the enlarged chart shows it on the whole screen once the event is
// handled: the chart the enlarged view showed at the event, wherever the page shows it when the
// run comes (the enlarged view left where Page Up or Page Down put it), nothing when the page no
// longer shows it or the viewer was minimised. A right click on the full-screen chart zooms that
// chart, and nothing once Page Down shows another, unless Page Up brings it back first.
TEST_F(AtlasViewerLaterTest, TheFullScreenOpensOnTheChartPressed) {
    struct Case {
        const char* what;
        bool enter; // Enter, else a left click
        Later later;
        bool shown;
        int enlargedAfter; // the enlarged position once the run is done (-1: hidden)
    };
    const Case cases[] = {
        {"Enter, nothing later", true, Later::None, true, 1},
        {"Enter, Page Down", true, Later::PageDownKey, true, 2},
        {"click, Page Up", false, Later::PageUpKey, true, 0},
        {"click, a chart on", false, Later::ChartOn, true, 0},
        {"Enter, a page on", true, Later::PageOn, false, -1},
        {"click, the viewer minimised", false, Later::Minimise, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AtlasViewerWindow& v = freshViewer(true);
        auto* enlarged = v.findChild<QWidget*>(QStringLiteral("Picture3"));
        ASSERT_NE(enlarged, nullptr);
        const QString pressedCaption = v.captionOf(1);
        QStringList run;
        QStringList fullCaptions; // the caption of the chart the full screen showed
        bool delivering = false;
        int runInside = 0;
        m_services.runDialog = [&](QDialog& dialog) {
            run << dialog.objectName();
            runInside += delivering ? 1 : 0;
            if (auto* full = qobject_cast<ChartFullScreenWindow*>(&dialog)) {
                fullCaptions << v.captionOf(full->position());
            }
            dialog.reject();
            return dialog.result();
        };
        delivering = true;
        if (c.enter) {
            QTest::keyClick(enlarged, Qt::Key_Return);
        } else {
            QTest::mouseClick(enlarged, Qt::LeftButton, {}, enlarged->rect().center());
        }
        doLater(v, c.later);
        delivering = false;
        awaitRun(v, runInside);
        if (c.shown) {
            EXPECT_EQ(run, QStringList{QStringLiteral("CarteCourantPleinEcran")});
            EXPECT_EQ(fullCaptions, QStringList{pressedCaption});
        } else {
            EXPECT_TRUE(run.isEmpty()) << run.join(u',').toStdString();
        }
        EXPECT_EQ(v.enlargedPosition(), c.enlargedAfter);
    }

    // The full-screen chart's own right click.
    struct ZoomCase {
        const char* what;
        std::vector<Qt::Key> keys; // after the right click, before the run comes
        bool shown;
    };
    const ZoomCase zoomCases[] = {
        {"nothing later", {}, true},
        {"Page Down", {Qt::Key_PageDown}, false},
        {"Page Up", {Qt::Key_PageUp}, false},
        {"Page Down and Page Up", {Qt::Key_PageDown, Qt::Key_PageUp}, true},
    };
    for (const ZoomCase& c : zoomCases) {
        SCOPED_TRACE(c.what);
        AtlasViewerWindow& v = freshViewer(false);
        QStringList zooms; // the captions of the charts the full screen's zoom dialog opened on
        m_services.runDialog = [&](QDialog& dialog) {
            auto* full = qobject_cast<ChartFullScreenWindow*>(&dialog);
            if (full == nullptr) {
                auto* owner = qobject_cast<ChartFullScreenWindow*>(dialog.parentWidget());
                zooms << (owner != nullptr ? v.captionOf(owner->position()) : QString());
                dialog.reject();
                return dialog.result();
            }
            const QString pressedCaption = v.captionOf(full->position());
            QTest::mouseClick(full, Qt::RightButton, {}, full->chartRect().center().toPoint());
            for (Qt::Key key : c.keys) {
                QTest::keyClick(full, key);
            }
            EXPECT_TRUE(full->zoomPending());
            EXPECT_TRUE(QTest::qWaitFor([full] { return !full->zoomPending(); }, 5000));
            EXPECT_EQ(zooms, c.shown ? QStringList{pressedCaption} : QStringList{});
            dialog.reject();
            return dialog.result();
        };
        v.showFullScreen(2, false);
        EXPECT_FALSE(zooms.isEmpty() && c.shown);
    }
}

} // namespace
} // namespace atlas_viewer_clicks_test
} // namespace zephrune
