// The atlas viewer of the program as it runs, with the real zoom dialogs and the real full-screen
// chart, under the window manager: a right click on a chart box, on the enlarged chart or on the
// full-screen chart opens its zoom dialog once the mouse handler has returned, never inside it;
// so does the full-screen chart a click on the enlarged chart asks for.
//
// They run on the X display of the environment under its window manager, and skip without one.
// By hand: Xvfb :99 & DISPLAY=:99 openbox & DISPLAY=:99 ctest -R AtlasZoom
#include "desktop/real_program.h"
#include "streams/atlas_viewer_window.h"
#include "streams/chart_zoom_dialogs.h"
#include "ui/window_shell.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace zephrune {
namespace atlas_zoom_test {
namespace {

using testing::ModalAnswerer;
using testing::RealProgram;

constexpr int kStepMs = 30000; // the most one step may take (the sanitizer build is slow)
const QString kViewerZoom = QStringLiteral("ControleCarteCourantAffichette");
const QString kFullScreenZoom = QStringLiteral("ControleCarteCourantPleinEcran");
const QString kFullScreen = QStringLiteral("CarteCourantPleinEcran");

class AtlasZoom : public testing::DesktopTest {};

TEST_F(AtlasZoom, TheZoomDialogsAndTheFullScreenChartRunAfterTheMouseHandler) {
    // Counts the modal windows met while a chart's mouse press is being delivered.
    bool delivering = false;
    int metWhileDelivering = 0;
    bool fullScreenClicked = false;
    auto answerer = std::make_unique<ModalAnswerer>();
    answerer->policy = [&](QWidget* modal) {
        metWhileDelivering += delivering ? 1 : 0;
        auto* full = qobject_cast<ChartFullScreenWindow*>(modal);
        if (full == nullptr || fullScreenClicked) {
            return false;
        }
        // A right click on the full-screen chart: its zoom dialog, answered by the default.
        fullScreenClicked = true;
        delivering = true;
        QTest::mouseClick(full, Qt::RightButton, {}, full->chartRect().center().toPoint());
        delivering = false;
        return true;
    };
    auto program = std::make_unique<RealProgram>(Language::English, false);
    ASSERT_TRUE(program->filled && program->start());
    MainWindow& window = program->window();
    ASSERT_TRUE(window.shell().atlasViewerOpener());
    window.shell().atlasViewerOpener()(QStringLiteral("Brest (sample)"));
    auto* viewer = window.findChild<AtlasViewerWindow*>();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->isShowingAtlas());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    auto* box = viewer->findChild<QWidget*>(QStringLiteral("Picture1(0)"));
    ASSERT_NE(box, nullptr);
    const auto press = [&](QWidget* target, Qt::MouseButton button) {
        delivering = true;
        QTest::mouseClick(target, button, {}, target->rect().center());
        delivering = false;
    };
    const auto answered = [&](const QString& name, qsizetype times) {
        return QTest::qWaitFor(
            [&] {
                return answerer->seen.count(name) >= times &&
                       QApplication::activeModalWidget() == nullptr;
            },
            kStepMs);
    };

    // A right click on a chart box: the zoom dialog of the box.
    press(box, Qt::RightButton);
    ASSERT_TRUE(answered(kViewerZoom, 1));
    ASSERT_TRUE(testing::settle());
    EXPECT_EQ(metWhileDelivering, 0);

    // A left click enlarges the chart; a right click on the enlarged chart: its zoom dialog.
    press(box, Qt::LeftButton);
    auto* enlarged = viewer->findChild<QWidget*>(QStringLiteral("Picture3"));
    ASSERT_NE(enlarged, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return enlarged->isVisible(); }, kStepMs));
    press(enlarged, Qt::RightButton);
    ASSERT_TRUE(answered(kViewerZoom, 2));
    ASSERT_TRUE(testing::settle());
    EXPECT_EQ(metWhileDelivering, 0);

    // A left click on the enlarged chart: the full-screen chart, in which a right click opens
    // the full-screen zoom dialog.
    press(enlarged, Qt::LeftButton);
    ASSERT_TRUE(answered(kFullScreen, 1));
    ASSERT_TRUE(testing::settle());
    EXPECT_TRUE(fullScreenClicked);
    EXPECT_EQ(answerer->seen.count(kFullScreenZoom), 1);
    EXPECT_EQ(metWhileDelivering, 0);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(window.isVisible());
}

} // namespace
} // namespace atlas_zoom_test
} // namespace zephrune
