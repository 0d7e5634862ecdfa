// The atlas viewer on the shipped sample atlas (Brest), offscreen with a fixed clock: the page of
// now, paging through a tide cycle, the zone list, linked and independent zoom saved at once, the
// full-screen view, its captions and its place.
#include "atlas_viewer_fixture.h"

#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/atlas_root_lock.h"
#include "data/atlas_tree.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "engine/calendar.h"
#include "engine/chart_slots.h"
#include "platform/clock.h"
#include "platform/message_service.h"
#include "streams/atlas_conversion_window.h"
#include "streams/atlas_viewer_window.h"
#include "streams/chart_zoom_dialogs.h"
#include "support/civil_calendar.h"
#include "support/hostile_files.h"
#include "support/pictures_for_a_look.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"
#include "ui/window_look.h"
#include "ui/window_shell.h"
#include "ui/zone_list.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace zephrune {
namespace {

TEST_F(AtlasViewerTest, OpensTheSampleAtTheChartInForceNowAndGrabsToPng) {
    for (const Language language : {Language::French, Language::English}) {
        m_state.language = language;
        m_viewer.reset();
        AtlasViewerWindow& v = viewer();
        v.show();
        ASSERT_TRUE(v.openAtlas(kAtlas));
        EXPECT_TRUE(m_services.messages.requests().empty());
        const double now = julianDayNow(m_services.clock) + 2.0 / 24.0;
        EXPECT_DOUBLE_EQ(v.displayStartDate(), now);
        const auto& s = v.chartSlots();
        const int page = v.pageFirstSlot();
        ASSERT_GE(page, 6);
        ASSERT_LE(page + 7, static_cast<int>(s.size()));
        EXPECT_LE(s[static_cast<std::size_t>(page)].time, now);
        EXPECT_GT(s[static_cast<std::size_t>(page) + 1].time, now);
        EXPECT_EQ(v.charts().size(), 13u);
        for (int p = 0; p < kSlotsPerPage; ++p) {
            const auto* caption = v.findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(p));
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->text().toStdString(),
                      SlotCaption(s[static_cast<std::size_t>(page + p)], 2.0f, language));
        }
        EXPECT_TRUE(v.windowTitle().contains(kAtlas));
        const QImage image = v.grab().toImage();
        ASSERT_FALSE(image.isNull());
        // The first box shows a chart: its centre is not the white of an empty box.
        auto* box = v.findChild<QWidget*>(QStringLiteral("Picture1(0)"));
        const QPoint centre = box->mapTo(&v, box->rect().center());
        EXPECT_NE(image.pixelColor(centre), QColor(Qt::white));
        testing::keepForALook(
            image,
            QStringLiteral("atlas-viewer-%1.png").arg(language == Language::French ? "fr" : "en"));
        // The linked view was made from the fitted first chart and stored at once.
        const auto linked = readLinkedZoom(folder());
        ASSERT_TRUE(linked.ok() && linked->has_value());
        EXPECT_FLOAT_EQ((*linked)->zoomFactor, 1.0f);
    }
}

// Stepping chart by chart through a tide cycle and back a page: the time line moves one slot a
// step (recomputing the period when a page leaves it), the enlarged view keeps its chart.
TEST_F(AtlasViewerTest, PagingStepsThroughATideCycle) {
    AtlasViewerWindow& v = viewer();
    ASSERT_TRUE(v.openAtlas(kAtlas));
    double previous = v.chartSlots()[static_cast<std::size_t>(v.pageFirstSlot())].time;
    for (int step = 0; step < 26; ++step) {
        v.pageBy(1);
        const double first = v.chartSlots()[static_cast<std::size_t>(v.pageFirstSlot())].time;
        EXPECT_GT(first, previous) << step;
        EXPECT_LT((first - previous) * 24.0, 1.1) << step; // an hourly atlas
        previous = first;
    }
    const int page = v.pageFirstSlot();
    v.pageBy(6);
    v.pageBy(-6);
    EXPECT_EQ(v.pageFirstSlot(), page);

    v.showEnlarged(2);
    v.pageBy(-1);
    EXPECT_EQ(v.enlargedPosition(), 3);
    v.pageBy(1);
    EXPECT_EQ(v.enlargedPosition(), 2);
    v.showEnlarged(0);
    v.pageBy(1);
    EXPECT_EQ(v.enlargedPosition(), -1);
    EXPECT_FALSE(v.findChild<QWidget*>(QStringLiteral("Picture3"))->isVisible());
}

