// The atlas wizard's cropping page under the window manager, with the real message boxes and its
// menus run by their own `exec()`: the Up key in the list of charts and a press on the chart still
// shown, in one batch, place no corner on the chart the key chose, and open no menu; the keys
// coming back to the chart pressed (Up, then Down) open the corner menu once, for that chart.
//
// They run on the X display of the environment under its window manager, and skip without one.
// By hand: Xvfb :99 & DISPLAY=:99 openbox & DISPLAY=:99 ctest -R PicturePress
#include "data/app_state.h"
#include "data/atlas_wizard_work.h"
#include "data/colour_scheme.h"
#include "desktop/window_manager_check.h"
#include "platform/qt_message_service.h"
#include "streams/atlas_preview_menu.h"
#include "streams/atlas_wizard_charts_page.h"
#include "streams/atlas_wizard_session.h"
#include "support/two_wizard_charts.h"
#include "ui/picture_preview.h"
#include "ui/scripted_services.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace zephrune {
namespace picture_press_test {
namespace {

constexpr int kStepMs = 30000; // the most one step may take (the sanitizer build is slow)

class PicturePress : public testing::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        state.paths = DataPaths::under(folder.filePath(QStringLiteral("data")));
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        root = folder.filePath(QStringLiteral("Cartes de courant"));
        scans = folder.filePath(QStringLiteral("scans"));
        ASSERT_TRUE(QDir().mkpath(root));
        ASSERT_TRUE(QDir().mkpath(scans));
        const QColor colours[] = {Qt::red, Qt::green};
        for (int i = 0; i < 2; ++i) {
            QImage picture(300, 200, QImage::Format_RGB32);
            picture.fill(colours[i]);
            ASSERT_TRUE(picture.save(scans + QStringLiteral("/scan%1.jpg").arg(i), "JPG"));
        }
        ASSERT_TRUE(startNewAtlasWork(root).ok());
    }

    QTemporaryDir folder;
    QString root;
    QString scans;
    AppState state;
    ScriptedServices scripted;
};

TEST_F(PicturePress, APressCarriesTheChartPressedWhateverTheKeysChoseInTheSameBatch) {
    struct Case {
        const char* what;
        std::vector<Qt::Key> keys;
        bool pressedChartShown; // the keys end on the chart pressed
    };
    const Case cases[] = {{"Up", {Qt::Key_Up}, false},
                          {"Up and Down", {Qt::Key_Up, Qt::Key_Down}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AtlasWizardSession session = testing::twoWizardCharts(root, scans);
        QtMessageService messages;
        const WindowServices services{messages,
                                      scripted.help,
                                      scripted.clock,
                                      scripted.clipboard,
                                      scripted.passwordPrompt,
                                      scripted.colourChooser,
                                      {}};
        AtlasWizardChartsPage page(AtlasWizardChartsPage::Kind::Cropping, state, services, session,
                                   nullptr);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page, kStepMs));
        page.activate(); // shows the last chart
        auto* list = page.findChild<QListWidget*>(QStringLiteral("List1"));
        auto* preview = page.findChild<PicturePreview*>(QStringLiteral("Picture2"));
        ASSERT_EQ(page.currentRow(), 1);
        const PreviewRect paint = preview->paintRect();
        const QPoint centre(static_cast<int>((paint.left + paint.width / 2) / 15.0f),
                            static_cast<int>((paint.top + paint.height / 2) / 15.0f));

        // Every modal window met: a corner menu takes the upper-left corner once it is on the
        // screen; anything else is a failure, closed.
        QStringList met;
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, &answerer, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible() || modal == &page) {
                return;
            }
            if (modal->windowHandle() == nullptr || !modal->windowHandle()->isExposed()) {
                return;
            }
            met << modal->objectName();
            if (auto* menu = qobject_cast<AtlasPreviewMenu*>(modal)) {
                menu->choose(0);
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
        });
        answerer.start(0);

        list->setFocus();
        for (const Qt::Key key : c.keys) {
            QTest::keyClick(list, key);
        }
        QTest::mousePress(preview, Qt::LeftButton, {}, centre);
        QTest::mouseRelease(preview, Qt::LeftButton, {}, centre);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !page.rowChoicePending() && !preview->pressPending() &&
                       QApplication::activeModalWidget() == nullptr;
            },
            kStepMs));
        answerer.stop();

        EXPECT_EQ(page.currentRow(), c.pressedChartShown ? 1 : 0);
        EXPECT_EQ(met, c.pressedChartShown ? QStringList{QStringLiteral("PointeCarteCourant")}
                                           : QStringList());
        EXPECT_FALSE(session.charts[0].upperLeftSet);
        EXPECT_EQ(session.charts[1].upperLeftSet, c.pressedChartShown);
        page.hide();
    }
}

} // namespace
} // namespace picture_press_test
} // namespace zephrune
