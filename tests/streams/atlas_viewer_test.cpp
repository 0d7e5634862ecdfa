// The atlas viewer on the shipped sample atlas (Brest), offscreen with a fixed clock: the page of
// now, paging through a tide cycle, the zone list, linked and independent zoom saved at once, the
// full-screen view, and the atlases it refuses.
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
#include "support/hostile_files.h"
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

namespace zephrune {
namespace {

const QString kData = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR);
const QString kAtlas = QStringLiteral("Brest (sample)");

void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else {
            ASSERT_TRUE(QFile::copy(path, target)) << target.toStdString();
        }
    }
}

class AtlasViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_state.paths = DataPaths::under(m_dir.path());
        m_state.paths.portsFolder = kData + QStringLiteral("/Ports");
        auto list = LoadPortList(m_state.paths.portsFolder);
        ASSERT_TRUE(list.ok());
        m_state.portList = list->list;
        m_root = m_dir.path() + QStringLiteral("/Tidal Stream Maps");
        copyFolder(kData + QStringLiteral("/Tidal Stream Maps"), m_root);
        m_state.preferences.streamAtlasFolder = m_root.toStdString();
        m_state.preferences.streamSavedDisplayZone = 2.0f;
        m_state.preferences.linkedZoomMode = true;
        m_services.clock.setUtc(QDateTime(QDate(2026, 6, 21), QTime(12, 0), Qt::UTC));
    }

    AtlasViewerWindow& viewer() {
        if (!m_viewer) {
            m_viewer =
                std::make_unique<AtlasViewerWindow>(m_state, m_services.services(), m_clockRunner);
        }
        return *m_viewer;
    }
    QString folder() const { return m_root + QLatin1Char('/') + kAtlas; }
    // Answers the next modal dialogs by clicking their button `name`.
    void clickInDialogs(const QString& name) {
        m_services.runDialog = [name](QDialog& dialog) {
            auto* button = dialog.findChild<QPushButton*>(name);
            if (button == nullptr || !button->isEnabled()) {
                return static_cast<int>(QDialog::Rejected);
            }
            button->click();
            return dialog.result();
        };
    }

    QTemporaryDir m_dir;
    QString m_root;
    AppState m_state;
    ScriptedServices m_services;
    AtlasClockRunner m_clockRunner;
    std::unique_ptr<AtlasViewerWindow> m_viewer;
};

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
        EXPECT_TRUE(image.save(QStringLiteral(ZEPHRUNE_TEST_OUTPUT_DIR "/atlas-viewer-%1.png")
                                   .arg(language == Language::French ? "fr" : "en")));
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

