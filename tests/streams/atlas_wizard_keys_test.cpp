// The atlas wizard's pages run what their keys, the preview's clicks and their lists ask for (the
// cancel question, the name check, the zoom menu, what a tick or a choice in a list tells) once
// the event is handled, never inside its handler.
#include "atlas_wizard_fixture.h"

#include "streams/atlas_preview_menu.h"
#include "streams/atlas_wizard.h"
#include "streams/atlas_wizard_charts_page.h"
#include "streams/atlas_wizard_step1.h"
#include "streams/atlas_wizard_step2.h"
#include "support/two_wizard_charts.h"
#include "ui/picture_browser.h"
#include "ui/picture_preview.h"
#include "ui/scripted_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace zephrune {
namespace atlas_wizard_keys_test {
namespace {

// The texts in English and the wizard's work begun on a new atlas at `root`.
void beginInEnglish(AppState& state, const QString& root) {
    state.language = Language::English;
    ASSERT_TRUE(startNewAtlasWork(root).ok());
}

// The session of the atlas at `root`, no chart chosen yet.
AtlasWizardSession sessionAt(const QString& root) {
    AtlasWizardSession session;
    session.root = root;
    return session;
}

// `page` shown, drawn and activated, as the wizard shows it.
template <typename Page> void showActivated(Page& page) {
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.activate();
}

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

// The centre of the check box of `item`, at the left of its row.
QPoint checkBoxOf(QListWidget* list, QListWidgetItem* item) {
    const QRect row = list->visualItemRect(item);
    return QPoint(row.left() + row.height() / 2, row.center().y());
}

// What a click or a key in one of step 2's lists asks for is told once the list's event is
// handled: a situation ticked without a picture (a click on its box, Space), a file that is not a
// JPEG picture (a click, an arrow key in the picture list), a chosen map whose folder is gone.
TEST_F(AtlasWizardTest, StepTwosListsTellWhatTheyFindOnceTheirEventIsHandled) {
    ASSERT_NO_FATAL_FAILURE(beginInEnglish(state, root));
    testing::writeFile(scans + QStringLiteral("/notes.jpg"), "not a picture");
    const QString gone = QDir(top.path()).filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(gone));
    ASSERT_TRUE(QFile::copy(scans + QStringLiteral("/scan0.jpg"), gone + QStringLiteral("/a.jpg")));
    AtlasWizardSession session = sessionAt(root);
    AtlasWizardStep2 page(state, scripted.services(), session, nullptr);
    ASSERT_NO_FATAL_FAILURE(showActivated(page));
    // A chart taken from a folder that is gone by the time its map is clicked.
    page.openFolder(gone);
    page.selectSituation(situation(1.0));
    page.selectPicture(QStringLiteral("a.jpg"));
    page.addMap();
    ASSERT_TRUE(QDir(gone).removeRecursively());
    page.openFolder(scans);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.listActionPending(); }, 5000));
    auto* situations = page.findChild<QListWidget*>(QStringLiteral("List1"));
    auto* chosen = page.findChild<QListWidget*>(QStringLiteral("List2"));
    auto* files = page.findChild<QListWidget*>(QStringLiteral("File1"));
    ASSERT_EQ(chosen->count(), 1);
    ASSERT_EQ(files->item(0)->text(), QStringLiteral("notes.jpg"));
    const QString noPicture = QStringLiteral("You have to specify the tidal currents map");
    const QString notJpeg = QDir::toNativeSeparators(scans + QStringLiteral("/notes.jpg")) +
                            QStringLiteral(" is not a JPEG picture");
    const QString folderGone =
        QStringLiteral("The folder ") + QDir::toNativeSeparators(gone) + QStringLiteral(" cannot");
    struct Case {
        const char* what;
        std::function<void()> act;
        QString told; // the start of the message
    };
    const Case cases[] = {
        {"a click on the box of a situation without a picture",
         [&] {
             QTest::mouseClick(situations->viewport(), Qt::LeftButton, {},
                               checkBoxOf(situations, situations->item(situation(3.0))));
         },
         noPicture},
        {"Space on a situation without a picture",
         [&] {
             situations->setFocus();
             situations->setCurrentRow(situation(2.0));
             QTest::keyClick(situations, Qt::Key_Space);
         },
         noPicture},
        {"a click on a file that is no picture",
         [&] {
             QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                               files->visualItemRect(files->item(0)).center());
         },
         notJpeg},
        {"the Up key onto a file that is no picture",
         [&] {
             files->setFocus();
             {
                 const QSignalBlocker quiet(files);
                 files->setCurrentRow(1);
             }
             QTest::keyClick(files, Qt::Key_Up);
         },
         notJpeg},
        {"a click on a chosen map whose folder is gone",
         [&] {
             QTest::mouseClick(chosen->viewport(), Qt::LeftButton, {},
                               chosen->visualItemRect(chosen->item(0)).center());
         },
         folderGone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page.selectPicture(QStringLiteral("scan1.jpg"));
        scripted.messages.clear();
        c.act();
        EXPECT_TRUE(scripted.messages.requests().empty()); // not inside the list's handler
        EXPECT_TRUE(page.listActionPending());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page.listActionPending(); }, 5000));
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        EXPECT_TRUE(scripted.messages.requests()[0].text.startsWith(c.told))
            << scripted.messages.requests()[0].text.toStdString();
    }
    // The ticks refused are undone.
    EXPECT_NE(situations->item(situation(3.0))->checkState(), Qt::Checked);
    EXPECT_NE(situations->item(situation(2.0))->checkState(), Qt::Checked);
    page.reject();
}