// Linked, then independent zooms, each saved at once; six steps reach 1.5^6 and stop.
TEST_F(AtlasViewerTest, ZoomIsSavedAtOnceLinkedAndIndependent) {
    AtlasViewerWindow& v = viewer();
    ASSERT_TRUE(v.openAtlas(kAtlas));
    const StreamChartView fitted = v.viewOfSlot(v.pageFirstSlot());
    const float cx = fitted.panX + fitted.paintWidth / 2;
    const float cy = fitted.panY + fitted.paintHeight / 2;
    clickInDialogs(QStringLiteral("Command2"));
    for (int i = 0; i < 8; ++i) {
        v.zoomAt(0, AtlasViewerWindow::kBoxWidth / 2, AtlasViewerWindow::kBoxHeight / 2);
    }
    EXPECT_NEAR(v.viewOfSlot(v.pageFirstSlot()).zoomFactor, std::pow(1.5, 6), 1e-4);
    auto linked = readLinkedZoom(folder());
    ASSERT_TRUE(linked.ok() && linked->has_value());
    EXPECT_NEAR((*linked)->zoomFactor, std::pow(1.5, 6), 1e-4);
    // Every chart shares it.
    EXPECT_EQ(v.viewOfSlot(v.pageFirstSlot() + 3), v.viewOfSlot(v.pageFirstSlot()));

    clickInDialogs(QStringLiteral("Command4")); // reset
    v.zoomAt(0, cx, cy);
    EXPECT_EQ(v.viewOfSlot(v.pageFirstSlot()), fitted);

    v.setLinkedZoom(false);
    EXPECT_FALSE(m_state.preferences.linkedZoomMode);
    clickInDialogs(QStringLiteral("Command2"));
    v.zoomAt(1, cx, cy);
    const int slot = v.pageFirstSlot() + 1;
    EXPECT_FLOAT_EQ(v.viewOfSlot(slot).zoomFactor, 1.5f);
    EXPECT_FLOAT_EQ(v.viewOfSlot(slot - 1).zoomFactor, 1.0f);
    const auto views = readSlotViews(folder(), 13);
    ASSERT_TRUE(views.ok());
    ASSERT_EQ(views->size(), v.chartSlots().size());
    EXPECT_FLOAT_EQ((*views)[static_cast<std::size_t>(slot)].view.zoomFactor, 1.5f);
    EXPECT_FLOAT_EQ((*views)[static_cast<std::size_t>(slot) - 1].view.zoomFactor, 1.0f);
    // Kept across a new opening: the same slot time comes back with its view.
    m_viewer.reset();
    ASSERT_TRUE(viewer().openAtlas(kAtlas));
    EXPECT_FLOAT_EQ(viewer().viewOfSlot(slot).zoomFactor, 1.5f);
}

// A slot view file naming a chart out of range, or of another chart at that time, is not applied.
TEST_F(AtlasViewerTest, SlotViewsOfUnknownChartsAreIgnored) {
    m_state.preferences.linkedZoomMode = false;
    ASSERT_TRUE(viewer().openAtlas(kAtlas));
    const std::vector<ChartSlot> s = viewer().chartSlots(); // a copy: the viewer is made again
    std::vector<SlotView> records;
    for (std::size_t i = 0; i < s.size(); ++i) {
        SlotView record;
        record.slotTimeUt = s[i].time - 2.0 / 24.0;
        // Even slots: the view of another chart at that time (an atlas edited since).
        record.chartIndex = i % 2 == 0 ? (s[i].chart + 1) % 13 + 1 : s[i].chart + 1;
        record.view = {1.0f, 100.0f, 2.0f, 100.0f, 1.5f};
        records.push_back(record);
    }
    ASSERT_TRUE(writeSlotViews(folder(), records, 13).ok());
    // A record beyond the chart count, written behind the program's back.
    QFile file(slotZoomPath(folder()));
    ASSERT_TRUE(file.open(QIODevice::Append));
    QByteArray bad(30, '\0');
    bad[8] = 99;
    file.write(bad);
    file.close();
    m_viewer.reset();
    ASSERT_TRUE(viewer().openAtlas(kAtlas));
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_FLOAT_EQ(viewer().viewOfSlot(static_cast<int>(i)).zoomFactor,
                        i % 2 == 0 ? 1.0f : 1.5f)
            << i;
    }
}

// A zone beyond the list's +-13 h shows the nearest entry and keeps its exact value; choosing an
// entry moves the zone and keeps the instant on show.
TEST_F(AtlasViewerTest, ZoneListKeepsAZoneBeyondThirteenHours) {
    m_state.preferences.streamSavedDisplayZone = 14.0f;
    AtlasViewerWindow& v = viewer();
    ASSERT_TRUE(v.openAtlas(kAtlas));
    auto* combo = v.findChild<QComboBox*>(QStringLiteral("Combo2"));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_FLOAT_EQ(v.displayZone(), 14.0f);
    v.chooseZoneEntry(0);
    EXPECT_FLOAT_EQ(v.displayZone(), 14.0f);
    const double ut = v.displayStartDate() - 14.0 / 24.0;
    combo->setCurrentIndex(kZoneListUtcEntry - 4); // +1 h
    EXPECT_FLOAT_EQ(v.displayZone(), 1.0f);
    EXPECT_NEAR(v.displayStartDate() - 1.0 / 24.0, ut, 1e-9);
    EXPECT_FLOAT_EQ(m_state.preferences.streamSavedDisplayZone, 1.0f);
}

