// What the atlas viewer tells: the atlases it refuses, the mixed-tide question, damaged charts,
// the conversion of an old atlas, and a second instance that writes nothing.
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
// A message service that records, for each box, what a test asks of the moment it is shown,
// then answers as the scripted one.
struct WatchedMessages : MessageService {
    explicit WatchedMessages(ScriptedMessageService& scripted) : scripted(scripted) {}

protected:
    MessageAnswer ask(const MessageRequest& request) override {
        if (watch) {
            watch(request);
        }
        return scripted.show(request);
    }

public:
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

} // namespace
} // namespace zephrune