// A row of the charts page whose picture cannot be read says so once the list's event is
// handled (a click, an arrow key), never inside it.
TEST_F(AtlasWizardTest, AChartRowChosenInTheListIsShownOnceTheListsEventIsHandled) {
    ASSERT_NO_FATAL_FAILURE(beginInEnglish(state, root));
    AtlasWizardSession session = sessionAt(root);
    session.charts.resize(2);
    const std::pair<const char*, float> charts[] = {{"gone.jpg", -1.0f}, {"scan0.jpg", 1.0f}};
    for (std::size_t i = 0; i < 2; ++i) {
        session.charts[i].sourceFolder = scans;
        session.charts[i].sourceFileName = QString::fromLatin1(charts[i].first);
        session.charts[i].hoursFromHighWater = charts[i].second;
        session.charts[i].included = true;
    }
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click ? "a click" : "the Up key");
        AtlasWizardChartsPage page(AtlasWizardChartsPage::Kind::Cropping, state,
                                   scripted.services(), session, nullptr);
        // It shows the last row, whose picture reads.
        ASSERT_NO_FATAL_FAILURE(showActivated(page));
        auto* list = page.findChild<QListWidget*>(QStringLiteral("List1"));
        ASSERT_EQ(list->count(), 2);
        ASSERT_EQ(list->currentRow(), 1);
        scripted.messages.clear();
        if (click) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(0)).center());
        } else {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Up);
        }
        EXPECT_TRUE(scripted.messages.requests().empty()); // not inside the list's handler
        EXPECT_TRUE(page.rowChoicePending());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page.rowChoicePending(); }, 5000));
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        EXPECT_TRUE(scripted.messages.requests()[0].text.startsWith(
            QStringLiteral("The following picture cannot be read")))
            << scripted.messages.requests()[0].text.toStdString();
        EXPECT_EQ(page.currentRow(), 0);
        page.reject();
    }
}

// The pixel at the centre of the chart a preview paints.
QPoint centreOfChart(const PicturePreview& preview) {
    const PreviewRect paint = preview.paintRect();
    return QPoint(static_cast<int>((paint.left + paint.width / 2) / 15.0f),
                  static_cast<int>((paint.top + paint.height / 2) / 15.0f));
}