// Full screen from the enlarged view: Page Down moves to the next chart of the page, and the
// enlarged view follows it on return.
TEST_F(AtlasViewerTest, FullScreenMovesWithinThePage) {
    AtlasViewerWindow& v = viewer();
    ASSERT_TRUE(v.openAtlas(kAtlas));
    v.showEnlarged(4);
    QImage shown;
    m_services.runDialog = [&shown](QDialog& dialog) {
        auto* full = qobject_cast<ChartFullScreenWindow*>(&dialog);
        if (full == nullptr) {
            return static_cast<int>(QDialog::Rejected);
        }
        full->resize(1200, 800);
        full->moveTo(5);
        full->moveTo(6); // past the page: nothing
        shown = full->grab().toImage();
        return static_cast<int>(QDialog::Accepted);
    };
    v.showFullScreen(4, true);
    EXPECT_EQ(v.enlargedPosition(), 5);
    ASSERT_FALSE(shown.isNull());
    EXPECT_NE(shown.pixelColor(600, 400), QColor(0, 0, 100)); // the chart covers the middle
}

// In full screen the chart stands whole below the caption bar, which hid its top and its title:
// on a wide screen, on a tall one, in both languages.
TEST_F(AtlasViewerTest, FullScreenShowsTheChartBelowItsCaptionBar) {
    AtlasViewerWindow& v = viewer();
    ASSERT_TRUE(v.openAtlas(kAtlas));
    struct Case {
        Language language;
        QSize size;
    };
    const Case cases[] = {{Language::English, {1600, 1000}},
                          {Language::French, {1200, 800}},
                          {Language::English, {800, 1200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.width() << " x " << c.size.height());
        m_state.language = c.language;
        bool seen = false;
        m_services.runDialog = [&](QDialog& dialog) {
            auto* full = qobject_cast<ChartFullScreenWindow*>(&dialog);
            if (full == nullptr) {
                return static_cast<int>(QDialog::Rejected);
            }
            full->resize(c.size);
            const QImage shown = full->grab().toImage();
            const QRect bar = full->findChild<QLabel*>(QStringLiteral("Label1"))->geometry();
            const QRectF chart = full->chartRect();
            EXPECT_EQ(bar.top(), 0);
            EXPECT_EQ(bar.height(), full->captionHeight());
            EXPECT_FALSE(full->findChild<QLabel*>(QStringLiteral("Label1"))->text().isEmpty());
            EXPECT_GE(chart.top(), bar.bottom() + 1.0 - 1e-6);
            EXPECT_LE(chart.bottom(), c.size.height() + 1e-6);
            EXPECT_GE(chart.left(), -1e-6);
            EXPECT_LE(chart.right(), c.size.width() + 1e-6);
            EXPECT_GT(chart.width() * chart.height(), 0.25 * c.size.width() * c.size.height() / 2);
            // The chart is painted there, and the bar's colour runs across the top.
            EXPECT_NE(shown.pixelColor(chart.center().toPoint()), QColor(0, 0, 100));
            EXPECT_EQ(shown.pixelColor(c.size.width() / 2, bar.bottom() - 1),
                      QColor(180, 180, 220));
            seen = true;
            return static_cast<int>(QDialog::Accepted);
        };
        v.showFullScreen(2, false);
        EXPECT_TRUE(seen);
    }
}

// A new date from the clock: the page of that date.
TEST_F(AtlasViewerTest, ANewDateShowsItsPage) {
    const double chosen = 2461300.5 + 7.0 / 24.0; // 2026-09-17 07:00 in the viewer's zone
    m_clockRunner = [chosen](double, float, QWidget*) { return std::optional<double>(chosen); };
    AtlasViewerWindow& v = viewer();
    ASSERT_TRUE(v.openAtlas(kAtlas));
    v.chooseDate();
    const auto& s = v.chartSlots();
    EXPECT_LE(s[static_cast<std::size_t>(v.pageFirstSlot())].time, chosen);
    EXPECT_GT(s[static_cast<std::size_t>(v.pageFirstSlot()) + 1].time, chosen);
    v.showCurrentDate();
    EXPECT_NEAR(v.displayStartDate(), julianDayNow(m_services.clock) + 2.0 / 24.0, 1e-9);
}
// The viewer opens where the program places it, over the main window, moved wholly onto the
// screen's available area when the main window stands in a lower corner; a viewer larger than
// the area keeps its title bar on it.
TEST_F(AtlasViewerTest, TheViewerOpensOnTheScreen) {
    ScriptedShell shell(m_state);
    installAtlasViewer(shell, m_state, m_services.services(), m_clockRunner);
    const QRect available = QApplication::primaryScreen()->availableGeometry();
    QWidget* owner = shell.owner();
    owner->resize(400, 300);
    owner->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner));
    owner->move(available.right() - 300, available.bottom() - 200); // partly off the screen
    shell.atlasViewerOpener()(kAtlas);
    auto* v = owner->findChild<AtlasViewerWindow*>(QStringLiteral("CourantsDeMaree"));
    ASSERT_NE(v, nullptr);
    // The program places it; left to itself, the window manager puts it in a lower corner.
    EXPECT_TRUE(v->testAttribute(Qt::WA_Moved));
    const QRect frame = v->frameGeometry();
    SCOPED_TRACE(std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " +
                 std::to_string(frame.width()) + "x" + std::to_string(frame.height()));
    EXPECT_TRUE(available.contains(frame.topLeft()));
    if (frame.width() <= available.width()) {
        EXPECT_LE(frame.right(), available.right());
    }
    if (frame.height() <= available.height()) {
        EXPECT_LE(frame.bottom(), available.bottom());
    }
    v->close();
}

