// Where the atlas zoom dialog and the wizard's preview menus open: beside the click, and wholly on
// the screen's available area, however near its edges the click was. The suite runs again on a
// small screen of 1024 x 600 pixels (tests/support/small_screen.json).
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "platform/frame_place.h"
#include "streams/atlas_preview_menu.h"
#include "streams/atlas_wizard_texts.h"
#include "streams/chart_zoom_dialogs.h"
#include "ui/picture_preview.h"
#include "ui/scripted_services.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zephrune {
namespace {

class AtlasDialogPlace : public ::testing::Test {
protected:
    AtlasDialogPlace() {
        ApplyColourScheme(state.colours, 0.0f);
        owner.setGeometry(area);
    }

    // The frame of `dialog` as placed: its top left corner and its size with the window
    // manager's frame.
    static QRect frameOf(const QWidget& dialog) {
        return QRect(dialog.pos(), frameSizeOf(&dialog));
    }

    void expectOnTheScreen(const QWidget& dialog) {
        const QRect frame = frameOf(dialog);
        EXPECT_GE(frame.left(), area.left()) << frame.left();
        EXPECT_GE(frame.top(), area.top()) << frame.top();
        EXPECT_LE(frame.right(), area.right()) << frame.right();
        EXPECT_LE(frame.bottom(), area.bottom()) << frame.bottom();
    }

    const QRect area = QApplication::primaryScreen()->availableGeometry();
    AppState state;
    ScriptedServices scripted;
    QWidget owner;
};

// A click and the box it was made in (global pixels): in a small box at the screen's top left
// corner, where the dialog, too wide and too tall for the room right of and below the click, was
// moved left and above it and off the screen ((-135, -16)); and at its bottom right corner.
struct ClickCase {
    const char* what;
    QPoint click;
    QRect box;
};

std::vector<ClickCase> clickCases(const QRect& area) {
    return {
        {"top left corner", area.topLeft() + QPoint(4, 4), QRect(area.topLeft(), QSize(40, 30))},
        {"bottom right corner", area.bottomRight() - QPoint(4, 4),
         QRect(area.bottomRight() - QPoint(39, 29), QSize(40, 30))}};
}

TEST_F(AtlasDialogPlace, TheZoomDialogsOpenOnTheScreen) {
    for (const ChartZoomDialog::Kind kind :
         {ChartZoomDialog::Kind::Viewer, ChartZoomDialog::Kind::FullScreen}) {
        for (const ClickCase& c : clickCases(area)) {
            SCOPED_TRACE(c.what);
            ChartZoomDialog dialog(state, scripted.help, kind,
                                   StreamChartView{0, 0, 100, 100, 1.5f}, 0, &owner);
            dialog.placeAt(c.click, c.box);
            expectOnTheScreen(dialog);
        }
    }
}

TEST_F(AtlasDialogPlace, ThePreviewMenusOpenOnTheScreen) {
    for (const ClickCase& c : clickCases(area)) {
        SCOPED_TRACE(c.what);
        AtlasPreviewMenu zoom(QStringLiteral("ControleCarteCourant"), kZoomCaptions, kZoomTips,
                              state, scripted.services(), 923, &owner);
        zoom.placeAt(c.click, c.box);
        expectOnTheScreen(zoom);
        AtlasPreviewMenu corner(QStringLiteral("PointeCarteCourant"), kCornerCaptions, kCornerTips,
                                state, scripted.services(), 924, &owner, kCornerDotColours);
        corner.placeAt(c.click, c.box);
        expectOnTheScreen(corner);
    }
}

// Where there is room, the dialog stands where it always stood: its frame's top left corner 40
// twips right of the click and 350 below.
TEST_F(AtlasDialogPlace, WithRoomTheZoomDialogStandsBesideTheClick) {
    ChartZoomDialog dialog(state, scripted.help, ChartZoomDialog::Kind::Viewer,
                           StreamChartView{0, 0, 100, 100, 1.5f}, 0, &owner);
    const QPoint click = area.topLeft() + QPoint(10, 10);
    dialog.placeAt(click, area);
    EXPECT_EQ(dialog.pos(), click + QPoint(40 / 15, 350 / 15));
}

} // namespace
} // namespace zephrune