// The atlases the viewer refuses, each with its message and nothing written in the atlas folder.
TEST_F(AtlasViewerTest, RefusesAMissingReferencePortAndACorruptedAtlas) {
    struct Case {
        const char* what;
        std::function<void(const QString& root, const QString& folder)> damage;
        const char* textPart;
    };
    const Case cases[] = {
        {"port not listed",
         [](const QString& root, const QString&) {
             ASSERT_TRUE(writeAtlasCatalogue(root, {{kAtlas, "Nowhere Harbour"}}).ok());
         },
         "Nowhere Harbour doesn't exist"},
        {"charts beyond the half-window: fewer than 14 slots",
         [](const QString&, const QString& folder) {
             const auto charts = readChartCatalogue(folder);
             ASSERT_TRUE(charts.ok());
             ChartCatalogueEntry late = charts->front();
             late.hoursFromHighWater = 7.0f;
             ChartCatalogueEntry early = charts->back();
             early.hoursFromHighWater = -6.5f;
             ASSERT_TRUE(writeChartCatalogue(folder, {late, early}).ok());
         },
         "corrupted"},
        {"a chart that is not a JPEG picture",
         [](const QString&, const QString& folder) {
             const auto charts = readChartCatalogue(folder);
             ASSERT_TRUE(charts.ok());
             std::vector<ChartCatalogueEntry> changed = *charts;
             changed[3].fileName = QStringLiteral("chart.bmp");
             ASSERT_TRUE(writeChartCatalogue(folder, changed).ok());
         },
         "corrupted"},
    };
    m_state.language = Language::English;
    for (const Case& c : cases) {
        ASSERT_TRUE(QDir(m_root).removeRecursively());
        SetUp();
        m_viewer.reset();
        m_services.messages.clear();
        c.damage(m_root, folder());
        AtlasViewerWindow& v = viewer();
        EXPECT_FALSE(v.openAtlas(kAtlas)) << c.what;
        EXPECT_FALSE(v.isShowingAtlas()) << c.what;
        ASSERT_EQ(m_services.messages.requests().size(), 1u) << c.what;
        EXPECT_TRUE(m_services.messages.requests()[0].text.contains(c.textPart))
            << c.what << ": " << m_services.messages.requests()[0].text.toStdString();
        EXPECT_FALSE(QFile::exists(slotZoomPath(folder()))) << c.what;
    }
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

// A message service that records, for each box, what a test asks of the moment it is shown,
// then answers as the scripted one.
struct WatchedMessages : MessageService {
    explicit WatchedMessages(ScriptedMessageService& scripted) : scripted(scripted) {}
    MessageAnswer show(const MessageRequest& request) override {
        if (watch) {
            watch(request);
        }
        return scripted.show(request);
    }
    ScriptedMessageService& scripted;
    std::function<void(const MessageRequest&)> watch;
};

// An atlas whose reference port has a mixed tide (Seattle: diurnal and semidiurnal constituents
// of like size) is opened after a question. The question comes first, over the main window, while
// the viewer is not shown half set up behind it; the viewer then shows the atlas, in front.
TEST_F(AtlasViewerTest, TheMixedTideQuestionComesBeforeTheViewerShows) {
    ASSERT_TRUE(
        writeAtlasCatalogue(m_root, {{kAtlas, QStringLiteral("Seattle, Puget Sound, Washington")}})
            .ok());
    ScriptedShell shell(m_state);
    WatchedMessages messages(m_services.messages);
    WindowServices services = m_services.services();
    WindowServices watched{messages,           services.help,           services.clock,
                           services.clipboard, services.passwordPrompt, services.colourChooser,
                           services.runDialog};
    int shownViewers = -1;
    messages.watch = [&](const MessageRequest&) {
        shownViewers = 0;
        for (auto* viewer : shell.owner()->findChildren<AtlasViewerWindow*>()) {
            shownViewers += viewer->isVisible() ? 1 : 0;
        }
    };
    installAtlasViewer(shell, m_state, watched, m_clockRunner);
    shell.owner()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.owner()));
    m_services.messages.queue(MessageAnswer::Yes);
    shell.atlasViewerOpener()(kAtlas);
    auto* v = shell.owner()->findChild<AtlasViewerWindow*>(QStringLiteral("CourantsDeMaree"));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(m_services.messages.requests().size(), 1u);
    const MessageRequest& question = m_services.messages.requests()[0];
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    EXPECT_EQ(shownViewers, 0);
    EXPECT_EQ(question.owner, shell.owner());
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->isShowingAtlas());
    v->close();

    // No: the viewer is never shown.
    m_services.messages.clear();
    m_services.messages.queue(MessageAnswer::No);
    shell.atlasViewerOpener()(kAtlas);
    ASSERT_EQ(m_services.messages.requests().size(), 1u);
    EXPECT_EQ(shownViewers, 0);
    EXPECT_FALSE(v->isVisible());
}