// The zone mode of the main window, both ways, through the shell's signal that the installed viewer
// listens to: "the same timezone in all stations" imposes its zone on the open viewer and greys
// its list; cleared, the viewer takes its own zone again and its list is usable. The instant on
// show is kept each time.
TEST_F(AtlasViewerTest, AnOpenViewerFollowsTheZoneModeBothWays) {
    ScriptedShell shell(m_state);
    installAtlasViewer(shell, m_state, m_services.services(), m_clockRunner);
    ASSERT_TRUE(shell.atlasViewerOpener());
    shell.atlasViewerOpener()(kAtlas);
    auto* v = shell.owner()->findChild<AtlasViewerWindow*>(QStringLiteral("CourantsDeMaree"));
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->isShowingAtlas());
    auto* combo = v->findChild<QComboBox*>(QStringLiteral("Combo2"));
    EXPECT_FLOAT_EQ(v->displayZone(), 2.0f);
    EXPECT_TRUE(combo->isEnabled());
    const double ut = v->displayStartDate() - 2.0 / 24.0;

    m_state.preferences.keepDisplayZone = true;
    m_state.preferences.savedDisplayZone = -3.5f;
    shell.announceCommonZoneChanged();
    EXPECT_FLOAT_EQ(v->displayZone(), -3.5f);
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->currentIndex(), kZoneListUtcEntry + 14);
    EXPECT_NEAR(v->displayStartDate() + 3.5 / 24.0, ut, 1e-9);
    EXPECT_TRUE(v->windowTitle().contains(QStringLiteral("- 03")));
    const auto& s = v->chartSlots();
    EXPECT_EQ(
        v->findChild<QLabel*>(QStringLiteral("Label1(0)"))->text().toStdString(),
        SlotCaption(s[static_cast<std::size_t>(v->pageFirstSlot())], -3.5f, m_state.language));

    m_state.preferences.keepDisplayZone = false;
    m_state.preferences.savedDisplayZone = static_cast<float>(kNoCommonDisplayZone);
    shell.announceCommonZoneChanged();
    EXPECT_FLOAT_EQ(v->displayZone(), 2.0f);
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_EQ(combo->currentIndex(), kZoneListUtcEntry - 8);
    EXPECT_NEAR(v->displayStartDate() - 2.0 / 24.0, ut, 1e-9);
    // The zone kept for the viewer was not touched by the imposed one.
    EXPECT_FLOAT_EQ(m_state.preferences.streamSavedDisplayZone, 2.0f);
}

