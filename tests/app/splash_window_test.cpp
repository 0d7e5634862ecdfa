#include "app/splash_window.h"

#include "platform/scripted_message_service.h"

#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// The box of the pixels of `image` that are near `colour`, in its upper (`top`) or lower half.
QRect pixelsNear(const QImage& image, const QColor& colour, bool top) {
    // A default QRect is null, and uniting with a null rect gives the other one, so the first
    // match sets the box and no match leaves it empty.
    QRect box;
    const int from = top ? 0 : image.height() / 2;
    const int to = top ? image.height() / 2 : image.height();
    for (int y = from; y < to; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The summed channel difference must be under 40, so blended edge pixels still count:
            // (10,10,240) against pure blue gives 10+10+15 = 35, which is counted.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                40) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

QImage render(const SplashWindow& splash, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // The white background keeps the blue and red being searched for from appearing anywhere the
    // splash paints nothing.
    image.fill(Qt::white);
    QPainter painter(&image);
    splash.paint(painter, size);
    return image;
}

TEST(SplashWindow, FadesTypesPausesAndEndsOnce) {
    ScriptedMessageService messages;
    messages.queue(MessageAnswer::Ok);
    SplashWindow splash(Language::English, messages);
    std::vector<std::string> steps;
    splash.setStartupWork([&] { steps.push_back("port list"); });
    splash.setPrinterCheck([&] {
        steps.push_back("printer check, " + std::to_string(messages.requests().size()) +
                        " message before");
    });
    auto* fade = splash.findChild<QTimer*>("Timer2");
    auto* typing = splash.findChild<QTimer*>("Timer3");
    auto* pause = splash.findChild<QTimer*>("Timer4");
    fade->setInterval(60000); // the test drives the steps itself
    splash.show();
    EXPECT_EQ(steps, std::vector<std::string>({"port list"}));
    EXPECT_TRUE(fade->isActive());

    // The fade runs from blue 71 to 255: 185 steps.
    for (int i = 0; i < 184; ++i) {
        splash.fadeStep();
    }
    // After 184 steps the fade is still running; only the 185th step stops it and starts typing.
    EXPECT_TRUE(fade->isActive());
    EXPECT_FALSE(typing->isActive());
    // The typing interval is raised before the last fade step starts that timer, so it never types
    // on its own.
    typing->setInterval(60000);
    splash.fadeStep();
    EXPECT_FALSE(fade->isActive());
    EXPECT_TRUE(typing->isActive());

    for (qsizetype i = 0; i < SplashWindow::copyrightText().size(); ++i) {
        splash.typeStep();
    }
    EXPECT_FALSE(typing->isActive());
    EXPECT_TRUE(pause->isActive());
    EXPECT_EQ(pause->interval(), 4000);

    // A click and the end of the pause arriving together end the splash once.
    QTest::mouseClick(splash.findChild<QWidget*>("Picture1"), Qt::LeftButton);
    // The click, the pause's end and a direct finish all arrive together; the single printer check
    // and single notice below show the splash ends only once.
    splash.pauseElapsed();
    splash.finish();
    EXPECT_TRUE(splash.isFinished());
    EXPECT_EQ(splash.result(), QDialog::Accepted);
    EXPECT_FALSE(pause->isActive());
    // "0 message before" means the printer check runs before the data notice is shown.
    EXPECT_EQ(steps, std::vector<std::string>({"port list", "printer check, 0 message before"}));
    ASSERT_EQ(messages.requests().size(), 1u);
    const MessageRequest& notice = messages.requests()[0];
    EXPECT_EQ(notice.title, "Zephrune");
    EXPECT_EQ(notice.icon, MessageIcon::Exclamation);
    EXPECT_EQ(notice.helpTopic, 2);
    // Three blank-line breaks mean the notice has four paragraphs.
    EXPECT_EQ(notice.text.count("\n\n"), 3);
    EXPECT_TRUE(notice.text.endsWith("    Strike the F1 key to access online help."));
}

TEST(SplashWindow, AKeyDuringTheFadeGivesTheFinalPicture) {
    ScriptedMessageService messages;
    messages.queue(MessageAnswer::Ok);
    SplashWindow splash(Language::French, messages);
    splash.findChild<QTimer*>("Timer2")->setInterval(60000);
    splash.show();
    splash.fadeStep();
    const QSize size(800, 572);
    // During the fade the title is dark and the copyright line not yet typed.
    const QImage fading = render(splash, size);
    // The title is not yet blue after one fade step, and no red line has been typed in the lower
    // half.
    EXPECT_TRUE(pixelsNear(fading, QColor(0, 0, 255), true).isEmpty());
    EXPECT_TRUE(pixelsNear(fading, QColor(255, 0, 0), false).isEmpty());

    QTest::keyClick(&splash, Qt::Key_Space);
    // The end and its notice come once the key is handled.
    EXPECT_FALSE(splash.isFinished());
    EXPECT_TRUE(messages.requests().empty());
    // The key only schedules the end, so the event loop must spin (up to 5 s) before the splash
    // finishes and the notice appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash.finishPending(); }, 5000));
    EXPECT_TRUE(splash.isFinished());
    EXPECT_TRUE(messages.requests()[0].text.startsWith("    Ce logiciel utilise"));
    const QImage final = render(splash, size);
    EXPECT_FALSE(pixelsNear(final, QColor(0, 0, 255), true).isEmpty());
    EXPECT_FALSE(pixelsNear(final, QColor(255, 0, 0), false).isEmpty());
}

// A key or a click on the splash or its picture ends it once the event is handled: the printer
// check and the data notice, both modal, never run inside the handler.
TEST(SplashWindow, KeysAndClicksEndItOnceTheEventIsHandled) {
    enum class Event { Key, ClickOnWindow, ClickOnPicture };
    for (const Event event : {Event::Key, Event::ClickOnWindow, Event::ClickOnPicture}) {
        SCOPED_TRACE(static_cast<int>(event));
        ScriptedMessageService messages;
        messages.queue(MessageAnswer::Ok);
        SplashWindow splash(Language::English, messages);
        // The flag is true only while QTest delivers the event synchronously, so a printer check
        // run from inside the handler would be counted in checksInside.
        bool delivering = false;
        int checksInside = 0;
        int checks = 0;
        splash.setPrinterCheck([&] {
            ++checks;
            checksInside += delivering ? 1 : 0;
        });
        splash.show();
        delivering = true;
        switch (event) {
        case Event::Key:
            QTest::keyClick(&splash, Qt::Key_Escape);
            break;
        case Event::ClickOnWindow:
            QTest::mouseClick(&splash, Qt::LeftButton);
            break;
        case Event::ClickOnPicture:
            QTest::mouseClick(splash.findChild<QWidget*>("Picture1"), Qt::LeftButton);
            break;
        }
        delivering = false;
        EXPECT_FALSE(splash.isFinished());
        EXPECT_TRUE(messages.requests().empty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return splash.isFinished(); }, 5000));
        EXPECT_EQ(checks, 1);
        EXPECT_EQ(checksInside, 0);
        EXPECT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(splash.result(), QDialog::Accepted);
    }
}

TEST(SplashWindow, PicturesFollowTheScreenSize) {
    ScriptedMessageService messages;
    messages.queue(MessageAnswer::Ok);
    SplashWindow splash(Language::French, messages);
    // Finishing first gives the final picture, with the blue title drawn, without stepping through
    // the fade.
    splash.finish();
    // Both sizes share the 600:429 aspect ratio, so the title box should exactly double; the left
    // edge gets a wider tolerance because its small offset rounds more.
    const QRect small = pixelsNear(render(splash, QSize(600, 429)), QColor(0, 0, 255), true);
    const QRect large = pixelsNear(render(splash, QSize(1200, 858)), QColor(0, 0, 255), true);
    ASSERT_FALSE(small.isEmpty());
    EXPECT_NEAR(double(large.width()) / small.width(), 2.0, 0.1);
    EXPECT_NEAR(double(large.left()) / small.left(), 2.0, 0.25);
}

} // namespace
} // namespace zephrune