// A viewer on show asked for another atlas whose reference port has a mixed tide asks first,
// while its own atlas is still shown: No leaves the viewer as it was, Yes shows the other atlas.
TEST_F(AtlasViewerTest, TheMixedTideQuestionOfAnotherAtlasLeavesTheShownOneOnNo) {
    const QString mixed = QStringLiteral("Puget Sound (copy)");
    copyFolder(folder(), m_root + QLatin1Char('/') + mixed);
    const auto listing = listAtlasCatalogue(m_root);
    ASSERT_TRUE(listing.ok());
    ASSERT_EQ(listing->atlases.size(), 1u);
    ASSERT_TRUE(
        writeAtlasCatalogue(m_root, {{kAtlas, listing->atlases[0].referencePortName},
                                     {mixed, QStringLiteral("Seattle, Puget Sound, Washington")}})
            .ok());
    ScriptedShell shell(m_state);
    WatchedMessages messages(m_services.messages);
    WindowServices services = m_services.services();
    WindowServices watched{messages,           services.help,           services.clock,
                           services.clipboard, services.passwordPrompt, services.colourChooser,
                           services.runDialog};
    AtlasViewerWindow* v = nullptr;
    std::size_t chartsAsked = 0;
    bool showingAsked = false;
    messages.watch = [&](const MessageRequest&) {
        chartsAsked = v->charts().size();
        showingAsked = v->isShowingAtlas();
    };
    installAtlasViewer(shell, m_state, watched, m_clockRunner);
    shell.owner()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.owner()));
    shell.atlasViewerOpener()(kAtlas);
    v = shell.owner()->findChild<AtlasViewerWindow*>(QStringLiteral("CourantsDeMaree"));
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->isVisible());
    ASSERT_TRUE(m_services.messages.requests().empty());
    const QString title = v->windowTitle();
    const int page = v->pageFirstSlot();
    const std::size_t slotCount = v->chartSlots().size();
    ASSERT_EQ(v->charts().size(), 13u);

    m_services.messages.queue(MessageAnswer::No);
    shell.atlasViewerOpener()(mixed);
    ASSERT_EQ(m_services.messages.requests().size(), 1u);
    EXPECT_EQ(m_services.messages.requests()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(chartsAsked, 13u); // asked before the charts on show are cleared
    EXPECT_TRUE(showingAsked);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->isShowingAtlas());
    EXPECT_EQ(v->atlasName(), kAtlas);
    EXPECT_EQ(v->windowTitle(), title);
    EXPECT_EQ(v->charts().size(), 13u);
    EXPECT_EQ(v->chartSlots().size(), slotCount);
    EXPECT_EQ(v->pageFirstSlot(), page);

    m_services.messages.queue(MessageAnswer::Yes);
    shell.atlasViewerOpener()(mixed);
    ASSERT_EQ(m_services.messages.requests().size(), 2u);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->isShowingAtlas());
    EXPECT_EQ(v->atlasName(), mixed);
    EXPECT_TRUE(v->windowTitle().contains(mixed));
    v->close();
}

// A chart that cannot be read is told once, after the viewer is drawn, not from within the
// painting of its box (a box asked from a paint event makes Qt warn "QBackingStore::endPaint()
// called with active painter"): no box paints while the message shows.
TEST_F(AtlasViewerTest, AnUnreadableChartIsToldOnceAfterTheViewerIsDrawn) {
    QDirIterator charts(folder(), {QStringLiteral("*.jpg")}, QDir::Files);
    int damaged = 0;
    while (charts.hasNext()) {
        QFile chart(charts.next());
        ASSERT_TRUE(chart.open(QIODevice::WriteOnly | QIODevice::Truncate));
        chart.write("not a picture");
        ++damaged;
    }
    ASSERT_GT(damaged, 6);
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    ScriptedShell shell(m_state);
    WatchedMessages messages(m_services.messages);
    WindowServices services = m_services.services();
    WindowServices watched{messages,           services.help,           services.clock,
                           services.clipboard, services.passwordPrompt, services.colourChooser,
                           services.runDialog};
    int paintingWhenAsked = -1;
    bool shownWhenAsked = false;
    messages.watch = [&](const MessageRequest&) {
        auto* viewer =
            shell.owner()->findChild<AtlasViewerWindow*>(QStringLiteral("CourantsDeMaree"));
        shownWhenAsked = viewer != nullptr && viewer->isVisible();
        paintingWhenAsked = 0;
        if (viewer != nullptr) {
            for (QWidget* box : viewer->findChildren<QWidget*>()) {
                paintingWhenAsked += box->testAttribute(Qt::WA_WState_InPaintEvent) ? 1 : 0;
            }
        }
    };
    installAtlasViewer(shell, m_state, watched, m_clockRunner);
    m_state.language = Language::English;
    shell.atlasViewerOpener()(kAtlas);
    auto* v = shell.owner()->findChild<AtlasViewerWindow*>(QStringLiteral("CourantsDeMaree"));
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->isShowingAtlas());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(v));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_services.messages.requests().empty(); }, 5000));
    v->repaint();
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    ASSERT_EQ(m_services.messages.requests().size(), 1u);
    EXPECT_TRUE(
        m_services.messages.requests()[0].text.contains(QStringLiteral("could not be read")))
        << m_services.messages.requests()[0].text.toStdString();
    // Every chart of the page is named, and as none can be shown the message speaks of no other.
    const QString text = m_services.messages.requests()[0].text;
    for (int p = 0; p < kSlotsPerPage; ++p) {
        const int chart = v->chartSlots()[static_cast<std::size_t>(v->pageFirstSlot() + p)].chart;
        EXPECT_TRUE(text.contains(
            QStringLiteral("\"%1\"").arg(v->charts()[static_cast<std::size_t>(chart)].fileName)))
            << p << " " << text.toStdString();
    }
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\n    The atlas may be incomplete.")))
        << text.toStdString();
    EXPECT_TRUE(shownWhenAsked);
    EXPECT_EQ(paintingWhenAsked, 0);
    EXPECT_TRUE(warnings.filter(QStringLiteral("QBackingStore::endPaint")).isEmpty())
        << warnings.join(QLatin1Char('\n')).toStdString();
    v->close();
}