// The zone list, disabled while the main window imposes its zone, looks it: its entry is drawn
// greyed, halfway between the text and the background colours, and in the text colour again once
// the list is usable.
TEST_F(AtlasViewerTest, TheZoneListIsGreyedWhileTheMainWindowImposesItsZone) {
    ApplyColourScheme(m_state.colours, 0.0f);
    ScriptedShell shell(m_state);
    installAtlasViewer(shell, m_state, m_services.services(), m_clockRunner);
    shell.atlasViewerOpener()(kAtlas);
    auto* v = shell.owner()->findChild<AtlasViewerWindow*>(QStringLiteral("CourantsDeMaree"));
    ASSERT_NE(v, nullptr);
    auto* combo = v->findChild<QComboBox*>(QStringLiteral("Combo2"));
    const QColor text = toQColor(m_state.colours[ColourEntry::Text]);
    const QColor background = toQColor(m_state.colours[ColourEntry::FieldBackground]);
    const int contrast = std::abs(text.red() - background.red()) +
                         std::abs(text.green() - background.green()) +
                         std::abs(text.blue() - background.blue());
    ASSERT_GT(contrast, 300);
    // How near the drawn entry comes to the text colour: the smallest distance of a pixel of the
    // entry's part of the list (its left half, clear of the arrow and the frame) to it.
    const auto nearestToText = [&] {
        const QImage image = combo->grab().toImage();
        int nearest = 3 * 255;
        for (int y = 3; y < image.height() - 3; ++y) {
            for (int x = 3; x < image.width() / 2; ++x) {
                const QColor c = image.pixelColor(x, y);
                nearest = std::min(nearest, std::abs(c.red() - text.red()) +
                                                std::abs(c.green() - text.green()) +
                                                std::abs(c.blue() - text.blue()));
            }
        }
        return nearest;
    };
    EXPECT_LT(nearestToText(), contrast / 6);

    m_state.preferences.keepDisplayZone = true;
    m_state.preferences.savedDisplayZone = -3.5f;
    shell.announceCommonZoneChanged();
    ASSERT_FALSE(combo->isEnabled());
    EXPECT_GT(nearestToText(), contrast / 3);

    m_state.preferences.keepDisplayZone = false;
    m_state.preferences.savedDisplayZone = static_cast<float>(kNoCommonDisplayZone);
    shell.announceCommonZoneChanged();
    ASSERT_TRUE(combo->isEnabled());
    EXPECT_LT(nearestToText(), contrast / 6);
    v->close();
}
// Until a zone is chosen in its list, the viewer shows an atlas in its reference port's zone: the
// sample's Brest, in France, one hour east of Greenwich (Central European Time), whatever the
// computer's zone. A zone chosen in the list is kept from then on.
TEST_F(AtlasViewerTest, AtFirstUseTheViewerShowsTheReferencePortsZone) {
    m_state.preferences.streamSavedDisplayZone = kNoStreamDisplayZone;
    m_services.clock.setOffsetSeconds(0);
    AtlasViewerWindow& v = viewer();
    ASSERT_TRUE(v.openAtlas(kAtlas));
    EXPECT_FLOAT_EQ(v.displayZone(), 1.0f);
    EXPECT_EQ(v.findChild<QComboBox*>(QStringLiteral("Combo2"))->currentIndex(),
              kZoneListUtcEntry - 4);
    EXPECT_NEAR(v.displayStartDate(), julianDayNow(m_services.clock) + 1.0 / 24.0, 1e-9);
    EXPECT_TRUE(v.windowTitle().contains(QStringLiteral("+ 01")));
    v.chooseZoneEntry(kZoneListUtcEntry);
    EXPECT_FLOAT_EQ(m_state.preferences.streamSavedDisplayZone, 0.0f);
    m_viewer.reset();
    ASSERT_TRUE(viewer().openAtlas(kAtlas));
    EXPECT_FLOAT_EQ(viewer().displayZone(), 0.0f);
}

// "New Date": the clock gets the viewer's own zone with the start in that zone, not the active
// port's, and the page starts at the time it showed.
TEST_F(AtlasViewerTest, TheNewDateClockTakesTheViewersZone) {
    m_state.activePort.port.displayZone = 1.0f;
    float zoneGiven = 99.0f;
    double startGiven = 0.0;
    const double chosen = 2461300.5 + 7.0 / 24.0;
    m_clockRunner = [&](double start, float zone, QWidget*) {
        startGiven = start;
        zoneGiven = zone;
        return std::optional<double>(chosen);
    };
    AtlasViewerWindow& v = viewer();
    ASSERT_TRUE(v.openAtlas(kAtlas));
    const double before = v.displayStartDate();
    v.chooseDate();
    EXPECT_FLOAT_EQ(zoneGiven, 2.0f);
    EXPECT_DOUBLE_EQ(startGiven, before);
    EXPECT_DOUBLE_EQ(v.displayStartDate(), chosen);
}

