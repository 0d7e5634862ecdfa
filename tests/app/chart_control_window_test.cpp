// The chart's control window, opened by a right click on the chart: where it opens, its help,
// its commands (zoom, reset, the FES 2004 import) and why a greyed command is greyed.
#include "app/chart_control_window.h"

#include "chart_view_fixture.h"

#include "app/chart_view.h"
#include "app/qt_password_prompt.h"
#include "data/colour_scheme.h"
#include "data/fes_grids.h"
#include "data/port_database.h"
#include "data/preferences.h"
#include "engine/numeric.h"
#include "platform/help_key.h"
#include "platform/scripted_message_service.h"
#include "ui/scripted_services.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <cmath>
#include <functional>

namespace zephrune {
namespace {

using namespace chart_view_testing;

TEST_F(ChartViewTest, ControlWindowOpensAtTheClickOrAboveLeftNearTheCorner) {
    ASSERT_TRUE(view->selectChart(2));
    QPoint placed;
    QSize size;
    answer = [&](ChartControlWindow& w) {
        placed = w.pos();
        size = w.size();
    };
    const QPoint topLeft(20, 20);
    QTest::mouseClick(view.get(), Qt::RightButton, {}, topLeft);
    ASSERT_TRUE(rightClickRan());
    EXPECT_EQ(placed, view->mapToGlobal(topLeft));
    const QPoint corner(490, 380);
    QTest::mouseClick(view.get(), Qt::RightButton, {}, corner);
    ASSERT_TRUE(rightClickRan());
    EXPECT_EQ(placed, view->mapToGlobal(corner) - QPoint(size.width(), size.height()));
    EXPECT_EQ(size, QSize(120, 288)); // 1800 x 4320 twips
}

// The control window opens over a mouse press, which keeps the chart the active window in the
// offscreen tests: its F1 key is found and pressed through its help key.
TEST_F(ChartViewTest, FOneInTheControlWindowOpensItsTopic) {
    ASSERT_TRUE(view->selectChart(2));
    answer = [](ChartControlWindow& w) {
        auto* key = w.findChild<HelpKey*>();
        ASSERT_NE(key, nullptr);
        key->trigger();
    };
    QTest::mouseClick(view.get(), Qt::RightButton, {}, QPoint(20, 20));
    ASSERT_TRUE(rightClickRan());
    EXPECT_EQ(scripted.help.lastTopic(), 330);
}

TEST_F(ChartViewTest, ControlWindowZoomsResetsAndWritesTheIndex) {
    ASSERT_TRUE(view->selectChart(2));
    const QPoint middle(252, 195);

    // At zoom 1: zoom out disabled, centring enabled inside the chart. Zoom in.
    answer = [](ChartControlWindow& w) {
        EXPECT_FALSE(w.button(ChartCommand::ZoomOut)->isEnabled());
        EXPECT_TRUE(w.button(ChartCommand::ZoomIn)->isEnabled());
        EXPECT_TRUE(w.button(ChartCommand::Centre)->isEnabled());
        EXPECT_FALSE(w.button(ChartCommand::NewFesPort)->isEnabled()); // no port form yet
        EXPECT_EQ(w.button(ChartCommand::Back)->text(), QString("&Back"));
        EXPECT_EQ(w.button(ChartCommand::TogglePorts)->text(), QString("Hide &stations"));
        w.button(ChartCommand::ZoomIn)->click();
    };
    QSignalSpy moved(view.get(), &ChartView::viewChanged);
    QTest::mouseClick(view.get(), Qt::RightButton, {}, middle);
    ASSERT_TRUE(rightClickRan());
    EXPECT_EQ(readChart(index(), 2).ZoomFactor, 1.5f);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(view->transform()->ChartZoom, 1.5);

    // Zoom 1.5: zoom out enabled and brings it back to 1.
    answer = [](ChartControlWindow& w) {
        EXPECT_TRUE(w.button(ChartCommand::ZoomOut)->isEnabled());
        w.button(ChartCommand::ZoomOut)->click();
    };
    QTest::mouseClick(view.get(), Qt::RightButton, {}, middle);
    ASSERT_TRUE(rightClickRan());
    EXPECT_EQ(readChart(index(), 2).ZoomFactor, 1.0f);

    // Centre on a clicked point, then reset: zoom exactly 1, centre longitude (10 + -4) / 2.
    answer = [](ChartControlWindow& w) { w.button(ChartCommand::Centre)->click(); };
    QTest::mouseClick(view.get(), Qt::RightButton, {}, QPoint(100, 100));
    ASSERT_TRUE(rightClickRan());
    EXPECT_NE(readChart(index(), 2).CentreLongitude, 3.0f);
    answer = [](ChartControlWindow& w) { w.button(ChartCommand::Reset)->click(); };
    QTest::mouseClick(view.get(), Qt::RightButton, {}, middle);
    ASSERT_TRUE(rightClickRan());
    const MapChart reset = readChart(index(), 2);
    EXPECT_EQ(reset.ZoomFactor, 1.0f);
    EXPECT_FLOAT_EQ(reset.CentreLongitude, 3.0f);
    // Record 1 untouched by all this.
    EXPECT_EQ(readChart(index(), 1).CentreLatitude, 0.18416f);

    // Escape (Back) changes nothing; a toggle changes only the settings.
    answer = [](ChartControlWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); };
    QSignalSpy saved(view.get(), &ChartView::displaySettingsChanged);
    QTest::mouseClick(view.get(), Qt::RightButton, {}, middle);
    ASSERT_TRUE(rightClickRan());
    EXPECT_EQ(saved.count(), 0);
    answer = [](ChartControlWindow& w) { w.button(ChartCommand::TogglePorts)->click(); };
    QTest::mouseClick(view.get(), Qt::RightButton, {}, middle);
    ASSERT_TRUE(rightClickRan());
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(view->displaySettings().showPortsOnMap);
    EXPECT_EQ(moved.count(), 4); // zoom in, zoom out, centre, reset; not Back nor the toggle
}

TEST_F(ChartViewTest, RightClickOutsideTheChartDisablesCentreAndFes) {
    // The world chart is fitted by width: the picture's left column lies on or beyond its west
    // edge, which is not strictly inside.
    ASSERT_TRUE(view->selectChart(1));
    view->setNewPortHandler([](float, float) { return false; });
    bool opened = false;
    answer = [&](ChartControlWindow& w) {
        opened = true;
        EXPECT_FALSE(w.button(ChartCommand::Centre)->isEnabled());
        EXPECT_FALSE(w.button(ChartCommand::NewFesPort)->isEnabled());
        EXPECT_TRUE(w.button(ChartCommand::ZoomIn)->isEnabled());
        EXPECT_TRUE(w.button(ChartCommand::Reset)->isEnabled());
    };
    QTest::mouseClick(view.get(), Qt::RightButton, {}, QPoint(0, 195));
    ASSERT_TRUE(rightClickRan());
    EXPECT_TRUE(opened);
}

TEST_F(ChartViewTest, FesCommandNeedsGridsDataAndPortForm) {
    ASSERT_TRUE(view->selectChart(2));
    const QPoint middle(252, 195);
    const QString fes = fesGridFolder(paths.portsFolder);
    ASSERT_TRUE(QDir().mkpath(fes));
    for (const FesWave& wave : kFesWaves) {
        QFile f(fesGridFile(paths.portsFolder, wave));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kFesGridFileSize));
    }
    bool enabled = false;
    answer = [&](ChartControlWindow& w) {
        enabled = w.button(ChartCommand::NewFesPort)->isEnabled();
    };
    QTest::mouseClick(view.get(), Qt::RightButton, {}, middle);
    ASSERT_TRUE(rightClickRan());
    EXPECT_FALSE(enabled); // grids valid, but the port form is not there

    std::vector<std::pair<float, float>> asked;
    view->setNewPortHandler([&](float lat, float lon) {
        asked.emplace_back(lat, lon);
        return true;
    });
    QTest::mouseClick(view.get(), Qt::RightButton, {}, middle);
    ASSERT_TRUE(rightClickRan());
    EXPECT_TRUE(enabled);

    // With a password set, the command asks for it; a wrong one opens nothing.
    access.stored = MakePasswordDigest("secret  ");
    prompt.queue(QString("wrong"));
    answer = [](ChartControlWindow& w) { w.button(ChartCommand::NewFesPort)->click(); };
    QTest::mouseClick(view.get(), Qt::RightButton, {}, middle);
    ASSERT_TRUE(rightClickRan());
    EXPECT_TRUE(asked.empty());
    prompt.queue(QString("secret"));
    QTest::mouseClick(view.get(), Qt::RightButton, {}, middle);
    ASSERT_TRUE(rightClickRan());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NEAR(asked[0].first, 47.0, 0.5);
    EXPECT_NEAR(asked[0].second, 3.0, 0.5); // 3 W, in 0..360

    // One grid file missing, then one of the wrong size: disabled again, and its tooltip names
    // the file (in the language of the chart; the tooltips setting does not hide it).
    ASSERT_TRUE(QFile::remove(fes + "/M2.dat"));
    QString tip;
    QString written; // the same reason, written in the window
    answer = [&](ChartControlWindow& w) {
        enabled = w.button(ChartCommand::NewFesPort)->isEnabled();
        tip = w.button(ChartCommand::NewFesPort)->toolTip();
        written = w.fesReasonLabel()->text();
    };
    QTest::mouseClick(view.get(), Qt::RightButton, {}, middle);
    ASSERT_TRUE(rightClickRan());
    EXPECT_FALSE(enabled);
    EXPECT_EQ(written, tip);
    EXPECT_TRUE(tip.contains(QStringLiteral("\"M2.dat\" is missing")) ||
                tip.contains(QString::fromUtf8("« M2.dat » des solutions FES 2004 est absent")))
        << tip.toStdString();
    {
        QFile f(fes + "/M2.dat");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kFesGridFileSize - 4));
    }
    QFile::remove(fes + "/S2.dat"); // reported after M2.dat, the files being checked in order
    QTest::mouseClick(view.get(), Qt::RightButton, {}, middle);
    ASSERT_TRUE(rightClickRan());
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(tip.contains(QStringLiteral("M2.dat")) && tip.contains(QStringLiteral("16")))
        << tip.toStdString();
}