// Whether the middle of a chart box, as drawn, holds a picture: more than one colour there.
bool boxShowsAPicture(QWidget& box) {
    const QImage image = box.grab().toImage();
    const QRect middle(image.width() / 4, image.height() / 4, image.width() / 2,
                       image.height() / 2);
    const QRgb first = image.pixel(middle.topLeft());
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            if (image.pixel(x, y) != first) {
                return true;
            }
        }
    }
    return false;
}

// Two damaged charts on the page on show (a JPEG cut short, a file that is no picture): one
// message, after the page is drawn, names both, says their boxes stay empty and that the other
// charts of the page are shown, which they are. A third damaged chart (larger than a chart can be)
// met when the page turns is told in a message of its own, naming it alone and why it was not
// read. In both languages.
TEST_F(AtlasViewerTest, EachDamagedChartOfThePageIsNamedAndTheOthersAreDrawn) {
    struct Case {
        Language language;
        const char* two;   // %1, %2: the two charts of the first page
        const char* third; // %1: the refusal sentence, %2: the third chart
        const char* refusal;
    };
    const Case cases[] = {
        {Language::English,
         "    These tidal stream maps could not be read: their boxes stay empty.\n\n    \"%1\"\n"
         "    \"%2\"\n\n    The atlas may be incomplete; the other maps of the page are shown.",
         "%1\n\n    The tidal stream map \"%2\" could not be read: its box stays empty.\n\n    "
         "The atlas may be incomplete; the other maps of the page are shown.",
         "\"%1\" is larger than a file of its kind can be: it is not read."},
        {Language::French,
         "    Ces cartes de courant n'ont pu être lues : leurs cases restent vides.\n\n    « %1 »\n"
         "    « %2 »\n\n    L'atlas est peut-être incomplet ; les autres cartes de la page sont "
         "affichées.",
         "%1\n\n    La carte de courant « %2 » n'a pu être lue : sa case reste vide.\n\n    "
         "L'atlas "
         "est peut-être incomplet ; les autres cartes de la page sont affichées.",
         "« %1 » est plus grand que ne peut l'être un fichier de ce genre : il n'est pas lu."},
    };
    // The charts of the page of now, and one met six slots on that the page did not show.
    std::vector<int> pageCharts;
    int later = -1;
    {
        AtlasViewerWindow& v = viewer();
        ASSERT_TRUE(v.openAtlas(kAtlas));
        const auto& shownSlots = v.chartSlots();
        const int first = v.pageFirstSlot();
        for (int p = 0; p < kSlotsPerPage; ++p) {
            pageCharts.push_back(shownSlots[static_cast<std::size_t>(first + p)].chart);
        }
        for (int p = kSlotsPerPage; p < kSlotsPerPage + 6 && later < 0; ++p) {
            const int chart = shownSlots[static_cast<std::size_t>(first + p)].chart;
            if (std::find(pageCharts.begin(), pageCharts.end(), chart) == pageCharts.end()) {
                later = chart;
            }
        }
        ASSERT_GE(later, 0);
        m_viewer.reset();
    }
    // Positions 1 and 4 get damaged charts, unless the page shows the same chart elsewhere.
    const int cutChart = pageCharts[1];
    const int junkChart = pageCharts[4];
    ASSERT_NE(cutChart, junkChart);
    ASSERT_EQ(std::count(pageCharts.begin(), pageCharts.end(), cutChart), 1);
    ASSERT_EQ(std::count(pageCharts.begin(), pageCharts.end(), junkChart), 1);
    const auto chartPath = [this](const std::vector<AtlasChart>& charts, int chart) {
        return folder() + QLatin1Char('/') + charts[static_cast<std::size_t>(chart)].fileName;
    };
    {
        AtlasViewerWindow& v = viewer();
        ASSERT_TRUE(v.openAtlas(kAtlas));
        QFile cut(chartPath(v.charts(), cutChart));
        ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
        ASSERT_TRUE(cut.resize(cut.size() / 2));
        cut.close();
        QFile junk(chartPath(v.charts(), junkChart));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        junk.write("not a picture");
        junk.close();
        testing::makeHostileFile(chartPath(v.charts(), later), testing::Hostile::OverSize,
                                 kMaxJpegChartFileBytes + 1);
        m_viewer.reset();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language == Language::French ? "French" : "English");
        m_state.language = c.language;
        m_services.messages.clear();
        m_viewer.reset();
        AtlasViewerWindow& v = viewer();
        v.show();
        ASSERT_TRUE(v.openAtlas(kAtlas));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return !m_services.messages.requests().empty(); }, 5000));
        v.repaint();
        QCoreApplication::processEvents();
        const auto& charts = v.charts();
        const auto name = [&charts](int chart) {
            return charts[static_cast<std::size_t>(chart)].fileName;
        };
        ASSERT_EQ(m_services.messages.requests().size(), 1u);
        EXPECT_EQ(m_services.messages.requests()[0].text,
                  QString::fromUtf8(c.two).arg(name(cutChart), name(junkChart)));
        for (int p = 0; p < kSlotsPerPage; ++p) {
            auto* box = v.findChild<QWidget*>(QStringLiteral("Picture1(%1)").arg(p));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(boxShowsAPicture(*box), p != 1 && p != 4) << p;
        }
        // The page turns onto the third: it is told alone, the first two are not told again.
        m_services.messages.clear();
        v.pageBy(6);
        v.repaint();
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return !m_services.messages.requests().empty(); }, 5000));
        v.pageBy(-6);
        v.repaint();
        QCoreApplication::processEvents();
        ASSERT_EQ(m_services.messages.requests().size(), 1u);
        EXPECT_EQ(m_services.messages.requests()[0].text,
                  QString::fromUtf8(c.third).arg(
                      QString::fromUtf8(c.refusal).arg(chartPath(charts, later)), name(later)));
        v.close();
    }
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