// The common zone changes while the clock of "New Date" is open (the main window's clock follows
// the computer's zone into summer time; the zone mode set or cleared): the viewer follows it at
// once through the shell's signal, and the date the clock gives, chosen in the zone the clock
// showed, is taken as that instant, shown in the zone now on show.
TEST_F(AtlasViewerTest, ADateChosenWhileTheZoneChangedKeepsItsInstant) {
    struct Case {
        const char* name;
        bool keptBefore;
        float zoneBefore; // the common zone kept before, when one is
        bool keptAfter;
        float zoneAfter; // the common zone kept after, when one is
        float shownBefore;
        float shownAfter;
    };
    // The viewer's own zone is 2 (streamSavedDisplayZone).
    const Case cases[] = {
        {"summer time", true, 1.0f, true, 2.0f, 1.0f, 2.0f},
        {"winter time", true, 2.0f, true, 1.0f, 2.0f, 1.0f},
        {"common zone set", false, 0.0f, true, -3.5f, 2.0f, -3.5f},
        {"common zone cleared", true, 5.0f, false, 0.0f, 5.0f, 2.0f},
        {"no change", false, 0.0f, false, 0.0f, 2.0f, 2.0f},
    };
    const double chosen = 2461300.5 + 7.0 / 24.0; // 2026-09-17 07:00 in the zone the clock shows
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedShell shell(m_state);
        const auto keep = [this](bool kept, float zone) {
            m_state.preferences.keepDisplayZone = kept;
            m_state.preferences.savedDisplayZone =
                kept ? zone : static_cast<float>(kNoCommonDisplayZone);
        };
        keep(c.keptBefore, c.zoneBefore);
        float zoneGiven = 99.0f;
        m_clockRunner = [&](double, float zone, QWidget*) {
            zoneGiven = zone;
            keep(c.keptAfter, c.zoneAfter);
            shell.announceCommonZoneChanged();
            return std::optional<double>(chosen);
        };
        installAtlasViewer(shell, m_state, m_services.services(), m_clockRunner);
        shell.atlasViewerOpener()(kAtlas);
        auto* v = shell.owner()->findChild<AtlasViewerWindow*>(QStringLiteral("CourantsDeMaree"));
        ASSERT_NE(v, nullptr);
        ASSERT_FLOAT_EQ(v->displayZone(), c.shownBefore);
        v->chooseDate();
        EXPECT_FLOAT_EQ(zoneGiven, c.shownBefore);
        EXPECT_FLOAT_EQ(v->displayZone(), c.shownAfter);
        // The same instant: local time in the zone shown, less the zone, is universal time.
        EXPECT_NEAR(v->displayStartDate() - c.shownAfter / 24.0, chosen - c.shownBefore / 24.0,
                    1e-9);
        const auto& s = v->chartSlots();
        EXPECT_LE(s[static_cast<std::size_t>(v->pageFirstSlot())].time, v->displayStartDate());
        v->close();
    }
}

// Every caption of the page shows whole in its label, in both languages, at the labels' own font
// as far as it goes: on the page of now and on a day of the longest texts (a Wednesday of
// September, late in the evening).
TEST_F(AtlasViewerTest, EveryChartCaptionFitsItsLabel) {
    const double longest = 2461313.5 + 23.0 / 24.0; // Wednesday 30 September 2026, 23:00
    m_clockRunner = [longest](double, float, QWidget*) { return std::optional<double>(longest); };
    for (const Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(language == Language::French ? "fr" : "en");
        m_state.language = language;
        m_viewer.reset();
        AtlasViewerWindow& v = viewer();
        v.show();
        ASSERT_TRUE(v.openAtlas(kAtlas));
        for (int round = 0; round < 2; ++round) {
            for (int p = 0; p < kSlotsPerPage; ++p) {
                const auto* caption = v.findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(p));
                ASSERT_FALSE(caption->text().isEmpty());
                const qreal width =
                    QFontMetricsF(caption->font()).horizontalAdvance(caption->text());
                EXPECT_LE(width, caption->contentsRect().width()) << caption->text().toStdString();
            }
            v.chooseDate(); // the longest texts
        }
        v.showEnlarged(1);
        const auto* enlarged = v.findChild<QLabel*>(QStringLiteral("Label4"));
        EXPECT_LE(QFontMetricsF(enlarged->font()).horizontalAdvance(enlarged->text()),
                  enlarged->contentsRect().width());
    }
}

