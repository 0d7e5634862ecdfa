// The atlas wizard's pages run what their keys and the preview's clicks ask for (the cancel
// question, the name check, the zoom menu) once the event is handled, never inside its handler.
#include "atlas_wizard_fixture.h"

#include "streams/atlas_preview_menu.h"
#include "streams/atlas_wizard.h"
#include "streams/atlas_wizard_charts_page.h"
#include "streams/atlas_wizard_step1.h"
#include "streams/atlas_wizard_step2.h"
#include "ui/picture_preview.h"
#include "ui/scripted_services.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zephrune {
namespace atlas_wizard_keys_test {
namespace {

// Escape on `page`: the cancel question is asked once the key is handled (Yes: the page closes).
template <typename Page> void escapeAsksAfterTheKey(Page& page, ScriptedMessageService& messages) {
    const std::size_t before = messages.requests().size();
    QTest::keyClick(&page, Qt::Key_Escape);
    EXPECT_EQ(messages.requests().size(), before); // not inside the key's handler
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.keyActionPending(); }, 5000));
    EXPECT_EQ(messages.requests().size(), before + 1);
    EXPECT_EQ(page.result(), QDialog::Rejected);
}

TEST_F(AtlasWizardTest, EscapeAsksTheCancelQuestionOnceTheKeyIsHandled) {
    AtlasWizard wizard(shell, state, scripted.services());
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok); // the notice
        auto& messages = scripted.messages;
        if (page == 1) {
            on<AtlasWizardStep1>(
                [&messages](AtlasWizardStep1& step) { escapeAsksAfterTheKey(step, messages); });
        } else {
            scriptNewAtlas(QStringLiteral("Abandoned"));
            actions.resize(static_cast<std::size_t>(page - 1));
            if (page == 2) {
                on<AtlasWizardStep2>(
                    [&messages](AtlasWizardStep2& step) { escapeAsksAfterTheKey(step, messages); });
            } else {
                on<AtlasWizardChartsPage>([&messages](AtlasWizardChartsPage& step) {
                    escapeAsksAfterTheKey(step, messages);
                });
            }
        }
        scripted.messages.queue(MessageAnswer::Yes); // abandon
        EXPECT_FALSE(wizard.newAtlas());
        EXPECT_TRUE(actions.empty());
        EXPECT_EQ(scripted.messages.unexpected(), 0);
        EXPECT_FALSE(QFileInfo::exists(root + "/Abandoned"));
    }
}

TEST_F(AtlasWizardTest, EnterInTheNameFieldChecksTheNameOnceTheKeyIsHandled) {
    AtlasWizard wizard(shell, state, scripted.services());
    scripted.messages.queue(MessageAnswer::Ok); // the notice
    auto& messages = scripted.messages;
    on<AtlasWizardStep1>([&messages](AtlasWizardStep1& step) {
        auto* name = step.findChild<QLineEdit*>(QStringLiteral("Text1"));
        ASSERT_NE(name, nullptr);
        name->clear(); // no name: the check tells it
        const std::size_t before = messages.requests().size();
        messages.queue(MessageAnswer::Ok);
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(messages.requests().size(), before); // not inside the key's filter
        ASSERT_TRUE(QTest::qWaitFor([&] { return !step.keyActionPending(); }, 5000));
        EXPECT_EQ(messages.requests().size(), before + 1);
        step.reject();
    });
    EXPECT_FALSE(wizard.newAtlas());
    EXPECT_TRUE(actions.empty());
}

TEST_F(AtlasWizardTest, APressOnThePreviewOpensTheZoomMenuOnceThePressIsHandled) {
    AtlasWizard wizard(shell, state, scripted.services());
    scripted.messages.queue(MessageAnswer::Ok); // the notice
    on<AtlasWizardStep1>([](AtlasWizardStep1& page) {
        page.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("Pressed"));
        page.next(); // opens the port list
        page.next();
    });
    bool pressing = false;
    bool menuInsidePress = false;
    int menus = 0;
    on<AtlasWizardStep2>([&](AtlasWizardStep2& page) {
        page.openFolder(scans);
        page.selectPicture(QStringLiteral("scan0.jpg"));
        auto* preview = page.findChild<PicturePreview*>(QStringLiteral("Picture2"));
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(preview->hasPicture());
        const PreviewRect paint = preview->paintRect();
        const QPoint centre(static_cast<int>((paint.left + paint.width / 2) / 15.0f),
                            static_cast<int>((paint.top + paint.height / 2) / 15.0f));
        actions.push_front([&](QDialog& dialog) {
            ++menus;
            menuInsidePress = menuInsidePress || pressing;
            auto* menu = qobject_cast<AtlasPreviewMenu*>(&dialog);
            ASSERT_NE(menu, nullptr) << dialog.objectName().toStdString();
            menu->choose(0);
        });
        pressing = true;
        QTest::mousePress(preview, Qt::LeftButton, {}, centre);
        pressing = false;
        QTest::mouseRelease(preview, Qt::LeftButton, {}, centre);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->pressPending(); }, 5000));
        page.reject();
    });
    EXPECT_FALSE(wizard.newAtlas());
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(menuInsidePress);
    EXPECT_TRUE(actions.empty());
}

} // namespace
} // namespace atlas_wizard_keys_test
} // namespace zephrune