// An atlas of an old edition (its charts bitmaps): the viewer offers the conversion, as the edit
// command does; accepted, the charts become JPEG pictures and the atlas shows; refused, the
// viewer closes and the atlas is as it was.
TEST_F(AtlasViewerTest, AnOldBitmapAtlasIsOfferedTheConversion) {
    m_state.language = Language::English;
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "accepted" : "refused");
        ASSERT_TRUE(QDir(m_root).removeRecursively());
        SetUp();
        m_viewer.reset();
        m_services.messages.clear();
        // The sample made old: every chart a bitmap named ".bmp" in the catalogue.
        const auto read = readChartCatalogue(folder());
        ASSERT_TRUE(read.ok());
        std::vector<ChartCatalogueEntry> charts = *read;
        for (ChartCatalogueEntry& chart : charts) {
            const QString jpeg = folder() + QLatin1Char('/') + chart.fileName;
            chart.fileName.chop(3);
            chart.fileName += QStringLiteral("bmp");
            ASSERT_TRUE(QImage(jpeg).save(folder() + QLatin1Char('/') + chart.fileName, "BMP"));
            ASSERT_TRUE(QFile::remove(jpeg));
        }
        ASSERT_TRUE(writeChartCatalogue(folder(), charts).ok());
        m_services.messages.queue(accepted ? MessageAnswer::Yes : MessageAnswer::No);
        m_services.messages.queue(MessageAnswer::Ok); // the outcome of the conversion
        int conversions = 0;
        m_services.runDialog = [&conversions](QDialog& dialog) {
            if (auto* conversion = qobject_cast<AtlasConversionWindow*>(&dialog)) {
                ++conversions;
                conversion->convert();
            }
            return dialog.result();
        };
        AtlasViewerWindow& v = viewer();
        EXPECT_EQ(v.openAtlas(kAtlas), accepted);
        ASSERT_GE(m_services.messages.requests().size(), 1u);
        const MessageRequest& offer = m_services.messages.requests()[0];
        EXPECT_EQ(offer.buttons, MessageButtons::YesNo);
        EXPECT_TRUE(offer.text.contains(QStringLiteral("bitmap files (.bmp)")));
        EXPECT_FALSE(offer.text.contains(QStringLiteral("corrupted")));
        const auto after = readChartCatalogue(folder());
        ASSERT_TRUE(after.ok());
        EXPECT_EQ(after->size(), 13u);
        for (const ChartCatalogueEntry& chart : *after) {
            EXPECT_EQ(chart.fileName.endsWith(QStringLiteral(".jpg")), accepted)
                << chart.fileName.toStdString();
            EXPECT_EQ(QFile::exists(folder() + QLatin1Char('/') + chart.fileName), true);
        }
        EXPECT_EQ(conversions, accepted ? 1 : 0);
        EXPECT_EQ(v.isShowingAtlas(), accepted);
        if (accepted) {
            EXPECT_EQ(v.charts().size(), 13u);
            EXPECT_EQ(m_services.messages.requests().size(), 2u); // the offer, the outcome
        } else {
            EXPECT_EQ(m_services.messages.requests().size(), 1u); // nothing after the refusal
        }
    }
}