// The zoom mode's caption ends before its first option: in both languages its text, colon
// included, leaves a few pixels between itself and the option's radio button.
TEST_F(AtlasViewerTest, TheZoomModeCaptionLeavesRoomBeforeItsOption) {
    for (const Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(language == Language::French ? "fr" : "en");
        m_state.language = language;
        m_viewer.reset();
        AtlasViewerWindow& v = viewer();
        v.show();
        const auto* caption = v.findChild<QLabel*>(QStringLiteral("Label3"));
        const auto* option = v.findChild<QRadioButton*>(QStringLiteral("Option1"));
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(option, nullptr);
        ASSERT_TRUE(caption->text().endsWith(QLatin1Char(':')));
        const qreal textEnd = caption->x() + caption->contentsRect().x() +
                              QFontMetricsF(caption->font()).horizontalAdvance(caption->text());
        EXPECT_GE(option->x() - textEnd, 3.0) << caption->text().toStdString();
    }
}
// The language switch sends every open window a language-change event: the viewer speaks the
// new language at once, its captions, buttons, zone list and title included.
TEST_F(AtlasViewerTest, AnOpenViewerSwitchesLanguage) {
    m_state.language = Language::French;
    AtlasViewerWindow& v = viewer();
    ASSERT_TRUE(v.openAtlas(kAtlas));
    auto* newDate = v.findChild<QPushButton*>(QStringLiteral("Command6"));
    EXPECT_EQ(newDate->text(), QStringLiteral("&Nouvelle Date"));
    m_state.language = Language::English;
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&v, &change);
    EXPECT_EQ(newDate->text(), QStringLiteral("New &Date"));
    const auto& s = v.chartSlots();
    EXPECT_EQ(v.findChild<QLabel*>(QStringLiteral("Label1(0)"))->text().toStdString(),
              SlotCaption(s[static_cast<std::size_t>(v.pageFirstSlot())], 2.0f, Language::English));
    auto* combo = v.findChild<QComboBox*>(QStringLiteral("Combo2"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("+02 Hours 00 Min"));
    EXPECT_TRUE(v.windowTitle().startsWith(QStringLiteral(" Tidal Stream : ")))
        << v.windowTitle().toStdString();
}

// Where the slots of two high waters overlap (the later one's first slots lie before the earlier
// one's last: a diurnal port's two close high waters, a mixed tide's unequal ones), the chart
// commands still move one slot in slot order: back to the first slot of the period and on to its
// last, then on past them (the period computed again), each slot once, never turning round. The
// Pensacola atlas of charts HW-6, -3, 0, +3, +6 from 14 May 2027 14:49 went 15:20, 12:20, 15:20 ...
TEST_F(AtlasViewerTest, ChartStepsFollowTheSlotOrderWhereSlotsOverlap) {
    struct Case {
        const char* port;
        std::vector<float> offsets;
        QDateTime startUtc;
        float zone;
        bool mixedTide = false; // the viewer asks whether to go on
    };
    const std::vector<float> fiveCharts{-6.0f, -3.0f, 0.0f, 3.0f, 6.0f};
    const std::vector<float> threeHourly{-12.0f, -9.0f, -6.0f, -3.0f, 0.0f,
                                         3.0f,   6.0f,  9.0f,  12.0f};
    std::vector<float> hourly;
    for (int h = -6; h <= 6; ++h) {
        hourly.push_back(static_cast<float>(h));
    }
    const std::vector<Case> cases{
        {"Pensacola, Florida", fiveCharts, QDateTime(QDate(2027, 5, 14), QTime(19, 49), Qt::UTC),
         -5.0f},
        {"Pensacola, Florida", fiveCharts, QDateTime(QDate(2026, 9, 13), QTime(12, 0), Qt::UTC),
         -5.0f},
        {"Pensacola, Florida", fiveCharts, QDateTime(QDate(2027, 3, 12), QTime(12, 0), Qt::UTC),
         -6.0f},
        {"Pensacola, Florida", threeHourly, QDateTime(QDate(2026, 11, 4), QTime(12, 0), Qt::UTC),
         -6.0f},
        {"Seattle, Puget Sound, Washington", hourly,
         QDateTime(QDate(2027, 6, 10), QTime(12, 0), Qt::UTC), -7.0f, true},
    };
    const auto sample = readChartCatalogue(folder());
    ASSERT_TRUE(sample.ok());
    // The same chart at the same minute.
    const auto same = [](const ChartSlot& a, const ChartSlot& b) {
        return a.chart == b.chart && std::abs(a.time - b.time) * 1440.0 < 1.0;
    };
    const auto key = [](const ChartSlot& slot) {
        return std::make_pair(slot.chart, std::llround(slot.time * 1440.0));
    };
    constexpr int kBeyond = 9; // presses past each end of the period
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.port) + " " + c.startUtc.toString(Qt::ISODate).toStdString() +
                     " " + std::to_string(c.offsets.size()) + " charts");
        ASSERT_TRUE(writeAtlasCatalogue(m_root, {{kAtlas, QString::fromLatin1(c.port)}}).ok());
        std::vector<ChartCatalogueEntry> charts;
        for (std::size_t i = 0; i < c.offsets.size(); ++i) {
            ChartCatalogueEntry chart = (*sample)[i % sample->size()];
            chart.hoursFromHighWater = c.offsets[i];
            charts.push_back(chart);
        }
        ASSERT_TRUE(writeChartCatalogue(folder(), charts).ok());
        m_viewer.reset();
        m_state.preferences.streamSavedDisplayZone = c.zone;
        m_services.clock.setUtc(c.startUtc);
        if (c.mixedTide) {
            m_services.messages.queue(MessageAnswer::Yes);
        }
        AtlasViewerWindow& v = viewer();
        ASSERT_TRUE(v.openAtlas(kAtlas));
        const std::vector<ChartSlot> period = v.chartSlots();
        const int count = static_cast<int>(period.size());
        bool overlap = false;
        for (int i = 0; i + 1 < count; ++i) {
            overlap = overlap || period[static_cast<std::size_t>(i) + 1].time <
                                     period[static_cast<std::size_t>(i)].time;
        }
        ASSERT_TRUE(overlap) << "the case must have slots of two high waters that overlap";
        const auto shownFirst = [&v] {
            return v.chartSlots()[static_cast<std::size_t>(v.pageFirstSlot())];
        };
        const auto slotAt = [&v](int offset) {
            return v.chartSlots()[static_cast<std::size_t>(v.pageFirstSlot() + offset)];
        };

        // Back, from the page of the start to the period's first slot, and past it.
        int k = v.pageFirstSlot();
        std::set<std::pair<int, long long>> seen{key(shownFirst())};
        const int backPresses = v.pageFirstSlot() + kBeyond;
        for (int press = 0; press < backPresses; ++press) {
            const ChartSlot before = shownFirst();
            v.pageBy(-1);
            ASSERT_TRUE(v.isShowingAtlas());
            EXPECT_TRUE(same(slotAt(1), before)) << "press " << press;
            EXPECT_TRUE(seen.insert(key(shownFirst())).second) << "press " << press;
            if (k > 0) {
                --k;
                EXPECT_TRUE(same(shownFirst(), period[static_cast<std::size_t>(k)]))
                    << "slot " << k;
            }
        }
        EXPECT_EQ(k, 0);

        // On, to the period's last page (its last slot shown), and past it.
        k = -1;
        seen.clear();
        seen.insert(key(shownFirst()));
        for (int press = 0; press < 2 * kBeyond + count; ++press) {
            const ChartSlot before = shownFirst();
            v.pageBy(1);
            ASSERT_TRUE(v.isShowingAtlas());
            ASSERT_GE(v.pageFirstSlot(), 1);
            EXPECT_TRUE(same(slotAt(-1), before)) << "press " << press;
            EXPECT_TRUE(seen.insert(key(shownFirst())).second) << "press " << press;
            if (k >= 0 && k + 1 < count) {
                ++k;
                EXPECT_TRUE(same(shownFirst(), period[static_cast<std::size_t>(k)]))
                    << "slot " << k;
            } else if (k < 0 && same(shownFirst(), period.front())) {
                k = 0;
            }
        }
        EXPECT_EQ(k, count - 1);
    }
}