// A press on the preview carries the picture pressed. The arrow keys in the list of charts, then a
// press on the chart still shown, in one batch (the program busy a moment: both wait for the event
// loop): the key's chart is shown first, and the press, made on the chart before, does nothing,
// on the cropping page (a corner, left; the zoom, right) and on the check page (the zoom). When
// the keys come back to the chart pressed (Up then Down), that chart is shown again and takes the
// press, its corner placed on it and on no other.
TEST_F(AtlasWizardTest, APressOnAChartCarriesTheChartPressedWhateverAKeyChoseInTheSameBatch) {
    ASSERT_NO_FATAL_FAILURE(beginInEnglish(state, root));
    using Kind = AtlasWizardChartsPage::Kind;
    struct Case {
        const char* what;
        Kind kind;
        std::vector<Qt::Key> keys;
        Qt::MouseButton button;
        bool pressedChartShown; // the keys end on the chart pressed
    };
    const Case cases[] = {
        {"cropping, Up, a corner", Kind::Cropping, {Qt::Key_Up}, Qt::LeftButton, false},
        {"cropping, Up, the zoom", Kind::Cropping, {Qt::Key_Up}, Qt::RightButton, false},
        {"check, Up, the zoom", Kind::Check, {Qt::Key_Up}, Qt::RightButton, false},
        {"cropping, Up and Down, a corner",
         Kind::Cropping,
         {Qt::Key_Up, Qt::Key_Down},
         Qt::LeftButton,
         true},
        {"check, Up and Down, the zoom",
         Kind::Check,
         {Qt::Key_Up, Qt::Key_Down},
         Qt::RightButton,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AtlasWizardSession session = testing::twoWizardCharts(root, scans);
        const std::vector<WizardChart> before = session.charts;
        AtlasWizardChartsPage page(c.kind, state, scripted.services(), session, nullptr);
        // It shows the last chart.
        ASSERT_NO_FATAL_FAILURE(showActivated(page));
        auto* list = page.findChild<QListWidget*>(QStringLiteral("List1"));
        auto* preview = page.findChild<PicturePreview*>(QStringLiteral("Picture2"));
        ASSERT_EQ(list->count(), 2);
        ASSERT_EQ(page.currentRow(), 1);
        ASSERT_TRUE(preview->hasPicture());
        const QPoint centre = centreOfChart(*preview);
        // A menu that opens is answered: the upper-left corner, or a zoom in.
        const bool zoom = c.button == Qt::RightButton;
        int menus = 0;
        actions.clear();
        actions.push_back([&menus, zoom](QDialog& dialog) {
            ++menus;
            auto* menu = qobject_cast<AtlasPreviewMenu*>(&dialog);
            ASSERT_NE(menu, nullptr) << dialog.objectName().toStdString();
            menu->choose(zoom ? int(PreviewZoomChoice::ZoomIn) : 0);
        });

        list->setFocus();
        for (const Qt::Key key : c.keys) {
            QTest::keyClick(list, key);
        }
        QTest::mousePress(preview, c.button, {}, centre);
        QTest::mouseRelease(preview, c.button, {}, centre);
        EXPECT_TRUE(page.rowChoicePending());
        EXPECT_TRUE(preview->pressPending());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !page.rowChoicePending() && !preview->pressPending(); }, 5000));

        EXPECT_EQ(page.currentRow(), c.pressedChartShown ? 1 : 0);
        EXPECT_EQ(menus, c.pressedChartShown ? 1 : 0);
        EXPECT_EQ(session.charts[0].crop, before[0].crop);
        EXPECT_FALSE(session.charts[0].upperLeftSet);
        if (c.pressedChartShown && !zoom) {
            EXPECT_TRUE(session.charts[1].upperLeftSet);
            EXPECT_NE(session.charts[1].crop, before[1].crop);
        } else {
            EXPECT_FALSE(session.charts[1].upperLeftSet);
            EXPECT_EQ(session.charts[1].crop, before[1].crop);
        }
        EXPECT_EQ(session.zoom, c.pressedChartShown && zoom ? kPreviewZoomStep : 1.0f);
        EXPECT_TRUE(scripted.messages.requests().empty());
        actions.clear();
        page.reject();
    }
}

// Step two's preview carries the picture pressed too: the Up key in the list of pictures, then a
// press on the picture still shown, in one batch: the key's picture is shown, unzoomed, and no
// zoom menu opens for the press made on the picture before.
TEST_F(AtlasWizardTest, APressOnStepTwosPictureCarriesThePicturePressed) {
    ASSERT_NO_FATAL_FAILURE(beginInEnglish(state, root));
    AtlasWizardSession session = sessionAt(root);
    AtlasWizardStep2 page(state, scripted.services(), session, nullptr);
    ASSERT_NO_FATAL_FAILURE(showActivated(page));
    page.openFolder(scans);
    page.selectPicture(QStringLiteral("scan1.jpg"));
    auto* files = page.findChild<QListWidget*>(QStringLiteral("File1"));
    auto* preview = page.findChild<PicturePreview*>(QStringLiteral("Picture2"));
    auto* browser = page.findChild<PictureBrowser*>();
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(files->currentItem()->text(), QStringLiteral("scan1.jpg"));
    ASSERT_TRUE(preview->pictureName().endsWith(QStringLiteral("/scan1.jpg")));
    int menus = 0;
    actions.push_back([&menus](QDialog& dialog) {
        ++menus;
        auto* menu = qobject_cast<AtlasPreviewMenu*>(&dialog);
        ASSERT_NE(menu, nullptr) << dialog.objectName().toStdString();
        menu->choose(int(PreviewZoomChoice::ZoomIn));
    });

    files->setFocus();
    QTest::keyClick(files, Qt::Key_Up);
    const QPoint centre = centreOfChart(*preview);
    QTest::mousePress(preview, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(preview, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(browser->pictureChoicePending());
    EXPECT_TRUE(preview->pressPending());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !browser->pictureChoicePending() && !preview->pressPending(); }, 5000));

    EXPECT_TRUE(preview->pictureName().endsWith(QStringLiteral("/scan0.jpg")));
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(session.zoom, 1.0f);
    actions.clear();
    page.reject();
}

} // namespace
} // namespace atlas_wizard_keys_test
} // namespace zephrune