// Another instance of the program holds the atlas root (it may be writing this very atlas): the
// viewer still shows the atlas, but keeps its views to itself, and offers no conversion of an
// old atlas: it says that the atlases are in use. Once the other has ended, the views are kept.
TEST_F(AtlasViewerTest, ASecondInstanceShowsTheAtlasesButWritesNothingInThem) {
    m_state.language = Language::English;
    AtlasRootLock otherInstance;
    ASSERT_EQ(otherInstance.hold(m_root), AtlasRootLock::Hold::Held);
    const auto before = test::treeOf(m_root);
    AtlasViewerWindow& v = viewer();
    ASSERT_TRUE(v.openAtlas(kAtlas));
    EXPECT_EQ(v.charts().size(), 13u);
    clickInDialogs(QStringLiteral("Command2"));
    v.zoomAt(0, AtlasViewerWindow::kBoxWidth / 2, AtlasViewerWindow::kBoxHeight / 2);
    EXPECT_FLOAT_EQ(v.viewOfSlot(v.pageFirstSlot()).zoomFactor, 1.5f);
    v.setLinkedZoom(false);
    v.zoomAt(1, AtlasViewerWindow::kBoxWidth / 2, AtlasViewerWindow::kBoxHeight / 2);
    EXPECT_TRUE(m_services.messages.requests().empty());
    EXPECT_EQ(test::treeOf(m_root), before);

    otherInstance.release();
    v.zoomAt(1, AtlasViewerWindow::kBoxWidth / 2, AtlasViewerWindow::kBoxHeight / 2);
    const auto views = readSlotViews(folder(), 13);
    ASSERT_TRUE(views.ok());
    EXPECT_EQ(views->size(), v.chartSlots().size());
    m_viewer.reset();

    // The sample made old: every chart a bitmap named ".bmp" in the catalogue.
    const auto read = readChartCatalogue(folder());
    ASSERT_TRUE(read.ok());
    std::vector<ChartCatalogueEntry> charts = *read;
    for (ChartCatalogueEntry& chart : charts) {
        const QString jpeg = folder() + QLatin1Char('/') + chart.fileName;
        chart.fileName.chop(3);
        chart.fileName += QStringLiteral("bmp");
        ASSERT_TRUE(QImage(jpeg).save(folder() + QLatin1Char('/') + chart.fileName, "BMP"));
        ASSERT_TRUE(QFile::remove(jpeg));
    }
    ASSERT_TRUE(writeChartCatalogue(folder(), charts).ok());
    ASSERT_EQ(otherInstance.hold(m_root), AtlasRootLock::Hold::Held);
    const auto old = test::treeOf(m_root);
    m_services.messages.clear();
    m_services.messages.queue(MessageAnswer::Ok);
    m_services.runDialog = [](QDialog& dialog) {
        ADD_FAILURE() << "unscripted dialog " << dialog.objectName().toStdString();
        return 0;
    };
    EXPECT_FALSE(viewer().openAtlas(kAtlas));
    ASSERT_EQ(m_services.messages.requests().size(), 1u);
    EXPECT_TRUE(m_services.messages.requests()[0].text.contains(
        QStringLiteral("in use by another instance of the program")));
    EXPECT_EQ(test::treeOf(m_root), old);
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

} // namespace
} // namespace zephrune