// The control window and the unlock's password question are modal: they run from the event
// loop once the mouse handler has returned, never while the press is delivered. A second right
// click while one waits opens nothing more; a chart gone before the loop turns opens nothing.
TEST_F(ChartViewTest, RightClickRunsItsWindowOnlyAfterTheMouseHandler) {
    ASSERT_TRUE(view->selectChart(2));
    bool delivering = false;
    int opened = 0;
    int openedWhileDelivering = 0;
    QPoint placed;
    answer = [&](ChartControlWindow& w) {
        ++opened;
        openedWhileDelivering += delivering ? 1 : 0;
        placed = w.pos();
    };
    const QPoint first(100, 100);
    delivering = true;
    QTest::mouseClick(view.get(), Qt::RightButton, {}, first);
    QTest::mouseClick(view.get(), Qt::RightButton, {}, QPoint(150, 120));
    delivering = false;
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(view->rightClickPending());
    ASSERT_TRUE(rightClickRan());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(openedWhileDelivering, 0);
    EXPECT_EQ(placed, view->mapToGlobal(first));

    access.stored = MakePasswordDigest("Abc");
    prompt.queue(QString("Abc"));
    QSignalSpy unlock(view.get(), &ChartView::unlockToggled);
    QTest::mouseClick(view.get(), Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, first);
    EXPECT_EQ(prompt.asked(), 0);
    EXPECT_EQ(unlock.count(), 0);
    ASSERT_TRUE(rightClickRan());
    EXPECT_EQ(prompt.asked(), 1);
    EXPECT_EQ(unlock.count(), 1);

    QTest::mouseClick(view.get(), Qt::RightButton, {}, first);
    view.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);
}

