// Every window and dialog of the program, shown in French and in English: no two controls of one
// window share an access key, every access key reaches a control, no caption or title is cut at
// the window's own size, and a window of fixed size offers no maximise button. The suite runs once
// at 1x and once at 2x scaling (QT_SCALE_FACTOR=2).
#include "app/chart_view.h"
#include "app/splash_window.h"
#include "data/app_state.h"
#include "platform/help_topics.h"
#include "platform/help_window.h"
#include "platform/qt_help_service.h"
#include "support/test_ports.h"
#include "support/window_audit.h"
#include "windows/window_cases.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace zephrune {
namespace {

using testing::allWindowCases;
using testing::WindowCase;
using testing::windowCases;

class EveryWindow : public ::testing::Test, public testing::WindowCaseFixture {};

// Every check of the window audit on a shown window, each fault a failure.
void auditShownWindow(QWidget& window) {
    const QStringList faults = testing::accessKeyFaults(window) + testing::cutCaptions(window) +
                               testing::cutListItemsAndValues(window) + testing::cutTitle(window) +
                               testing::clippedFrames(window) + testing::framesAgainstEdge(window) +
                               testing::controlsOverFrameBorder(window) +
                               testing::inertMaximise(window) +
                               testing::scrollBarsWithoutKeys(window);
    for (const QString& fault : faults) {
        ADD_FAILURE() << fault.toStdString();
    }
}

// Shows every window of `cases` (made anew for each language) in French and in English, and runs
// `check` on each while it is shown.
void showEach(testing::WindowCaseFixture& f, const std::function<std::vector<WindowCase>()>& cases,
              const std::function<void(QWidget&)>& check) {
    for (const Language language : {Language::French, Language::English}) {
        for (const WindowCase& c : cases()) {
            f.state.language = language;
            std::unique_ptr<QWidget> window = c.make(f);
            SCOPED_TRACE(c.name + (": " + window->objectName().toStdString()) +
                         (language == Language::French ? " fr" : " en"));
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            check(*window);
            window->close();
        }
    }
}

TEST_F(EveryWindow, AccessKeysAreDistinctAndReachableAndNoCaptionIsCut) {
    showEach(*this, allWindowCases, auditShownWindow);
}

// The buttons on which Enter does more than a click: a day of a calendar (Enter chooses the day
// and confirms it, which closes the calendar).
bool enterHasItsOwnMeaning(const QWidget& window, const QPushButton& button) {
    return window.objectName().startsWith(QStringLiteral("Calendrier")) &&
           button.objectName().startsWith(QStringLiteral("Command1("));
}

// Every window and dialog: Enter on the button that has the focus clicks it, as Space does; an
// Export button exports on Enter. The buttons' own handlers are cut off first, so only the click
// itself is seen.
TEST_F(EveryWindow, EnterOnTheFocusedButtonClicksIt) {
    showEach(*this, allWindowCases, [](QWidget& window) {
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            if (!button->isVisibleTo(&window) || !button->isEnabled() ||
                button->focusPolicy() == Qt::NoFocus || button->window() != &window ||
                enterHasItsOwnMeaning(window, *button)) {
                continue;
            }
            QObject::disconnect(button, nullptr, nullptr, nullptr);
            QSignalSpy clicks(button, &QPushButton::clicked);
            button->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != button) {
                continue; // a field check kept the focus
            }
            QTest::keyClick(button, Qt::Key_Return);
            EXPECT_EQ(clicks.count(), 1) << button->objectName().toStdString() << " \""
                                         << button->text().toStdString() << "\"";
        }
    });
}

// Every dialog closes on Escape, wherever the focus stands when it opens.
TEST_F(EveryWindow, EscapeClosesEveryDialog) {
    showEach(*this, allWindowCases, [](QWidget& window) {
        if (qobject_cast<QDialog*>(&window) == nullptr) {
            return;
        }
        window.activateWindow();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr && focus->window() == &window ? focus : &window,
                        Qt::Key_Escape);
        // A question Escape asks (leaving the atlas wizard) runs once the key is handled.
        static_cast<void>(QTest::qWaitFor([&window] { return !window.isVisible(); }, 5000));
        EXPECT_FALSE(window.isVisible());
    });
}

// The windows that show the active port's name, with the longest names of the shipped list: a
// subordinate port of 81 characters attached to a main port of 79. No caption is cut.
TEST_F(EveryWindow, LongPortNamesAreNotCut) {
    testing::useTestPort(state, testing::TestPortKind::Subordinate);
    const std::string name =
        "Steelmanville, Patcong Ck., 2.5 n.mi. above ent, Great Egg Harbor Bay, New Jersey";
    const std::string reference =
        "Lower Toogoodoo Creek, 2 mi. above entrance, North Edisto River, South Carolina";
    state.portList.entries[0].name = name;
    state.portList.entries[0].referenceName = reference;
    state.activePort.port.name = name;
    state.activePort.port.referenceName = reference;
    showEach(*this, windowCases, [](QWidget& window) {
        for (const QString& fault : testing::cutCaptions(window)) {
            ADD_FAILURE() << fault.toStdString();
        }
    });
}

// The help window, on the built books, on each of its side pages.
TEST_F(EveryWindow, TheHelpWindowPassesTheSameChecks) {
    for (const Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(language == Language::French ? "help fr" : "help en");
        QtHelpService help({QtHelpService::builtBookFolder()}, language);
        help.openTopic(kHelpTopicDailyGraph);
        HelpWindow* window = help.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->hasBook());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auditShownWindow(*window);
        help.openIndex();
        auditShownWindow(*window);
        help.openSearch();
        auditShownWindow(*window);
        help.closeAll();
    }
}

// True when every aligned block of 2 x 2 pixels is of one colour: a picture drawn at half the
// resolution and doubled.
bool doubledPixels(const QImage& image) {
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c ||
                image.pixel(x + 1, y + 1) != c) {
                return false;
            }
        }
    }
    return true;
}

// At 2x scaling the pictures the windows keep (the chart's coastline, the splash picture) are
// drawn at the screen's resolution, not doubled.
TEST_F(EveryWindow, KeptPicturesAreDrawnAtTheScreensResolution) {
    ChartView chart(DataPaths::under(QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)), scripted.services(),
                    [] { return false; });
    chart.resize(chart.sizeHint());
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    if (chart.devicePixelRatioF() < 2.0) {
        GTEST_SKIP() << "runs under QT_SCALE_FACTOR=2";
    }
    ASSERT_TRUE(chart.selectChart(1));
    EXPECT_FALSE(doubledPixels(chart.grab().toImage()));

    SplashWindow splash(Language::English, scripted.messages);
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    // The waves at the left, below the texts.
    const QImage picture = splash.grab().toImage();
    EXPECT_FALSE(doubledPixels(
        picture.copy(0, picture.height() / 2, picture.width() / 4, picture.height() / 4)));
}

} // namespace
} // namespace zephrune
