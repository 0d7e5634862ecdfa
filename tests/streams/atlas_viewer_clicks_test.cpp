// The atlas viewer's charts open what a click or a key asks for (the zoom dialogs, the full-screen
// chart) once the event is handled, never inside the chart's own handler.
#include "atlas_viewer_fixture.h"

#include "streams/atlas_viewer_window.h"
#include "streams/chart_zoom_dialogs.h"
#include "ui/scripted_services.h"

#include <QDialog>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace
} // namespace atlas_viewer_clicks_test
} // namespace zephrune