// Why the FES 2004 command is greyed is written in the control window itself, under its
// buttons, not only in the tooltip of the greyed button: in the language of the chart, in the
// window's colours (night too), whether or not the tooltips are on; the window grows to show it
// whole. Nothing is written, and the window keeps its size, where the command is offered.
TEST(ChartControlWindowTest, TheGreyedImportsReasonIsWrittenInTheWindow) {
    struct Case {
        Language language;
        float scheme; // 0 day, 1 night
        bool tips;
        const char* reason;
    };
    const Case cases[] = {
        {Language::English, 0.0f, false,
         "Import not possible: the FES 2004 solution file \"K1.dat\" is missing from the folder "
         "\"Ports/FES 2004\"."},
        {Language::French, 1.0f, true,
         "Importation impossible : le fichier « K1.dat » des solutions FES 2004 est absent du "
         "dossier « Ports/FES 2004 »."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ColourTable table;
        ASSERT_TRUE(ApplyColourScheme(table, c.scheme));
        ChartControlState state;
        state.language = c.language;
        state.toolTipsOn = c.tips;
        state.pickInsideChart = true;
        state.fesUnavailableReason = QString::fromUtf8(c.reason);
        state.back = toQColor(table[ColourEntry::WindowBackground]);
        state.text = toQColor(table[ColourEntry::Text]);
        ChartControlWindow window(state);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_FALSE(window.button(ChartCommand::NewFesPort)->isEnabled());
        auto* label = window.findChild<QLabel*>(QStringLiteral("LabelFesImport"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.reason));
        EXPECT_TRUE(label->isVisible());
        // Wholly inside the window, under the buttons, and its text within the label.
        const QRect place(label->mapTo(&window, QPoint(0, 0)), label->size());
        EXPECT_TRUE(window.rect().contains(place));
        EXPECT_GE(place.top(), window.button(ChartCommand::Back)->geometry().bottom());
        const QRect need = label->fontMetrics().boundingRect(
            label->contentsRect(), static_cast<int>(label->alignment()) | Qt::TextWordWrap,
            label->text());
        EXPECT_LE(need.height(), label->contentsRect().height());
        EXPECT_LE(need.width(), label->contentsRect().width());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), state.text);
        EXPECT_EQ(label->palette().color(QPalette::Window), state.back);
        const QImage picture = label->grab().toImage();
        EXPECT_EQ(picture.pixelColor(picture.width() - 1, picture.height() - 1), state.back);
    }
    ChartControlState offered;
    offered.language = Language::English;
    offered.pickInsideChart = true;
    offered.fesCommandAvailable = true;
    ChartControlWindow window(offered);
    auto* label = window.findChild<QLabel*>(QStringLiteral("LabelFesImport"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(window.size(), QSize(twipsToPixels(1800), twipsToPixels(4320)));
}

} // namespace
} // namespace zephrune