// Charts of Tuesday 29 February 2028 carry that date in their captions and in the full-screen
// view, in both languages (the dates written by the tests' own calendar).
TEST_F(AtlasViewerTest, ChartsOfTheLeapDayCarryItsDate) {
    const long leapDay = testing::dayNumberOfCivilDate(2028, 2, 29);
    const double midnight = testing::midnightOfDayNumber(leapDay);
    m_services.clock.setUtc(QDateTime(QDate(2028, 2, 29), QTime(10, 0), Qt::UTC));
    AtlasViewerWindow& v = viewer();
    ASSERT_TRUE(v.openAtlas(kAtlas));
    for (const Language language : {Language::French, Language::English}) {
        m_state.language = language;
        v.retranslate();
        const QString date = QString::fromStdString(
            testing::civilDateText(testing::civilDateOfDayNumber(leapDay), language));
        int onTheDay = 0;
        for (int position = 0; position < 6; ++position) {
            const double t =
                v.chartSlots()[static_cast<std::size_t>(v.pageFirstSlot() + position)].time;
            if (t < midnight + 1.0 / 1440.0 || t > midnight + 1.0 - 1.0 / 1440.0) {
                continue;
            }
            ++onTheDay;
            EXPECT_TRUE(v.captionOf(position).startsWith(date + QLatin1Char(' ')))
                << v.captionOf(position).toStdString();
        }
        EXPECT_EQ(onTheDay, 6);
        QString fullScreenCaption;
        m_services.runDialog = [&](QDialog& dialog) {
            if (auto* full = qobject_cast<ChartFullScreenWindow*>(&dialog)) {
                fullScreenCaption = full->findChild<QLabel*>(QStringLiteral("Label1"))->text();
            }
            return static_cast<int>(QDialog::Accepted);
        };
        v.showFullScreen(0, false);
        EXPECT_TRUE(fullScreenCaption.startsWith(date + QLatin1Char(' ')))
            << fullScreenCaption.toStdString();
    }
}

} // namespace
} // namespace zephrune
